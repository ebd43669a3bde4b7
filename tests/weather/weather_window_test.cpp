// The combined screen with its window in the main window, opened as the
// View item opens it: layout and menus by model, the displays the tick
// refreshes, the view items and double-clicks, the settings dialogs for
// viewing, the automatic reports on paper (PDF) and the restart held back
// while it rains.
#include <gtest/gtest.h>

#include <QPointer>

#include "common/progress.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/list_grid_view.h"
#include "common/msgbox.h"
#include "common/rain_graph_link.h"
#include "common/screens.h"
#include "graph/graph_printer.h"
#include "support/pdf_words.h"
#include "graph/rain_graph_window.h"
#include "link/port_helpers.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_frame_panel.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/reboot.h"
#include "platform/commport.h"
#include "platform/textfile.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "support/instrument_sim.h"
#include "support/load_close.h"
#include "support/link_test.h"
#include "support/print_guard.h"
#include "weather/weather_options_dialog.h"
#include "weather/weather_window.h"
#include "wind/wind_engine.h"

using namespace tv;
using tvtest::at;

namespace {

class QuietNotifier : public AlarmNotifier {
 public:
  void AlarmOn(AlarmSource, int16_t, const QString&, int16_t) override {}
  void AlarmOff(AlarmSource) override {}
  bool AlmDiap() const override { return false; }
  void AlarmMailSend(MailSide, const DateTime&, const QString&, bool) override {}
  void MailLogon(MailSide) override {}
  void MailLogoff(MailSide) override {}
};

class SteadySamples : public WindSource {
 public:
  WindSample next{};
  WindSample sample(const DateTime&) override { return next; }
};

class WeatherWindowTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    setAlarmNotifier(std::make_shared<QuietNotifier>());
    installMenuRules();
    // The main window loads the settings; the test's own come after.
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    // The frame's ticks (the idle clock, the scheduled restart) come from the
    // tests only: a real one firing while a step yields would restart the
    // program under the test.
    main->timTime().stop();
    observeRainAndWind();
    SettingVars& v = vars();
    v.BarColor[0] = 0xFF0000;
    v.BackColor[0] = 0xFFFFFF;
    installWeatherScreen([this](WeatherObservation& o) -> WeatherView* { return new WeatherWindow(o, realTimer); });
    auto s = std::make_unique<SteadySamples>();
    samples = s.get();
    obs().setWindSource(std::move(s));
    obs().randomIntensity = [] { return 0; };
  }
  void TearDown() override {
    main.reset();
    if (obs().isOpen()) obs().Form_Unload();
    resetScreens();
    setAlarmNotifier(nullptr);
    ProgramTest::TearDown();
  }
  WeatherObservation& obs() { return *weatherObservation(); }
  WeatherWindow* window() { return qobject_cast<WeatherWindow*>(childOfKind(WindowKind::CombinedObservation)); }
  void clockAt(const DateTime& t) { prgClock().restore(t); }
  void open(const DateTime& t) {
    clockAt(t);
    main->mnuViewMea_Click();
  }
  void runTo(const DateTime& t) {
    while (prgClock().now() < t) {
      ASSERT_EQ(obs().MeaFlag(), 1) << "observing stopped at " << qPrintable(prgClock().now().standardText());
      obs().timTime_Timer();
    }
  }
  MenuModel& bar() { return window()->menus(); }

  std::unique_ptr<MainWindow> main;
  SteadySamples* samples = nullptr;
  bool realTimer = false;   // the window's timers run (tests that hold a box open)
};

// A rain download that holds the line while it runs.
class RunningDownload : public LoggerScreen {
 public:
  bool running = false;
  bool Flag() const override { return running; }
};

// The outer size the window asks for, in twips.
QSize twipsOf(const WeatherObservation& o) { return {o.FormWidth, o.layout.FormHeight}; }

}  // namespace

