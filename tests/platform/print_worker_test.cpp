// Work for the print system beside the screens: one piece at a time in the
// order handed over, each told once, a piece that stays in the print system
// told at its bound and left to end by itself with no second thread beside
// it, and the program's end bounded.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/end_of_run.h"
#include "platform/print_worker.h"

using namespace tv;

namespace {

// Holds a piece of work in the print system until opened.
class Gate {
 public:
  void wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return open_; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// What the pieces did, as their threads and the screens saw it.
struct Log {
  std::mutex m;
  std::vector<int> ran;      // pieces in the order their work began
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::atomic<bool> onScreensThread{false};
  std::atomic<bool> sawLate{false};
  std::vector<std::pair<int, bool>> told;  // piece, came back

  PrintWorker::Work work(int id, Gate* gate = nullptr) {
    return [this, id, gate](PrintWorker::Turn& turn) {
      const int now = ++inside;
      mostInside = std::max(mostInside.load(), now);
      if (QThread::currentThread() == qApp->thread()) onScreensThread = true;
      {
        std::lock_guard<std::mutex> lock(m);
        ran.push_back(id);
      }
      if (gate) {
        gate->wait();
        if (turn.late()) sawLate = true;
      }
      --inside;
    };
  }
  PrintWorker::Done done(int id) {
    return [this, id](bool back) { told.emplace_back(id, back); };
  }
  std::vector<int> started() {
    std::lock_guard<std::mutex> lock(m);
    return ran;
  }
  bool toldOf(int id, bool* back = nullptr) const {
    for (const auto& [piece, cameBack] : told)
      if (piece == id) {
        if (back) *back = cameBack;
        return true;
      }
    return false;
  }
  int timesTold(int id) const {
    return static_cast<int>(std::count_if(told.begin(), told.end(), [id](const auto& t) { return t.first == id; }));
  }
};

// A worker with its log and a gate; at the end the gate opens and the
// worker's thread is let come back, so no thread outlives what it uses.
class PrintWorkerTest : public ::testing::Test {
 protected:
  ~PrintWorkerTest() override {
    stuck.open();
    worker.finish(10000);
  }
  bool waitTold(int id) {
    return QTest::qWaitFor([&] { return log.toldOf(id); }, 10000);
  }
  bool waitIdle() {
    return QTest::qWaitFor([&] { return worker.idle(); }, 10000);
  }
  Log log;
  Gate stuck;
  PrintWorker worker;
};

TEST_F(PrintWorkerTest, PiecesRunOneAtATimeInTheirOrderBesideTheScreensAndAreToldOnce) {
  for (int id = 1; id <= 3; ++id) worker.run(log.work(id), 10000, log.done(id));
  EXPECT_TRUE(log.told.empty()) << "nothing is told from inside run()";
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(log.started(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log.told, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
  EXPECT_FALSE(log.onScreensThread);
  EXPECT_EQ(log.mostInside, 1);
}

// A print system that never answers: the piece in it is told at its bound
// while the event loop runs on; the pieces behind it wait for its thread,
// each told at its own bound if the thread does not come back first, and
// one still in time runs once it did. Never two threads in the print
// system.
TEST_F(PrintWorkerTest, APieceThatStaysIsToldAtItsBoundAndThePiecesBehindItWaitForItsThread) {
  QElapsedTimer clock;
  clock.start();
  worker.run(log.work(1, &stuck), 100, log.done(1));
  worker.run(log.work(2), 60000, log.done(2));   // in time whenever the thread comes back
  worker.run(log.work(3), 300, log.done(3));     // not
  ASSERT_TRUE(waitTold(1));
  bool back = true;
  log.toldOf(1, &back);
  EXPECT_FALSE(back);
  EXPECT_GE(clock.elapsed(), 90);
  EXPECT_TRUE(worker.threadRunning());
  ASSERT_TRUE(waitTold(3));
  log.toldOf(3, &back);
  EXPECT_FALSE(back);
  EXPECT_GE(clock.elapsed(), 290);
  EXPECT_EQ(log.started(), std::vector<int>{1}) << "no piece beside the one in the print system";
  EXPECT_FALSE(log.toldOf(2));
  EXPECT_FALSE(worker.idle());

  stuck.open();
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(log.sawLate) << "the piece knew it was told late";
  EXPECT_EQ(log.started(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.toldOf(2, &back));
  EXPECT_TRUE(back);
  EXPECT_EQ(log.timesTold(1), 1) << "its thread's return tells nothing more";
  EXPECT_EQ(log.mostInside, 1);
}

// A piece that hands a job over: its bound tells it as not back only
// before its hand-over began (it then hands nothing over); a hand-over begun
// in time is waited for and told as it comes back, up to its own bound,
// after which it is told as not back and learns it when it comes back.
TEST_F(PrintWorkerTest, AHandOverBegunInTimeIsToldAsItEndsWithinItsOwnBound) {
  struct Case {
    const char* name;
    bool beginsInTime;
    int handOverMs;
    bool toldBeforeItCameBack, back, began, endedInTime;
  } cases[] = {
      {"begun in time, back within its own bound", true, 60000, false, true, true, true},
      {"begun in time, its own bound passed", true, 200, true, false, true, false},
      {"the bound passed before it began", false, 60000, true, false, false, false},
  };
  // Long enough for a thread to start and begin its hand-over on a
  // loaded machine.
  constexpr int kBoundMs = 1000;
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    Gate held;
    std::atomic<bool> began{false}, endedInTime{false}, handedOver{false};
    worker.run(
        [&](PrintWorker::Turn& turn) {
          if (!c.beginsInTime) held.wait();
          began = turn.beginHandOver();
          handedOver = true;
          if (c.beginsInTime) held.wait();
          if (began) endedInTime = turn.endHandOver();
        },
        kBoundMs, log.done(id), c.handOverMs);
    if (c.beginsInTime) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.load(); }, 10000));
    }
    // Past the bound (and the shorter hand-over's) while the piece is held:
    // a piece to be told is waited for, one not to be told is looked at
    // well past its bound.
    if (c.toldBeforeItCameBack) {
      static_cast<void>(QTest::qWaitFor([&] { return log.toldOf(id); }, 10000));
    } else {
      QTest::qWait(kBoundMs + 500);
    }
    EXPECT_EQ(log.toldOf(id), c.toldBeforeItCameBack);
    held.open();
    ASSERT_TRUE(waitIdle());
    bool back = !c.back;
    EXPECT_TRUE(log.toldOf(id, &back));
    EXPECT_EQ(back, c.back);
    EXPECT_EQ(log.timesTold(id), 1);
    EXPECT_EQ(began, c.began);
    EXPECT_EQ(endedInTime, c.endedInTime);
  }
}

