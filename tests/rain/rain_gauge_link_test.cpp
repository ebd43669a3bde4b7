// The rain screen's exchanges with the rain gauge, against a scripted gauge
// on a pseudo-terminal: the poll and its reply, the clock synchronisation,
// the history fetch with its time-outs and repeat requests, and how the
// fetched records become hourly rows and minutes of the ring.
#include <gtest/gtest.h>

#include <QVector>

#include "common/app_state.h"
#include "common/screens.h"
#include "fake_rain_host.h"
#include "platform/commport.h"
#include "rain/rain_gauge_link.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

using namespace tv;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::kNak;
using tvtest::SimAnswer;
using tvtest::at;
using tvtest::FakeRainHost;
using tvtest::Row;

namespace {

// A rain download screen that holds the rain port.
class BusyDownload : public LoggerScreen {
 public:
  bool Flag() const override { return true; }
};

// Runs the link against a simulated gauge, one tick at a time. The link talks to the gauge through
// app().RainComm and reports to the fake host, so a test scripts answers in sim, calls the link,
// and then reads the bytes in sim.received and the effects in host.
class RainGaugeLinkTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    app().RainComm = sim.port(1);
    // The program's clock runs with the computer's.
    prgClock().restore(host.now);
  }
  SerialPort& rain() { return *app().RainComm; }
  // One 100 ms period: the gauge, the main window's countdown, the screen's tick.
  void tick() {
    // The gauge moves first, so an answer due now can be read in this same tick. What the link
    // writes in reaction, such as an ACK, needs one more pump() before a test can compare it.
    sim.pump();
    if (app().CommWaitCnt > 0) --app().CommWaitCnt;
    // waitTick() goes first because a running start-up or fetch needs the incoming bytes itself;
    // the poll's reply handler gets the tick only when it returns false.
    if (!link.waitTick()) link.receiveCheck();
  }
  // Returns the ticks used, which the time-out test compares with the countdowns. maxTicks keeps
  // an endless start-up from hanging the test, and the last pump() collects what the link sent in
  // the final tick.
  int runMeaInit(int maxTicks) {
    link.MeaInit();
    int n = 0;
    while (!link.meaInitResult() && n < maxTicks) {
      tick();
      ++n;
    }
    sim.pump();
    return n;
  }
  InstrumentSim sim;
  FakeRainHost host;
  RainGaugeLink link{host};
};

// ---- poll ----------------------------------------------------------------

TEST_F(RainGaugeLinkTest, PollReplyIsAcknowledgedAndEntersTheRunningMinute) {
  sim.answer("R0", SimAnswer::line("240315 0930 0012 012.5 0002.5"));
  // State 1 marks a poll under way, and a valid reply moves it to 2. The minute rain of the reply,
  // 2.5, is added to the 0.5 already collected, giving 3.0.
  host.state = 1;
  host.running = 0.5f;
  link.DataCmdSend();
  EXPECT_EQ(host.command, "R0");
  EXPECT_EQ(host.status, QStringList{"通信中....."});
  tick();
  sim.pump();
  EXPECT_EQ(sim.received, "R0\r" + kAck);
  EXPECT_EQ(host.intensity, 12);
  EXPECT_FLOAT_EQ(host.running, 3.0f);
  EXPECT_EQ(host.state, 2);
  EXPECT_EQ(host.diag, QStringList{"Recv Data=240315 0930 0012 012.5 0002.5  1h Data=12.5  24h Data=2"});
  EXPECT_FALSE(rain().portOpen());
}

TEST_F(RainGaugeLinkTest, LineOutsideThePollIsDroppedUnacknowledgedAndThePortClosed) {
  ASSERT_TRUE(rain().open());
  sim.send("240315 0930 0012 012.5 0002.5\r");
  tick();
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_EQ(host.state, 0);
  EXPECT_EQ(host.running, 0.0f);
  EXPECT_TRUE(host.diag.isEmpty());
  EXPECT_FALSE(rain().portOpen());
}