// The real timers, with a box held open as a real one is: the message of a
// failed write is shown from the event loop and the screen observes on
// under it (clock, rain totals, wind seconds and averages, alarm checks).
class WeatherUnderABoxTest : public WeatherWindowTest {
 protected:
  class CountingNotifier : public QuietNotifier {
   public:
    void AlarmOn(AlarmSource, int16_t, const QString&, int16_t) override { ++ons; }
    int ons = 0;
  };
  void SetUp() override {
    realTimer = true;
    WeatherWindowTest::SetUp();
    notifier = std::make_shared<CountingNotifier>();
    setAlarmNotifier(notifier);
    SettingVars& v = vars();
    v.AveTime = 1;
    v.DataFile[1] = path(QStringLiteral("gone/aData.csv"));
    v.AnemoAlarm = {10.0f, 0.0f, 20.0f, 0.0f, 0.0f};
  }
  std::shared_ptr<CountingNotifier> notifier;
};

TEST_F(WeatherUnderABoxTest, TheScreenObservesOnWhileAWriteFailureWaitsForItsAnswer) {
  struct Seen {
    DateTime clock;
    int32_t samples = 0;
    int windRows = 0;
    float rain = 0;
    int alarms = 0;
    QString time;
  };
  const auto look = [&] {
    const WeatherObservation& o = obs();
    return Seen{prgClock().now(), o.wind.SampleCnt, o.windList.rows(),
                static_cast<float>(*std::max_element(o.rain.SekiTotal.begin(), o.rain.SekiTotal.end())), notifier->ons, o.timeText};
  };
  Seen before, after;
  int boxes = 0;
  bool observedUnder = false, answered = false;
  messages->responder = [&](const tvtest::ShownMessage& m) {
    EXPECT_EQ(m.title, QStringLiteral("ﾌｧｲﾙの書き込み"));
    if (++boxes == 1) {
      before = look();
      // Rain and a strong wind while the box waits, held until the screen
      // has observed on under it for more than a minute.
      observedUnder = tvtest::holdBoxUntil(
          [&] {
            const Seen now = look();
            return now.clock.secs() - before.clock.secs() > 60 && now.time != before.time &&
                   now.samples > before.samples && now.windRows > before.windRows && now.rain > before.rain &&
                   now.alarms > before.alarms;
          },
          tvtest::kHoldWatchdogMs, [&] {
            for (int i = 0; i < 4; ++i) window()->cmdPals()->click();
            samples->next = WindSample{25.0f, 4};
          });
      after = look();
      answered = true;
    }
    return int(MsgOK);
  };
  // The wind data folder goes away once the screen has opened: the first
  // box comes from a tick's write.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
  open(at(2007, 4, 1, 0, 0, 30));
  ASSERT_NE(window(), nullptr);
  ASSERT_EQ(obs().MeaFlag(), 1);
  ASSERT_TRUE(QDir(path(QStringLiteral("gone"))).removeRecursively());
  main->timTime().stop();
  window()->timTime().setInterval(1);
  ASSERT_TRUE(tvtest::holdBoxUntil([&] { return answered; })) << "no box of a failed write was answered";
  EXPECT_TRUE(observedUnder) << "the screen did not observe on under the box";
  EXPECT_GT(after.clock.secs() - before.clock.secs(), 60) << "the clock ran under the box";
  EXPECT_NE(after.time, before.time);
  EXPECT_GT(after.samples, before.samples) << "the wind seconds were sampled";
  EXPECT_GT(after.windRows, before.windRows) << "the wind averages were made";
  EXPECT_GT(after.rain, before.rain) << "the rain minutes closed with their pulses";
  EXPECT_GT(after.alarms, before.alarms) << "the alarm checks ran";
  EXPECT_EQ(obs().MeaFlag(), 1);
  // The folder comes back: the waiting wind records are written once, in
  // order, with the next try (a period after the last one at the latest).
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
  window()->timTime().stop();
  for (int i = 0; i < 120 && obs().unwrittenWindRecords() > 0; ++i) obs().timTime_Timer();
  EXPECT_EQ(obs().unwrittenWindRecords(), 0);
  const QStringList l = readAllLines(path(QStringLiteral("gone/aData0704.csv")));
  ASSERT_FALSE(l.isEmpty());
  for (int i = 1; i < l.size(); ++i) EXPECT_LT(l[i - 1], l[i]) << "once each, in order";
}

