#include "common/progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <limits>

#include "common/child_window.h"

namespace tv {

namespace {
// Bars hold int ranges; longer counts are scaled down.
constexpr qint64 kBarRange = std::numeric_limits<int>::max();

QElapsedTimer& lastYield() {
  static QElapsedTimer since;
  return since;
}

void defaultYield() {
  QElapsedTimer& since = lastYield();
  if (since.isValid() && since.elapsed() < 15) return;
  QCoreApplication::processEvents();
  since.start();
}

std::function<void()>& yieldFn() {
  static std::function<void()> f;
  return f;
}

// The bar's own position, kept with the bar (a property), in steps.
qint64 maxOf(QProgressBar* bar) { return bar->property("tvMax").toLongLong(); }
qint64 posOf(QProgressBar* bar) { return bar->property("tvPos").toLongLong(); }
void show(QProgressBar* bar, qint64 pos) {
  bar->setProperty("tvPos", pos);
  const qint64 max = maxOf(bar);
  if (max <= kBarRange) {
    bar->setMaximum(static_cast<int>(max));
    bar->setValue(static_cast<int>(pos));
  } else {
    bar->setMaximum(1000000);
    bar->setValue(static_cast<int>(pos * 1000000 / max));
  }
}
}  // namespace

void setProgressYield(std::function<void()> yield) { yieldFn() = std::move(yield); }
void resetProgressYield() {
  yieldFn() = nullptr;
  lastYield().invalidate();
}

void progressYield() {
  if (yieldFn()) yieldFn()();
  else defaultYield();
}

void ProgressBarInit(QProgressBar* bar, qint64 n, ChildWindow* window) {
  if (!bar) return;
  bar->setMinimum(0);
  bar->setProperty("tvMax", n > 0 ? n : qint64(1));
  show(bar, 0);
  bool on = window && window->menus().checked(QStringLiteral("mnuViewStatus"));
  bar->setVisible(on);
}

void ProgressBarStep(QProgressBar* bar, int step) {
  progressYield();
  if (!bar) return;
  const qint64 max = maxOf(bar);
  qint64 pos = posOf(bar);
  if (pos < max) pos = std::min(pos + step, max);
  else pos = 0;
  show(bar, pos);
}

void ProgressBarSet(QProgressBar* bar, qint64 n) {
  progressYield();
  if (!bar) return;
  if (n < maxOf(bar) && n >= 0) show(bar, n);
}

}  // namespace tv
