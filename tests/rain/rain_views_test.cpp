// The rain window's menus and views: its copy of the bar (forwarded and own
// items), the read-only settings dialogs from any child window, the
// real-time graph item, the hourly list and the colour double-clicks, the
// activation and the restart texts on the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "alarm/mail_dialogs.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "common/guards.h"
#include "common/list_grid_view.h"
#include "common/msgbox.h"
#include "common/rain_graph_link.h"
#include "common/settings_dialog.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_window.h"
#include "rain_support.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"
#include "support/files.h"

using namespace tv;
using namespace tvtest;

namespace {

const QString kReadOnly = QStringLiteral(" (参照)");

// A child window of another kind, set up as its load does.
class OtherWindow : public ChildWindow {
 public:
  explicit OtherWindow(WindowKind kind) : ChildWindow(kind) { SetUpChildMenus(*this); }
};

// A rain graph window as far as the rain screen uses it.
class FakeGraph : public ChildWindow, public RainGraphLink {
 public:
  FakeGraph() : ChildWindow(WindowKind::RainGraph) {}
  QWidget* graphWindow() override { return this; }
  void GraphLoad(ListGrid& source) override {
    loadedFrom = &source;
    rowsCopied = source.rows();
    modeAtLoad = fileVars().GraphMode;
    setWindowTitle(QStringLiteral("ﾘｱﾙﾀｲﾑｸﾞﾗﾌ"));
    fileVars().GraphMode = 1;
  }
  ListGrid* loadedFrom = nullptr;
  int rowsCopied = -1;
  int16_t modeAtLoad = -1;
};

// Records the wind screen's Edit handlers.
struct RecordingAnemo : AnemoScreen {
  void mnuEditAnemoAlarm_Click() override { calls << QStringLiteral("mnuEditAnemoAlarm"); }
  void mnuEditAnemoOption_Click() override { calls << QStringLiteral("mnuEditAnemoOption"); }
  QStringList calls;
};

class RainViewsTest : public tvtest::RainScreenTest {
 protected:
  void SetUp() override {
    RainScreenTest::SetUp();
    app().ModelCode = MdlRain;
    SettingVars& v = vars();
    v.DataFile[0] = path(QStringLiteral("rData.csv"));
    v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
    v.AutoSave = {1, 1, 0, 0};
    v.DataTitle[0] = QStringLiteral("雨量データ");
    v.BarColor[0] = paletteColor(3);
    v.BackColor[0] = paletteColor(0);
    setPeriods({10, 60, 1440});
    prgClock().restore(at(2004, 5, 1, 13, 0, 0));
    installRainSettingsDialogs();
    settingsDialogs().mail = [](bool readOnly) { showMailDialog(readOnly); };
    MenuInit(mainMenus());
    setUpScreen();
  }
  void openAndStart() {
    main->mnuViewRainMea_Click();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(obs->MeaFlag());
  }
  OtherWindow* openOther(WindowKind kind) {
    auto* w = new OtherWindow(kind);
    main->addChild(w);
    QApplication::processEvents();
    return w;
  }
  void activate(ChildWindow* w) {
    main->mdiArea()->setActiveSubWindow(w->subWindow());
    QApplication::processEvents();
  }
  QMdiSubWindow* rainFrame() const { return window->subWindow(); }
  static int px(int twips) { return twipsToPixels(twips); }
  static QColor back(const QWidget* w) { return w->palette().color(QPalette::Window); }

};

// ---- Edit items ----

TEST_F(RainViewsTest, EditItemsOpenTheSettingsReadOnlyFromEveryChildWindow) {
  struct Case {
    const char* item;
    const char* title;  // null: the dialog is not part of the program yet
  } cases[] = {
      {"mnuEditAlarm", "雨量警報設定"},
      {"mnuEditRainOption", "雨量ｵﾌﾟｼｮﾝ"},
      {"mnuEditPropaty", "ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ"},
      {"mnuEditAutoPrint", nullptr},
      {"mnuEditRebootPro", nullptr},
  };
  // A read-only dialog: its inputs disabled, no owner; OK closes it. An
  // editable one is cancelled.
  modal->handler = [](QDialog& d) {
    if (d.windowTitle().endsWith(kReadOnly)) {
      if (auto* s = dynamic_cast<SettingsDialog*>(&d)) {
        EXPECT_FALSE(s->panels().isEmpty());
        for (QWidget* p : s->panels()) EXPECT_FALSE(p->isEnabled()) << d.windowTitle().toStdString();
      }
      if (auto* m = dynamic_cast<MailDialog*>(&d)) {
        EXPECT_FALSE(m->txtAddress[0]->isEnabled());
        EXPECT_FALSE(m->cmdSome->isEnabled()) << "the further recipients cannot be opened";
      }
      EXPECT_EQ(d.parentWidget(), nullptr) << d.windowTitle().toStdString();
      d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    } else {
      d.reject();
    }
    return d.result();
  };
  auto runAll = [&](const char* where, const std::function<void(const QString&)>& choose, bool readOnly) {
    for (const Case& c : cases) {
      modal->titles.clear();
      const QMap<QString, QString> before = store->map;
      choose(QString::fromLatin1(c.item));
      const QStringList want =
          c.title ? QStringList{QString::fromUtf8(c.title) + (readOnly ? kReadOnly : QString())} : QStringList();
      EXPECT_EQ(modal->titles, want) << where << " " << c.item;
      EXPECT_EQ(store->map, before) << where << " " << c.item << ": nothing is saved";
    }
  };

  // From a download window while the rain screen is not open: the screen
  // stays closed and nothing starts observing.
  OtherWindow* download = openOther(WindowKind::RainDownload);
  runAll("download", [&](const QString& item) { download->action(item)->trigger(); }, true);
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(obs->isOpen());
  EXPECT_FALSE(MeaChk());
  EXPECT_EQ(main->children().size(), 1);

  // From the rain window itself, while it observes.
  openAndStart();
  ASSERT_EQ(main->activeChild(), window.data());
  runAll("rain window", [&](const QString& item) { window->action(item)->trigger(); }, true);
  EXPECT_TRUE(obs->MeaFlag());

  // The main window's own Edit menu opens the same dialogs editable.
  runAll("main window", [&](const QString& item) { main->trigger(item); }, false);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RainViewsTest, WindEditItemsOfTheRainWindowGoToTheWindScreen) {
  auto anemo = std::make_shared<RecordingAnemo>();
  screens().anemo = anemo;
  openAndStart();
  window->action(QStringLiteral("mnuEditAnemoAlarm"))->trigger();
  window->action(QStringLiteral("mnuEditAnemoOption"))->trigger();
  EXPECT_EQ(anemo->calls, (QStringList{"mnuEditAnemoAlarm", "mnuEditAnemoOption"}));
  // The combined options item has no handler in the rain window.
  EXPECT_FALSE(window->trigger(QStringLiteral("mnuEditOption")));
  EXPECT_TRUE(modal->titles.isEmpty());
}

// ---- the window's bar ----

TEST_F(RainViewsTest, TheRainWindowCarriesTheWholeChildBar) {
  openAndStart();
  const QStringList toMain = {"mnuFileOpen",     "mnuFileOpenLog",  "mnuFileRename",  "mnuFileAria",
                              "mnuFileReboot",   "mnuViewLoad",     "mnuViewAnemoMea", "mnuViewAnemoLoad",
                              "mnuFormCenter",   "mnuFormLeft",     "mnuFormView",     "mnuHelpContents",
                              "mnuHelpTopic",    "mnuHelpOnLine",   "mnuMaintenance",  "mnuMenteErrLog",
                              "mnuMenteHeader",  "mnuMenteCommand", "mnuMenteRain",    "mnuMenteAnemo"};
  QStringList calls;
  for (const QString& item : toMain) main->setHandler(item, [&calls, item] { calls << item; });
  for (const QString& item : toMain) {
    calls.clear();
    EXPECT_TRUE(window->trigger(item)) << item.toStdString();
    EXPECT_EQ(calls, QStringList{item});
  }
  // The items that open this window, and the other screens' own items, do
  // nothing here.
  for (const char* item : {"mnuViewRainMea", "mnuViewMea", "mnuFileSave", "mnuFileLog", "mnuViewDay"}) {
    calls.clear();
    window->trigger(QString::fromLatin1(item));
    EXPECT_TRUE(calls.isEmpty()) << item;
  }
  EXPECT_EQ(window->menus().caption(QStringLiteral("mnuFormLeft")), QStringLiteral("ﾌｫｰﾑの左上に表示(&L)"));
  EXPECT_EQ(window->statusPanel()->text(), QString());

  // The toolbar's start key stops through the window's own handler, after
  // the question; No keeps observing.
  ASSERT_TRUE(toolBar().buttons[15].enabled);
  messages->answers.push_back(MsgNo);
  ToolBarClick(*main, 15);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("観測を停止して観測画面を終了してもよろしいですか？"));
  EXPECT_TRUE(obs->MeaFlag());

