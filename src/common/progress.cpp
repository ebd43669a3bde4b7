#include "common/progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <utility>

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

// The calls left before the next look at the clock are counted in
// progress_detail::fast.left.
struct YieldState {
  QElapsedTimer since;     // last hand-over to the event loop
  QElapsedTimer checked;   // last look at the clock
  int stride = 1;
};

YieldState& yieldState() {
  static YieldState s;
  return s;
}

// Called when the calls left have run out.
void defaultYield() {
  YieldState& y = yieldState();
  int& left = progress_detail::fast.left;
  if (y.since.isValid()) {
    const qint64 sinceCheck = y.checked.nsecsElapsed();
    y.checked.start();
    if (sinceCheck < 1000000) y.stride = std::min(y.stride * 2, kMaxStride);
    else if (sinceCheck > 4000000) y.stride = std::max(y.stride / 4, 1);
    left = y.stride;
    if (y.since.elapsed() < kYieldMs) return;
  } else {
    y.checked.start();
    y.stride = 1;
    left = 1;
  }
  runBeforeYield();
  ++progress_detail::fast.yields;
  QCoreApplication::processEvents();
  y.since.start();
}

std::function<void()>& yieldFn() {
  static std::function<void()> f;
  return f;
}

// The bar's own position and maximum, in steps, kept with the bar.
// Positions [shownFrom, shownTo) show what the bar was last set to: a step
// within them leaves the bar alone.
class BarState : public QObject, public progress_detail::BarPos {
 public:
  explicit BarState(QProgressBar* bar) : QObject(bar) {}
  ~BarState() override {
    progress_detail::Fast& f = progress_detail::fast;
    if (f.pos == this) f.bar = nullptr, f.pos = nullptr;
  }
};

BarState* stateOf(QProgressBar* bar) {
  // Loops drive one bar at a time: the last one is remembered (it forgets
  // the bar when the bar goes, with its state).
  progress_detail::Fast& f = progress_detail::fast;
  if (f.bar == bar && f.pos) return static_cast<BarState*>(f.pos);
  auto* s = bar->findChild<BarState*>(QString(), Qt::FindDirectChildrenOnly);
  if (!s) s = new BarState(bar);
  f.bar = bar;
  f.pos = s;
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

namespace progress_detail {
Fast fast;

void yieldSlow() {
  if (yieldFn()) {
    fast.left = 0;  // an installed yield is called on every step
    runBeforeYield();
    ++fast.yields;
    yieldFn()();
  } else {
    defaultYield();
  }
}

void barSetSlow(QProgressBar* bar, qint64 n) {
  BarState* s = stateOf(bar);
  if (n < s->max && n >= 0) {
    s->pos = n;
    if (n < s->shownFrom || n >= s->shownTo) show(bar, s);
  }
}
}  // namespace progress_detail

void setProgressYield(std::function<void()> yield) {
  yieldFn() = std::move(yield);
  progress_detail::fast.left = 0;
}
void resetProgressYield() {
  yieldFn() = nullptr;
  yieldState() = YieldState{};
  progress_detail::fast.left = 0;
}

std::function<void()> setProgressBeforeYield(std::function<void()> show) {
  return std::exchange(beforeYieldFn(), std::move(show));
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


}  // namespace tv
