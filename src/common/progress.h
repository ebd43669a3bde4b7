#pragma once
// Progress bars of long loops (file loading, downloads, list saving). The
// step and set routines first let the user interface handle its pending
// events, so timers and other windows keep running inside the loop; they
// are the only places where such loops yield. The bar and the window may be
// null (a loop without a window still yields).
#include <QtGlobal>
#include <functional>

class QProgressBar;

namespace tv {

class ChildWindow;

// Maximum n (1 when n <= 0), position 0; the bar is shown exactly when the
// window's status bar item (mnuViewStatus) carries its check mark.
void ProgressBarInit(QProgressBar* bar, qint64 n, ChildWindow* window);
// Position + step while below the maximum; back to 0 at or above it. A bar
// of more than 100 steps shows its position in percent and is redrawn only
// when the shown position moves.
void ProgressBarStep(QProgressBar* bar, int step);
// Position n while n is below the maximum; otherwise unchanged.
inline void ProgressBarSet(QProgressBar* bar, qint64 n);

// How the routines above yield. The default hands control to the event
// loop at most once every few milliseconds, and while the calls come fast
// it looks at the clock only every few thousand calls, so that a loop of
// many short steps does not spend its time there. Tests may install their
// own, which is called on every step.
void setProgressYield(std::function<void()> yield);
void resetProgressYield();
inline void progressYield();
// Counts the times a yield handed control to the user interface (every
// call of a yield tests installed): what the user interface can change, a
// loop that sees this count unchanged need not look at again.
inline quint64 progressYieldCount();
// Work for what the user interface shows (a status text that follows the
// loop) that need not be done on every step: it runs just before a yield
// hands control to the event loop (before every call of a yield tests
// installed). Null to remove. Returns the work installed before, for the
// loop to put back when it ends.
std::function<void()> setProgressBeforeYield(std::function<void()> show);

// ---- the common case inline: a step between two looks at the clock ----
namespace progress_detail {
// Kept with a bar: its position and maximum in steps, and the positions
// [shownFrom, shownTo) that show what the bar was last set to.
struct BarPos {
  qint64 max = 1, pos = 0;
  qint64 shownFrom = 0, shownTo = 0;
};
struct Fast {
  int left = 0;                      // calls before the yield looks further
  quint64 yields = 0;                // see progressYieldCount
  const QProgressBar* bar = nullptr; // the bar last driven, with its position
  BarPos* pos = nullptr;
};
extern Fast fast;
void yieldSlow();
void barSetSlow(QProgressBar* bar, qint64 n);
}  // namespace progress_detail

inline void progressYield() {
  if (--progress_detail::fast.left > 0) return;
  progress_detail::yieldSlow();
}

inline quint64 progressYieldCount() { return progress_detail::fast.yields; }

inline void ProgressBarSet(QProgressBar* bar, qint64 n) {
  progressYield();
  if (!bar) return;
  progress_detail::Fast& f = progress_detail::fast;
  if (bar == f.bar && n >= f.pos->shownFrom && n < f.pos->shownTo && n < f.pos->max) {
    f.pos->pos = n;  // the bar shows this position already
    return;
  }
  progress_detail::barSetSlow(bar, n);
}

}  // namespace tv
