/*
 * Wires the menu bar of a child window and sets the states of its items. InstallChildMenus works
 * once per window and gives items a handler that leads to the main window, to the window's own
 * methods or to one of the observation screens. MenuSet can be run again and derives the states
 * from the window's kind and the instrument model in the shared AppState. Signals for activation,
 * unloading and load changes keep the toolbar in step. installMenuRules publishes these functions
 * as hooks, so that other code can reach them through menuRules().
 */
#include "shell/child_menus.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <initializer_list>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/screens.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"

namespace tv {

namespace {

using K = WindowKind;

// Dynamic property that marks a window as already wired.
const char* const kInstalledProperty = "tvChildMenusInstalled";

bool oneOf(K k, std::initializer_list<K> kinds) {
  for (K x : kinds)
    if (x == k) return true;
  return false;
}


// The item that opens a window of this kind; it does nothing in that window.
QString defaultOpener(K k) {
  switch (k) {
    case K::RainObservation: return latin("mnuViewRainMea");
    case K::WindObservation: return latin("mnuViewAnemoMea");
    case K::CombinedObservation: return latin("mnuViewMea");
    case K::RainDownload: return latin("mnuViewLoad");
    case K::WindDownload: return latin("mnuViewAnemoLoad");
    case K::ErrLogCollection: return latin("mnuMenteErrLog");
    case K::HeaderCollection: return latin("mnuMenteHeader");
    default: return QString();
  }
}

// The child windows' copy differs from the main window's bar in a few
// captions; the rain observation window differs in two others.
void setCaptions(ChildWindow& w) {
  // The rain observation window returns early, so the captions changed further down keep their
  // existing text there.
  MenuModel& m = w.menus();
  if (w.kind() == K::RainObservation) {
    m.setCaption(latin("mnuFormLeft"), QStringLiteral("ﾌｫｰﾑの左上に表示(&L)"));
    m.setCaption(latin("mnuHelpOnLine"), QStringLiteral("ｵﾝﾗｲﾝ問い合わせ(&O)"));
    return;
  }
  m.setCaption(latin("mnuFilePrintSet"), QStringLiteral("ﾌﾟﾘﾝﾀ設定(&U)..."));
  if (w.kind() == K::ErrLogCollection)
    m.setCaption(latin("mnuFileLog"), QStringLiteral("ｴﾗｰﾛｸﾞ吸い上げ(&L)"));
  else if (oneOf(w.kind(), {K::HeaderCollection, K::Console}))
    m.setCaption(latin("mnuFileLog"), QStringLiteral("ﾍｯﾀﾞ吸い上げ(&L)"));
  m.setCaption(latin("mnuViewHour24"), QStringLiteral("24時間雨量表示(&T)"));
  m.setCaption(latin("mnuEditOption"), QStringLiteral("ｵﾌﾟｼｮﾝ(O)..."));
  m.setCaption(latin("mnuEditRainOption"), QStringLiteral("雨量ｵﾌﾟｼｮﾝ(O)..."));
  m.setCaption(latin("mnuEditAnemoOption"), QStringLiteral("風速ｵﾌﾟｼｮﾝ(O)..."));
}

// Runs the main window's item of that name, as if it had been chosen there.
void forwardToMain(const QString& item) {
  // With no main window the choice has no effect.
  if (MainWindow* m = mainWindow()) m->trigger(item);
}

void toggleStatusBar(ChildWindow& w) {
  MenuModel& m = w.menus();
  const QString item = latin("mnuViewStatus");
  // The new state comes from the check mark, not from the bar itself, so the two are set together.
  // The progress bar is hidden whichever way the switch goes.
  const bool on = !m.checked(item);
  m.setChecked(item, on);
  w.statusBar()->setVisible(on);
  w.progressBar()->setVisible(false);
}

void toggleToolBar(ChildWindow& w) {
  // The main window does the switching; the mark in this window's bar is dealt with afterwards.
  if (MainWindow* m = mainWindow()) m->mnuViewTool_Click();
  MenuToolChk(menuTarget(w));
}

void childActivated(ChildWindow& w) {
  // Graph and alarm-log windows become the current one of their kind.
  AppState& a = app();
  switch (w.kind()) {
    case K::RainGraph: a.GraphForm = &w; break;
    case K::WindGraph: a.AnemoGraphForm = &w; break;
    case K::AlarmLog: a.LogForm = &w; break;
    default: break;
  }
  const MenuTarget t = menuTarget(w);
  ToolBarSet(t);
  MenuMenteChk(t);
}

}  // namespace

void InstallChildMenus(ChildWindow& w, const QString& openedBy) {
  // A second call would connect the three signals again, and each activation would then be handled
  // twice.
  if (w.property(kInstalledProperty).toBool()) return;
  w.setProperty(kInstalledProperty, true);
  const K k = w.kind();
  // A given openedBy replaces the default of the kind. Both sides of the later comparison go
  // through canonical, so spellings it maps together count as the same item.
  const QString opener = MenuModel::canonical(openedBy.isEmpty() ? defaultOpener(k) : openedBy);
  // The handlers outlive this call. The QPointer turns null when the window is destroyed, and each
  // handler that uses it checks it first.
  QPointer<ChildWindow> self(&w);

  setCaptions(w);

  // An item already handled by the window stays the window's own.
  auto set = [&](const QString& item, std::function<void()> f) {
    // The opener gets no handler here: a RainDownload window with no openedBy skips mnuViewLoad,
    // while one opened by another item gets mnuViewLoad wired and skips that other item.
    if (MenuModel::canonical(item) == opener || w.hasHandler(item)) return;
    w.setHandler(item, std::move(f));
  };
  auto toMain = [&](const char* item) {
    // The name is built here and captured by value, because the handler runs after toMain has
    // returned.
    const QString name = latin(item);
    set(name, [name] { forwardToMain(name); });
  };
  // A call through a member pointer still dispatches virtually, so an override such as
  // RainWindow's mnuViewGraph_Click is the one that runs.
  auto toSelf = [&](const char* item, void (ChildWindow::*handler)()) {
    set(latin(item), [self, handler] {
      if (self) (self.data()->*handler)();
    });
  };
  auto edit = [&](const char* item, std::function<void()> f) { set(latin(item), std::move(f)); };

  // File
  toMain("mnuFileOpen");
  toMain("mnuFileOpenLog");
  set(latin("mnuFileClose"), [self] {
    if (self) self->closeFor(CloseReason::Code);
  });
  // Kinds outside the list get no handler from here. RainDownload, for one, is left out, and
  // WindDownload gets this item but not the next.
  if (oneOf(k, {K::RainObservation, K::WindObservation, K::CombinedObservation, K::RainGraph, K::WindGraph,
                K::WindDownload, K::ErrLogCollection, K::HeaderCollection, K::Other}))
    toMain("mnuFileRename");
  if (oneOf(k, {K::RainObservation, K::WindObservation, K::CombinedObservation, K::RainGraph, K::WindGraph,
                K::Other}))
    toMain("mnuFileAria");
  toSelf("mnuFilePrintView", &ChildWindow::mnuFilePrintView_Click);
  toSelf("mnuFileMeaStart", &ChildWindow::mnuFileMeaStart_Click);
  toSelf("mnuFileMeaStop", &ChildWindow::mnuFileMeaStop_Click);
  toSelf("mnuFileLog", &ChildWindow::mnuFileLog_Click);
  toSelf("mnuFileLogStop", &ChildWindow::mnuFileLogStop_Click);
  toMain("mnuFileReboot");
  set(latin("mnuFileExit"), [] {
    if (MainWindow* m = mainWindow()) m->mnuFileExit_Click();
  });

  // View
  set(latin("mnuViewTool"), [self] {
    if (self) toggleToolBar(*self);
  });
  set(latin("mnuViewStatus"), [self] {
    if (self) toggleStatusBar(*self);
  });
  // For the rain observation window neither this item nor mnuEditOption is wired here.
  if (k != K::RainObservation) toMain("mnuViewMea");
  toMain("mnuViewRainMea");
  toMain("mnuViewLoad");
  toSelf("mnuViewGraph", &ChildWindow::mnuViewGraph_Click);
  toMain("mnuViewAnemoMea");
  toMain("mnuViewAnemoLoad");
  // The wind download window's wind graph item makes the same graph as its
  // rain graph item.
  if (k == K::WindDownload) toSelf("mnuViewAnemoGraph", &ChildWindow::mnuViewGraph_Click);
  toSelf("mnuViewList", &ChildWindow::mnuViewList_Click);

  // Edit: the observation screens open the settings dialogs read-only.
  edit("mnuEditAlarm", [] { screens().rain->mnuEditAlarm_Click(); });
  edit("mnuEditAnemoAlarm", [] { screens().anemo->mnuEditAnemoAlarm_Click(); });
  if (k != K::RainObservation) edit("mnuEditOption", [] { screens().weather->mnuEditOption_Click(); });
  edit("mnuEditRainOption", [] { screens().rain->mnuEditRainOption_Click(); });
  edit("mnuEditAnemoOption", [] { screens().anemo->mnuEditAnemoOption_Click(); });
  // These two items go to the weather screen from the combined window and to the rain screen from
  // every other kind. The lambdas look up screens() when the item is chosen, so they use the
  // screen object current at that moment.
  if (k == K::CombinedObservation) {
    edit("mnuEditPropaty", [] { screens().weather->mnuEditPropaty_Click(); });
    edit("mnuEditRebootPro", [] { screens().weather->mnuEditRebootPro_Click(); });
  } else {
    edit("mnuEditPropaty", [] { screens().rain->mnuEditPropaty_Click(); });
    edit("mnuEditRebootPro", [] { screens().rain->mnuEditRebootPro_Click(); });
  }
  edit("mnuEditAutoPrint", [] { screens().rain->mnuEditAutoPrint_Click(); });

  // Format
  toMain("mnuFormCenter");
  toMain("mnuFormLeft");
  if (oneOf(k, {K::RainObservation, K::WindObservation})) toMain("mnuFormView");
  toSelf("mnuFormAuto", &ChildWindow::mnuFormAuto_Click);
  toSelf("mnuFormBig", &ChildWindow::mnuFormBig_Click);
  toSelf("mnuFormSmall", &ChildWindow::mnuFormSmall_Click);

  // Window: the frame arranges all its child windows.
  set(latin("mnuWindowCascade"), [] {
    if (MainWindow* m = mainWindow()) m->mnuWindowCascade_Click();
  });
  set(latin("mnuWindowIcon"), [] {
    if (MainWindow* m = mainWindow()) m->mnuWindowIcon_Click();
  });

  // Help: the version item shows the About box without an owner window.
  toMain("mnuHelpContents");
  toMain("mnuHelpTopic");
  toMain("mnuHelpOnLine");
  set(latin("mnuHelpVersion"), [] { ShowAboutBox(nullptr); });

  // Maintenance
  toMain("mnuMaintenance");
  toMain("mnuMenteErrLog");
  toMain("mnuMenteHeader");
  toMain("mnuMenteCommand");
  toMain("mnuMenteRain");
  toMain("mnuMenteAnemo");

  // The window is also the context object, so the connection ends with it.
  QObject::connect(&w, &ChildWindow::activated, &w, [self] {
    if (self) childActivated(*self);
  });
  QObject::connect(&w, &ChildWindow::unloaded, &w, [] { ToolBarOff(); });
  // The toolbar follows the load of the active window.
  QObject::connect(&w, &ChildWindow::loadingChanged, &w, [self] {
    // A window that loads in the background must not overwrite the toolbar state of the active
    // one, and a closed window no longer sets it.
    MainWindow* m = mainWindow();
    if (self && !self->isClosed() && m && m->activeChild() == self) ToolBarSet(menuTarget(*self));
  });
}

void MenuSet(ChildWindow& w) { MenuSet(menuTarget(w), &w); }

void MenuSet(const MenuTarget& t, ChildWindow* w) {
  if (!t.bar) return;
  // The general settings come first; the calls further down adjust them for kind and model and may
  // override them, so the order matters.
  MenuFileSet(t);
  MenuViewSet(t);
  MenuEditSet(t);
  MenuFormSet(t);
  MenuMenteHide(t);
  StatusTextSet(w, QString());
  const K k = t.kind;
  // mnuScut is the extra branch that alarmLogBar adds; its items stay in the model but the branch
  // is hidden on the bar.
  if (k == K::AlarmLog) t.bar->setVisible(latin("mnuScut"), false);
  if (oneOf(k, {K::ErrLogCollection, K::HeaderCollection, K::Console})) {
    // Opened only in the maintenance mode: every screen, whatever the model.
    MenuWeatherSet(t);
    MenuMenteSet(t);
    // Leaves before the model tests, so that none of them changes these three kinds.
    return;
  }
  const int16_t model = app().ModelCode;
  // The tests are independent and can add up: model 9 gets MenuSpeedOnly for being odd and then
  // MenuWeatherSet for being above 8, while model 4 meets none of the last three.
  if (model == MdlRain && k != K::WindObservation) MenuRainOnly(t);
  if (model <= 2) MenuAnemoOnly(t);
  if (model % 2 != 0) MenuSpeedOnly(t);
  if (model > 8) MenuWeatherSet(t);
}

void SetUpChildMenus(ChildWindow& w, const QString& openedBy) {
  // Handlers go in once but the states are set at each call, so calling this again for the same
  // window only renews the states.
  InstallChildMenus(w, openedBy);
  MenuSet(w);
}

MenuModel alarmLogBar() {
  // Starts from the standard bar and adds each parent before the items that name it, two levels
  // deep below mnuScut.
  MenuModel m = MenuModel::standardBar();
  auto add = [&m](const char* name, const QString& caption, const char* parent) {
    m.add(MenuItem{latin(name), caption, latin(parent)});
  };
  add("mnuScut", QStringLiteral("ｼｮｰﾄｶｯﾄ"), "");
  add("mnuScutSort", QStringLiteral("並べ替え"), "mnuScut");
  add("mnuScutSortUp", QStringLiteral("昇順"), "mnuScutSort");
  add("mnuScutSortDown", QStringLiteral("降順"), "mnuScutSort");
  add("mnuScutGroup", QStringLiteral("ｸﾞﾙｰﾌﾟ化"), "mnuScut");
  add("mnuScutGroupSet", QStringLiteral("設定"), "mnuScutGroup");
  add("mnuScutGroupReset", QStringLiteral("解除"), "mnuScutGroup");
  add("mnuScutAria", QStringLiteral("範囲選択"), "mnuScut");
  return m;
}

void installMenuRules() {
  MenuRules& rules = menuRules();
  rules.setUpChild = [](ChildWindow& window, const QString& openedBy) { SetUpChildMenus(window, openedBy); };
  // Only a bar and a kind are at hand here, so the target is put together on the spot and MenuSet
  // gets a null window, which it hands on to StatusTextSet.
  rules.applyStates = [](MenuModel& bar, WindowKind kind) { MenuSet(MenuTarget{&bar, kind, true}, nullptr); };
  rules.toolBarOff = [] { ToolBarOff(); };
}

}  // namespace tv
