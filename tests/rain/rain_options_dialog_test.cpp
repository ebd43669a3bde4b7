// The rain options dialog, driven offscreen.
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
#include "platform/commport.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_options_dialog.h"
#include "storage/registry.h"
#include "storage/named_files.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/write_faults.h"
#include "support/dialog_driver.h"
#include "support/fixture.h"
#include "support/memory_port.h"

using namespace tv;
using namespace tvtest;

namespace {

using FakePort = tvtest::MemoryPort;

// Drives the rain options dialog against settings and a port held in memory, so each test starts
// from known values. A test adjusts vars() or the port, opens the dialog, acts on its widgets and
// then compares three places: the settings in memory, the saved copies and what reached the port.
// The fixture keeps its own handle to the port that the application uses, which lets a test look
// at it after the dialog has closed.
class RainOptionsDialogTest : public SettingsDialogTest {
 protected:
  // Table tests call this again before each case, so it has to assign the values afresh and not
  // rely on what an earlier case left.
  void SetUp() override {
    SettingsDialogTest::SetUp();
    app().ModelCode = MdlRain;
    port = std::make_shared<FakePort>();
    app().RainComm = port;
    SettingVars& v = vars();
    // Seconds. The dialog shows this in minutes, so 60 appears as "1".
    v.SampTime = 60;
    v.DataTitle[0] = QStringLiteral("雨量データ");
    // Minutes per list, with 0 for "なし". The count covers the leading periods in use, here four.
    v.DispPeriod = {30, 60, 1440, 2880, 0, 0, 0, 0, 0, 0};
    v.DispPeriodCnt = 4;
    v.DataFile[0] = QStringLiteral("/data/rData.csv");
    v.LogFile[0] = QStringLiteral("/data/rLog.csv");
    v.AutoSave = {1, 0, 1, 1};
    v.WaveFile = {QStringLiteral("/snd/a1.wav"), QStringLiteral("/snd/a2.wav")};
    // -1 is the stored form of a ticked sound switch and 0 that of an unticked one.
    v.WaveSet = -1;
    v.BackColor[0] = kButtonFace;
    v.BarColor[0] = 0xFFFF00;
    v.GraphBackColor[0] = kButtonFace;
    v.GraphBarColor[0] = 0xFF;
    v.PrnBackColor[0] = 0xFFFFFF;
    // The values are nonzero in every row, so a test can tell a cleared row from an untouched one.
    for (int row = 0; row < 10; ++row) {
      v.SekiAlarm1[row] = 10;
      v.RenAlarm1[row] = 5;
      v.RenAlarm2[row] = 6;
      v.DryTime[row] = 60;
      v.RenAlarmOn[row] = 1;
    }
  }

  std::shared_ptr<FakePort> port;
};

// The qualified name is needed: inside this namespace the plain name finds this wrapper, which
// hides the template.
int runDialog(const std::function<void(RainOptionsDialog&)>& body) { return tvtest::runDialog<RainOptionsDialog>(body); }

// Makes a change the dialog registers (so OK applies).
void touch(RainOptionsDialog& d) { editText(d.txtTitle, d.txtTitle->text() + QStringLiteral("!"), d.cmdOK); }

}  // namespace

