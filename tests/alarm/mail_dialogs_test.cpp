// The recipients dialogs: enabling by the main switch, read-only opening,
// the pages of the copy recipients and what reaches the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "alarm/alarm_mail.h"
#include "alarm/mail_dialogs.h"
#include "common/alarm_notify.h"
#include "common/dialog_registry.h"
#include "platform/colors.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

using namespace tv;

namespace {

// Drives the recipients dialogs by script instead of by hand. Each test hands a script to open(),
// which keeps it and opens the dialog; the modal seam then picks a handler by window title, and
// that handler runs the script on the live dialog. A script can call openSub() to run the copy
// dialog nested inside the first one, and it ends by pressing OK or Cancel, because the handler
// returns the dialog's own result. Afterwards the tests compare the settings in memory, vars(),
// with what was written to store->map.
const QString kMain = QStringLiteral("ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ");
const QString kSub = QStringLiteral("同時送信設定");

class MailDialogTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SettingVars& v = vars();
    // -1 is on and 0 is off. Index i holds recipient i + 1, so recipients 1, 2 and 5 start on and
    // 3 and 4 off; the page test and the toggling clicks below count on this pattern.
    v.MailFlag = {-1, -1, 0, 0, -1, 0};
    for (int i = 0; i <= 4; ++i) {
      v.MailName[i] = QStringLiteral("name%1").arg(i + 1);
      v.MailAdrs[i] = QStringLiteral("r%1@example.com").arg(i + 1);
    }
    // open() goes through this hook, so it must be set before a test opens anything.
    settingsDialogs().mail = [](bool readOnly) { showMailDialog(readOnly); };
    // The scripts of the dialogs, by title (set before anything runs).
    for (const QString& title : {kMain, kMain + QStringLiteral(" (参照)")})
      modal->byTitle.push_back({title, [this](QDialog& d) {
                                  // The cast is unchecked: the title alone decides the type, so a
                                  // title registered here must belong to a MailDialog. Without a
                                  // script the dialog's result is returned as it stands.
                                  auto& m = static_cast<MailDialog&>(d);
                                  if (mainScript) mainScript(m);
                                  return m.result();
                                }});
    modal->byTitle.push_back({kSub, [this](QDialog& d) {
                                auto& s = static_cast<MailSubDialog&>(d);
                                if (subScript) subScript(s);
                                return s.result();
                              }});
  }
  void TearDown() override {
    // The hook lives outside the fixture, so it would otherwise stay set after the test.
    settingsDialogs().mail = nullptr;
    ProgramTest::TearDown();
  }
  // Runs the recipients dialog with 'script' filling and pressing it.
  void open(bool readOnly, std::function<void(MailDialog&)> script) {
    // Stored before the dialog opens, because the handler calls it while openDialog is still
    // running. The locals a script captures by reference are therefore still alive.
    mainScript = std::move(script);
    openDialog(settingsDialogs().mail, readOnly);
  }
  // Runs the copy dialog from the open recipients dialog.
  void openSub(MailDialog& m, std::function<void(MailSubDialog&)> script) {
    // The click runs the whole copy dialog before it returns, so the lines after openSub() in a
    // script already see what that dialog left behind.
    subScript = std::move(script);
    m.cmdSome->click();
  }
  std::function<void(MailDialog&)> mainScript;
  std::function<void(MailSubDialog&)> subScript;
  // Tells whether the settings were saved by looking for one key. The keys count from 0, so
  // MailName0 belongs to recipient 1.
  bool stored() const { return store->map.contains(QStringLiteral("MailName0")); }
};

// Reads the colour from a dynamic property, not from the palette. A box without the property gives
// 0.
OleColor backColor(const QLineEdit* box) { return box->property("BackColor").toUInt(); }

