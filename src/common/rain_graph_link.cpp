/*
 * Holds one process-wide slot for each hook between the rain screens and the graph side, built on
 * first use and returned by reference so that one side installs what the other calls.
 */
#include "common/rain_graph_link.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tv {

RainGraphFactory& rainGraphFactory() {
  static RainGraphFactory f;
  return f;
}

LoggerRainGraphFactory& loggerRainGraphFactory() {
  static LoggerRainGraphFactory f;
  return f;
}

namespace {
// The QPointer turns null by itself when the graph window is destroyed, so closing code need not
// reset it.
QPointer<QWidget>& realTimeRef() {
  static QPointer<QWidget> w;
  return w;
}
}  // namespace

QWidget* realTimeRainGraph() { return realTimeRef().data(); }
void setRealTimeRainGraph(QWidget* window) { realTimeRef() = window; }

ObservingRainList& observingRainList() {
  static ObservingRainList f;
  return f;
}

RainAutoPrintCheck& rainAutoPrintCheck() {
  static RainAutoPrintCheck f;
  return f;
}

void bringWindowForward(QWidget* window) {
  if (!window || window->isHidden()) return;
  QMdiSubWindow* sw = qobject_cast<QMdiSubWindow*>(window);
  if (!sw) sw = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (sw) {
    // An MDI child can be unhidden itself while its frame is hidden, so both are tested.
    if (sw->isHidden()) return;
    if (QMdiArea* area = sw->mdiArea()) {
      area->setActiveSubWindow(sw);
      return;
    }
  }
  window->raise();
  window->activateWindow();
}

}  // namespace tv
