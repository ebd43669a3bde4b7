// The rain alarm settings dialog, driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "common/app_state.h"
#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/colors.h"
#include "rain/rain_alarm_dialog.h"
#include "rain/rain_dialogs.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "support/dialog_driver.h"
#include "support/fixture.h"

using namespace tv;
using namespace tvtest;

namespace {

// Sets up four visible periods and thresholds that follow from the row number, so expected texts
// can be worked out. Row 2, for example, starts with cumulative levels 20 and 40 and continuous
// levels 10 and 15. Tests that need other values change vars() before they build the dialog.
class RainAlarmDialogTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    app().ModelCode = MdlRain;
    SettingVars& v = vars();
    // Rows 1 to 4: 10 minutes, 1 hour, 6 hours, 48 hours; rows 5 to 9 hidden.
    v.DispPeriod = {10, 60, 360, 2880, 0, 0, 0, 0, 0, 0};
    // Periods count from 0 but rows from 1: row 3 takes its 360 minutes from DispPeriod[2]. Row 0
    // is the intensity row and has no period.
    v.DispPeriodCnt = 4;
    for (int row = 0; row < 10; ++row) {
      v.SekiAlarm1[row] = 10.0f * row;
      v.SekiAlarm2[row] = 20.0f * row;
      v.RenAlarm1[row] = 5.0f * row;
      v.RenAlarm2[row] = 7.5f * row;
      v.DryTime[row] = 0;
      v.SekiAlarmOn[row] = 1;
      v.RenAlarmOn[row] = 1;
    }
    // The loop leaves 0 here; a value of its own lets tests see whether the intensity row is shown
    // and survives a save.
    v.SekiAlarm1[0] = 2.5f;
    // No-rain times in minutes, each one offered by the list of its row. Row 1 stays at 0, as its
    // list holds nothing but "なし".
    v.DryTime[2] = 30;
    v.DryTime[3] = 60;
    v.DryTime[4] = 120;
    v.Alarm1Color = {0xFFFFFF, 0xFFFF00, 0};
    v.Alarm2Color = {0xFFFFFF, 0xFFFF00, 0};
  }

};

// Fixes the dialog type so that tests can pass a bare lambda. The call must be qualified, because
// inside this function the plain name finds the wrapper itself.
int runDialog(const std::function<void(RainAlarmDialog&)>& body) { return tvtest::runDialog<RainAlarmDialog>(body); }

}  // namespace

