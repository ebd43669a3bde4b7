// Work for the print system beside the screens.
#include "platform/print_worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/end_of_run.h"

namespace tv {

bool PrintWorker::Turn::move(Phase from, Phase to) {
  int expected = from;
  return phase_.compare_exchange_strong(expected, to);
}

bool PrintWorker::Turn::late() const {
  const int p = phase_.load();
  return p == Late || p == Abandoned;
}

bool PrintWorker::Turn::beginHandOver() { return move(Asking, HandingOver); }

bool PrintWorker::Turn::endHandOver() { return move(HandingOver, Ended); }

struct PrintWorker::Piece {
  Work work;
  Done done;
  QDeadlineTimer bound;
  QDeadlineTimer lastBound;  // of a hand-over begun
  Turn turn;
  std::atomic<bool> returned{false};  // its thread is through with the work
  bool told = false;

  // The moment the piece is to be looked at again, if any.
  std::optional<QDeadlineTimer> nextBound() const {
    if (told || returned) return std::nullopt;
    if (!bound.hasExpired()) return bound;
    if (turn.phase_.load() == Turn::HandingOver) return lastBound;
    return std::nullopt;
  }
  // Told as not back now: its bound passed before it began its hand-over,
  // or the hand-over's own bound passed too.
  bool dueAsNotBack() {
    if (told || returned || !bound.hasExpired()) return false;
    if (turn.move(Turn::Asking, Turn::Late)) return true;
    return lastBound.hasExpired() && turn.move(Turn::HandingOver, Turn::Abandoned);
  }
};

// What the worker shares with its threads: a thread that comes back after
// the worker went tells nobody.
struct PrintWorker::Shared {
  std::mutex m;
  std::condition_variable ended;
  bool threadRunning = false;
  PrintWorker* home = nullptr;
};

PrintWorker::PrintWorker(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->home = this;
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // A bound is told when it passes, not up to a twentieth later.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &PrintWorker::boundsPassed);
}

PrintWorker::~PrintWorker() {
  std::lock_guard<std::mutex> lock(shared_->m);
  shared_->home = nullptr;
}

void PrintWorker::run(Work work, int boundMs, Done done, int handOverMs) {
  if (static_cast<int>(waiting_.size()) >= kMostWaiting) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] {
          if (done) done(false);
        },
        Qt::QueuedConnection);
    return;
  }
  auto piece = std::make_shared<Piece>();
  piece->work = std::move(work);
  piece->done = std::move(done);
  boundMs = std::max(boundMs, 0);
  piece->bound = QDeadlineTimer(boundMs);
  piece->lastBound = QDeadlineTimer(static_cast<qint64>(boundMs) + std::max(handOverMs, 0));
  waiting_.push_back(std::move(piece));
  startNext();
  armTimer();
}

bool PrintWorker::idle() const { return !running_ && waiting_.empty(); }

bool PrintWorker::threadRunning() const {
  std::lock_guard<std::mutex> lock(shared_->m);
  return shared_->threadRunning;
}

void PrintWorker::startNext() {
  if (running_ || waiting_.empty()) return;
  std::shared_ptr<Piece> piece = waiting_.front();
  waiting_.pop_front();
  {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->threadRunning = true;
  }
  running_ = piece;
  try {
    std::thread([shared = shared_, piece] {
      piece->work(piece->turn);
      // What the work holds goes now, on this thread.
      piece->work = nullptr;
      piece->returned = true;
      std::lock_guard<std::mutex> lock(shared->m);
      shared->threadRunning = false;
      shared->ended.notify_all();
      if (PrintWorker* home = shared->home)
        QMetaObject::invokeMethod(home, [home, piece] { home->cameBack(piece); }, Qt::QueuedConnection);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the piece is told as not back.
    {
      std::lock_guard<std::mutex> lock(shared_->m);
      shared_->threadRunning = false;
    }
    running_.reset();
    piece->turn.phase_ = Turn::Late;
    QMetaObject::invokeMethod(this, [this, piece] { tell(piece, false); }, Qt::QueuedConnection);
  }
}

void PrintWorker::cameBack(const std::shared_ptr<Piece>& piece) {
  if (running_ == piece) running_.reset();
  // The next piece starts before this one's end is told: telling may wait
  // (a box shown from it).
  startNext();
  armTimer();
  tell(piece, true);
}

void PrintWorker::tell(const std::shared_ptr<Piece>& piece, bool back) {
  if (piece->told) return;
  piece->told = true;
  const Done done = std::move(piece->done);
  piece->done = nullptr;
  if (done) done(back);
}

void PrintWorker::boundsPassed() {
  std::vector<std::shared_ptr<Piece>> late;
  // A thread that came back is told through the event loop, as in time;
  // one that began its hand-over in time is told at its bound only when
  // the hand-over's own bound passed too.
  if (running_ && running_->dueAsNotBack()) late.push_back(running_);
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if ((*it)->bound.hasExpired()) {
      (*it)->turn.phase_ = Turn::Late;
      late.push_back(*it);
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  armTimer();
  for (const std::shared_ptr<Piece>& p : late) tell(p, false);
}

void PrintWorker::armTimer() {
  qint64 soonest = -1;
  auto consider = [&](const std::shared_ptr<Piece>& p) {
    // One that came back is told by its own word.
    const std::optional<QDeadlineTimer> next = p ? p->nextBound() : std::nullopt;
    if (!next) return;
    const qint64 left = std::max<qint64>(next->remainingTime(), 0);
    if (soonest < 0 || left < soonest) soonest = left;
  };
  consider(running_);
  for (const std::shared_ptr<Piece>& p : waiting_) consider(p);
  if (soonest < 0) timer_->stop();
  else timer_->start(static_cast<int>(std::min<qint64>(soonest, 24LL * 3600 * 1000)));
}

bool PrintWorker::finish(int ms) {
  std::deque<std::shared_ptr<Piece>> dropped;
  dropped.swap(waiting_);
  for (const std::shared_ptr<Piece>& p : dropped) p->turn.phase_ = Turn::Late;
  bool ended = false;
  {
    std::unique_lock<std::mutex> lock(shared_->m);
    ended = shared_->ended.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                                    [this] { return !shared_->threadRunning; });
  }
  if (ended && running_) {
    // Its word through the event loop finds it told.
    const std::shared_ptr<Piece> piece = running_;
    running_.reset();
    tell(piece, true);
  }
  armTimer();
  for (const std::shared_ptr<Piece>& p : dropped) tell(p, false);
  return ended;
}

namespace {
QPointer<PrintWorker>& theWorker() {
  static QPointer<PrintWorker> worker;
  return worker;
}
}  // namespace

PrintWorker& printWorker() {
  QPointer<PrintWorker>& worker = theWorker();
  if (!worker) {
    worker = new PrintWorker(QCoreApplication::instance());
    PrintWorker* w = worker.data();
    atEndOfRun(EndOfRunStep::PrintsInFlight, w, [w] { w->finish(kEndWaitMs); });
  }
  return *worker;
}

bool endPrinting(int ms) {
  QPointer<PrintWorker>& worker = theWorker();
  return !worker || worker->finish(ms);
}

bool printLeftRunning() {
  QPointer<PrintWorker>& worker = theWorker();
  return worker && worker->threadRunning();
}

}  // namespace tv
