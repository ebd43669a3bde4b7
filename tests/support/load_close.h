#pragma once
// Closes a window at a chosen pass of a load that lets the user interface
// run, with the deferred deletions sent at once inside that pass, as an
// event loop may do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

#include "common/child_window.h"
#include "common/frame.h"
#include "common/progress.h"

namespace tvtest {

struct CloseDuringLoad {
  int passes = 0;                  // the passes the load made
  QPointer<tv::ChildWindow> closed;  // the window closed, while it lives
  bool goneFromFrame = false;      // it left the frame's windows at its close
};

// Runs 'load'; at its pass 'closeAt' the window 'window' names (null: no
// close) is closed through its sub-window. The window must outlive that
// pass; the yield is reset afterwards.
inline CloseDuringLoad closeDuringLoad(int closeAt, const std::function<tv::ChildWindow*()>& window,
                                       const std::function<void()>& load) {
  CloseDuringLoad r;
  tv::setProgressYield([&] {
    if (++r.passes != closeAt) return;
    tv::ChildWindow* w = window();
    if (!w) return;
    r.closed = w;
    w->subWindow()->close();
    r.goneFromFrame = !tv::frame() || !tv::frame()->children().contains(w);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(r.closed.isNull()) << "deleted under its loader";
  });
  load();
  tv::resetProgressYield();
  return r;
}

}  // namespace tvtest
