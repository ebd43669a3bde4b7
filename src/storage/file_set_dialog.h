#pragma once
// The first-run dialog "ファイル名の設定": names of the data files and alarm
// logs and whether each is written automatically.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tv {

class FileSetDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FileSetDialog(QWidget* parent = nullptr);

  std::array<QLineEdit*, 5> txtFileName{};
  std::array<QCheckBox*, 4> chkAuto{};
  std::array<QPushButton*, 4> cmdDirFile{};
  std::array<QGroupBox*, 2> fraFileName{};
  std::array<QGroupBox*, 2> fraLogFile{};
  QGroupBox* fraWorkAria = nullptr;
  QPushButton* cmdOK = nullptr;

  void cmdOK_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void enterFrom(QObject* o);
};

// Shows the dialog modally (through the modal seam).
void showFileSetDialog();

}  // namespace tv