// The dialog is only constructed here, not shown, so the expectations cover what loading alone
// puts into the widgets.
TEST_F(RainOptionsDialogTest, LoadFillsTheListsAndShowsTheSettings) {
  port->number = 2;
  // The order is speed, parity, data bits, stop bits. The parity letter has to be matched to the
  // list's full word, "o" to "Odd".
  port->text = QStringLiteral("9600,o,7,2");
  vars().DispPeriod[4] = 45;   // no choice of the list
  RainOptionsDialog d;
  ASSERT_EQ(d.cmbPort->count(), 16);
  EXPECT_EQ(d.cmbPort->itemText(0), QStringLiteral("Com1"));
  EXPECT_EQ(d.cmbPort->itemText(15), QStringLiteral("Com16"));
  EXPECT_EQ(d.cmbSpeed->count(), 4);
  EXPECT_EQ(d.cmbSamp->count(), 1);
  EXPECT_EQ(d.cmbDisp[0]->count(), 19);
  EXPECT_EQ(d.cmbDisp[0]->itemText(18), QStringLiteral("96時間"));

  EXPECT_EQ(shown(d.cmbPort), QStringLiteral("Com2"));
  EXPECT_EQ(shown(d.cmbSpeed), QStringLiteral("9600"));
  EXPECT_EQ(shown(d.cmbParity), QStringLiteral("Odd"));
  EXPECT_EQ(shown(d.cmbDataBits), QStringLiteral("7"));
  EXPECT_EQ(shown(d.cmbStopBits), QStringLiteral("2"));
  EXPECT_EQ(shown(d.cmbSamp), QStringLiteral("1"));
  EXPECT_EQ(d.txtTitle->text(), QStringLiteral("雨量データ"));
  // List 4 holds 45 minutes, which no entry matches, so it falls back to "なし" just like the lists
  // that hold 0.
  const char* periods[] = {"30分", "1時間", "24時間", "48時間", "なし", "なし", "なし", "なし", "なし"};
  for (int n = 0; n < 9; ++n) EXPECT_EQ(shown(d.cmbDisp[n]), QString::fromUtf8(periods[n])) << n;
  EXPECT_EQ(d.txtFileName[0]->text(), QStringLiteral("/data/rData.csv"));
  EXPECT_EQ(d.txtFileName[3]->text(), QStringLiteral("/snd/a2.wav"));
  // AutoSave starts with 1, 0, so the first box is ticked and the second is not.
  EXPECT_TRUE(d.chkAuto[0]->isChecked());
  EXPECT_FALSE(d.chkAuto[1]->isChecked());
  EXPECT_TRUE(d.chkAlm->isChecked());
  EXPECT_TRUE(d.txtFileName[2]->isEnabled());
  // Colours and previews; the printed graph's bars keep their colour.
  EXPECT_EQ(d.lblColor[1]->backColor(), 0xFFFF00u);
  // The preview bars come in groups of three. Bars 0 to 2 follow BarColor, 3 to 5 follow
  // GraphBarColor, and 6 to 8 belong to the printed graph and stay black.
  for (int b = 0; b < 3; ++b) EXPECT_EQ(d.linBar[b]->borderColor(), 0xFFFF00u);
  for (int b = 3; b < 6; ++b) EXPECT_EQ(d.linBar[b]->borderColor(), 0xFFu);
  for (int b = 6; b < 9; ++b) EXPECT_EQ(d.linBar[b]->borderColor(), 0u);
  EXPECT_EQ(d.picGraph[0]->backColor(), kButtonFace);
  EXPECT_EQ(d.picGraph[4]->backColor(), 0xFFFFFFu);
  EXPECT_EQ(d.cmbSamp->toolTip(), QStringLiteral("この機能は、只今サポートしていません。"));
  // Filling the widgets while loading must not count as an edit, otherwise Apply would be enabled
  // before the user did anything.
  EXPECT_FALSE(d.cmdApply->isEnabled());
  EXPECT_TRUE(d.SetOK);
  EXPECT_EQ(d.picOptions[0]->pos(), QPoint(twipsToPixels(240), twipsToPixels(480)));
  // The pages of the other tabs are not hidden but moved far to the left, so their position tells
  // which page is in view.
  for (int k = 1; k < 5; ++k) EXPECT_EQ(d.picOptions[k]->x(), twipsToPixels(-20000));
}

// A value without a matching entry leaves its list with no selection, and OK must read that as
// "leave it alone". Taken as index plus one, an empty port list would give port 0 instead of
// keeping 20.
TEST_F(RainOptionsDialogTest, ValuesTheListsDoNotOfferAreKept) {
  port->number = 20;
  port->text = QStringLiteral("115200,m,8,1.5");
  // 180 seconds are 3 minutes, while the list offers only 1, so this too stays unselected and is
  // kept.
  vars().SampTime = 180;
  runDialog([](RainOptionsDialog& d) {
    EXPECT_EQ(d.cmbPort->currentIndex(), -1);
    EXPECT_EQ(d.cmbSpeed->currentIndex(), -1);
    EXPECT_EQ(d.cmbParity->currentIndex(), -1);
    EXPECT_EQ(shown(d.cmbDataBits), QStringLiteral("8"));
    EXPECT_EQ(d.cmbStopBits->currentIndex(), -1);
    EXPECT_EQ(d.cmbSamp->currentIndex(), -1);
    // Without a registered change OK would apply nothing, and the values would survive for the
    // wrong reason.
    touch(d);
    d.cmdOK->click();
  });
  EXPECT_EQ(port->number, 20);
  // Of the four parts only the 8 data bits had an entry selected. The other three must come
  // through from the old text.
  EXPECT_EQ(port->text, QStringLiteral("115200,m,8,1.5"));
  EXPECT_EQ(vars().SampTime, 180);
  EXPECT_TRUE(messages->shown.isEmpty());
}

