// The combined screen's options dialog, driven offscreen: loading, the
// period check with the other panes still stored, the averaging time, the
// one line of both instruments, files, colours, sound, the read-only view
// and the buttons taking the field being edited.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "common/app_state.h"
#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "support/dialog_driver.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "weather/weather_options_dialog.h"

using namespace tv;
using namespace tvtest;

namespace {

// Shared ground for the dialog's tests: in-memory ports for the two instruments, a store that
// counts its saves, and settings chosen so that a changed, cleared or wrongly mapped value shows
// up in a comparison.
class WeatherOptionsTest : public ProgramTest {
 protected:
  // The table-driven tests call this again at the top of each case, so it has to rebuild the ports
  // and the counting store and assign each setting below anew. A setting that a test changes but
  // that is not reset here would leak into the next case.
  void SetUp() override {
    ProgramTest::SetUp();
    counting = std::make_shared<CountingStore>();
    setSettingsStore(counting);
    app().ModelCode = MdlRainWind;
    rainPort = std::make_shared<MemoryPort>();
    // The wind port starts with a number and speed unlike the rain port's, so a test can tell
    // whether the dialog read the right one and whether it moved the wind port over to the rain
    // line.
    windPort = std::make_shared<MemoryPort>(2, QStringLiteral("9600,n,8,1"));
    app().RainComm = rainPort;
    app().AnemoComm = windPort;
    SettingVars& v = vars();
    v.SampTime = 60;
    v.DataTitle = {QStringLiteral("雨量データ"), QStringLiteral("風速データ")};
    // Periods are in minutes and 0 stands for none. The count covers the entries before the first
    // 0, here four.
    v.DispPeriod = {30, 60, 1440, 2880, 0, 0, 0, 0, 0, 0};
    v.DispPeriodCnt = 4;
    v.AveTime = 10;
    v.DataPrint = 60;
    v.DataFile = {QStringLiteral("/data/rData.csv"), QStringLiteral("/data/aData.csv")};
    v.LogFile = {QStringLiteral("/data/rLog.csv"), QStringLiteral("/data/aLog.csv")};
    v.AutoSave = {1, 0, 1, 1};
    v.WaveFile = {QStringLiteral("/snd/a1.wav"), QStringLiteral("/snd/a2.wav")};
    v.WaveSet = 0;
    v.BackColor = {kButtonFace, 0xFFFFFF};
    v.BarColor = {0xFFFF00, 0xFF};
    v.GraphBackColor = {kButtonFace, 0xC0C0C0};
    v.GraphBarColor = {0xFF, 0xFF0000};
    v.PrnBackColor = {0xFFFFFF, 0xFFFFFF};
    v.DotColor = 0x00FF00;
    // Nonzero values in all ten rows let a test tell a cleared row from an untouched one. Row 0 is
    // the rain intensity; row n + 1 belongs to the period in DispPeriod[n].
    for (size_t row = 0; row < 10; ++row) {
      v.RenAlarm1[row] = 5;
      v.RenAlarm2[row] = 6;
      v.DryTime[row] = 60;
      v.RenAlarmOn[row] = 1;
    }
  }

  std::shared_ptr<CountingStore> counting;
  std::shared_ptr<MemoryPort> rainPort, windPort;
};

// Fixes the dialog type so that a test passes only its body. The call inside needs its namespace,
// because the bare name would find this function first.
int runDialog(const std::function<void(WeatherOptionsDialog&)>& body) {
  return tvtest::runDialog<WeatherOptionsDialog>(body);
}

}  // namespace

