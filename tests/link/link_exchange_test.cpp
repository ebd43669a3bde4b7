// The exchanges over a pseudo-terminal with a scripted instrument on the
// other end: byte-exact commands and acknowledgements, records handed over
// one by one, time-outs counted in ticks, and repeat requests.
#include <gtest/gtest.h>

#include "link/link_exchange.h"
#include "platform/commport.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

using namespace tv;
using namespace tv::link;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::kNak;
using tvtest::SimAnswer;

namespace {

// Runs each exchange against a scripted instrument on one thread, with no clock: a test scripts
// answers by command text, hooks up the callbacks with record(), starts the exchange on the open
// port and lets run() alternate instrument and tick. Time is therefore a count of ticks, and the
// expected numbers are exact. What the program wrote is read back from sim, what it handed over
// from the lists filled by the callbacks. Exchanges close the port when they end, so a test that
// starts another one must open it again first.
class LinkExchangeTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    port = sim.port(1);
    ASSERT_TRUE(port->open());
  }
  // Pumps the instrument and ticks the exchange until it ends; the number
  // of ticks it took.
  template <class X>
  int run(X& x, int maxTicks, const std::function<void()>& beforeTick = {}) {
    // The order matters: the instrument is pumped before the tick, so an answer to bytes already
    // written can be read in that same tick. maxTicks keeps a stuck exchange from hanging the
    // test. The pump after the loop picks up what the last tick wrote, without which the final ACK
    // would be absent from sim.received.
    int ticks = 0;
    while (x.active() && ticks < maxTicks) {
      sim.pump();
      if (beforeTick) beforeTick();
      x.tick();
      ++ticks;
    }
    sim.pump();
    return ticks;
  }
  InstrumentSim sim;
  std::shared_ptr<SerialPort> port;
  QList<QByteArray> records, lines;
  QList<LinkEnd> ends;
  template <class X>
  void record(X& x) {
    // The callbacks capture the fixture and append, so results pile up over several exchanges in
    // one test until the lists are cleared.
    x.onRecord = [this](const QByteArray& r) { records << r; };
    x.onLine = [this](const QByteArray& l) { lines << l; };
    x.onEnd = [this](LinkEnd e) { ends << e; };
  }
};

TEST_F(LinkExchangeTest, SingleReplyIsAcknowledgedHandedOverAndThePortClosed) {
  sim.answer("R1", SimAnswer::line("240315 0930 0012 012.5 0102.5"));
  ReplyExchange x;
  record(x);
  x.start(*port, RainHourCmd);
  int ticks = run(x, 200);
  // start() has already written the command, so the first pump brings the whole line and the first
  // tick reads it, acknowledges it and ends.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(sim.received, "R1\r" + kAck);
  EXPECT_EQ(lines, QList<QByteArray>{"240315 0930 0012 012.5 0102.5"});
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Complete});
  EXPECT_FALSE(port->portOpen());
}

TEST_F(LinkExchangeTest, ReplySplitOverSeveralReadsIsParsedOnlyWhenTheCrHasCome) {
  sim.answer("ID", SimAnswer::line("530AB12345").trickle(3, 1));
  ReplyExchange x;
  record(x);
  x.start(*port, ModelIdCmd);
  int ticks = run(x, 200);
  // Ten characters and the CR arrive as 3 + 3 + 3 + 2. The single ACK below shows that the three
  // partial reads were not acknowledged, and the idle count stays 0 because no tick came up empty.
  EXPECT_EQ(ticks, 4);   // 11 bytes, 3 a read
  EXPECT_EQ(lines, QList<QByteArray>{"530AB12345"});
  EXPECT_EQ(sim.acks, 1);
  EXPECT_EQ(x.idleTicks(), 0);
}

TEST_F(LinkExchangeTest, SilentInstrumentEndsTheReplyAfterMoreThanHundredIdleTicks) {
  ReplyExchange x;
  record(x);
  x.start(*port, AnemoPeakCmd);
  int ticks = run(x, 500);
  // A hundred idle ticks are still tolerated; the 101st ends the exchange. Neither an ACK nor a
  // message box results from the silence.
  EXPECT_EQ(ticks, 101);
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Timeout});
  EXPECT_EQ(sim.received, QByteArray("R3\r"));
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(port->portOpen());
}

