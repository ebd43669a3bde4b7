#pragma once
// A message box held open as a real one is: its own event loop runs for a
// while (timers fire meanwhile), then it is answered. And the queued calls
// the program posts (messages are shown from the event loop).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace tvtest {

// Runs the event loop of a box for 'ms' milliseconds; 'during' (when given)
// is called once from that loop after 'atMs'.
inline void holdBox(int ms, const std::function<void()>& during = {}, int atMs = 0) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  if (during) QTimer::singleShot(atMs, &loop, during);
  loop.exec();
}

// How long a box held until something happens waits at most: far beyond
// what the wait takes on a loaded machine, so that only a fault meets it.
inline constexpr int kHoldWatchdogMs = 60000;

// Runs the event loop of a box until 'done' holds (looked at every few
// milliseconds), at most 'watchdogMs'; 'during' as for holdBox. True when
// it came, false when the watchdog ended the wait: a test says then by
// name what did not come, bound by what it waits for, not by the time a
// machine takes for it.
inline bool holdBoxUntil(const std::function<bool()>& done, int watchdogMs = kHoldWatchdogMs,
                         const std::function<void()>& during = {}, int atMs = 0) {
  if (done()) return true;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  look.start(5);
  QTimer::singleShot(watchdogMs, &loop, &QEventLoop::quit);
  if (during) QTimer::singleShot(atMs, &loop, during);
  loop.exec();
  return done();
}

// Delivers the queued calls posted so far and those they post in turn.
inline void runQueuedCalls() {
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

}  // namespace tvtest
