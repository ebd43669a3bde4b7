// File menu routing of the main window for rain data files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/screens.h"
#include "common/progress.h"
#include "platform/colors.h"
#include "graph/alarm_log_window.h"
#include "graph/graph_print.h"
#include "graph/rain_graph_window.h"
#include "shell/child_menus.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/named_pipe.h"

using namespace tv;

namespace {

struct Download : LoggerScreen {
  int16_t flag = 1;
  int16_t dLoadFlag() const override { return flag; }
  // The download's own graph is the one its conversion captioned.
  bool ownsGraph(const QWidget* w) const override { return w && w->windowTitle() == kLoggerGraphCaption; }
  void setDLoadFlag(int16_t f) override { flag = f; }
};

class FileMenuTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRain;
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void TearDown() override {
    main.reset();
    ProgramTest::TearDown();
  }
  void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  std::unique_ptr<MainWindow> main;
};

QString twoDays() {
  QString s;
  for (int d = 4; d <= 5; ++d)
    for (int h = 0; h < 24; ++h)
      s += QStringLiteral("2024/03/%1,%2:59,%3,,,\r\n")
               .arg(d, 2, 10, QChar('0'))
               .arg(h, 2, 10, QChar('0'))
               .arg(h == 9 ? QStringLiteral("12.5") : QStringLiteral("0.0"));
  return s;
}

}  // namespace

TEST_F(FileMenuTest, OpenRainFileMakesItsGraphAndEmptyFileLeavesNoWindow) {
  const QString file = path(QStringLiteral("rain.csv"));
  tvtest::writeText(file, twoDays());
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpen"));
  auto* g = qobject_cast<RainGraphWindow*>(main->activeChild());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->windowTitle(), file + QStringLiteral("のｸﾞﾗﾌ"));
  EXPECT_EQ(g->OverWrite, file);
  EXPECT_EQ(app().GraphForm.data(), g);
  EXPECT_EQ(g->lists.hourCount(), 48);
  EXPECT_EQ(g->view.TotalMax, 49);
  EXPECT_EQ(g->msfList24.text(1, 4), QStringLiteral("12.5"));
  EXPECT_TRUE(g->menus().enabled(QStringLiteral("mnuFileSave")));

  const QString empty = path(QStringLiteral("empty.csv"));
  tvtest::writeText(empty, QStringLiteral("damaged,line,x,,,\r\n"));  // a rain file the reader takes nothing from
  files->answers = {empty};
  main->trigger(QStringLiteral("mnuFileOpen"));
  settle();
  EXPECT_EQ(main->children().size(), 1);

  // Cancelled: nothing.
  main->trigger(QStringLiteral("mnuFileOpen"));
  settle();
  EXPECT_EQ(main->children().size(), 1);
}

// Every model opens rain data files: a wind-only model draws and prints
// them in the rain graph colours, stored or default, never all black.
TEST_F(FileMenuTest, ARainFileOnAWindOnlyModelIsDrawnInTheRainGraphColours) {
  const QString file = path(QStringLiteral("rain.csv"));
  tvtest::writeText(file, twoDays());
  struct Case {
    const char* name;
    int16_t model;
    bool stored;
    OleColor bar, back, paper;
  };
  const Case cases[] = {
      {"speed meter, stored", MdlSpeed, true, 0x0000FF, 0x00FFFF, 0xC0C0C0},
      {"direction and speed meter, stored", MdlWind, true, 0x0000FF, 0x00FFFF, 0xC0C0C0},
      {"direction and speed meter, default", MdlWind, false, 0xFFFF00, kButtonFace, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main.reset();
    settle();
    store->map.remove(QStringLiteral("BarColor2"));
    store->map.remove(QStringLiteral("BackColor2"));
    store->map.remove(QStringLiteral("BackColor4"));
    if (c.stored) {
      store->map[QStringLiteral("BarColor2")] = QString::number(c.bar);
      store->map[QStringLiteral("BackColor2")] = QString::number(c.back);
      store->map[QStringLiteral("BackColor4")] = QString::number(c.paper);
    }
    // As a fresh program has them.
    vars().GraphBarColor[0] = vars().GraphBackColor[0] = vars().PrnBackColor[0] = 0;
    app().ModelCode = c.model;
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpen"));
    auto* g = qobject_cast<RainGraphWindow*>(main->activeChild());
    ASSERT_NE(g, nullptr);

    // On screen: the graph's background and its bars.
    const DisplayList& shown = g->view.graph;
    EXPECT_TRUE(shown.hasBackground);
    EXPECT_EQ(shown.background, c.back);
    const auto bars = shown.tagged("bar");
    ASSERT_FALSE(bars.empty());
    for (const DisplayItem* b : bars) EXPECT_EQ(b->color, c.bar);
    // On paper: the frame's fill and the bars.
    const DisplayList paper = rainPrintPage(rainPageFor(g->view, g->lists, g->GraphType(), g->windowTitle()));
    ASSERT_NE(paper.find("frame"), nullptr);
    EXPECT_EQ(paper.find("frame")->color, c.paper);
    const auto paperBars = paper.tagged("bar");
    ASSERT_FALSE(paperBars.empty());
    for (const DisplayItem* b : paperBars) EXPECT_EQ(b->color, c.bar);
  }
}

TEST_F(FileMenuTest, OpenRefusedWhileObserving) {
  struct Observing : RainScreen {
    bool MeaFlag() const override { return true; }
  };
  screens().rain = std::make_shared<Observing>();
  app().RainDataCnt = 10;
  main->trigger(QStringLiteral("mnuFileOpen"));
  EXPECT_TRUE(files->requests.isEmpty());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌｧｲﾙを開く"));
}

TEST_F(FileMenuTest, WindFileOnTheRainOnlyModelLeavesNoWindow) {
  const QString file = path(QStringLiteral("wind.csv"));
  tvtest::writeText(file, QStringLiteral("2024/03/04,00:00-10,1.0,2.0,北,0\r\n2024/03/04,00:10-20,1.0,2.0,北,0\r\n"));
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpen"));
  settle();
  EXPECT_TRUE(main->children().isEmpty());
  EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1) << "told, never dropped without a word";
}