// A reply counts as a whole or not at all: in the first one the minute rain 2.5 is readable, yet
// the bad intensity keeps it out and running stays 1.0. Each pass opens the port again, since the
// reply before it closed it.
TEST_F(RainGaugeLinkTest, InvalidPollRepliesChangeNothingAndCloseThePort) {
  const char* replies[] = {
      "240315 0930 00x2 012.5 0002.5\r",   // intensity
      "240315 0930 0012 012.5 00-2.5\r",   // minute rain
      "240315 0930 0012 0a2.5 0002.5\r",   // 1-hour value
      "short\r",
      "\r",
  };
  for (const char* r : replies) {
    host.state = 1;
    host.running = 1.0f;
    ASSERT_TRUE(rain().open());
    sim.received.clear();
    sim.send(r);
    tick();
    sim.pump();
    EXPECT_EQ(sim.received, kAck) << r;   // acknowledged as a line
    EXPECT_EQ(host.state, 1) << r;        // the poll is sent again
    EXPECT_EQ(host.running, 1.0f) << r;
    EXPECT_TRUE(host.diag.isEmpty()) << r;
    EXPECT_FALSE(rain().portOpen()) << r;
  }
}

TEST_F(RainGaugeLinkTest, OnlyTheFirstOfTwoLinesInOneReadIsTaken) {
  host.state = 1;
  ASSERT_TRUE(rain().open());
  sim.send("240315 0930 0012 012.5 0002.5\r240315 0931 0012 012.5 0001.0\r");
  tick();
  EXPECT_FLOAT_EQ(host.running, 2.5f);
  EXPECT_EQ(host.diag.size(), 1);
  // The port is closed after the reply; nothing of the second line is left.
  ASSERT_TRUE(rain().open());
  tick();
  EXPECT_FLOAT_EQ(host.running, 2.5f);
}

TEST_F(RainGaugeLinkTest, PollWaitsForTheCrOverSeveralReads) {
  // The reply has 30 bytes with its CR. In pieces of 7, four ticks bring 28, still without the CR,
  // and the fifth brings the rest.
  sim.answer("R0", SimAnswer::line("240315 0930 0012 012.5 0002.5").trickle(7, 1));
  host.state = 1;
  link.DataCmdSend();
  for (int i = 0; i < 4; ++i) {
    tick();
    EXPECT_EQ(host.state, 1) << i;
  }
  tick();
  EXPECT_EQ(host.state, 2);
}

TEST_F(RainGaugeLinkTest, EndlessBytesOnTheRainPortAreBoundedAndCloseIt) {
  ASSERT_TRUE(rain().open());
  for (int i = 0; i < 10 && rain().portOpen(); ++i) {
    sim.send(QByteArray(1000, '7'));
    tick();
  }
  EXPECT_FALSE(rain().portOpen());
  EXPECT_EQ(host.state, 0);
}

TEST_F(RainGaugeLinkTest, RainPortIsLeftAloneWhileTheDownloadOrTheWindPortHoldsTheLine) {
  auto windSim = std::make_unique<InstrumentSim>();
  app().AnemoComm = windSim->port(2);
  ASSERT_TRUE(app().AnemoComm->open());
  link.DataCmdSend();
  link.ClockSyncSend();
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_TRUE(host.command.isEmpty());
  // The wind port is released first, so that from here on only the download screen can hold the
  // link back.
  app().AnemoComm->close();

  screens().downLoad = std::make_shared<BusyDownload>();
  host.state = 1;
  link.DataCmdSend();
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());
  ASSERT_TRUE(rain().open());
  sim.send("240315 0930 0012 012.5 0002.5\r");
  tick();
  EXPECT_TRUE(rain().portOpen());
  EXPECT_EQ(host.state, 1);
}