  // The status-bar item hides this window's status bar.
  window->action(QStringLiteral("mnuViewStatus"))->trigger();
  EXPECT_TRUE(window->statusBar()->isHidden());

  // File > Close closes without the question and turns the toolbar off.
  messages->clear();
  window->action(QStringLiteral("mnuFileClose"))->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(obs->isOpen());
  EXPECT_FALSE(toolBar().buttons[15].enabled);
  EXPECT_TRUE(main->children().isEmpty());
}

TEST_F(RainViewsTest, ActivationSetsTheToolbarAndSideBySideNeedsBothObservationWindows) {
  openAndStart();
  OtherWindow* log = openOther(WindowKind::RainDownload);
  EXPECT_FALSE(toolBar().buttons[15].enabled);
  activate(window);
  EXPECT_TRUE(toolBar().buttons[15].enabled);
  EXPECT_TRUE(toolBar().buttons[8].enabled) << "follows the graph item, on while observing";
  EXPECT_FALSE(window->menus().enabled(QStringLiteral("mnuFormView")));

  app().MeaFormBits = 3;  // the wind observation window is loaded too
  activate(log);
  activate(window);
  EXPECT_TRUE(window->menus().enabled(QStringLiteral("mnuFormView")));
}

// ---- real-time graph ----

TEST_F(RainViewsTest, GraphItemDoesNothingWhileTheProgramHasNoGraphWindow) {
  openAndStart();
  ASSERT_TRUE(window->menus().enabled(QStringLiteral("mnuViewGraph")));
  window->action(QStringLiteral("mnuViewGraph"))->trigger();
  ToolBarClick(*main, 8);  // the toolbar's graph key
  EXPECT_EQ(fileVars().GraphMode, 0);
  EXPECT_TRUE(app().GraphForm.isNull());
  EXPECT_EQ(main->children().size(), 1);
  EXPECT_EQ(main->activeChild(), window.data());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RainViewsTest, GraphItemMakesOneRealTimeGraphAndThenBringsItForward) {
  int made = 0;
  QPointer<FakeGraph> graph;
  rainGraphFactory() = [&]() -> RainGraphLink* {
    ++made;
    graph = new FakeGraph;
    main->addChild(graph);
    return graph.data();
  };
  openAndStart();
  ASSERT_GT(obs->msfList.rows(), 1);

  window->action(QStringLiteral("mnuViewGraph"))->trigger();
  ASSERT_EQ(made, 1);
  EXPECT_EQ(graph->loadedFrom, &obs->msfList);
  EXPECT_EQ(graph->rowsCopied, obs->msfList.rows());
  EXPECT_EQ(graph->modeAtLoad, 2) << "being filled while it loads";
  EXPECT_EQ(fileVars().GraphMode, 1);
  EXPECT_EQ(app().GraphForm.data(), graph.data());
  EXPECT_EQ(main->activeChild(), graph.data());

  // Chosen again (the toolbar's key on the rain window): only brought forward.
  activate(window);
  ToolBarClick(*main, 8);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(main->activeChild(), graph.data());

  // Once the graph is gone the item makes a new one.
  graph->closeFor(CloseReason::Code);
  fileVars().GraphMode = 0;  // the graph's unload
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  activate(window);
  window->action(QStringLiteral("mnuViewGraph"))->trigger();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(main->activeChild(), graph.data());
}

