// The wind window in the main window: opened by the View item, brought
// forward when it exists, its list and graph items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPointer>

#include "common/placement.h"
#include "common/progress.h"
#include "common/screens.h"
#include "shell/main_window.h"
#include "shell/child_menus.h"
#include "shell/menu_rules.h"
#include "wind/wind_window.h"
#include "support/load_close.h"
#include "wind_support.h"

using namespace tv;
using namespace tvtest;

namespace {

class WindWindowTest : public WindTest {
 protected:
  void SetUp() override {
    WindTest::SetUp();
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->show();
    shared = std::make_shared<WindObservation>([this](WindObservation& o) -> WindView* {
      window = new WindWindow(o, /*realTimer*/ false);
      ++windows;
      return window;
    });
    screens().anemo = shared;
  }
  void TearDown() override {
    main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screens().anemo = std::make_shared<AnemoScreen>();
    shared.reset();
    WindTest::TearDown();
  }
  std::unique_ptr<MainWindow> main;
  std::shared_ptr<WindObservation> shared;
  QPointer<WindWindow> window;
  int windows = 0;
};

TEST_F(WindWindowTest, TheViewItemOpensOnceThenOnlyBringsTheWindowForward) {
  clockAt(at(2007, 4, 1, 0, 0, 30));
  main->mnuViewAnemoMea_Click();
  ASSERT_TRUE(window);
  EXPECT_TRUE(shared->MeaFlag());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("風速観測画面 (ｵﾝﾗｲﾝ)"));
  // In the first period of the day the count is 0; the window still exists.
  EXPECT_EQ(app().AnemoDataCnt, 0);
  main->mnuViewAnemoMea_Click();
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(window->menus().checked(QStringLiteral("mnuViewPeak")));
  EXPECT_TRUE(window->menus().checked(QStringLiteral("mnuViewBunpu")));
}

TEST_F(WindWindowTest, ListAndGraphItems) {
  clockAt(at(2007, 4, 1, 13, 27, 0));
  main->mnuViewAnemoMea_Click();
  ASSERT_TRUE(window);
  const WindLayout& l = shared->layout;
  EXPECT_EQ(l.BaseWidth, 7815);
  window->trigger(QStringLiteral("mnuViewList"));
  EXPECT_EQ(shared->FormWidth, 13440);
  EXPECT_TRUE(shared->listVisible);
  window->trigger(QStringLiteral("mnuViewList"));
  EXPECT_EQ(shared->FormWidth, 7815);
  window->trigger(QStringLiteral("mnuViewAveGraph5"));
  EXPECT_EQ(shared->AveGraphTime, 5);
  EXPECT_EQ(shared->graphLabels.title, QStringLiteral("5分平均風速表示"));
  EXPECT_FALSE(window->menus().checked(QStringLiteral("mnuViewPeak")));
  EXPECT_TRUE(window->menus().checked(QStringLiteral("mnuViewAveGraph5")));
  window->trigger(QStringLiteral("mnuViewPeak"));
  EXPECT_FALSE(window->menus().checked(QStringLiteral("mnuViewAveGraph5")));
  EXPECT_EQ(shared->AveGraphTime, 5);
  window->trigger(QStringLiteral("mnuViewHindo"));
  EXPECT_FALSE(window->picScpGraph()->isVisible());
  EXPECT_TRUE(window->picScpHindo()->isVisible());
  // A tick shows its values.
  window->screen().timTime_Timer();
  EXPECT_EQ(window->Text1()->text(), prgClock().PrgTime.standardText());
}

TEST_F(WindWindowTest, AtTheFramesDefaultSizeScrollingBringsEveryPartIntoView) {
  clockAt(at(2007, 4, 1, 13, 27, 0));
  main->resize(clientSizeFromOuter(6870, 8775));
  QApplication::processEvents();
  main->mnuViewAnemoMea_Click();
  ASSERT_TRUE(window);
  QApplication::processEvents();
  QMdiArea* area = main->mdiArea();
  QWidget* view = area->viewport();
  QMdiSubWindow* sw = window->subWindow();
  ASSERT_GT(sw->width(), view->width()) << "the screen is wider than the frame";
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_EQ(area->verticalScrollBar()->isVisible(), sw->height() > view->height());
  // Scrolled to the right and down, the clock box and the far corner show.
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  const QRect shown = view->rect();
  EXPECT_TRUE(shown.contains(sw->geometry().bottomRight())) << sw->geometry().right() << " > " << shown.right();
  const QRect clock(window->Text1()->mapTo(view, QPoint(0, 0)), window->Text1()->size());
  EXPECT_TRUE(shown.contains(clock));
  // And back to the left, the title bar's start.
  area->horizontalScrollBar()->setValue(0);
  area->verticalScrollBar()->setValue(0);
  EXPECT_TRUE(shown.contains(sw->geometry().topLeft()));
}

TEST(WindLayout, SpeedOnlyModelsAreCompact) {
  const WindLayout l = WindLayout::forModel(MdlSpeed);
  EXPECT_EQ(l.ListWidth, 10240);
  EXPECT_EQ(l.BaseWidth, 5430);
  EXPECT_EQ(l.FormHeight, 6960);
  EXPECT_EQ(l.value[1][0], 840 + 2280);
  EXPECT_EQ(WindLayout::forModel(MdlWind).FormHeight, 7560);
}

}  // namespace

// The missing periods fill while the user interface runs: the operator's
// close at a pass of that load is taken at once and ends it, and the window
// goes after it, even with the deferred deletions run at that pass.
TEST_F(WindWindowTest, ACloseWhileTheFirstDataLoadsEndsTheLoad) {
  for (int closeAt : {1, 5, 20}) {
    SCOPED_TRACE(closeAt);
    clockAt(at(2007, 4, 1, 13, 27, 0));
    const auto r = tvtest::closeDuringLoad(closeAt, [&] { return window.data(); }, [&] { main->mnuViewAnemoMea_Click(); });
    ASSERT_FALSE(r.closed.isNull());
    EXPECT_EQ(r.passes, closeAt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.closed.isNull());
    EXPECT_TRUE(main->children().isEmpty());
    EXPECT_FALSE(shared->MeaFlag());
    EXPECT_FALSE(shared->isOpen());
  }
}
