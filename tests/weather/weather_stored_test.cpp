// The combined screen's stored records: the start of the wind range, and
// the rain logger's records fetched over the one line (against a scripted
// logger on a pseudo-terminal) and turned into hourly rows and the ring.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "fake_weather_host.h"
#include "platform/commport.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"
#include "support/memory_port.h"
#include "weather/weather_stored.h"

using namespace tv;
using tvtest::FakeWeatherHost;
using tvtest::HourRow;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::kNak;
using tvtest::MemoryPort;
using tvtest::SimAnswer;
using tvtest::wat;

namespace {

// A tip of the gauge at hh:nn:ss and an hour's rain, as the logger stores them.
QByteArray tip(const char* day, int h, int m, int s = 0) {
  // Pads to two digits: hour 23, minute 5 and second 0 on day 240314 give "240314 230500".
  auto n = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
  return QByteArray(day) + " " + n(h) + n(m) + n(s);
}
// The hour stands directly behind the day, before the space, which sets this form apart from a
// tip: hour 1 with "002.5" gives "24031501 002.5".
QByteArray hourRec(const char* day, int h, const char* mm) {
  return QByteArray(day) + QByteArray::number(h).rightJustified(2, '0') + " " + mm;
}

// Joins the real link and record store to a scripted logger and a fake screen. Tests script the
// answer, drive the fetch with run() and then look at what the logger received and what the host
// was told.
class WeatherStoredTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // If the pseudo-terminal cannot be opened, this ends the set-up and the test body is not run.
    ASSERT_TRUE(sim.isOpen());
    app().RainComm = sim.port(1);
    // Any count above zero will do; with 0 the rain range would start at the first of the month.
    app().RainDataCnt = 10;
    host.mea = 2;
    host.now = wat(2024, 3, 15, 14, 20, 5);
    // The program's clock runs with the computer's.
    prgClock().restore(host.now);
  }
  // Runs the fetch to its end (or 'maxTicks').
  int run(int mode, int days, int maxTicks) {
    // Gives back the number of ticks used. The logger is pumped before each tick so that its
    // answer is there for the link to read.
    stored.LoggerDataRead(mode, days);
    int n = 0;
    // The result is empty while the fetch runs, and this asks only whether there is one. A failed
    // fetch, whose result is false, therefore ends the loop as well.
    while (!stored.fetchResult() && n < maxTicks) {
      sim.pump();
      link.tick();
      ++n;
    }
    // Hands the logger what the last tick sent, such as the final acknowledgement.
    sim.pump();
    return n;
  }
  // The order matters: the link is built on the host and the store on both, and members are
  // constructed in the order they are declared.
  InstrumentSim sim;
  FakeWeatherHost host;
  WeatherLink link{host};
  WeatherStored stored{link, host};
};

TEST_F(WeatherStoredTest, WindRangeStart) {
  app().clock.restore(wat(2024, 5, 17, 9, 0, 0));
  // Without wind rows the range starts at 00:00 on the first of the month. An end of exactly 24:00
  // becomes 00:00 of the next day, while 23:00 and 24:10 stay as they are.
  const struct {
    int32_t windRows;
    WindPeriodEnd last, expected;
  } cases[] = {
      {0, {wat(2024, 4, 3), 10, 20}, {wat(2024, 5, 1), 0, 0}},
      {5, {wat(2024, 5, 16), 24, 0}, {wat(2024, 5, 17), 0, 0}},
      {5, {wat(2024, 5, 16), 23, 0}, {wat(2024, 5, 16), 23, 0}},
      {5, {wat(2024, 5, 16), 24, 10}, {wat(2024, 5, 16), 24, 10}},
  };
  for (const auto& c : cases) {
    app().AnemoDataCnt = c.windRows;
    host.last = c.last;
    EXPECT_TRUE(stored.AnemoRangeStart());
    EXPECT_EQ(host.last.date, c.expected.date);
    EXPECT_EQ(host.last.hour, c.expected.hour);
    EXPECT_EQ(host.last.minute, c.expected.minute);
  }
}

TEST_F(WeatherStoredTest, RainRangeFromTheLastRowOrFourDaysBack) {
  // Today is 15 March. With mode -1 the range ends 'days' before today, so 5 gives the 10th; mode
  // 0 asks for today alone.
  const struct {
    int32_t rainRows;
    DateTime last;
    int16_t lastHour;
    int mode, days;
    const char *from, *to;
  } cases[] = {
      {10, wat(2024, 3, 5), 23, -1, 5, "240306", "240310"},   // 10 days old, hour 23: the next day
      {10, wat(2024, 3, 5), 12, -1, 5, "240305", "240310"},
      {10, wat(2024, 3, 13), 12, -1, 1, "240311", "240314"},  // 2 days old: today - 4
      {0, wat(2024, 3, 13), 12, -1, 1, "240301", "240314"},   // no rain data: the first of the month
      {10, wat(2024, 3, 13), 12, 0, 0, "240315", "240315"},
  };
  for (const auto& c : cases) {
    app().RainDataCnt = c.rainRows;
    host.rainLast = c.last;
    host.rainLastHourValue = c.lastHour;
    QByteArray from, to;
    stored.RainRangeMake(c.mode, from, to, c.days);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    // Without rain data the last row is set to hour 23 of the day before the first, here 29
    // February, so that the hours to make begin at 00:00 on the 1st.
    if (c.rainRows == 0) {
      EXPECT_EQ(host.rainLast, wat(2024, 2, 29));
      EXPECT_EQ(host.rainLastHourValue, 23);
    }
  }
}

