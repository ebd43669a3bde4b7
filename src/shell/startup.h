#pragma once
// Start-up: the model dialog, the program clock, the main window.
#include <QDialog>
#include <QMap>

#include "platform/datetime.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace tv {

class MainWindow;

// The model dialog "機種選択". It has no cancel: closing it otherwise than
// with OK ends the program without touching any setting.
class ModelSelectDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ModelSelectDialog(QWidget* parent = nullptr);
  QMap<int, QRadioButton*> optModel;
  QPushButton* cmdOK = nullptr;
  QLabel* lblTitle = nullptr;
  void optModel_Click(int index);
  void cmdOK_Click();
  bool ok() const { return ok_; }

 protected:
  void reject() override;

 private:
  bool ok_ = false;
  QString newOsVer_;   // the version to record at OK on the very first run
};

// The operating system's version as major.minor ("6.1").
QString systemVersionText();

// Shows the model dialog, then fills the model names. False when the dialog
// was closed without OK.
bool ModelSelect();

// Takes the lock that makes this copy the one running program (one copy
// keeps the state folder: platform/instance_lock.h), before anything is
// read or written. False after telling the operator that the program
// already runs; that start reads no setting and ends without touching a
// file. Where neither lock file can be made or opened, the program starts
// (observing comes first) after telling the operator once that a second
// copy cannot be detected, naming both files and their errors.
bool TakeProgramLock();

// Makes the station's data folder (created when missing) the working
// folder, before the settings are read. False after telling the operator
// why it cannot be created or entered; the program then ends.
bool EnterDataFolder();

// The whole start-up; returns the shown main window, or null when the
// operator closed the model dialog.
MainWindow* Main();

}  // namespace tv