TEST_F(RainGaugeLinkTest, ClockReplyBranchSetsTheComputersClockWithoutAck) {
  // The pending command picks the branch: after T the line is read as a time, here 2024-03-15
  // 09:30:07. Unlike the start-up's reply to Z0,T it gets no ACK, and the command goes back to R0
  // for the next poll.
  host.command = "T";
  ASSERT_TRUE(rain().open());
  sim.send("240315 093007\r");
  tick();
  sim.pump();
  EXPECT_EQ(system->clockSets, QVector<DateTime>{at(2024, 3, 15, 9, 30, 7)});
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_EQ(host.command, "R0");
  EXPECT_FALSE(rain().portOpen());
}

// ---- start-up ------------------------------------------------------------

class MeaInitTest : public RainGaugeLinkTest {
 protected:
  void scriptFullGauge() {
    // The ranges follow from host.now, 15 March 10:30: hourly totals (G) up to five days ago,
    // single tips (F) for the four days before today, then today's tips. An hourly record holds
    // date, hour and rain; a tip holds date and time and is worth 0.5.
    sim.answer("Z0,T", SimAnswer::line("240315 103015"));
    sim.answer("G240301,240310", SimAnswer::records({"24030105 001.5", "24030923 012.0"}));
    sim.answer("F240311,240314",
               SimAnswer::records({"240311 000010", "240313 235930", "240314 120005", "240314 120040"},
                                  "240314 235950"));
    sim.answer("F240315,240315", SimAnswer::records({"240315 000500", "240315 102910", "240315 103005"}));
  }
  // Returns -1 for an hour without a row, so a missing hour cannot pass for one with 0 rain.
  float hourValue(const DateTime& d, int h) const {
    for (const Row& r : host.rows)
      if (r.date == d && r.hour == h) return r.value;
    return -1;
  }
};

TEST_F(MeaInitTest, FullStartUpSetsTheClockFillsTheHoursAndTheRing) {
  scriptFullGauge();
  runMeaInit(5000);
  ASSERT_EQ(link.meaInitResult(), true);

  // Each record line is acknowledged and so is the closing line, which makes 2 + 1, 4 + 1 and 3 +
  // 1 ACKs. In the second fetch the closing line is itself a tip, and it counts.
  EXPECT_EQ(sim.received, "Z0,T\r" + kAck + "G240301,240310\r" + kAck.repeated(3) + "F240311,240314\r" +
                              kAck.repeated(5) + "F240315,240315\r" + kAck.repeated(4));
  EXPECT_EQ(system->clockSets, QVector<DateTime>{at(2024, 3, 15, 10, 30, 15)});
  EXPECT_TRUE(messages->shown.isEmpty());

  // Hours: the month from its first day (no data yet), up to the hour
  // before the computer's hour.
  EXPECT_EQ(host.rows.size(), 10 * 24 + 4 * 24 + 10);
  EXPECT_EQ(app().RainDataCnt, host.rows.size());
  EXPECT_EQ(host.rows.front(), (Row{at(2024, 3, 1), 0, 0}));
  EXPECT_EQ(host.rows.back(), (Row{at(2024, 3, 15), 9, 0}));
  EXPECT_EQ(hourValue(at(2024, 3, 1), 5), 1.5f);
  EXPECT_EQ(hourValue(at(2024, 3, 9), 23), 12.0f);
  EXPECT_EQ(hourValue(at(2024, 3, 11), 0), 0.5f);
  EXPECT_EQ(hourValue(at(2024, 3, 14), 12), 1.0f);
  EXPECT_EQ(hourValue(at(2024, 3, 14), 23), 0.5f);   // from the closing line's record
  EXPECT_EQ(hourValue(at(2024, 3, 15), 0), 0.5f);
  EXPECT_EQ(host.saved.size(), host.rows.size());
  EXPECT_EQ(host.saved[5].hour, 559);   // hour 5, minute 59
  EXPECT_EQ(fileVars().LastDate, at(2024, 3, 15));
  EXPECT_EQ(fileVars().LastHour, 9);

  // Ring: the previous days by days ago, today over the oldest day.
  EXPECT_EQ(host.pos, 629);
  EXPECT_EQ(host.ring[5], 0.5f);        // today 00:05
  EXPECT_EQ(host.ring[629], 0.5f);      // today 10:29, the last closed minute
  EXPECT_EQ(host.ring[630], 0.0f);      // 10:30 is the running minute
  EXPECT_EQ(host.ring[0], 0.0f);        // the tip of four days ago, overwritten by today
  EXPECT_EQ(host.ring[2 * 1440 + 23 * 60 + 59], 0.5f);
  EXPECT_EQ(host.ring[3 * 1440 + 12 * 60], 1.0f);
  EXPECT_EQ(host.ring[5759], 0.5f);
  // Eight tips of 0.5 came in, 4.0 in all. The one of 11 March 00:00 gives way to today and the
  // one of 10:30:05 belongs to the running minute, which leaves 3.0.
  float sum = 0;
  for (float v : host.ring) sum += v;
  EXPECT_FLOAT_EQ(sum, 3.0f);
  EXPECT_EQ(host.totals, 1);

  EXPECT_EQ(host.offline, 1);
  EXPECT_EQ(host.unloads, 0);
  EXPECT_EQ(host.wait, 0);
  EXPECT_EQ(host.hourglasses, 1);
  EXPECT_FALSE(host.timer);
  EXPECT_FALSE(rain().portOpen());
  EXPECT_TRUE(host.status.contains("2024/03/11 Reading..."));
}

