#include "common/progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>

#include "common/child_window.h"

namespace tv {

namespace {
// A bar redraws itself at once whenever its value changes; longer counts
// are shown in this many steps (the bar's percentage), so the bar is set
// and redrawn only when its shown position moves.
constexpr qint64 kShownSteps = 100;

// The default yield hands control to the event loop at most once every
// kYieldMs. Reading the clock costs more than a short step, so the clock is
// read only every 'stride' calls; the stride grows while the calls come fast
// and shrinks when they come slowly, so a slow loop still yields on time.
constexpr qint64 kYieldMs = 15;
constexpr int kMaxStride = 4096;

std::function<void()>& beforeYieldFn() {
  static std::function<void()> f;
  return f;
}

void runBeforeYield() {
  if (beforeYieldFn()) beforeYieldFn()();
}

struct YieldState {
  QElapsedTimer since;     // last hand-over to the event loop
  QElapsedTimer checked;   // last look at the clock
  int stride = 1;
  int left = 0;            // calls before the next look at the clock
};

YieldState& yieldState() {
  static YieldState s;
  return s;
}

void defaultYield() {
  YieldState& y = yieldState();
  if (y.since.isValid()) {
    if (--y.left > 0) return;
    const qint64 sinceCheck = y.checked.nsecsElapsed();
    y.checked.start();
    if (sinceCheck < 1000000) y.stride = std::min(y.stride * 2, kMaxStride);
    else if (sinceCheck > 4000000) y.stride = std::max(y.stride / 4, 1);
    y.left = y.stride;
    if (y.since.elapsed() < kYieldMs) return;
  } else {
    y.checked.start();
    y.stride = 1;
    y.left = 1;
  }
  runBeforeYield();
  QCoreApplication::processEvents();
  y.since.start();
}

std::function<void()>& yieldFn() {
  static std::function<void()> f;
  return f;
}

// The bar's own position and maximum, in steps, kept with the bar.
class BarState : public QObject {
 public:
  explicit BarState(QProgressBar* bar) : QObject(bar) {}
  qint64 max = 1, pos = 0;
  // Positions [shownFrom, shownTo) show what the bar was last set to: a
  // step within them leaves the bar alone.
  qint64 shownFrom = 0, shownTo = 0;
};

BarState* stateOf(QProgressBar* bar) {
  // Loops drive one bar at a time: the last one is remembered.
  static QPointer<QProgressBar> lastBar;
  static BarState* lastState = nullptr;
  if (lastBar.data() == bar && lastState) return lastState;
  auto* s = bar->findChild<BarState*>(QString(), Qt::FindDirectChildrenOnly);
  if (!s) s = new BarState(bar);
  lastBar = bar;
  lastState = s;
  return s;
}

void show(QProgressBar* bar, BarState* s) {
  int max, value;
  if (s->max <= kShownSteps) {
    max = static_cast<int>(s->max);
    value = static_cast<int>(s->pos);
  } else {
    max = static_cast<int>(kShownSteps);
    value = static_cast<int>(s->pos * kShownSteps / s->max);
  }
  // The positions that show the same value.
  if (s->max <= kShownSteps) {
    s->shownFrom = s->pos;
    s->shownTo = s->pos + 1;
  } else {
    s->shownFrom = (value * s->max + kShownSteps - 1) / kShownSteps;
    s->shownTo = ((value + 1) * s->max + kShownSteps - 1) / kShownSteps;
  }
  if (bar->maximum() == max && bar->value() == value) return;
  // The bar would redraw itself at once on every change; it is drawn with
  // the window instead, whenever the loop lets the user interface run.
  const bool updates = bar->updatesEnabled();
  if (updates) bar->setUpdatesEnabled(false);
  if (bar->maximum() != max) bar->setMaximum(max);
  if (bar->value() != value) bar->setValue(value);
  if (updates) bar->setUpdatesEnabled(true);
}
}  // namespace

void setProgressYield(std::function<void()> yield) { yieldFn() = std::move(yield); }
void resetProgressYield() {
  yieldFn() = nullptr;
  yieldState() = YieldState{};
}

void setProgressBeforeYield(std::function<void()> show) { beforeYieldFn() = std::move(show); }

void progressYield() {
  if (yieldFn()) {
    runBeforeYield();
    yieldFn()();
  } else {
    defaultYield();
  }
}

void ProgressBarInit(QProgressBar* bar, qint64 n, ChildWindow* window) {
  if (!bar) return;
  bar->setMinimum(0);
  BarState* s = stateOf(bar);
  s->max = n > 0 ? n : qint64(1);
  s->pos = 0;
  show(bar, s);
  bool on = window && window->menus().checked(QStringLiteral("mnuViewStatus"));
  bar->setVisible(on);
}

void ProgressBarStep(QProgressBar* bar, int step) {
  progressYield();
  if (!bar) return;
  BarState* s = stateOf(bar);
  if (s->pos < s->max) s->pos = std::min(s->pos + step, s->max);
  else s->pos = 0;
  if (s->pos < s->shownFrom || s->pos >= s->shownTo) show(bar, s);
}

void ProgressBarSet(QProgressBar* bar, qint64 n) {
  progressYield();
  if (!bar) return;
  BarState* s = stateOf(bar);
  if (n < s->max && n >= 0) {
    s->pos = n;
    if (n < s->shownFrom || n >= s->shownTo) show(bar, s);
  }
}

}  // namespace tv
