// The title dialog of the print previews.
#include "graph/title_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/form_widgets.h"
#include "common/placement.h"
#include "platform/colors.h"

namespace tv {

namespace {
}  // namespace

// Lets the operator edit one line of text and hands it back through Title. OK, by click or by
// Enter, copies the field into Title and accepts; Cancel rejects and leaves Title as the
// constructor got it. An event filter on the field and the OK button steers Enter from the one to
// the other.
TitleDialog::TitleDialog(const QString& title, QWidget* parent) : QDialog(parent), Title(title) {
  setObjectName(QStringLiteral("frmTitleSet"));
  setWindowTitle(QStringLiteral("ﾀｲﾄﾙ変更"));
  lblTitle = new QLabel(QStringLiteral("ﾀｲﾄﾙ名を入力してください。"), this);
  placeTwips(lblTitle, 120, 120, 3495, 255);
  txtTitle = new QLineEdit(title, this);
  txtTitle->setObjectName(QStringLiteral("txtTitle"));
  placeTwips(txtTitle, 240, 480, 3255, 300);
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  placeTwips(cmdOK, 2400, 960, 1095, 375);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  placeTwips(cmdCancel, 1080, 960, 1095, 375);
  setTabOrder(txtTitle, cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  txtTitle->installEventFilter(this);
  cmdOK->installEventFilter(this);
  FormCenter(this, 3855, 1980);
  txtTitle->setFocus();
}

void TitleDialog::cmdOK_Click() {
  Title = txtTitle->text();
  accept();
}

void TitleDialog::cmdCancel_Click() { reject(); }

bool TitleDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == txtTitle && e->type() == QEvent::FocusIn) {
    // Queued, so the selection is made after the field has handled the focus event itself, which
    // could otherwise change it.
    QMetaObject::invokeMethod(txtTitle, &QLineEdit::selectAll, Qt::QueuedConnection);
  } else if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == txtTitle) cmdOK->setFocus();
      else if (o == cmdOK) cmdOK_Click();
      // Swallowed, so neither the widget nor QDialog acts on the same key: Enter in the field only
      // moves the focus, a second Enter confirms.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace tv