TEST_F(MeaInitTest, SilentGaugeTimesOutAfterFourSendsWithTheMessage) {
  int ticks = runMeaInit(5000);
  ASSERT_EQ(link.meaInitResult(), false);
  EXPECT_EQ(sim.commands, QList<QByteArray>() << "Z0,T" << QList<QByteArray>(4, "G240301,240310"));
  EXPECT_EQ(sim.received, "Z0,T\r" + QByteArray("G240301,240310\r").repeated(4));
  EXPECT_EQ(ticks, 49 + 4 * 50);   // the clock wait, then four countdowns
  EXPECT_TRUE(system->clockSets.isEmpty());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, "通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。");
  EXPECT_EQ(messages->shown[0].style, 16);
  EXPECT_EQ(messages->shown[0].title, "観測ｲﾆｼｬﾗｲｽﾞ");
  EXPECT_FALSE(host.mea);
  EXPECT_EQ(host.offline, 1);
  EXPECT_EQ(host.unloads, 1);
  EXPECT_TRUE(host.rows.isEmpty());
  EXPECT_FALSE(rain().portOpen());
}

TEST_F(MeaInitTest, TrickledRecordsAreAskedAgainAtMostThreeTimesEachAttempt) {
  sim.answer("Z0,T", SimAnswer::line("240315 103015"));
  SimAnswer slow = SimAnswer::records({"24030105 001.5"});
  slow.trickle(1, 10);
  sim.answer("G240301,240310", slow);
  runMeaInit(10000);
  ASSERT_EQ(link.meaInitResult(), false);
  // Between two sends of the command at most three NAKs.
  int naks = 0, sends = 0;
  for (const QByteArray& e : sim.events) {
    if (e.startsWith("G")) {
      ++sends;
      naks = 0;
    } else if (e == "NAK") {
      EXPECT_LE(++naks, 3);
    }
  }
  EXPECT_EQ(sends, 4);
  EXPECT_EQ(sim.naks, 12);
  ASSERT_EQ(host.diag.size(), 12);
  // Only 10 of the record's 14 characters had come when the first NAK went out. The retry number
  // starts again with each of the four sends, so index 3 shows 1 again and the total is 4 x 3 =
  // 12.
  EXPECT_EQ(host.diag[0], "RecvData = 24030105 0  Retry = 1");
  EXPECT_TRUE(host.diag[1].endsWith("  Retry = 2"));
  EXPECT_TRUE(host.diag[2].endsWith("  Retry = 3"));
  EXPECT_TRUE(host.diag[3].endsWith("  Retry = 1"));
  EXPECT_EQ(messages->count("観測ｲﾆｼｬﾗｲｽﾞ"), 1);
}