// A chosen name that is no file the readers open (a named pipe, the
// user's own link to a device): the open waits on nothing and says why,
// as a data file's load does, with no window left.
TEST_F(FileMenuTest, APipeOrALinkToADeviceIsToldAsAnInvalidPathName) {
  const QString pipe = path(QStringLiteral("pipe.csv")), device = path(QStringLiteral("null.csv"));
  tvtest::NamedPipe fifo(pipe);
  ASSERT_TRUE(fifo.ok());
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
  for (const QString& name : {pipe, device}) {
    SCOPED_TRACE(name.toStdString());
    messages->clear();
    files->answers = {name};
    main->trigger(QStringLiteral("mnuFileOpen"));
    settle();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    EXPECT_EQ(messages->shown[0].style, int(MsgIconStop));
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("パス名が無効です｡\r\nﾌｧｲﾙ: ") + QDir::toNativeSeparators(name));
    EXPECT_TRUE(main->children().isEmpty());
  }
  EXPECT_FALSE(fifo.waitedOn()) << "the open waited on the pipe";
}

TEST_F(FileMenuTest, SaveAsWritesEveryRowAndMarksOnlyTheDownloadsGraphSaved) {
  auto dl = std::make_shared<Download>();
  screens().downLoad = dl;
  const QString file = path(QStringLiteral("rain.csv"));
  tvtest::writeText(file, twoDays());
  RainGraphWindow* g = openRainDataGraph(file);
  ASSERT_NE(g, nullptr);

  const QString copy = path(QStringLiteral("copy.csv"));
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(tvtest::readBytes(copy), tvtest::readBytes(file));
  EXPECT_EQ(dl->flag, 1) << "a file's graph is not the download's";

  // The download's own graph: saved only when written.
  g->setWindowTitle(kLoggerGraphCaption);
  files->answers = {QStringLiteral("/nonexistent-folder/x/copy.csv")};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(dl->flag, 1);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  files->answers = {path(QStringLiteral("logger.csv"))};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(dl->flag, 2);
}

TEST_F(FileMenuTest, ChoosersOpenBesideTheModelsDataFileOrAlarmLog) {
  // Each of the four files in a folder of its own.
  QTemporaryDir rainData, rainLog, windData, windLog;
  vars().DataFile = {rainData.filePath(QStringLiteral("rData.csv")), windData.filePath(QStringLiteral("aData.csv"))};
  vars().LogFile = {rainLog.filePath(QStringLiteral("rLog.csv")), windLog.filePath(QStringLiteral("aLog.csv"))};
  const QString graphFile = path(QStringLiteral("rain.csv"));
  tvtest::writeText(graphFile, twoDays());
  struct Case {
    const char* name;
    int16_t model;
    const char* item;
    QString folder;
  };
  const Case cases[] = {
      {"rain: open", MdlRain, "mnuFileOpen", rainData.path()},
      {"rain: open alarm log", MdlRain, "mnuFileOpenLog", rainLog.path()},
      {"wind: open", MdlWind, "mnuFileOpen", windData.path()},
      {"wind: open alarm log", MdlWind, "mnuFileOpenLog", windLog.path()},
      {"rain: save a graph as", MdlRain, "mnuFileRename", rainData.path()},
      {"rain: save a range of a graph", MdlRain, "mnuFileAria", rainData.path()},
  };
  ASSERT_NE(openRainDataGraph(graphFile), nullptr);
  modal->handler = [](QDialog& d) {
    d.accept();
    return d.result();
  };
  for (const Case& c : cases) {
    app().ModelCode = c.model;
    files->requests.clear();
    main->trigger(QString::fromLatin1(c.item));
    ASSERT_EQ(files->requests.size(), 1) << c.name;
    EXPECT_EQ(files->requests[0].directory, c.folder) << c.name;
  }
}