TEST_F(LinkExchangeTest, ArrivingCharactersDoNotResetTheReplyIdleCount) {
  // Half a reply, then silence: the idle ticks before and after add up.
  SimAnswer a = SimAnswer::line("0123 05");
  // The first sending of the answer is just these two characters with no delimiter, so the line
  // can never be completed.
  a.firstTry[0] = "01";
  sim.answer("R3", a);
  ReplyExchange x;
  record(x);
  x.start(*port, AnemoPeakCmd);
  // tick() is called directly because run() would pump the instrument and let it answer at once.
  // This brings the idle count to 50.
  for (int i = 0; i < 50; ++i) x.tick();   // silence before the instrument wakes
  sim.pump();
  int ticks = run(x, 500);
  // One tick reads "01" and leaves the count at 50, then 51 empty ticks take it to 101. Had the
  // characters reset the count, this would be 102.
  EXPECT_EQ(ticks, 52);
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Timeout});
}

TEST_F(LinkExchangeTest, PeakBufferRecordsAreEachAcknowledgedAndListed) {
  sim.answer("P0", SimAnswer::records({"0123", "0045"}).trickle(2, 1));
  ReplyExchange x;
  record(x);
  x.start(*port, PeakBuf30Cmd, {}, true);
  run(x, 200);
  // Three ACKs for two records: the bare CR that closes the list is a line too and is acknowledged
  // like the others.
  EXPECT_EQ(sim.received, "P0\r" + kAck + kAck + kAck);
  EXPECT_EQ(records, (QList<QByteArray>{"0123", "0045"}));
  EXPECT_EQ(parsePeakRecord(records[0]), 123);
  EXPECT_EQ(parsePeakRecord(records[1]), 45);
  // One empty line, not an empty list: the closing CR is handed over with no text.
  EXPECT_EQ(lines, QList<QByteArray>{""});
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Complete});
}

TEST_F(LinkExchangeTest, TwoRecordsInOneReadAreTwoRecords) {
  SimAnswer a = SimAnswer::records({"0123", "0045"}, "0007");
  a.waitAck = false;   // everything at once
  sim.answer("P1", a);
  ReplyExchange x;
  record(x);
  x.start(*port, PeakBuf60Cmd, {}, true);
  // A single tick must take every complete frame out of what it read, here two records and the
  // closing line, and acknowledge each.
  EXPECT_EQ(run(x, 200), 1);
  EXPECT_EQ(records, (QList<QByteArray>{"0123", "0045"}));
  EXPECT_EQ(lines, QList<QByteArray>{"0007"});
  EXPECT_EQ(sim.acks, 3);
}

TEST_F(LinkExchangeTest, GarbageWithoutEndEndsTheReplyLikeATimeout) {
  ReplyExchange x;
  record(x);
  x.start(*port, RainDataCmd);
  // At most ten ticks run, far below the idle limit, so it is the amount of undelimited data that
  // ends the exchange. It is reported as Timeout, with no line handed over.
  for (int i = 0; i < 10 && x.active(); ++i) {
    sim.send(QByteArray(1000, 'x'));
    x.tick();
  }
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Timeout});
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_FALSE(port->portOpen());
}

TEST_F(LinkExchangeTest, CollectionWritesCommandAndCrApartAndAcknowledgesEveryRecord) {
  sim.answer("H2", SimAnswer::records({"HDR-A", "HDR-B", "HDR-C"}, "HDR-END"));
  CollectionExchange x;
  record(x);
  x.start(*port, HeaderCmd + '2', {}, true, 101);
  run(x, 500);
  EXPECT_EQ(sim.commands, QList<QByteArray>{"H2"});
  EXPECT_EQ(sim.received, "H2\r" + kAck + kAck + kAck + kAck);
  EXPECT_EQ(records, (QList<QByteArray>{"HDR-A", "HDR-B", "HDR-C"}));
  EXPECT_EQ(lines, QList<QByteArray>{"HDR-END"});
  // lines() counts the closing line along with the three records, whereas onRecord gets only the
  // records.
  EXPECT_EQ(x.lines(), 4);
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Complete});
}