TEST_F(MeaInitTest, SilentClockGoesOnWithTheFetchAndLeavesTheClockAlone) {
  scriptFullGauge();
  sim.answer("Z0,T", SimAnswer{});   // no reply
  runMeaInit(5000);
  EXPECT_EQ(link.meaInitResult(), true);
  EXPECT_TRUE(system->clockSets.isEmpty());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(MeaInitTest, RefusedClockIsToldAndTheStartUpGoesOn) {
  scriptFullGauge();
  system->refuseClock = true;
  runMeaInit(5000);
  EXPECT_EQ(link.meaInitResult(), true);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith("ﾊﾟｿｺﾝの時刻を設定できませんでした。"));
  EXPECT_EQ(messages->shown[0].title, "観測ｲﾆｼｬﾗｲｽﾞ");
}

TEST_F(MeaInitTest, RainPortHeldElsewhereEndsTheStartUpAndStaysOpenForItsHolder) {
  ASSERT_TRUE(rain().open());
  runMeaInit(100);
  EXPECT_EQ(link.meaInitResult(), false);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, "ﾎﾟｰﾄは既に開かれています。");
  EXPECT_EQ(host.unloads, 1);
  EXPECT_TRUE(rain().portOpen());
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());

  // Set again so that the check below shows LoggerDataRead() clearing it by itself, and not the
  // start-up that failed before.
  host.mea = true;
  messages->clear();
  EXPECT_FALSE(link.LoggerDataRead(-1, 1));
  EXPECT_FALSE(host.mea);
  EXPECT_TRUE(rain().portOpen());
}

