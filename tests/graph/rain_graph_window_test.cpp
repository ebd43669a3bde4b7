// The rain graph window, its printing and preview, the margin and title
// dialogs, the automatic reports and their settings dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "common/list_grid_view.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "graph/auto_print_dialog.h"
#include "graph/auto_report.h"
#include "graph/graph_printer.h"
#include "graph/margin_dialog.h"
#include "graph/print_preview_window.h"
#include "graph/rain_graph_window.h"
#include "graph/rain_reports.h"
#include "graph/title_dialog.h"
#include "support/pdf_words.h"
#include "platform/colors.h"
#include "platform/print_worker.h"
#include "platform/seams.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/print_guard.h"
#include "support/print_system.h"

using namespace tv;
using tvtest::at;
using tvtest::findWord;
using tvtest::readPdfWords;
using tvtest::StandInPrintSystem;
using PrintSystemKind = StandInPrintSystem::Kind;

namespace {

// An observation screen's hourly list: 'count' hours from 'start', each
// 'value' mm; rows whose value is set later stay empty.
void fillHours(ListGrid& grid, DateTime start, int count, float value = 0.0f) {
  GridInit(grid, 2, 6);
  grid.setFormatString(rainHourListFormat());
  for (int i = 0; i < count; ++i) {
    const DateTime t = start.addSecs(3600LL * i);
    RainGridAdd(i, t.datePart(), static_cast<int16_t>(t.hour()), value, grid);
  }
}

struct ObservingRain : RainScreen {
  bool observing = true;
  bool MeaFlag() const override { return observing; }
};

class GraphWindowTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRain;
    vars().GraphBarColor[0] = 0xFF0000;
    vars().GraphBackColor[0] = 0xFFFFFF;
    vars().PrnBackColor[0] = 0xFFFFFF;
    resetGraphPrinter();
    pdf = path(QStringLiteral("page.pdf"));
    QPrinter& p = graphPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void TearDown() override {
    main.reset();
    resetGraphPrinter();
    ProgramTest::TearDown();
  }

  // A file graph of the rainy day: 12.5 mm at 09:00, 80.0 mm at 10:00.
  RainGraphWindow* rainyDayGraph() {
    auto* w = new RainGraphWindow;
    main->addChild(w);
    fillHours(w->msfList, at(2024, 3, 4), 24);
    w->msfList.setText(10, 5, QStringLiteral("12.5"));
    w->msfList.setText(11, 5, QStringLiteral("80.0"));
    w->FileGraphSet(24);
    w->setFileCaption(path(QStringLiteral("day.csv")));
    return w;
  }

  std::unique_ptr<MainWindow> main;
  QString pdf;
};

}  // namespace

TEST_F(GraphWindowTest, FileGraphShowsItsDayAndTheListToggleWidensTheWindowForGood) {
  RainGraphWindow* w = rainyDayGraph();
  EXPECT_EQ(w->windowTitle(), path(QStringLiteral("day.csv")) + QStringLiteral("のｸﾞﾗﾌ"));
  EXPECT_EQ(w->view.TotalMax, 25);
  EXPECT_EQ(w->view.uryou[4], QStringLiteral("80")) << "scale follows the 80 mm hour";
  EXPECT_EQ(w->msfList24.text(1, 4), QStringLiteral("92.5"));
  // The day row's number and date as the list shows them.
  EXPECT_EQ(w->msfList24.text(1, 0), QStringLiteral("1"));
  EXPECT_EQ(w->msfList24.text(1, 1), QStringLiteral("2024"));
  EXPECT_EQ(w->msfList24.text(1, 2), QStringLiteral("03"));
  EXPECT_EQ(w->msfList24.text(1, 3), QStringLiteral("04"));
  EXPECT_TRUE(w->menus().checked(QStringLiteral("mnuViewDay")));
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuViewHour24")));

  QMdiSubWindow* sw = w->subWindow();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->width(), twipsToPixels(10095));
  w->action(QStringLiteral("mnuViewList"))->trigger();
  EXPECT_EQ(sw->width(), twipsToPixels(13785));
  EXPECT_TRUE(w->hourListView()->isVisible());
  // Any size change springs back to the window's own size.
  sw->resize(300, 200);
  EXPECT_EQ(sw->size(), QSize(twipsToPixels(13785), twipsToPixels(7305)));

  w->action(QStringLiteral("mnuViewWeek"))->trigger();
  EXPECT_EQ(w->view.GraphType, GraphTypeWeek);
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuViewHour24")));
  w->action(QStringLiteral("mnuViewHour24"))->trigger();
  EXPECT_TRUE(w->dayListView()->isVisible());
  EXPECT_FALSE(w->hourListView()->isVisible());
}

TEST_F(GraphWindowTest, ScrollBarAndListClicksMoveTheView) {
  auto* w = new RainGraphWindow;
  main->addChild(w);
  fillHours(w->msfList, at(2024, 3, 1), 24 * 5);
  w->FileGraphSet(24 * 5);
  EXPECT_TRUE(w->hsbScroll()->isVisibleTo(w));
  EXPECT_EQ(w->hsbScroll()->minimum(), 25 - 121);
  w->hsbScroll()->setValue(-24);
  EXPECT_EQ(w->view.DispEnd, 120 - 24);
  w->msfList_Click(1);  // the first hour: the day view starts there
  EXPECT_EQ(w->view.DispTop, 1);
  EXPECT_EQ(w->hsbScroll()->value(), w->view.scroll.value);
}