TEST_F(LinkExchangeTest, CollectionTimesOutAtItsIdleLimitKeepingWhatCame) {
  struct Case {
    int idleLimit;
    int silentTicks;
  } cases[] = {{101, 101}, {51, 51}};
  for (const auto& c : cases) {
    records.clear();
    ends.clear();
    SimAnswer a = SimAnswer::records({"E1", "E2", "E3"});
    // The third record and the closing line never come, so only the idle limit can end the
    // collection.
    a.stopAfter = 2;   // the logger falls silent after two records
    sim.answer("E", a);
    // The time-out of the previous case closed the port.
    ASSERT_TRUE(port->open());
    CollectionExchange x;
    record(x);
    x.start(*port, ErrLogCmd, {}, true, c.idleLimit);
    int ticks = run(x, 1000);
    EXPECT_EQ(records, (QList<QByteArray>{"E1", "E2"})) << c.idleLimit;
    // The instrument sends the next record only after an ACK, so two records take two ticks; the
    // silence then counts from zero. With a limit of 101 that makes 103 ticks, with 51 it makes
    // 53. This differs from ReplyExchange, whose idle count is not reset by arriving data.
    EXPECT_EQ(ticks, 2 + c.silentTicks) << c.idleLimit;   // a record resets the idle count
    EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::Timeout});
    EXPECT_FALSE(port->portOpen());
  }
}

TEST_F(LinkExchangeTest, DownloadStopsAtItsLineLimit) {
  sim.answer("E", SimAnswer::records({"1", "2", "3", "4", "5"}));
  CollectionExchange x;
  record(x);
  // The last argument is the line limit. Five records are on offer; the third is still handed
  // over, and reaching the limit ends the collection as TooMany, not Complete.
  x.start(*port, ErrLogCmd, {}, false, 101, 3);
  run(x, 100);
  EXPECT_EQ(records, (QList<QByteArray>{"1", "2", "3"}));
  EXPECT_EQ(ends, QList<LinkEnd>{LinkEnd::TooMany});
  EXPECT_FALSE(port->portOpen());
}

TEST_F(LinkExchangeTest, LineWaitTakesOneLineOrGivesUpAtItsLimit) {
  // A line wait writes no command, so the line is sent unasked, and the ACK is the only thing the
  // instrument receives.
  sim.send("240315 093007\r");
  LineWait x;
  QList<QByteArray> got;
  x.onLine = [&](const QByteArray& l) { got << l; };
  x.start(*port, 50);
  EXPECT_EQ(run(x, 100), 1);
  EXPECT_EQ(got, QList<QByteArray>{"240315 093007"});
  EXPECT_EQ(sim.received, kAck);
  EXPECT_EQ(x.result(), LinkEnd::Complete);

  ASSERT_TRUE(port->open());
  // The same object is started a second time, so the result checked below must replace the
  // Complete of the first wait.
  x.start(*port, 50);
  EXPECT_EQ(run(x, 100), 49);   // the counter runs from 1 to 50
  EXPECT_EQ(x.result(), LinkEnd::Timeout);
  EXPECT_FALSE(port->portOpen());
}

TEST_F(LinkExchangeTest, ReceiveTimerFeedsTheExchangeFromTheSerialPort) {
  sim.answer("T", SimAnswer::line("240315 093007"));
  ReplyExchange x;
  record(x);
  // The callback has to stop the timer that runs it, so it goes through a pointer that is filled
  // in after construction and before the first timeout.
  LinkTimer* timer = nullptr;
  LinkTimer t([&] {
    sim.pump();
    x.tick();
    if (!x.active()) timer->stop();
  });
  timer = &t;
  EXPECT_EQ(t.interval(), 100);
  x.start(*port, TimeReadCmd);
  t.start();
  EXPECT_TRUE(t.isActive());
  // The timeout is fired by hand, as no event loop runs here. One call is enough for pump, read
  // and end, after which the callback stops the timer.
  t.timeout();
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(lines, QList<QByteArray>{"240315 093007"});
  EXPECT_EQ(parseClockReply(lines[0]), DateTime::fromParts(2024, 3, 15, 9, 30, 7));
}