// A large log takes a while to load, and the load lets the user interface
// run: from its first pass the window is up with its progress bar and the
// busy pointer, its list hidden until it is filled. A close at such a pass
// is taken, but the window goes only once the reader is done with it.
TEST_F(FileMenuTest, AlarmLogOpenShowsItsWaitFromTheStartAndTakesACloseWhileLoading) {
  const QString file = path(QStringLiteral("rLog.csv"));
  QString text;
  for (int i = 0; i < 200; ++i)
    text += QStringLiteral("#2004-05-01#,\"13:%1\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n").arg(i % 60, 2, 10, QChar(u'0'));
  tvtest::writeText(file, text);

  struct Pass {
    bool window, bar, busy, list;
  };
  QVector<Pass> passes;
  setProgressYield([&] {
    auto* w = qobject_cast<AlarmLogWindow*>(main->activeChild());
    if (!w) return;
    passes.push_back({w->isVisible(), w->progressBar()->isVisible(), main->cursor().shape() == Qt::WaitCursor,
                      w->logView()->isVisible()});
  });
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpenLog"));
  auto* w = qobject_cast<AlarmLogWindow*>(main->activeChild());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(passes.size(), 200);
  for (const Pass& p : passes) {
    EXPECT_TRUE(p.window);
    EXPECT_TRUE(p.bar);
    EXPECT_TRUE(p.busy);
    EXPECT_FALSE(p.list);
  }
  EXPECT_EQ(w->windowTitle(), file + kAlarmLogSuffix);
  EXPECT_EQ(w->list.rows(), 201);
  EXPECT_TRUE(w->logView()->isVisible());
  EXPECT_FALSE(w->progressBar()->isVisible());
  EXPECT_NE(main->cursor().shape(), Qt::WaitCursor);

  // Closed at the tenth pass: the event loop would delete a window that
  // goes at its close there and then. The read ends there, quietly.
  int steps = 0;
  QPointer<AlarmLogWindow> second;
  setProgressYield([&] {
    if (++steps != 10) return;
    second = qobject_cast<AlarmLogWindow*>(main->activeChild());
    ASSERT_TRUE(second && second != w);
    second->subWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpenLog"));
  EXPECT_EQ(steps, 10) << "the load ends at the close";
  settle();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(main->children(), QList<ChildWindow*>{w});
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(FileMenuTest, AWindowOpenedOverAnotherStartsInView) {
  const QString rain = path(QStringLiteral("rain.csv"));
  tvtest::writeText(rain, twoDays());
  const QString log = path(QStringLiteral("rLog.csv"));
  tvtest::writeText(log, QStringLiteral("#2004-05-01#,\"13:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n"));
  struct Case {
    const char* name;
    const char* first;   // the item that opens the window below, then the one over it
    QString firstFile;
    const char* second;
    QString secondFile;
  } cases[] = {
      {"an alarm log over a rain graph", "mnuFileOpen", rain, "mnuFileOpenLog", log},
      {"a rain graph over an alarm log", "mnuFileOpenLog", log, "mnuFileOpen", rain},
      {"a rain graph over another", "mnuFileOpen", rain, "mnuFileOpen", rain},
  };
  // The frame at its default size, and a larger one.
  for (QSize frameSize : {main->size(), QSize(1000, 800)}) {
    main->resize(frameSize);
    QApplication::processEvents();
    const QRect view = main->mdiArea()->viewport()->rect();
    for (const Case& c : cases) {
      files->answers = {c.firstFile};
      main->trigger(QString::fromLatin1(c.first));
      files->answers = {c.secondFile};
      main->trigger(QString::fromLatin1(c.second));
      ASSERT_EQ(main->children().size(), 2) << c.name;
      const QRect over = main->activeChild()->subWindow()->geometry();
      // Wholly in view where it fits, else from the view's corner: its
      // title bar and close button in sight.
      EXPECT_EQ(over.topLeft(), placeInView(over, view)) << c.name << " in " << view.width() << "x" << view.height();
      EXPECT_TRUE(view.contains(over.topLeft())) << c.name;
      if (over.width() <= view.width() && over.height() <= view.height()) {
        EXPECT_TRUE(view.contains(over)) << c.name << " in " << view.width() << "x" << view.height();
      }
      for (ChildWindow* w : main->children()) w->closeFor(CloseReason::Code);
      settle();
    }
  }
}