TEST_F(WeatherWindowTest, OpensOnBothModelsWithItsLayoutAndMenus) {
  struct Case {
    int16_t model;
    int periods;
    int width, height, windHeight;
    bool directions;
  } cases[] = {
      {MdlRainWind, 2, 13335, 7560, 6500, true},
      {13, 2, 10950, 6960, 5895, false},
      {13, 9, 10950, 7560, 6495, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model * 100 + c.periods);
    app().ModelCode = c.model;
    SettingVars& v = vars();
    v.DispPeriod = {1, 5, 10, 30, 60, 120, 180, 300, 360, 0};
    v.DispPeriodCnt = int16_t(c.periods);
    for (int i = c.periods; i < 10; ++i) v.DispPeriod[size_t(i)] = 0;
    open(at(2007, 4, 10, 9, 30, 0));
    WeatherWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmWeather"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("気象観測画面 (ｵﾝﾗｲﾝ)"));
    EXPECT_EQ(twipsOf(obs()), QSize(c.width, c.height));
    EXPECT_EQ(w->fraAnemo()->height(), twipsToPixels(c.windHeight));
    EXPECT_EQ(w->fraAnemo()->pos(), QPoint(twipsToPixels(5640), twipsToPixels(240)));
    EXPECT_EQ(w->lblAnemoTitle(1)->text(), QStringLiteral("平均風速 (10分平均)"));
    EXPECT_EQ(w->picScpGraph()->isVisibleTo(w), c.directions);
    EXPECT_EQ(w->lblScp(0)->isVisibleTo(w), c.directions);
    EXPECT_TRUE(w->picDraw()->isVisibleTo(w));
    EXPECT_FALSE(w->msfList(0)->isVisibleTo(w));
    EXPECT_FALSE(w->msfList(1)->isVisibleTo(w));
    EXPECT_TRUE(w->picPals()->isVisibleTo(w));

    MenuModel& m = bar();
    for (const char* item : {"mnuViewRainMea", "mnuViewAnemoMea", "mnuEditRainOption", "mnuEditAnemoOption",
                             "mnuEditDoubleView", "mnuEditReset", "mnuFormView", "mnuMaintenance", "mnuMente"})
      EXPECT_FALSE(m.visible(QString::fromLatin1(item))) << item;
    EXPECT_EQ(m.visible(QStringLiteral("mnuViewBunpu")), c.directions);
    EXPECT_EQ(m.visible(QStringLiteral("mnuViewHindo")), c.directions);
    EXPECT_FALSE(m.enabled(QStringLiteral("mnuViewMea")));
    EXPECT_TRUE(m.enabled(QStringLiteral("mnuViewGraph"))) << "enabled by the start";
    EXPECT_TRUE(m.enabled(QStringLiteral("mnuViewList")));
    EXPECT_FALSE(m.enabled(QStringLiteral("mnuFileMeaStart")));
    for (const char* item : {"mnuViewStatus", "mnuViewSeki", "mnuViewPeak"})
      EXPECT_TRUE(m.checked(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(m.checked(QStringLiteral("mnuViewList")));
    EXPECT_EQ(m.caption(QStringLiteral("mnuFormLeft")), QStringLiteral("ﾌｫｰﾑの左上に表示(&L)"));
    EXPECT_TRUE(m.has(QStringLiteral("mnuViewAveGraph10")));

    messages->answers = {MsgYes};
    obs().mnuFileMeaStop_Click();
    EXPECT_EQ(window(), nullptr);
  }
}

TEST_F(WeatherWindowTest, TheTickRefreshesBothFramesAndTheClock) {
  open(at(2007, 4, 10, 9, 30, 0));
  WeatherWindow* w = window();
  ASSERT_NE(w, nullptr);
  samples->next = WindSample{5.0f, 4};
  obs().cmdPals_Click();
  EXPECT_EQ(w->lblPals()->text(), QStringLiteral("0.5"));
  runTo(at(2007, 4, 10, 9, 31, 0));
  EXPECT_EQ(w->lblData(0)->text(), QStringLiteral("5.0"));
  EXPECT_EQ(w->lblScp(0)->text(), WindEngine::WindDirName(4));
  EXPECT_EQ(w->lblTitle(12)->text(), QStringLiteral("瞬間風速表示"));
  EXPECT_EQ(w->Text1()->text(), QStringLiteral("9:31:00"));
  EXPECT_EQ(w->Text2()->text(), QStringLiteral("2007/04/10"));
  // The minute close shows the pulse in the rain rows and clears the count.
  EXPECT_EQ(w->fraRain()->lblDisp(1)->text(), QStringLiteral("0.5"));
  EXPECT_EQ(w->lblPals()->text(), QStringLiteral("0.0"));
}

// The one-line exchange as the window runs it: its start switches on the
// window's 100 ms receive timer, whose ticks read and answer the line; the
// day maximum of an instantaneous reading takes the time the clock box
// shows; the unload closes the line unless the rain download holds it.
TEST_F(WeatherWindowTest, TheLineRunsFromTheWindowsReceiveTimerAndClosesWithIt) {
  const struct {
    bool downloadRunning;
    bool openAfterClose;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downloadRunning);
    tvtest::InstrumentSim sim;
    ASSERT_TRUE(sim.isOpen());
    app().RainComm = sim.port(1);
    auto download = std::make_shared<RunningDownload>();
    screens().downLoad = download;
    sim.answer("R3", tvtest::SimAnswer::line("0156 07"));
    sim.answer("R2", tvtest::SimAnswer::line(tvtest::periodRecord(15, 14, 10, 20, 123, 45, 5)));
    open(at(2007, 4, 10, 9, 30, 0));
    WeatherWindow* w = window();
    ASSERT_NE(w, nullptr);
    // The computer's clock is another than the program's.
    obs().computerClock = [] { return at(2024, 3, 15, 21, 5, 7); };
    EXPECT_EQ(w->Text1()->text(), QStringLiteral("9:30:00"));
    EXPECT_FALSE(obs().recvTimerOn) << "off until an exchange starts";

    obs().lineLink().WeatherCmdStart("R3", 1);
    EXPECT_TRUE(obs().recvTimerOn);
    EXPECT_EQ(w->timRs().interval(), 100);
    for (int i = 0; i < 3; ++i) {
      sim.pump();
      // What the window's timer does when it fires.
      ASSERT_TRUE(QMetaObject::invokeMethod(&w->timRs(), "timeout"));
    }
    sim.pump();
    EXPECT_EQ(sim.received, "R3\r" + tvtest::kAck + "R2\r" + tvtest::kAck + "R3\r" + tvtest::kAck + "R2\r");
    EXPECT_FLOAT_EQ(obs().wind.DayMaxSpeed, 15.6f);
    EXPECT_EQ(obs().wind.DayMaxTime, QStringLiteral("09:30:00"));
    EXPECT_FLOAT_EQ(obs().wind.CurAve[size_t(obs().wind.AveIdx())], 4.5f);
    EXPECT_TRUE(app().RainComm->portOpen());

    download->running = c.downloadRunning;
    messages->answers = {MsgYes};
    obs().mnuFileMeaStop_Click();
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(obs().recvTimerOn);
    EXPECT_EQ(app().RainComm->portOpen(), c.openAfterClose);
    PortClose(*app().RainComm);
  }
}

// The hourly clock read refused: the receive tick that read the reply goes
// on with the next command, and the refusal is shown from the event loop
// through the screen's messages, once.
TEST_F(WeatherWindowTest, ARefusedClockIsShownFromTheEventLoopOnce) {
  tvtest::InstrumentSim sim;
  ASSERT_TRUE(sim.isOpen());
  app().RainComm = sim.port(1);
  system->refuseClock = true;
  sim.answer("T", tvtest::SimAnswer::line("240315 123031"));
  sim.answer("R2", tvtest::SimAnswer::line(tvtest::periodRecord(15, 14, 10, 20, 123, 45, 5)));
  open(at(2007, 4, 10, 9, 30, 0));
  WeatherWindow* w = window();
  ASSERT_NE(w, nullptr);
  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    const qsizetype shown = messages->shown.size();
    sim.received.clear();
    obs().lineLink().WeatherCmdStart("T", 1);
    for (int i = 0; i < 2; ++i) {
      sim.pump();
      ASSERT_TRUE(QMetaObject::invokeMethod(&w->timRs(), "timeout"));
    }
    sim.pump();
    EXPECT_TRUE(sim.received.startsWith("T\r" + tvtest::kAck + "R2\r" + tvtest::kAck));
    EXPECT_EQ(messages->shown.size(), shown) << "no box from the receive tick";
    tvtest::runQueuedCalls();
  }
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("ﾊﾟｿｺﾝの時刻を設定できませんでした。")));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("雨量観測"));
  messages->answers = {MsgYes};
  obs().mnuFileMeaStop_Click();
  PortClose(*app().RainComm);
}

