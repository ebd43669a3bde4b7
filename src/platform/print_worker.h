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
//
// A piece that hands a job over says so first (Turn::beginHandOver): from
// then on what the operator is told is what the print system did. A piece
// whose bound passed before it began its hand-over hands nothing over; one
// that began it is no longer told at its bound but when it comes back, at
// the latest at its bound plus its hand-over's own, after which it is told
// as not back and withdraws (cancels) the job it handed over once the print
// system lets it go.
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
  // What a piece's work is given: where it stands with its bounds. Shared
  // by the piece's thread and the worker's.
  class Turn {
   public:
    // True once the piece was told as not back: the work leaves what it
    // has not begun.
    bool late() const;
    // The work is about to hand its job over. False when the bound passed
    // first (the piece was told as not back): nothing is handed over. True:
    // from now on the piece is told when it comes back, within its bound
    // plus its hand-over's.
    bool beginHandOver();
    // The hand-over came back. False when its own bound passed first (the
    // piece was told as not back): the work withdraws what it handed over.
    bool endHandOver();

   private:
    friend class PrintWorker;
    enum Phase { Asking, HandingOver, Late, Abandoned, Ended };
    bool move(Phase from, Phase to);
    std::atomic<int> phase_{Asking};
  };
  using Work = std::function<void(Turn& turn)>;
  // Called on the worker's own thread (the screens'), never from inside
  // run(): true once the work came back, false once its bound passed before
  // it did, or the worker dropped it.
  using Done = std::function<void(bool cameBack)>;

  // More pieces than this waiting are told at once as not back.
  static constexpr int kMostWaiting = 8;

  explicit PrintWorker(QObject* parent = nullptr);
  ~PrintWorker() override;

  // Hands 'work' over, to come back within 'boundMs' from now, or, once it
  // began to hand a job over, within 'handOverMs' more.
  void run(Work work, int boundMs, Done done, int handOverMs = 0);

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