TEST_F(MailDialogTest, TheMainSwitchEnablesTheRecipientsFields) {
  // Replaces the fixture's -1 before opening, since the dialog takes the state of its switch from
  // the settings.
  vars().MailFlag[0] = 0;
  open(false, [](MailDialog& m) {
    EXPECT_FALSE(m.chkMail[0]->isChecked());
    for (QWidget* w : {(QWidget*)m.txtName[0], (QWidget*)m.txtAddress[0], (QWidget*)m.cmdSarch, (QWidget*)m.cmdSome})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(backColor(m.txtName[0]), kButtonFace);
    // click() acts like the operator's press and emits clicked as well; setChecked() would change
    // the box without that signal.
    m.chkMail[0]->click();
    for (QWidget* w : {(QWidget*)m.txtName[0], (QWidget*)m.txtAddress[0], (QWidget*)m.cmdSarch, (QWidget*)m.cmdSome})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(backColor(m.txtAddress[0]), kWindowBackground);
    m.cmdCancel->click();
  });
  // Just one dialog ran. The switch was on when Cancel was pressed, yet the setting is still 0 and
  // nothing was saved.
  EXPECT_EQ(modal->titles, QStringList{kMain});
  EXPECT_EQ(vars().MailFlag[0], 0);
  EXPECT_FALSE(stored());
}

TEST_F(MailDialogTest, OkStoresTheFiveRecipientsAndSavesTheSettings) {
  open(false, [](MailDialog& m) {
    EXPECT_EQ(m.txtName[0]->text(), QStringLiteral("name1"));
    EXPECT_EQ(m.txtAddress[4]->text(), QStringLiteral("r5@example.com"));
    EXPECT_TRUE(m.chkMail[4]->isChecked());
    // Recipients 2 to 5 have boxes here too, which carry the copies to and from the copy dialog.
    // isHidden() asks for the box's own state, whether or not the dialog itself is on screen.
    EXPECT_TRUE(m.txtName[1]->isHidden());
    m.txtName[0]->setText(QStringLiteral("観測所"));
    m.chkMail[0]->click();
    m.cmdOK->click();
  });
  EXPECT_EQ(vars().MailName[0], QStringLiteral("観測所"));
  EXPECT_EQ(vars().MailFlag[0], 0);
  // Recipient 2 was not touched, so its flag must come through OK unchanged, while recipient 1
  // went from -1 to 0.
  EXPECT_EQ(vars().MailFlag[1], -1);
  ASSERT_TRUE(stored());
  EXPECT_EQ(store->map.value(QStringLiteral("MailName0")), QStringLiteral("観測所"));
  EXPECT_EQ(store->map.value(QStringLiteral("MailAdrs4")), QStringLiteral("r5@example.com"));
}

TEST_F(MailDialogTest, ReadOnlyOpeningKeepsTheFieldsDisabledAndOkOnlyCloses) {
  open(true, [](MailDialog& m) {
    // This title is the second one registered in SetUp; without that entry the script would not be
    // found.
    EXPECT_EQ(m.windowTitle(), QStringLiteral("ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ (参照)"));
    EXPECT_EQ(m.parentWidget(), nullptr);
    EXPECT_TRUE(m.chkMail[0]->isChecked());
    for (QWidget* w : {(QWidget*)m.chkMail[0], (QWidget*)m.txtName[0], (QWidget*)m.txtAddress[0],
                       (QWidget*)m.cmdSarch, (QWidget*)m.cmdSome})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(m.cmdOK->isEnabled());
    // Even a field changed behind the disabled controls is not taken.
    m.txtName[1]->setText(QStringLiteral("changed"));
    m.cmdOK->click();
    // Read-only OK still reports Accepted, so the result alone does not tell that something was
    // stored.
    EXPECT_EQ(m.result(), QDialog::Accepted);
  });
  EXPECT_EQ(vars().MailName[0], QStringLiteral("name1"));
  EXPECT_EQ(vars().MailName[1], QStringLiteral("name2"));
  EXPECT_FALSE(stored());
  // Stricter than stored(), which looks at a single key: here no setting at all may have been
  // written.
  EXPECT_TRUE(store->map.isEmpty());
}