TEST_F(GraphWindowTest, RealTimeGraphCopiesLaterRowsAndKeepsAScrolledBackView) {
  ObservingRain* rain = new ObservingRain;
  screens().rain.reset(rain);
  app().RainDataCnt = 1;
  ListGrid source;
  fillHours(source, at(2024, 3, 1), 50, 1.0f);
  source.setText(50, 5, QString());  // the hour not yet closed
  observingRainList() = [&]() -> const ListGrid* { return rain->observing ? &source : nullptr; };

  auto* w = new RainGraphWindow;
  main->addChild(w);
  fileVars().GraphMode = 2;
  w->GraphLoad(source);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾘｱﾙﾀｲﾑｸﾞﾗﾌ"));
  EXPECT_EQ(fileVars().GraphMode, 1);
  EXPECT_EQ(realTimeRainGraph(), w);
  EXPECT_EQ(w->lists.hourCount(), 49) << "the empty row stops the copy";
  EXPECT_EQ(w->view.TotalMax, 50);
  ASSERT_EQ(w->lists.dayCount(), 2);
  EXPECT_EQ(w->msfList24.text(2, 4), QStringLiteral("24.0"));

  // The hour closes: the next refresh copies it.
  source.setText(50, 5, QStringLiteral("2.0"));
  w->timReal_Timer();
  EXPECT_EQ(w->lists.hourCount(), 50);
  EXPECT_EQ(w->view.TotalMax, 51);

  // Scrolled back, new hours are copied but the view stays.
  fillHours(source, at(2024, 3, 1), 60, 1.0f);
  w->hsbScroll()->setValue(-10);
  const int32_t end = w->view.DispEnd;
  w->timReal_Timer();
  EXPECT_EQ(w->lists.hourCount(), 60);
  EXPECT_EQ(w->view.TotalMax, 51);
  EXPECT_EQ(w->view.DispEnd, end);

  // Not observing: nothing is read.
  rain->observing = false;
  fillHours(source, at(2024, 3, 1), 70, 1.0f);
  w->timReal_Timer();
  EXPECT_EQ(w->lists.hourCount(), 60);

  w->closeFor(CloseReason::Code);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fileVars().GraphMode, 0);
  EXPECT_EQ(realTimeRainGraph(), nullptr);
}

TEST_F(GraphWindowTest, PrintItemPrintsTheDayPageAndTellsTheOperator) {
  RainGraphWindow* w = rainyDayGraph();
  SaveSclPos(-1080, -540);
  int dialogs = 0;
  struct CountingPrint : PrintDialogSeam {
    int* n;
    explicit CountingPrint(int* c) : n(c) {}
    bool printDialog(QPrinter&) override { return ++*n > 0; }
    bool pageSetup(QPrinter&) override { return true; }
  };
  seams().print = std::make_shared<CountingPrint>(&dialogs);
  w->action(QStringLiteral("mnuFilePrint"))->trigger();
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("印刷終了          "));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷"));

  const auto words = readPdfWords(pdf);
  const tvtest::PdfWord* total = findWord(words, QStringLiteral("92.5mm"), 3000);
  ASSERT_NE(total, nullptr);
  EXPECT_NEAR(total->xMin, 1920 + 1080, 40);
  EXPECT_NEAR(total->yMin, 6600 + 540, 60);
  const tvtest::PdfWord* max = findWord(words, QStringLiteral("80.0mm"), 6000);
  ASSERT_NE(max, nullptr);
  EXPECT_NEAR(max->xMin, 4920 + 1080, 40);
  // The window's caption is the page title.
  EXPECT_TRUE(tvtest::hasWordContaining(words, QStringLiteral("day.csvのｸﾞﾗﾌ")));
}

TEST_F(GraphWindowTest, PrintRefusedWhileObservingAndFailuresReportedOnce) {
  RainGraphWindow* w = rainyDayGraph();
  screens().rain = std::make_shared<ObservingRain>();
  app().RainDataCnt = 24;
  w->mnuFilePrint_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("観測を停止してから行って下さい。"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷"));
  EXPECT_FALSE(QFile::exists(pdf));

  // A printer that fails: one message, the cursor back.
  messages->clear();
  graphPrinter().setOutputFileName(QStringLiteral("/nonexistent-folder/x/page.pdf"));
  w->setPrintTitle(QStringLiteral("t"));
  w->PrintOutGraph(0, 0);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷ｴﾗｰ"));
  EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
  // Quietly: nothing shown.
  w->PrintOutGraph(0, 1);
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_FALSE(w->lastPrintOk);

  // A job the print system refuses is a failed print too, before it starts
  // or at the hand-over.
  graphPrinter().setOutputFileName(pdf);
  auto printers = std::make_shared<tvtest::FilePrinters>();
  seams().printers = printers;
  for (auto queue : {tvtest::FilePrinters::Queue::Refusing, tvtest::FilePrinters::Queue::RefusingAtHandOver}) {
    printers->queue = queue;
    messages->clear();
    w->PrintOutGraph(0, 0);
    ASSERT_EQ(messages->shown.size(), 1) << int(queue);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷ｴﾗｰ")) << int(queue);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("プリンタ エラーです｡")) << int(queue);
    EXPECT_FALSE(w->lastPrintOk) << int(queue);
  }
}

// The operator's prints through the real print code, against print systems
// the test stands in: the program's printer is made and asked beside the
// screens, the print dialog opens once the print system answered, and the
// job's end is told.
TEST_F(GraphWindowTest, APrintThroughTheRealPrintCodeIsToldAsThePrintSystemAnswered) {
  struct AnsweringPrintDialogs : PrintDialogSeam {
    int opened = 0;
    bool printDialog(QPrinter&) override { return ++opened, true; }
    bool pageSetup(QPrinter&) override { return ++opened, true; }
  };
  auto dialogs = std::make_shared<AnsweringPrintDialogs>();
  seams().print = dialogs;
  seams().printers = std::make_shared<RealPrinterSeam>();
  RainGraphWindow* w = rainyDayGraph();
  struct Case {
    PrintSystemKind kind;
    QString title;
    int documents, cancelled;
  } cases[] = {
      {PrintSystemKind::Accepting, QStringLiteral("印刷"), 1, 0},
      {PrintSystemKind::Refusing, QStringLiteral("印刷ｴﾗｰ"), 0, 0},
      {PrintSystemKind::RefusingAtHandOver, QStringLiteral("印刷ｴﾗｰ"), 0, 0},
      // What it holds before cannot be noted: a job of its could not be
      // told from this one's, so none is handed over.
      {PrintSystemKind::NotListingJobs, QStringLiteral("印刷ｴﾗｰ"), 0, 0},
      // The job made and its document never confirmed: a failure, and the
      // job is taken back.
      {PrintSystemKind::SilentAtTheDocument, QStringLiteral("印刷ｴﾗｰ"), 0, 1},
      {PrintSystemKind::Absent, QStringLiteral("印刷ｴﾗｰ"), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tvtest::kindName(c.kind));
    StandInPrintSystem system(c.kind);
    // The program's printer is made anew, of this print system.
    resetGraphPrinter();
    messages->clear();
    dialogs->opened = 0;
    w->mnuFilePrint_Click();
    EXPECT_EQ(dialogs->opened, 1) << "the print system answered: the dialog opens";
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, c.title);
    EXPECT_EQ(system.documentsTaken(), c.documents);
    EXPECT_EQ(system.jobsCancelled(), c.cancelled);
    if (c.documents + c.cancelled > 0) {
      EXPECT_EQ(system.jobNames(), QStringList{w->windowTitle()}) << "the job carries the graph's name";
    }
  }
}