TEST_F(RainViewsTest, GraphItemLeavesAGraphBeingFilledOutOfSightAlone) {
  int made = 0;
  rainGraphFactory() = [&]() -> RainGraphLink* {
    ++made;
    return nullptr;
  };
  openAndStart();
  // A report being printed fills a hidden graph window.
  FakeGraph hidden;
  app().GraphForm = &hidden;
  fileVars().GraphMode = 2;
  window->action(QStringLiteral("mnuViewGraph"))->trigger();
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(hidden.isHidden());
  EXPECT_EQ(main->activeChild(), window.data());
  EXPECT_EQ(fileVars().GraphMode, 2);

  // A graph that could not be made leaves nothing behind.
  fileVars().GraphMode = 0;
  app().GraphForm = nullptr;
  window->action(QStringLiteral("mnuViewGraph"))->trigger();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(fileVars().GraphMode, 0);
  EXPECT_TRUE(app().GraphForm.isNull());
}

// ---- hourly list ----

TEST_F(RainViewsTest, BackgroundDoubleClickTogglesTheListAndTheWidth) {
  openAndStart();
  QMdiSubWindow* sw = rainFrame();
  const int height = sw->height();
  const int16_t dispHeight = obs->display.DispHeight;
  ASSERT_EQ(sw->width(), px(5775));
  ASSERT_TRUE(window->msfList()->isHidden());
  auto clockRight = [this](QLineEdit* box) { return box->x() + box->width(); };
  const QPoint background(px(60), px(60));  // above the frame

  struct Step {
    int width;
    bool listShown;
  } steps[] = {{9840, true}, {5775, false}, {9840, true}};
  for (const Step& s : steps) {
    QTest::mouseDClick(window->body(), Qt::LeftButton, {}, background);
    EXPECT_EQ(obs->display.DispWidth, s.width);
    EXPECT_EQ(sw->width(), px(s.width));
    EXPECT_EQ(sw->height(), height) << "the height stays";
    EXPECT_EQ(window->msfList()->isHidden(), !s.listShown);
    // The clock boxes follow the right edge.
    EXPECT_EQ(clockRight(window->Text1()), px(s.width - 1325 - 45 + 840));
    EXPECT_EQ(clockRight(window->Text2()), px(s.width - 2425 - 45 + 900));
    if (s.listShown) {
      const QRect g = window->msfList()->geometry();
      EXPECT_EQ(g.topLeft(), QPoint(px(5880), px(360)));
      EXPECT_EQ(g.height(), px(dispHeight - 1200));
      EXPECT_EQ(g.width(), px(obs->msfList.widthTwips)) << "its own width";
    }
  }
  // The width chosen is kept: a drag on the border springs back to it.
  sw->resize(200, 200);
  EXPECT_EQ(sw->size(), QSize(px(9840), height));

  // Double-clicks on the controls are not the background's.
  for (QWidget* w : {static_cast<QWidget*>(window->lblDisp(1)), static_cast<QWidget*>(window->lblTitle(0)),
                     static_cast<QWidget*>(window->picPals()), static_cast<QWidget*>(window->fraMain())}) {
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(obs->display.DispWidth, 9840) << w->objectName().toStdString();
  }
  EXPECT_TRUE(modal->titles.isEmpty());
}

