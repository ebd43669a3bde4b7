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

// Delivers the queued calls posted so far and those they post in turn.
inline void runQueuedCalls() {
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

}  // namespace tvtest
