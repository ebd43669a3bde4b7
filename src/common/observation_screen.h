#pragma once
// What the observation screens share of their tie to their window: the
// window attaches itself, the screen's bar is the window's (its own while
// it has none), and the timers, the progress bar and the raise go through.
// 'View' is the screen's window interface (childWindow(), setTimerActive(),
// bringToFront(); setRecvTimerActive() for a screen whose instrument line
// has a receive timer of its own beside the cycle's).
#include <initializer_list>

#include "common/child_window.h"
#include "common/menu_model.h"
#include "common/menu_state.h"
#include "common/msgbox.h"

class QProgressBar;

namespace tv {

template <class View>
class ObservationScreenBase {
 public:
  // Whether the screen's timer runs (the window's, when there is one).
  bool timerOn = false;
  // Whether the receive timer of the screen's line runs, where the line has
  // one beside the cycle's timer.
  bool recvTimerOn = false;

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
  void setRecvTimer(bool on) {
    recvTimerOn = on;
    if (view_) view_->setRecvTimerActive(on);
  }
  void viewToFront() {
    if (view_) view_->bringToFront();
  }
  // The operator's yes to stopping and closing the screen (title: the
  // screen's message title).
  static bool stopAgreed(const QString& title) {
    return MsgDisp(QStringLiteral("観測を停止して観測画面を終了してもよろしいですか？"), MsgBtnYesNo + MsgIconInfo,
                   title) != MsgNo;
  }
  // A close the operator asked for needs that yes; any other goes ahead.
  static bool closeAgreed(CloseReason reason, const QString& title) {
    return reason != CloseReason::User || stopAgreed(title);
  }
  // The items that follow observing: start and stop, the File items given
  // (off while observing), the open buttons of the toolbar and the tool tip
  // of its start/stop button.
  void showObserving(bool on, std::initializer_list<const char*> fileItems) {
    MenuModel& m = menus();
    m.setEnabled(QStringLiteral("mnuFileMeaStart"), !on);
    m.setEnabled(QStringLiteral("mnuFileMeaStop"), on);
    for (const char* item : fileItems) m.setEnabled(QString::fromLatin1(item), !on);
    ToolBarModel& tb = toolBar();
    tb.setEnabled(1, !on);
    tb.setEnabled(3, !on);
    tb.setToolTip(15, on ? QStringLiteral("観測停止") : QStringLiteral("観測開始"));
  }

  View* view_ = nullptr;
  MenuModel ownMenus_;
};

}  // namespace tv