TEST_F(RainViewsTest, TheListShownWhileMaximisedTakesItsWidthBackInTheNormalState) {
  openAndStart();
  QMdiSubWindow* sw = rainFrame();
  const int height = sw->height();
  sw->showMaximized();
  const QSize maximised = sw->size();
  obs->Form_DblClick();
  EXPECT_EQ(sw->size(), maximised);
  EXPECT_FALSE(window->msfList()->isHidden());
  sw->showNormal();
  EXPECT_EQ(sw->size(), QSize(px(9840), height));
}

// ---- colours ----

TEST_F(RainViewsTest, DoubleClicksChooseTheBarAndBoxColours) {
  openAndStart();
  // -1: the palette is cancelled; otherwise the box chosen before OK.
  int choice = -1;
  modal->byTitle.push_back({QStringLiteral("パレット"), [&choice](QDialog& d) {
                              auto& p = dynamic_cast<ColorPaletteDialog&>(d);
                              if (choice < 0) {
                                p.cmdCancel_Click();
                              } else {
                                p.picColor_Click(choice);
                                p.cmdOK_Click();
                              }
                              return p.result();
                            }});
  struct Case {
    const char* what;
    int choice;
    OleColor barAfter, boxAfter;
  } cases[] = {
      {"bar, cancelled", -1, paletteColor(3), paletteColor(0)},
      {"bar, the same colour", 3, paletteColor(3), paletteColor(0)},
      {"bar, a new colour", 12, paletteColor(12), paletteColor(0)},
      {"box, cancelled", -1, paletteColor(12), paletteColor(0)},
      {"box, the same colour", 0, paletteColor(12), paletteColor(0)},
      {"box, a new colour", 40, paletteColor(12), paletteColor(40)},
  };
  const QMap<QString, QString> saved = store->map;
  for (const Case& c : cases) {
    choice = c.choice;
    modal->titles.clear();
    const bool bar = QString::fromLatin1(c.what).startsWith(u"bar");
    if (bar) QTest::mouseDClick(window->lblBar(2), Qt::LeftButton, {}, QPoint(0, 2));
    else QTest::mouseDClick(window->picGraph(), Qt::LeftButton, {}, QPoint(px(2000), px(60)));
    EXPECT_EQ(modal->titles, QStringList{QStringLiteral("パレット")}) << c.what;
    EXPECT_EQ(vars().BarColor[0], c.barAfter) << c.what;
    EXPECT_EQ(vars().BackColor[0], c.boxAfter) << c.what;
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(back(window->lblBar(k)), toQColor(c.barAfter)) << c.what << " bar " << k;
    EXPECT_EQ(back(window->picGraph()), toQColor(c.boxAfter)) << c.what;
  }
  // The colours live in the settings variables until the next save of all.
  EXPECT_EQ(store->map, saved);
}

