// The wind screen's exchange with the wind meter, against a scripted meter
// on a pseudo-terminal: the polling cycle and its recovery, the range
// collection, the clock read and the clock setting, and the start-up
// collection with its repeat requests and time-out.
#include <gtest/gtest.h>

#include <QVector>

#include "common/app_state.h"
#include "fake_wind_host.h"
#include "link/link.h"
#include "platform/commport.h"
#include "storage/settings_vars.h"
#include "support/link_test.h"
#include "support/memory_port.h"
#include "wind/wind_meter_link.h"

using namespace tv;
using tvtest::FakeWindHost;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::kNak;
using tvtest::periodRecord;
using tvtest::MemoryPort;
using tvtest::SimAnswer;
using tvtest::WindRow;
using tvtest::WindShown;
using tvtest::windAt;

namespace {

// Drives WindMeterLink with a scripted meter and a fake host, and checks the bytes on the line,
// the link's counters and what the host and the message boxes were given. A test scripts the
// meter's answers first, then sends a command or starts a collection, and moves the link on with
// ticks. Pumping the simulator lets it read what the link sent and reply, so a last pump comes
// before the received bytes are compared. The link also reads shared program state, the ports, the
// clock and the last record's time, which the fixture sets before each test. Tests of port
// failures put a memory port in the meter's place.
const QString kTimeout = QStringLiteral("通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。");

class WindMeterLinkTest : public tvtest::LinkTest<FakeWindHost, WindMeterLink> {
 protected:
  void attach() override {
    app().AnemoComm = sim.port(1);
    app().clock.restore(windAt(2024, 3, 15, 14, 27, 40));
    // With 10-minute periods a last record ending 14:00 makes 14:10 the next period end, so at
    // 14:27 a "C" has something to ask for. Tests that need another range move the last record
    // first.
    setLast(windAt(2024, 3, 15), 14, 0);
  }
  static void setLast(const DateTime& date, int hour, int minute) {
    fileVars().LastDate = date;
    fileVars().LastHour = static_cast<int16_t>(hour);
    fileVars().LastMinute = static_cast<int16_t>(minute);
  }
  SerialPort& wind() { return *app().AnemoComm; }
};

// ---- polling cycle ---------------------------------------------------------

TEST_F(WindMeterLinkTest, PollsAlternateAndEveryReplyIsAcknowledged) {
  // The average field 45 is shown as 4.5 with direction 5; the record's peak of 123 is not passed
  // to the host as a peak. Peaks come from the R3 reply, where "0156 07" means 15.6 from direction
  // 7.
  sim.answer("R2", SimAnswer::line(periodRecord(15, 14, 10, 20, 123, 45, 5)));
  sim.answer("R3", SimAnswer::line("0156 07"));
  link.AnemoSendCmd("R2");
  EXPECT_EQ(link.LastCmd(), "R2");
  EXPECT_EQ(link.WaitCnt(), 1);
  tick(4);
  sim.pump();
  // Four ticks take four replies, R2 and R3 in turn. Each is acknowledged before the other command
  // goes out, so the line ends with an R2 that is still unanswered.
  EXPECT_EQ(sim.received, "R2\r" + (kAck + "R3\r" + kAck + "R2\r").repeated(2));
  EXPECT_EQ(host.averages, (QVector<WindShown>{{4.5f, 5}, {4.5f, 5}}));
  EXPECT_EQ(host.peaks, (QVector<WindShown>{{15.6f, 7}, {15.6f, 7}}));
  // An equal speed leaves the day maximum as it is.
  EXPECT_EQ(host.maxima, (QVector<WindShown>{{15.6f, 7}}));
  EXPECT_TRUE(wind().portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WindMeterLinkTest, ANewDayMaximumIsShownOnlyAboveTheShownOne) {
  // The comparison is strict: 15.6 replaces a shown 15.5 but not a shown 15.6, and 0.1 replaces
  // 0.0 while another 0.0 does not. The peak itself is shown in all four cases.
  const struct {
    const char* reply;
    float shown;
    bool raised;
  } cases[] = {{"0156 07", 15.5f, true}, {"0156 07", 15.6f, false}, {"0000 16", 0.0f, false}, {"0001 00", 0.0f, true}};
  for (const auto& c : cases) {
    FakeWindHost h;
    h.dayMax = c.shown;
    WindMeterLink l(h);
    l.AnemoSendCmd("R3");
    sim.pump();
    sim.send(c.reply + QByteArray("\r"));
    l.tick();
    EXPECT_EQ(h.peaks.size(), 1) << c.reply;
    EXPECT_EQ(h.maxima.size(), c.raised ? 1 : 0) << c.reply << " " << c.shown;
  }
}

TEST_F(WindMeterLinkTest, UnusableRepliesAreAnsweredWithR3AndShowNothing) {
  // A usable R2 reply has exactly 22 characters before its CR, digits only in the average and a
  // direction of at most 16. A usable R3 reply is four digits, a blank and two digits. Each case
  // breaks one of these rules, the last by being empty.
  const struct {
    const char* cmd;
    QByteArray reply;
  } cases[] = {
      {"R2", periodRecord(15, 14, 10, 20, 123, 45, 5).left(21) + "\r"},          // 22 characters
      {"R2", periodRecord(15, 14, 10, 20, 123, 45, 5) + "0\r"},                 // 24 characters
      {"R2", "24031514102001230x4505\r"},                                 // average no number
      {"R2", "240315141020012300-405\r"},                                 // negative average
      {"R2", "2403151410200123004517\r"},                                 // direction 17
      {"R2", "24031514102001230045 5\r"},                                 // direction with a blank
      {"R3", "015607\r"},
      {"R3", "0156 077\r"},
      {"R3", "01a6 07\r"},
      {"R3", "0156 17\r"},
      {"R3", "\r"},
  };
  for (const auto& c : cases) {
    FakeWindHost h;
    WindMeterLink l(h);
    sim.received.clear();
    l.AnemoSendCmd(c.cmd);
    sim.pump();
    sim.send(c.reply);
    l.tick();
    sim.pump();
    // Even an unusable reply is acknowledged. What follows is R3 whichever command was asked, so a
    // bad R3 reply repeats R3 instead of moving on to R2.
    EXPECT_EQ(sim.received, c.cmd + QByteArray("\r") + kAck + "R3\r") << c.reply.toStdString();
    EXPECT_TRUE(h.averages.isEmpty()) << c.reply.toStdString();
    EXPECT_TRUE(h.peaks.isEmpty()) << c.reply.toStdString();
    EXPECT_EQ(l.LastCmd(), "R3");
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WindMeterLinkTest, SilenceIsAnsweredWithR3AfterFiftyIdleTicks) {
  link.AnemoSendCmd("R2");
  tick(49);
  // Sending sets the count to 1, so 49 idle ticks bring it to 50. The next tick finds the limit
  // reached, sends R3 and starts again from 1.
  EXPECT_EQ(link.WaitCnt(), 50);
  EXPECT_EQ(sim.commands, QList<QByteArray>{"R2"});
  tick();
  sim.pump();
  EXPECT_EQ(sim.commands, (QList<QByteArray>{"R2", "R3"}));
  EXPECT_EQ(link.WaitCnt(), 1);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(host.peaks.isEmpty());
}

TEST_F(WindMeterLinkTest, NothingIsCountedOrReadWhileTheScreenDoesNotObserve) {
  link.AnemoSendCmd("R2");
  host.mea = false;
  sim.pump();
  sim.send(periodRecord(15, 14, 10, 20, 123, 45, 5) + "\r");
  tick(60);
  // With observing off the count still rises by one a tick, from 1 to 61. Passing the limit sends
  // no R3, and the record waiting on the line is neither read nor acknowledged.
  EXPECT_EQ(link.WaitCnt(), 61);
  EXPECT_EQ(sim.received, "R2\r");
  EXPECT_TRUE(host.averages.isEmpty());
}

TEST_F(WindMeterLinkTest, NothingIsSentWhileTheRainPortIsOpen) {
  auto rain = std::make_shared<MemoryPort>();
  rain->isOpen = true;
  app().RainComm = rain;
  link.AnemoSendCmd("R2");
  tick(60);
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_FALSE(wind().portOpen());
  EXPECT_EQ(link.WaitCnt(), 60);   // counted from 0; "R3" tried on every tick after the 50th
  // LastCmd names a command only once it was handed to the port. It stays empty here and after a
  // failed open, but a failed write still sets it.
  EXPECT_TRUE(link.LastCmd().isEmpty());
}

TEST_F(WindMeterLinkTest, APortThatCannotBeOpenedIsTriedAgainAfterFiftyOneIdleTicks) {
  auto port = std::make_shared<MemoryPort>();
  port->failOpen = true;
  app().AnemoComm = port;
  link.AnemoSendCmd("R2");
  EXPECT_TRUE(link.LastCmd().isEmpty());
  EXPECT_EQ(link.WaitCnt(), 0);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄのｵｰﾌﾟﾝ"));
  // A wait count of 0 is counted while observing.
  for (int i = 0; i < 50; ++i) link.tick();
  EXPECT_EQ(port->opens, 1);
  link.tick();
  EXPECT_EQ(port->opens, 2);
  port->failOpen = false;
  for (int i = 0; i < 51; ++i) link.tick();
  // The retry sends R3, not the R2 that could not go out.
  EXPECT_EQ(port->written, "R3\r");
  EXPECT_EQ(link.LastCmd(), "R3");
}

TEST_F(WindMeterLinkTest, AFailedSendIsToldOnceUntilASendGetsThrough) {
  auto port = std::make_shared<MemoryPort>();
  port->failWrite = true;
  app().AnemoComm = port;
  link.AnemoSendCmd("R2");
  // The wait goes on as after any send.
  EXPECT_EQ(link.LastCmd(), "R2");
  EXPECT_EQ(link.WaitCnt(), 1);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの接続"));
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("デバイス I/O エラーです。"));
  // The second failure in a row adds no box. The R2 that gets through below arms the message
  // again, so the failure after it brings the count to 2.
  link.AnemoSendCmd("R3");
  EXPECT_EQ(messages->shown.size(), 1);
  port->failWrite = false;
  link.AnemoSendCmd("R2");
  EXPECT_EQ(port->written, "R2\r");
  port->failWrite = true;
  link.AnemoSendCmd("R3");
  EXPECT_EQ(messages->shown.size(), 2);
}

TEST_F(WindMeterLinkTest, EndlessBytesAreBoundedAndAnsweredAsSilence) {
  link.AnemoSendCmd("R2");
  sim.pump();
  for (int i = 0; i < 10 && sim.commands.size() < 2; ++i) {
    // The bytes hold no CR, so no reply is ever complete. At most ten ticks pass here, far fewer
    // than the fifty idle ones, so the R3 must come from the bound on unfinished input and not
    // from the wait count.
    sim.send(QByteArray(1500, '7'));
    link.tick();
    sim.pump();
  }
  EXPECT_EQ(sim.commands, (QList<QByteArray>{"R2", "R3"}));
  EXPECT_TRUE(host.averages.isEmpty());
}

// ---- range collection --------------------------------------------------------

TEST_F(WindMeterLinkTest, APeriodDueCollectsItsRecordsOneAckEach) {
  setLast(windAt(2024, 3, 14), 0, 0);
  QList<QByteArray> recs;
  for (int k = 0; k < 40; ++k) {
    const int end = 10 + k * 10;   // 00:00-10, 00:10-20, ...
    // The record carries the start as hour and minute but only the minute of the end. For k = 5
    // the period is 00:50 to 01:00, so the end field is 0 and the row must move to hour 1.
    recs << periodRecord(14, (end - 10) / 60, (end - 10) % 60, end % 60, 100 + k, 40 + k, k % 17);
  }
  // The last record is sent as the closing line, ended by CR where the others end in a comma. It
  // counts as a record too and makes the 40th row.
  const QByteArray last = recs.takeLast();
  sim.answer("R3", SimAnswer::line("0156 07"));
  sim.answer("C2403140010,2403151427", SimAnswer::records(recs, last));
  host.state = 1;
  link.AnemoSendCmd("R3");
  tick(60);
  sim.pump();
  // The first ACK belongs to the R3 reply that found a period due. Then come 39 ACKs for the comma
  // records and one for the closing line, and polling goes on with R2.
  EXPECT_EQ(sim.received, "R3\r" + kAck + "C2403140010,2403151427\r" + kAck.repeated(40) + "R2\r");
  // The expected count is only an upper limit, taken from the two times read as plain numbers. Far
  // fewer records may come: here 40 end the collection normally.
  EXPECT_EQ(link.RecMax(), 1142);   // 11417 / 10, rounded
  EXPECT_EQ(host.status.first(), QStringLiteral("通信中....."));
  ASSERT_EQ(host.rows.size(), 40);
  // 00:10-20 and, from a record ending at the full hour, the next hour with minute 0.
  EXPECT_EQ(host.rows[0], (WindRow{windAt(2024, 3, 14), 0, 10, 10.0f, 4.0f, 0}));
  EXPECT_EQ(host.rows[5], (WindRow{windAt(2024, 3, 14), 1, 0, 10.5f, 4.5f, 5}));
  EXPECT_EQ(host.rows[39], (WindRow{windAt(2024, 3, 14), 6, 40, 13.9f, 7.9f, 5}));
  // The last record's time moves to the end of the newest row, so the next range would start at
  // 06:50 on the 14th.
  EXPECT_EQ(fileVars().LastDate, windAt(2024, 3, 14));
  EXPECT_EQ(fileVars().LastHour, 6);
  EXPECT_EQ(fileVars().LastMinute, 40);
  EXPECT_EQ(host.state, 2);
  EXPECT_EQ(link.LastCmd(), "R2");
  // The instantaneous reply that asked for the records was shown after the send.
  EXPECT_EQ(host.peaks.size(), 1);
}

// Rows are taken up to the first line that cannot be read. With a bad second line only the first
// record gives a row, although the closing line after it is good. The collection still counts as
// done: state 2, then R2.
TEST_F(WindMeterLinkTest, RangeRepliesWithoutRowsOrWithAnUnreadableLine) {
  const struct {
    const char* name;
    QList<QByteArray> records;
    QByteArray last;
    int rows;
  } cases[] = {
      {"a lone CR", {}, "", 0},
      {"three records", {periodRecord(15, 14, 0, 10, 50, 20, 1), periodRecord(15, 14, 10, 20, 60, 30, 2)},
       periodRecord(15, 14, 20, 30, 70, 40, 3), 3},
      {"unreadable second line", {periodRecord(15, 14, 0, 10, 50, 20, 1), "2403151410x0006000302"},
       periodRecord(15, 14, 20, 30, 70, 40, 3), 1},
      {"unreadable closing line", {periodRecord(15, 14, 0, 10, 50, 20, 1)}, "garbage", 1},
  };
  for (const auto& c : cases) {
    // The next period ends at 14:00, and 1427 - 1400 = 27 gives 2.7 periods, rounded to 3.
    setLast(windAt(2024, 3, 15), 13, 50);   // from 14:00, RecMax 3
    FakeWindHost h;
    h.state = 1;
    WindMeterLink l(h);
    sim.received.clear();
    sim.answer("C2403151400,2403151427", SimAnswer::records(c.records, c.last));
    l.AnemoSendCmd("C");
    ASSERT_EQ(l.LastCmd(), "C") << c.name;
    for (int i = 0; i < 10; ++i) {
      sim.pump();
      l.tick();
    }
    sim.pump();
    EXPECT_EQ(h.rows.size(), c.rows) << c.name;
    EXPECT_EQ(h.state, 2) << c.name;
    EXPECT_EQ(l.LastCmd(), "R2") << c.name;
    EXPECT_TRUE(sim.received.endsWith(kAck + "R2\r")) << c.name;
  }
}

TEST_F(WindMeterLinkTest, SurplusRecordsGiveUpTheCollectionWithoutRows) {
  // 1424 - 1410 = 14 gives 1.4 periods, rounded to 1. Records count from 0, so numbers 0 and 1 fit
  // and the third is one too many.
  host.now = windAt(2024, 3, 15, 14, 24, 0);   // from 14:10 to 14:24: RecMax 1
  sim.answer("C2403151410,2403151424",
             SimAnswer::records({periodRecord(15, 14, 0, 10, 1, 1, 1), periodRecord(15, 14, 10, 20, 2, 2, 2),
                                 periodRecord(15, 14, 20, 30, 3, 3, 3)},
                                ""));
  host.state = 1;
  link.AnemoSendCmd("C");
  EXPECT_EQ(link.RecMax(), 1);
  tick(5);
  sim.pump();
  // The surplus record gets R3 in place of an ACK. The two records already acknowledged are
  // dropped with it, the state goes back to 0 and the status text is cleared.
  EXPECT_EQ(sim.received, "C2403151410,2403151424\r" + kAck + kAck + "R3\r");
  EXPECT_TRUE(host.rows.isEmpty());
  EXPECT_EQ(host.state, 0);
  EXPECT_EQ(host.status, QStringList{QString()});
}

TEST_F(WindMeterLinkTest, NoPeriodDueSendsR3AndReadsTheLastRecordAgain) {
  setLast(windAt(2024, 3, 15), 14, 20);   // the next period ends at 14:30, after 14:27:40
  host.state = 1;
  QByteArray cmd = "C";
  // The command is passed by reference: with nothing to ask for, "C" is changed to "R3", the
  // parameter stays empty and the host is told to refresh. AnemoSendCmd("C") takes the same way,
  // hence the second refresh below.
  EXPECT_TRUE(link.AnemoCmdParam(cmd).isEmpty());
  EXPECT_EQ(cmd, "R3");
  EXPECT_EQ(host.refreshes, 1);
  link.AnemoSendCmd("C");
  sim.pump();
  EXPECT_EQ(sim.received, "R3\r");
  EXPECT_EQ(link.LastCmd(), "R3");
  EXPECT_EQ(host.refreshes, 2);
}

TEST(WindMeterRange, FromTheEndOfTheLastRecordToTheComputersMinute) {
  const struct {
    const char* name;
    DateTime lastDate;
    int lastHour, lastMinute, aveTime;
    DateTime now;
    const char* parameter;   // "" when no period is due
    // The two ten-digit times are subtracted as numbers and divided by the averaging time, with
    // halves rounded to even: 1145 - 1100 = 45 gives 4.5 and so 4, while 55 gives 5.5 and so 6.
    // Across an hour or a day the result exceeds the true number of periods, which is harmless for
    // an upper limit but must not be read as a count.
    int64_t expected;
  } cases[] = {
      {"13:50-00 gives 14:10", windAt(2024, 3, 15), 14, 0, 10, windAt(2024, 3, 15, 14, 10), "2403151410,2403151410", 0},
      {"before 14:10 nothing is due", windAt(2024, 3, 15), 14, 0, 10, windAt(2024, 3, 15, 14, 9, 59), "", 0},
      {"23:50-00 gives the next day's 00:10", windAt(2024, 3, 15), 24, 0, 10, windAt(2024, 3, 16, 0, 10),
       "2403160010,2403160010", 0},
      {"22:50-00 gives 23:10", windAt(2024, 3, 15), 23, 0, 10, windAt(2024, 3, 15, 23, 30), "2403152310,2403152330", 2},
      {"13:50 to 14:10: the texts differ by 60", windAt(2024, 3, 15), 13, 40, 10, windAt(2024, 3, 15, 14, 10),
       "2403151350,2403151410", 6},
      {"4.5 periods round to 4", windAt(2024, 3, 15), 10, 50, 10, windAt(2024, 3, 15, 11, 45), "2403151100,2403151145",
       4},
      {"5.5 periods round to 6", windAt(2024, 3, 15), 10, 50, 10, windAt(2024, 3, 15, 11, 55), "2403151100,2403151155",
       6},
      {"55 and 10 minutes at 23h cross the day", windAt(2024, 3, 15), 23, 55, 10, windAt(2024, 3, 16, 0, 30),
       "2403160005,2403160030", 2},   // 2.5 rounds to even
      {"1-minute periods", windAt(2024, 3, 15), 14, 59, 1, windAt(2024, 3, 15, 15, 3), "2403151500,2403151503", 3},
      {"a year of 5-minute periods", windAt(2023, 3, 15), 14, 0, 5, windAt(2024, 3, 15, 14, 5),
       "2303151405,2403151405", 20000000},
      {"the end of the century", windAt(2099, 12, 31), 23, 50, 10, windAt(2099, 12, 31, 23, 59), "", 0},
  };
  for (const auto& c : cases) {
    // The start is the last record's end plus one averaging time, with minute, hour, day and year
    // carried over. From 23:55 with 10 minutes it is 00:05 of the next day, and hour 24 counts as
    // 00:00 of the next day.
    const auto r = WindMeterLink::rangeFor(c.lastDate, c.lastHour, c.lastMinute, c.aveTime, c.now);
    if (!*c.parameter) {
      EXPECT_FALSE(r.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.name;
    EXPECT_EQ(r->parameter, c.parameter) << c.name;
    EXPECT_EQ(r->expected, c.expected) << c.name;
  }
}

// ---- the hourly clock read ---------------------------------------------------

TEST_F(WindMeterLinkTest, APollReplyAtMinute30Second30AsksForTheClock) {
  // Only a complete and possible date and time may set the computer's clock. 31 February, minute
  // 60 and a reply cut short leave it alone.
  const struct {
    const char* reply;
    bool set;
  } cases[] = {{"240315 123031", true}, {"240231 123031", false}, {"240315 126031", false}, {"2403", false}};
  for (const auto& c : cases) {
    app().clock.restore(windAt(2024, 3, 15, 12, 30, 30));
    system->clockSets.clear();
    sim.received.clear();
    sim.answer("R3", SimAnswer::line("0156 07"));
    sim.answer("T", SimAnswer::line(c.reply));
    FakeWindHost h;
    WindMeterLink l(h);
    l.AnemoSendCmd("R3");
    sim.pump();
    sim.pump();
    l.tick();
    EXPECT_EQ(l.LastCmd(), "T") << c.reply;
    // The clock has to leave second 30 before the next tick, as a poll reply at that second is
    // what asks for T.
    app().clock.restore(windAt(2024, 3, 15, 12, 30, 31));
    sim.pump();
    l.tick();
    sim.pump();
    // A clock reply is acknowledged and followed by R2 whether or not it could be used, so a bad
    // one does not stop the polling.
    EXPECT_EQ(sim.received, "R3\r" + kAck + "T\r" + kAck + "R2\r") << c.reply;
    EXPECT_EQ(system->clockSets.size(), c.set ? 1 : 0) << c.reply;
    if (c.set) {
      EXPECT_EQ(system->clockSets[0], windAt(2024, 3, 15, 12, 30, 31));
    }
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WindMeterLinkTest, ARefusedClockIsToldOnce) {
  system->refuseClock = true;
  sim.answer("T", SimAnswer::line("240315 123031"));
  // Each T reply is valid and each attempt to set the clock is refused, yet one box is shown for
  // all three. Polling goes on with R2 after each.
  for (int i = 0; i < 3; ++i) {
    link.AnemoSendCmd("T");
    tick();
  }
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("ﾊﾟｿｺﾝの時刻を設定できませんでした。")));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("風速観測"));
  EXPECT_EQ(link.LastCmd(), "R2");
}

// ---- clock setting -------------------------------------------------------------

TEST_F(WindMeterLinkTest, ClockSettingTakesAValidReplyAndWaitsAtMost49Ticks) {
  const struct {
    const char* name;
    std::optional<QByteArray> reply;   // none: silence
    bool set;
    // Any complete reply ends the wait with the tick that reads it, even if its date is
    // impossible. Only silence uses up all 49 ticks.
    int ticks;
  } cases[] = {
      {"valid", QByteArray("240315 093007"), true, 1},
      {"impossible date", QByteArray("240230 093007"), false, 1},
      {"no time", QByteArray("240315"), false, 1},
      {"silence", std::nullopt, false, 49},
  };
  for (const auto& c : cases) {
    system->clockSets.clear();
    sim.received.clear();
    if (c.reply) sim.answer("T", SimAnswer::line(*c.reply));
    else sim.answer("T", SimAnswer{});
    FakeWindHost h;
    WindMeterLink l(h);
    // AnemoClockSet does not open the port itself, and it leaves it open at the end. The test
    // therefore opens it for each case and closes it afterwards.
    ASSERT_TRUE(wind().open());
    ASSERT_TRUE(l.AnemoClockSet()) << c.name;
    EXPECT_TRUE(h.timer);
    int n = 0;
    while (l.busy() && n < 100) {
      sim.pump();
      l.tick();
      ++n;
    }
    EXPECT_EQ(n, c.ticks) << c.name;
    sim.pump();
    // A reply is acknowledged even when it is no valid time; silence gets no ACK and no NAK.
    EXPECT_EQ(sim.received, c.reply ? "T\r" + kAck : QByteArray("T\r")) << c.name;
    EXPECT_EQ(system->clockSets.size(), c.set ? 1 : 0) << c.name;
    EXPECT_FALSE(h.timer) << c.name;
    EXPECT_TRUE(wind().portOpen()) << c.name;
    wind().close();
  }
  EXPECT_EQ(system->clockSets, QVector<DateTime>{});
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WindMeterLinkTest, ClockSettingNeedsAnOpenPort) {
  // A closed port is refused at once: nothing is sent and no wait begins, so the caller must not
  // count on a later end.
  EXPECT_FALSE(link.AnemoClockSet());
  sim.pump();
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_FALSE(link.busy());
}

// ---- start-up collection -------------------------------------------------------

class FirstReadTest : public WindMeterLinkTest {
 protected:
  void SetUp() override {
    WindMeterLinkTest::SetUp();
    // Set after the base set-up so that it replaces the 14:00 given there; kCommand depends on
    // this time.
    setLast(windAt(2024, 3, 15), 0, 0);   // from 00:10 to the computer's 14:27
  }
  // Starts the collection and ticks until it has a result or maxTicks is reached, and returns the
  // ticks used. 0 means that it ended within AnemoFirstRead. The pump at the end lets the
  // simulator read the last ACK or NAK.
  int run(int maxTicks) {
    link.AnemoFirstRead();
    int n = 0;
    while (!link.firstReadResult() && n < maxTicks) {
      tick();
      ++n;
    }
    sim.pump();
    return n;
  }
  static constexpr const char* kCommand = "C2403150010,2403151427";
};

TEST_F(FirstReadTest, RecordsAreAcknowledgedOneByOneUntilTheClosingLine) {
  QList<QByteArray> recs;
  for (int k = 0; k < 30; ++k) {
    const int end = 10 + k * 10;
    // The first 20 records are dated the 14th and the rest the 15th, so the date changes once and
    // the status must be shown twice, by the dates in the records and not by the range asked for.
    recs << periodRecord(k < 20 ? 14 : 15, (end - 10) / 60, (end - 10) % 60, end % 60, 50 + k, 20 + k, k % 16);
  }
  const QByteArray last = recs.takeLast();
  sim.answer(kCommand, SimAnswer::records(recs, last));
  run(100);
  ASSERT_EQ(link.firstReadResult(), true);
  EXPECT_EQ(sim.received, kCommand + QByteArray("\r") + kAck.repeated(30));
  ASSERT_EQ(link.RecBuf().size(), 30);
  // Lines are stored with the character that ended them: a comma for each record but the last, CR
  // for the closing one.
  EXPECT_EQ(link.RecBuf()[0], recs[0] + ",");
  EXPECT_EQ(link.RecBuf()[29], last + "\r");
  // Both are the index of the last record, so 30 records give 29, and the progress also moves 29
  // steps.
  EXPECT_EQ(link.RecCnt(), 29);
  EXPECT_EQ(link.RecMax(), 29);
  EXPECT_EQ(host.steps, 29);
  EXPECT_EQ(host.status, (QStringList{QStringLiteral("2024/03/14 読み込み中....."),
                                      QStringLiteral("2024/03/15 読み込み中.....")}));
  EXPECT_EQ(sim.naks, 0);
  EXPECT_FALSE(host.timer);
  EXPECT_TRUE(host.mea);
  EXPECT_TRUE(wind().portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(FirstReadTest, ABareClosingLineLeavesTheLastRecordTheLastCommaRecord) {
  // Without a last record the closing line is a lone CR. It is not stored: three records give
  // three lines and a last index of 2.
  sim.answer(kCommand, SimAnswer::records({periodRecord(15, 0, 0, 10, 1, 1, 1), periodRecord(15, 0, 10, 20, 2, 2, 2),
                                           periodRecord(15, 0, 20, 30, 3, 3, 3)}));
  run(100);
  ASSERT_EQ(link.firstReadResult(), true);
  EXPECT_EQ(link.RecBuf().size(), 3);
  EXPECT_EQ(link.RecMax(), 2);
}

TEST_F(FirstReadTest, SilenceGetsThreeNaksAndThenTheTimeoutMessage) {
  QList<bool> done;
  link.onFirstReadDone = [&](bool ok) { done << ok; };
  const int ticks = run(1000);
  ASSERT_EQ(link.firstReadResult(), false);
  EXPECT_EQ(done, QList<bool>{false});
  // The command and each of the three NAKs are followed by a full wait of 49 ticks, 196 in all.
  // The time-out comes at the end of the fourth wait.
  EXPECT_EQ(ticks, 4 * 49);
  EXPECT_EQ(sim.received, kCommand + QByteArray("\r") + kNak.repeated(3));
  EXPECT_EQ(host.diag, (QStringList{"RecvData =   Retry = 1", "RecvData =   Retry = 2", "RecvData =   Retry = 3"}));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kTimeout);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ"));
  EXPECT_EQ(messages->shown[0].style, 16);
  // A time-out ends more than the collection: observing is switched off, the host goes offline,
  // the timer stops and the port is closed.
  EXPECT_FALSE(host.mea);
  EXPECT_EQ(host.offline, 1);
  EXPECT_FALSE(host.timer);
  EXPECT_FALSE(wind().portOpen());
}

TEST_F(FirstReadTest, AGarbledRecordIsAskedAgainWithNak) {
  SimAnswer a = SimAnswer::records({periodRecord(15, 0, 0, 10, 1, 1, 1), periodRecord(15, 0, 10, 20, 2, 2, 2)},
                                   periodRecord(15, 0, 20, 30, 3, 3, 3));
  // The cut record has no end mark, so it is noticed only when the wait runs out. The NAK then
  // makes the meter send the same record again, this time whole.
  a.firstTry[1] = "24031500";   // cut off on the line
  sim.answer(kCommand, a);
  run(200);
  ASSERT_EQ(link.firstReadResult(), true);
  EXPECT_EQ(sim.naks, 1);
  EXPECT_EQ(host.diag, QStringList{"RecvData = 24031500  Retry = 1"});
  EXPECT_EQ(sim.received, kCommand + QByteArray("\r") + kAck + kNak + kAck + kAck);
  // The part received before the NAK is thrown away: the repeated record takes its place once, and
  // the records after it keep their order.
  ASSERT_EQ(link.RecBuf().size(), 3);
  EXPECT_EQ(link.RecBuf()[1], periodRecord(15, 0, 10, 20, 2, 2, 2) + ",");
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(FirstReadTest, ARecordTooSlowEveryTimeEndsAfterThreeNaksInARow) {
  SimAnswer slow = SimAnswer::records({periodRecord(15, 0, 0, 10, 1, 1, 1)}, periodRecord(15, 0, 10, 20, 2, 2, 2));
  // The 69 ticks are longer than the 49-tick wait. Bytes that trickle in do not extend that wait,
  // or the record would have been completed and acknowledged.
  slow.trickle(1, 3);   // 23 bytes take 69 ticks
  sim.answer(kCommand, slow);
  run(2000);
  ASSERT_EQ(link.firstReadResult(), false);
  EXPECT_EQ(sim.naks, 3);
  EXPECT_EQ(sim.acks, 0);
  EXPECT_EQ(messages->count(QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ")), 1);
}

TEST_F(FirstReadTest, NoPeriodDueEndsAtOnceWithoutTheLine) {
  setLast(windAt(2024, 3, 15), 14, 20);
  // With the next period ending at 14:30 there is nothing to collect. That counts as success: the
  // result is true after 0 ticks, the store is empty and the port was never opened.
  EXPECT_EQ(run(10), 0);
  EXPECT_EQ(link.firstReadResult(), true);
  EXPECT_TRUE(sim.received.isEmpty());
  EXPECT_FALSE(wind().portOpen());
  EXPECT_TRUE(link.RecBuf().isEmpty());
}

TEST_F(FirstReadTest, APortThatCannotBeOpenedEndsTheStartUp) {
  auto port = std::make_shared<MemoryPort>();
  port->failOpen = true;
  app().AnemoComm = port;
  link.AnemoFirstRead();
  // The result is there without a tick, as the failed open is dealt with inside AnemoFirstRead.
  // The box for the port is the only one; no time-out message follows it.
  EXPECT_EQ(link.firstReadResult(), false);
  EXPECT_FALSE(host.mea);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄのｵｰﾌﾟﾝ"));
}

TEST_F(FirstReadTest, AStopMeanwhileEndsItWithoutTheMessage) {
  link.AnemoFirstRead();
  tick(20);
  // Observing stopped from outside is noticed at the next tick. The collection then ends as failed
  // and cleans up port and timer, but without the time-out box, since the meter is not at fault.
  host.mea = false;
  tick();
  EXPECT_EQ(link.firstReadResult(), false);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(wind().portOpen());
  EXPECT_FALSE(host.timer);
}

TEST_F(FirstReadTest, AbortEndsItAtOnce) {
  QList<bool> done;
  link.onFirstReadDone = [&](bool ok) { done << ok; };
  link.AnemoFirstRead();
  tick(3);
  // Unlike a stop through the host, abort() finishes within the call and reports false once
  // through onFirstReadDone.
  link.abort();
  EXPECT_FALSE(link.busy());
  EXPECT_EQ(done, QList<bool>{false});
  // 200 ticks are more than the 196 a silent meter needs for three NAKs and the time-out, so a
  // wait left running would show up here.
  tick(200);
  EXPECT_EQ(sim.naks, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

}  // namespace