TEST_F(MeaInitTest, OperatorStopDuringTheFetchEndsItWithoutTheTimeoutMessage) {
  sim.answer("Z0,T", SimAnswer::line("240315 103015"));
  link.MeaInit();
  for (int i = 0; i < 20; ++i) tick();
  // Plain silence would lead to four sends and the time-out message; with mea cleared, the
  // countdown already running is the last one.
  host.mea = false;   // the screen was stopped meanwhile
  for (int i = 0; i < 200 && !link.meaInitResult(); ++i) tick();
  EXPECT_EQ(link.meaInitResult(), false);
  EXPECT_EQ(sim.commands.size(), 2);   // the clock and one send of the fetch
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(MeaInitTest, AbortEndsEverythingAtOnce) {
  QList<bool> done;
  // abort() reports the end through this callback with false. The list would show a second call.
  link.onMeaInitDone = [&](bool ok) { done << ok; };
  link.MeaInit();
  tick();
  link.abort();
  EXPECT_FALSE(link.busy());
  EXPECT_FALSE(rain().portOpen());
  EXPECT_EQ(host.wait, 0);
  EXPECT_EQ(link.meaInitResult(), false);
  EXPECT_EQ(done, QList<bool>{false});
  EXPECT_EQ(host.unloads, 0);
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(sim.commands.size(), 1);
}

// ---- processing of the fetched records -----------------------------------

class FetchedRecordsTest : public RainGaugeLinkTest {
 protected:
  // Fetches 'records' with "F" for today and leaves them in the store.
  void fetch(const QList<QByteArray>& records, const QByteArray& last = {}) {
    // The store is made to look up to date, and mode 0 asks for today alone, which gives the
    // command scripted below. The gauge sends whatever is scripted, so a test can slip in records
    // of other days.
    app().RainDataCnt = 1;
    fileVars().LastDate = host.now.datePart();
    sim.answer("F240315,240315", SimAnswer::records(records, last));
    ASSERT_TRUE(link.LoggerDataRead(0, 0));
    for (int i = 0; i < 200 && link.busy(); ++i) tick();
    ASSERT_FALSE(link.busy());
  }
};

TEST_F(FetchedRecordsTest, HourSumTakesHourlyRecordsAndCountsTips) {
  fetch({"24031408 003.5", "240315 000510", "240315 003000", "garbage!!!!!!", "24031501 002.0", "240315 020000",
         "240315 020100", "240315 040000"});
  struct Case {
    DateTime date;
    int hour;
    int startIndex;
    float value;
    int nextIndex;
  } cases[] = {
      {at(2024, 3, 14), 8, 0, 3.5f, 1},   // hourly record
      {at(2024, 3, 15), 0, 0, 1.0f, 4},   // earlier and garbage passed over, two tips, stops at hour 1
      {at(2024, 3, 15), 1, 3, 2.0f, 5},   // garbage passed over, hourly record
      {at(2024, 3, 15), 2, 5, 1.0f, 7},
      {at(2024, 3, 15), 3, 7, 0.0f, 7},   // nothing: left on the later record
      {at(2024, 3, 15), 5, 7, 0.0f, 8},
  };
  // index goes in as the place to start and comes back as the first record not used up. A record
  // of a later hour has to stay for its own hour: hour 3 returns 0 and leaves 7, where the tip of
  // 04:00 waits. Asking for hour 5 passes it over and ends at 8.
  for (const auto& c : cases) {
    int index = c.startIndex;
    EXPECT_EQ(link.HourSumGet(c.date, c.hour, index), c.value) << c.hour;
    EXPECT_EQ(index, c.nextIndex) << c.hour;
  }
}

TEST_F(FetchedRecordsTest, PreviousDaysPlaceOnlyTheirOwnTips) {
  // The 9s show that this pass writes the whole ring, zeros included. It must therefore run before
  // the pass for today, whose minutes it would wipe out.
  host.ring.fill(9.0f);
  fetch({"240310 120000",    // five days ago: ignored
         "240311 000000",    // four days ago: index 0
         "240314 235900",    // yesterday: the ring's end
         "240315 080000",    // today: not for this pass
         "240316 080000",    // a day ahead of the computer: ignored
         "24031409 001.0",   // an hour's total, not a tip
         "240314 2x5900",    // unreadable
         "240314 100000"},
        "240314 110000");
  link.TipsToBuffer(-1);
  std::array<float, RainGaugeHost::kRingMinutes> want{};
  want[0] = 0.5f;
  want[5759] = 0.5f;
  // Days lie oldest first, four days ago from 0 and yesterday from 3 x 1440 = 4320; 10:00 adds 600
  // and gives 4920.
  want[3 * 1440 + 600] = 0.5f;
  want[3 * 1440 + 660] = 0.5f;
  EXPECT_EQ(host.ring, want);
}

TEST_F(FetchedRecordsTest, ShortRecordEndsThePlacement) {
  // An unreadable record of full length is passed over in the test above, but a record cut short
  // ends the pass, so the tip after it is not placed.
  fetch({"240314 100000", "24031", "240314 110000"});
  link.TipsToBuffer(-1);
  EXPECT_EQ(host.ring[3 * 1440 + 600], 0.5f);
  EXPECT_EQ(host.ring[3 * 1440 + 660], 0.0f);
}

TEST_F(FetchedRecordsTest, TodayFillsUpToTheLastClosedMinuteWhateverTheOrder) {
  host.ring.fill(9.0f);
  // At 10:30 the last closed minute is 10 x 60 + 30 - 1 = 629. The old values up to there are
  // cleared before tips are added, so the two tips of 00:00 give exactly 1.0 although another
  // record lies between them.
  fetch({"240315 000000", "240315 100000", "240315 000000", "240315 102959", "240315 103000",
         "240314 100100"});
  link.TipsToBuffer(0);
  EXPECT_EQ(host.pos, 629);
  EXPECT_EQ(host.ring[0], 1.0f);
  EXPECT_EQ(host.ring[600], 0.5f);
  EXPECT_EQ(host.ring[601], 0.0f);   // yesterday's tip is not today's
  EXPECT_EQ(host.ring[629], 0.5f);
  EXPECT_EQ(host.ring[630], 9.0f);   // the running minute and beyond are left alone
  EXPECT_EQ(host.totals, 1);
}

TEST_F(FetchedRecordsTest, AtMidnightThePositionWrapsToTheRingsEnd) {
  host.now = at(2024, 3, 15, 0, 0, 40);
  host.ring.fill(9.0f);
  fetch({"240315 000010"});
  // The position would be 0 - 1, which becomes 5759, the end of yesterday. No minute of today is
  // closed yet, so index 0 is not touched: the tip of 00:00:10 belongs to the running minute.
  link.TipsToBuffer(0);
  EXPECT_EQ(host.pos, 5759);
  EXPECT_EQ(host.ring[0], 9.0f);
  EXPECT_EQ(host.totals, 1);
}

TEST_F(FetchedRecordsTest, MidnightStartUpReadsTheRingInTimeOrder) {
  // Four previous days, then no closed minute of today yet.
  host.now = at(2024, 3, 15, 0, 0, 30);
  fetch({"240311 000000", "240314 235900"});
  link.TipsToBuffer(-1);
  link.TipsToBuffer(0);
  ASSERT_EQ(host.pos, 5759);
  EXPECT_EQ(host.ring[host.pos], 0.5f);   // the last closed minute: yesterday 23:59
  EXPECT_EQ(host.ring[(host.pos + 1) % 5760], 0.5f);   // the oldest: four days ago 00:00
}

// ---- ranges and hours ----------------------------------------------------

TEST_F(RainGaugeLinkTest, FetchRangeFollowsTheLastStoredHour) {
  struct Case {
    const char* name;
    int32_t count;
    DateTime lastDate;
    int16_t lastHour;
    int mode, days;
    const char* from;
    const char* to;
    qint64 progress;
  } cases[] = {
      {"no data: the month from its first day", 0, {}, 0, -1, 5, "240301", "240310", 10 * 24},
      {"old data ending at 23: the next day", 5, at(2024, 3, 2), 23, -1, 5, "240303", "240310", 8 * 24},
      {"old data ending earlier: that day", 5, at(2024, 3, 2), 12, -1, 5, "240302", "240310", 9 * 24},
      {"recent data: four days ago", 5, at(2024, 3, 12), 4, -1, 1, "240311", "240314", 3000},
      {"today", 5, at(2024, 3, 12), 4, 0, 0, "240315", "240315", 500},
  };
  // A day whose last stored hour is below 23 is asked for again from its start; after hour 23 the
  // next day is enough. With days 1 the range begins four days ago even if some of those hours are
  // stored, because the ring needs the tips of all four days.
  for (const auto& c : cases) {
    app().RainDataCnt = c.count;
    fileVars().LastDate = c.lastDate;
    fileVars().LastHour = c.lastHour;
    QByteArray from, to;
    link.FetchRange(c.mode, from, to, c.days);
    EXPECT_EQ(from, c.from) << c.name;
    EXPECT_EQ(to, c.to) << c.name;
  }
  app().RainDataCnt = 0;
  QByteArray from, to;
  link.FetchRange(-1, from, to, 5);
  // With no data, the last stored hour is set to the one just before the month, so that storing
  // goes on with 1 March, hour 0.
  EXPECT_EQ(fileVars().LastDate, at(2024, 2, 29));
  EXPECT_EQ(fileVars().LastHour, 23);
}

TEST_F(RainGaugeLinkTest, HistoryHoursStoreStopsBeforeTheComputersHour) {
  struct Case {
    const char* name;
    DateTime lastDate;
    int16_t lastHour;
    DateTime d;
    int rows;
    Row first;
    int16_t endHour;
  } cases[] = {
      {"same day", at(2024, 3, 15), 4, at(2024, 3, 15), 5, {at(2024, 3, 15), 5, 0}, 9},
      {"yesterday from 23", at(2024, 3, 14), 23, at(2024, 3, 15), 10, {at(2024, 3, 15), 0, 0}, 9},
      {"past day whole", at(2024, 3, 12), 20, at(2024, 3, 14), 3 + 24 + 24, {at(2024, 3, 12), 21, 0}, 23},
      {"already stored", at(2024, 3, 15), 23, at(2024, 3, 14), 0, {}, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.rows.clear();
    fileVars().LastDate = c.lastDate;
    fileVars().LastHour = c.lastHour;
    // Rows run from the hour after the last stored one to hour 23 of the given day or, on the
    // computer's own day, to the hour before the current one. From 12 March hour 20 to 14 March
    // this is 3 + 24 + 24 = 51 rows.
    link.HistoryHoursStore(c.d);
    EXPECT_EQ(host.rows.size(), c.rows) << c.name;
    if (c.rows > 0) {
      EXPECT_EQ(host.rows.front(), c.first) << c.name;
      EXPECT_EQ(fileVars().LastDate, c.d) << c.name;
      EXPECT_EQ(fileVars().LastHour, c.endHour) << c.name;
    }
  }
}

// The hours the gauge's history stores end at the earlier of the two
// clocks: an hour after the program's clock would stand in the way of the
// screen's own hours.
TEST_F(RainGaugeLinkTest, HistoryHoursStopBeforeTheProgramsHourWhenItIsBehind) {
  for (const DateTime& program : {at(2024, 3, 15, 7, 30, 0), at(2024, 3, 14, 22, 10, 0)}) {
    SCOPED_TRACE(program.standardText().toStdString());
    prgClock().restore(program);
    host.rows.clear();
    fileVars().LastDate = at(2024, 3, 14);
    fileVars().LastHour = 20;
    link.HistoryHoursStore(at(2024, 3, 15));
    ASSERT_FALSE(host.rows.empty());
    const Row& last = host.rows.back();
    // At 07:30 the last row is hour 6, which closes at 06:59; at 22:10 on the day before it is
    // hour 21. The next check adds that no closed hour is left out before the program's current
    // one.
    EXPECT_LT(last.date.addSecs(int64_t(last.hour) * 3600 + 59 * 60), program);
    EXPECT_EQ(last.date.addSecs(int64_t(last.hour + 1) * 3600), program.datePart().addSecs(program.hour() * 3600));
  }
}

TEST(RainGaugeTimeBack, OneMinuteBackAcrossHoursAndDays) {
  struct Case {
    int h, m;
    DateTime date;
    int wantH, wantM;
    DateTime wantDate;
  } cases[] = {
      {10, 30, at(2024, 3, 1), 10, 29, at(2024, 3, 1)},
      {10, 0, at(2024, 3, 1), 9, 59, at(2024, 3, 1)},
      {0, 0, at(2024, 3, 1), 23, 59, at(2024, 2, 29)},
  };
  for (const auto& c : cases) {
    DateTime d = c.date;
    int h = c.h, m = c.m;
    // All three arguments are changed in place; the date moves only from 00:00, and 1 March goes
    // back to 29 February as 2024 is a leap year.
    RainGaugeLink::TimeBack(d, h, m);
    EXPECT_EQ(h, c.wantH);
    EXPECT_EQ(m, c.wantM);
    EXPECT_EQ(d, c.wantDate);
  }
}

}  // namespace