TEST_F(WeatherOptionsTest, OpeningShowsTheSettings) {
  // The dialog is only constructed, not run, so the checks below see what loading alone has put
  // into the fields.
  WeatherOptionsDialog d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
  ASSERT_EQ(d.tbsOptions->count(), 7);
  EXPECT_EQ(d.tbsOptions->tabText(2), QStringLiteral("雨量ﾌｧｲﾙ指定"));
  EXPECT_EQ(d.tbsOptions->tabText(6), QStringLiteral("警報音設定"));
  // These values come from the rain port. Com2 or 9600 here would mean that the wind port had been
  // read instead.
  EXPECT_EQ(shown(d.cmbPort), QStringLiteral("Com1"));
  EXPECT_EQ(shown(d.cmbSpeed), QStringLiteral("19200"));
  EXPECT_EQ(shown(d.cmbDataBits), QStringLiteral("8"));
  EXPECT_EQ(shown(d.cmbParity), QStringLiteral("None"));
  EXPECT_EQ(shown(d.cmbStopBits), QStringLiteral("1"));
  // SampTime is 60 and the list shows 1, so the stored value is sixty times the one shown.
  EXPECT_EQ(shown(d.cmbSamp), QStringLiteral("1"));
  EXPECT_EQ(shown(d.cmbAve), QStringLiteral("10"));
  const char* periods[] = {"30分", "1時間", "24時間", "48時間", "なし", "なし", "なし", "なし", "なし"};
  for (size_t n = 0; n < 9; ++n) EXPECT_EQ(shown(d.cmbDisp[n]), QString::fromUtf8(periods[n])) << n;
  EXPECT_EQ(d.txtTitle[1]->text(), QStringLiteral("風速データ"));
  // Fields 2 and 3 are the wind side's data and log file, the entries with index 1 in DataFile and
  // LogFile. Fields 4 and 5 are the two sound files.
  EXPECT_EQ(d.txtFileName[2]->text(), QStringLiteral("/data/aData.csv"));
  EXPECT_EQ(d.txtFileName[3]->text(), QStringLiteral("/data/aLog.csv"));
  EXPECT_FALSE(d.chkAuto[1]->isChecked());
  EXPECT_TRUE(d.chkAuto[3]->isChecked());
  // Sound off: the sound files greyed.
  EXPECT_FALSE(d.chkAlm->isChecked());
  for (size_t n = 4; n < 6; ++n) {
    EXPECT_FALSE(d.txtFileName[n]->isEnabled());
    EXPECT_FALSE(d.cmdDirFile[n]->isEnabled());
    EXPECT_EQ(d.txtFileName[n]->palette().color(QPalette::Base), toQColor(kButtonFace));
  }
  // Colours and their previews.
  EXPECT_EQ(d.lblColor[9]->backColor(), 0x00FF00u);
  // Each column of the wind preview follows one setting: 0 is BarColor[1], 1 is GraphBarColor[1]
  // and 2 is DotColor. The rain bars further down follow BarColor[0].
  for (size_t seg = 0; seg < 3; ++seg) {
    EXPECT_EQ(d.linWind[seg][0]->borderColor(), 0xFFu);
    EXPECT_EQ(d.linWind[seg][1]->borderColor(), 0xFF0000u);
    EXPECT_EQ(d.linWind[seg][2]->borderColor(), 0x00FF00u);
    EXPECT_EQ(d.linWind[seg][5]->borderColor(), 0u) << "the print preview keeps its colour";
  }
  for (size_t b = 0; b < 3; ++b) EXPECT_EQ(d.linBar[b]->borderColor(), 0xFFFF00u);
  EXPECT_EQ(d.picGraph[7]->backColor(), 0xC0C0C0u);
  // Filling the fields must not count as an edit, or Apply would be enabled before the user had
  // touched anything.
  EXPECT_FALSE(d.cmdApply->isEnabled());
  EXPECT_FALSE(d.ChangeFlag);
}