TEST_F(WeatherStoredTest, AFetchAcknowledgesEachRecordThenMakesTheMissingHours) {
  // The last row is yesterday 22:00; the computer's clock 14:20.
  const QList<QByteArray> recs = {tip("240314", 23, 5), tip("240314", 23, 40), tip("240315", 0, 1),
                                  hourRec("240315", 1, "002.5"), tip("240315", 13, 59, 59)};
  sim.answer("F240315,240315", SimAnswer::records(recs, tip("240315", 14, 10)));
  run(0, 0, 100);
  ASSERT_EQ(stored.fetchResult(), true);
  // One acknowledgement for each of the five records and one for the closing record.
  EXPECT_EQ(sim.received, "F240315,240315\r" + kAck.repeated(6));
  EXPECT_EQ(stored.RecBuf().size(), 6);
  EXPECT_EQ(stored.RecMax(), 5);
  EXPECT_EQ(host.status.first(), QStringLiteral("雨量ﾃﾞｰﾀ 2024/03/14 DownLoading....."));
  EXPECT_EQ(host.mea, 2);
  EXPECT_FALSE(host.recvTimer);
  EXPECT_FALSE(app().RainComm->portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());

  host.hours.clear();
  stored.RainRecProc(wat(2024, 3, 15));
  // Hour 14 is still running at 14:20 and gets no row, although a tip at 14:10 was fetched. A tip
  // counts 0.5 mm, so the two in yesterday's hour 23 make 1.0; hour 1 takes its 2.5 from the hour
  // record.
  ASSERT_EQ(host.hours.size(), 15);   // yesterday 23, today 0 to 13
  EXPECT_EQ(host.hours[0], (HourRow{wat(2024, 3, 14), 23, 1.0f}));
  EXPECT_EQ(host.hours[1], (HourRow{wat(2024, 3, 15), 0, 0.5f}));
  EXPECT_EQ(host.hours[2], (HourRow{wat(2024, 3, 15), 1, 2.5f}));
  EXPECT_EQ(host.hours[14], (HourRow{wat(2024, 3, 15), 13, 0.5f}));
  EXPECT_EQ(host.saved, host.hours);
  EXPECT_EQ(host.rainLast, wat(2024, 3, 15));
  EXPECT_EQ(host.rainLastHourValue, 13);
  EXPECT_TRUE(host.status.contains(QStringLiteral("雨量ﾃﾞｰﾀ 2024/03/15 処理中.....")));

  stored.TodayMinuteFill(0);
  // With today's records alone the index is the minute of the day: 00:01 is 1 and 13:59 is 839.
  // The position ends at 859, the last full minute before 14:20.
  EXPECT_EQ(host.ring[0 * 60 + 1], 0.5f);
  EXPECT_EQ(host.ring[13 * 60 + 59], 0.5f);
  EXPECT_EQ(host.pos, 14 * 60 + 19);
  EXPECT_EQ(host.totals, 1);
}

TEST_F(WeatherStoredTest, HourSumOfStampsAndOfAnHourRecord) {
  sim.answer("F240315,240315",
             SimAnswer::records({tip("240315", 10, 1), tip("240315", 10, 20), tip("240315", 10, 59)},
                                hourRec("240315", 11, "004.5")));
  run(0, 0, 100);
  ASSERT_EQ(stored.fetchResult(), true);
  // The index is passed by reference and moves past the records used, so hours have to be asked
  // for in time order with the same variable: three tips take it to 3, the hour record to 4.
  int i = 0;
  EXPECT_FLOAT_EQ(stored.HourSumGet(wat(2024, 3, 15), 10, i), 1.5f);
  EXPECT_EQ(i, 3);
  EXPECT_FLOAT_EQ(stored.HourSumGet(wat(2024, 3, 15), 11, i), 4.5f);
  EXPECT_EQ(i, 4);
}