TEST_F(RainAlarmDialogTest, LoadShowsTheRowsOfTheConfiguredPeriods) {
  RainAlarmDialog d;
  const char* names[] = {"強度", "10分", "1時間", "6時間", "48時間"};
  for (int row = 0; row <= 4; ++row) {
    EXPECT_EQ(d.lblAlm1[row]->text(), QString::fromUtf8(names[row])) << row;
    EXPECT_EQ(d.lblAlm2[row]->text(), QString::fromUtf8(names[row])) << row;
    // The intensity row has no no-rain time, so its label on the third tab is left out of the
    // check.
    if (row > 0) {
      EXPECT_EQ(d.lblTime[row]->text(), QString::fromUtf8(names[row])) << row;
    }
  }
  // Rows above the count are hidden on all three tabs.
  for (int row = 5; row <= 9; ++row) {
    for (QWidget* w : std::initializer_list<QWidget*>{d.lblAlm1[row], d.lblAlm2[row], d.lblTime[row], d.txtAlm1[row],
                                                      d.txtAlmR1[row], d.txtAlm2[row], d.txtAlmR2[row], d.cmbTime[row],
                                                      d.chkSekiAlm[row], d.chkRenAlm[row]})
      EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  }
  // The intensity row: cumulative boxes disabled, no continuous boxes.
  EXPECT_FALSE(d.txtAlm1[0]->isEnabled());
  EXPECT_FALSE(d.txtAlm2[0]->isEnabled());
  EXPECT_TRUE(d.txtAlmR1[0]->isHidden());
  EXPECT_TRUE(d.txtAlmR2[0]->isHidden());
  EXPECT_EQ(d.txtAlm1[0]->text(), QStringLiteral("2.5"));
  EXPECT_EQ(d.txtAlm1[2]->text(), QStringLiteral("20"));
  EXPECT_EQ(d.txtAlmR2[1]->text(), QStringLiteral("7.5"));
  // A 10-minute row has no continuous rain: boxes disabled, only "なし".
  EXPECT_FALSE(d.txtAlmR1[1]->isEnabled());
  EXPECT_FALSE(d.txtAlmR2[1]->isEnabled());
  ASSERT_EQ(d.cmbTime[1]->count(), 1);
  EXPECT_EQ(d.cmbTime[1]->itemText(0), QStringLiteral("なし"));
  EXPECT_TRUE(d.txtAlmR1[2]->isEnabled());
  // A one-hour row has six entries: "なし" and five times that end at 50分, short of the full hour.
  EXPECT_EQ(d.cmbTime[2]->count(), 6);
  EXPECT_EQ(d.cmbTime[2]->itemText(5), QStringLiteral("50分"));
  EXPECT_EQ(d.cmbTime[4]->count(), 35);
  // An unused row gets no entries at all, not even "なし". On saving, its no-rain time therefore
  // becomes 0.
  EXPECT_EQ(d.cmbTime[6]->count(), 0);
  EXPECT_EQ(shown(d.cmbTime[2]), QStringLiteral("30分"));
  EXPECT_EQ(shown(d.cmbTime[4]), QStringLiteral("2時間"));
  // Colours and their previews.
  EXPECT_EQ(d.lblColor[1]->backColor(), 0xFFFF00u);
  EXPECT_EQ(d.lblText[0]->backColor(), 0xFFFFFFu);
  EXPECT_EQ(d.linGraph[1]->borderColor(), 0xFFFF00u);
  EXPECT_EQ(d.linGraph[3]->borderColor(), 0xFFFF00u);
  EXPECT_EQ(d.lblColor[0]->toolTip(), QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"));
  // Fresh state: Apply off, first panel in view, the others parked.
  EXPECT_FALSE(d.cmdApply->isEnabled());
  EXPECT_FALSE(d.ChangeFlag);
  EXPECT_EQ(d.picPropaty[0]->pos(), QPoint(twipsToPixels(240), twipsToPixels(600)));
  EXPECT_EQ(d.picPropaty[1]->x(), twipsToPixels(-20000));
  EXPECT_EQ(d.picPropaty[2]->x(), twipsToPixels(-20000));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("雨量警報設定"));
}

// The cumulative switch is usable when either of its levels is non-zero. The continuous one needs
// a non-zero level and also a stored no-rain time other than 0. A switch that is not usable shows
// unticked although it is stored as on. In the last case 720 minutes is not in the list of a
// 6-hour row, yet it still counts as a time, so the switch stays on.
TEST_F(RainAlarmDialogTest, SwitchesFollowTheThresholdsAndTheNoRainTime) {
  struct Case {
    const char* name;
    float seki1, seki2, ren1, ren2;
    int16_t dryTime;
    bool sekiEnabled, sekiOn, renEnabled, renOn;
  };
  // Row 3 (6 hours), both switches stored on.
  const Case cases[] = {
      {"no thresholds", 0, 0, 0, 0, 60, false, false, false, false},
      {"level-1 cumulative", 10, 0, 0, 0, 60, true, true, false, false},
      {"level-2 cumulative", 0, 10, 0, 0, 60, true, true, false, false},
      {"continuous with a time", 0, 0, 5, 0, 60, false, false, true, true},
      {"continuous with none", 0, 0, 5, 0, 0, false, false, false, false},
      {"continuous, time not offered", 0, 0, 0, 7, 720, false, false, true, true},
  };
  for (const auto& c : cases) {
    SettingVars& v = vars();
    v.SekiAlarm1[3] = c.seki1;
    v.SekiAlarm2[3] = c.seki2;
    v.RenAlarm1[3] = c.ren1;
    v.RenAlarm2[3] = c.ren2;
    v.DryTime[3] = c.dryTime;
    v.SekiAlarmOn[3] = 1;
    v.RenAlarmOn[3] = 1;
    // The dialog takes its fields from vars() while it is built, so all of row 3 has to be set
    // before this line. Both switches are stored as 1 in each pass, so an unticked box can come
    // only from the levels and the time.
    RainAlarmDialog d;
    EXPECT_EQ(d.chkSekiAlm[3]->isEnabled(), c.sekiEnabled) << c.name;
    EXPECT_EQ(d.chkSekiAlm[3]->isChecked(), c.sekiOn) << c.name;
    EXPECT_EQ(d.chkRenAlm[3]->isEnabled(), c.renEnabled) << c.name;
    EXPECT_EQ(d.chkRenAlm[3]->isChecked(), c.renOn) << c.name;
  }
}

