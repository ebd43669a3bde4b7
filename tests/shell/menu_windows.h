#pragma once
// Child windows and screens for the menu tests: they record what the menus
// and the toolbar ask of them, and a frame fixture with recording
// main-window items.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <memory>

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/msgbox.h"
#include "common/print_targets.h"
#include "common/screens.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"
#include "support/fixture.h"

namespace tvtest {

// Everything asked of the test windows and screens, in order.
inline QStringList& callLog() {
  static QStringList log;
  return log;
}

// A child window of any kind that records its toolbar handlers and the
// print members the toolbar uses. With 'observing' set its close box asks
// the operator as an observation screen does.
class RecordingChild : public tv::ChildWindow, public tv::RainGraphPrint, public tv::AnemoGraphPrint,
                       public tv::AlarmLogPrint {
 public:
  explicit RecordingChild(tv::WindowKind kind, const QString& caption = QStringLiteral("child"))
      : ChildWindow(kind) {
    setWindowTitle(caption);
  }
  RecordingChild(tv::WindowKind kind, tv::MenuModel bar) : ChildWindow(kind, std::move(bar)) {}

  void mnuFilePrintView_Click() override { note("mnuFilePrintView"); }
  void mnuViewGraph_Click() override { note("mnuViewGraph"); }
  void mnuViewList_Click() override { note("mnuViewList"); }
  void mnuFormAuto_Click() override { note("mnuFormAuto"); }
  void mnuFormBig_Click() override { note("mnuFormBig"); }
  void mnuFormSmall_Click() override { note("mnuFormSmall"); }
  void mnuFileMeaStart_Click() override { note("mnuFileMeaStart"); }
  void mnuFileMeaStop_Click() override {
    note("mnuFileMeaStop");
    if (tv::MsgDisp(QStringLiteral("観測を停止してもよろしいですか？"), tv::MsgBtnYesNo + tv::MsgIconQuestion,
                    QStringLiteral("観測停止")) == tv::MsgYes)
      observing = false;
  }
  void mnuFileLog_Click() override { note("mnuFileLog"); }
  void mnuFileLogStop_Click() override { note("mnuFileLogStop"); }

  int16_t GraphType() const override { return graphType; }
  void setPrintTitle(const QString& t) override { note("title:" + t); }
  void PrintOutGraph(int16_t gType, int16_t quiet) override {
    note(QStringLiteral("PrintOutGraph(%1,%2)").arg(gType).arg(quiet));
  }
  void PrintOutGraph() override { note("PrintOutGraph()"); }
  void setLblTit(const QString& t) override { note("lblTit:" + t); }
  void PrintOutLog() override { note("PrintOutLog"); }

  bool observing = false;
  int16_t graphType = 0;
  QList<tv::CloseReason> closeRequests;

 protected:
  bool queryClose(tv::CloseReason reason) override {
    closeRequests << reason;
    if (reason == tv::CloseReason::User && observing)
      return tv::MsgDisp(QStringLiteral("観測を停止して観測画面を終了してもよろしいですか？"),
                         tv::MsgBtnYesNo + tv::MsgIconQuestion, QStringLiteral("観測の終了")) == tv::MsgYes;
    return true;
  }

 private:
  void note(const QString& what) { callLog() << "self:" + what; }
};

// Screens that record their Edit handlers (and nothing else).
struct RecordingRain : tv::RainScreen {
  void mnuEditAlarm_Click() override { callLog() << "rain:mnuEditAlarm"; }
  void mnuEditRainOption_Click() override { callLog() << "rain:mnuEditRainOption"; }
  void mnuEditPropaty_Click() override { callLog() << "rain:mnuEditPropaty"; }
  void mnuEditAutoPrint_Click() override { callLog() << "rain:mnuEditAutoPrint"; }
  void mnuEditRebootPro_Click() override { callLog() << "rain:mnuEditRebootPro"; }
};
struct RecordingAnemo : tv::AnemoScreen {
  void mnuEditAnemoAlarm_Click() override { callLog() << "anemo:mnuEditAnemoAlarm"; }
  void mnuEditAnemoOption_Click() override { callLog() << "anemo:mnuEditAnemoOption"; }
};
struct RecordingWeather : tv::WeatherScreen {
  void mnuEditOption_Click() override { callLog() << "weather:mnuEditOption"; }
  void mnuEditRebootPro_Click() override { callLog() << "weather:mnuEditRebootPro"; }
  void mnuEditPropaty_Click() override { callLog() << "weather:mnuEditPropaty"; }
};

// The items the child windows forward to the main window.
inline QStringList mainForwardedItems() {
  return {"mnuFileOpen",     "mnuFileOpenLog",  "mnuFileRename",   "mnuFileAria",    "mnuFileReboot",
          "mnuFileClose",    "mnuViewMea",      "mnuViewRainMea",  "mnuViewLoad",    "mnuViewAnemoMea",
          "mnuViewAnemoLoad", "mnuFormCenter",  "mnuFormLeft",     "mnuFormView",    "mnuHelpContents",
          "mnuHelpTopic",    "mnuHelpOnLine",   "mnuMaintenance",  "mnuMenteErrLog", "mnuMenteHeader",
          "mnuMenteCommand", "mnuMenteRain",    "mnuMenteAnemo"};
}

// A frame (built offscreen, without its load) whose forwarded items record
// their calls instead of acting.
class FrameTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    callLog().clear();
    frame = std::make_unique<tv::MainWindow>();
    tv::MenuInit(tv::mainMenus());
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    callLog().clear();
    ProgramTest::TearDown();
  }
  void recordMainItems() {
    for (const QString& item : mainForwardedItems())
      frame->setHandler(item, [item] { callLog() << "main:" + item; });
  }
  // A child window set up as its load does and shown in the frame.
  template <typename W = RecordingChild, typename... Args>
  W* open(tv::WindowKind kind, Args&&... args) {
    auto* w = new W(kind, std::forward<Args>(args)...);
    if (kind == tv::WindowKind::RainGraph) tv::app().GraphForm = w;
    if (kind == tv::WindowKind::WindGraph) tv::app().AnemoGraphForm = w;
    if (kind == tv::WindowKind::AlarmLog) tv::app().LogForm = w;
    tv::SetUpChildMenus(*w);
    frame->addChild(w);
    QApplication::processEvents();
    return w;
  }
  // Lets deferred deletions of closed windows run.
  static void settle() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  bool toolEnabled(int i) const { return tv::toolBar().buttons[i].enabled; }

  std::unique_ptr<tv::MainWindow> frame;
};

}  // namespace tvtest
