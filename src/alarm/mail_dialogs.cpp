/*
 * Two modal dialogs move the mail recipients from the settings into input boxes and back. The
 * first loads all five entries from vars() when it is built. Its hidden boxes 1 to 4 are the
 * exchange point with the second, which copies them into arrays, shows one page at a time in a
 * single set of boxes and writes them back on its own OK. Nothing reaches vars() before the first
 * dialog's OK, so cancelling there also drops what the second one handed back. Both share the
 * helpers for enabling, address look-up and the Enter key.
 */
#include "alarm/mail_dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "alarm/alarm_mail.h"
#include "common/frame.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
QLabel* label(const QString& text, QWidget* parent, const QRect& at, bool wrap = false) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(at);
  l->setWordWrap(wrap);
  return l;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, const QRect& at) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(at);
  // QDialog would otherwise let Enter in a text box press a button; here enterChain moves the
  // focus instead.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* edit(const char* name, QWidget* parent, const QRect& at, QObject* filter) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(at);
  // Both dialogs pass themselves as the filter, so their eventFilter sees the box's events before
  // the box does.
  e->installEventFilter(filter);
  return e;
}

void setBackColor(QLineEdit* box, OleColor c) {
  box->setProperty("BackColor", QVariant::fromValue<uint>(c));
  QPalette p = box->palette();
  p.setColor(QPalette::Base, toQColor(c));
  box->setPalette(p);
}

// Enter in the name box goes to the address box, in the address box to
// OK; a box that gets the focus selects its whole text.
bool enterChain(QObject* o, QEvent* e, QLineEdit* name, QLineEdit* address, QPushButton* ok) {
  if (e->type() == QEvent::FocusIn) {
    // The filter runs before the box handles the focus event, so the selection is queued; made at
    // once, it could be undone by the box's own handling or by the mouse press that follows.
    if (auto* le = qobject_cast<QLineEdit*>(o)) QMetaObject::invokeMethod(le, &QLineEdit::selectAll, Qt::QueuedConnection);
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
  // Returning true consumes the key, so neither the box nor the dialog sees it. Enter in another
  // object falls through unhandled.
  if (o == name) {
    address->setFocus();
    return true;
  }
  if (o == address) {
    ok->setFocus();
    return true;
  }
  return false;
}
}  // namespace

void MailSet(QPushButton* cmdSarch, QLineEdit* Name, QLineEdit* Adrs, bool chk) {
  for (QLineEdit* box : {Name, Adrs}) {
    box->setEnabled(chk);
    setBackColor(box, chk ? kWindowBackground : kButtonFace);
  }
  cmdSarch->setEnabled(chk);
}

// The result goes into locals first, so a failed look-up leaves both boxes as they were, apart
// from the blank put into an empty name box. SignOff follows either result.
void AddressSarch(QLineEdit* Name, QLineEdit* Adrs) {
  if (Name->text().isEmpty()) Name->setText(QStringLiteral(" "));
  // A session of the look-up's own: the screens' sign-on is not touched.
  MailSession session;
  session.SignOn();
  MailMessages messages;
  messages.SessionID = session.SessionID;
  messages.Compose();
  QString name, address;
  if (messages.ResolveName(Name->text(), &name, &address)) {
    Adrs->setText(address);
    Name->setText(name);
  }
  session.SignOff();
}