TEST_F(WeatherStoredTest, OlderDaysGoIntoTheFourDayRing) {
  // The last row is one day old, so the start is today - 4, the 11th, while five days back gives
  // the 10th as the end. The request goes out with its start after its end.
  sim.answer("G240311,240310", SimAnswer::records({tip("240311", 0, 0), tip("240314", 23, 59), tip("240310", 5, 0)}));
  host.rainLast = wat(2024, 3, 14);
  run(-1, 5, 100);
  ASSERT_EQ(stored.fetchResult(), true);
  EXPECT_EQ(sim.commands, QList<QByteArray>{"G240311,240310"});
  stored.TodayMinuteFill(-1);
  EXPECT_EQ(host.ring[0], 0.5f);            // four days back, 00:00
  // The ring holds four days of 1440 minutes with the oldest first, so yesterday is day 3 and its
  // last minute is entry 5759.
  EXPECT_EQ(host.ring[3 * 1440 + 1439], 0.5f);   // yesterday 23:59
  float sum = 0;
  for (float v : host.ring) sum += v;
  EXPECT_EQ(sum, 1.0f);   // the fifth day back is not in the ring
}

TEST_F(WeatherStoredTest, SilenceGetsThreeNaksThenTheTimeOut) {
  QList<bool> done;
  stored.onFetchDone = [&](bool ok) { done << ok; };
  const int ticks = run(0, 0, 2000);
  ASSERT_EQ(stored.fetchResult(), false);
  EXPECT_EQ(done, QList<bool>{false});
  // Four waits of 99 ticks: one after the request and one after each of the three repeats, 396 in
  // all.
  EXPECT_EQ(ticks, 4 * 99);
  EXPECT_EQ(sim.received, "F240315,240315\r" + kNak.repeated(3));
  EXPECT_EQ(host.diag, (QStringList{"RecvData =   Retry = 1", "RecvData =   Retry = 2", "RecvData =   Retry = 3"}));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ"));
  EXPECT_EQ(messages->shown[0].style, 16);
  EXPECT_EQ(host.mea, 0);
  EXPECT_EQ(host.offline, 1);
  EXPECT_FALSE(app().RainComm->portOpen());
}

TEST_F(WeatherStoredTest, AGarbledRecordIsAskedAgain) {
  SimAnswer a = SimAnswer::records({tip("240315", 1, 0), tip("240315", 2, 0)}, tip("240315", 3, 0));
  // Replaces only the first sending of the second record; the repeat after the NAK is intact.
  a.firstTry[1] = "2403\x01\xff";
  sim.answer("F240315,240315", a);
  run(0, 0, 300);
  ASSERT_EQ(stored.fetchResult(), true);
  EXPECT_EQ(sim.received, "F240315,240315\r" + kAck + kNak + kAck + kAck);
  ASSERT_EQ(stored.RecBuf().size(), 3);
  // The garbled sending is not kept, and a stored record still carries its closing comma.
  EXPECT_EQ(stored.RecBuf()[1], tip("240315", 2, 0) + ",");
}

TEST_F(WeatherStoredTest, AStopMeanwhileEndsWithoutTheMessage) {
  stored.LoggerDataRead(0, 0);
  for (int i = 0; i < 20; ++i) link.tick();
  // Stands for the observation being stopped while the fetch waits. The 20 ticks before and up to
  // 400 after exceed the 396 of a full time-out, so the fetch has room to end here even if the
  // stop is noticed only then.
  host.mea = 0;
  for (int i = 0; i < 400 && !stored.fetchResult(); ++i) link.tick();
  EXPECT_EQ(stored.fetchResult(), false);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(app().RainComm->portOpen());
}

TEST_F(WeatherStoredTest, MoreRecordsThanTheStoreHoldsEndLikeATimeOut) {
  auto port = std::make_shared<MemoryPort>();
  app().RainComm = port;
  QByteArray flood;
  for (int i = 0; i < WeatherLink::kStoreSize; ++i) flood += tip("240315", 1, 0) + ",";
  // Records are put in before and after the start, so the one tick below meets more than the store
  // holds whether or not the start empties the port.
  port->arrive(flood);
  stored.LoggerDataRead(0, 0);
  port->arrive(flood);
  link.tick();
  EXPECT_EQ(stored.fetchResult(), false);
  EXPECT_LE(stored.RecBuf().size(), WeatherLink::kStoreSize);
  EXPECT_EQ(messages->count(QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ")), 1);
  EXPECT_EQ(host.mea, 0);
}

TEST_F(WeatherStoredTest, APortThatCannotBeOpenedEndsTheFetch) {
  auto port = std::make_shared<MemoryPort>();
  port->failOpen = true;
  app().RainComm = port;
  stored.LoggerDataRead(0, 0);
  // The result is there without a single tick: the failure is settled within the call that starts
  // the fetch, and the receive timer is left off.
  EXPECT_EQ(stored.fetchResult(), false);
  EXPECT_EQ(host.mea, 0);
  EXPECT_FALSE(host.recvTimer);
}

}  // namespace