namespace {
// Prints go to the print system the test runs, its dialogs answered OK.
void printThroughThePrintSystem() {
  struct AnsweringPrintDialogs : PrintDialogSeam {
    bool printDialog(QPrinter&) override { return true; }
    bool pageSetup(QPrinter&) override { return true; }
  };
  seams().print = std::make_shared<AnsweringPrintDialogs>();
  seams().printers = std::make_shared<RealPrinterSeam>();
}
}  // namespace

// A menu print through a print system that answers the questions and holds
// the job: a hand-over begun within the job's bound is waited for and told
// as it ends; one held past its own bound too is told as a print system
// that does not answer, and its job is cancelled once the print system
// lets it go. The box tells what the queue holds.
TEST_F(GraphWindowTest, AMenuPrintWhoseHandOverBeganIsToldAsItEnds) {
  printThroughThePrintSystem();
  RainGraphWindow* w = rainyDayGraph();
  constexpr int kJobMs = 1000;
  struct Case {
    const char* name;
    int handOverMs;
    bool releaseAfterTheJobsBound;  // else only once the box came
    QString title;
    int queued, cancelled;
  } cases[] = {
      {"taken after the job's bound", 60000, true, QStringLiteral("印刷"), 1, 0},
      {"held past the hand-over's own bound", 300, false, QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ"), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPrintSystem system(PrintSystemKind::HoldingTheJob);
    resetGraphPrinter();
    printBounds().jobMs = kJobMs;
    printBounds().handOverMs = c.handOverMs;
    messages->clear();
    // The hold is seen after the job's bound began, so a hold seen for
    // longer than that bound outlasted it, however fast the hand-over
    // began. A job held past its hand-over's bound is let go only once the
    // box came: a release on a clock of the test's own could beat that
    // bound on a fast machine.
    QElapsedTimer heldFor;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
      if (system.jobRequestsHeld() > 0 && !heldFor.isValid()) heldFor.start();
      const bool pastTheJobsBound = heldFor.isValid() && heldFor.elapsed() > kJobMs + 200;
      if ((c.releaseAfterTheJobsBound && pastTheJobsBound) || !messages->shown.isEmpty()) system.releaseJobs();
    });
    release.start(10);
    w->mnuFilePrint_Click();
    release.stop();
    EXPECT_TRUE(heldFor.isValid()) << "the hand-over began";
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, c.title);
    system.releaseJobs();
    EXPECT_TRUE(endPrinting(10000));
    EXPECT_EQ(system.jobsInQueue(), c.queued);
    EXPECT_EQ(system.jobsCancelled(), c.cancelled);
  }
}