// Checks how the nine lists become periods: a "なし" in list 0 turns into 1 minute, equal periods
// are refused, and the count stops at the first "なし".
TEST_F(RainOptionsDialogTest, ThePeriodList) {
  struct Case {
    const char* name;
    std::vector<const char*> choice;   // lists 0.. (the rest "なし")
    bool accepted;
    // Elements not written in a case are zero, which is what a list left at "なし" stores.
    std::array<int16_t, 9> periods;
    int16_t count;
    const char* first;                 // what list 0 shows afterwards
  };
  // In the first case the count would end after one period, yet the 60 in list 2 still clashes
  // with list 0. In the second, 1440 is stored behind the gap but not counted, giving 2. In the
  // fourth, list 0 first becomes 1 minute and then meets the 1 minute of list 1, so the
  // substitution comes before the comparison.
  const Case cases[] = {
      {"repeat behind a none", {"1時間", "なし", "1時間"}, false, {30, 60, 1440, 2880}, 4, "1時間"},
      {"none ends the count", {"30分", "1時間", "なし", "24時間"}, true, {30, 60, 0, 1440}, 2, "30分"},
      {"first none becomes 1 minute", {"なし", "1時間"}, true, {1, 60}, 2, "1分"},
      {"first none meets 1 minute", {"なし", "1分"}, false, {30, 60, 1440, 2880}, 4, "1分"},
      {"all nine", {"1分", "5分", "10分", "30分", "1時間", "2時間", "3時間", "5時間", "96時間"}, true,
       {1, 5, 10, 30, 60, 120, 180, 300, 5760}, 9, "1分"},
  };
  for (const auto& c : cases) {
    // Restores the old periods, the save counter and the message list. The checks for one save and
    // at most one message per case depend on it.
    SetUp();
    const int result = runDialog([&](RainOptionsDialog& d) {
      for (int n = 0; n < 9; ++n)
        chooseText(d.cmbDisp[n], QString::fromUtf8(n < static_cast<int>(c.choice.size()) ? c.choice[n] : "なし"),
                   d.cmdOK);
      editText(d.txtTitle, QStringLiteral("観測所A"), d.cmdOK);
      editText(d.txtFileName[0], QStringLiteral("/data/new.csv"), d.cmdOK);
      d.cmdOK->click();
      EXPECT_EQ(d.SetOK, c.accepted) << c.name;
      // A refused list keeps the dialog open. The result alone could not show this, since 0 is
      // also the value of QDialog::Rejected.
      EXPECT_EQ(d.isVisible(), !c.accepted) << c.name;
      // Even after a refusal list 0 shows the substituted "1分", so the replacement reaches the
      // screen and not only the stored value.
      EXPECT_EQ(shown(d.cmbDisp[0]), QString::fromUtf8(c.first)) << c.name;
    });
    EXPECT_EQ(result, c.accepted ? QDialog::Accepted : 0) << c.name;
    for (int n = 0; n < 9; ++n) EXPECT_EQ(vars().DispPeriod[n], c.periods[n]) << c.name << " " << n;
    EXPECT_EQ(vars().DispPeriodCnt, c.count) << c.name;
    // The title shares its tab with the periods and is held back together with them when they are
    // refused.
    EXPECT_EQ(vars().DataTitle[0], c.accepted ? QStringLiteral("観測所A") : QStringLiteral("雨量データ")) << c.name;
    // The other tabs are stored and saved either way.
    EXPECT_EQ(vars().DataFile[0], QStringLiteral("/data/new.csv")) << c.name;
    // Reads the saved copy, where the line before looked at the settings in memory.
    EXPECT_EQ(GetFile(0), QStringLiteral("/data/new.csv")) << c.name;
    EXPECT_EQ(counting->saves, 1) << c.name;
    if (c.accepted) {
      EXPECT_TRUE(messages->shown.isEmpty()) << c.name;
    } else {
      // Stops here when no message came, because the lines below index the first one.
      ASSERT_EQ(messages->shown.size(), 1) << c.name;
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("同じ時間は設定できません"));
      EXPECT_EQ(messages->shown[0].style, 16);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("時間設定"));
    }
  }
}

