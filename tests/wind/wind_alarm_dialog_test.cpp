// The wind alarm settings dialog, driven offscreen.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/colors.h"
#include "storage/registry.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/dialog_driver.h"
#include "support/fixture.h"
#include "common/app_state.h"
#include "wind/wind_alarm_dialog.h"
#include "wind/wind_dialogs.h"

using namespace tv;
using namespace tvtest;

namespace {

// Gives every test the same starting levels and colours. The first four entries of each array
// differ from one another, so a box or swatch tied to the wrong index shows up in the load test.
class WindAlarmDialogTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    app().ModelCode = MdlWind;
    vars().AnemoAlarm = {7.0f, 7.25f, 12.34f, 0.0f, 0.0f};
    vars().AnemoColor = {0x00FFFF, 0x00FF00, 0x0000FF, 0xFF00FF, 0};
  }
};

// Fixes the dialog type so that tests can pass a plain lambda. The tvtest:: qualifier is needed
// because this function hides the template of the same name inside the unnamed namespace.
int runDialog(const std::function<void(WindAlarmDialog&)>& body) { return tvtest::runDialog<WindAlarmDialog>(body); }

}  // namespace

// The dialog is built but never run, so the constructor alone must have filled the boxes.
TEST_F(WindAlarmDialogTest, LoadShowsTheThresholdsAndColours) {
  WindAlarmDialog d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("風速警報設定"));
  EXPECT_EQ(d.tbsPropaty->count(), 1);
  EXPECT_EQ(d.tbsPropaty->tabText(0), QStringLiteral("警報設定"));
  // 7.25 is exact in binary and so a true tie: the expected 7.3 demands rounding away from zero,
  // where half-to-even would give 7.2. 12.34 simply rounds down to 12.3.
  const char* shown[] = {"7.0", "7.3", "12.3", "0.0"};
  // Boxes go in pairs, the instantaneous level and then the average one, which is why the two
  // names repeat.
  const char* names[] = {"瞬間警報値：", "平均警報値：", "瞬間警報値：", "平均警報値："};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.txtAlm[i]->text(), QString::fromUtf8(shown[i])) << i;
    EXPECT_EQ(d.txtAlm[i]->maxLength(), 4);
    EXPECT_EQ(d.lblAlm[i]->text(), QString::fromUtf8(names[i])) << i;
    EXPECT_EQ(d.lblTani[i]->text(), QStringLiteral("m/s"));
    EXPECT_EQ(d.lblColor[i]->backColor(), vars().AnemoColor[i]) << i;
    EXPECT_EQ(d.lblColor[i]->toolTip(), QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"));
  }
  EXPECT_EQ(d.lblAlmColor[1]->text(), QStringLiteral("平均警報色："));
  EXPECT_EQ(d.lblMessage[3]->text(), QStringLiteral("  風速1次警報の設定を行います。"));
  EXPECT_EQ(d.lblMessage[6]->text(), QStringLiteral("  設定値0で警報は無効になります。"));
  EXPECT_EQ(d.cmdOK->text(), QStringLiteral("OK(&O)"));
  EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
  EXPECT_EQ(d.cmdApply->text(), QStringLiteral("適用(&A)"));
  EXPECT_FALSE(d.cmdApply->isEnabled());
  EXPECT_FALSE(d.ChangeFlag);
  EXPECT_FALSE(d.readOnly());
}

// Leaving a box parses its text, limits it and writes it back with one decimal. What OK stores is
// the rounded value: 0.04 shows as 0.0 and is stored as exactly 0, not 0.04. A change is judged by
// value, so 7.00 over 7.0 leaves Apply disabled. Refused text brings one message and puts the old
// value back.
TEST_F(WindAlarmDialogTest, ALeftBoxIsCutTo90AndShownWithOneDecimal) {
  const struct {
    const char* typed;
    const char* shown;
    bool told, changed;
    float stored;   // AnemoAlarm(0) after OK
  } cases[] = {
      {"95", "90.0", false, true, 90.0f},
      {"90", "90.0", false, true, 90.0f},
      {"0.04", "0.0", false, true, 0.0f},     // that level off
      {"7", "7.0", false, false, 7.0f},       // the same value
      {"7.00", "7.0", false, false, 7.0f},
      {"", "0.0", false, true, 0.0f},         // emptied: off
      {"-3", "-3.0", false, true, -3.0f},     // stored as typed
      {"abc", "7.0", true, false, 7.0f},      // refused, keeps its value
      {"1,5", "7.0", true, false, 7.0f},
  };
  for (const auto& c : cases) {
    messages->clear();
    // OK writes to the shared variables in each round, so the level has to be put back before the
    // next one.
    vars().AnemoAlarm[0] = 7.0f;
    runDialog([&](WindAlarmDialog& d) {
      editText(d.txtAlm[0], QString::fromUtf8(c.typed), d.txtAlm[1]);
      EXPECT_EQ(d.txtAlm[0]->text(), QString::fromUtf8(c.shown)) << c.typed;
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.typed;
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.typed;
      d.cmdOK->click();
    });
    EXPECT_EQ(vars().AnemoAlarm[0], c.stored) << c.typed;
    // Stops the test on a wrong count, so that shown[0] below is not read from an empty list.
    ASSERT_EQ(messages->shown.size(), c.told ? 1 : 0) << c.typed;
    if (c.told) {
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("数値を入力してください。"));
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("風速警報設定"));
      EXPECT_EQ(messages->shown[0].style, 48);
    }
  }
}

