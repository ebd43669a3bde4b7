/*
 * Lets the user edit the names of four record files and their auto-save flags, held in the shared
 * settings. The constructor builds the frames, arranges them by ModelCode and fills them from
 * vars(); the settings change only in cmdOK_Click. One index ties a row's widgets together: 0 rain
 * data, 1 rain log, 2 wind data, 3 wind log, 4 the working folder, which is only shown. An event
 * filter makes Enter walk the rows down to OK.
 */
#include "storage/file_set_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "storage/named_files.h"
#include "storage/settings_vars.h"

namespace tv {

FileSetDialog::FileSetDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ファイル名の設定"));
  const int16_t model = app().ModelCode;

  // The row's widgets are children of its frame, so moving or hiding the frame takes them along.
  // Row 4 must pass withCheck false: the button and check box arrays have only four places.
  auto makeFrame = [this](const QString& caption, int k, int top, bool withCheck) {
    auto* f = new QGroupBox(caption, this);
    f->setGeometry(twipsRect(120, top, 4320, 1095));
    txtFileName[k] = new QLineEdit(f);
    txtFileName[k]->setObjectName(QStringLiteral("txtFileName%1").arg(k));
    txtFileName[k]->setGeometry(twipsRect(120, 300, withCheck ? 3480 : 4080, 300));
    txtFileName[k]->installEventFilter(this);
    if (withCheck) {
      cmdDirFile[k] = new QPushButton(QStringLiteral("...."), f);
      cmdDirFile[k]->setGeometry(twipsRect(3660, 300, 540, 300));
      cmdDirFile[k]->setAutoDefault(false);
      cmdDirFile[k]->installEventFilter(this);
      // k is captured by value, since the slot runs long after makeFrame has returned.
      connect(cmdDirFile[k], &QPushButton::clicked, this, [this, k] {
        QString chosen = FileOpenDlg(QStringLiteral("csv"), txtFileName[k]->text());
        // An empty answer leaves the name as it was.
        if (!chosen.isEmpty()) txtFileName[k]->setText(chosen);
      });
      chkAuto[k] = new QCheckBox(QStringLiteral("自動保存を行う"), f);
      chkAuto[k]->setObjectName(QStringLiteral("chkAuto%1").arg(k));
      chkAuto[k]->setGeometry(twipsRect(120, 690, 2400, 255));
      chkAuto[k]->installEventFilter(this);
    }
    return f;
  };
  fraFileName[0] = makeFrame(QStringLiteral("雨量保存ﾃﾞｰﾀ ﾌｧｲﾙ名"), 0, 120, true);
  fraLogFile[0] = makeFrame(QStringLiteral("雨量保存警報ﾛｸﾞﾌｧｲﾙ名"), 1, 1320, true);
  fraFileName[1] = makeFrame(QStringLiteral("風速保存ﾃﾞｰﾀ ﾌｧｲﾙ名"), 2, 2520, true);
  fraLogFile[1] = makeFrame(QStringLiteral("風速保存警報ﾛｸﾞﾌｧｲﾙ名"), 3, 3720, true);
  fraWorkAria = makeFrame(QStringLiteral("作業ﾌｫﾙﾀﾞ"), 4, 4920, false);
  txtFileName[4]->setReadOnly(true);

  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setGeometry(twipsRect(3360, 6000, 1095, 375));
  cmdOK->setAutoDefault(false);
  cmdOK->installEventFilter(this);
  connect(cmdOK, &QPushButton::clicked, this, &FileSetDialog::cmdOK_Click);

  int width = 4560 + kFrameWidthTwips, height = 6495 + kFrameHeightTwips;
  // Up to model 8 only one pair of frames shows: rain for 8, wind below it, moved up to the rain
  // frames' place. The working folder takes the third row.
  if (model <= 8) {
    width = 4680;
    height = 4500;
    fraWorkAria->move(twipsToPixels(120), twipsToPixels(2520));
    cmdOK->move(twipsToPixels(3360), twipsToPixels(3600));
    if (model == 8) {
      fraFileName[0]->move(twipsToPixels(120), twipsToPixels(120));
      fraLogFile[0]->move(twipsToPixels(120), twipsToPixels(1320));
      fraFileName[1]->hide();
      fraLogFile[1]->hide();
    } else {
      fraFileName[0]->hide();
      fraLogFile[0]->hide();
      fraFileName[1]->move(twipsToPixels(120), twipsToPixels(120));
      fraLogFile[1]->move(twipsToPixels(120), twipsToPixels(1320));
    }
  }
  FormCenter(this, width, height);

  // Hidden rows are filled too: OK writes all four back, so the settings of a hidden pair survive
  // unchanged.
  const SettingVars& v = vars();
  txtFileName[0]->setText(v.DataFile[0]);
  txtFileName[1]->setText(v.LogFile[0]);
  txtFileName[2]->setText(v.DataFile[1]);
  txtFileName[3]->setText(v.LogFile[1]);
  // The working folder: where the names without a folder are kept.
  txtFileName[4]->setText(QDir::toNativeSeparators(QDir::currentPath()));
  // Only 1 counts as on; any other value shows unchecked and is saved as 0 by OK.
  for (int k = 0; k < 4; ++k) chkAuto[k]->setChecked(v.AutoSave[k] == 1);
}

bool FileSetDialog::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    // Queued, so that it runs after the click that gave the focus, which would otherwise clear the
    // selection by placing the cursor.
    if (auto* le = qobject_cast<QLineEdit*>(o)) QMetaObject::invokeMethod(le, &QLineEdit::selectAll, Qt::QueuedConnection);
  } else if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      enterFrom(o);
      // Consumed here, so the dialog does not also act on the key.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void FileSetDialog::enterFrom(QObject* o) {
  // Enter on a button presses it (the chain ends on OK).
  if (auto* b = qobject_cast<QPushButton*>(o)) {
    b->click();
    return;
  }
  for (int k = 0; k < 4; ++k) {
    if (o == txtFileName[k]) {
      // Goes past the browse button, which is reached by Tab or mouse.
      chkAuto[k]->setFocus();
      return;
    }
    if (o == chkAuto[k]) {
      // Model 8 hides rows 2 and 3, so its chain ends after row 1: name 0, check 0, name 1, check
      // 1, OK.
      if (k == 3 || (k == 1 && app().ModelCode == 8)) cmdOK->setFocus();
      else txtFileName[k + 1]->setFocus();
      return;
    }
  }
  // The working-folder box only shows the folder: Enter goes on to OK.
  if (o == txtFileName[4]) cmdOK->setFocus();
}

void FileSetDialog::cmdOK_Click() {
  SettingVars& v = vars();
  v.DataFile[0] = txtFileName[0]->text();
  v.LogFile[0] = txtFileName[1]->text();
  v.DataFile[1] = txtFileName[2]->text();
  v.LogFile[1] = txtFileName[3]->text();
  for (int k = 0; k < 4; ++k) v.AutoSave[k] = chkAuto[k]->isChecked() ? 1 : 0;
  // Must come after the names are stored: it compares the settings' names with those last
  // followed, and moves waiting records to the new files.
  followNamedFilesWhenChanged();
  accept();
}

// Closing the dialog without OK leaves the settings untouched.
void showFileSetDialog() {
  FileSetDialog dlg;
  modalSeam().exec(dlg);
}

}  // namespace tv