TEST_F(WeatherWindowTest, ViewItemsAndDoubleClicks) {
  open(at(2007, 4, 10, 9, 30, 0));
  WeatherWindow* w = window();
  ASSERT_NE(w, nullptr);
  // The list item: tick, width, the wind list.
  ASSERT_TRUE(w->trigger(QStringLiteral("mnuViewList")));
  EXPECT_TRUE(bar().checked(QStringLiteral("mnuViewList")));
  EXPECT_EQ(obs().FormWidth, 18930);
  EXPECT_TRUE(w->msfList(1)->isVisibleTo(w));
  // The wind frame's double-click inverts the list, not the tick; the item
  // then sets both from the tick.
  obs().fraAnemo_DblClick();
  EXPECT_FALSE(w->msfList(1)->isVisibleTo(w));
  EXPECT_TRUE(bar().checked(QStringLiteral("mnuViewList")));
  obs().fraAnemo_DblClick();
  EXPECT_TRUE(w->msfList(1)->isVisibleTo(w));
  w->trigger(QStringLiteral("mnuViewList"));
  EXPECT_FALSE(w->msfList(1)->isVisibleTo(w));
  EXPECT_EQ(obs().FormWidth, 13335);
  // The rain frame's double-click shows the hourly list over the wind frame.
  obs().fraRain_DblClick();
  EXPECT_TRUE(w->msfList(0)->isVisibleTo(w));
  EXPECT_EQ(w->msfList(0)->pos(), QPoint(twipsToPixels(9660), twipsToPixels(360)));
  obs().fraRain_DblClick();
  EXPECT_FALSE(w->msfList(0)->isVisibleTo(w));
  // Bar kind.
  w->trigger(QStringLiteral("mnuViewRen"));
  EXPECT_EQ(w->fraRain()->lblType()->text(), QStringLiteral("連続雨量表示"));
  EXPECT_FALSE(bar().checked(QStringLiteral("mnuViewSeki")));
  w->trigger(QStringLiteral("mnuViewSeki"));
  EXPECT_EQ(w->fraRain()->lblType()->text(), QStringLiteral("積算雨量表示"));
  EXPECT_FALSE(bar().checked(QStringLiteral("mnuViewRen")));
  // Speed graphs and direction panels.
  w->trigger(QStringLiteral("mnuViewAveGraph10"));
  EXPECT_EQ(w->lblTitle(12)->text(), QStringLiteral("10分平均風速表示"));
  EXPECT_FALSE(bar().checked(QStringLiteral("mnuViewPeak")));
  w->trigger(QStringLiteral("mnuViewPeak"));
  EXPECT_EQ(w->lblTitle(12)->text(), QStringLiteral("瞬間風速表示"));
  EXPECT_FALSE(bar().checked(QStringLiteral("mnuViewAveGraph10")));
  w->trigger(QStringLiteral("mnuViewHindo"));
  EXPECT_TRUE(w->picScpHindo()->isVisibleTo(w));
  EXPECT_FALSE(w->picScpGraph()->isVisibleTo(w));
  w->trigger(QStringLiteral("mnuViewBunpu"));
  EXPECT_FALSE(w->picScpHindo()->isVisibleTo(w));
}

