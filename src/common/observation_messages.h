#pragma once
// The messages an observation screen raises while it observes (failed
// writes, faults of its source, the load's own). They are never shown from
// inside the tick that raised them: a box runs its own event loop, and Qt
// does not deliver a timer's timeout again while its handler still runs, so
// a box shown from a tick would stop the screen until someone answers it.
// They wait here and are shown from the event loop (a queued call), one box
// at a time across every screen, while the screens' timers tick on under it.
//
// A failure that goes on (the same key: the same file and error) is told
// once; after the operator answered it, it is told again only once its
// record period of program time has passed. A message whose key still waits
// takes the place of the waiting one (its text is the newer).
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

class ObservationMessages {
 public:
  ObservationMessages();
  ~ObservationMessages();
  ObservationMessages(const ObservationMessages&) = delete;
  ObservationMessages& operator=(const ObservationMessages&) = delete;

  // Queues a message. key: what makes two messages the same failure (empty:
  // none is the same as another); period: seconds of program time after an
  // answer in which the same failure is not told again.
  void post(const QString& text, int style, const QString& title, const QString& key = {}, int64_t period = 0);
  // A failed write of 'file' ("ﾌｧｲﾙの書き込み"); the key is the file and the
  // error.
  // Its text is made only when the box is shown (or noted): a failure that
  // goes on costs nothing while it is not told.
  void writeFault(std::function<QString()> text, const QString& file, int error, int64_t period);
  void writeFault(const QString& text, const QString& file, int error, int64_t period) {
    writeFault([text] { return text; }, file, error, period);
  }
  // Posts the notices told once that wait (toldOnce below), titled 'title'.
  void postToldOnce(const QString& title);

  // Shows what waits at once, one box after the other (a screen that
  // closes: its timers have stopped). While a box is shown they follow it.
  void showNow();
  // The screen closed (its timers have stopped). Closed on its own, while
  // the program goes on, it shows what waits now (showNow). Closed for the
  // end of the program (programEnd()), it leaves its failed writes to the
  // one telling of what still waits at the end (their records wait for
  // their files, and the end names each file once), and tells the rest as
  // the end tells: shown with the operator there, else noted (ExitNotice).
  // A screen whose window went without its unload shows nothing: the rest
  // is noted at the end of the program, else dropped (a notice told once
  // goes back to wait for the next screen or the end).
  void screenClosed(bool withWindow);
  // Forgets what waits and what was answered (a screen that opens); a
  // notice told once that was not shown goes back to wait.
  void clear();
  // The notices told once that wait here, unshown, go back to wait for
  // another screen or the end (takeToldOnceNotices).
  void giveBackToldOnce();
  size_t waiting() const { return queue_.size(); }

  // While one lives, no box is shown: a tick runs, or a load that lets the
  // event loop run. What waits is shown from the event loop after the last
  // one ends.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  // True while any observation message box is shown.
  static bool boxShown();

 private:
  struct Message {
    QString text;
    std::function<QString()> makeText;   // the text, when made only when shown
    int style = 0;
    QString title;
    QString key;
    int64_t period = 0;
    bool writeFault = false;   // a failed write (writeFault)
    bool toldOnce = false;     // a notice told once (postToldOnce)
  };
  // Queues a message, or takes the place of the waiting one of its key.
  void enqueue(Message message);
  static QString textOf(const Message& m) { return m.makeText ? m.makeText() : m.text; }
  static void scheduleAll();
  static bool mayShow();
  void schedule();
  // Shows the first message that waits; false when this object went with
  // the box.
  bool showOne();

  std::deque<Message> queue_;
  QHash<QString, int64_t> answered_;   // key -> program time (s) of the answer
  QString shownKey_;             // the key of the box shown now
  bool showing_ = false;
  bool scheduled_ = false;
  std::shared_ptr<bool> alive_;   // false (and gone) with this object
};

// Notices the program tells once, whichever screen tells them (records set
// aside, records that follow a file named anew). They wait in one queue of
// the run until a screen posts them with its next box (postToldOnce) and
// that box is shown, or the end of the program tells them (takeToldOnce).
// Posted on a screen whose box does not show them (the screen closed first,
// or opened anew, or went), they wait again; those still on a screen's
// queue when the program ends are the end's: none is lost, none is told
// twice.
void queueToldOnce(const QString& text, int style);
// Every notice told once not shown yet, oldest first, taken: those that
// wait, and those on the screens' queues (the end of the program).
struct ToldOnceNotice {
  QString text;
  int style = 0;
};
std::vector<ToldOnceNotice> takeToldOnceNotices();

}  // namespace tv