TEST_F(WindAlarmDialogTest, DeleteEmptiesTheBoxAndLeavingItSwitchesTheLevelOff) {
  runDialog([](WindAlarmDialog& d) {
    focus(d.txtAlm[2]);
    // One key press has to clear the whole of 12.3, not just one character.
    QTest::keyClick(d.txtAlm[2], Qt::Key_Delete);
    EXPECT_EQ(d.txtAlm[2]->text(), QString());
    // Moving the focus is what turns the empty text into 0.0 and enables Apply.
    focus(d.txtAlm[3]);
    EXPECT_EQ(d.txtAlm[2]->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(d.cmdApply->isEnabled());
    d.cmdApply->click();
  });
  EXPECT_EQ(vars().AnemoAlarm[2], 0.0f);
}

TEST_F(WindAlarmDialogTest, EnterMovesToTheNextBoxAndFromTheLastToOk) {
  runDialog([](WindAlarmDialog& d) {
    for (int i = 0; i < 4; ++i) {
      focus(d.txtAlm[i]);
      pressEnter(d.txtAlm[i]);
      // The cast gives both branches a common pointer type, which the box and the button pointers
      // lack by themselves.
      EXPECT_EQ(focused(), i < 3 ? static_cast<QWidget*>(d.txtAlm[i + 1]) : d.cmdOK) << i;
    }
  });
  // Enter on OK presses it.
  EXPECT_EQ(runDialog([](WindAlarmDialog& d) {
              focus(d.cmdOK);
              pressEnter(d.cmdOK);
            }),
            QDialog::Accepted);
}

TEST_F(WindAlarmDialogTest, ColourSwatchesTakeThePaletteChoice) {
  const struct {
    int swatch;
    // The palette has to be confirmed with a box chosen before a colour changes: box 3 with Cancel
    // and OK without a box both leave the swatch alone.
    int box;   // palette box clicked; -1 none
    bool ok;
    bool changed;
  } cases[] = {{0, 3, false, false}, {1, -1, true, false}, {2, 26, true, true}, {3, 45, true, true}};
  for (const auto& c : cases) {
    // Drops the scripted answers of the previous round before the palette's next one is set up.
    modal->byTitle.clear();
    answerPalette(*modal, c.box, c.ok);
    const OleColor before = vars().AnemoColor[c.swatch];
    WindAlarmDialog d;
    // The handlers are called directly because this dialog is never shown.
    d.lblColor_DblClick(c.swatch);
    EXPECT_EQ(d.ChangeFlag, c.changed) << c.swatch;
    EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.swatch;
    EXPECT_EQ(d.lblColor[c.swatch]->backColor() != before, c.changed) << c.swatch;
    d.cmdOK_Click();
    EXPECT_EQ(vars().AnemoColor[c.swatch], d.lblColor[c.swatch]->backColor()) << c.swatch;
  }
}

TEST_F(WindAlarmDialogTest, OkApplyAndCancelChangeOnlyTheSharedVariables) {
  const struct {
    const char* name;
    std::function<void(WindAlarmDialog&)> act;
    float stored;   // AnemoAlarm(1) afterwards
    int result;
  } cases[] = {
      {"OK without a change", [](WindAlarmDialog& d) { d.cmdOK->click(); }, 7.25f, QDialog::Accepted},
      {"OK after a change",
       [](WindAlarmDialog& d) {
         editText(d.txtAlm[1], "33", d.cmdOK);
         d.cmdOK->click();
       },
       33.0f, QDialog::Accepted},
      {"Cancel after a change",
       [](WindAlarmDialog& d) {
         editText(d.txtAlm[1], "33", d.cmdCancel);
         d.cmdCancel->click();
       },
       7.25f, QDialog::Rejected},
      {"Apply, then Cancel",
       [](WindAlarmDialog& d) {
         editText(d.txtAlm[1], "33", d.cmdOK);
         // Apply writes to the shared variables at once, and the later Cancel does not roll that
         // back: 33.0 stays although the result is Rejected.
         d.cmdApply->click();
         EXPECT_TRUE(d.cmdApply->isEnabled());
         d.cmdCancel->click();
       },
       33.0f, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    vars().AnemoAlarm[1] = 7.25f;
    // Copied after the reset, so the comparisons below see only what this case did.
    const SettingVars before = vars();
    const int result = runDialog(c.act);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(vars().AnemoAlarm[1], c.stored) << c.name;
    EXPECT_EQ(vars().AnemoAlarm[0], before.AnemoAlarm[0]) << c.name;
    EXPECT_EQ(vars().AnemoColor, before.AnemoColor) << c.name;
    // Nothing reaches the settings file before the save-all.
    EXPECT_TRUE(counting->map.isEmpty()) << c.name;
  }
  // Saves what the last case left behind. That is the 33.0 from Apply, so moving another case to
  // the end of the table would change the value expected here.
  SettingSave();
  EXPECT_EQ(GetAnemoAlarm(1), 33.0f);
}

TEST_F(WindAlarmDialogTest, AccessKeysTakeTheFocusedBoxsEditFirst) {
  const struct {
    const char* name;
    Qt::Key key;
    const char* typed;
    float stored;
    bool open;   // still open afterwards
  } cases[] = {
      {"Apply by its key", Qt::Key_A, "95", 90.0f, true},
      {"OK by its key", Qt::Key_O, "0.04", 0.0f, false},
      {"OK with text that is no number", Qt::Key_O, "x", 7.0f, false},
      {"Cancel by its key", Qt::Key_C, "55", 7.0f, false},
  };
  for (const auto& c : cases) {
    // Only level 0 is reset. The Apply case stores 1.0 in level 3, so typing 1 there in later
    // rounds is no change and would not enable Apply; a further Apply case would need that level
    // reset too.
    vars().AnemoAlarm[0] = 7.0f;
    runDialog([&](WindAlarmDialog& d) {
      // Apply takes its key only once a change enabled it.
      editText(d.txtAlm[3], "1", d.txtAlm[0]);
      // Sets the text without moving the focus, which leaves the edit pending when the key
      // arrives.
      d.txtAlm[0]->setText(QString::fromUtf8(c.typed));
      pressAccessKey(d.txtAlm[0], c.key);
      EXPECT_EQ(d.isVisible(), c.open) << c.name;
      if (c.open) {
        EXPECT_EQ(d.txtAlm[0]->text(), QStringLiteral("90.0")) << c.name;
      }
    });
    EXPECT_EQ(vars().AnemoAlarm[0], c.stored) << c.name;
  }
}

// Read-only has to hold in the handlers too, not just in the disabled widgets, so they are called
// directly here.
TEST_F(WindAlarmDialogTest, TheReadOnlyViewChangesNothing) {
  installWindSettingsDialogs();
  const SettingVars before = vars();
  // Shows that the scripted handler really ran; without it the checks inside could be skipped
  // unnoticed.
  bool ran = false;
  modal->byTitle.push_back({QStringLiteral("風速警報設定 (参照)"), [&](QDialog& dlg) {
                              ran = true;
                              // A cast to a reference throws if some other dialog was opened under
                              // this title.
                              auto& d = dynamic_cast<WindAlarmDialog&>(dlg);
                              EXPECT_FALSE(d.picPropaty->isEnabled());
                              for (QLineEdit* box : d.txtAlm) EXPECT_FALSE(box->isEnabled());
                              d.lblColor_DblClick(0);
                              d.txtAlm[0]->setText("99");
                              // Forces the changed state, so that Apply and OK have a reason to
                              // store the 99 and must be held back by the read-only mode itself.
                              d.ChangeFlag = true;
                              d.cmdApply_Click();
                              EXPECT_FALSE(d.cmdApply->isEnabled());
                              d.cmdOK_Click();
                              return d.result();
                            }});
  settingsDialogs().anemoAlarm(true);
  EXPECT_TRUE(ran);
  EXPECT_EQ(modal->titles, QStringList{QStringLiteral("風速警報設定 (参照)")});
  EXPECT_EQ(vars().AnemoAlarm, before.AnemoAlarm);
  EXPECT_EQ(vars().AnemoColor, before.AnemoColor);
  EXPECT_TRUE(modal->titles.size() == 1);   // no palette was shown

  // Answers the second opening, whose title lacks the read-only suffix and so does not match the
  // entry above.
  modal->handler = [](QDialog& dlg) {
    EXPECT_FALSE(dynamic_cast<WindAlarmDialog&>(dlg).readOnly());
    return 0;
  };
  settingsDialogs().anemoAlarm(false);
  EXPECT_EQ(modal->titles.last(), QStringLiteral("風速警報設定"));
}
