#pragma once
// The rules of the menu and toolbar state by window kind and model. Every
// routine works on the bar it is given, by item name; the toolbar is the one
// model of common/menu_state.h.
#include <QString>
#include <array>
#include <functional>

#include "common/child_window.h"
#include "common/menu_model.h"
#include "common/menu_state.h"

namespace tv {

// The target of a child window's own bar: its kind, and whether a graph or
// alarm-log window is the current one of its kind (GraphForm,
// AnemoGraphForm, LogForm).
MenuTarget menuTarget(ChildWindow& window);
// The main window's own bar.
MenuTarget mainTarget();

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

// The main window's set-up: kind routines, maintenance hidden, toolbar,
// then the model routines for the current model.
void MenuInit(MenuModel& mainBar);

}  // namespace tv
