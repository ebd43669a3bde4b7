/*
 * Checks the frame window from outside: its toolbar item, the placement it stores and restores,
 * the observation openers, and the layout, icon and Window menu list of its child windows.
 * Settings live in the fixture's store and message box answers in messages, so a test fills these
 * before it acts and reads the results afterwards. The openers run against counting screens placed
 * in screens(), which record calls instead of measuring. Stored placements are in twips while Qt
 * moves windows in pixels, at 15 twips to the pixel, so expected numbers differ by that factor.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <functional>

#include "common/app_state.h"
#include "common/placement.h"
#include "common/program_icon.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "shell/main_window.h"
#include "storage/registry.h"
#include "support/fixture.h"

using namespace tv;

namespace {

// A successful load has to leave RainDataCnt above zero, because the rain opener goes by that
// count: with 24 it only brings the screen forward, and with 0 it loads again.
struct CountingRain : RainScreen {
  bool loads = true;
  int firstLoads = 0, starts = 0, fronts = 0;
  bool FirstDataLoad() override {
    ++firstLoads;
    if (loads) app().RainDataCnt = 24;
    return loads;
  }
  void mnuFileMeaStart_Click() override { ++starts; }
  void bringToFront() override { ++fronts; }
};

// The wind opener goes by isOpen() rather than by a count, so AnemoInit sets open here and a test
// can clear it to get a fresh start.
struct CountingAnemo : AnemoScreen {
  bool init = true, measuring = true, open = false;
  int inits = 0, dataLoads = 0, starts = 0, fronts = 0;
  bool MeaFlag() const override { return measuring; }
  bool isOpen() const override { return open; }
  bool AnemoInit() override {
    ++inits;
    open = true;
    return init;
  }
  void AnemoDataLoad() override {
    ++dataLoads;
    app().AnemoDataCnt = 60;
  }
  void mnuFileMeaStart_Click() override { ++starts; }
  void bringToFront() override { ++fronts; }
};

class MainWindowTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";   // not the first run
    app().ModelCode = MdlRain;
  }
};

}  // namespace

// The check mark and the toolbar's visibility are read after both triggers, so a toggle that
// changed only one of the two would fail.
TEST_F(MainWindowTest, ToolbarItemTwiceRestoresToolbarAndCheckMark) {
  MainWindow w;
  w.load();
  w.show();
  QAction* item = w.action(QStringLiteral("mnuViewTool"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  w.trigger(QStringLiteral("mnuViewTool"));
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(w.toolBarWidget()->isVisible());
  w.trigger(QStringLiteral("mnuViewTool"));
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(w.toolBarWidget()->isVisible());
}

TEST_F(MainWindowTest, PlacementIsSavedOnlyFromTheNormalState) {
  struct Case { const char* how; std::function<void(MainWindow&)> show; bool saved; } cases[] = {
      {"normal", [](MainWindow& w) { w.show(); }, true},
      {"maximised", [](MainWindow& w) { w.showMaximized(); }, false},
      {"minimised", [](MainWindow& w) { w.showMinimized(); }, false},
  };
  for (const auto& c : cases) {
    // 1500 is a marker: finding it after the close means no placement was written. The window
    // moved to x = 200 pixels is stored as 200 * 15 = 3000. DemoDate is removed as well, since the
    // round before has written it.
    store->map["MainLeft"] = "1500";
    store->map.remove("DemoDate");
    MainWindow w;
    w.load();
    w.move(200, 120);   // the operator moved it
    c.show(w);
    messages->answers = {MsgYes};
    EXPECT_TRUE(w.close()) << c.how;
    EXPECT_EQ(store->map.value("MainLeft"), c.saved ? "3000" : "1500") << c.how;
    // Settings and clock are saved in every state.
    EXPECT_TRUE(store->map.contains("DemoDate")) << c.how;
    EXPECT_FALSE(w.timTime().isActive()) << c.how;
  }
}

// The size is brought into range and the position follows from it. A window past the right edge
// moves left until it ends there, at 15360 - 6870 = 8490; a size above the screen's is cut to the
// screen's, which leaves only position 0; a size of zero or less becomes 1500.
TEST(WindowPlacement, StoredPlacementsComeBackOntoTheScreen) {
  const QRect screen(0, 0, 15360, 11520);  // 1024 x 768 pixels
  struct Case {
    const char* name;
    QRect stored, applied;
  } cases[] = {
      {"inside", {4245, 1550, 6870, 8775}, {4245, 1550, 6870, 8775}},
      {"far to the left and above", {-32768, -32768, 6870, 8775}, {0, 0, 6870, 8775}},
      {"far to the right and below", {99999999, 50000, 6870, 8775}, {15360 - 6870, 11520 - 8775, 6870, 8775}},
      {"half off the right edge", {12000, 1000, 6870, 8775}, {15360 - 6870, 1000, 6870, 8775}},
      {"wider and taller than the screen", {100, 100, 99999999, 99999999}, {0, 0, 15360, 11520}},
      {"no size", {100, 100, 0, -5}, {100, 100, 1500, 1500}},
  };
  for (const auto& c : cases) EXPECT_EQ(fitOnScreen(c.stored, screen), c.applied) << c.name;
  // A screen that does not start at 0.
  EXPECT_EQ(fitOnScreen({-32768, 0, 3000, 3000}, {1500, 450, 15000, 11000}), QRect(1500, 450, 3000, 3000));
}

TEST_F(MainWindowTest, AMainWindowStoredOffTheScreenOpensOnIt) {
  store->map["MainLeft"] = "-32768";
  store->map["MainTop"] = "-32768";
  store->map["MainWidth"] = "99999999";
  MainWindow w;
  w.load();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Only the top left corner is checked against the available area; the width is checked by itself
  // below, because 99999999 twips must be cut down.
  EXPECT_TRUE(area.contains(w.pos())) << w.pos().x() << "," << w.pos().y();
  EXPECT_LE(w.width(), area.width());
}

TEST_F(MainWindowTest, ObservationOpenersLoadOnceThenOnlyBringTheScreenForward) {
  auto rain = std::make_shared<CountingRain>();
  auto anemo = std::make_shared<CountingAnemo>();
  screens().rain = rain;
  screens().anemo = anemo;
  MainWindow w;
  w.trigger(QStringLiteral("mnuViewRainMea"));
  EXPECT_EQ(rain->firstLoads, 1);
  EXPECT_EQ(rain->starts, 1);
  w.trigger(QStringLiteral("mnuViewRainMea"));
  EXPECT_EQ(rain->firstLoads, 1);
  EXPECT_EQ(rain->fronts, 1);

  // A load that fails starts nothing.
  app().RainDataCnt = 0;
  // With the count back at 0 the opener loads again, so firstLoads becomes 2. This load returns
  // false and starts must stay at 1.
  rain->loads = false;
  w.mnuViewRainMea_Click();
  EXPECT_EQ(rain->firstLoads, 2);
  EXPECT_EQ(rain->starts, 1);

  w.mnuViewAnemoMea_Click();
  EXPECT_EQ(anemo->inits, 1);
  EXPECT_EQ(anemo->dataLoads, 1);
  EXPECT_EQ(anemo->starts, 1);
  w.mnuViewAnemoMea_Click();
  EXPECT_EQ(anemo->inits, 1);
  EXPECT_EQ(anemo->fronts, 1);

  // The window decides, not the count (0 in the first period after
  // midnight): an open screen is only brought forward.
  app().AnemoDataCnt = 0;
  w.mnuViewAnemoMea_Click();
  EXPECT_EQ(anemo->inits, 1);
  EXPECT_EQ(anemo->fronts, 2);

  // The wind screen that does not measure after its start loads nothing.
  anemo->open = false;
  // AnemoInit still returns true here, so MeaFlag() alone keeps the opener from going on: inits
  // rises to 2 while dataLoads and starts stay at 1.
  anemo->measuring = false;
  w.mnuViewAnemoMea_Click();
  EXPECT_EQ(anemo->inits, 2);
  EXPECT_EQ(anemo->dataLoads, 1);
  EXPECT_EQ(anemo->starts, 1);
}

namespace {

// A frame at the default size with child windows of chosen outer sizes.
class FramePlacementTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    frame = std::make_unique<MainWindow>();
    // 6870 by 8775 twips are 458 by 585 pixels on the outside. The events are processed after
    // show() so that the viewport has its final size before a test measures it.
    frame->resize(clientSizeFromOuter(6870, 8775));
    frame->show();
    QApplication::processEvents();
  }
  // The frame goes first, and the deletions it leaves for later run before the base fixture is
  // taken down.
  void TearDown() override {
    frame.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowTest::TearDown();
  }
  // The child joins the frame before it is sized, so the size applies to its window inside the
  // frame. The tests close the returned window or leave it to the frame; they do not delete it.
  ChildWindow* open(WindowKind kind, int widthTwips, int heightTwips, const QString& caption) {
    auto* c = new ChildWindow(kind);
    c->setWindowTitle(caption);
    frame->addChild(c);
    c->setOuterSizeTwips(widthTwips, heightTwips);
    return c;
  }
  QRect view() const { return frame->mdiArea()->viewport()->rect(); }
  // The captions the Window menu of the window lists below its two items.
  static QStringList windowList(QMenu* menu) {
    // Emitting aboutToShow by hand brings the list up to date without the menu popping up, which
    // would wait for the operator.
    Q_EMIT menu->aboutToShow();
    QStringList out;
    for (QAction* a : menu->actions())
      if (a->property("windowListEntry").toBool() && !a->isSeparator()) out << a->text();
    return out;
  }
  std::unique_ptr<MainWindow> frame;
};

}  // namespace

TEST_F(FramePlacementTest, CentringAWindowLargerThanTheFrameKeepsItsTitleInView) {
  // The wind screen of a model with direction: 7815 x 7560 twips.
  ChildWindow* wind = open(WindowKind::WindObservation, 7815, 7560, QStringLiteral("wind"));
  // 7815 twips are 521 pixels, wider than the frame itself. Plain centring would give (view width
  // - 521) / 2, a negative x that pushes the title bar's left end out of view, so the position
  // stops at 0.
  ASSERT_GT(wind->subWindow()->width(), view().width());
  frame->mnuFormCenter_Click();
  EXPECT_EQ(wind->subWindow()->pos(), QPoint(0, 0));
  // A small one is centred as before.
  ChildWindow* small = open(WindowKind::Other, 3000, 3000, QStringLiteral("small"));
  frame->mnuFormCenter_Click();
  EXPECT_EQ(small->subWindow()->pos(), QPoint((view().width() - small->subWindow()->width()) / 2,
                                              (view().height() - small->subWindow()->height()) / 2));
}

TEST_F(FramePlacementTest, SideBySideKeepsTheWindScreenBesideTheRainScreen) {
  ChildWindow* rain = open(WindowKind::RainObservation, 5775, 4560, QStringLiteral("rain"));
  ChildWindow* wind = open(WindowKind::WindObservation, 7815, 7560, QStringLiteral("wind"));
  frame->mnuFormView_Click();
  EXPECT_EQ(rain->subWindow()->pos(), QPoint(0, 0));
  // The rain screen is 5775 / 15 = 385 pixels wide. The wind screen starts there and ends at 385 +
  // 521 = 906, well past the 458 pixels of the frame.
  EXPECT_EQ(wind->subWindow()->pos(), QPoint(rain->subWindow()->width(), 0));
  // Reaching past the frame's edge, it is reached by the scroll bar.
  QApplication::processEvents();
  EXPECT_TRUE(frame->mdiArea()->horizontalScrollBar()->isVisible());
}

TEST_F(FramePlacementTest, ChildWindowsCarryTheProgramsIcon) {
  ChildWindow* c = open(WindowKind::Other, 3000, 3000, QStringLiteral("child"));
  const QIcon icon = c->subWindow()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  // Icons have no comparison of their own, so both are drawn at the same size and the images are
  // compared.
  EXPECT_EQ(icon.pixmap(16).toImage(), programIcon().pixmap(16).toImage());
  EXPECT_EQ(frame->windowIcon().pixmap(32).toImage(), programIcon().pixmap(32).toImage());
  // Not the toolkit's own title-bar picture.
  const QIcon toolkit = c->subWindow()->style()->standardIcon(QStyle::SP_TitleBarMenuButton);
  EXPECT_NE(icon.pixmap(16).toImage(), toolkit.pixmap(16).toImage());
}

TEST_F(FramePlacementTest, AClosedWindowLeavesTheWindowListAtOnce) {
  // A window whose unload looks at the frame, as an unload that shows a
  // message while observing goes on would let the operator do.
  struct Closing : ChildWindow {
    Closing() : ChildWindow(WindowKind::Other) { setWindowTitle(QStringLiteral("goes")); }
    std::function<void()> onUnload;
    // onUnload must be set before the window is closed, since calling an empty std::function
    // throws.
    void unload() override { onUnload(); }
  };
  struct Case {
    const char* how;
    std::function<void(MainWindow&, ChildWindow&)> close;
  } cases[] = {
      {"by code", [](MainWindow&, ChildWindow& c) { c.closeFor(CloseReason::Code); }},
      {"by its close box", [](MainWindow&, ChildWindow& c) { c.subWindow()->close(); }},
      {"by File > Close", [](MainWindow& m, ChildWindow& c) {
         c.activateInFrame();
         m.mnuFileClose_Click();
       }},
  };
  for (const auto& c : cases) {
    ChildWindow* stays = open(WindowKind::Other, 3000, 3000, QStringLiteral("stays"));
    auto* goes = new Closing;
    frame->addChild(goes);
    QMenu* menu = stays->menu(QStringLiteral("mnuWindow"));
    EXPECT_EQ(windowList(menu), (QStringList{QStringLiteral("&1 stays"), QStringLiteral("&2 goes")})) << c.how;
    QStringList listedWhileClosing;
    QList<ChildWindow*> childrenWhileClosing;
    // The lambda runs in the middle of the close and notes what the frame shows at that moment.
    // Looking only afterwards would miss a window that stays listed until its unload has returned.
    goes->onUnload = [&] {
      listedWhileClosing = windowList(menu);
      childrenWhileClosing = frame->children();
    };
    c.close(*frame, *goes);
    EXPECT_EQ(listedWhileClosing, QStringList{QStringLiteral("&1 stays")}) << c.how;
    EXPECT_EQ(childrenWhileClosing, QList<ChildWindow*>{stays}) << c.how;
    EXPECT_EQ(windowList(menu), QStringList{QStringLiteral("&1 stays")}) << c.how;
    // The frame and its children each have a menu of this name. Searching direct children only
    // makes sure that the frame's own menu is found.
    EXPECT_EQ(windowList(frame->findChild<QMenu*>(QStringLiteral("mnuWindow"), Qt::FindDirectChildrenOnly)),
              QStringList{QStringLiteral("&1 stays")})
        << c.how;
    stays->closeFor(CloseReason::Code);
    // The windows closed in this round are really deleted here, so the next one starts with an
    // empty frame and its numbering begins at 1 again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
