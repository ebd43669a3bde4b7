#pragma once
// The alarm-mail recipients: "ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ" edits the main recipient and keeps
// the four copy recipients in hidden fields; "同時送信設定" edits those four
// one page at a time and hands them back. Only the first dialog's OK stores
// the recipients and saves the settings.
#include <QDialog>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// Enables or greys a recipient's name, address and look-up button together.
void MailSet(QPushButton* cmdSarch, QLineEdit* Name, QLineEdit* Adrs, bool chk);

// Looks the text of the name box up among the configured recipients and
// writes the name and address found back into the boxes; an empty name
// box gets one blank first. Uses a session of its own, so an observing
// screen's mail sign-on stays as it is.
void AddressSarch(QLineEdit* Name, QLineEdit* Adrs);

class MailDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MailDialog(QWidget* parent = nullptr);

  // Entry 0 the main recipient; 1 to 4 the hidden copy recipients.
  std::array<QCheckBox*, 5> chkMail{};
  std::array<QLineEdit*, 5> txtName{};
  std::array<QLineEdit*, 5> txtAddress{};
  QPushButton* cmdSarch = nullptr;
  QPushButton* cmdSome = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // The opener's read-only set-up (from an observation screen): OK then
  // only closes.
  void setReadOnly();
  bool readOnly() const { return readOnly_; }

  void chkMail_Click();
  void cmdSarch_Click();
  void cmdSome_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool readOnly_ = false;
};

class MailSubDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MailSubDialog(MailDialog& owner, QWidget* parent = nullptr);

  QCheckBox* chkMail = nullptr;
  QFrame* fraMail = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtAddress = nullptr;
  QPushButton* cmdSarch = nullptr;
  QPushButton* cmdReturn = nullptr;
  QPushButton* cmdNext = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  int page() const { return page_; }

  void chkMail_Click();
  void cmdNext_Click();
  void cmdReturn_Click();
  void cmdSarch_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showPage();
  void storePage();

  MailDialog& owner_;
  int page_ = 1;
  // Working copies of recipients 2 to 5 (index 1 to 4).
  std::array<QString, 5> name_, address_;
  std::array<bool, 5> flag_{};
};

// Shows the recipients dialog modally; read-only from a child window.
void showMailDialog(bool readOnly);

}  // namespace tv
