#pragma once
// Work for the print system, done beside the screens. The print system may
// take a minute to answer one question, or never answer, and a thread that
// waits in it cannot be stopped. So each piece of work runs on a thread of
// its own, one piece at a time in the order handed over, and the screens
// learn through their event loop how it ended: it came back, or it did not
// within its bound. A piece that did not is left to end by itself and what
// it comes back with is not used; the pieces after it wait for its thread
// (or for their own bound), so the program never has more than one thread
// in the print system, however long it stays there.
#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace tv {

class PrintWorker : public QObject {
  Q_OBJECT
 public:
  // Set once the piece's bound has passed: the piece may look at it and
  // leave what it has not begun (a job not handed over yet).
  using Late = std::atomic<bool>;
  using Work = std::function<void(const Late& late)>;
  // Called on the worker's own thread (the screens'), never from inside
  // run(): true once the work came back, false once its bound passed before
  // it did, or the worker dropped it.
  using Done = std::function<void(bool cameBack)>;

  // More pieces than this waiting are told at once as not back.
  static constexpr int kMostWaiting = 8;

  explicit PrintWorker(QObject* parent = nullptr);
  ~PrintWorker() override;

  // Hands 'work' over, to come back within 'boundMs' from now.
  void run(Work work, int boundMs, Done done);

  // True while every piece handed over has been told and no thread of the
  // worker is left in the print system.
  bool idle() const;
  // True while a thread of the worker runs (a piece told late included).
  bool threadRunning() const;

  // The program's end: the pieces waiting are dropped, and the thread that
  // runs is waited for at most 'ms'. True when no thread is left.
  bool finish(int ms);

 private:
  struct Piece;
  struct Shared;
  void startNext();
  void cameBack(const std::shared_ptr<Piece>& piece);
  void tell(const std::shared_ptr<Piece>& piece, bool cameBack);
  void boundsPassed();
  void armTimer();

  std::shared_ptr<Shared> shared_;
  std::deque<std::shared_ptr<Piece>> waiting_;
  std::shared_ptr<Piece> running_;  // the piece whose thread has not come back
  QTimer* timer_ = nullptr;
};

// The program's worker, made with the application on first use. At the
// program's end (platform/end_of_run.h) it waits for what the print system
// still holds at most kEndWaitMs, as long as for a mail.
PrintWorker& printWorker();
constexpr int kEndWaitMs = 10000;

// Waits for what the print system still holds at most 'ms'; true when no
// print is left running (see PrintWorker::finish).
bool endPrinting(int ms);
// True while a thread of the program's worker is still in the print system
// (after the end's wait: the program then ends without taking down what
// that thread may still use).
bool printLeftRunning();

}  // namespace tv
