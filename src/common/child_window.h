#pragma once
// Base of every child window of the main window: it carries its own copy of
// the menu bar (a MenuModel mirrored into QMenus/QActions named after the
// items), its status bar with the progress bar laid over it, and tells the
// three close reasons apart.
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/menu_model.h"

class QAction;
class QMenu;
class QMdiSubWindow;
class QProgressBar;
class QStatusBar;
class QLabel;
class QVBoxLayout;

namespace tv {

enum class WindowKind {
  Main,
  RainObservation,
  WindObservation,
  CombinedObservation,
  RainGraph,
  WindGraph,
  AlarmLog,
  RainDownload,
  WindDownload,
  ErrLogCollection,
  HeaderCollection,
  Console,
  Other,
};

enum class CloseReason {
  User,       // the operator's close box
  Code,       // a close by code (File > Close, the toolbar's close key)
  WithMain,   // the main window is closing
};

// A mouse button as the window's handlers number it: left 1, right 2,
// middle 4, any other 0.
int mouseButtonNumber(Qt::MouseButton b);

class ChildWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ChildWindow(WindowKind kind, QWidget* parent = nullptr);
  // A window whose bar has items beyond the common ones (the alarm-log
  // window's right-button menu).
  ChildWindow(WindowKind kind, MenuModel bar, QWidget* parent = nullptr);
  ~ChildWindow() override;

  WindowKind kind() const { return kind_; }

  // The window's bar.
  MenuModel& menus() { return menus_; }
  const MenuModel& menus() const { return menus_; }
  // False for a window without menu commands of its own: while it is the
  // active one the frame shows its own bar.
  virtual bool hasMenuBar() const { return true; }
  // The flags of the frame's sub-window, given when it is made (its title
  // buttons); none: the area's usual ones.
  virtual Qt::WindowFlags subWindowFlags() const { return {}; }
  QList<QMenu*> topMenus() const { return topMenus_; }
  QAction* action(const QString& item) const;
  // The QMenu of a menu or submenu item (null for a plain item).
  QMenu* menu(const QString& item) const;
  // Own handler of an item (replaces any earlier one). Items without a
  // handler do nothing when chosen.
  void setHandler(const QString& item, std::function<void()> handler);
  // The item runs a member of the window (of its class W), while it lives.
  template <class W>
  void setMemberHandler(const QString& item, void (W::*handler)()) {
    QPointer<W> self(static_cast<W*>(this));
    setHandler(item, [self, handler] {
      if (self) (self.data()->*handler)();
    });
  }
  bool hasHandler(const QString& item) const;
  // Runs the item's handler; false when the window has none or refuses the
  // item now (refusesCommand).
  bool trigger(const QString& item);

  // True while a load fills the window or a save reads it (WindowHold).
  bool isLoading() const { return holds_ > 0; }
  // The items that read or change the window's data or its view of it:
  // the saves, printing and its preview, the views and scales, observation
  // start and stop.
  static bool isDataCommand(const QString& item);
  // True for a data command while the window loads: such an item does
  // nothing then and shows disabled (on the bar and, through the menu
  // rules, on the toolbar) until the load ends.
  bool refusesCommand(const QString& item) const;

  // The content area above the status bar.
  QWidget* body() const { return body_; }
  QStatusBar* statusBar() const { return status_; }
  QLabel* statusPanel() const { return statusPanel_; }
  QProgressBar* progressBar() const { return progress_; }

  // The sub-window that hosts this window in the frame (null before it is added).
  QMdiSubWindow* subWindow() const;

  // Closes the window for the given reason; false when the window refused.
  bool closeFor(CloseReason reason);
  CloseReason closeReason() const { return reason_; }
  // True once the window's close was accepted (it is being taken down).
  bool isClosed() const { return unloaded_; }

  // Outer size in twips (the frame adds its borders). Asked before the
  // window is in the frame, it is the size its sub-window takes.
  void setOuterSizeTwips(int width, int height);
  // The same in the normal state only (neither minimized nor maximized);
  // the resize it causes itself is let pass.
  void keepOuterSizeTwips(int width, int height);

  // Adds the window to the frame (shows it alone without one) and watches
  // its sub-window with the window's event filter.
  void showInFrame();
  // Makes the window the frame's active one (raises it without a frame).
  void activateInFrame();
  // Puts the window's sub-window at a place the program chose (pixels of
  // the frame's child area), brought into view by placeSubWindow. False
  // without a frame.
  bool placeInFrame(const QPoint& at);
  // Lays the body and the status line over the whole window as it is now.
  void syncLayout();

