#pragma once
// The main window: a multiple-document frame with the menu bar, the one
// toolbar, the 100 ms program-clock timer, the screen openers and the exit
// question.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "common/child_window.h"
#include "common/frame.h"
#include "common/menu_model.h"
#include "shell/reboot.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace tv {

class MainWindow : public QMainWindow, public Frame {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // The load step: caption, settings load-all, placement, menu set-up.
  void load();

  bool PASS = false;

  QMdiArea* mdiArea() const { return mdi_; }
  QToolBar* toolBarWidget() const { return tool_; }
  QAction* toolButton(int index) const;
  QTimer& timTime() { return timer_; }

  // Adds a child window to the frame and shows it.
  QMdiSubWindow* addChild(ChildWindow* child, Show how = Show::Active) override;
  ChildWindow* activeChild() const override;
  QList<ChildWindow*> children() const override;
  QWidget* dialogParent() override { return this; }
  void setFrameCursor(Qt::CursorShape shape) override { setCursor(shape); }

  // Runs one of the main window's own menu items by name; false when the
  // item has no handler here.
  bool trigger(const QString& item);
  QAction* action(const QString& item) const;
  // Installs (or replaces) the handler of one of the main window's own
  // items; the child windows' items forwarded to the main window reach it
  // through trigger().
  void setHandler(const QString& item, std::function<void()> handler);

  // The clock tick (every 100 ms).
  void timTime_Timer();

  // Public handlers the child windows forward to.
  void mnuViewRainMea_Click();
  void mnuViewAnemoMea_Click();
  void mnuViewMea_Click();
  void mnuViewLoad_Click();
  void mnuViewAnemoLoad_Click();
  void mnuViewTool_Click();
  void mnuFormCenter_Click();
  void mnuFormLeft_Click();
  void mnuFormView_Click();
  void mnuHelpContents_Click();
  void mnuHelpTopic_Click();
  void mnuHelpOnLine_Click();
  // The About box, modal, owned by this window.
  void mnuHelpVersion_Click();
  void mnuMenteErrLog_Click();
  void mnuMenteHeader_Click();
  void mnuMenteCommand_Click();
  void mnuMenteRain_Click();
  void mnuMenteAnemo_Click();
  // The maintenance unlock: password, then model 14 with every screen's
  // items shown.
  void mnuMaintenance_Click();
  // Saves everything and asks the system to restart, beside observing
  // (SystemSeam::rebootAsync); once the system agreed the program ends
  // without the exit question, keeping its autostart entry, whatever
  // dialogs are open (endRun). Asks nothing: settings that cannot be
  // written are noted (ProgramNote) and the restart goes on; a refusal is
  // noted when it comes. False (after a note) when the restart was not
  // asked, or was refused at once.
  bool ProgramReboot();
  void mnuWindowCascade_Click();
  void mnuWindowIcon_Click();
  void mnuFileExit_Click();
  // Closes the active child window by code (no close-box question).
  void mnuFileClose_Click();

  // True once the close request was answered Yes and the unload ran.
  bool unloaded() const { return unloaded_; }
  // True once a tick ended the run (a restart was granted).
  bool runEnded() const { return runEnded_; }
  // A scheduled restart ends the run: nobody need be there to answer.
  bool rebooting() const { return rebooting_; }

  static QString helpFileName();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // A press of a mouse button on a child window, anywhere in it (its title
  // bar, its body, any widget in it), brings it to the front, whether it is
  // the active one or not.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onSubWindowActivated(QMdiSubWindow* sw);
  void showMenusOf(ChildWindow* child);
  void fillWindowList(QMenu* menu);
  // The frame's sub-windows that are open: a closed one stays in the area
  // until its deletion comes round, and is no longer one of them.
  QList<QMdiSubWindow*> openSubWindows() const;
  void unloadMain();
  // Ends the run from a tick: the clock stops and every event loop, the
  // open dialogs' included, is left; the windows close in finishProgram().
  // Without a running event loop the main window closes at once.
  void endRun();
  // Saves the placement and every setting. A failure is told in a box with
  // an operator there, else noted (ExitNotice).
  void mainSave(bool operatorThere);
  void applyToolButton(int index);
  void showHelp(const QString& anchor);

  QMdiArea* mdi_ = nullptr;
  QToolBar* tool_ = nullptr;
  QAction* toolActions_[20] = {};
  QTimer timer_;
  QList<QMenu*> ownMenus_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menuOf_;
  QHash<QString, std::function<void()>> handlers_;
  RebootTrigger reboot_;
  bool rebooting_ = false;
  bool inTick_ = false;
  bool closing_ = false;
  bool unloaded_ = false;
  bool runEnded_ = false;
};

// The one main window (null before start and after it was deleted).
MainWindow* mainWindow();

// The end of the program, after its event loop returned: a main window
// that a tick ended is closed (without the exit question), and the main
// window is deleted.
void finishProgram();

// Toolbar button click (index 1 to 19) on the active child window.
void ToolBarClick(MainWindow& window, int index);

}  // namespace tv