// A menu print of a window printed before: the earlier job was told
// printed and stays in the queue (a stopped queue keeps it) under the same
// name. The later print is held past its hand-over's own bound and told as
// a print system that does not answer; what the print system then makes of
// its hand-over decides what is taken back: its own job, or nothing when it
// made none. The earlier job stays either way.
TEST_F(GraphWindowTest, AMenuPrintToldFailedTakesBackOnlyTheJobItMade) {
  printThroughThePrintSystem();
  RainGraphWindow* w = rainyDayGraph();
  struct Case {
    const char* name;
    bool takenOnceLetGo;  // else refused: the hand-over makes no job
    QList<bool> cancelled;
  } cases[] = {
      {"the hand-over makes its job once let go", true, {false, true}},
      {"the hand-over makes no job", false, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPrintSystem system(PrintSystemKind::HoldingTheJob);
    resetGraphPrinter();
    printBounds().jobMs = 1000;
    printBounds().handOverMs = 300;
    system.releaseJobs();
    messages->clear();
    w->mnuFilePrint_Click();
    ASSERT_EQ(messages->shown.size(), 1);
    ASSERT_EQ(messages->shown[0].title, QStringLiteral("印刷")) << "the earlier print was told printed";

    system.holdJobs();
    messages->clear();
    w->mnuFilePrint_Click();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ"));
    EXPECT_EQ(system.jobRequestsHeld(), 1) << "the hand-over is still held";
    if (c.takenOnceLetGo) system.releaseJobs();
    else system.refuseJobs();
    EXPECT_TRUE(endPrinting(10000));
    EXPECT_EQ(system.jobNames(), QStringList(c.cancelled.size(), w->windowTitle()));
    EXPECT_EQ(system.cancelled(), c.cancelled) << "the earlier job of the same name is never taken back";
    EXPECT_EQ(system.jobsInQueue(), 1);
  }
}

// A print system that takes connections and never answers: every print
// item of the operator's tells it within the bound of the questions, no
// dialog opens, and the screens' timers run all the while.
TEST_F(GraphWindowTest, AMenuPrintWithAPrintSystemThatNeverAnswersIsToldWhileTheScreensGoOn) {
  RainGraphWindow* w = rainyDayGraph();
  resetGraphPrinter();  // made beside the screens, asking the print system
  seams().printers = std::make_shared<RealPrinterSeam>();
  printBounds().askMs = 300;
  StandInPrintSystem silent(PrintSystemKind::Silent);
  int ticks = 0;
  QTimer screen;
  QObject::connect(&screen, &QTimer::timeout, [&ticks] { ++ticks; });
  screen.start(20);
  struct Case {
    const char* name;
    std::function<void()> ask;
    QString title;
  } cases[] = {
      {"the print item", [w] { w->mnuFilePrint_Click(); }, QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ")},
      {"the toolbar's print", [w] { w->PrintOutGraph(GraphTypeDay, 0); }, QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ")},
      {"the printer set-up", [w] { w->mnuFilePrintSet_Click(); }, QStringLiteral("ﾌﾟﾘﾝﾀｰｴﾗｰ")},
      {"the preview's margins",
       [w] {
         PrintPreviewWindow preview(w);
         preview.PrintOutView();
         preview.mnuImage_Click();
       },
       QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ")},
  };
  for (const Case& c : cases) {
    messages->clear();
    modal->titles.clear();
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    c.ask();
    ASSERT_EQ(messages->shown.size(), 1) << c.name;
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("プリンタが応答しません｡")) << c.name;
    EXPECT_EQ(messages->shown[0].title, c.title) << c.name;
    EXPECT_GE(clock.elapsed(), 290) << c.name;
    // One tick shows it (the timers run only where the event loop does):
    // the ask ends from a loop that ran past its bound, by when a tick was
    // due however loaded the machine; more are counted by the wall clock.
    EXPECT_GE(ticks, 1) << c.name << ": the timers ran while the print system was asked";
    EXPECT_TRUE(modal->titles.isEmpty()) << c.name;
  }
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_GE(silent.connections(), 1);

  // As the program has it: the box comes within 5 seconds of the choice,
  // the box's own showing included.
  printBounds() = PrintBounds{};
  messages->clear();
  QElapsedTimer clock;
  clock.start();
  w->mnuFilePrint_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_LT(clock.elapsed(), 4800) << "the box of a silent print system comes later than 5 s after the choice";
}

TEST_F(GraphWindowTest, ObservingDisablesTheFileItemsAndSaveNeedsAFile) {
  RainGraphWindow* w = rainyDayGraph();
  w->GraphMenuEnable();
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuFileSave")));
  screens().rain = std::make_shared<ObservingRain>();
  w->GraphMenuEnable();
  for (const char* item : {"mnuFileOpen", "mnuFileSave", "mnuFilePrint", "mnuFilePrintView"})
    EXPECT_FALSE(w->menus().enabled(QString::fromLatin1(item))) << item;

  resetScreens();
  auto* rt = new RainGraphWindow;
  main->addChild(rt);
  rt->GraphMenuEnable();
  EXPECT_FALSE(rt->menus().enabled(QStringLiteral("mnuFileSave"))) << "no file to overwrite";
  EXPECT_TRUE(rt->menus().enabled(QStringLiteral("mnuFilePrint")));
}

TEST_F(GraphWindowTest, OverwriteSaveThatFailsKeepsTheWindow) {
  RainGraphWindow* w = rainyDayGraph();
  QPointer<RainGraphWindow> guard(w);
  w->OverWrite = QStringLiteral("/nonexistent-folder/x/day.csv");
  messages->answers = {MsgYes};
  w->mnuFileSave_Click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(guard);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);

  // Written: the window closes.
  w->OverWrite = path(QStringLiteral("saved.csv"));
  messages->answers = {MsgYes};
  w->mnuFileSave_Click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
  EXPECT_TRUE(tvtest::readBytes(path(QStringLiteral("saved.csv"))).startsWith("2024/03/04,00:59,0.0,,,\r\n"));
}

TEST_F(GraphWindowTest, LoggerGraphAsksBeforeClosingUnsavedData) {
  struct Download : LoggerScreen {
    int16_t flag = 1;
    int16_t dLoadFlag() const override { return flag; }
    // The download's own graph is the one its conversion captioned.
    bool ownsGraph(const QWidget* w) const override { return w && w->windowTitle() == kLoggerGraphCaption; }
  };
  auto dl = std::make_shared<Download>();
  screens().downLoad = dl;
  auto* w = new RainGraphWindow;
  main->addChild(w);
  w->setWindowTitle(QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ"));
  messages->answers = {MsgNo};
  EXPECT_FALSE(w->closeFor(CloseReason::User));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("ｸﾞﾗﾌの終了"));
  EXPECT_TRUE(w->closeFor(CloseReason::WithMain)) << "the main window's question is enough";
}

TEST_F(GraphWindowTest, PreviewPrintsTheChangedTitleAndHasNoPaging) {
  RainGraphWindow* w = rainyDayGraph();
  modal->byTitle.push_back({QStringLiteral("ﾀｲﾄﾙ変更"), [](QDialog& d) {
                              auto& t = static_cast<TitleDialog&>(d);
                              t.txtTitle->setText(QStringLiteral("三月四日の雨"));
                              t.cmdOK->click();
                              return int(QDialog::Accepted);
                            }});
  modal->byTitle.push_back({QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), [](QDialog& d) {
                              auto& p = static_cast<PrintPreviewWindow&>(d);
                              EXPECT_FALSE(p.mnuNext->isVisible());
                              EXPECT_FALSE(p.mnuBack->isVisible());
                              EXPECT_EQ(p.heightTwips(), 6645);
                              EXPECT_NE(p.page.list.find("lblSekiUryou"), nullptr);
                              p.mnuTitle->trigger();
                              EXPECT_EQ(p.page.list.find("lblTitle")->text, QStringLiteral("三月四日の雨"));
                              p.mnuPrint->trigger();
                              return int(QDialog::Accepted);
                            }});
  w->action(QStringLiteral("mnuFilePrintView"))->trigger();
  EXPECT_EQ(modal->titles, (QStringList{QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), QStringLiteral("ﾀｲﾄﾙ変更")}));
  EXPECT_TRUE(tvtest::hasWordContaining(readPdfWords(pdf), QStringLiteral("三月四日の雨")));
  EXPECT_EQ(messages->count(QStringLiteral("印刷")), 1);
}

TEST_F(GraphWindowTest, TitleDialogCancelKeepsTheCallersText) {
  TitleDialog d(QStringLiteral("元"));
  d.txtTitle->setText(QStringLiteral("新"));
  d.cmdCancel->click();
  EXPECT_EQ(d.Title, QStringLiteral("元"));
  TitleDialog e(QStringLiteral("元"));
  e.txtTitle->clear();
  e.cmdOK->click();
  EXPECT_EQ(e.Title, QString());
}

