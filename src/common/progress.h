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
void ProgressBarSet(QProgressBar* bar, qint64 n);

// How the routines above yield. The default hands control to the event
// loop at most once every few milliseconds, and while the calls come fast
// it looks at the clock only every few thousand calls, so that a loop of
// many short steps does not spend its time there. Tests may install their
// own, which is called on every step.
void setProgressYield(std::function<void()> yield);
void resetProgressYield();
void progressYield();
// Work for what the user interface shows (a status text that follows the
// loop) that need not be done on every step: it runs just before a yield
// hands control to the event loop (before every call of a yield tests
// installed). Null to remove.
void setProgressBeforeYield(std::function<void()> show);

}  // namespace tv