// A refusal must leave the dialog usable: the user corrects the list and a second OK closes it.
TEST_F(RainOptionsDialogTest, ARefusedListCanBeCorrectedAndThenClosed) {
  const int result = runDialog([](RainOptionsDialog& d) {
    // List 0 already holds 30 minutes, so this makes a repeat.
    chooseText(d.cmbDisp[1], QStringLiteral("30分"), d.cmdOK);
    d.cmdOK->click();
    // An ASSERT inside the lambda leaves only the lambda, so the checks after runDialog still run.
    ASSERT_TRUE(d.isVisible());
    chooseText(d.cmbDisp[1], QStringLiteral("2時間"), d.cmdOK);
    d.cmdOK->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(vars().DispPeriod[1], 120);
  // The refused OK had already saved the other tabs, so the accepted one is the second save.
  EXPECT_EQ(counting->saves, 2);
}

// List n governs alarm row n + 1. A period that is too short, or "なし", clears the continuous-rain
// settings of that row, while its accumulated-rain alarm stays.
TEST_F(RainOptionsDialogTest, AShortPeriodClearsTheContinuousSettingsOfItsAlarmRow) {
  runDialog([](RainOptionsDialog& d) {
    chooseText(d.cmbDisp[1], QStringLiteral("10分"), d.cmdOK);
    // A long period put in place of another must not clear anything: list 2 goes from 1440 to 720
    // minutes and row 3 keeps its values.
    chooseText(d.cmbDisp[2], QStringLiteral("12時間"), d.cmdOK);
    d.cmdOK->click();
  });
  const SettingVars& v = vars();
  // Row 2 (list 1, now 10 minutes) and rows 5 to 9 (lists "なし").
  for (int row : {2, 5, 9}) {
    EXPECT_EQ(v.RenAlarm1[row], 0) << row;
    EXPECT_EQ(v.RenAlarm2[row], 0) << row;
    EXPECT_EQ(v.DryTime[row], 0) << row;
    EXPECT_EQ(v.RenAlarmOn[row], 0) << row;
    // SekiAlarm1 keeps its 10 even in cleared rows, so only four of the five fields are reset.
    EXPECT_EQ(v.SekiAlarm1[row], 10) << row;
  }
  // List 0 belongs to row 1 and its 30 minutes are long enough to keep the settings. No list
  // governs row 0.
  for (int row : {0, 1, 3, 4}) {
    EXPECT_EQ(v.RenAlarm1[row], 5) << row;
    EXPECT_EQ(v.DryTime[row], 60) << row;
  }
}

TEST_F(RainOptionsDialogTest, PortListsGiveThePortItsNumberAndSettingsText) {
  runDialog([](RainOptionsDialog& d) {
    // The port fields are on this tab, whose page must be in view before they are worked on.
    d.tbsOptions->setCurrentIndex(1);
    chooseText(d.cmbPort, QStringLiteral("Com3"), d.cmdOK);
    chooseText(d.cmbSpeed, QStringLiteral("9600"), d.cmdOK);
    chooseText(d.cmbDataBits, QStringLiteral("7"), d.cmdOK);
    chooseText(d.cmbParity, QStringLiteral("Even"), d.cmdOK);
    chooseText(d.cmbStopBits, QStringLiteral("2"), d.cmdOK);
    d.cmdOK->click();
  });
  EXPECT_EQ(port->number, 3);
  // The text is sent once for the four lists, with the parity as the capital first letter of
  // "Even" and placed before the data bits.
  EXPECT_EQ(port->applied, QStringList{QStringLiteral("9600,E,7,2")});
  // Saved as the port hands it back.
  EXPECT_EQ(GetPort(0), 3);
  // The small "e" shows that the text is read back from the port before saving, and not built a
  // second time from the lists.
  EXPECT_EQ(GetCom(0), QStringLiteral("9600,e,7,2"));
  // The next opening shows what was applied.
  RainOptionsDialog again;
  EXPECT_EQ(shown(again.cmbPort), QStringLiteral("Com3"));
  // The port now reports a small "e", so loading must find the entry "Even" whatever the case of
  // the letter.
  EXPECT_EQ(shown(again.cmbParity), QStringLiteral("Even"));
  EXPECT_EQ(shown(again.cmbSpeed), QStringLiteral("9600"));
}

TEST_F(RainOptionsDialogTest, TheRealPortReadsItsParityBack) {
  // Takes the place of the fixture's port in the application, so the member port sees nothing of
  // this test.
  app().RainComm = std::make_shared<CommPort>();
  runDialog([](RainOptionsDialog& d) {
    chooseText(d.cmbParity, QStringLiteral("Odd"), d.cmdOK);
    chooseText(d.cmbDataBits, QStringLiteral("7"), d.cmdOK);
    d.cmdOK->click();
  });
  // Speed and stop bits were not touched and keep the values the port started with.
  EXPECT_EQ(app().RainComm->settings(), QStringLiteral("19200,o,7,1"));
  RainOptionsDialog again;
  EXPECT_EQ(shown(again.cmbParity), QStringLiteral("Odd"));
  EXPECT_EQ(shown(again.cmbDataBits), QStringLiteral("7"));
}

// An open port has to be closed, renumbered and opened again, and if the new line refuses, it must
// end up open on the old number. A closed port just takes the number.
TEST_F(RainOptionsDialogTest, ChangingThePortNumber) {
  struct Case {
    const char* name;
    bool open;
    bool refuseNew;
    int number;            // afterwards
    bool openAfter;
    bool told;
    bool settingsApplied;
  };
  const Case cases[] = {
      {"closed: only renumbered", false, false, 3, false, false, true},
      {"open: closed, renumbered, opened again", true, false, 3, true, false, true},
      {"open, new line refused: back on the old one", true, true, 1, true, true, false},
      {"closed, new line refused: nothing to open", false, true, 3, false, false, true},
  };
  for (const auto& c : cases) {
    SetUp();
    port->isOpen = c.open;
    if (c.refuseNew) port->refuseOpen.insert(3);
    runDialog([](RainOptionsDialog& d) {
      chooseText(d.cmbPort, QStringLiteral("Com3"), d.cmdOK);
      // Changing the speed as well makes a new settings text due, so its presence or absence shows
      // whether the port change went through.
      chooseText(d.cmbSpeed, QStringLiteral("4800"), d.cmdOK);
      d.cmdOK->click();
    });
    EXPECT_EQ(port->number, c.number) << c.name;
    EXPECT_EQ(port->isOpen, c.openAfter) << c.name;
    EXPECT_EQ(port->applied.size(), c.settingsApplied ? 1 : 0) << c.name;
    ASSERT_EQ(messages->shown.size(), c.told ? 1 : 0) << c.name;
    if (c.told) {
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの設定"));
      EXPECT_EQ(messages->shown[0].style, 48);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("port 3 is held by another program"));
    }
    // The settings are saved as the port is.
    EXPECT_EQ(GetPort(0), c.number) << c.name;
  }
}

// When the port rejects the text, its own error is shown and it keeps its former settings.
TEST_F(RainOptionsDialogTest, ARefusedSettingsTextIsTold) {
  port->refuseSettings = true;
  runDialog([](RainOptionsDialog& d) {
    chooseText(d.cmbSpeed, QStringLiteral("4800"), d.cmdOK);
    d.cmdOK->click();
  });
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの設定"));
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("settings refused"));
  EXPECT_EQ(port->text, QStringLiteral("19200,n,8,1"));
}