TEST_F(PrintWorkerTest, MoreWaitingThanItKeepsAreToldAtOnceAndNeverRun) {
  worker.run(log.work(0, &stuck), 60000, log.done(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.started().empty(); }, 10000));
  const int waiting = PrintWorker::kMostWaiting;
  for (int id = 1; id <= waiting + 2; ++id) worker.run(log.work(id), 60000, log.done(id));
  EXPECT_TRUE(log.told.empty()) << "nothing is told from inside run()";
  ASSERT_TRUE(waitTold(waiting + 2));
  for (int id : {waiting + 1, waiting + 2}) {
    bool back = true;
    EXPECT_TRUE(log.toldOf(id, &back)) << id;
    EXPECT_FALSE(back) << id;
  }
  stuck.open();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(static_cast<int>(log.started().size()), waiting + 1);
  EXPECT_EQ(static_cast<int>(log.told.size()), waiting + 3);
}

// The program's end: what waits is dropped, what runs is waited for at most
// as long as asked.
TEST_F(PrintWorkerTest, TheEndDropsWhatWaitsAndWaitsForWhatRunsNoLongerThanAsked) {
  worker.run(log.work(1, &stuck), 60000, log.done(1));
  worker.run(log.work(2), 60000, log.done(2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.started().empty(); }, 10000));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(worker.finish(150));
  EXPECT_GE(clock.elapsed(), 140);
  EXPECT_LT(clock.elapsed(), 5000);
  bool back = true;
  EXPECT_TRUE(log.toldOf(2, &back));
  EXPECT_FALSE(back);
  EXPECT_FALSE(log.toldOf(1));

  stuck.open();
  EXPECT_TRUE(worker.finish(10000));
  EXPECT_TRUE(log.toldOf(1, &back));
  EXPECT_TRUE(back);
  EXPECT_TRUE(worker.idle());
  EXPECT_EQ(log.started(), std::vector<int>{1});
  // The worker goes on serving after an end that found it done.
  worker.run(log.work(3), 10000, log.done(3));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(log.started(), (std::vector<int>{1, 3}));
  EXPECT_EQ(log.timesTold(1), 1);
}

// The program's end lets the print in flight end, as a step of its own
// after the mail's and before the started programs are ended.
TEST(ProgramsPrintWorker, TheEndLetsAPrintInFlightEndBeforeTheStartedProgramsAreEnded) {
  Gate held;
  std::atomic<bool> printed{false};
  printWorker().run(
      [&](PrintWorker::Turn&) {
        held.wait();
        printed = true;
      },
      60000, {});
  std::thread opener;
  bool printedBeforeStartedProgramsEnded = false;
  QObject owner;
  atEndOfRun(EndOfRunStep::MailInFlight, &owner, [&] {
    opener = std::thread([&] {
      QThread::msleep(200);
      held.open();
    });
  });
  atEndOfRun(EndOfRunStep::StartedPrograms, &owner, [&] { printedBeforeStartedProgramsEnded = printed; });
  runEndOfRun();
  opener.join();
  EXPECT_TRUE(printedBeforeStartedProgramsEnded);
  EXPECT_FALSE(printLeftRunning());
}

}  // namespace