TEST_F(RainAlarmDialogTest, EditingThresholdsMovesTheSwitches) {
  // SekiAlarm1[3] keeps its 30 from the fixture, so the cumulative switch starts ticked and
  // clearing that one box is enough to turn it off. The continuous levels and the time are all 0,
  // so that switch starts disabled.
  vars().SekiAlarm2[3] = 0;
  vars().RenAlarm1[3] = 0;
  vars().RenAlarm2[3] = 0;
  vars().DryTime[3] = 0;
  runDialog([](RainAlarmDialog& d) {
    ASSERT_TRUE(d.chkSekiAlm[3]->isChecked());
    // Both cumulative boxes 0: the cumulative switch is unticked and disabled.
    editText(d.txtAlm1[3], QStringLiteral("0"), d.txtAlm2[3]);
    EXPECT_FALSE(d.chkSekiAlm[3]->isChecked());
    EXPECT_FALSE(d.chkSekiAlm[3]->isEnabled());
    // A non-zero value enables it again but does not tick it.
    editText(d.txtAlm2[3], QStringLiteral("3"), d.txtAlm1[3]);
    EXPECT_TRUE(d.chkSekiAlm[3]->isEnabled());
    EXPECT_FALSE(d.chkSekiAlm[3]->isChecked());
    // A continuous value enables the continuous switch even while "なし"
    // is the no-rain time, until the next choice in the list.
    ASSERT_FALSE(d.chkRenAlm[3]->isEnabled());
    editText(d.txtAlmR1[3], QStringLiteral("5"), d.txtAlm1[3]);
    EXPECT_TRUE(d.chkRenAlm[3]->isEnabled());
    d.cmbTime[3]->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is raised by hand to run the dialog's reaction.
    Q_EMIT d.cmbTime[3]->activated(0);
    EXPECT_FALSE(d.chkRenAlm[3]->isEnabled());
    // Index 6 is a real time in the 6-hour list; together with the level 5 typed above it makes
    // the switch usable again.
    d.cmbTime[3]->setCurrentIndex(6);
    Q_EMIT d.cmbTime[3]->activated(6);
    EXPECT_TRUE(d.chkRenAlm[3]->isEnabled());
  });
}

TEST_F(RainAlarmDialogTest, ALeftThresholdBoxKeepsANumberOrItsPreviousValue) {
  struct Case {
    const char* typed;
    const char* kept;
    bool told, changed;
  };
  const Case cases[] = {
      {"25", "25", false, true},
      {"-3", "-3", false, true},        // negative values are the operator's choice
      {"0.05", "0.05", false, true},
      {"20", "20", false, false},       // the same value again
      {"", "0", false, true},           // emptied: 0, the level switched off
      {"   ", "0", false, true},
      {"abc", "20", true, false},       // no number: told, keeps its value
      {"12mm", "20", true, false},
      {"1,5", "20", true, false},
  };
  for (const auto& c : cases) {
    messages->clear();
    runDialog([&](RainAlarmDialog& d) {
      // No pass presses OK or Apply, so vars() stays as it was and each dialog opens with 20
      // again.
      ASSERT_EQ(d.txtAlm1[2]->text(), QStringLiteral("20"));
      // The box is judged when the focus leaves it, so the edit has to end on another widget; here
      // that is the level-2 box of the same row.
      editText(d.txtAlm1[2], QString::fromUtf8(c.typed), d.txtAlm2[2]);
      EXPECT_EQ(d.txtAlm1[2]->text(), QString::fromUtf8(c.kept)) << c.typed;
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.typed;
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.typed;
    });
    // One refusal gives exactly one message, and accepted input gives none, including an emptied
    // box that turns into 0.
    ASSERT_EQ(messages->shown.size(), c.told ? 1 : 0) << c.typed;
    if (c.told) {
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("数値を入力してください。"));
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("雨量警報設定"));
      EXPECT_EQ(messages->shown[0].style, 48);
    }
  }
}