// A refused period check holds back only the pane with the periods and titles. The wind file name
// typed in another pane is stored and saved in both outcomes, which is why one save is expected
// even when OK is refused.
TEST_F(WeatherOptionsTest, ThePeriodsAreCheckedAndTheOtherPanesStoredAnyway) {
  struct Case {
    const char* name;
    std::vector<const char*> choice;   // lists 0.. (the rest "なし")
    bool accepted;
    // Expected minutes for each list. A shorter initialiser leaves the rest at 0, so {30, 0, 60}
    // also expects none in lists 3 to 8.
    std::array<int16_t, 9> periods;
    int16_t count;
    const char* first;                 // what list 0 shows afterwards
  };
  // Several lists may be none without counting as equal, but the count stops at the first of them:
  // 30, none, 60 gives 1. List 0 may not be none and turns into 1 minute before the comparison, so
  // none beside a chosen 1 minute is refused as a duplicate, and list 0 then shows the replaced
  // value.
  const Case cases[] = {
      {"two of one hour", {"1時間", "30分", "1時間"}, false, {30, 60, 1440, 2880}, 4, "1時間"},
      {"several none", {"30分", "なし", "1時間"}, true, {30, 0, 60}, 1, "30分"},
      {"first none becomes 1 minute", {"なし", "1時間"}, true, {1, 60}, 2, "1分"},
      {"first none meets 1 minute", {"なし", "1分"}, false, {30, 60, 1440, 2880}, 4, "1分"},
  };
  for (const auto& c : cases) {
    // Starts the case from the fixture's settings and a save count of zero; otherwise the periods
    // accepted in one case would be the old periods of the next.
    SetUp();
    SCOPED_TRACE(c.name);
    const int result = runDialog([&](WeatherOptionsDialog& d) {
      for (size_t n = 0; n < 9; ++n)
        chooseText(d.cmbDisp[n], QString::fromUtf8(n < c.choice.size() ? c.choice[n] : "なし"), d.cmdOK);
      editText(d.txtTitle[1], QStringLiteral("観測所B"), d.cmdOK);
      editText(d.txtFileName[2], QStringLiteral("/data/new.csv"), d.cmdOK);
      d.cmdOK->click();
      EXPECT_EQ(d.DispValid, c.accepted);
      EXPECT_EQ(d.isVisible(), !c.accepted) << "OK stays open after the message";
      EXPECT_EQ(shown(d.cmbDisp[0]), QString::fromUtf8(c.first));
    });
    // After a refused OK the dialog is still open when the body ends, and the run then gives 0
    // instead of a dialog result.
    EXPECT_EQ(result, c.accepted ? QDialog::Accepted : 0);
    for (size_t n = 0; n < 9; ++n) EXPECT_EQ(vars().DispPeriod[n], c.periods[n]) << n;
    EXPECT_EQ(vars().DispPeriodCnt, c.count);
    EXPECT_EQ(vars().DataTitle[1], c.accepted ? QStringLiteral("観測所B") : QStringLiteral("風速データ"));
    EXPECT_EQ(vars().DataFile[1], QStringLiteral("/data/new.csv"));
    EXPECT_EQ(GetFile(1), QStringLiteral("/data/new.csv")) << "written all the same";
    EXPECT_EQ(counting->saves, 1);
    if (c.accepted) {
      EXPECT_TRUE(messages->shown.isEmpty());
    } else {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("同じ時間は設定できません"));
      EXPECT_EQ(messages->shown[0].style, 16);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("時間設定"));
    }
  }
}

// A period that is none or too short for continuous rain loses its two levels, its dry time and
// its on flag when OK stores the periods. The choices include 10 minutes, which is cleared, and 30
// minutes, which is kept.
TEST_F(WeatherOptionsTest, ShortPeriodsClearTheirContinuousRainSettings) {
  runDialog([](WeatherOptionsDialog& d) {
    const char* choice[] = {"10分", "30分", "5分", "1時間", "1分", "なし", "なし", "なし", "なし"};
    for (size_t n = 0; n < 9; ++n) chooseText(d.cmbDisp[n], QString::fromUtf8(choice[n]), d.cmdOK);
    d.cmdOK->click();
  });
  const SettingVars& v = vars();
  // Indexed by alarm row, one above the list number: list 0 with 10 minutes clears row 1, list 1
  // with 30 minutes keeps row 2, and the lists set to none clear rows 6 to 9.
  const bool cleared[10] = {false, true, false, true, false, true, true, true, true, true};
  for (size_t row = 1; row < 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(v.RenAlarm1[row], cleared[row] ? 0 : 5);
    EXPECT_EQ(v.RenAlarm2[row], cleared[row] ? 0 : 6);
    EXPECT_EQ(v.DryTime[row], cleared[row] ? 0 : 60);
    EXPECT_EQ(v.RenAlarmOn[row], cleared[row] ? 0 : 1);
  }
  EXPECT_EQ(v.RenAlarm1[0], 5) << "the intensity row is no period";
}