TEST_F(MailDialogTest, CopyPagesStepThroughRecipientsTwoToFive) {
  open(false, [this](MailDialog& m) {
    openSub(m, [](MailSubDialog& s) {
      // One row for each page. 'on' repeats MailFlag[1] to MailFlag[4], which are -1, 0, 0, -1;
      // 'back' is off only on the first page and 'next' only on the last.
      struct Page {
        QString caption, name;
        bool on, back, next;
      } pages[] = {
          {QStringLiteral("送信先2の設定"), QStringLiteral("name2"), true, false, true},
          {QStringLiteral("送信先3の設定"), QStringLiteral("name3"), false, true, true},
          {QStringLiteral("送信先4の設定"), QStringLiteral("name4"), false, true, true},
          {QStringLiteral("送信先5の設定"), QStringLiteral("name5"), true, true, false},
      };
      for (int p = 0; p < 4; ++p) {
        // The dialog opens on page 1, so the first row is checked without a step.
        if (p > 0) s.cmdNext->click();
        const Page& e = pages[p];
        // The page number is also the index in the settings: page 1 shows MailName[1], which is
        // recipient 2.
        EXPECT_EQ(s.page(), p + 1);
        EXPECT_EQ(s.chkMail->text(), e.caption);
        EXPECT_EQ(s.txtName->text(), e.name);
        EXPECT_EQ(s.chkMail->isChecked(), e.on);
        EXPECT_EQ(s.txtName->isEnabled(), e.on);
        EXPECT_EQ(s.cmdSarch->isEnabled(), e.on);
        EXPECT_EQ(s.cmdReturn->isEnabled(), e.back) << p;
        EXPECT_EQ(s.cmdNext->isEnabled(), e.next) << p;
      }
      // Three steps lead from page 4 over 3 and 2 to page 1, where going back must be disabled
      // again.
      s.cmdReturn->click();
      s.cmdReturn->click();
      s.cmdReturn->click();
      EXPECT_EQ(s.page(), 1);
      EXPECT_FALSE(s.cmdReturn->isEnabled());
      EXPECT_TRUE(s.cmdNext->isEnabled());
      s.cmdCancel->click();
    });
    m.cmdCancel->click();
  });
  // The outer parentheses keep the macro from taking the comma inside the braces as the end of its
  // argument.
  EXPECT_EQ(modal->titles, (QStringList{kMain, kSub}));
}

TEST_F(MailDialogTest, CancelOfTheCopyDialogDropsItsEdits) {
  open(false, [this](MailDialog& m) {
    openSub(m, [](MailSubDialog& s) {
      // Two steps from page 1 lead to page 3, which is index 3, recipient 4. It starts off, so the
      // click below switches it on.
      s.cmdNext->click();
      s.cmdNext->click();
      s.chkMail->click();
      s.txtName->setText(QStringLiteral("changed"));
      s.cmdNext->click();  // page 3 stored in the working copy
      s.cmdCancel->click();
    });
    // The working copy had taken the edit, but the boxes of the first dialog must not show it.
    EXPECT_EQ(m.txtName[3]->text(), QStringLiteral("name4"));
    EXPECT_FALSE(m.chkMail[3]->isChecked());
    // OK rather than Cancel: had the edit leaked into the first dialog, it would now reach the
    // settings and be seen below.
    m.cmdOK->click();
  });
  EXPECT_EQ(vars().MailName[3], QStringLiteral("name4"));
  EXPECT_EQ(vars().MailFlag[3], 0);
}

TEST_F(MailDialogTest, CopiesReachTheSettingsOnlyWithTheFirstDialogsOk) {
  // Used for both openings. Its clicks toggle, so the checks in it hold only if each opening
  // starts with recipient 2 on and 3 off; the second one thus also shows that the first left no
  // trace.
  auto editCopies = [this](MailDialog& m) {
    openSub(m, [](MailSubDialog& s) {
      s.chkMail->click();  // recipient 2 off
      s.cmdNext->click();
      s.chkMail->click();  // recipient 3 on
      s.txtName->setText(QStringLiteral("新しい人"));
      s.txtAddress->setText(QStringLiteral("new@example.com"));
      s.cmdOK->click();    // stores the page shown
    });
    EXPECT_FALSE(m.chkMail[1]->isChecked());
    EXPECT_TRUE(m.chkMail[2]->isChecked());
    EXPECT_EQ(m.txtName[2]->text(), QStringLiteral("新しい人"));
  };
  open(false, [&](MailDialog& m) {
    editCopies(m);
    m.cmdCancel->click();
  });
  // The first dialog already held the new copies, but its Cancel drops them along with its own
  // fields.
  EXPECT_EQ(vars().MailFlag[1], -1);
  EXPECT_EQ(vars().MailName[2], QStringLiteral("name3"));
  EXPECT_FALSE(stored());

  open(false, [&](MailDialog& m) {
    editCopies(m);
    m.cmdOK->click();
  });
  EXPECT_EQ(vars().MailFlag[1], 0);
  EXPECT_EQ(vars().MailFlag[2], -1);
  EXPECT_EQ(vars().MailName[2], QStringLiteral("新しい人"));
  EXPECT_EQ(vars().MailAdrs[2], QStringLiteral("new@example.com"));
  // Flags are saved as text: -1 in memory becomes "True" in the store.
  EXPECT_EQ(store->map.value(QStringLiteral("MailFlag2")), QStringLiteral("True"));
}