TEST(LinkTimer, ATickStillRunningIsNotEnteredAgain) {
  int calls = 0;
  LinkTimer* self = nullptr;
  LinkTimer t([&] {
    ++calls;
    self->timeout();   // as from a message box shown inside the tick
  });
  self = &t;
  t.timeout();
  t.timeout();
  // Each outer call counts once and the nested one is dropped; without that guard the callback
  // would recurse without end. The second outer call shows that the guard is released when a tick
  // returns.
  EXPECT_EQ(calls, 2);
}

// ---- History fetch -------------------------------------------------------

class HistoryFetchTest : public LinkExchangeTest {
 protected:
  void start(const QByteArray& cmd) {
    fetch.onRetry = [this](const QString& l) { retries << l; };
    fetch.onRecord = [this](const QByteArray& r) { records << r; };
    fetch.onEnd = [this](LinkEnd e) { ends << e; };
    // commWait is shared with the fetch: the fetch loads it and the fixture only counts it down.
    fetch.start(*port, cmd, commWait);
  }
  // The main window's countdown and the fetch's tick, each every 100 ms.
  int run(int maxTicks) {
    // The countdown drops before the tick, so a countdown of 50 is seen as run out in the 50th
    // tick, not the 51st.
    return LinkExchangeTest::run(fetch, maxTicks, [this] {
      if (commWait > 0) --commWait;
    });
  }
  HistoryFetch fetch;
  int16_t commWait = 0;
  QStringList retries;
};

TEST_F(HistoryFetchTest, RecordsAreAcknowledgedOneByOneAndKeptWithTheirDelimiter) {
  sim.answer("F240315,240315", SimAnswer::records({"240315 091500", "240315 091730"}, "240315 094400"));
  start("F240315,240315");
  run(100);
  EXPECT_EQ(sim.received, "F240315,240315\r" + kAck + kAck + kAck);
  EXPECT_EQ(fetch.records(), (QList<QByteArray>{"240315 091500,", "240315 091730,", "240315 094400\r"}));
  // The last record ends with CR instead of a comma; it is kept in fetch.records() but not
  // reported through onRecord.
  EXPECT_EQ(records.size(), 2);
  EXPECT_EQ(fetch.result(), LinkEnd::Complete);
  EXPECT_FALSE(port->portOpen());
}

TEST_F(HistoryFetchTest, TrueRecordCountWhateverTheClosingLine) {
  // A closing line counts as a record only if it holds text: a bare CR adds nothing, while a lone
  // record ended by CR is kept.
  struct Case {
    const char* name;
    SimAnswer answer;
    QList<QByteArray> kept;
  } cases[] = {
      {"bare CR closes", SimAnswer::records({"24031509 001.5", "24031510 000.5"}),
       {"24031509 001.5,", "24031510 000.5,"}},
      {"one record alone", SimAnswer::line("24031509 001.5"), {"24031509 001.5\r"}},
      {"nothing", SimAnswer::line(""), {}},
  };
  for (const auto& c : cases) {
    sim.answer("G240301,240310", c.answer);
    ASSERT_TRUE(port->open());
    start("G240301,240310");
    run(100);
    EXPECT_EQ(fetch.result(), LinkEnd::Complete) << c.name;
    EXPECT_EQ(fetch.records(), c.kept) << c.name;
  }
}

TEST_F(HistoryFetchTest, SilenceSendsTheCommandFourTimesEachEndingWhenTheCountdownRunsOut) {
  start("F240315,240315");
  int ticks = run(1000);
  EXPECT_EQ(sim.commands, QList<QByteArray>(4, "F240315,240315"));
  EXPECT_EQ(sim.received, QByteArray("F240315,240315\r").repeated(4));
  // Each of the four attempts lasts one countdown of 50 ticks. With nothing received there is
  // nothing to ask for again, hence no NAK and no retry line.
  EXPECT_EQ(ticks, 4 * 50);
  EXPECT_EQ(fetch.result(), LinkEnd::Timeout);
  EXPECT_TRUE(retries.isEmpty());
  EXPECT_FALSE(port->portOpen());
}

