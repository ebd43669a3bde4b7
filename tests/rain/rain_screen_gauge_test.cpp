// The rain screen with its gauge exchange: the screen's tick feeds the
// exchange, the poll reply enters the screen's running minute, and the
// start-up fills the screen's hourly list, data file and minute ring.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/progress.h"
#include "platform/textfile.h"
#include "rain/rain_gauge_link.h"
#include "rain/rain_observation.h"
#include "rain/rain_screen_gauge.h"
#include "rain_support.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/held_box.h"
#include "support/instrument_sim.h"

using namespace tv;
using namespace tvtest;
using tvtest::InstrumentSim;
using tvtest::SimAnswer;

namespace {

// Runs the rain screen against a simulated gauge, with time advancing only when a test calls
// tick(). Prepared answers go into the simulator, the screen's timer carries the exchange forward,
// and the tests then look at the engine's minute ring, the data file and the messages. The
// observation uses the simulator's port and is declared after it, so it is destroyed first.
class RainScreenGaugeTest : public tvtest::RainTest {
 protected:
  void SetUp() override {
    RainTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    app().RainComm = sim.port(1);
    SettingVars& v = vars();
    v.DataFile[0] = path(QStringLiteral("rData.csv"));
    v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
    v.AutoSave = {1, 1, 1, 1};
    setPeriods({10, 60});
    obs.randomIntensity = [] { return 7; };
    obs.gaugeHost().clock = [] { return at(2024, 3, 15, 10, 30, 20); };
    setProgressYield([] {});
  }
  // One 100 ms period of the gauge, the main window and the screen.
  void tick() {
    // The pump comes first so that a reply is already readable when the screen's timer runs in the
    // same tick.
    sim.pump();
    // The countdown stops at zero and is the only clock for the waits here, so no real time
    // passes.
    if (app().CommWaitCnt > 0) --app().CommWaitCnt;
    obs.timRs_Timer();
  }
  InstrumentSim sim;
  RainObservation obs;
};

TEST_F(RainScreenGaugeTest, PollReplyEntersTheScreensMinute) {
  // The last field, 2.5, is the rain that enters the running minute.
  sim.answer("R0", SimAnswer::line("240315 0930 0012 012.5 0002.5"));
  prgClock().restore(at(2024, 3, 15, 9, 30, 40));
  ASSERT_TRUE(obs.FirstDataLoad());
  obs.mnuFileMeaStart_Click();
  obs.MinuteState = 1;   // the poll reply is awaited
  obs.engine.MinuteRain = 0.5f;
  obs.gauge().DataCmdSend();
  const int16_t before = obs.engine.MinutePos;
  tick();   // the reply closes the minute in the same tick
  // Delivers the acknowledgement that the screen sent during the tick, which the simulator has not
  // read yet.
  sim.pump();
  EXPECT_EQ(sim.received, "R0\r" + kAck);
  EXPECT_EQ(obs.engine.MinutePos, before + 1);
  // The 0.5 already collected and the 2.5 from the reply close the minute with 3.0.
  EXPECT_FLOAT_EQ(obs.engine.MinuteBuffer[static_cast<size_t>(obs.engine.MinutePos)], 3.0f);
  EXPECT_EQ(obs.engine.MinuteRain, 0.0f);
  EXPECT_EQ(obs.MinuteState, 0);
  EXPECT_EQ(obs.gaugeHost().List1,
            QStringList{"Recv Data=240315 0930 0012 012.5 0002.5  1h Data=12.5  24h Data=2"});
  EXPECT_FALSE(app().RainComm->portOpen());
}

TEST_F(RainScreenGaugeTest, StartUpFillsTheScreensListFileAndRing) {
  sim.answer("Z0,T", SimAnswer::line("240315 103015"));
  // An hourly record: day, hour 05 and 1.5 of rain. The two requests after it bring single tips
  // with their time to the second, each worth 0.5.
  sim.answer("G240301,240310", SimAnswer::records({"24030105 001.5"}));
  sim.answer("F240311,240314", SimAnswer::records({"240314 120005"}));
  sim.answer("F240315,240315", SimAnswer::records({"240315 000500"}));
  prgClock().restore(at(2024, 3, 15, 10, 30, 0));
  obs.Form_Load();
  obs.gaugeHost().setMeaFlag(true);
  QList<bool> done;
  obs.gauge().onMeaInitDone = [&](bool ok) { done << ok; };
  obs.gauge().MeaInit();
  // The bound ends the loop if the start-up never reports, and the next check then fails instead
  // of hanging.
  for (int i = 0; i < 2000 && done.isEmpty(); ++i) tick();
  ASSERT_EQ(done, QList<bool>{true});

  EXPECT_EQ(system->clockSets, QVector<DateTime>{at(2024, 3, 15, 10, 30, 15)});
  // Ten days of hourly records, four days built from tips and the ten finished hours of today: 240
  // + 96 + 10 = 346.
  const int hours = 10 * 24 + 4 * 24 + 10;
  EXPECT_EQ(app().RainDataCnt, hours);
  const QStringList lines = readAllLines(vars().DataFile[0]);
  ASSERT_EQ(lines.size(), hours);
  // Hour 5 of the first day is the sixth line, and an hour is labelled by its last minute.
  EXPECT_EQ(lines[5], "2024/03/01,05:59,1.5,,,");
  // The last finished minute before 10:30 is 10:29, and 10 * 60 + 29 = 629.
  EXPECT_EQ(obs.engine.MinutePos, 629);
  EXPECT_EQ(obs.engine.MinuteBuffer[5], 0.5f);
  // Today fills the ring from 0, and the day before lies in the fourth block of 1440 minutes. Its
  // tip at 12:00 is therefore at 3 * 1440 + 720 = 5040.
  EXPECT_EQ(obs.engine.MinuteBuffer[3 * 1440 + 720], 0.5f);
  EXPECT_EQ(obs.WaitTicks, 0);
  EXPECT_EQ(obs.caption, "雨量観測画面 (ｵﾌﾗｲﾝ)");
  EXPECT_EQ(obs.loadText, "処理中.....");
  EXPECT_TRUE(obs.isOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

// No answer is prepared, so each request has to run into its timeout.
TEST_F(RainScreenGaugeTest, SilentGaugeTimesOutAndClosesTheScreen) {
  prgClock().restore(at(2024, 3, 15, 10, 30, 0));
  obs.Form_Load();
  obs.gaugeHost().setMeaFlag(true);
  obs.gauge().MeaInit();
  for (int i = 0; i < 1000 && obs.gauge().busy(); ++i) tick();
  EXPECT_EQ(obs.gauge().meaInitResult(), false);
  // The message is shown from the event loop, not from the tick.
  EXPECT_TRUE(messages->shown.isEmpty());
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, "観測ｲﾆｼｬﾗｲｽﾞ");
  // The clock is asked for once and its silence is tolerated. The fetch after it is sent four
  // times before the start-up gives up.
  EXPECT_EQ(sim.commands.size(), 1 + 4);
  EXPECT_FALSE(obs.isOpen());
  EXPECT_FALSE(obs.MeaFlag());
}

// The computer's clock refused at the start-up's clock read: the tick that
// read the reply goes on, and the refusal is shown from the event loop.
TEST_F(RainScreenGaugeTest, ARefusedClockIsShownFromTheEventLoop) {
  system->refuseClock = true;
  sim.answer("Z0,T", SimAnswer::line("240315 103015"));
  prgClock().restore(at(2024, 3, 15, 10, 30, 0));
  obs.Form_Load();
  obs.gaugeHost().setMeaFlag(true);
  obs.gauge().MeaInit();
  for (int i = 0; i < 5 && obs.gauge().busy(); ++i) tick();
  // A second command proves that the refused clock did not stop the start-up.
  ASSERT_GT(sim.commands.size(), 1) << "the clock's reply was read and the start-up went on";
  EXPECT_TRUE(messages->shown.isEmpty());
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith("ﾊﾟｿｺﾝの時刻を設定できませんでした。"));
  EXPECT_EQ(messages->shown[0].title, "観測ｲﾆｼｬﾗｲｽﾞ");
  // The exchange is still running at this point, so the screen is closed to end it before the
  // fixture goes away.
  obs.Form_Unload();
}

// Closing must stop a running exchange at once, report it as failed and release the port without a
// message.
TEST_F(RainScreenGaugeTest, ClosingTheScreenEndsTheExchange) {
  prgClock().restore(at(2024, 3, 15, 10, 30, 0));
  obs.Form_Load();
  obs.gaugeHost().setMeaFlag(true);
  obs.gauge().MeaInit();
  for (int i = 0; i < 60; ++i) tick();   // the clock wait is over, the fetch runs
  ASSERT_TRUE(obs.gauge().busy());
  obs.Form_Unload();
  EXPECT_FALSE(obs.gauge().busy());
  EXPECT_EQ(obs.gauge().meaInitResult(), false);
  EXPECT_FALSE(app().RainComm->portOpen());
  const int sent = static_cast<int>(sim.commands.size());
  // Keeps the line and the wait counter going without the screen's timer, long enough to show that
  // nothing further is sent.
  for (int i = 0; i < 300; ++i) {
    sim.pump();
    if (app().CommWaitCnt > 0) --app().CommWaitCnt;
  }
  EXPECT_EQ(sim.commands.size(), sent);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RainScreenGaugeTest, DiagnosticListKeepsItsNewestLines) {
  RainScreenGauge& g = obs.gaugeHost();
  // Five lines more than the list holds push out "0" to "4", so "5" becomes the oldest one left.
  for (int i = 0; i < RainScreenGauge::kListLines + 5; ++i) g.diagnostic(QString::number(i));
  EXPECT_EQ(g.List1.size(), RainScreenGauge::kListLines);
  EXPECT_EQ(g.List1.front(), "5");
  EXPECT_EQ(g.List1.back(), QString::number(RainScreenGauge::kListLines + 4));
}

}  // namespace
