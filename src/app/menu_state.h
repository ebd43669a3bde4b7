#pragma once
// Menu and toolbar state by window kind and model. Every routine works on
// the bar it is given, by item name; the toolbar is one model shared by the
// frame.
#include <QString>
#include <array>
#include <functional>

#include "app/child_window.h"
#include "app/menu_model.h"

namespace tv {

// A window's bar and the kind of the window that owns it. 'current' is
// false for a graph or alarm-log window that is not the current one of its
// kind (those are left unchanged by the kind routines).
struct MenuTarget {
  MenuModel* bar = nullptr;
  WindowKind kind = WindowKind::Other;
  bool current = true;
};

struct ToolButton {
  QString key;        // "開く", "閉じる", ... ; empty for a separator
  bool separator = false;
  bool enabled = true;
  QString toolTip;
};

// Buttons 1 to 19 (index 0 unused).
struct ToolBarModel {
  std::array<ToolButton, 20> buttons;
  bool visible = true;
  std::function<void(int index)> onChange;
  void setEnabled(int index, bool on);
  void setToolTip(int index, const QString& tip);
};

// The target of a child window's own bar: its kind, and whether a graph or
// alarm-log window is the current one of its kind (GraphForm,
// AnemoGraphForm, LogForm).
MenuTarget menuTarget(ChildWindow& window);
// The main window's own bar.
MenuTarget mainTarget();

ToolBarModel& toolBar();
void resetToolBar();
// The main window's own bar (for the toolbar check mark of child windows).
MenuModel& mainMenus();
void resetMainMenus();

void MenuFileSet(MenuTarget w);
void MenuViewSet(MenuTarget w);
void MenuEditSet(MenuTarget w);
void MenuFormSet(MenuTarget w);
void MenuWindowSet(MenuTarget w);
void MenuRebootHide(MenuTarget w);
void MenuToolChk(MenuTarget w);
void MenuMenteHide(MenuTarget w);
void MenuMenteSet(MenuTarget w);
void MenuMenteChk(MenuTarget w);
void MenuRainOnly(MenuTarget w);
void MenuAnemoOnly(MenuTarget w);
void MenuSpeedOnly(MenuTarget w);
void MenuWeatherSet(MenuTarget w);
void ToolBarSet(MenuTarget active);
void ToolBarOff();
void StatusTextSet(ChildWindow* window, const QString& text);

// The main window's set-up: kind routines, maintenance hidden, toolbar,
// then the model routines for the current model.
void MenuInit(MenuModel& mainBar);

}  // namespace tv