TEST_F(GraphWindowTest, MarginDialogShowsAndKeepsTheMargins) {
  const MarginPage page{11906, 16838, 5670, 6645};
  {
    MarginDialog d(page, -1080, -540);
    EXPECT_EQ(d.txt[0]->text(), QStringLiteral("20mm"));
    EXPECT_EQ(d.txt[1]->text(), QStringLiteral("10mm"));
    // Tabbing through every box without typing changes nothing.
    d.show();
    for (int k = 0; k < 4; ++k) {
      d.txt[k]->setFocus();
      QApplication::processEvents();
      d.boxLeft(static_cast<MarginSide>(k));
    }
    EXPECT_EQ(d.origin().scaleLeft, -1080);
    EXPECT_EQ(d.origin().scaleTop, -540);
    // One click down on the left spin: left + 1, right - 1.
    const int right = d.state.MarginRight;
    d.vsb[0]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(d.txt[0]->text(), QStringLiteral("21mm"));
    EXPECT_EQ(d.state.MarginRight, right - 1);
  }
  {
    MarginDialog d(page, 1000, 1000);
    EXPECT_EQ(d.txt[0]->text(), QStringLiteral("0mm"));
    EXPECT_EQ(d.txt[1]->text(), QStringLiteral("0mm"));
  }
  for (const char* typed : {"25mm", "25"}) {
    MarginDialog d(page, 0, 0);
    d.txt[0]->setText(QString::fromLatin1(typed));
    d.boxLeft(MarginSide::Left);
    EXPECT_EQ(d.state.MarginLeft, 25) << typed;
    EXPECT_EQ(d.origin().scaleLeft, -25 * 54) << typed;
  }
}