TEST_F(RainAlarmDialogTest, DeleteEmptiesTheBoxAndLeavingItShowsZero) {
  runDialog([](RainAlarmDialog& d) {
    focus(d.txtAlmR2[3]);
    QTest::keyClick(d.txtAlmR2[3], Qt::Key_Delete);
    // A single Delete press clears the whole text, here "22.5" (7.5 * 3), not just one character.
    // The 0 appears only once the box is left.
    EXPECT_EQ(d.txtAlmR2[3]->text(), QString());
    focus(d.txtAlm1[3]);
    EXPECT_EQ(d.txtAlmR2[3]->text(), QStringLiteral("0"));
    EXPECT_TRUE(d.ChangeFlag);
    // Both cumulative boxes emptied: the switch goes off.
    ASSERT_TRUE(d.chkSekiAlm[3]->isChecked());
    QTest::keyClick(d.txtAlm1[3], Qt::Key_Delete);
    focus(d.txtAlm2[3]);
    QTest::keyClick(d.txtAlm2[3], Qt::Key_Delete);
    focus(d.txtAlmR1[3]);
    EXPECT_EQ(d.txtAlm1[3]->text(), QStringLiteral("0"));
    EXPECT_EQ(d.txtAlm2[3]->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.chkSekiAlm[3]->isChecked());
    EXPECT_FALSE(d.chkSekiAlm[3]->isEnabled());
  });
}

// A change is found by comparing a field on leaving with what it held on entering. Text that goes
// 20, 99, 20 within one visit therefore counts as unchanged, and 99 still being typed does not
// count yet. ChangeFlag and the Apply button must agree in every case.
TEST_F(RainAlarmDialogTest, ChangesCountWhenAFieldIsLeftChanged) {
  struct Case {
    const char* name;
    std::function<void(RainAlarmDialog&)> visit;
    bool changed;
  };
  const Case cases[] = {
      {"box visited", [](RainAlarmDialog& d) { editText(d.txtAlm1[2], d.txtAlm1[2]->text(), d.cmdCancel); }, false},
      {"level-2 box changed", [](RainAlarmDialog& d) { editText(d.txtAlm2[4], "1.5", d.cmdCancel); }, true},
      {"continuous box changed", [](RainAlarmDialog& d) { editText(d.txtAlmR1[2], "4", d.cmdCancel); }, true},
      {"changed and changed back",
       [](RainAlarmDialog& d) {
         focus(d.txtAlm1[2]);
         d.txtAlm1[2]->setText("99");
         d.txtAlm1[2]->setText("20");
         focus(d.cmdCancel);
       },
       false},
      {"changed, not yet left",
       [](RainAlarmDialog& d) {
         focus(d.txtAlm1[2]);
         d.txtAlm1[2]->setText("99");
       },
       false},
      {"list visited",
       [](RainAlarmDialog& d) {
         // The lists and switches sit on the third panel, which is hidden until its tab is chosen,
         // and a hidden widget cannot take the focus.
         d.tbsPropaty->setCurrentIndex(2);
         choose(d.cmbTime[2], d.cmbTime[2]->currentIndex(), d.cmdCancel);
       },
       false},
      {"list changed",
       [](RainAlarmDialog& d) {
         d.tbsPropaty->setCurrentIndex(2);
         choose(d.cmbTime[2], 4, d.cmdCancel);
       },
       true},
      {"switch changed",
       [](RainAlarmDialog& d) {
         d.tbsPropaty->setCurrentIndex(2);
         tick(d.chkSekiAlm[2], false, d.cmdCancel);
       },
       true},
      {"switch changed and back",
       [](RainAlarmDialog& d) {
         d.tbsPropaty->setCurrentIndex(2);
         focus(d.chkSekiAlm[2]);
         d.chkSekiAlm[2]->setChecked(false);
         d.chkSekiAlm[2]->setChecked(true);
         focus(d.cmdCancel);
       },
       false},
  };
  for (const auto& c : cases) {
    runDialog([&](RainAlarmDialog& d) {
      c.visit(d);
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.name;
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.name;
    });
  }
}

