/*
 * Builds three small windows in code and keeps the login password they work with. The maintenance
 * dialog compares the typed text with a fixed one and leaves the result in a flag for its caller.
 * The login dialog compares with a process-wide string, which LoadLoginPassword has to fill before
 * the dialog is constructed, because the constructor decides there whether this is a first use. A
 * password chosen at a first use stays in memory until SaveLoginPassword writes it. The splash
 * window needs no caller after construction, since its own timer closes it.
 */
#include "shell/password_dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "platform/settings_store.h"
#include "platform/seams.h"

namespace tv {

bool MaintenancePasswordMatches(const QString& typed) { return typed == QLatin1String("7591"); }

// ---- maintenance password ----------------------------------------------------

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力"));
  FormCenter(this, 3870, 1995);
  auto* g = new QGridLayout(this);
  auto* l = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P):"), this);
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName(QStringLiteral("txtPassword"));
  txtPassword->setEchoMode(QLineEdit::Password);
  l->setBuddy(txtPassword);
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  g->addWidget(l, 0, 0);
  g->addWidget(txtPassword, 0, 1);
  g->addWidget(cmdOK, 1, 1);
  // The filter lets the dialog see the box's focus events without a subclass of QLineEdit.
  txtPassword->installEventFilter(this);
  connect(cmdOK, &QPushButton::clicked, this, &PasswordDialog::cmdOK_Click);
}

bool PasswordDialog::eventFilter(QObject* o, QEvent* e) {
  // Selecting the old text on focus lets new typing replace it. The event still goes on to the
  // base class, so the box handles its focus as usual.
  if (o == txtPassword && e->type() == QEvent::FocusIn) txtPassword->selectAll();
  return QDialog::eventFilter(o, e);
}

void PasswordDialog::cmdOK_Click() {
  // OK closes the dialog with Accepted whether or not the text matched, so a caller must test this
  // flag and not the dialog's result. Closing it any other way leaves the flag as it was, false in
  // a new dialog.
  accepted = MaintenancePasswordMatches(txtPassword->text());
  accept();
}

// ---- splash ------------------------------------------------------------------

QString SplashWindow::versionText(int major, int minor, int revision) {
  return QStringLiteral("HDLQX-204  Version %1.%2%3").arg(major).arg(minor).arg(revision);
}

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen) {
  auto* v = new QVBoxLayout(this);
  lblProductName = new QLabel(QStringLiteral("気象観測データ処理ソフト"), this);
  QFont f = lblProductName->font();
  f.setPointSize(20);
  lblProductName->setFont(f);
  const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
  // value() yields an empty string for a part that is missing, and toInt() turns that into 0:
  // "1.2" gives 1, 2 and 0, shown as "1.20".
  lblVersion = new QLabel(versionText(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()), this);
  const int16_t model = app().ModelCode;
  // The model code is used as an index, so one that is negative or past the end of the table gives
  // an empty name instead of a read outside it.
  const QString name = model >= 0 && model < static_cast<int>(app().ModelName.size()) ? app().ModelName[model] : QString();
  lblPlatform = new QLabel(QStringLiteral("for ") + name, this);
  lblCompanyProduct = new QLabel(this);
  lblWarning = new QLabel(QString(), this);
  for (QLabel* l : {lblProductName, lblVersion, lblPlatform, lblCompanyProduct, lblWarning}) v->addWidget(l);
  timStart.setInterval(2000);
  timStart.setSingleShot(true);
  connect(&timStart, &QTimer::timeout, this, &SplashWindow::timStart_Timer);
  // The two seconds count from construction, not from show().
  timStart.start();
}

void SplashWindow::timStart_Timer() {
  // The handler may also be called by hand before the time is up; stopping the timer then keeps it
  // from firing a second time.
  timStart.stop();
  close();
}

// ---- login -------------------------------------------------------------------

QString loginPasswordMarker() { return QStringLiteral("qxre zz-947 lintermoda"); }

QString& LoginPassword() {
  // One string for the whole process, handed out by reference: the load, the save and the dialog
  // all change or read this same object.
  static QString password;
  return password;
}

void LoadLoginPassword() { LoginPassword() = settingsStore().read(QStringLiteral("PassWord")).value_or(QString()); }
void SaveLoginPassword() { settingsStore().write(QStringLiteral("PassWord"), LoginPassword()); }

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ﾛｸﾞｵﾝ"));
  FormCenter(this, 3870, 1995);
  auto* g = new QGridLayout(this);
  txtUserName = new QLineEdit(this);
  txtPassword = new QLineEdit(this);
  txtPassword->setEchoMode(QLineEdit::Password);
  auto* lu = new QLabel(QStringLiteral("ﾕｰｻﾞｰ名(&U):"), this);
  auto* lp = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P):"), this);
  lu->setBuddy(txtUserName);
  lp->setBuddy(txtPassword);
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdOK->setDefault(true);
  g->addWidget(lu, 0, 0);
  g->addWidget(txtUserName, 0, 1, 1, 2);
  g->addWidget(lp, 1, 0);
  g->addWidget(txtPassword, 1, 1, 1, 2);
  g->addWidget(cmdOK, 2, 1);
  g->addWidget(cmdCancel, 2, 2);
  connect(cmdOK, &QPushButton::clicked, this, &LoginDialog::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &LoginDialog::cmdCancel_Click);
  // The marker is replaced by an empty string here, so it can't be typed as a password; firstUse_
  // remembers that it was there.
  if (LoginPassword() == loginPasswordMarker()) {
    firstUse_ = true;
    LoginPassword().clear();
  }
}

void LoginDialog::cmdOK_Click() {
  // On a first use the typed text becomes the password, so the comparison below then succeeds by
  // itself.
  if (firstUse_) LoginPassword() = txtPassword->text();
  if (txtPassword->text() == LoginPassword()) {
    app().DlgRet = -1;
    hide();
    done(QDialog::Accepted);
    return;
  }
  // The box goes through the message seam, so tests answer it.
  messageSeam().show(QStringLiteral("ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"), MsgBtnOK,
                     QStringLiteral("ﾛｸﾞｲﾝ"));
  // The dialog stays open after a mismatch, with the text selected for retyping; DlgRet isn't
  // touched.
  txtPassword->setFocus();
  txtPassword->selectAll();
}

void LoginDialog::cmdCancel_Click() {
  app().DlgRet = 0;
  hide();
  done(QDialog::Rejected);
}

}  // namespace tv
