#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <exception>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/print_targets.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"

namespace tv {

namespace {

bool isWindow(const QPointer<QWidget>& ref, ChildWindow* active) {
  QWidget* w = ref.data();
  return w && active && (w == active || (active->subWindow() && w == active->subWindow()));
}

// Prints the active window when it is the current rain graph, alarm-log or
// wind graph window (in that order); anything else prints nothing.
void printActive(ChildWindow* active) {
  if (!active) return;
  const AppState& a = app();
  const QString caption = active->windowTitle();
  if (isWindow(a.GraphForm, active)) {
    if (auto* g = dynamic_cast<RainGraphPrint*>(active)) {
      g->setPrintTitle(caption);
      g->PrintOutGraph(g->GraphType(), 0);
    }
  } else if (isWindow(a.LogForm, active)) {
    if (auto* l = dynamic_cast<AlarmLogPrint*>(active)) {
      l->setLblTit(caption);
      l->PrintOutLog();
    }
  } else if (isWindow(a.AnemoGraphForm, active)) {
    if (auto* g = dynamic_cast<AnemoGraphPrint*>(active)) {
      g->setPrintTitle(caption);
      g->PrintOutGraph();
    }
  }
}

// Keys of the frame run the main window's item of the same name, as if it
// had been chosen in the main window's own menu.
// The menu item each key that acts on a window's data stands for.
QString dataItemOfKey(const QString& key) {
  static const QHash<QString, QString> items = {
      {QStringLiteral("保存"), QStringLiteral("mnuFileRename")},
      {QStringLiteral("印刷"), QStringLiteral("mnuFilePrint")},
      {QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), QStringLiteral("mnuFilePrintView")},
      {QStringLiteral("ｸﾞﾗﾌ表示"), QStringLiteral("mnuViewGraph")},
      {QStringLiteral("ﾘｽﾄ表示"), QStringLiteral("mnuViewList")},
      {QStringLiteral("自動"), QStringLiteral("mnuFormAuto")},
      {QStringLiteral("拡大"), QStringLiteral("mnuFormBig")},
      {QStringLiteral("縮小"), QStringLiteral("mnuFormSmall")},
      {QStringLiteral("観測開始"), QStringLiteral("mnuFileMeaStart")},
  };
  return items.value(key);
}

void runKey(MainWindow& window, const QString& key) {
  ChildWindow* active = window.activeChild();
  // A key for the data of a window that is still loading does nothing.
  if (active && active->refusesCommand(dataItemOfKey(key))) return;
  // Keys that act on the active child window; without one they do nothing.
  auto onActive = [active](void (ChildWindow::*handler)()) {
    if (active) (active->*handler)();
  };
  if (key == u"開く") {
    window.trigger(QStringLiteral("mnuFileOpen"));
  } else if (key == u"閉じる") {
    window.trigger(QStringLiteral("mnuFileClose"));
  } else if (key == u"保存") {
    window.trigger(QStringLiteral("mnuFileRename"));
  } else if (key == u"印刷") {
    printActive(active);
  } else if (key == u"印刷ﾌﾟﾚﾋﾞｭｰ") {
    onActive(&ChildWindow::mnuFilePrintView_Click);
  } else if (key == u"ｸﾞﾗﾌ表示") {
    onActive(&ChildWindow::mnuViewGraph_Click);
  } else if (key == u"ﾘｽﾄ表示") {
    onActive(&ChildWindow::mnuViewList_Click);
  } else if (key == u"自動") {
    onActive(&ChildWindow::mnuFormAuto_Click);
  } else if (key == u"拡大") {
    onActive(&ChildWindow::mnuFormBig_Click);
  } else if (key == u"縮小") {
    onActive(&ChildWindow::mnuFormSmall_Click);
  } else if (key == u"観測開始") {
    // One button starts and stops.
    if (active && active->menus().enabled(QStringLiteral("mnuFileMeaStart")))
      active->mnuFileMeaStart_Click();
    else
      onActive(&ChildWindow::mnuFileMeaStop_Click);
  } else if (key == u"ﾃﾞｰﾀ吸い上げ") {
    if (active && active->menus().enabled(QStringLiteral("mnuFileLog")))
      active->mnuFileLog_Click();
    else
      onActive(&ChildWindow::mnuFileLogStop_Click);
  } else if (key == u"ｵﾝﾗｲﾝ") {
    window.trigger(QStringLiteral("mnuHelpOnLine"));
  } else if (key == u"ﾍﾙﾌﾟ") {
    window.trigger(QStringLiteral("mnuHelpContents"));
  }
}

}  // namespace

void ToolBarClick(MainWindow& window, int index) {
  if (index < 1 || index > 19) return;
  const ToolButton& button = toolBar().buttons[index];
  if (button.separator) return;
  const QString key = button.key;
  const QString title = button.toolTip;
  // A key the active window has no handler for does nothing; a failure
  // inside a handler is shown, not hidden.
  try {
    runKey(window, key);
  } catch (const std::exception& e) {
    const QString text = QString::fromLocal8Bit(e.what());
    MsgDisp(text.isEmpty() ? RunErrMsg(51) : text, MsgIconStop, title);
  } catch (...) {
    MsgDisp(RunErrMsg(51), MsgIconStop, title);
  }
}

}  // namespace tv
