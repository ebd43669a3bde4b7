// The messages of the observation screens: shown from the event loop one
// box at a time, a failure that goes on told once a period, and nothing
// left behind by a queue that went away.
#include <gtest/gtest.h>

#include <memory>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "support/fixture.h"
#include "support/held_box.h"

using namespace tv;
using namespace tvtest;

namespace {

const QString kWrite = QStringLiteral("ﾌｧｲﾙの書き込み");

class ObservationMessagesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    prgClock().restore(DateTime::fromParts(2026, 12, 13, 5, 0, 0).value());
  }
  static void advance(int seconds) { prgClock().restore(prgClock().now().addSecs(seconds)); }
};

TEST_F(ObservationMessagesTest, NothingIsShownFromTheCallerOnlyFromTheEventLoopAfterEveryHold) {
  ObservationMessages q;
  {
    const ObservationMessages::Hold tick;
    q.post(QStringLiteral("a"), MsgIconStop, QStringLiteral("t"));
    runQueuedCalls();
    EXPECT_TRUE(messages->shown.isEmpty()) << "no box while a tick runs";
    {
      const ObservationMessages::Hold load;
    }
    runQueuedCalls();
    EXPECT_TRUE(messages->shown.isEmpty()) << "the outer hold still runs";
  }
  EXPECT_TRUE(messages->shown.isEmpty()) << "never from the caller";
  q.post(QStringLiteral("b"), MsgIconStop, QStringLiteral("t"));
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(q.waiting(), 2u);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("a"));
  EXPECT_EQ(messages->shown[1].text, QStringLiteral("b"));
  EXPECT_EQ(q.waiting(), 0u);
}

TEST_F(ObservationMessagesTest, OneBoxAtATimeAcrossScreens) {
  ObservationMessages rain, wind;
  int open = 0, most = 0;
  messages->responder = [&](const ShownMessage& m) {
    most = std::max(most, ++open);
    // While the first box waits both screens raise more.
    if (m.text == QStringLiteral("rain 1")) {
      wind.post(QStringLiteral("wind 1"), MsgIconStop, kWrite);
      rain.post(QStringLiteral("rain 2"), MsgIconStop, kWrite);
    }
    holdBox(20);
    --open;
    return int(MsgOK);
  };
  rain.post(QStringLiteral("rain 1"), MsgIconStop, kWrite);
  EXPECT_TRUE(holdBoxUntil([&] { return messages->shown.size() >= 3 && open == 0; })) << "the boxes did not all come";
  holdBox(50);  // and no more come
  EXPECT_EQ(most, 1);
  ASSERT_EQ(messages->shown.size(), 3);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("rain 1"));
}

TEST_F(ObservationMessagesTest, AFailureThatGoesOnIsToldOncePerPeriodAfterItsAnswer) {
  ObservationMessages q;
  const QString file = path(QStringLiteral("missing/aData.csv"));
  const QString log = path(QStringLiteral("missing/wLog.csv"));
  // Waiting: the newer text takes the place of the waiting one.
  q.writeFault(QStringLiteral("1 waits"), file, 76, 60);
  q.writeFault(QStringLiteral("2 wait"), file, 76, 60);
  EXPECT_EQ(q.waiting(), 1u);
  // Another file, or another error, is another failure.
  q.writeFault(QStringLiteral("log"), log, 76, 60);
  q.writeFault(QStringLiteral("full"), file, 61, 60);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 3);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("2 wait"));
  EXPECT_EQ(messages->shown[0].title, kWrite);
  // Answered: the retries of the next period say nothing.
  for (int s = 1; s < 60; ++s) {
    advance(1);
    q.writeFault(QStringLiteral("retry"), file, 76, 60);
    runQueuedCalls();
  }
  EXPECT_EQ(messages->shown.size(), 3);
  advance(1);
  q.writeFault(QStringLiteral("again"), file, 76, 60);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 4);
  EXPECT_EQ(messages->shown.last().text, QStringLiteral("again"));
  // The period counts from the answer, not from the failure: a box held
  // open for 50 s lets the next one come 60 s after it was answered.
  messages->responder = [&](const ShownMessage&) {
    advance(50);
    return int(MsgOK);
  };
  advance(60);
  q.writeFault(QStringLiteral("held"), file, 76, 60);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 5);
  advance(59);
  q.writeFault(QStringLiteral("too soon"), file, 76, 60);
  advance(1);
  q.writeFault(QStringLiteral("in time"), file, 76, 60);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 6);
  EXPECT_EQ(messages->shown.last().text, QStringLiteral("in time"));
}