MailDialog::MailDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMail"));
  setWindowTitle(QStringLiteral("ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ"));
  label(QStringLiteral("ここで各種設定を行うと、警報が発生した時に、指定のｱﾄﾞﾚｽにﾒｰﾙで知らせる事が出来ます。"), this,
        twipsRect(240, 120, 5775, 495), true);
  // All five entries are real widgets in the same place, with only entry 0 visible. The index in
  // the object name tells them apart.
  for (int i = 0; i <= 4; ++i) {
    chkMail[i] = new QCheckBox(this);
    chkMail[i]->setObjectName(QStringLiteral("chkMail%1").arg(i));
    txtName[i] = edit("txtName", this, twipsRect(2280, 1140, 3495, 300), this);
    txtName[i]->setObjectName(QStringLiteral("txtName%1").arg(i));
    txtAddress[i] = edit("txtAddress", this, twipsRect(2280, 1560, 3495, 300), this);
    txtAddress[i]->setObjectName(QStringLiteral("txtAddress%1").arg(i));
    if (i > 0) {
      // Recipients 2 to 5 are kept here while the dialog is open.
      chkMail[i]->hide();
      txtName[i]->hide();
      txtAddress[i]->hide();
    }
  }
  chkMail[0]->setText(QStringLiteral("警報が発生したら次のｱﾄﾞﾚｽにﾒｰﾙを送信する。"));
  chkMail[0]->setGeometry(twipsRect(240, 720, 5535, 255));
  label(QStringLiteral("名前："), this, twipsRect(480, 1170, 1695, 255));
  label(QStringLiteral("電子ﾒｰﾙｱﾄﾞﾚｽ："), this, twipsRect(480, 1590, 1695, 255));
  cmdSarch = button(QStringLiteral("ｱﾄﾞﾚｽ帳からﾒｰﾙｱﾄﾞﾚｽを検索する。(&A)"), "cmdSarch", this, twipsRect(480, 2040, 5295, 375));
  label(QStringLiteral("[ 同時送信の設定 ] を行う事により、同時に最高5つのｱﾄﾞﾚｽに警報ﾒｰﾙを送る事が出来ます。"), this,
        twipsRect(240, 2640, 5775, 495), true);
  cmdSome = button(QStringLiteral("同時送信の設定(&S)"), "cmdSome", this, twipsRect(240, 3240, 2295, 375));
  cmdOK = button(QStringLiteral("OK(&O)"), "cmdOK", this, twipsRect(3360, 3840, 1215, 375));
  cmdCancel = button(QStringLiteral("ｷｬﾝｾﾙ(&C)"), "cmdCancel", this, twipsRect(4680, 3840, 1215, 375));

  // Only the visible check box is connected: toggling a hidden one must not change the enabled
  // state of the main recipient's boxes.
  connect(chkMail[0], &QCheckBox::toggled, this, [this] { chkMail_Click(); });
  connect(cmdSarch, &QPushButton::clicked, this, &MailDialog::cmdSarch_Click);
  connect(cmdSome, &QPushButton::clicked, this, &MailDialog::cmdSome_Click);
  connect(cmdOK, &QPushButton::clicked, this, &MailDialog::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &MailDialog::cmdCancel_Click);

  // Load: centred; the recipients from the settings.
  FormCenter(this, 6255, 4980);
  const SettingVars& v = vars();
  for (int i = 0; i <= 4; ++i) {
    txtName[i]->setText(v.MailName[i]);
    txtAddress[i]->setText(v.MailAdrs[i]);
    // Any non-zero flag counts as checked, and cmdOK_Click writes it back as -1, so a stored 1
    // becomes -1 after an OK.
    chkMail[i]->setChecked(v.MailFlag[i] != 0);
  }
  // toggled fires only on a change. With MailFlag[0] at 0 the new box is already unchecked, no
  // signal comes, and without this call the name and address would stay enabled.
  chkMail_Click();
}

// Must follow the constructor, whose chkMail_Click sets the enabled state of these same widgets.
// With the check box disabled too, the user cannot toggle it and so enable the others again. OK
// and Cancel stay usable for closing.
void MailDialog::setReadOnly() {
  for (QWidget* w : {static_cast<QWidget*>(chkMail[0]), static_cast<QWidget*>(txtName[0]),
                     static_cast<QWidget*>(txtAddress[0]), static_cast<QWidget*>(cmdSarch),
                     static_cast<QWidget*>(cmdSome)})
    w->setEnabled(false);
  setWindowTitle(QStringLiteral("ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ (参照)"));
  readOnly_ = true;
}