TEST_F(WeatherWindowTest, BarColoursFromThePalette) {
  open(at(2007, 4, 10, 9, 30, 0));
  WeatherWindow* w = window();
  ASSERT_NE(w, nullptr);
  int64_t pick = 0xFF0000;   // the colour the bars have
  modal->handler = [&](QDialog& d) {
    if (auto* p = qobject_cast<ColorPaletteDialog*>(&d)) p->Color = pick;
    return pick < 0 ? int(QDialog::Rejected) : int(QDialog::Accepted);
  };
  obs().lblBar_DblClick();
  EXPECT_EQ(vars().BarColor[0], 0xFF0000u);
  pick = kColorCancelled;
  obs().lblBar_DblClick();
  EXPECT_EQ(vars().BarColor[0], 0xFF0000u);
  pick = 0x00FF00;
  obs().lblBar_DblClick();
  EXPECT_EQ(vars().BarColor[0], 0x00FF00u);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(obs().display.rows[size_t(k)].bar, 0x00FF00u) << k;
  pick = 0x0000FF;
  obs().picRainGraph_DblClick();
  EXPECT_EQ(vars().BackColor[0], 0x0000FFu);
  EXPECT_EQ(obs().display.graphBack, 0x0000FFu);
  modal->handler = {};
}

TEST_F(WeatherWindowTest, SettingsItemsOpenTheDialogsForViewing) {
  installWeatherSettingsDialogs();
  installRainSettingsDialogs();
  installRainGraphs();
  open(at(2007, 4, 10, 9, 30, 0));
  WeatherWindow* w = window();
  ASSERT_NE(w, nullptr);
  QStringList panesEnabled;
  modal->handler = [&](QDialog& d) {
    if (auto* o = qobject_cast<WeatherOptionsDialog*>(&d)) {
      for (QWidget* p : o->picOptions) panesEnabled << (p->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
      EXPECT_FALSE(o->cmdApply->isEnabled());
      o->cmdOK->click();
      return d.result();
    }
    return int(QDialog::Rejected);
  };
  const int savesBefore = store->map.size();
  w->trigger(QStringLiteral("mnuEditOption"));
  w->trigger(QStringLiteral("mnuEditAutoPrint"));
  w->trigger(QStringLiteral("mnuEditAlarm"));
  ASSERT_GE(modal->titles.size(), 3);
  EXPECT_EQ(modal->titles[0], QStringLiteral("ｵﾌﾟｼｮﾝ (参照)"));
  EXPECT_EQ(modal->titles[1], QStringLiteral("自動印刷ﾌﾟﾛﾊﾟﾃｨ (参照)"));
  EXPECT_EQ(modal->titles[2], QStringLiteral("雨量警報設定 (参照)"));
  EXPECT_EQ(panesEnabled, QStringList(7, QStringLiteral("off")));
  EXPECT_EQ(store->map.size(), savesBefore) << "viewing writes nothing";
  // The main window's own item opens it for editing.
  modal->titles.clear();
  main->trigger(QStringLiteral("mnuEditOption"));
  ASSERT_EQ(modal->titles.size(), 1);
  EXPECT_EQ(modal->titles[0], QStringLiteral("ｵﾌﾟｼｮﾝ"));
  modal->handler = {};
}

// The reports print through the graph side: the daily one once at its
// hour, the monthly one on the 1st; a failed print leaves observing.
class WeatherReportTest : public WeatherWindowTest {
 protected:
  void SetUp() override {
    WeatherWindowTest::SetUp();
    installRainGraphs();
    resetGraphPrinter();
    pdf = path(QStringLiteral("report.pdf"));
    // The reports go to the computer's default printer, which prints into the file.
    printers->defaultFile = pdf;
    seams().printers = printers;
  }
  void TearDown() override {
    resetGraphPrinter();
    rainAutoPrintCheck() = {};
    WeatherWindowTest::TearDown();
  }
  // Observes up to 't', and the reports handed over meanwhile printed (or failed).
  void runAndPrint(const DateTime& t) {
    runTo(t);
    EXPECT_TRUE(tvtest::settlePrints());
  }
  QString pdf;
  std::shared_ptr<tvtest::FilePrinters> printers = std::make_shared<tvtest::FilePrinters>();
};

TEST_F(WeatherReportTest, DailyAndMonthlyReportsPrintOnceWithTheirTitles) {
  vars().PrnDate = 0;
  vars().PrnMonth = 0;
  open(at(2007, 4, 30, 23, 50, 0));
  ASSERT_EQ(obs().MeaFlag(), 1);
  runAndPrint(at(2007, 5, 1, 0, 2, 5));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(tvtest::hasWordContaining(tvtest::readPdfWords(pdf), QStringLiteral("2007/04/30の日報")));
  QFile::remove(pdf);
  runAndPrint(at(2007, 5, 1, 0, 2, 59));
  EXPECT_FALSE(QFile::exists(pdf)) << "once";
  runAndPrint(at(2007, 5, 1, 0, 3, 5));
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(tvtest::hasWordContaining(tvtest::readPdfWords(pdf), QStringLiteral("2007年04月の月報")));
  QFile::remove(pdf);
  runAndPrint(at(2007, 5, 1, 0, 4, 0));
  EXPECT_FALSE(QFile::exists(pdf)) << "once";
  EXPECT_EQ(main->children().size(), 1) << "no window made for the reports remains";
  EXPECT_EQ(obs().MeaFlag(), 1);
}

TEST_F(WeatherReportTest, AFailedPrintLeavesObservingRunning) {
  vars().PrnDate = 8;
  printers->defaultFile = QStringLiteral("/nonexistent-folder/x/report.pdf");
  open(at(2007, 4, 10, 8, 1, 50));
  runAndPrint(at(2007, 4, 10, 8, 2, 5));
  EXPECT_TRUE(window()->statusPanel()->text().contains(QStringLiteral("印刷ｴﾗｰ")));
  EXPECT_TRUE(messages->shown.isEmpty());
  runAndPrint(at(2007, 4, 10, 8, 4, 0));
  EXPECT_EQ(obs().MeaFlag(), 1);
  EXPECT_TRUE(obs().timerOn);
  EXPECT_FALSE(readAllLines(vars().DataFile[0]).isEmpty());
}

TEST_F(WeatherWindowTest, ScheduledRestartWaitsWhileTheLastHourHeldRain) {
  SettingVars& v = vars();
  v.RebootFlag = 1;
  open(at(2007, 4, 10, 12, 0, 30));
  fileVars().RebootNext = at(2007, 4, 10, 12, 0, 0);
  RebootTrigger trigger;
  int asked = 0;
  trigger.reboot = [&] {
    ++asked;
    return true;
  };
  obs().cmdPals_Click();
  runTo(at(2007, 4, 10, 12, 1, 0));
  EXPECT_FALSE(RebootMayGo());
  EXPECT_FALSE(trigger.tick(prgClock().now()));
  runTo(at(2007, 4, 10, 12, 59, 59));
  EXPECT_FALSE(trigger.tick(prgClock().now())) << "the rain of 12:00 is still in the last 60 minutes";
  EXPECT_EQ(asked, 0);
  runTo(at(2007, 4, 10, 13, 1, 0));
  EXPECT_TRUE(RebootMayGo());
  EXPECT_TRUE(trigger.tick(prgClock().now()));
  EXPECT_EQ(asked, 1);
}

// Both files load and the missing hours and periods fill while the user
// interface runs: the operator's close at a pass of that load is taken at
// once and ends it, and the window goes after it, even with the deferred
// deletions run at that pass.
TEST_F(WeatherWindowTest, ACloseWhileTheFirstDataLoadsEndsTheLoad) {
  for (int closeAt : {1, 5, 20}) {
    SCOPED_TRACE(closeAt);
    const auto r = tvtest::closeDuringLoad(closeAt, [&] { return window(); }, [&] { open(at(2007, 4, 1, 13, 27, 0)); });
    ASSERT_FALSE(r.closed.isNull());
    EXPECT_EQ(r.passes, closeAt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.closed.isNull());
    EXPECT_TRUE(main->children().isEmpty());
    EXPECT_EQ(obs().MeaFlag(), 0);
    EXPECT_FALSE(obs().isOpen());
  }
}
