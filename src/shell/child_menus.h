#pragma once
// Set-up of a child window's copy of the menu bar. Every child window calls
// SetUpChildMenus from its load, before it is first shown:
//
//   SetUpChildMenus(*this);                      // most windows
//   SetUpChildMenus(*this, "mnuMenteRain");      // a console: the item that opens it
//
// A window that runs the state routines itself (in its own order) calls
// InstallChildMenus first and then the routines, or MenuSet.
//
// What the window handles itself it installs with setHandler (before or
// after; an item that already has a handler is never replaced) or, for the
// items the toolbar also reaches (print preview, graph, list, the three
// graph scales, observation start and stop, download start and stop), by
// overriding ChildWindow's virtual handlers.
#include <QString>

#include "common/child_window.h"
#include "common/menu_model.h"
#include "shell/menu_rules.h"

namespace tv {

// Captions of the child window's copy, forwarders of the common items,
// close, exit, status bar, toolbar and window-arrangement items, the items
// wired to the window's virtual handlers, and the activation and unload
// hooks (current-window reference, ToolBarSet, MenuMenteChk; ToolBarOff).
// 'openedBy' names the item that opens this window, which has no handler in
// it; empty takes the one of the window's kind (a console must name its
// own: "mnuMenteCommand", "mnuMenteRain" or "mnuMenteAnemo").
void InstallChildMenus(ChildWindow& window, const QString& openedBy = QString());

// The state set-up by kind and model: File, View, Edit and Format states,
// maintenance menus hidden, status text cleared; then the model routines
// (the collection windows and consoles: the combined and maintenance sets
// whatever the model; the wind observation window without the rain-only
// set; the alarm-log window hides its right-button menu).
void MenuSet(ChildWindow& window);
// The same on a bar of the given kind; 'window' (none for a screen that
// runs without its window) has its status text cleared.
void MenuSet(const MenuTarget& target, ChildWindow* window);

// Both of the above.
void SetUpChildMenus(ChildWindow& window, const QString& openedBy = QString());

// Installs the rules above as the menu rules the screens run on their own
// bars (common/frame.h).
void installMenuRules();

// The alarm-log window's bar: the common bar and its right-button menu
// mnuScut (sort up / down, group set / reset, range selection).
MenuModel alarmLogBar();

}  // namespace tv