TEST_F(RainAlarmDialogTest, ColourFieldsTakeThePaletteChoice) {
  struct Case {
    int field;
    int box;        // palette box clicked; -1 none
    bool ok;        // OK or Cancel in the palette
    OleColor expected;
    bool changed;
  };
  const Case cases[] = {
      {0, 3, false, 0xFFFFFF, false},   // cancelled
      {0, -1, true, 0xFFFFFF, false},   // the same colour
      {0, 3, true, 0x0000FF, true},
      {1, 45, true, 0x0000F0, true},
      {2, 26, true, 0xC0FFC0, true},
      {3, 78, true, 0x800080, true},
  };
  for (const auto& c : cases) {
    modal->byTitle.clear();
    answerPalette(*modal, c.box, c.ok);
    RainAlarmDialog d;
    const OleColor before = d.lblColor[c.field]->backColor();
    // Calls the handler directly, so the dialog need not be shown. The answer for the palette must
    // already be in place, as the handler returns only after the palette has closed.
    d.lblColor_DblClick(c.field);
    const OleColor now = d.lblColor[c.field]->backColor();
    // When nothing should change, the colour is compared with the one the dialog opened with, not
    // with the table.
    EXPECT_EQ(now, c.changed ? c.expected : before) << c.field << " " << c.box;
    EXPECT_EQ(d.ChangeFlag, c.changed) << c.field << " " << c.box;
    EXPECT_EQ(d.cmdApply->isEnabled(), c.changed);
    // Even fields are background colours previewed on a text label; odd ones are previewed as the
    // border of a graph line.
    if (c.field % 2 == 0) {
      EXPECT_EQ(d.lblText[c.field]->backColor(), now);
    } else {
      EXPECT_EQ(d.linGraph[c.field]->borderColor(), now);
    }
    if (c.changed) {
      d.cmdOK_Click();
      // Four fields map onto two arrays: 0 and 1 go to Alarm1Color, 2 and 3 to Alarm2Color, so
      // field 3 is stored in Alarm2Color[1].
      const OleColor stored = c.field < 2 ? vars().Alarm1Color[c.field] : vars().Alarm2Color[c.field - 2];
      EXPECT_EQ(stored, c.expected);
    }
  }
}

TEST_F(RainAlarmDialogTest, ANoRainTimeIsStoredInMinutesAndShownAgain) {
  struct Case {
    int row;
    const char* entry;
    int16_t minutes;
  };
  // 5時間30分 is 5 * 60 + 30 = 330 minutes and 24時間 is 24 * 60 = 1440. Row 2 comes twice, so its
  // second pass starts from a stored 0 and has to replace it with 50.
  const Case cases[] = {{3, "5時間30分", 330}, {4, "24時間", 1440}, {2, "なし", 0}, {2, "50分", 50}};
  for (const auto& c : cases) {
    runDialog([&](RainAlarmDialog& d) {
      d.tbsPropaty->setCurrentIndex(2);
      const int k = d.cmbTime[c.row]->findText(QString::fromUtf8(c.entry));
      // findText answers -1 when the row does not offer the entry; stopping here keeps the test
      // from choosing nothing and storing 0.
      ASSERT_GE(k, 0) << c.entry;
      choose(d.cmbTime[c.row], k, d.cmdOK);
      d.cmdOK->click();
    });
    EXPECT_EQ(vars().DryTime[c.row], c.minutes) << c.entry;
    EXPECT_EQ(GetAlmTim(0, static_cast<int16_t>(c.row)), c.minutes) << c.entry;
    // A second dialog proves the way back: the stored minutes must select the same entry that was
    // chosen.
    RainAlarmDialog again;
    EXPECT_EQ(shown(again.cmbTime[c.row]), QString::fromUtf8(c.entry));
  }
}