// ---- restart texts ----

TEST_F(RainViewsTest, StatusBarButtonsShowTheScheduledRestart) {
  openAndStart();
  fileVars().RebootNext = at(2004, 5, 2, 3, 30);
  struct Case {
    int16_t flag;
    Qt::MouseButton button;
    const char* whilePressed;  // null: the text stays as it was
  } cases[] = {
      {1, Qt::LeftButton, "次の再起動 2004/05/02 03:30"},
      {1, Qt::RightButton, "再起動ﾌｧｲﾙ名 = test_rain"},
      {1, Qt::MiddleButton, nullptr},
      {0, Qt::LeftButton, nullptr},
      {0, Qt::RightButton, nullptr},
  };
  QStatusBar* sb = window->statusBar();
  for (const Case& c : cases) {
    vars().RebootFlag = c.flag;
    window->statusPanel()->setText(QStringLiteral("before"));
    QTest::mousePress(sb, c.button);
    EXPECT_EQ(window->statusPanel()->text(),
              c.whilePressed ? QString::fromUtf8(c.whilePressed) : QStringLiteral("before"))
        << c.flag << " " << int(c.button);
    QTest::mouseRelease(sb, c.button);
    EXPECT_EQ(window->statusPanel()->text(), QString()) << "released: cleared";
  }
}

}  // namespace
