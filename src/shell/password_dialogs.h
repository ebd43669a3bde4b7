#pragma once
// The maintenance password dialog, and the splash and login windows that
// the program carries (nothing in it opens them).
#include <QDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// The maintenance password.
bool MaintenancePasswordMatches(const QString& typed);

// "ﾊﾟｽﾜｰﾄﾞの入力": one masked box and OK; the caller reads 'accepted'.
class PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordDialog(QWidget* parent = nullptr);
  QLineEdit* txtPassword = nullptr;
  QPushButton* cmdOK = nullptr;
  bool accepted = false;   // the typed text was the password
  void cmdOK_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The start-up picture: product, version and model; closes itself two
// seconds after it was shown (timStart, which tests fire by hand).
class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  QLabel* lblProductName = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblPlatform = nullptr;
  QLabel* lblCompanyProduct = nullptr;
  QLabel* lblWarning = nullptr;
  QTimer timStart;
  void timStart_Timer();
  // "HDLQX-204  Version 1.02" from major, minor and revision.
  static QString versionText(int major, int minor, int revision);
};

// The stored login password (key "PassWord"); this marker means none set yet.
QString loginPasswordMarker();
QString& LoginPassword();
void LoadLoginPassword();
void SaveLoginPassword();

// "ﾛｸﾞｵﾝ": user name (not checked) and password; the first login after the
// marker sets the password. DlgRet -1 after a login, 0 after Cancel; both
// hide the window.
class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LoginDialog(QWidget* parent = nullptr);
  QLineEdit* txtUserName = nullptr;
  QLineEdit* txtPassword = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  bool firstUse() const { return firstUse_; }
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  bool firstUse_ = false;
};

}  // namespace tv