TEST_F(WeatherOptionsTest, TheAveragingTimeTakesOnlyTheTimesOffered) {
  // An averaging time of 10 also pulls DataPrint down from 60 to 10, while 5 and 1 leave it alone.
  // Text that is not among the offered times changes neither setting.
  struct Case {
    const char* typed;
    int16_t aveTime, dataPrint;
    const char* shownAfter;
  } cases[] = {
      {"5", 5, 60, "5"},
      {"1", 1, 60, "1"},
      {"10", 10, 10, "10"},
      {"7", 5, 60, "5"},     // refused: the setting stays and shows again
      {"abc", 5, 60, "5"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.typed);
    // Starts from 5 instead of the fixture's 10, so that choosing 10 is a real change and a
    // refused entry has a different value to fall back to.
    vars().AveTime = 5;
    runDialog([&](WeatherOptionsDialog& d) {
      // The text is typed with the focus in the list and judged when the focus leaves it, so both
      // focus moves are needed.
      focus(d.cmbAve);
      d.cmbAve->setEditText(QString::fromUtf8(c.typed));
      focus(d.cmdOK);
      // In Qt a click on a disabled button does nothing, so this step can stand in the cases that
      // change nothing too.
      d.cmdApply->click();
      EXPECT_EQ(d.cmbAve->currentText(), QString::fromUtf8(c.shownAfter));
      d.cmdCancel->click();
    });
    EXPECT_EQ(vars().AveTime, c.aveTime);
    EXPECT_EQ(vars().DataPrint, c.dataPrint);
  }
}

