#pragma once
// The menu and toolbar state that screens read and change: the one toolbar
// model shared by the frame, the main window's own bar, and the status text
// of a child window. Which items show for which model and window kind is the
// shell's business (shell/menu_rules.h).
#include <QString>
#include <array>
#include <functional>

#include "common/child_window.h"
#include "common/menu_model.h"

namespace tv {

// A window's bar and the kind of the window that owns it. 'current' is
// false for a graph or alarm-log window that is not the current one of its
// kind (those are left unchanged by the kind routines).
struct MenuTarget {
  MenuModel* bar = nullptr;
  WindowKind kind = WindowKind::Other;
  bool current = true;
  // The window that owns the bar, when it is a child window's.
  const ChildWindow* window = nullptr;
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

ToolBarModel& toolBar();
void resetToolBar();
// The main window's own bar (for the toolbar check mark of child windows).
MenuModel& mainMenus();
void resetMainMenus();

void StatusTextSet(ChildWindow* window, const QString& text);

}  // namespace tv