TEST_F(MailDialogTest, LookUpAmongTheConfiguredRecipients) {
  SettingVars& v = vars();
  // Besides full entries there is an address without a name, a name without an address, and an
  // empty entry.
  v.MailName = {QStringLiteral("観測 太郎"), QStringLiteral("Night Ops"), QStringLiteral("Day Ops"), QString(),
                QStringLiteral("無アドレス"), QString()};
  v.MailAdrs = {QStringLiteral("taro@example.com"), QStringLiteral("night@example.com"),
                QStringLiteral("day@example.com"), QStringLiteral("bare@example.com"), QString(), QString()};
  // A name or address is found whatever its case, and a part of a name will do if just one entry
  // has it: "太郎" finds one, "Ops" fits two and changes nothing. For an address without a name, the
  // address goes into both boxes.
  struct Case {
    QString typed;
    QString name, address;   // the boxes afterwards
  } cases[] = {
      {QStringLiteral("観測 太郎"), QStringLiteral("観測 太郎"), QStringLiteral("taro@example.com")},
      {QStringLiteral("night ops"), QStringLiteral("Night Ops"), QStringLiteral("night@example.com")},
      {QStringLiteral("DAY@example.com"), QStringLiteral("Day Ops"), QStringLiteral("day@example.com")},
      {QStringLiteral("太郎"), QStringLiteral("観測 太郎"), QStringLiteral("taro@example.com")},
      {QStringLiteral("bare@example.com"), QStringLiteral("bare@example.com"), QStringLiteral("bare@example.com")},
      {QStringLiteral("Ops"), QStringLiteral("Ops"), QStringLiteral("old@example.com")},          // two match
      {QStringLiteral("無アドレス"), QStringLiteral("無アドレス"), QStringLiteral("old@example.com")},  // no address
      {QStringLiteral("nobody"), QStringLiteral("nobody"), QStringLiteral("old@example.com")},
      {QString(), QStringLiteral(" "), QStringLiteral("old@example.com")},                       // a single blank
  };
  // An observing screen's sign-on is left as it is.
  MailLogon(MailSide::Rain);
  // Taken after the sign-on and before the look-ups, so that a new or closed session would show as
  // a different number.
  const int32_t session = mailObjects().RainMapSess.SessionID;
  QLineEdit name, address;
  for (const Case& c : cases) {
    name.setText(c.typed);
    // A marker: if it is still there afterwards, the look-up did not write the address.
    address.setText(QStringLiteral("old@example.com"));
    AddressSarch(&name, &address);
    EXPECT_EQ(name.text(), c.name) << c.typed.toStdString();
    EXPECT_EQ(address.text(), c.address) << c.typed.toStdString();
  }
  EXPECT_TRUE(mailObjects().RainMapSess.NewSession);
  EXPECT_EQ(mailObjects().RainMapSess.SessionID, session);
  EXPECT_EQ(mailObjects().RainMapMess.SessionID, session);
}

TEST_F(MailDialogTest, LookUpButtonsFillTheirOwnBoxes) {
  open(false, [this](MailDialog& m) {
    // A name of another recipient is typed into the box of recipient 1, so r3 can come only from
    // the look-up; the address is cleared for the same reason.
    m.txtName[0]->setText(QStringLiteral("name3"));
    m.txtAddress[0]->clear();
    m.cmdSarch->click();
    EXPECT_EQ(m.txtAddress[0]->text(), QStringLiteral("r3@example.com"));
    openSub(m, [](MailSubDialog& s) {
      // The first dialog now shows "name3" for recipient 1, yet "NAME1" is still found: the
      // look-up reads the settings, not the open boxes. It also puts the configured spelling into
      // the name box.
      s.txtName->setText(QStringLiteral("NAME1"));
      s.cmdSarch->click();
      EXPECT_EQ(s.txtName->text(), QStringLiteral("name1"));
      EXPECT_EQ(s.txtAddress->text(), QStringLiteral("r1@example.com"));
      s.cmdCancel->click();
    });
    m.cmdCancel->click();
  });
}

}  // namespace