void MailDialog::chkMail_Click() {
  const bool on = chkMail[0]->isChecked();
  MailSet(cmdSarch, txtName[0], txtAddress[0], on);
  cmdSome->setEnabled(on);
}

void MailDialog::cmdSarch_Click() { AddressSarch(txtName[0], txtAddress[0]); }

// The second dialog reads the hidden boxes when it is built and fills them on its OK, so the
// result of exec needs no handling here.
void MailDialog::cmdSome_Click() {
  MailSubDialog sub(*this, this);
  modalSeam().exec(sub);
}

void MailDialog::cmdOK_Click() {
  // The read-only view stores and saves nothing.
  if (readOnly_) {
    accept();
    return;
  }
  SettingVars& v = vars();
  // All five are stored whatever their check boxes say, so an unchecked recipient keeps its name
  // and address for later.
  for (int i = 0; i <= 4; ++i) {
    v.MailName[i] = txtName[i]->text();
    v.MailAdrs[i] = txtAddress[i]->text();
    v.MailFlag[i] = chkMail[i]->isChecked() ? -1 : 0;
  }
  SettingSave();
  accept();
}

void MailDialog::cmdCancel_Click() { reject(); }

bool MailDialog::eventFilter(QObject* o, QEvent* e) {
  if (enterChain(o, e, txtName[0], txtAddress[0], cmdOK)) return true;
  return QDialog::eventFilter(o, e);
}

MailSubDialog::MailSubDialog(MailDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
  setObjectName(QStringLiteral("frmMailSub"));
  setWindowTitle(QStringLiteral("同時送信設定"));
  chkMail = new QCheckBox(this);
  chkMail->setObjectName(QStringLiteral("chkMail"));
  chkMail->setGeometry(twipsRect(240, 120, 2775, 255));
  fraMail = new QFrame(this);
  fraMail->setObjectName(QStringLiteral("fraMail"));
  fraMail->setFrameShape(QFrame::Box);
  fraMail->setGeometry(twipsRect(240, 480, 5295, 1695));
  label(QStringLiteral("名前："), fraMail, twipsRect(240, 330, 1335, 255));
  label(QStringLiteral("電子ﾒｰﾙｱﾄﾞﾚｽ："), fraMail, twipsRect(240, 750, 1335, 255));
  // Children of the frame are placed relative to it: this box at 1680, in a frame at 240, starts
  // 1920 twips from the dialog's left edge.
  txtName = edit("txtName", fraMail, twipsRect(1680, 300, 3375, 300), this);
  txtAddress = edit("txtAddress", fraMail, twipsRect(1680, 720, 3375, 300), this);
  cmdSarch = button(QStringLiteral("ｱﾄﾞﾚｽの検索(&A)"), "cmdSarch", fraMail, twipsRect(1680, 1140, 3375, 375));
  cmdReturn = button(QStringLiteral("<< Back(&B)"), "cmdReturn", this, twipsRect(240, 2520, 1215, 375));
  cmdNext = button(QStringLiteral("Next(&N) >>"), "cmdNext", this, twipsRect(1560, 2520, 1215, 375));
  cmdOK = button(QStringLiteral("OK(&O)"), "cmdOK", this, twipsRect(3000, 2520, 1215, 375));
  cmdCancel = button(QStringLiteral("ｷｬﾝｾﾙ(&C)"), "cmdCancel", this, twipsRect(4320, 2520, 1215, 375));

  connect(chkMail, &QCheckBox::toggled, this, [this] { chkMail_Click(); });
  connect(cmdSarch, &QPushButton::clicked, this, &MailSubDialog::cmdSarch_Click);
  connect(cmdReturn, &QPushButton::clicked, this, &MailSubDialog::cmdReturn_Click);
  connect(cmdNext, &QPushButton::clicked, this, &MailSubDialog::cmdNext_Click);
  connect(cmdOK, &QPushButton::clicked, this, &MailSubDialog::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &MailSubDialog::cmdCancel_Click);

  // Load: centred; working copies from the first dialog's hidden fields.
  FormCenter(this, 5895, 3900);
  // Entry 0, the main recipient, is left out, so page_ runs from 1 to 4 and indexes the copies
  // directly.
  for (int i = 1; i <= 4; ++i) {
    name_[i] = owner_.txtName[i]->text();
    address_[i] = owner_.txtAddress[i]->text();
    flag_[i] = owner_.chkMail[i]->isChecked();
  }
  cmdReturn->setEnabled(false);
  page_ = 1;
  showPage();
}

