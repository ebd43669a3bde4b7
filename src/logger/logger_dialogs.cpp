/*
 * Builds two small modal dialogs in code and hands their results back through public fields. In
 * the kind dialog the radio buttons write SelFlag as they are switched and the cancel button
 * zeroes it; askDownloadKind runs the dialog and reads that field afterwards, ignoring how the
 * dialog closed. The line editor reports through its accepted flag and the text left in txtData,
 * and routes Enter from the field to the OK button.
 */
#include "logger/logger_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"

namespace tv {

namespace {
}  // namespace

// ---------------------------------------------------------------- kind dialog

DownSelectDialog::DownSelectDialog(const QString& upper, const QString& lower, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDownSelect"));
  setWindowTitle(QStringLiteral("ﾛｶﾞｰ吸い上げ選択"));
  auto* label = new QLabel(QStringLiteral("吸い上げを行うﾛｶﾞｰﾃﾞｰﾀの種類を選択して下さい。"), this);
  placeTwips(label, 240, 360, 4500, 255);
  for (int i = 0; i < 2; ++i) {
    optSelect[i] = new QRadioButton(i == 0 ? upper : lower, this);
    optSelect[i]->setObjectName(QStringLiteral("optSelect%1").arg(i));
    placeTwips(optSelect[i], 600, i == 0 ? 960 : 1320, 3900, 300);
    connect(optSelect[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Switching options also fires toggled(false) for the one going off; only the one going on
      // writes, so picking the lower option (i = 1) leaves 2.
      if (on) SelFlag = static_cast<int16_t>(i + 1);
    });
  }
  cmdStart = new QPushButton(QStringLiteral("吸い上げ開始(&S)"), this);
  cmdStart->setObjectName(QStringLiteral("cmdStart"));
  placeTwips(cmdStart, 960, 1920, 1575, 420);
  cmdCansel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdCansel->setObjectName(QStringLiteral("cmdCansel"));
  placeTwips(cmdCansel, 2640, 1920, 1575, 420);
  connect(cmdStart, &QPushButton::clicked, this, [this] { accept(); });
  connect(cmdCansel, &QPushButton::clicked, this, [this] {
    // SelFlag already holds 1 or 2 here, because the constructor checks the upper option, so
    // cancelling has to zero it explicitly.
    SelFlag = 0;
    reject();
  });
  FormCenter(this, 5055, 3060);
  // The upper option takes the focus first, which selects it.
  optSelect[0]->setChecked(true);
  optSelect[0]->setFocus();
}

void DownSelectDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // SelFlag 2 focuses the lower option; 1 and 0 both fall to the upper one.
  optSelect[SelFlag == 2 ? 1 : 0]->setFocus();
}

void DownSelectDialog::keyPressEvent(QKeyEvent* e) {
  // Enter on an option starts, keeping the choice; Esc is the cancel button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (focusWidget() == cmdCansel) cmdCansel->click();
    else accept();
    return;
  }
  // QDialog's own Esc handling would only reject and leave SelFlag at the chosen option; clicking
  // the button runs the handler that zeroes it.
  if (e->key() == Qt::Key_Escape) {
    cmdCansel->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

int16_t askDownloadKind(const QString& upper, const QString& lower) {
  Frame* f = frame();
  DownSelectDialog dialog(upper, lower, f ? f->dialogParent() : nullptr);
  modalSeam().exec(dialog);
  // The dialog lives on this stack frame, so its field is read before it is destroyed.
  return dialog.SelFlag;
}

// ---------------------------------------------------------------- line editor

DataEditDialog::DataEditDialog(const QString& line, int maxLength, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDataEdit"));
  setWindowTitle(QStringLiteral("データ修正"));
  auto* l1 = new QLabel(QStringLiteral("吸い上げたデータを修正します。"), this);
  placeTwips(l1, 120, 120, 4500, 255);
  auto* l2 = new QLabel(QStringLiteral("日付けの後にスペースを入れて時間を入力して下さい。"), this);
  placeTwips(l2, 120, 420, 4500, 255);
  txtData = new QLineEdit(this);
  txtData->setObjectName(QStringLiteral("txtData"));
  // Set before the text, so that a longer line is cut to the limit on entry.
  txtData->setMaxLength(maxLength);
  txtData->setText(line);
  txtData->installEventFilter(this);
  placeTwips(txtData, 120, 780, 2400, 300);
  // The sample matches the limit: the first text is 20 characters long, the second 17.
  lblExeanple = new QLabel(maxLength == 20 ? QStringLiteral("例） 00/01/01 01:02 000.0")
                                           : QStringLiteral("例） 00/01/01 01:02:03"),
                           this);
  lblExeanple->setObjectName(QStringLiteral("lblExeanple"));
  placeTwips(lblExeanple, 2640, 810, 2100, 255);
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  placeTwips(cmdOK, 1200, 1200, 1215, 375);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  placeTwips(cmdCancel, 2520, 1200, 1215, 375);
  // With auto-default off on both, Enter in the field cannot make Qt press a button.
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    accepted = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  setFixedSize(clientSizeFromOuter(4935, 2235));
}

bool DataEditDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == txtData) {
    if (e->type() == QEvent::FocusIn) {
      // The filter runs before the field handles the event; queueing lets the focus change and a
      // mouse click finish first, as either could undo the selection.
      QMetaObject::invokeMethod(txtData, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      // Enter moves to OK without pressing it.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        cmdOK->setFocus();
        // Consumes the key, so neither the field nor the dialog acts on it.
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace tv
