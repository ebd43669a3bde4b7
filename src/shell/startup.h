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

// What another user could change of the program's own places, as the
// start tells it: another user's default data folder (or link at its
// name), whose files are then neither read nor written; another user's
// state folder or link at its name; each folder above the settings, state
// and data folders that users other than this user and the superuser may
// write and that is not sticky. Each names what is in the way, its owner,
// and what the operator can do. Empty when nothing is.
QString placesOthersCanChangeText();
// Tells it once, in one box ("起動"), where there is anything to tell.
void TellPlacesOthersCanChange();

// The whole start-up, which tells TellPlacesOthersCanChange first; returns
// the shown main window, or null when the operator closed the model dialog.
MainWindow* Main();

}  // namespace tv