// A failure that goes on is tried every period while nothing is shown: its
// text (which reads the file and names what waits) is made only for the
// box that is shown, with what holds then.
TEST_F(ObservationMessagesTest, AFailuresTextIsMadeOnlyWhenItsBoxIsShown) {
  ObservationMessages q;
  const QString file = path(QStringLiteral("missing/aData.csv"));
  int made = 0, waiting = 0;
  const auto text = [&] {
    ++made;
    return QString::number(waiting) + QStringLiteral(" wait");
  };
  for (waiting = 1; waiting <= 3; ++waiting) q.writeFault(text, file, 76, 60);
  EXPECT_EQ(made, 0) << "queued, not yet shown";
  waiting = 3;
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("3 wait"));
  // Held back after the answer: nothing is made.
  for (int s = 1; s < 60; ++s) {
    advance(1);
    q.writeFault(text, file, 76, 60);
    runQueuedCalls();
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(messages->shown.size(), 1);
}

TEST_F(ObservationMessagesTest, TheSameFailureIsNotQueuedAgainWhileItsBoxIsShown) {
  ObservationMessages q;
  const QString file = path(QStringLiteral("missing/aData.csv"));
  messages->responder = [&](const ShownMessage&) {
    for (int s = 0; s < 5; ++s) {
      advance(1);
      q.writeFault(QStringLiteral("retry"), file, 76, 60);
    }
    return int(MsgOK);
  };
  q.writeFault(QStringLiteral("first"), file, 76, 60);
  runQueuedCalls();
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(q.waiting(), 0u);
}

TEST_F(ObservationMessagesTest, AQueueThatWentAwayLeavesNoShowBehind) {
  // Gone before its queued show ran.
  auto q = std::make_unique<ObservationMessages>();
  q->post(QStringLiteral("a"), MsgIconStop, kWrite);
  q.reset();
  runQueuedCalls();
  EXPECT_TRUE(messages->shown.isEmpty());
  // Gone while its box was shown; the other screen's message still follows.
  ObservationMessages other;
  q = std::make_unique<ObservationMessages>();
  messages->responder = [&](const ShownMessage& m) {
    if (m.text == QStringLiteral("b")) {
      q->post(QStringLiteral("c"), MsgIconStop, kWrite);
      other.post(QStringLiteral("d"), MsgIconStop, kWrite);
      q.reset();
    }
    return int(MsgOK);
  };
  q->post(QStringLiteral("b"), MsgIconStop, kWrite);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(messages->shown[1].text, QStringLiteral("d"));
}

TEST_F(ObservationMessagesTest, ShowNowShowsWhatWaitsUnlessABoxOrATickRuns) {
  ObservationMessages q;
  q.post(QStringLiteral("a"), MsgIconStop, kWrite);
  q.post(QStringLiteral("b"), MsgIconStop, kWrite);
  {
    const ObservationMessages::Hold tick;
    q.showNow();
    EXPECT_TRUE(messages->shown.isEmpty());
  }
  q.showNow();
  EXPECT_EQ(messages->shown.size(), 2);
  // From inside another box: they follow it.
  ObservationMessages other;
  messages->responder = [&](const ShownMessage& m) {
    if (m.text == QStringLiteral("x")) {
      q.post(QStringLiteral("y"), MsgIconStop, kWrite);
      q.showNow();
      EXPECT_EQ(messages->shown.size(), 3);
    }
    return int(MsgOK);
  };
  other.post(QStringLiteral("x"), MsgIconStop, kWrite);
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 4);
  EXPECT_EQ(messages->shown[3].text, QStringLiteral("y"));
}

}  // namespace

// A screen that closes: on its own it shows what waits; for the end of the
// program its failed writes are left to the end's one telling of what still
// waits, and the rest is told as the end tells (a box with the operator
// there, else a note). Nothing waits afterwards either way.
TEST_F(ObservationMessagesTest, AClosingScreenLeavesItsFailedWritesToTheEndOfTheProgram) {
  struct Case {
    const char* name;
    ProgramEnd end;
    bool withWindow;
    QStringList shown, noted;
  };
  const QString write = QStringLiteral("write"), other = QStringLiteral("other");
  const Case cases[] = {
      {"closed on its own", ProgramEnd::None, true, {write, other}, {}},
      {"window gone, program on", ProgramEnd::None, false, {}, {}},
      {"operator's exit", ProgramEnd::Operator, true, {other}, {}},
      {"operator's exit, window gone", ProgramEnd::Operator, false, {}, {QStringLiteral("t: other")}},
      {"restart", ProgramEnd::Unattended, true, {}, {QStringLiteral("t: other")}},
      {"restart, window gone", ProgramEnd::Unattended, false, {}, {QStringLiteral("t: other")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    QStringList notes;
    setNoteSink([&notes](const QString& text) { notes << text; });
    setProgramEnd(c.end);
    ObservationMessages q;
    q.writeFault(write, QStringLiteral("/station/rLog.csv"), 76, 3600);
    q.post(other, MsgIconStop, QStringLiteral("t"));
    testing::internal::CaptureStderr();
    q.screenClosed(c.withWindow);
    testing::internal::GetCapturedStderr();
    runQueuedCalls();
    QStringList shown;
    for (const ShownMessage& m : messages->shown) shown << m.text;
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(notes, c.noted);
    EXPECT_EQ(q.waiting(), 0u);
  }
  setNoteSink(nullptr);
}