TEST_F(GraphWindowTest, PreviewMarginItemStoresTheOriginOrReportsAMissingPrinter) {
  RainGraphWindow* w = rainyDayGraph();
  SaveSclPos(-1080, -540);
  modal->byTitle.push_back({QStringLiteral("余白設定"), [](QDialog& d) {
                              auto& m = static_cast<MarginDialog&>(d);
                              m.txt[1]->setText(QStringLiteral("15"));
                              m.boxLeft(MarginSide::Top);
                              return int(QDialog::Accepted);
                            }});
  PrintPreviewWindow p(w);
  p.PrintOutView();
  p.mnuImage_Click();
  double l = 0, t = 0;
  GetSclPos(l, t);
  EXPECT_EQ(l, -1080);
  EXPECT_EQ(t, -15 * 54);

  seams().printers = std::make_shared<tvtest::NoPrinters>();
  modal->titles.clear();
  p.mnuImage_Click();
  EXPECT_TRUE(modal->titles.isEmpty());
  EXPECT_EQ(messages->count(QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ")), 1);
}

// ---------------------------------------------------------------- reports

// The sheet of a printed PDF in points, as pdfinfo reads it.
QSizeF pdfPageSize(const QString& pdf) {
  QProcess proc;
  proc.start(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(proc.waitForFinished(30000));
  static const QRegularExpression re(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+))"));
  const auto m = re.match(QString::fromUtf8(proc.readAllStandardOutput()));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

class AutoReportTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    GraphWindowTest::SetUp();
    status = new RainGraphWindow;  // stands for the observing screen's window
    main->addChild(status);
    printers->defaultFile = pdf;
    seams().printers = printers;
  }
  std::shared_ptr<tvtest::FilePrinters> printers = std::make_shared<tvtest::FilePrinters>();
  void clockAt(DateTime t) { prgClock().restore(t); }
  // One check, and the reports it handed over printed (or failed).
  void check() {
    RainAutoPrintChk(hours, status, marks);
    EXPECT_TRUE(tvtest::settlePrints());
  }
  QString statusText() const { return status->statusPanel()->text(); }
  RainGraphWindow* status = nullptr;
  ListGrid hours;
  RainReportMarks marks;
};

TEST_F(AutoReportTest, DailyReportPrintsOnceFromTheScreensRowsWhateverGraphIsCurrent) {
  vars().PrnDate = 8;
  fillHours(hours, at(2024, 3, 4), 32);  // 03/04 00:00 .. 03/05 07:00
  hours.setText(10, 5, QStringLiteral("12.5"));
  hours.setText(11, 5, QStringLiteral("80.0"));
  // Another rain file's graph is the current one.
  RainGraphWindow* other = rainyDayGraph();
  other->msfList.setText(1, 5, QStringLiteral("999.0"));
  app().GraphForm = other;

  clockAt(at(2024, 3, 5, 8, 1, 50));
  check();
  EXPECT_FALSE(QFile::exists(pdf));
  clockAt(at(2024, 3, 5, 8, 2, 0));
  check();
  ASSERT_TRUE(QFile::exists(pdf));
  const auto words = readPdfWords(pdf);
  EXPECT_NE(findWord(words, QStringLiteral("92.5mm"), 3000), nullptr);
  EXPECT_TRUE(tvtest::hasWordContaining(words, QStringLiteral("2024/03/04の日報")));
  EXPECT_TRUE(messages->shown.isEmpty()) << "quiet";
  EXPECT_EQ(statusText(), QString());

  QFile::remove(pdf);
  clockAt(at(2024, 3, 5, 8, 2, 10));
  check();
  EXPECT_FALSE(QFile::exists(pdf)) << "once per print minute";
  EXPECT_EQ(main->children().size(), 2) << "no window made for the report remains";
}

// A line of the report's day skipped at the load (or deleted): the page
// holds that day's 24 hours, the skipped one empty, and neither the hour
// before the day nor its rain.
TEST_F(AutoReportTest, ADailyReportWithALineOfItsDaySkippedHoldsThatDaysHoursOnly) {
  vars().PrnDate = 8;
  // 03/03 00:00 .. 03/05 07:00 at 1.0 mm, 03/03 23:00 at 2.0 mm, 03/04 14:00 skipped.
  GridInit(hours, 2, 6);
  hours.setFormatString(rainHourListFormat());
  int row = 0;
  for (DateTime t = at(2024, 3, 3); t < at(2024, 3, 5, 8); t = t.addSecs(3600)) {
    if (t == at(2024, 3, 4, 14)) continue;
    RainGridAdd(row++, t.datePart(), static_cast<int16_t>(t.hour()), t == at(2024, 3, 3, 23) ? 2.0f : 1.0f, hours);
  }
  marks.daily = false;
  clockAt(at(2024, 3, 5, 8, 2, 0));
  check();
  ASSERT_TRUE(QFile::exists(pdf));
  const auto words = readPdfWords(pdf);
  EXPECT_TRUE(tvtest::hasWordContaining(words, QStringLiteral("2024/03/04の日報")));
  EXPECT_NE(findWord(words, QStringLiteral("23.0mm")), nullptr) << "the day's 23 readable hours";
  EXPECT_EQ(findWord(words, QStringLiteral("25.0mm")), nullptr) << "the hour before the day counted";
  EXPECT_EQ(findWord(words, QStringLiteral("2024/03/03")), nullptr) << "an hour of the day before on the page";
  EXPECT_NE(findWord(words, QStringLiteral("14:00")), nullptr) << "the skipped hour keeps its place, empty";
  EXPECT_NE(findWord(words, QStringLiteral("23:00")), nullptr);
}

TEST_F(AutoReportTest, FirstMonthlyReportAfterAFreshStartShowsTheWholeShortMonth) {
  vars().PrnMonth = 0;
  // The list begins on 1 February (29 days in 2024) and runs into 1 March.
  fillHours(hours, at(2024, 2, 1), 29 * 24, 0.5f);
  marks = {};
  clockAt(at(2024, 3, 1, 0, 3, 0));
  marks.monthly = false;
  check();
  ASSERT_TRUE(QFile::exists(pdf));
  const auto words = readPdfWords(pdf);
  EXPECT_TRUE(tvtest::hasWordContaining(words, QStringLiteral("2024年02月の月報")));
  EXPECT_NE(findWord(words, QStringLiteral("2024/02/01")), nullptr);
  EXPECT_NE(findWord(words, QStringLiteral("2024/02/29")), nullptr);
  EXPECT_NE(findWord(words, QStringLiteral("348.0mm")), nullptr) << "29 days of 12 mm";
}

TEST_F(AutoReportTest, FailedReportShowsInTheStatusBarAndIsNotRetried) {
  vars().PrnDate = 0;
  fillHours(hours, at(2024, 3, 4), 24);
  printers->defaultFile = QStringLiteral("/nonexistent-folder/x/page.pdf");
  marks.daily = false;
  clockAt(at(2024, 3, 5, 0, 2, 0));
  check();
  EXPECT_TRUE(statusText().contains(QStringLiteral("印刷ｴﾗｰ")));
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(marks.daily);
  status->statusPanel()->clear();
  clockAt(at(2024, 3, 5, 0, 2, 10));
  check();
  EXPECT_EQ(statusText(), QString());
}

TEST_F(AutoReportTest, AReportThePrintSystemRefusesIsToldAsAMissingPrinterIs) {
  vars().PrnDate = 0;
  vars().PrnMonth = 0;
  fillHours(hours, at(2024, 2, 1), 29 * 24 + 1);  // 02/01 00:00 .. 03/01 00:00
  using Queue = tvtest::FilePrinters::Queue;
  struct Case {
    const char* name;
    QString defaultPrinter;
    Queue queue;
  } cases[] = {
      {"no printer", QString(), Queue::Accepting},
      {"a default queue that accepts no jobs", pdf, Queue::Refusing},
      {"a job the print system refused at the hand-over", pdf, Queue::RefusingAtHandOver},
  };
  for (const Case& c : cases) {
    printers->defaultFile = c.defaultPrinter;
    printers->queue = c.queue;
    marks.daily = false;
    clockAt(at(2024, 3, 1, 0, 2, 0));
    check();
    EXPECT_EQ(statusText(), QStringLiteral("日報 印刷ｴﾗｰ プリンタ エラーです｡")) << c.name;
    marks.monthly = false;
    clockAt(at(2024, 3, 1, 0, 3, 0));
    check();
    EXPECT_EQ(statusText(), QStringLiteral("日報 月報 印刷ｴﾗｰ プリンタ エラーです｡"))
        << c.name << ": the day's failure is still read";
    EXPECT_TRUE(messages->shown.isEmpty()) << c.name << ": nothing waits for an operator";
    status->statusPanel()->clear();
    QFile::remove(pdf);
  }
  // The queue accepts jobs again: the next day's report prints and nothing is told.
  printers->queue = Queue::Accepting;
  clockAt(at(2024, 3, 2, 0, 2, 0));
  check();
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(statusText(), QString());
}

// Each report's end is told when it comes, beside the other report's note:
// a failure stays in the bar until the bar is given to another text; a text
// put there meanwhile is left alone by a report that printed, and a failure
// is told over it.
TEST_F(AutoReportTest, AFailedReportsNoteStaysUntilTheBarIsGivenToAnotherText) {
  vars().PrnDate = 0;
  vars().PrnMonth = 0;
  fillHours(hours, at(2024, 2, 1), 29 * 24 + 1);
  const QString fails = QStringLiteral("/nonexistent-folder/x/report.pdf");
  const QString dayFailed = QStringLiteral("日報 印刷ｴﾗｰ プリンタ エラーです｡");
  const QString monthFailed = QStringLiteral("月報 印刷ｴﾗｰ プリンタ エラーです｡");
  const QString bothFailed = QStringLiteral("日報 月報 印刷ｴﾗｰ プリンタ エラーです｡");
  const QString other = QStringLiteral("次の再起動 2024/03/02 00:00");
  struct Case {
    const char* name;
    QString dayPrinter, monthPrinter;
    bool dayEndedFirst;  // the day's end is told before the month is handed over
    std::optional<QString> barBetween;
    QString told;
  } cases[] = {
      {"the month printed after the day failed", fails, pdf, true, {}, dayFailed},
      {"the bar cleared after the day failed", fails, fails, true, QString(), monthFailed},
      {"another text while both print", pdf, pdf, false, other, other},
      {"another text while both fail", fails, fails, false, other, bothFailed},
  };
  for (const Case& c : cases) {
    status->statusPanel()->clear();
    marks = {false, false};
    printers->defaultFile = c.dayPrinter;
    clockAt(at(2024, 3, 1, 0, 2, 0));
    RainAutoPrintChk(hours, status, marks);
    if (c.dayEndedFirst) {
      ASSERT_TRUE(tvtest::settlePrints()) << c.name;
      if (c.barBetween) status->statusPanel()->setText(*c.barBetween);
    }
    printers->defaultFile = c.monthPrinter;
    clockAt(at(2024, 3, 1, 0, 3, 0));
    RainAutoPrintChk(hours, status, marks);
    if (!c.dayEndedFirst && c.barBetween) status->statusPanel()->setText(*c.barBetween);
    ASSERT_TRUE(tvtest::settlePrints()) << c.name;
    EXPECT_EQ(statusText(), c.told) << c.name;
  }
}

TEST_F(AutoReportTest, ReportsGoToTheDefaultPrinterOfTheirTimeSetUpAsTheProgramsPrinter) {
  vars().PrnDate = 0;
  fillHours(hours, at(2024, 3, 4), 48);
  // The operator's page set-up and print-dialog choice for the program's printer.
  graphPrinter().setPageSize(QPageSize(QPageSize::A3));
  graphPrinter().setPageOrientation(QPageLayout::Landscape);
  const QString first = path(QStringLiteral("first.pdf")), second = path(QStringLiteral("second.pdf"));
  struct Case {
    const char* name;
    QString defaultPrinter;  // the file the default printer prints into; empty: none
    DateTime day;
  } cases[] = {
      {"the default printer at start", first, at(2024, 3, 5)},
      {"another default printer chosen since", second, at(2024, 3, 6)},
      {"no printer left", QString(), at(2024, 3, 7)},
  };
  for (const Case& c : cases) {
    printers->defaultFile = c.defaultPrinter;
    marks.daily = false;
    clockAt(c.day.addSecs(2 * 60));
    check();
    if (c.defaultPrinter.isEmpty()) {
      EXPECT_TRUE(statusText().contains(QStringLiteral("印刷ｴﾗｰ"))) << c.name;
      continue;
    }
    ASSERT_TRUE(QFile::exists(c.defaultPrinter)) << c.name;
    EXPECT_TRUE(tvtest::hasWordContaining(readPdfWords(c.defaultPrinter), dailyReportTitle(c.day))) << c.name;
    const QSizeF sheet = pdfPageSize(c.defaultPrinter);
    EXPECT_NEAR(sheet.width(), 1191, 1) << c.name << ": A3 landscape";
    EXPECT_NEAR(sheet.height(), 842, 1) << c.name << ": A3 landscape";
    QFile::remove(c.defaultPrinter);
  }
  // The program's own printer is left as the operator set it.
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(graphPrinter().outputFileName(), pdf);
}

TEST_F(AutoReportTest, RealTimeGraphIsLeftAsTheOperatorHasIt) {
  vars().PrnDate = 8;
  app().RainDataCnt = 1;
  fillHours(hours, at(2024, 3, 4), 32);
  auto* rt = new RainGraphWindow;
  main->addChild(rt);
  rt->GraphLoad(hours);
  rt->mnuViewWeek_Click();
  marks.daily = false;
  clockAt(at(2024, 3, 5, 8, 2, 0));
  check();
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(rt->view.GraphType, GraphTypeWeek);
  EXPECT_EQ(rt->view.scroll.value, 0);
}

// The reports meet the real print code. The checks hand both reports of
// the first of the month over and return before the print system answered;
// each is told by its end, by its bound where the print system takes the
// connection and never answers, and both failures are read side by side.
TEST_F(AutoReportTest, ReportsThroughTheRealPrintCodeAreToldBesideTheTicks) {
  vars().PrnDate = 0;
  vars().PrnMonth = 0;
  fillHours(hours, at(2024, 2, 1), 29 * 24 + 1);
  seams().printers = std::make_shared<RealPrinterSeam>();
  const QString bothFailed = QStringLiteral("日報 月報 印刷ｴﾗｰ プリンタ エラーです｡");
  struct Case {
    PrintSystemKind kind;
    int boundMs;
    QString told;
    int documents, cancelled;
  } cases[] = {
      {PrintSystemKind::Accepting, 60000, QString(), 2, 0},
      {PrintSystemKind::Refusing, 60000, bothFailed, 0, 0},
      {PrintSystemKind::RefusingAtHandOver, 60000, bothFailed, 0, 0},
      {PrintSystemKind::SilentAtTheDocument, 60000, bothFailed, 0, 2},
      {PrintSystemKind::Absent, 60000, bothFailed, 0, 0},
      {PrintSystemKind::Silent, 700, bothFailed, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tvtest::kindName(c.kind));
    auto system = std::make_unique<StandInPrintSystem>(c.kind);
    printBounds().reportMs = c.boundMs;
    status->statusPanel()->clear();
    marks = {false, false};
    QElapsedTimer clock;
    clock.start();
    clockAt(at(2024, 3, 1, 0, 2, 0));
    RainAutoPrintChk(hours, status, marks);
    clockAt(at(2024, 3, 1, 0, 3, 0));
    RainAutoPrintChk(hours, status, marks);
    EXPECT_EQ(statusText(), QStringLiteral("日報印刷中.....  月報印刷中.....")) << "handed over, not waited for";
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusText() == c.told; }, 30000)) << statusText().toStdString();
    if (c.kind == PrintSystemKind::Silent) {
      EXPECT_GE(clock.elapsed(), c.boundMs - 10) << "told by the bound";
      EXPECT_TRUE(printWorker().threadRunning()) << "the print system still holds the day's report";
    }
    EXPECT_EQ(system->documentsTaken(), c.documents);
    EXPECT_EQ(system->jobsCancelled(), c.cancelled) << "a job told failed is taken back";
    if (c.documents + c.cancelled > 0) {
      EXPECT_EQ(system->jobNames(), (QStringList{QStringLiteral("2024/02/29の日報"), QStringLiteral("2024年02月の月報")}))
          << "each job carries its report's name";
    }
    EXPECT_TRUE(messages->shown.isEmpty());
    system.reset();
    EXPECT_TRUE(endPrinting(30000));
  }
}