TEST_F(HistoryFetchTest, TrickledRecordIsAskedAgainAtMostThreeTimesAnAttempt) {
  // A byte every 10 ticks: the record never completes within 100 ticks,
  // yet the line never falls silent long enough for the countdown.
  SimAnswer a = SimAnswer::records({"240315 091500"});
  a.trickle(1, 10);
  sim.answer("F240315,240315", a);
  start("F240315,240315");
  run(500);   // the first attempt and the start of the second
  ASSERT_GE(sim.commands.size(), 2);
  // Event 0 is the first command, and the search from 1 finds the second; what lies between are
  // the NAKs. Found at index 4, for example, it gives 3. The check on sim.commands above makes
  // sure there is a second command to find.
  const int firstAttemptNaks = static_cast<int>(sim.events.indexOf("F240315,240315", 1)) - 1;
  EXPECT_EQ(firstAttemptNaks, 3);
  ASSERT_GE(retries.size(), 3);
  EXPECT_EQ(retries[0], "RecvData = 240315 091  Retry = 1");   // ten bytes in 99 ticks
  EXPECT_TRUE(retries[1].endsWith("  Retry = 2"));
  EXPECT_TRUE(retries[2].endsWith("  Retry = 3"));
  EXPECT_EQ(sim.acks, 0);
  fetch.stop();
}

TEST_F(HistoryFetchTest, TrickleThroughEveryAttemptEndsInTimeout) {
  SimAnswer a = SimAnswer::records({"240315 091500"});
  a.trickle(1, 10);
  sim.answer("F240315,240315", a);
  start("F240315,240315");
  run(5000);
  EXPECT_EQ(fetch.result(), LinkEnd::Timeout);
  EXPECT_EQ(sim.commands.size(), 4);
  // Every new attempt gets its three repeat requests afresh, so four attempts give twelve NAKs and
  // twelve retry lines.
  EXPECT_EQ(sim.naks, 4 * 3);
  EXPECT_EQ(retries.size(), 12);
}

TEST_F(HistoryFetchTest, GarbledRecordIsAskedAgainWithNakAndTheFetchGoesOn) {
  SimAnswer a = SimAnswer::records({"240315 091500", "240315 091730"}, "240315 094400");
  a.firstTry[1] = "240315 09";   // cut short on the line
  sim.answer("F240315,240315", a);
  start("F240315,240315");
  int ticks = run(1000);
  // The NAK repeats only the second record; the command is not sent again and the first record
  // stays. The cut-off text must be dropped before the repeat arrives, or it would end up in front
  // of the good record.
  EXPECT_EQ(sim.received, "F240315,240315\r" + kAck + kNak + kAck + kAck);
  EXPECT_EQ(retries, QStringList{"RecvData = 240315 09  Retry = 1"});
  EXPECT_EQ(fetch.records(), (QList<QByteArray>{"240315 091500,", "240315 091730,", "240315 094400\r"}));
  EXPECT_EQ(fetch.result(), LinkEnd::Complete);
  EXPECT_GT(ticks, 99);
}

TEST_F(HistoryFetchTest, RetryLineShowsTheReceivedBytesAsTheyAre) {
  SimAnswer a = SimAnswer::records({"240315 091500"});
  // Place markers of QString::arg() in the received data: the retry line must not substitute its
  // own values into them.
  a.firstTry[0] = "%1%2 x";
  sim.answer("F240315,240315", a);
  start("F240315,240315");
  run(1000);
  EXPECT_EQ(retries, QStringList{"RecvData = %1%2 x  Retry = 1"});
  EXPECT_EQ(fetch.result(), LinkEnd::Complete);
}

TEST_F(HistoryFetchTest, OperatorStopIsHeardWhenTheAttemptEnds) {
  bool wanted = true;
  fetch.stillWanted = [&] { return wanted; };
  start("F240315,240315");
  // These ticks bypass run(), so commWait does not move during them and the attempt is still open
  // when the wish is withdrawn.
  for (int i = 0; i < 10; ++i) fetch.tick();
  wanted = false;
  run(1000);
  EXPECT_EQ(fetch.result(), LinkEnd::Stopped);
  // The wish is looked at before the command is repeated, so the first attempt runs out and no
  // second command follows.
  EXPECT_EQ(sim.commands.size(), 1);
}

}  // namespace
