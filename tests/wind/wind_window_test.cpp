// The wind window in the main window: opened by the View item, brought
// forward when it exists, its list and graph items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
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
#include "platform/textfile.h"
#include "support/held_box.h"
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
      window = new WindWindow(o, realTimer);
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
  bool realTimer = false;   // the window's timer runs (tests that hold a box open)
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

// The real timer, with a box held open as a real one is: the message of a
// failed write is shown from the event loop and the screen observes on
// under it; it can be stopped and closed, or go away, while the box waits.
// The data file's folder goes away once the screen has opened, so the
// first box comes from a tick's write.
class WindUnderABoxTest : public WindWindowTest {
 protected:
  void SetUp() override {
    realTimer = true;
    WindWindowTest::SetUp();
    SettingVars& v = vars();
    v.AveTime = 1;
    v.DataFile[1] = path(QStringLiteral("gone/aData.csv"));
    v.AnemoAlarm = {10.0f, 0.0f, 20.0f, 0.0f, 0.0f};
    clockAt(at(2007, 4, 1, 0, 0, 30));
    main->timTime().stop();
    // Speeds that rise every second: a new alarm peak at every check.
    auto source = std::make_unique<ChosenSource>();
    source->next = [n = 0](const DateTime&) mutable { return WindSample{std::min(10.0f + 0.1f * float(n++), 99.0f), 0}; };
    shared->setSource(std::move(source));
  }
  // Opens the screen, takes its data folder away and lets its timer run fast.
  void openFast() {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
    main->mnuViewAnemoMea_Click();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QDir(path(QStringLiteral("gone"))).removeRecursively());
    window->timTime().setInterval(1);
  }
};

TEST_F(WindUnderABoxTest, TheScreenObservesOnWhileAWriteFailureWaitsForItsAnswer) {
  struct Seen {
    DateTime clock;
    int32_t samples = 0;
    int rows = 0;
    qsizetype alarms = 0;
    QString time;
  };
  const auto look = [&] {
    return Seen{prgClock().now(), shared->engine.SampleCnt, shared->msfList.rows(), notifier->ons.size(), shared->timeText};
  };
  Seen before, after;
  int boxes = 0;
  bool observedUnder = false, answered = false;
  messages->responder = [&](const ShownMessage& m) {
    EXPECT_EQ(m.title, QStringLiteral("ﾌｧｲﾙの書き込み"));
    if (++boxes == 1) {
      before = look();
      // Held until the screen has observed on under it for more than a
      // minute: a period closed, its average made, the alarm checks run.
      observedUnder = holdBoxUntil([&] {
        const Seen now = look();
        return now.clock.secs() - before.clock.secs() > 60 && now.time != before.time &&
               now.samples > before.samples && now.rows > before.rows && now.alarms > before.alarms;
      });
      after = look();
      answered = true;
    }
    return int(MsgOK);
  };
  openFast();
  EXPECT_EQ(boxes, 0);
  ASSERT_TRUE(holdBoxUntil([&] { return answered; })) << "no box of a failed write was answered";
  EXPECT_TRUE(observedUnder) << "the screen did not observe on under the box";
  EXPECT_GT(after.clock.secs() - before.clock.secs(), 60) << "the clock ran under the box";
  EXPECT_NE(after.time, before.time);
  EXPECT_GT(after.samples, before.samples) << "the seconds were sampled";
  EXPECT_GT(after.rows, before.rows) << "the averages of the periods were made";
  EXPECT_GT(after.alarms, before.alarms) << "the alarm checks ran";
  // After the answer at most one box a period, over three periods.
  ASSERT_TRUE(holdBoxUntil([&] { return prgClock().now().secs() - after.clock.secs() > 180; }))
      << "the screen did not observe on after the answer";
  EXPECT_LE(boxes, 2 + int((prgClock().now().secs() - after.clock.secs()) / 60));
  EXPECT_TRUE(shared->MeaFlag());
  EXPECT_GT(shared->unwrittenRecords(), 0);
  // The folder comes back: every waiting record is written once, in order,
  // with the next try (a period after the last one at the latest).
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
  window->timTime().stop();
  const int waiting = shared->unwrittenRecords();
  const int rows = shared->msfList.rows();
  for (int i = 0; i < 120 && shared->unwrittenRecords() > 0; ++i) shared->timTime_Timer();
  EXPECT_EQ(shared->unwrittenRecords(), 0);
  // The ticks may end a period: its record follows the waiting ones.
  const int made = shared->msfList.rows() - rows;
  const QStringList l = readAllLines(path(QStringLiteral("gone/aData0704.csv")));
  ASSERT_EQ(l.size(), waiting + made);
  for (int i = 1; i < l.size(); ++i) EXPECT_LT(l[i - 1], l[i]) << "once each, in order";
}

TEST_F(WindUnderABoxTest, TheScreenIsStoppedAndClosedWhileItsBoxIsOpen) {
  int boxes = 0;
  messages->responder = [&](const ShownMessage& m) {
    if (m.title == QStringLiteral("風速観測")) return int(MsgYes);   // stop: yes
    if (++boxes == 1) holdBox(600, [&] { ASSERT_TRUE(window); window->trigger(QStringLiteral("mnuFileMeaStop")); }, 100);
    return int(MsgOK);
  };
  openFast();
  EXPECT_TRUE(holdBoxUntil([&] { return !shared->isOpen(); })) << "the screen was not stopped under its box";
  EXPECT_EQ(messages->count(QStringLiteral("風速観測")), 1);
  EXPECT_FALSE(shared->isOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  const qsizetype shown = messages->shown.size();
  holdBox(200);
  EXPECT_EQ(messages->shown.size(), shown) << "nothing more after the close";
}

TEST_F(WindUnderABoxTest, TheScreenMayGoAwayWithTheProgramWhileItsBoxIsOpen) {
  messages->responder = [&](const ShownMessage&) {
    holdBox(400, [&] {
      // The frame goes, then the screen itself.
      main.reset();
      screens().anemo = std::make_shared<AnemoScreen>();
      shared.reset();
    }, 100);
    return int(MsgOK);
  };
  openFast();
  EXPECT_TRUE(holdBoxUntil([&] { return !shared; })) << "the screen did not go under its box";
  EXPECT_FALSE(shared);
  EXPECT_TRUE(window.isNull());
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
