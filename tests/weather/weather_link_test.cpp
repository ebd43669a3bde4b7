// The combined screen's one-line exchange against a scripted instrument on
// a pseudo-terminal: readings of both instruments chosen by CmdState, the
// range collection, the hourly clock read, the clock setting, silence,
// garbage and a port that cannot be opened.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "fake_weather_host.h"
#include "platform/commport.h"
#include "storage/settings_vars.h"
#include "support/link_test.h"
#include "support/memory_port.h"
#include "weather/weather_link.h"

using namespace tv;
using tvtest::FakeWeatherHost;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::periodRecord;
using tvtest::MemoryPort;
using tvtest::Shown;
using tvtest::SimAnswer;
using tvtest::wat;
using tvtest::WeatherRow;

namespace {

// In this reply 0012 is the intensity, 003.5 the 1h value and 0012.5 the amount added to the
// minute's rain.
const QByteArray kR0Reply = "240315 1427 0012 003.5 0012.5";   // 29 characters

// Each test drives the exchange by hand: sim.pump() lets the instrument take commands and answer,
// and a tick lets the link read and send. Nothing moves between these calls, which is why commands
// and counts can be checked exactly.
class WeatherLinkTest : public tvtest::LinkTest<FakeWeatherHost, WeatherLink> {
 protected:
  void attach() override {
    app().RainComm = sim.port(1);
    // Minute 27 keeps these tests away from 30 minutes 30 seconds, when a reading's reply would be
    // followed by "T" and the expected command order would change.
    app().clock.restore(wat(2024, 3, 15, 14, 27, 40));
  }
  SerialPort& line() { return *app().RainComm; }
};

// ---- readings ------------------------------------------------------------------

TEST_F(WeatherLinkTest, WindReadingsAlternateOnTheRainPortEachAcknowledged) {
  // The average 45 and direction 5 are shown as 4.5 and 5. The record's own peak of 123 is not
  // shown: the peaks come from the "R3" reply, where 0156 07 gives 15.6 and 7.
  sim.answer("R2", SimAnswer::line(periodRecord(15, 14, 10, 20, 123, 45, 5)));
  sim.answer("R3", SimAnswer::line("0156 07"));
  link.WeatherSendCmd("R2");
  EXPECT_EQ(link.LastCmd(), "R2");
  EXPECT_EQ(link.WaitCnt(), 1);
  tick(4);
  sim.pump();
  // Each of the four ticks takes one reply, acknowledges it and sends the other command, so the
  // last "R2" is still unanswered.
  EXPECT_EQ(sim.received, "R2\r" + (kAck + "R3\r" + kAck + "R2\r").repeated(2));
  EXPECT_EQ(host.averages, (QVector<Shown>{{4.5f, 5}, {4.5f, 5}}));
  EXPECT_EQ(host.peaks, (QVector<Shown>{{15.6f, 7}, {15.6f, 7}}));
  // An equal speed leaves the day maximum; the cycle's timer after every used "R3".
  EXPECT_EQ(host.maxima, (QVector<Shown>{{15.6f, 7}}));
  EXPECT_EQ(host.tickTimerOns, 2);
  EXPECT_TRUE(line().portOpen());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WeatherLinkTest, RainDueAsksR0AndItsReplyFeedsTheMinute) {
  sim.answer("R3", SimAnswer::line("0156 07"));
  sim.answer("R0", SimAnswer::line(kR0Reply));
  sim.answer("R2", SimAnswer::line(periodRecord(15, 14, 10, 20, 123, 45, 5)));
  // CmdState 1 means that rain is due. The "R3" reply is then followed by "R0", a usable "R0"
  // reply moves the state to 2, and the wind cycle goes on with "R2" and "R3".
  host.state = 1;
  link.WeatherSendCmd("R3");
  tick(3);
  sim.pump();
  EXPECT_EQ(sim.received, "R3\r" + kAck + "R0\r" + kAck + "R2\r" + kAck + "R3\r");
  EXPECT_EQ(host.status.first(), QStringLiteral("通信中....."));
  EXPECT_EQ(host.rainNow, 12);
  EXPECT_FLOAT_EQ(host.minuteRain, 12.5f);
  EXPECT_EQ(host.diag, QStringList{QStringLiteral("Recv Data=") + kR0Reply + "  1h Data=3.5  24h Data=12"});
  EXPECT_EQ(host.state, 2);
}

TEST_F(WeatherLinkTest, UnusableRepliesAreAnsweredWithR3AndChangeNothing) {
  // The replies fail by length, by a character that is no digit or by a value out of range. They
  // are acknowledged all the same, as the instrument has sent a whole line.
  const struct {
    const char* cmd;
    QByteArray reply;
  } cases[] = {
      {"R2", periodRecord(15, 14, 10, 20, 123, 45, 5).left(21) + "\r"},   // 22 characters
      {"R2", "24031514102001230x4505\r"},                            // average no number
      {"R2", "2403151410200123004517\r"},                            // direction 17
      {"R3", "015607\r"},
      {"R3", "01a6 07\r"},
      {"R3", "\r"},
      {"R0", "240315 1427 00x2 003.5 0012.5\r"},                     // intensity no number
      {"R0", "240315 1427 0012 003.5 00-2.5\r"},                     // minute rain no number
      {"R0", "240315 1427 0012\r"},                                  // cut short
      {"R0", "\x01\xff garbage \r"},
  };
  // Host and link are new for each case, so a count or text from one case cannot hide a fault in
  // the next; the line is shared, so what it received is cleared.
  for (const auto& c : cases) {
    FakeWeatherHost h;
    h.state = 1;
    WeatherLink l(h);
    sim.received.clear();
    l.WeatherSendCmd(c.cmd);
    sim.pump();
    sim.send(c.reply);
    l.tick();
    sim.pump();
    EXPECT_EQ(sim.received, c.cmd + QByteArray("\r") + kAck + "R3\r") << c.reply.toStdString();
    EXPECT_TRUE(h.averages.isEmpty() && h.peaks.isEmpty()) << c.reply.toStdString();
    EXPECT_EQ(h.minuteRain, 0.0f) << c.reply.toStdString();
    EXPECT_TRUE(h.diag.isEmpty()) << c.reply.toStdString();
    // The state stays 1, so the rain is still due and will be asked for after a later usable
    // reading.
    EXPECT_EQ(h.state, 1) << c.reply.toStdString();
    // A reading's reply tells "通信中....." while rain is due, used or not.
    EXPECT_EQ(h.status, QString(c.cmd) == "R0" ? QStringList{} : QStringList{QStringLiteral("通信中.....")});
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

// ---- silence and garbage ----------------------------------------------------------

TEST_F(WeatherLinkTest, SilenceResendsAfterFiftyIdleTicks) {
  // State 1 repeats with "R0" and tells the retry; the others fall back to "R3". That holds for
  // state 3 too, although a range is due there: it is asked for only after a reply.
  for (int state : {0, 1, 3}) {
    FakeWeatherHost h;
    h.state = static_cast<int16_t>(state);
    WeatherLink l(h);
    sim.commands.clear();
    l.WeatherSendCmd("R2");
    // Sending sets the count to 1, so 49 silent ticks bring it to 50. The fiftieth sends again and
    // the count restarts at 1.
    for (int i = 0; i < 49; ++i) {
      sim.pump();
      l.tick();
    }
    EXPECT_EQ(l.WaitCnt(), 50);
    EXPECT_EQ(sim.commands, QList<QByteArray>{"R2"});
    sim.pump();
    l.tick();
    sim.pump();
    const QByteArray again = state == 1 ? "R0" : "R3";
    EXPECT_EQ(sim.commands, (QList<QByteArray>{"R2", again})) << state;
    EXPECT_EQ(h.status, state == 1 ? QStringList{QStringLiteral("ﾘﾄﾗｲ中...")} : QStringList{}) << state;
    EXPECT_EQ(l.WaitCnt(), 1);
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WeatherLinkTest, TextWithoutDelimiterNeitherCountsNorEndsTheWait) {
  link.WeatherSendCmd("R2");
  sim.pump();
  sim.send("0156");
  tick(5);
  EXPECT_EQ(link.WaitCnt(), 5);   // counted only on the four ticks that brought nothing
  // This tick brings bytes, so the count stays at 5. The text is now as long as a full "R3" reply,
  // but without its CR it is not processed.
  sim.send(" 07");
  tick();
  EXPECT_EQ(link.WaitCnt(), 5);
  EXPECT_TRUE(host.peaks.isEmpty());
}

TEST_F(WeatherLinkTest, EndlessBytesAreBoundedAndAnsweredAsSilence) {
  link.WeatherSendCmd("R2");
  sim.pump();
  // At most ten ticks run here, far fewer than the fifty of a silent line, so the new command must
  // come from the bound on the received bytes and not from the idle count.
  for (int i = 0; i < 10 && sim.commands.size() < 2; ++i) {
    sim.send(QByteArray(1500, '7'));
    link.tick();
    sim.pump();
  }
  EXPECT_EQ(sim.commands, (QList<QByteArray>{"R2", "R3"}));
  EXPECT_TRUE(host.averages.isEmpty());
}

TEST_F(WeatherLinkTest, APortThatCannotBeOpenedIsTriedAgainAfterFiftyOneIdleTicks) {
  auto port = std::make_shared<MemoryPort>();
  port->failOpen = true;
  app().RainComm = port;
  link.WeatherSendCmd("R2");
  // A failed open leaves no command pending and the count at 0 instead of 1. That is why the next
  // try takes 51 ticks and not 50, and it sends "R3", not the "R2" that could not go out. The
  // message is shown for the first failure.
  EXPECT_TRUE(link.LastCmd().isEmpty());
  EXPECT_EQ(link.WaitCnt(), 0);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄのｵｰﾌﾟﾝ"));
  for (int i = 0; i < 50; ++i) link.tick();
  EXPECT_EQ(port->opens, 1);
  port->failOpen = false;
  link.tick();
  EXPECT_EQ(port->opens, 2);
  EXPECT_EQ(port->written, "R3\r");
}

// ---- range collection -------------------------------------------------------------

TEST_F(WeatherLinkTest, PeriodsDueAreCollectedOneAckEachAndEndWithR2) {
  host.last = {wat(2024, 3, 14), 22, 0};   // from 22:10 to the computer's next day 14:27
  QList<QByteArray> recs;
  for (int k = 0; k < 12; ++k) {
    // The end of the period in minutes since midnight: k = 0 gives 1330, or 22:10, and k = 11
    // gives 1440, midnight. A record holds the start's hour and minute but only the minute of the
    // end, so 23:50-00 must become hour 24 from the start time alone.
    const int end = 22 * 60 + 10 + k * 10;   // 22:00-10 .. 23:50-00
    recs << periodRecord(14, (end - 10) / 60, (end - 10) % 60, end % 60, 100 + k, 40 + k, k % 17);
  }
  sim.answer("R3", SimAnswer::line("0156 07"));
  sim.answer("C2403142210,2403151427", SimAnswer::records(recs));
  sim.answer("R2", SimAnswer::line(periodRecord(15, 14, 10, 20, 123, 45, 5)));
  // In state 3 the reply to "R3" is followed by the range request "C" instead of the next reading.
  host.state = 3;
  link.WeatherSendCmd("R3");
  tick(20);
  sim.pump();
  // The thirteen ACKs are one for each of the twelve records and one for the line that closes
  // them.
  EXPECT_TRUE(sim.received.startsWith("R3\r" + kAck + "C2403142210,2403151427\r" + kAck.repeated(13) + "R2\r"));
  // The two texts are subtracted as plain numbers: 9217 / 10 rounds to 922, although the range
  // spans only 16 hours 17 minutes. The count is thus an upper limit for the records accepted, not
  // a forecast. Numbers such as 2403151427 do not fit a signed 32-bit integer.
  EXPECT_EQ(link.RecMax(), 922);   // (2403151427 - 2403142210) / 10, in 64 bits
  ASSERT_EQ(host.rows.size(), 12);
  EXPECT_EQ(host.rows[0], (WeatherRow{wat(2024, 3, 14), 22, 10, 10.0f, 4.0f, 0}));
  EXPECT_EQ(host.rows[5], (WeatherRow{wat(2024, 3, 14), 23, 0, 10.5f, 4.5f, 5}));
  // The period ending at midnight is added with hour 24; the next range
  // starts at 00:10 of the next day.
  EXPECT_EQ(host.rows[11], (WeatherRow{wat(2024, 3, 14), 24, 0, 11.1f, 5.1f, 11}));
  QByteArray c = "C";
  host.now = wat(2024, 3, 15, 0, 30);
  EXPECT_EQ(link.WeatherCmdParam(c), "2403150010,2403150030");
  // State 4 shows that the collection ended in good order; a reply with too many records would
  // leave 0.
  EXPECT_EQ(host.state, 4);
}

TEST_F(WeatherLinkTest, RangeRepliesWithoutRowsAnUnreadableLineOrTooManyRecords) {
  const struct {
    const char* name;
    QList<QByteArray> records;
    QByteArray last;
    int rows;
    int16_t state;
    const char* next;
  } cases[] = {
      {"a lone CR", {}, "", 0, 4, "R2"},
      {"three records", {periodRecord(15, 14, 0, 10, 50, 20, 1), periodRecord(15, 14, 10, 20, 60, 30, 2)},
       periodRecord(15, 14, 20, 30, 70, 40, 3), 3, 4, "R2"},
      {"unreadable second line", {periodRecord(15, 14, 0, 10, 50, 20, 1), "2403151410x0006000302"},
       periodRecord(15, 14, 20, 30, 70, 40, 3), 1, 4, "R2"},
      {"surplus", {periodRecord(15, 14, 0, 10, 1, 1, 1), periodRecord(15, 14, 10, 20, 2, 2, 2),
                   periodRecord(15, 14, 20, 30, 3, 3, 3), periodRecord(15, 14, 30, 40, 3, 3, 3)}, "", 0, 0, "R3"},
  };
  // An unreadable line ends the storing but not the collection: the row before it stays, the
  // readable one after it is dropped, and the cycle goes on with "R2" in state 4. One record more
  // than RecMax discards the whole reply, the first three rows included, and goes back to state 0
  // and "R3".
  for (const auto& c : cases) {
    FakeWeatherHost h;
    h.last = {wat(2024, 3, 15), 13, 50};   // from 14:00 to 14:27: RecMax 3
    h.state = 3;
    WeatherLink l(h);
    sim.received.clear();
    sim.answer("C2403151400,2403151427", SimAnswer::records(c.records, c.last));
    l.WeatherSendCmd("C");
    ASSERT_EQ(l.LastCmd(), "C") << c.name;
    EXPECT_EQ(l.RecMax(), 3);
    // Ten rounds are more than the longest reply here needs; the rounds left over must not change
    // the last command.
    for (int i = 0; i < 10; ++i) {
      sim.pump();
      l.tick();
    }
    sim.pump();
    EXPECT_EQ(h.rows.size(), c.rows) << c.name;
    EXPECT_EQ(h.state, c.state) << c.name;
    EXPECT_EQ(l.LastCmd(), c.next) << c.name;
    EXPECT_TRUE(sim.received.endsWith(kAck + c.next + "\r")) << c.name;
  }
}

TEST_F(WeatherLinkTest, NoPeriodDueSendsR3AndReadsTheLastRecordAgain) {
  // The period after 10:50 ends at 11:00, which 10:55 has not reached, so there is nothing to
  // collect.
  host.last = {wat(2024, 3, 15), 10, 50};
  host.now = wat(2024, 3, 15, 10, 55);
  QByteArray cmd = "C";
  EXPECT_TRUE(link.WeatherCmdParam(cmd).isEmpty());
  // The command is passed by reference and rewritten, so the caller sends "R3" in place of a "C"
  // without a range.
  EXPECT_EQ(cmd, "R3");
  link.WeatherSendCmd("C");
  sim.pump();
  EXPECT_EQ(sim.received, "R3\r");
  EXPECT_EQ(link.LastCmd(), "R3");
  // One refresh comes from the direct call of WeatherCmdParam, the other from WeatherSendCmd("C"),
  // which goes through the same check.
  EXPECT_EQ(host.refreshes, 2);
}

TEST_F(WeatherLinkTest, RangeParameterAndExpectedCount) {
  const struct {
    WindPeriodEnd last;
    DateTime now;
    const char* parameter;
    int64_t expected;
  } cases[] = {
      {{wat(2024, 3, 15), 10, 50}, wat(2024, 3, 15, 11, 45), "2403151100,2403151145", 4},   // 4.5 to even
      {{wat(2024, 3, 15), 10, 50}, wat(2024, 3, 15, 11, 55), "2403151100,2403151155", 6},   // 5.5 to even
      {{wat(2024, 3, 15), 11, 40}, wat(2024, 3, 15, 12, 20), "2403151150,2403151220", 7},   // texts differ by 70
      {{wat(2024, 3, 15), 23, 55}, wat(2024, 3, 16, 0, 30), "2403160005,2403160030", 2},   // 55 + 10 at 23h
  };
  // Halves round to the even number. In the last case 23:55 plus ten minutes carries into the next
  // day as 00:05, and (30 - 5) / 10 = 2.5 gives 2. In the third the texts 1150 and 1220 differ by
  // 70 though only 30 minutes lie between them, so the count is 7.
  for (const auto& c : cases) {
    FakeWeatherHost h;
    h.last = c.last;
    h.now = c.now;
    WeatherLink l(h);
    QByteArray cmd = "C";
    EXPECT_EQ(l.WeatherCmdParam(cmd), c.parameter);
    EXPECT_EQ(cmd, "C");
    EXPECT_EQ(l.RecMax(), c.expected) << c.parameter;
    EXPECT_EQ(h.range, c.parameter);  // shown in the clock boxes
  }
}

TEST_F(WeatherLinkTest, ARecordReadBeforeItsLineIsStoredAndOnlyTheRestIsTheReply) {
  host.state = 3;
  host.last = {wat(2024, 3, 15), 13, 50};
  link.WeatherSendCmd("C");
  sim.pump();
  // The comma ends a record but not the reply: the record is stored and acknowledged at once,
  // while the link goes on waiting for the CR.
  sim.send(periodRecord(15, 14, 0, 10, 50, 20, 1) + ",");
  tick();
  EXPECT_EQ(link.RecCnt(), 1);
  EXPECT_EQ(link.WaitCnt(), 1);
  sim.send(periodRecord(15, 14, 10, 20, 60, 30, 2) + "\r");
  tick();
  sim.pump();
  // Two rows, not three: the first record has left the buffer before the closing line is read, so
  // it is not stored again.
  EXPECT_EQ(host.rows.size(), 2);
  EXPECT_EQ(sim.received, "C2403151400,2403151427\r" + kAck + kAck + "R2\r");
}

// ---- the clock ---------------------------------------------------------------------

TEST_F(WeatherLinkTest, AReadingAtMinute30Second30AsksForTheClock) {
  const struct {
    const char* reply;
    // Whether the reply sets the computer's clock. 31 February, minute 60 and a text cut short
    // must leave it alone.
    bool set;
  } cases[] = {{"240315 123031", true}, {"240231 123031", false}, {"240315 126031", false}, {"2403", false}};
  for (const auto& c : cases) {
    // The request for the clock depends on the program's clock at the moment a reply is handled,
    // so it is put at 12:30:30 before the "R3" reply arrives.
    app().clock.restore(wat(2024, 3, 15, 12, 30, 30));
    system->clockSets.clear();
    sim.received.clear();
    sim.answer("R3", SimAnswer::line("0156 07"));
    sim.answer("T", SimAnswer::line(c.reply));
    FakeWeatherHost h;
    WeatherLink l(h);
    l.WeatherSendCmd("R3");
    sim.pump();
    sim.pump();
    l.tick();
    EXPECT_EQ(l.LastCmd(), "T") << c.reply;
    // One second on, the condition no longer holds. The reply to "T" is therefore followed by "R2"
    // and not by another "T".
    app().clock.restore(wat(2024, 3, 15, 12, 30, 31));
    sim.pump();
    l.tick();
    sim.pump();
    // The cycle goes on in the same way whether the clock reply was usable or not.
    EXPECT_EQ(sim.received, "R3\r" + kAck + "T\r" + kAck + "R2\r") << c.reply;
    EXPECT_EQ(system->clockSets.size(), c.set ? 1 : 0) << c.reply;
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WeatherLinkTest, ARefusedClockIsToldOnce) {
  system->refuseClock = true;
  sim.answer("T", SimAnswer::line("240315 123031"));
  // Each round brings a valid time that the system refuses. The program asks for the clock every
  // hour, so a message for each refusal would pile up on an unattended screen.
  for (int i = 0; i < 3; ++i) {
    link.WeatherSendCmd("T");
    tick();
  }
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("ﾊﾟｿｺﾝの時刻を設定できませんでした。")));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("雨量観測"));
}

TEST_F(WeatherLinkTest, ClockSettingTakesAValidReplyOrEndsAfterFiftyTicks) {
  const struct {
    const char* name;
    std::optional<QByteArray> reply;   // none: silence
    bool set;
    // Ticks until the setting ends: a reply ends it on the first tick whether it is usable or not,
    // silence only when the idle count runs out.
    int ticks;
  } cases[] = {
      {"valid", QByteArray("240315 093007"), true, 1},
      {"impossible date", QByteArray("240230 093007"), false, 1},
      {"no time", QByteArray("240315"), false, 1},
      {"silence", std::nullopt, false, 50},
  };
  for (const auto& c : cases) {
    system->clockSets.clear();
    sim.received.clear();
    if (c.reply) sim.answer("T", SimAnswer::line(*c.reply));
    else sim.answer("T", SimAnswer{});
    FakeWeatherHost h;
    h.mea = 2;
    WeatherLink l(h);
    l.WeatherClockSet();
    // While the setting waits, the receive timer runs and MeaFlag is 1, since ticks read the line
    // only with that value.
    EXPECT_TRUE(h.recvTimer);
    EXPECT_EQ(h.mea, 1);
    int n = 0;
    // The bound of 100 lies well above the fifty ticks expected, so a wait without end shows as a
    // wrong count.
    while (l.clockSetting() && n < 100) {
      sim.pump();
      l.tick();
      ++n;
    }
    EXPECT_EQ(n, c.ticks) << c.name;
    sim.pump();
    // In silence "T" goes out once and is not repeated, unlike the readings, and there is nothing
    // to acknowledge.
    EXPECT_EQ(sim.received, c.reply ? "T\r" + kAck : QByteArray("T\r")) << c.name;
    EXPECT_EQ(system->clockSets.size(), c.set ? 1 : 0) << c.name;
    if (c.set) {
      EXPECT_EQ(system->clockSets[0], wat(2024, 3, 15, 9, 30, 7));
    }
    // Every way out must undo the start: timer off, MeaFlag 2 and the port closed, so that the
    // line is free for its next user.
    EXPECT_FALSE(h.recvTimer) << c.name;
    EXPECT_EQ(h.mea, 2) << c.name;
    EXPECT_FALSE(line().portOpen()) << c.name;
  }
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(WeatherLinkTest, ClockSettingOnAPortThatCannotBeOpenedEndsAtOnce) {
  auto port = std::make_shared<MemoryPort>();
  port->failOpen = true;
  app().RainComm = port;
  host.mea = 2;
  link.WeatherClockSet();
  // No tick is run here: the failed open itself must end the setting, or the caller would wait for
  // a reply to a command that never went out.
  EXPECT_FALSE(link.clockSetting());
  EXPECT_EQ(host.mea, 2);
  EXPECT_FALSE(host.recvTimer);
}

TEST_F(WeatherLinkTest, WithMeaFlagNotOneTheTickOnlyCountsTheWait) {
  link.WeatherSendCmd("R2");
  host.mea = 2;
  int jobs = 0;
  link.foreground = [&] { ++jobs; };
  // A complete reply lies on the line, and still it must be neither read nor acknowledged.
  sim.pump();
  sim.send(periodRecord(15, 14, 10, 20, 123, 45, 5) + "\r");
  tick(60);
  // The count passes 50 with no new command: 1 from the send plus 60 ticks. The foreground job
  // runs on each tick all the same.
  EXPECT_EQ(link.WaitCnt(), 61);
  EXPECT_EQ(jobs, 60);
  EXPECT_EQ(sim.received, "R2\r");
  EXPECT_TRUE(host.averages.isEmpty());
}

}  // namespace