TEST_F(RainAlarmDialogTest, ATimeTheRowNoLongerOffersIsStoredAsNone) {
  vars().DryTime[3] = 720;   // 12 hours on a 6-hour row
  runDialog([](RainAlarmDialog& d) {
    // No entry stands for 720 minutes, so nothing is selected. The value in vars() is still 720 at
    // this point and changes only on saving.
    EXPECT_EQ(d.cmbTime[3]->currentIndex(), -1);
    // OK without a change saves nothing, so an unrelated box is edited first. The save then writes
    // all rows, and the empty selection of row 3 becomes 0.
    editText(d.txtAlm1[1], "1", d.cmdOK);
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().DryTime[3], 0);
}

TEST_F(RainAlarmDialogTest, ApplyWritesBackHiddenRowsAndTheIntensityRow) {
  // A reference, so the checks after the dialog has closed see what it wrote back.
  SettingVars& v = vars();
  // Row 6 is beyond the four visible rows. Its values differ from the 60 and 45 of the fixture and
  // are exact in binary, so they can be compared with == after the trip through the text boxes.
  v.SekiAlarm1[6] = 12.5f;
  v.RenAlarm2[6] = 3.25f;
  v.DryTime[6] = 60;
  runDialog([](RainAlarmDialog& d) {
    // Apply is disabled until something has changed, and click() on a disabled button does
    // nothing; this edit is what makes it work.
    editText(d.txtAlm1[2], "21", d.cmdOK);
    d.cmdApply->click();
  });
  EXPECT_EQ(v.SekiAlarm1[2], 21.0f);
  EXPECT_EQ(v.SekiAlarm1[0], 2.5f);
  EXPECT_EQ(v.SekiAlarm1[6], 12.5f);
  EXPECT_EQ(v.RenAlarm2[6], 3.25f);
  EXPECT_EQ(v.SekiAlarmOn[6], 1);
  EXPECT_EQ(v.RenAlarmOn[6], 1);
  // A hidden row's list is empty: its no-rain time is stored as none.
  EXPECT_EQ(v.DryTime[6], 0);
  // The lookup by row reads the level just saved, so a hidden row keeps its threshold there as
  // well.
  EXPECT_EQ(GetAlarm(0, 6), 12.5f);
}

TEST_F(RainAlarmDialogTest, OkApplyAndCancel) {
  struct Case {
    const char* name;
    std::function<void(RainAlarmDialog&)> act;
    int saves;
    float stored;     // SekiAlarm1(2) afterwards
    int result;
  };
  const Case cases[] = {
      {"OK without a change", [](RainAlarmDialog& d) { d.cmdOK->click(); }, 0, 20, QDialog::Accepted},
      {"OK after a change",
       [](RainAlarmDialog& d) {
         editText(d.txtAlm1[2], "33", d.cmdOK);
         d.cmdOK->click();
       },
       1, 33, QDialog::Accepted},
      {"Cancel after a change",
       [](RainAlarmDialog& d) {
         editText(d.txtAlm1[2], "33", d.cmdCancel);
         d.cmdCancel->click();
       },
       0, 20, QDialog::Rejected},
      {"Apply, then Cancel",
       [](RainAlarmDialog& d) {
         editText(d.txtAlm1[2], "33", d.cmdOK);
         d.cmdApply->click();
         // Apply keeps itself enabled and leaves ChangeFlag set. That is why OK pressed afterwards
         // saves a second time, and why the last case expects two saves.
         EXPECT_TRUE(d.cmdApply->isEnabled());
         EXPECT_TRUE(d.ChangeFlag);
         d.cmdCancel->click();
       },
       1, 33, QDialog::Rejected},
      {"Apply, then OK saves again",
       [](RainAlarmDialog& d) {
         editText(d.txtAlm1[2], "33", d.cmdOK);
         d.cmdApply->click();
         d.cmdOK->click();
       },
       2, 33, QDialog::Accepted},
  };
  for (const auto& c : cases) {
    // Passes that save leave 33 behind, so both the level and the save counter are put back before
    // each dialog opens.
    vars().SekiAlarm1[2] = 20;
    counting->saves = 0;
    const int result = runDialog(c.act);
    EXPECT_EQ(counting->saves, c.saves) << c.name;
    EXPECT_EQ(vars().SekiAlarm1[2], c.stored) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST_F(RainAlarmDialogTest, EnterMovesAlongTheChain) {
  struct Case {
    int tab;
    // Functions rather than pointers, because the widgets exist only once the dialog of the pass
    // has been built.
    std::function<QWidget*(RainAlarmDialog&)> from, to;
  };
  using D = RainAlarmDialog;
  const Case cases[] = {
      // Row 1 is 10 minutes: no continuous box to visit.
      {0, [](D& d) { return d.txtAlm1[1]; }, [](D& d) { return d.txtAlm1[2]; }},
      {0, [](D& d) { return d.txtAlm1[2]; }, [](D& d) { return d.txtAlmR1[2]; }},
      {0, [](D& d) { return d.txtAlmR1[2]; }, [](D& d) { return d.txtAlm1[3]; }},
      {0, [](D& d) { return d.txtAlmR1[4]; }, [](D& d) { return d.cmdOK; }},
      {1, [](D& d) { return d.txtAlm2[1]; }, [](D& d) { return d.txtAlm2[2]; }},
      {1, [](D& d) { return d.txtAlmR2[3]; }, [](D& d) { return d.txtAlm2[4]; }},
      {2, [](D& d) { return d.cmbTime[3]; }, [](D& d) { return d.cmbTime[4]; }},
      {2, [](D& d) { return d.cmbTime[4]; }, [](D& d) { return d.cmdOK; }},
      // Enter on the tab strip goes to the tab's first field.
      {0, [](D& d) { return d.tbsPropaty; }, [](D& d) { return d.txtAlm1[1]; }},
      {1, [](D& d) { return d.tbsPropaty; }, [](D& d) { return d.txtAlm2[1]; }},
      {2, [](D& d) { return d.tbsPropaty; }, [](D& d) { return d.cmbTime[1]; }},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    runDialog([&](RainAlarmDialog& d) {
      // The tab comes first: fields of a hidden panel cannot take the focus.
      d.tbsPropaty->setCurrentIndex(c.tab);
      QWidget* from = c.from(d);
      focus(from);
      // Without this check, a start field that refused the focus would make the result of the
      // Enter press meaningless.
      ASSERT_EQ(focused(), from) << k;
      pressEnter(from);
      EXPECT_EQ(focused(), c.to(d)) << "case " << k;
    });
  }
  // Enter on OK presses it.
  const int result = runDialog([](RainAlarmDialog& d) {
    focus(d.cmdOK);
    // The result Accepted can come only from OK, as nothing else in this body closes the dialog.
    pressEnter(d.cmdOK);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // Enter in a switch does nothing.
  runDialog([](RainAlarmDialog& d) {
    d.tbsPropaty->setCurrentIndex(2);
    focus(d.chkSekiAlm[2]);
    pressEnter(d.chkSekiAlm[2]);
    EXPECT_EQ(focused(), d.chkSekiAlm[2]);
    // A dialog that is still open shows that Enter did not go on from the switch to press OK.
    EXPECT_TRUE(d.isVisible());
  });
}

TEST_F(RainAlarmDialogTest, TabsParkTheOtherPanelsAndFocusTheFirstField) {
  runDialog([](RainAlarmDialog& d) {
    QWidget* first[] = {d.txtAlm1[1], d.txtAlm2[1], d.cmbTime[1]};
    // Starts with 1 because the dialog opens on tab 0, and choosing the current tab again raises
    // no change signal. Ending on 0 covers the return to the first panel.
    for (int tab : {1, 2, 0}) {
      d.tbsPropaty->setCurrentIndex(tab);
      for (int k = 0; k < 3; ++k) {
        if (k == tab) {
          EXPECT_EQ(d.picPropaty[k]->pos(), QPoint(twipsToPixels(240), twipsToPixels(600)));
          EXPECT_TRUE(d.picPropaty[k]->isVisible());
        } else {
          EXPECT_EQ(d.picPropaty[k]->x(), twipsToPixels(-20000));
          EXPECT_FALSE(d.picPropaty[k]->isVisible());
        }
      }
      EXPECT_EQ(focused(), first[tab]) << tab;
    }
  });
}

TEST_F(RainAlarmDialogTest, TheReadOnlyViewChangesNothing) {
  installRainSettingsDialogs();
  // A copy, not a reference, so it keeps the values from before the dialog.
  const SettingVars before = vars();
  bool ran = false;
  modal->byTitle.push_back({QStringLiteral("雨量警報設定 (参照)"), [&](QDialog& dlg) {
                              // The checks below run only if a dialog with this exact title opens;
                              // the flag lets the test fail when none did.
                              ran = true;
                              auto& d = dynamic_cast<RainAlarmDialog&>(dlg);
                              for (QWidget* p : d.picPropaty) EXPECT_FALSE(p->isEnabled());
                              QApplication::setActiveWindow(&d);
                              QWidget* had = focused();
                              // Tabs still switch, but no field takes the focus.
                              d.tbsPropaty->setCurrentIndex(2);
                              EXPECT_TRUE(d.picPropaty[2]->isVisible());
                              EXPECT_EQ(focused(), had);
                              EXPECT_FALSE(d.txtAlm1[2]->hasFocus());
                              // Nothing is taken from the fields, whatever their state.
                              d.lblColor_DblClick(0);
                              d.txtAlm1[2]->setText("99");
                              // Forces the state in which OK and Apply would normally save, so
                              // only the read-only view can hold them back.
                              d.ChangeFlag = true;
                              d.cmdApply_Click();
                              EXPECT_FALSE(d.cmdApply->isEnabled());
                              d.cmdOK_Click();
                              return d.result();
                            }});
  settingsDialogs().rainAlarm(true);
  EXPECT_TRUE(ran);
  // A single title also shows that the double click on the colour field opened no palette.
  EXPECT_EQ(modal->titles, QStringList{QStringLiteral("雨量警報設定 (参照)")});
  EXPECT_EQ(counting->saves, 0);
  EXPECT_EQ(vars().SekiAlarm1[2], before.SekiAlarm1[2]);

  // From the main window it opens editable.
  modal->handler = [](QDialog& dlg) {
    auto& d = dynamic_cast<RainAlarmDialog&>(dlg);
    EXPECT_TRUE(d.picPropaty[0]->isEnabled());
    // The same entry point with false gives the plain title and enabled panels, so the view
    // depends on the argument alone.
    EXPECT_FALSE(d.readOnly());
    return 0;
  };
  settingsDialogs().rainAlarm(false);
  EXPECT_EQ(modal->titles.last(), QStringLiteral("雨量警報設定"));
}

TEST_F(RainAlarmDialogTest, AVisitedBoxHasItsWholeTextSelected) {
  runDialog([](RainAlarmDialog& d) {
    for (QLineEdit* box : {d.txtAlm1[2], d.txtAlmR1[3], d.txtAlm1[4]}) {
      // Clears any selection left from opening the dialog, so the one found below must come from
      // this visit.
      box->deselect();
      focus(box);
      // Lets posted events run first, so that a selection made after the focus event itself is
      // seen too.
      QApplication::processEvents();
      EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
    }
  });
}

TEST_F(RainAlarmDialogTest, OkAndApplyByTheirAccessKeysTakeTheFieldBeingEdited) {
  // A no-rain time changed, then Alt+O.
  runDialog([](RainAlarmDialog& d) {
    d.tbsPropaty->setCurrentIndex(2);
    focus(d.cmbTime[3]);
    d.cmbTime[3]->setCurrentIndex(d.cmbTime[3]->findText(QStringLiteral("2時間")));
    // An access key need not move the focus off the list, so the dialog has to take over the
    // pending choice itself. The flag below shows that it did.
    QTest::keyClick(&d, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(d.ChangeFlag);
    // If the key press has already closed the dialog there is nothing left to press; otherwise OK
    // is clicked here, and the stored time is the same either way.
    if (d.isVisible()) d.cmdOK->click();
  });
  EXPECT_EQ(vars().DryTime[3], 120);
  // A threshold typed after another change (Apply is on), then Alt+A.
  runDialog([](RainAlarmDialog& d) {
    // Changes another box first, as a disabled Apply would not react to Alt+A. The 33 is then set
    // without leaving its box, so the key has to pick it up.
    editText(d.txtAlm2[2], QStringLiteral("44"), d.txtAlm1[2]);
    d.txtAlm1[2]->setText(QStringLiteral("33"));
    ASSERT_TRUE(d.cmdApply->isEnabled());
    QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(d.ChangeFlag);
    d.cmdApply->click();
  });
  EXPECT_EQ(vars().SekiAlarm1[2], 33.0f);
  EXPECT_EQ(vars().SekiAlarm2[2], 44.0f);
  // No number, then Alt+A: refused as when the box is left, the rest applied.
  messages->clear();
  runDialog([](RainAlarmDialog& d) {
    editText(d.txtAlm2[2], QStringLiteral("55"), d.txtAlm1[2]);
    d.txtAlm1[2]->setText(QStringLiteral("abc"));
    QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
    // 33 is what the block above saved, so this dialog opened with it, and the refused "abc" falls
    // back to it.
    EXPECT_EQ(d.txtAlm1[2]->text(), QStringLiteral("33"));
    d.cmdApply->click();
  });
  // One message in all: the click on Apply after the key press finds 33 in the box again and has
  // nothing to refuse.
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("数値を入力してください。"));
  EXPECT_EQ(vars().SekiAlarm1[2], 33.0f);
  // The refused box does not hold up the others; the 55 entered earlier is stored.
  EXPECT_EQ(vars().SekiAlarm2[2], 55.0f);
}
