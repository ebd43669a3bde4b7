#pragma once
// The version dialog: the program's name for the chosen instrument model,
// its version and edition, a notice against copying, and a button that
// starts the system's information tool.
#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

namespace tv {

struct ProgramVersion {
  int major = 0;
  int minor = 0;
  int revision = 0;
};

// The version this program was built as.
ProgramVersion programVersion();

// "気象観測データ処理ソフト for " and the model's name entry (empty for a
// model without one).
QString aboutTitleText(int modelCode);
// The product code, two blanks, "Version ", the major number, "." and the
// minor number with the revision written directly after it (2.0.5 gives
// "Version 2.05").
QString aboutVersionText(const ProgramVersion& version);

// The system information tools the button looks for, in order of preference.
const QStringList& sysInfoTools();
// The full path of the first of 'tools' found on the search path (PATH when
// 'paths' is empty); empty when none is there.
QString findSysInfoProgram(const QStringList& tools = sysInfoTools(), const QStringList& paths = {});

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // Starts the system information tool, or tells that none can be used.
  void StartSysInfo();

  void cmdOK_Click();
  void cmdSysInfo_Click();

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblEdition = nullptr;
  QFrame* Line1[2] = {};
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;

 private:
  void Form_Load();
};

// Shows the About box modally; 'owner' may be none.
void ShowAboutBox(QWidget* owner);

}  // namespace tv