// Both instruments share one line, so an accepted change of the rain port has to reach the wind
// port's number, settings text and stored key as well. When the new line cannot be opened, the
// rain port returns to its old number and settings, open again, and the wind port is not touched.
TEST_F(WeatherOptionsTest, TheWindPortFollowsTheLine) {
  struct Case {
    const char* name;
    bool open;
    bool refuseNew;
    int number;
    bool openAfter;
    const char* text;
  } cases[] = {
      {"same port, new settings", false, false, 1, false, "9600,e,7,2"},
      {"open line renumbered and opened again", true, false, 3, true, "9600,e,7,2"},
      {"new line refused: back on the old one", true, true, 1, true, "19200,n,8,1"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    rainPort->isOpen = c.open;
    if (c.refuseNew) rainPort->refuseOpen.insert(3);
    runDialog([&](WeatherOptionsDialog& d) {
      // Com3 is chosen in the refused case too, although that case expects number 1 afterwards:
      // the expected number is what remains after the return to the old line.
      if (c.number != 1 || c.refuseNew) chooseText(d.cmbPort, QStringLiteral("Com3"), d.cmdOK);
      chooseText(d.cmbSpeed, QStringLiteral("9600"), d.cmdOK);
      chooseText(d.cmbParity, QStringLiteral("Even"), d.cmdOK);
      chooseText(d.cmbDataBits, QStringLiteral("7"), d.cmdOK);
      chooseText(d.cmbStopBits, QStringLiteral("2"), d.cmdOK);
      d.cmdOK->click();
    });
    EXPECT_EQ(rainPort->number, c.number);
    EXPECT_EQ(rainPort->isOpen, c.openAfter);
    EXPECT_EQ(rainPort->text, QString::fromUtf8(c.text));
    if (c.refuseNew) {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの設定"));
      EXPECT_EQ(messages->shown[0].style, 48);
      EXPECT_EQ(windPort->number, 2) << "left as it was";
    } else {
      ASSERT_FALSE(rainPort->applied.isEmpty());
      // The settings are applied with a capital parity letter, while the port's own text carries
      // it in lower case, so the two comparisons differ on purpose.
      EXPECT_EQ(rainPort->applied.back(), QStringLiteral("9600,E,7,2"));
      EXPECT_EQ(windPort->number, c.number);
      EXPECT_EQ(windPort->text, QString::fromUtf8(c.text));
      EXPECT_EQ(GetPort(1), c.number) << "both key pairs name the one line";
    }
  }
}

TEST_F(WeatherOptionsTest, FilesSoundAndAutoSave) {
  // Answers for the file dialog in the order it is opened: the empty one is a cancelled browse,
  // the second a chosen sound file.
  files->answers = {QString(), QStringLiteral("/snd/new.wav")};
  runDialog([&](WeatherOptionsDialog& d) {
    // A cancelled browse changes nothing.
    d.cmdDirFile_Click(0);
    EXPECT_FALSE(d.ChangeFlag);
    EXPECT_TRUE(d.cmdOK->isEnabled());
    tick(d.chkAlm, true, d.cmdOK);
    EXPECT_TRUE(d.txtFileName[4]->isEnabled());
    EXPECT_TRUE(d.cmdApply->isEnabled());
    d.cmdDirFile_Click(5);
    EXPECT_EQ(d.txtFileName[5]->text(), QStringLiteral("/snd/new.wav"));
    tick(d.chkAuto[0], false, d.cmdOK);
    d.cmdOK->click();
  });
  ASSERT_EQ(files->requests.size(), 2);
  EXPECT_TRUE(files->requests[0].filter.startsWith(QStringLiteral("csv")));
  EXPECT_TRUE(files->requests[1].filter.startsWith(QStringLiteral("wav")));
  // Sound on is stored as -1, not 1; off is 0.
  EXPECT_EQ(vars().WaveSet, -1);
  EXPECT_EQ(vars().WaveFile[1], QStringLiteral("/snd/new.wav"));
  EXPECT_EQ(vars().AutoSave[0], 0);
  EXPECT_EQ(vars().DataFile[0], QStringLiteral("/data/rData.csv"));
}

TEST_F(WeatherOptionsTest, ColoursChangeOnApplyOnly) {
  // The palette handler reads this variable by reference, so assigning it anew changes what the
  // next double click picks. Picking the colour already set must not count as a change.
  int64_t pick = 0x00FF00;   // the dots' colour already
  modal->handler = [&](QDialog& d) {
    if (auto* p = qobject_cast<ColorPaletteDialog*>(&d)) p->Color = pick;
    return int(QDialog::Accepted);
  };
  runDialog([&](WeatherOptionsDialog& d) {
    d.lblColor_DblClick(9);
    EXPECT_FALSE(d.ChangeFlag);
    pick = 0x123456;
    d.lblColor_DblClick(9);
    EXPECT_TRUE(d.cmdApply->isEnabled());
    for (size_t seg = 0; seg < 3; ++seg) EXPECT_EQ(d.linWind[seg][2]->borderColor(), 0x123456u);
    EXPECT_EQ(vars().DotColor, 0x00FF00u) << "not before Apply";
    // Field 10 is the print background of the wind side. Its preview takes the new colour at once,
    // while the line drawn on it stays at 0.
    d.lblColor_DblClick(10);
    EXPECT_EQ(d.picGraph[10]->backColor(), 0x123456u);
    EXPECT_EQ(d.linWind[0][5]->borderColor(), 0u);
    d.cmdApply->click();
    EXPECT_EQ(vars().DotColor, 0x123456u);
    EXPECT_EQ(vars().PrnBackColor[1], 0x123456u);
    d.cmdCancel->click();
  });
  EXPECT_EQ(vars().DotColor, 0x123456u) << "Cancel undoes nothing";
  // The handler refers to a local variable of this test and must not outlive it.
  modal->handler = {};
}

// The panes are disabled but the tab bar is not, so the settings can still be looked through. OK
// closes with the accepted result and yet saves nothing, and a double click on a colour opens no
// palette.
TEST_F(WeatherOptionsTest, TheReadOnlyViewOnlyCloses) {
  const int result = runDialog([](WeatherOptionsDialog& d) {
    d.setReadOnlyView(WeatherOptionsDialog::caption());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ (参照)"));
    for (QWidget* p : d.picOptions) EXPECT_FALSE(p->isEnabled());
    EXPECT_TRUE(d.tbsOptions->isEnabled());
    // Outside this view the change of tab would put the focus on the pane's first field.
    d.tbsOptions->setCurrentIndex(1);
    EXPECT_FALSE(d.cmbSamp->hasFocus());
    d.lblColor_DblClick(1);
    d.cmdOK->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(counting->saves, 0);
  EXPECT_TRUE(modal->titles.isEmpty()) << "no palette";
}

TEST_F(WeatherOptionsTest, OkAndApplyTakeTheFieldBeingEdited) {
  runDialog([](WeatherOptionsDialog& d) {
    focus(d.txtTitle[0]);
    d.txtTitle[0]->setText(QStringLiteral("新しい題名"));
    // A shortcut does not move the focus out of the field, so the dialog has to take the pending
    // text itself before it acts on OK.
    QTest::keyClick(&d, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(d.ChangeFlag) << "the key took the edit at once";
    // OK is clicked only if the key has not already closed the dialog; the single save expected
    // below holds either way.
    if (d.isVisible()) d.cmdOK->click();
  });
  EXPECT_EQ(vars().DataTitle[0], QStringLiteral("新しい題名"));
  EXPECT_EQ(counting->saves, 1);
  // Apply (enabled by an earlier change) pressed with the focus still in
  // a field.
  runDialog([](WeatherOptionsDialog& d) {
    d.tbsOptions->setCurrentIndex(3);
    // Apply is disabled until something has changed, so another field is changed first. The text
    // typed next is still pending when Apply is clicked, because click() leaves the focus where it
    // is.
    tick(d.chkAuto[2], false, d.txtFileName[3]);
    ASSERT_TRUE(d.cmdApply->isEnabled());
    focus(d.txtFileName[3]);
    d.txtFileName[3]->setText(QStringLiteral("/data/x.csv"));
    d.cmdApply->click();
    d.cmdCancel->click();
  });
  EXPECT_EQ(vars().LogFile[1], QStringLiteral("/data/x.csv"));
  EXPECT_EQ(vars().AutoSave[2], 0);
}

TEST_F(WeatherOptionsTest, EnterMovesAlongTheChainAndTabsFocusTheirFirstField) {
  runDialog([](WeatherOptionsDialog& d) {
    focus(d.txtTitle[0]);
    pressEnter(d.txtTitle[0]);
    EXPECT_EQ(focused(), d.txtTitle[1]);
    pressEnter(d.txtTitle[1]);
    EXPECT_EQ(focused(), d.cmbDisp[0]);
    // The last of the nine period lists leads on to the averaging time.
    focus(d.cmbDisp[8]);
    pressEnter(d.cmbDisp[8]);
    EXPECT_EQ(focused(), d.cmbAve);
    d.tbsOptions->setCurrentIndex(3);
    EXPECT_EQ(focused(), d.txtFileName[2]);
    pressEnter(d.txtFileName[2]);
    EXPECT_EQ(focused(), d.txtFileName[3]);
    pressEnter(d.txtFileName[3]);
    EXPECT_EQ(focused(), d.cmdOK);
    d.tbsOptions->setCurrentIndex(6);
    EXPECT_EQ(focused(), d.chkAlm);
    pressEnter(d.chkAlm);
    EXPECT_EQ(focused(), d.cmdOK) << "the sound files are greyed";
    // The panes are switched by position: the current one is moved to 240 twips and the one left
    // goes to -20000, outside the dialog.
    EXPECT_EQ(d.picOptions[6]->x(), twipsToPixels(240));
    EXPECT_EQ(d.picOptions[0]->x(), twipsToPixels(-20000));
    d.cmdCancel->click();
  });
}

// The keys are sent to the field that has the focus, so the dialog must catch them there before
// the field uses them.
TEST_F(WeatherOptionsTest, TabKeysSwitchThePaneAndFocusItsFirstField) {
  runDialog([](WeatherOptionsDialog& d) {
    focus(d.txtTitle[0]);
    QTest::keyClick(d.txtTitle[0], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.tbsOptions->currentIndex(), 1);
    EXPECT_EQ(focused(), d.cmbSamp);
    EXPECT_EQ(d.picOptions[1]->x(), twipsToPixels(240));
    QTest::keyClick(d.cmbSamp, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(d.tbsOptions->currentIndex(), 0);
    EXPECT_EQ(focused(), d.txtTitle[0]);
    // Going back from pane 0 wraps round to the last one, pane 6.
    QTest::keyClick(d.txtTitle[0], Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.tbsOptions->currentIndex(), 6);
    EXPECT_EQ(focused(), d.chkAlm);
    d.cmdCancel->click();
  });
}

TEST_F(WeatherOptionsTest, InstalledAsTheProgramsOptionsDialog) {
  installWeatherSettingsDialogs();
  // The flag asks for the read-only view, as the first title shows.
  openDialog(settingsDialogs().options, true);
  openDialog(settingsDialogs().options, false);
  ASSERT_EQ(modal->titles.size(), 2);
  EXPECT_EQ(modal->titles[0], QStringLiteral("ｵﾌﾟｼｮﾝ (参照)"));
  EXPECT_EQ(modal->titles[1], QStringLiteral("ｵﾌﾟｼｮﾝ"));
}