TEST_F(RainOptionsDialogTest, TheAlarmSoundSwitchGreysTheSoundFiles) {
  runDialog([](RainOptionsDialog& d) {
    d.tbsOptions->setCurrentIndex(4);
    tick(d.chkAlm, false, d.cmdOK);
    // File fields 2 and 3 hold the sound names, 0 and 1 the data file and the log.
    for (int n = 2; n < 4; ++n) {
      EXPECT_FALSE(d.txtFileName[n]->isEnabled());
      EXPECT_FALSE(d.cmdDirFile[n]->isEnabled());
      // The background is checked separately, because the dialog colours the field itself in
      // addition to disabling it.
      EXPECT_EQ(d.txtFileName[n]->palette().color(QPalette::Base), toQColor(kButtonFace));
    }
    EXPECT_TRUE(d.ChangeFlag);
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().WaveSet, 0);
  // Switching the sound off disables the names but does not erase them, so they are there again
  // when it is switched on.
  EXPECT_EQ(vars().WaveFile[0], QStringLiteral("/snd/a1.wav"));
  EXPECT_EQ(vars().WaveFile[1], QStringLiteral("/snd/a2.wav"));
  // The second opening starts from the stored 0, so the greying must also be done while loading
  // and not only on a click.
  runDialog([](RainOptionsDialog& d) {
    EXPECT_FALSE(d.txtFileName[2]->isEnabled());
    d.tbsOptions->setCurrentIndex(4);
    tick(d.chkAlm, true, d.cmdOK);
    EXPECT_TRUE(d.txtFileName[3]->isEnabled());
    EXPECT_TRUE(d.cmdDirFile[3]->isEnabled());
    EXPECT_EQ(d.txtFileName[3]->palette().color(QPalette::Base), toQColor(kWindowBackground));
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().WaveSet, -1);
}

namespace {
// A file chooser that sees the dialog's buttons while it is open.
class WatchingFiles : public FileDialogSeam {
 public:
  // Notes the request, samples the buttons at the moment the chooser would be on screen, and
  // returns the prepared answer. An empty answer stands for a cancelled chooser.
  QString choose(const FileRequest& r) override {
    requests << r;
    // One enabled button is enough to give true, so a false result proves that OK, Cancel and
    // Apply were disabled together.
    if (dialog) buttonsWhileOpen = dialog->cmdOK->isEnabled() || dialog->cmdCancel->isEnabled() ||
                                   dialog->cmdApply->isEnabled();
    return answer;
  }
  // Not owned. The test sets it once the dialog exists, and it is only valid while that dialog
  // runs.
  RainOptionsDialog* dialog = nullptr;
  QString answer;
  QVector<FileRequest> requests;
  // Starts as true so that a chooser that was never asked, or has no dialog to look at, fails the
  // test's check.
  bool buttonsWhileOpen = true;
};
}  // namespace

// Checks that the buttons are locked while the chooser is open and that only a different file name
// counts as a change.
TEST_F(RainOptionsDialogTest, BrowsingForAFile) {
  struct Case {
    int n;
    const char* answer;
    const char* filter;
    bool changed;
  };
  const Case cases[] = {
      {0, "/data/other.csv", "csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)", true},
      {1, "", "csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)", false},
      {2, "/snd/new.wav", "wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)", true},
      {3, "/snd/a2.wav", "wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)", false},   // the same name
  };
  // No case presses OK, so the settings stay as SetUp made them and need no reset. A new chooser
  // per case keeps its request count at one.
  for (const auto& c : cases) {
    auto watch = std::make_shared<WatchingFiles>();
    seams().files = watch;
    watch->answer = QString::fromUtf8(c.answer);
    runDialog([&](RainOptionsDialog& d) {
      watch->dialog = &d;
      // Fields 0 and 1 are on the file tab, 2 and 3 on the sound tab.
      d.tbsOptions->setCurrentIndex(c.n < 2 ? 2 : 4);
      const QString before = d.txtFileName[c.n]->text();
      d.cmdDirFile[c.n]->click();
      ASSERT_EQ(watch->requests.size(), 1);
      EXPECT_EQ(watch->requests[0].filter, QString::fromUtf8(c.filter));
      EXPECT_FALSE(watch->buttonsWhileOpen);
      // Tests the first character of the answer: an empty answer must leave the old name in place.
      EXPECT_EQ(d.txtFileName[c.n]->text(), *c.answer ? QString::fromUtf8(c.answer) : before);
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.n;
      EXPECT_TRUE(d.cmdOK->isEnabled());
      EXPECT_TRUE(d.cmdCancel->isEnabled());
      // OK and Cancel come back in any case, but Apply must return to its earlier state and is
      // enabled only after a real change.
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.n;
    });
  }
}

TEST_F(RainOptionsDialogTest, ColourFieldsAndTheirPreviews) {
  const OleColor red = 0x0000FF;
  // The fixture's value is already red, so choosing red would be no change and Apply would stay
  // disabled for that field.
  vars().GraphBarColor[0] = 0xFFFF00;
  answerPalette(*modal, 3);
  for (int n = 0; n < 5; ++n) {
    // A new dialog for each colour loads what the earlier passes applied. The checks after the
    // loop then show that no pass undid another.
    RainOptionsDialog d;
    d.lblColor_DblClick(n);
    EXPECT_EQ(d.lblColor[n]->backColor(), red) << n;
    EXPECT_TRUE(d.cmdApply->isEnabled()) << n;
    if (n == 1 || n == 3) {
      // The division picks the group of bars: field 1 gives 0 and bars 0 to 2, field 3 gives 1 and
      // bars 3 to 5.
      for (int b = 0; b < 3; ++b) EXPECT_EQ(d.linBar[(n / 2) * 3 + b]->borderColor(), red) << n;
    } else {
      // Fields 0, 2 and 4 are backgrounds, and each preview has the same index as its field.
      EXPECT_EQ(d.picGraph[n]->backColor(), red) << n;
    }
    d.cmdApply_Click();
  }
  const SettingVars& v = vars();
  EXPECT_EQ(v.BackColor[0], red);
  EXPECT_EQ(v.BarColor[0], red);
  EXPECT_EQ(v.GraphBackColor[0], red);
  EXPECT_EQ(v.GraphBarColor[0], red);
  EXPECT_EQ(v.PrnBackColor[0], red);
}

// Passing through a field without altering it must not set ChangeFlag. The flag and the Apply
// button have to agree in each case.
TEST_F(RainOptionsDialogTest, ChangesCountWhenAFieldIsLeftChanged) {
  struct Case {
    const char* name;
    int tab;
    std::function<void(RainOptionsDialog&)> visit;
    bool changed;
  };
  using D = RainOptionsDialog;
  // The changed values are chosen against the fixture: the second automatic-saving box starts
  // unticked and the sound switch starts ticked, so each tick really alters something.
  const Case cases[] = {
      {"title visited", 0, [](D& d) { editText(d.txtTitle, d.txtTitle->text(), d.cmdOK); }, false},
      {"title changed", 0, [](D& d) { editText(d.txtTitle, "X", d.cmdOK); }, true},
      {"period visited", 0, [](D& d) { choose(d.cmbDisp[3], d.cmbDisp[3]->currentIndex(), d.cmdOK); }, false},
      {"period changed", 0, [](D& d) { chooseText(d.cmbDisp[3], "72時間", d.cmdOK); }, true},
      {"interval visited", 1, [](D& d) { choose(d.cmbSamp, 0, d.cmdOK); }, false},
      {"port changed", 1, [](D& d) { chooseText(d.cmbPort, "Com4", d.cmdOK); }, true},
      {"stop bits changed", 1, [](D& d) { chooseText(d.cmbStopBits, "2", d.cmdOK); }, true},
      {"file name changed", 2, [](D& d) { editText(d.txtFileName[1], "/x.csv", d.cmdOK); }, true},
      {"file name visited", 2, [](D& d) { editText(d.txtFileName[1], d.txtFileName[1]->text(), d.cmdOK); }, false},
      {"automatic saving changed", 2, [](D& d) { tick(d.chkAuto[1], true, d.cmdOK); }, true},
      {"sound switch changed", 4, [](D& d) { tick(d.chkAlm, false, d.cmdOK); }, true},
  };
  for (const auto& c : cases) {
    runDialog([&](RainOptionsDialog& d) {
      d.tbsOptions->setCurrentIndex(c.tab);
      c.visit(d);
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.name;
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.name;
    });
  }
}

TEST_F(RainOptionsDialogTest, EnterMovesAlongTheChain) {
  struct Case {
    int tab;
    // Functions rather than widget pointers, because each case opens a dialog of its own and the
    // widgets do not exist when the table is built.
    std::function<QWidget*(RainOptionsDialog&)> from, to;
  };
  using D = RainOptionsDialog;
  // Each tab's chain ends at OK. The two sound names both lead straight there, not from one to the
  // other. The colour tab has no entry because it offers no field to focus.
  const Case cases[] = {
      {0, [](D& d) { return d.txtTitle; }, [](D& d) { return d.cmbDisp[0]; }},
      {0, [](D& d) { return d.cmbDisp[0]; }, [](D& d) { return d.cmbDisp[1]; }},
      {0, [](D& d) { return d.cmbDisp[7]; }, [](D& d) { return d.cmbDisp[8]; }},
      {0, [](D& d) { return d.cmbDisp[8]; }, [](D& d) { return d.cmdOK; }},
      {1, [](D& d) { return d.cmbSamp; }, [](D& d) { return d.cmbPort; }},
      {1, [](D& d) { return d.cmbPort; }, [](D& d) { return d.cmbSpeed; }},
      {1, [](D& d) { return d.cmbSpeed; }, [](D& d) { return d.cmbDataBits; }},
      {1, [](D& d) { return d.cmbDataBits; }, [](D& d) { return d.cmbParity; }},
      {1, [](D& d) { return d.cmbParity; }, [](D& d) { return d.cmbStopBits; }},
      {1, [](D& d) { return d.cmbStopBits; }, [](D& d) { return d.cmdOK; }},
      {2, [](D& d) { return d.txtFileName[0]; }, [](D& d) { return d.txtFileName[1]; }},
      {2, [](D& d) { return d.txtFileName[1]; }, [](D& d) { return d.cmdOK; }},
      {4, [](D& d) { return d.txtFileName[2]; }, [](D& d) { return d.cmdOK; }},
      {4, [](D& d) { return d.txtFileName[3]; }, [](D& d) { return d.cmdOK; }},
      // The tab strip: the tab's first field.
      {0, [](D& d) { return d.tbsOptions; }, [](D& d) { return d.txtTitle; }},
      {1, [](D& d) { return d.tbsOptions; }, [](D& d) { return d.cmbSamp; }},
      {2, [](D& d) { return d.tbsOptions; }, [](D& d) { return d.txtFileName[0]; }},
      {4, [](D& d) { return d.tbsOptions; }, [](D& d) { return d.chkAlm; }},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    runDialog([&](RainOptionsDialog& d) {
      d.tbsOptions->setCurrentIndex(c.tab);
      QWidget* from = c.from(d);
      focus(from);
      // If the starting field did not take the focus, the check after Enter would blame the wrong
      // step.
      ASSERT_EQ(focused(), from) << k;
      pressEnter(from);
      EXPECT_EQ(focused(), c.to(d)) << "case " << k;
    });
  }
}

TEST_F(RainOptionsDialogTest, TabsFocusTheirFirstFieldExceptTheColours) {
  runDialog([](RainOptionsDialog& d) {
    QWidget* first[] = {d.txtTitle, d.cmbSamp, d.txtFileName[0], nullptr, d.chkAlm};
    // Tab 0 comes last because it is current at opening, and QTabBar signals nothing when the
    // current index is set again.
    for (int tab : {1, 2, 4, 0}) {
      d.tbsOptions->setCurrentIndex(tab);
      EXPECT_EQ(focused(), first[tab]) << tab;
      EXPECT_EQ(d.picOptions[tab]->pos(), QPoint(twipsToPixels(240), twipsToPixels(480)));
    }
    // The colour tab has no field to focus; no field out of sight keeps it.
    d.tbsOptions->setCurrentIndex(3);
    // A page moved out of view can still hold the focus, and typing would then alter a field
    // nobody sees.
    for (int k : {0, 1, 2, 4}) {
      EXPECT_EQ(d.picOptions[k]->x(), twipsToPixels(-20000));
      EXPECT_FALSE(d.picOptions[k]->isAncestorOf(focused())) << k;
    }
  });
}

TEST_F(RainOptionsDialogTest, TheAccessIntervalIsAlwaysOneMinute) {
  // 90 seconds hold one whole minute and the rest is dropped, so the list shows "1" and OK stores
  // 60. This differs from 180, which gives 3, matches no entry and is kept.
  vars().SampTime = 90;
  runDialog([](RainOptionsDialog& d) {
    EXPECT_EQ(shown(d.cmbSamp), QStringLiteral("1"));
    touch(d);
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().SampTime, 60);
  EXPECT_EQ(GetSampTime(), 60);
}

TEST_F(RainOptionsDialogTest, OkWithoutAChangeSavesNothing) {
  const int result = runDialog([](RainOptionsDialog& d) { d.cmdOK->click(); });
  // OK still closes as accepted. What it skips is the saving and the call to the port.
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(counting->saves, 0);
  EXPECT_TRUE(port->applied.isEmpty());
  const int cancelled = runDialog([](RainOptionsDialog& d) {
    // The edit is complete and registered before Cancel is pressed, so this proves that Cancel
    // discards it.
    editText(d.txtTitle, "X", d.cmdCancel);
    d.cmdCancel->click();
  });
  EXPECT_EQ(cancelled, QDialog::Rejected);
  EXPECT_EQ(counting->saves, 0);
  EXPECT_EQ(vars().DataTitle[0], QStringLiteral("雨量データ"));
}

// The view must refuse changes even when its handlers are reached, so the test calls them directly
// instead of relying on the disabled pages.
TEST_F(RainOptionsDialogTest, TheReadOnlyViewOnlyCloses) {
  installRainSettingsDialogs();
  // The checks inside the handler would pass silently if it never ran, so its running is confirmed
  // afterwards.
  bool ran = false;
  modal->byTitle.push_back({QStringLiteral("雨量ｵﾌﾟｼｮﾝ (参照)"), [&](QDialog& dlg) {
                              ran = true;
                              // The cast to a reference throws if another kind of dialog was
                              // opened under this title.
                              auto& d = dynamic_cast<RainOptionsDialog&>(dlg);
                              for (QWidget* p : d.picOptions) EXPECT_FALSE(p->isEnabled());
                              d.tbsOptions->setCurrentIndex(1);
                              EXPECT_TRUE(d.picOptions[1]->isVisible());
                              d.cmdDirFile_Click(0);
                              d.lblColor_DblClick(0);
                              // Makes list 1 repeat list 0. In the editable dialog OK would refuse
                              // this with a message, and here none may appear.
                              d.cmbDisp[1]->setCurrentIndex(d.cmbDisp[0]->currentIndex());
                              d.cmbPort->setCurrentIndex(5);
                              // Forced on, so that OK cannot pass merely because there was no
                              // change to apply.
                              d.ChangeFlag = true;
                              d.cmdOK_Click();
                              EXPECT_FALSE(d.isVisible());
                              return d.result();
                            }});
  settingsDialogs().rainOptions(true);
  EXPECT_TRUE(ran);
  EXPECT_EQ(modal->titles, QStringList{QStringLiteral("雨量ｵﾌﾟｼｮﾝ (参照)")});
  EXPECT_EQ(counting->saves, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(port->number, 1);
  EXPECT_TRUE(port->applied.isEmpty());
  EXPECT_TRUE(files->requests.isEmpty());

  // Catches the editable dialog, whose title has no "(参照)" and so misses the entry registered
  // above.
  modal->handler = [](QDialog& dlg) {
    EXPECT_FALSE(dynamic_cast<RainOptionsDialog&>(dlg).readOnly());
    return 0;
  };
  settingsDialogs().rainOptions(false);
  EXPECT_EQ(modal->titles.last(), QStringLiteral("雨量ｵﾌﾟｼｮﾝ"));
}

// A button pressed by its access key keeps the focus where it was: the
// edit of the focused field still counts, as with a mouse click.
TEST_F(RainOptionsDialogTest, OkByItsAccessKeyTakesTheFieldBeingEdited) {
  struct Case {
    const char* name;
    // Focuses a field and alters it without moving on, so the dialog has not yet been told of the
    // edit.
    std::function<void(RainOptionsDialog&)> edit;
    std::function<bool()> stored;
  } cases[] = {
      {"a title typed",
       [](RainOptionsDialog& d) {
         focus(d.txtTitle);
         d.txtTitle->setText(QStringLiteral("新しい題名"));
       },
       [] { return vars().DataTitle[0] == QStringLiteral("新しい題名"); }},
      {"the alarm sound unticked",
       [](RainOptionsDialog& d) {
         focus(d.chkAlm);
         d.chkAlm->setChecked(!d.chkAlm->isChecked());
       },
       [] { return vars().WaveSet == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case toggles the sound switch and expects 0 afterwards, which holds only if the
    // switch starts ticked.
    vars().WaveSet = -1;
    const int result = runDialog([&](RainOptionsDialog& d) {
      c.edit(d);
      // Confirms the starting point: the edit is on screen but not counted, so the flag checked
      // after the key can only come from the key.
      EXPECT_FALSE(d.ChangeFlag);
      QTest::keyClick(&d, Qt::Key_O, Qt::AltModifier);
      EXPECT_TRUE(d.ChangeFlag) << "the key took the edit at once";
      // The key's click follows a moment later; here it is given directly.
      if (d.isVisible()) d.cmdOK->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(c.stored());
  }
  // Pressed by code, with the focus still in the field: the same.
  runDialog([](RainOptionsDialog& d) {
    focus(d.txtTitle);
    d.txtTitle->setText(QStringLiteral("題名2"));
    // Apply is still disabled as no change has been counted, and click() does nothing on a
    // disabled button.
    d.cmdApply->setEnabled(true);
    d.cmdApply->click();
  });
  EXPECT_EQ(vars().DataTitle[0], QStringLiteral("題名2"));
}

// Records that wait for the rain data file and the rain log follow the
// names the dialog sets as it applies them: they wait for the files named
// now, and the move is told once.
TEST_F(RainOptionsDialogTest, WhatWaitsFollowsTheFilesTheDialogNames) {
  const QString oldData = path("rData.csv"), oldLog = path("rLog.csv");
  const QString newData = path("rData2026.csv"), newLog = path("rLog2026.csv");
  const QString hour = QStringLiteral("2026/12/12,10:59,1.5,,,");
  const QString alarm = QStringLiteral("#2026-12-12#,\"10:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"");
  SettingVars& v = vars();
  v.DataFile[0] = oldData;
  v.LogFile[0] = oldLog;
  waitingRecords().keep(oldData, RecordFile::RainData, {hour}, 61);
  waitingRecords().keep(oldLog, RecordFile::AlarmLog, {alarm}, 61);
  waitingRecords().save();
  // What waits has followed the names set before.
  followNamedFilesWhenChanged();
  // Makes sure the record still waits under the old name, so that a later move can only be the
  // dialog's doing.
  ASSERT_EQ(waitingRecords().records(oldData, RecordFile::RainData), QStringList{hour});
  // Empties what has been told so far, leaving the count at the end to cover the dialog alone.
  takeToldOnce();
  runDialog([&](RainOptionsDialog& d) {
    d.tbsOptions->setCurrentIndex(2);
    editText(d.txtFileName[0], newData, d.cmdOK);
    editText(d.txtFileName[1], newLog, d.cmdOK);
    d.cmdOK->click();
  });
  EXPECT_EQ(waitingRecords().records(newData, RecordFile::RainData), QStringList{hour});
  EXPECT_EQ(waitingRecords().records(newLog, RecordFile::AlarmLog), QStringList{alarm});
  // The records are moved, not copied. Left under both names they could be written twice.
  EXPECT_TRUE(waitingRecords().records(oldData, RecordFile::RainData).isEmpty());
  EXPECT_TRUE(waitingRecords().records(oldLog, RecordFile::AlarmLog).isEmpty());
  // Two files changed their names, yet the user gets one notice for both.
  EXPECT_EQ(takeToldOnce().size(), 1);
}