void MailSubDialog::showPage() {
  // The title counts recipients from 1: page 1 is headed 送信先2 and page 4 送信先5.
  chkMail->setText(QStringLiteral("送信先") + QString::number(page_ + 1) + QStringLiteral("の設定"));
  txtName->setText(name_[page_]);
  txtAddress->setText(address_[page_]);
  chkMail->setChecked(flag_[page_]);
  // Needed beside setChecked, which signals only a change: opening on an unchecked page fires
  // nothing and would leave the boxes enabled.
  MailSet(cmdSarch, txtName, txtAddress, flag_[page_]);
}

// Must run while page_ still names the page on screen; after the step it would overwrite the
// neighbour's entry with these texts.
void MailSubDialog::storePage() {
  name_[page_] = txtName->text();
  address_[page_] = txtAddress->text();
  flag_[page_] = chkMail->isChecked();
}

void MailSubDialog::chkMail_Click() { MailSet(cmdSarch, txtName, txtAddress, chkMail->isChecked()); }

void MailSubDialog::cmdNext_Click() {
  if (page_ >= 4) return;
  storePage();
  ++page_;
  showPage();
  cmdReturn->setEnabled(true);
  // From page 3 the step stores entry 3, shows entry 4 and greys Next, as no page follows.
  if (page_ == 4) cmdNext->setEnabled(false);
}

// Mirrors cmdNext_Click: from page 2 it stores entry 2, shows entry 1 and greys Back. The guard
// keeps page_ from reaching the unused entry 0.
void MailSubDialog::cmdReturn_Click() {
  if (page_ <= 1) return;
  storePage();
  --page_;
  showPage();
  cmdNext->setEnabled(true);
  if (page_ == 1) cmdReturn->setEnabled(false);
}

void MailSubDialog::cmdSarch_Click() { AddressSarch(txtName, txtAddress); }

void MailSubDialog::cmdOK_Click() {
  // Edits on the visible page exist only in the widgets until now; pages turned earlier are
  // already in the arrays.
  storePage();
  for (int i = 1; i <= 4; ++i) {
    owner_.txtName[i]->setText(name_[i]);
    owner_.txtAddress[i]->setText(address_[i]);
    owner_.chkMail[i]->setChecked(flag_[i]);
  }
  accept();
}

// The working copies vanish with this object, and the owner's hidden boxes keep their former
// values even for pages already turned.
void MailSubDialog::cmdCancel_Click() { reject(); }

bool MailSubDialog::eventFilter(QObject* o, QEvent* e) {
  if (enterChain(o, e, txtName, txtAddress, cmdOK)) return true;
  return QDialog::eventFilter(o, e);
}

// The dialog lives on the stack until exec returns. By then cmdOK_Click has stored whatever is to
// be kept, so the result is ignored.
void showMailDialog(bool readOnly) {
  // Editable from the main window, which owns it; read-only without owner.
  MailDialog dlg(readOnly || !frame() ? nullptr : frame()->dialogParent());
  if (readOnly) dlg.setReadOnly();
  modalSeam().exec(dlg);
}

}  // namespace tv
