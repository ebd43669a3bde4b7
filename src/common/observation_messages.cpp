#include "common/observation_messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"

namespace tv {

namespace {
// Every screen's queue, for one box at a time across them.
std::vector<ObservationMessages*>& queues() {
  static std::vector<ObservationMessages*> q;
  return q;
}
int holds = 0;
int boxes = 0;

// The notices told once that wait for a screen's box or the end.
std::deque<ToldOnceNotice>& toldOnceQueue() {
  static std::deque<ToldOnceNotice> q;
  return q;
}

int64_t programSeconds() { return prgClock().now().secs(); }
}  // namespace

ObservationMessages::ObservationMessages() : alive_(std::make_shared<bool>(true)) {
  queues().push_back(this);
}

ObservationMessages::~ObservationMessages() {
  giveBackToldOnce();
  *alive_ = false;
  auto& q = queues();
  q.erase(std::remove(q.begin(), q.end(), this), q.end());
}

bool ObservationMessages::boxShown() { return boxes > 0; }

bool ObservationMessages::mayShow() { return boxes == 0 && holds == 0; }

void ObservationMessages::post(const QString& text, int style, const QString& title, const QString& key,
                               int64_t period) {
  enqueue({text, {}, style, title, key, period});
}

void ObservationMessages::writeFault(std::function<QString()> text, const QString& file, int error,
                                     int64_t period) {
  enqueue({{}, std::move(text), MsgIconStop, fileWriteTitle(), file + u'\n' + QString::number(error),
           period, true});
}

void ObservationMessages::postToldOnce(const QString& title) {
  for (ToldOnceNotice& n : std::exchange(toldOnceQueue(), {}))
    enqueue({std::move(n.text), {}, n.style, title, {}, 0, false, true});
}

void ObservationMessages::giveBackToldOnce() {
  // They were posted before those that wait now: they go first.
  std::deque<ToldOnceNotice>& waiting = toldOnceQueue();
  auto at = waiting.begin();
  for (Message& m : queue_)
    if (m.toldOnce) at = std::next(waiting.insert(at, {std::move(m.text), m.style}));
  std::erase_if(queue_, [](const Message& m) { return m.toldOnce; });
}

void queueToldOnce(const QString& text, int style) {
  if (!text.isEmpty()) toldOnceQueue().push_back({text, style});
}

std::vector<ToldOnceNotice> takeToldOnceNotices() {
  for (ObservationMessages* q : queues()) q->giveBackToldOnce();
  std::vector<ToldOnceNotice> out(std::make_move_iterator(toldOnceQueue().begin()),
                                  std::make_move_iterator(toldOnceQueue().end()));
  toldOnceQueue().clear();
  return out;
}

void ObservationMessages::enqueue(Message message) {
  if (!message.key.isEmpty()) {
    // The failure is on the screen now, or was answered within its period.
    if (showing_ && shownKey_ == message.key) return;
    const auto it = answered_.constFind(message.key);
    if (it != answered_.cend()) {
      const int64_t since = programSeconds() - *it;
      if (since >= 0 && since < message.period) return;
    }
    for (Message& m : queue_)
      if (m.key == message.key) {
        m = std::move(message);
        return;
      }
  }
  queue_.push_back(std::move(message));
  schedule();
}

void ObservationMessages::clear() {
  giveBackToldOnce();
  queue_.clear();
  answered_.clear();
}

void ObservationMessages::schedule() {
  if (scheduled_ || queue_.empty() || !mayShow()) return;
  scheduled_ = true;
  // Shown from the event loop, never from the caller (a tick): the box's
  // own loop then runs the screens' timers. The call does nothing once this
  // object is gone.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive = std::weak_ptr<bool>(alive_)] {
        const std::shared_ptr<bool> here = alive.lock();
        if (!here || !*here) return;
        scheduled_ = false;
        if (mayShow()) showOne();
      },
      Qt::QueuedConnection);
}

void ObservationMessages::scheduleAll() {
  // A copy: a show may end a screen and its queue.
  const std::vector<ObservationMessages*> all = queues();
  for (ObservationMessages* q : all)
    if (std::find(queues().begin(), queues().end(), q) != queues().end()) q->schedule();
}

bool ObservationMessages::showOne() {
  if (queue_.empty()) return true;
  const Message m = queue_.front();
  queue_.pop_front();
  const std::shared_ptr<bool> alive = alive_;
  showing_ = true;
  shownKey_ = m.key;
  ++boxes;
  MsgDisp(textOf(m), m.style, m.title);
  --boxes;
  if (*alive) {
    showing_ = false;
    shownKey_.clear();
    if (!m.key.isEmpty()) answered_.insert(m.key, programSeconds());
  }
  // The next message, of this screen or another, follows from the event loop.
  scheduleAll();
  return *alive;
}

void ObservationMessages::showNow() {
  while (!queue_.empty() && mayShow())
    if (!showOne()) return;
}

void ObservationMessages::screenClosed(bool withWindow) {
  const ProgramEnd end = programEnd();
  if (end != ProgramEnd::None)
    std::erase_if(queue_, [](const Message& m) { return m.writeFault; });
  if (withWindow && end != ProgramEnd::Unattended) {
    showNow();
    return;
  }
  if (end != ProgramEnd::None) {
    for (const Message& m : queue_) ExitNotice(false, textOf(m), m.style, m.title);
    queue_.clear();
  }
  clear();
}

ObservationMessages::Hold::Hold() { ++holds; }

ObservationMessages::Hold::~Hold() {
  if (--holds == 0) scheduleAll();
}

}  // namespace tv