  // Handlers that the toolbar calls on the active window, and that the
  // window's items of the same name run once its menus are set up
  // (child_menus.h). A window overrides those it has; the others do
  // nothing, so a key or item the window lacks is simply skipped.
  virtual void mnuFilePrintView_Click() {}
  virtual void mnuViewGraph_Click() {}
  virtual void mnuViewList_Click() {}
  virtual void mnuFormAuto_Click() {}
  virtual void mnuFormBig_Click() {}
  virtual void mnuFormSmall_Click() {}
  virtual void mnuFileMeaStart_Click() {}
  virtual void mnuFileMeaStop_Click() {}
  virtual void mnuFileLog_Click() {}
  virtual void mnuFileLogStop_Click() {}

 Q_SIGNALS:
  void activated();
  void unloaded();
  // The window began or ended loading (isLoading).
  void loadingChanged();

 protected:
  // Asked before the window closes; false keeps it open. The default closes.
  virtual bool queryClose(CloseReason reason);
  // The window's unload work; runs once, after the close was accepted.
  virtual void unload() {}
  // Called by the frame when this window becomes the active one.
  virtual void onActivated() {}

  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  friend class MainWindow;
  friend class WindowHold;
  void buildMenus();
  void applyItem(const MenuItem& item);
  void applyAllItems();
  void notifyActivated();
  void beginHold();
  void endHold();

  WindowKind kind_;
  MenuModel menus_;
  QList<QMenu*> topMenus_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menuOf_;
  QHash<QString, std::function<void()>> handlers_;
  QWidget* body_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  CloseReason reason_ = CloseReason::User;
  bool unloaded_ = false;
  bool keepingSize_ = false;
  // The outer size (pixels) asked for while the window had no sub-window.
  QSize askedOuter_;
  // The holds on the window (WindowHold), and what the first one put off:
  // the deletion at close of the sub-window and of the window itself.
  int holds_ = 0;
  QPointer<QMdiSubWindow> heldSub_;
  bool heldSubDeletes_ = false, heldSelfDeletes_ = false;
};

// Holds a window while a loop that lets the user interface run (through
// the progress helpers) works on its data: a file read into it, a download
// converted into it, an observation screen's first data, a save of it.
// Meanwhile
//  - a close is taken at once: the window is hidden, leaves the frame's
//    list of windows and reads as closed, so the loop stops at its next
//    look (stopped());
//  - the window is not deleted: the deletion its close would have posted
//    is put off and posted when the last hold goes, after the loop
//    returned, never under its call stack;
//  - its data commands are refused and shown disabled.
// Take the hold once the window is in the frame (showChild). Holds nest.
// A null window is allowed (a screen without a window).
class WindowHold {
 public:
  explicit WindowHold(ChildWindow* window);
  ~WindowHold();
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;
  // True once the window held was closed (or went): the loop stops.
  bool stopped() const;

 private:
  QPointer<ChildWindow> window_;
  bool hadWindow_;
};

// A load: a hold that also counts as a load running (loadRunning), so
// that no other load starts inside it.
class WindowLoad : public WindowHold {
 public:
  explicit WindowLoad(ChildWindow* window);
  ~WindowLoad();
};

// True while a load runs (a WindowLoad lives).
bool loadRunning();

// Runs 'fill' as a load of the window (WindowLoad); true when the window was
// closed meanwhile (fill stopped at its next look and the window goes later).
bool loadHeld(ChildWindow* window, const std::function<void()>& fill);

// Moves a sub-window of the frame to a place the program chose (pixels of
// the frame's child area), brought into the area in view (placeInView).
// Every placement by code goes through here.
void placeSubWindow(QMdiSubWindow* sw, const QPoint& at);

// Builds QMenus and QActions for a menu model; used by the frame and the
// child windows. The actions carry the item names as object names and call
// 'trigger' with the item name.
QList<QMenu*> buildMenuBar(MenuModel& model, QWidget* owner, QHash<QString, QAction*>& actions,
                           QHash<QString, QMenu*>& menus, std::function<void(const QString&)> trigger);
void applyMenuItem(const MenuItem& item, const QHash<QString, QAction*>& actions,
                   const QHash<QString, QMenu*>& menus);

}  // namespace tv