// A print system that answers the questions at once and holds the job
// handed over (as one whose every answer takes seconds holds it through the
// several requests of the hand-over): a report whose hand-over began within
// its bound is not told failed at the bound but as the hand-over ends; one
// whose hand-over outlasts its own bound too is told failed, and the job it
// handed over is cancelled once the print system lets it go. Either way the
// status bar tells what the queue holds.
TEST_F(AutoReportTest, AReportWhoseHandOverBeganIsToldAsItEndsAndOneToldFailedLeavesNoJob) {
  vars().PrnDate = 0;
  fillHours(hours, at(2024, 2, 1), 29 * 24 + 1);
  seams().printers = std::make_shared<RealPrinterSeam>();
  const QString failed = QStringLiteral("日報 印刷ｴﾗｰ プリンタ エラーです｡");
  const int boundMs = 1000;
  struct Case {
    const char* name;
    int handOverMs;
    QString toldWhileHeld, told;
    int queued, cancelled;
  } cases[] = {
      {"taken after the report's bound", 60000, QStringLiteral("日報印刷中....."), QString(), 1, 0},
      {"held past the hand-over's own bound", 300, failed, failed, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPrintSystem system(PrintSystemKind::HoldingTheJob);
    printBounds().reportMs = boundMs;
    printBounds().handOverMs = c.handOverMs;
    status->statusPanel()->clear();
    marks = {false, false};
    clockAt(at(2024, 3, 2, 0, 2, 0));
    RainAutoPrintChk(hours, status, marks);
    // The report's bound began as it was handed over, before this clock:
    // whatever this clock has counted, the bound has counted at least.
    QElapsedTimer sinceHandedOver;
    sinceHandedOver.start();
    // A report whose bound passed before its hand-over hands nothing over:
    // a hand-over held shows its questions answered within the bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return system.jobRequestsHeld() > 0 || statusText() == failed; }, 10000))
        << "neither held nor told within the watchdog's time";
    ASSERT_GT(system.jobRequestsHeld(), 0) << "told failed before its hand-over began (its questions outlasted the bound)";
    // Held past the report's bound and, when it is the shorter, told at the
    // hand-over's own; one to be told at neither is looked at once the
    // report's bound has passed for sure (and its timer has had time to
    // fire), then let go.
    if (c.toldWhileHeld == failed) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return statusText() == failed; }, 10000)) << "told at the hand-over's bound";
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return sinceHandedOver.hasExpired(boundMs + 200); }, 10000));
    }
    EXPECT_EQ(statusText(), c.toldWhileHeld);
    EXPECT_GT(system.jobRequestsHeld(), 0) << "still held";
    system.releaseJobs();
    EXPECT_TRUE(endPrinting(10000));
    EXPECT_EQ(statusText(), c.told);
    EXPECT_EQ(system.jobsInQueue(), c.queued);
    EXPECT_EQ(system.jobsCancelled(), c.cancelled);
    EXPECT_EQ(system.jobNames(), QStringList{QStringLiteral("2024/03/01の日報")});
  }
}

