#pragma once
// What the observation screens share of their tie to their window: the
// window attaches itself, the screen's bar is the window's (its own while
// it has none), and the timer, the progress bar and the raise go through.
// 'View' is the screen's window interface (childWindow(), setTimerActive(),
// bringToFront()).
#include "common/child_window.h"
#include "common/menu_model.h"

class QProgressBar;

namespace tv {

template <class View>
class ObservationScreenBase {
 public:
  // Whether the screen's timer runs (the window's, when there is one).
  bool timerOn = false;

  void attachView(View* view) { view_ = view; }
  View* view() const { return view_; }
  // The window's bar, or the screen's own while it has no window.
  MenuModel& menus() {
    if (view_ && view_->childWindow()) return view_->childWindow()->menus();
    return ownMenus_;
  }

 protected:
  explicit ObservationScreenBase(MenuModel bar) : ownMenus_(std::move(bar)) {}
  ~ObservationScreenBase() = default;

  ChildWindow* viewWindow() const { return view_ ? view_->childWindow() : nullptr; }
  QProgressBar* viewProgressBar() const {
    ChildWindow* w = viewWindow();
    return w ? w->progressBar() : nullptr;
  }
  void setTimer(bool on) {
    timerOn = on;
    if (view_) view_->setTimerActive(on);
  }
  void viewToFront() {
    if (view_) view_->bringToFront();
  }

  View* view_ = nullptr;
  MenuModel ownMenus_;
};

}  // namespace tv
