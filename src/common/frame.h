#pragma once
// What the screens, dialogs and readers use of the main window, and of the
// shell's menu rules. The shell implements both and installs them at start;
// without a main window (tests of a single screen) frame() is null and the
// menu rules leave a bar as it is.
#include <QList>
#include <QString>
#include <Qt>
#include <functional>

#include "common/child_window.h"
#include "common/menu_model.h"

class QMdiSubWindow;
class QWidget;

namespace tv {

class Frame {
 public:
  virtual ~Frame() = default;
  // How a new child window is shown: as the active one, or in front of the
  // others while the active window and the widget with the keyboard stay
  // as they are (a window that must not take the keys being typed).
  enum class Show { Active, InFront };
  // Adds a child window to the frame and shows it, in the area in view
  // (placeInView) wherever the area would put it.
  virtual QMdiSubWindow* addChild(ChildWindow* child, Show how = Show::Active) = 0;
  // The child windows, in the frame's order.
  virtual QList<ChildWindow*> children() const = 0;
  virtual ChildWindow* activeChild() const = 0;
  // The owner of modal dialogs and message boxes.
  virtual QWidget* dialogParent() = 0;
  // The cursor over the whole frame (the hourglass while a file loads).
  virtual void setFrameCursor(Qt::CursorShape shape) = 0;
};

// The main window's frame, null before start and after it was deleted.
Frame* frame();
void setFrame(Frame* frame);

// Adds the window to the frame as the active child; without a frame it is
// shown on its own.
void showChild(ChildWindow* window);

// A new graph window that a logger download's conversion fills: shown as
// the active child titled "変換中....." and filled as a held load under
// the hourglass. False when the operator closed it meanwhile: the filling
// ended there and the window goes (at once without a frame); the caller
// then has no graph.
bool fillConvertedGraph(ChildWindow* window, const std::function<void()>& fill);

// The hourglass over the whole frame while the program is busy (a file
// read or written, a page printed), the arrow again after.
void setFrameBusy(bool busy);

// The first child window of a kind, or null.
ChildWindow* childOfKind(WindowKind kind);

// The shell's menu rules a screen runs on its own bar.
struct MenuRules {
  // The whole child bar: captions, forwarders, own items, then the states
  // by kind and model ('openedBy' as in the shell's child menu set-up).
  std::function<void(ChildWindow& window, const QString& openedBy)> setUpChild;
  // The states by kind and model on a screen's own bar while it has no window.
  std::function<void(MenuModel& bar, WindowKind kind)> applyStates;
  // The toolbar with no child window active.
  std::function<void()> toolBarOff;
};
MenuRules& menuRules();

}  // namespace tv