// A report whose bound passes while the print system is still asked before
// the job (a slow answer to the last question) is told failed and hands
// nothing over when the answer comes.
TEST_F(AutoReportTest, AReportToldFailedBeforeItsHandOverHandsNothingOver) {
  struct SlowToAdmit : tvtest::FilePrinters {
    std::atomic<bool> answer{false};
    bool admit(QPrinter& printer, QString* error) override {
      for (int waited = 0; !answer && waited < 10000; waited += 5) QThread::msleep(5);
      EXPECT_TRUE(answer) << "the test never let the print system answer";
      return FilePrinters::admit(printer, error);
    }
    std::atomic<int> withdrawn{0};
    bool withdraw(QPrinter& printer, int mark) override {
      ++withdrawn;
      return FilePrinters::withdraw(printer, mark);
    }
  };
  auto slow = std::make_shared<SlowToAdmit>();
  slow->defaultFile = pdf;
  seams().printers = slow;
  vars().PrnDate = 0;
  fillHours(hours, at(2024, 2, 1), 29 * 24 + 1);
  printBounds().reportMs = 200;
  marks = {false, false};
  clockAt(at(2024, 3, 2, 0, 2, 0));
  RainAutoPrintChk(hours, status, marks);
  EXPECT_TRUE(QTest::qWaitFor([&] { return statusText() == QStringLiteral("日報 印刷ｴﾗｰ プリンタ エラーです｡"); }, 5000))
      << statusText().toStdString();
  slow->answer = true;
  EXPECT_TRUE(endPrinting(10000));
  EXPECT_FALSE(QFile::exists(pdf)) << "a report told failed was printed";
  EXPECT_EQ(slow->withdrawn, 0) << "a report told failed was handed over (and taken back)";
}

// ---------------------------------------------------------------- settings

TEST_F(GraphWindowTest, AutoPrintDialogStoresTheHours) {
  struct Case {
    int16_t aveTime, dataPrint;
    bool checkDate;
    int dateHour;
    int16_t wantDate, wantDataPrint;
    bool allDataEnabled;
  };
  const Case cases[] = {
      {10, 10, true, 8, 8, 10, false},
      {5, 5, true, -1, -1, 5, true},   // checked without an hour: none
      {5, 10, false, 3, -1, 10, true},
  };
  for (const Case& c : cases) {
    vars().AutoPrint = -1;
    vars().PrnDate = -1;
    vars().PrnMonth = 2;
    vars().AveTime = c.aveTime;
    vars().DataPrint = c.dataPrint;
    AutoPrintDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ"));
    EXPECT_FALSE(d.cmdApply->isEnabled());
    EXPECT_EQ(d.optAnemoPrint[1]->isEnabled(), c.allDataEnabled);
    EXPECT_TRUE(d.chkMonthPrint->isChecked());
    EXPECT_EQ(d.cmbMonth->currentIndex(), 2);
    d.chkDatePrint->setChecked(c.checkDate);
    d.cmbDate->setCurrentIndex(c.dateHour);
    d.cmdOK_Click();
    EXPECT_EQ(vars().PrnDate, c.wantDate);
    EXPECT_EQ(vars().PrnMonth, 2);
    EXPECT_EQ(vars().DataPrint, c.wantDataPrint);
    EXPECT_EQ(store->map.value(QStringLiteral("PrnDate")), QString::number(c.wantDate));
  }
}

TEST_F(GraphWindowTest, AutoPrintDialogReadOnlyFromTheRainScreensEditItem) {
  installRainGraphs();
  modal->byTitle.push_back({QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ (参照)"), [](QDialog& d) {
                              auto& a = static_cast<AutoPrintDialog&>(d);
                              EXPECT_FALSE(a.optAutoOn->isEnabled());
                              a.cmdOK_Click();
                              return int(QDialog::Accepted);
                            }});
  screens().rain->mnuEditAutoPrint_Click();
  ASSERT_EQ(modal->titles, QStringList{QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ (参照)")});
  main->trigger(QStringLiteral("mnuEditAutoPrint"));
  EXPECT_EQ(modal->titles.last(), QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ"));
}
