// Wind data files and alarm logs through the File menu: the wind graph
// window (paging, marker, printing and preview), the alarm-log window (sort,
// column moves, saves, printing and preview), save as and save by range of
// every list, header and error-log files without their windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <set>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "common/program_clock.h"
#include "common/progress.h"
#include "common/rain_graph_link.h"
#include "common/screens.h"
#include "graph/alarm_log_window.h"
#include "graph/graph_printer.h"
#include "graph/print_preview_window.h"
#include "graph/rain_graph_window.h"
#include "graph/title_dialog.h"
#include "graph/wind_graph_window.h"
#include "platform/cp932.h"
#include "platform/seams.h"
#include "platform/textfile.h"
#include "shell/child_menus.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "storage/alarm_log_file.h"
#include "storage/registry.h"
#include "storage/rain_data_file.h"
#include "storage/save_range.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "wind/wind_observation.h"
#include "wind/wind_window.h"
#include "support/fixture.h"
#include "support/range_answer.h"
#include "support/pdf_words.h"
#include "support/print_guard.h"

using namespace tv;

namespace {

// "2024/03/04,10:00-01,2.5,1.5,北,0" lines for 'count' periods of
// 'minutes' from hh:mm of the day.
QString windPeriodLines(int day, int fromMinute, int count, int minutes = 1, int month = 3) {
  // Writes consecutive periods without a gap; a test makes a gap by joining two calls. Day 4 from
  // minute 630 with 10-minute periods begins "10:30-40", then "10:40-50". The speeds stay the same
  // while the direction steps through 16 names and starts over. The caller must end within the
  // day, since the hour is not wrapped at 24.
  QString s;
  for (int i = 0; i < count; ++i) {
    const int start = fromMinute + i * minutes;
    // The end is written as a minute alone and wraps at the hour: a 10-minute period from 23:50
    // ends in (50 + 10) % 60 = 0 and reads "23:50-00".
    const int h = start / 60, m = start % 60, e = (m + minutes) % 60;
    s += QStringLiteral("2024/%1/%2,%3:%4-%5,%6,%7,%8,0\r\n")
             .arg(month, 2, 10, QChar('0'))
             .arg(day, 2, 10, QChar('0'))
             .arg(h, 2, 10, QChar('0'))
             .arg(m, 2, 10, QChar('0'))
             .arg(e, 2, 10, QChar('0'))
             .arg(QStringLiteral("2.5"), QStringLiteral("1.5"), WindDirName(i % 16));
  }
  return s;
}

// The print dialog answered OK.
struct AcceptPrint : PrintDialogSeam {
  // Both dialogs answer yes without touching the printer, so a print job keeps the PDF file that
  // was set on it beforehand.
  bool printDialog(QPrinter&) override { return true; }
  bool pageSetup(QPrinter&) override { return true; }
};

int pdfPages(const QString& pdf) {
  QProcess p;
  // Needs the pdfinfo tool on the search path. If it is missing or fails, the output has no
  // "Pages:" line and the result is -1, which matches no expected page count, so the test fails
  // instead of passing unseen.
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const QString& line : out.split(u'\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  // The "-" sends the text to standard output instead of a file. If the tool cannot run, the text
  // is empty and the searches in it fail.
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs the File menu from end to end in a main window of its own. Dialogs are answered from
// queues: a test puts the file name in files->answers and the dialog handlers in modal->byTitle,
// then triggers the menu item, which takes them while it runs. Printing goes to the PDF file named
// by pdf. Results are read from the windows, from messages->shown and from the files written.
class WindLogTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRainWind;
    vars().DataPrint = 10;
    // The graph printer is shared by the whole program and handed out by reference. It is reset
    // before the PDF output is set, so that settings of an earlier test do not carry over into
    // this one.
    resetGraphPrinter();
    pdf = path(QStringLiteral("page.pdf"));
    QPrinter& p = graphPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    seams().print = std::make_shared<AcceptPrint>();
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void TearDown() override {
    // The main window and its children go before the base class takes down what they use.
    main.reset();
    ProgramTest::TearDown();
  }
  // Carries out pending deleteLater() calls. No event loop runs here, so a closed window would
  // otherwise still exist, and a QPointer to it would not be null.
  void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  WindGraphWindow* openWind(const QString& text, const QString& name = QStringLiteral("wind2403.csv")) {
    const QString file = path(name);
    tvtest::writeText(file, text);
    // Answered in advance, because the file dialog asks during the trigger below. The cast gives
    // null when no child window is left or the active one is of another type; tests of refused
    // files rely on that.
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpen"));
    return qobject_cast<WindGraphWindow*>(main->activeChild());
  }
  AlarmLogWindow* openLog(const QStringList& records, const QString& name = QStringLiteral("alarm.csv")) {
    const QString file = path(name);
    // AlarmLogAppend adds to a file that exists. A test that opens the same name twice, as the
    // range test does in its loop, would otherwise find the records of both rounds.
    QFile::remove(file);
    vars().LogFile[0] = file;
    EXPECT_EQ(AlarmLogAppend(0, records), 0);
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpenLog"));
    // The newest alarm-log window: which window the offscreen platform keeps
    // active after a shortcut menu closed is not what these tests look at.
    AlarmLogWindow* opened = nullptr;
    // Keeps the last match, which is the newest window. It stays null when there is none, so
    // callers assert on the result.
    for (ChildWindow* c : main->children())
      if (auto* a = qobject_cast<AlarmLogWindow*>(c)) opened = a;
    return opened;
  }
  // Answers the range dialog with hours 'from'..'to' of the existing range's days.
  void answerRange(int fromDay, int fromHour, int toDay, int toHour) {
    modal->byTitle.append(tvtest::rangeAnswer(fromDay, fromHour, toDay, toHour));
  }
  QString pdf;
  std::unique_ptr<MainWindow> main;
};

QStringList logRecords(int n) {
  // One record for each hour from midnight on 1 January 2024. Record 24 is therefore 00:00 on the
  // 2nd, and record 128 is on day 1 + 128 / 24 = 6. The values run from 1.5 to 7.5 and repeat
  // after seven records; the last two fields alternate from one record to the next.
  QStringList lines;
  for (int i = 0; i < n; ++i)
    lines << alarmLogRecord(*DateTime::fromParts(2024, 1, 1 + i / 24), QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar('0')),
                            QString::number(1 + i % 7) + QStringLiteral(".5"), QStringLiteral("1時間"), 1 + i % 2, i % 2);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------- wind graph

TEST_F(WindLogTest, WindFileOpensItsGraphWithCalmRowsAndTheNextDaysRecord) {
  // Two days of 10-minute periods; 10:20-30 is missing on the first day.
  QString text = windPeriodLines(4, 0, 62, 10) + windPeriodLines(4, 630, 81, 10) + windPeriodLines(5, 0, 30, 10);
  // The 62 periods from midnight end at 620 minutes, 10:20, and the next 81 begin at 630, 10:30,
  // and end at midnight. That makes 143 records for the first day, and the missing one brings it
  // to 144. The second day has 30 periods and ends at 05:00.
  WindGraphWindow* w = openWind(text);
  ASSERT_NE(w, nullptr);
  const QString file = path(QStringLiteral("wind2403.csv"));
  EXPECT_EQ(w->windowTitle(), file + QStringLiteral("のｸﾞﾗﾌ"));
  EXPECT_EQ(w->OverWrite, file);
  EXPECT_EQ(app().AnemoGraphForm.data(), w);
  // The gap is one calm row; the next day's 00:00-10 is kept although the
  // first day has a record at the same time.
  EXPECT_EQ(w->data.list.count(), 144 + 30);
  // Row 63 starts 62 × 10 = 620 minutes into the day, so it is the row put in for 10:20. Columns 2
  // and 3 hold the hour and the minute.
  EXPECT_EQ(w->data.list.text(63, 2) + w->data.list.text(63, 3), QStringLiteral("1020"));
  EXPECT_EQ(w->data.list.text(63, 8), QStringLiteral("カーム"));
  EXPECT_EQ(w->data.list.text(145, 1), QStringLiteral("24/03/05"));
  // The last day is shown; the scroll bar pages back to the first.
  EXPECT_EQ(w->data.Tstr, 145);
  EXPECT_TRUE(w->hsbScroll()->isVisibleTo(w));
  EXPECT_EQ(w->view.lblDate, QStringLiteral("24/03/05の平均風速"));
  w->hsbScroll()->setValue(0);
  EXPECT_EQ(w->data.Tstr, 1);
  EXPECT_EQ(w->data.Tcnt, 144);
  // A click on a row of the second day pages there and blinks its point.
  w->msfList_Click(150);
  // Row 150 lies behind row 144 and so belongs to the second day, which is scroll position 1. The
  // click has to page there before the point can blink, as position 0 shows other rows.
  EXPECT_EQ(w->hsbScroll()->value(), 1);
  EXPECT_TRUE(w->timBrink.isActive());
  EXPECT_EQ(w->timBrink.interval(), 500);
  // The tick is called by hand to see the marker without waiting for the 500 ms timer.
  w->timBrink_Timer();
  EXPECT_EQ(w->view.BlinkColor, 0x00FFFFu);
  EXPECT_EQ(w->view.graphMarker().items.size(), 1u);
  // The frequency panel instead of the compass.
  w->menus().setChecked(QStringLiteral("mnuViewHindo"), false);
  w->mnuViewHindo_Click();
  EXPECT_FALSE(w->view.showCompass);
  EXPECT_TRUE(w->menus().checked(QStringLiteral("mnuViewHindo")));
  EXPECT_FALSE(w->menus().checked(QStringLiteral("mnuViewBunpu")));
}

// The list beside the graph shows every column of its titles at the list's
// row height, and stays hidden while the rows are loaded.
TEST_F(WindLogTest, WindListShowsEveryColumnAndStaysHiddenWhileLoading) {
  struct Case {
    int16_t model;
    int columns;
  } cases[] = {{MdlRainWind, 9}, {MdlRainSpeed, 8}};
  const QString file = path(QStringLiteral("wind2403.csv"));
  tvtest::writeText(file, windPeriodLines(4, 0, 144, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    app().ModelCode = c.model;
    // Built by hand instead of through openWind(), to look between two steps: RainDataLoad fills
    // the rows while the list is still hidden, then GraphInit finishes the window. The value
    // passed between them is the row after the last one, 145 for 144 periods.
    auto* w = new WindGraphWindow;
    frame()->addChild(w);
    const int32_t next = RainDataLoad(file, *w, 0, nullptr);
    ASSERT_EQ(next, 145);
    EXPECT_FALSE(w->listView()->isVisibleTo(w));
    w->GraphInit(next);
    // Models without direction show the list when it is asked for.
    if (!w->menus().checked(QStringLiteral("mnuViewList"))) w->mnuViewList_Click();
    QTableView* v = w->listView();
    EXPECT_TRUE(v->isVisibleTo(w));
    // The sizes below are read from the laid-out widgets, so pending show and layout events have
    // to be handled first.
    QApplication::processEvents();
    EXPECT_TRUE(v->verticalScrollBar()->isVisible());
    const QHeaderView* h = v->horizontalHeader();
    ASSERT_EQ(h->count(), c.columns);
    for (int col = 0; col < c.columns; ++col) {
      EXPECT_GT(h->sectionSize(col), 0) << col;
      // The viewport's width leaves out the scroll bar, which was just found visible, so a column
      // that reached under it would fail here.
      EXPECT_LE(h->sectionPosition(col) + h->sectionSize(col), v->viewport()->width()) << col;
    }
    EXPECT_EQ(h->height(), 14);
    EXPECT_EQ(v->rowHeight(0), 14);
    // 2100 twips: the titles and nine rows.
    if (c.model == MdlRainWind) {
      // At 15 twips to the pixel the list is 140 pixels high: 14 for the titles and 9 × 14 = 126
      // for rows. The viewport's last pixel line therefore lies in the ninth row, index 8.
      EXPECT_GE(v->rowAt(v->viewport()->height() - 1), 8);
    }
    w->closeFor(CloseReason::Code);
    settle();
  }
}

TEST_F(WindLogTest, AnOpenedDataFileShowsItsBarAndTheBusyPointerFromTheFirstStep) {
  QString rain;
  for (int h = 0; h < 48; ++h)
    rain += QStringLiteral("2024/03/%1,%2:59,0.5,,,\r\n").arg(4 + h / 24, 2, 10, QChar('0')).arg(h % 24, 2, 10, QChar('0'));
  struct Case {
    const char* name;
    QString text;
  } cases[] = {{"rain", rain}, {"wind", windPeriodLines(4, 0, 144, 10)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("data.csv"));
    tvtest::writeText(file, c.text);
    files->answers = {file};
    // Steps of the load, and those that showed the bar with the status
    // bar's item ticked and the busy pointer.
    int steps = 0, bar = 0, ticked = 0, busy = 0;
    // Called during the load. Steps before the new window is active are not counted. Each
    // condition adds 0 or 1 to its own counter, so a counter equal to steps means that the
    // condition held at each counted step, the first included.
    setProgressYield([&] {
      ChildWindow* w = main->activeChild();
      if (!w) return;
      ++steps;
      bar += w->progressBar()->isVisibleTo(w);
      ticked += w->menus().checked(QStringLiteral("mnuViewStatus"));
      busy += main->cursor().shape() == Qt::WaitCursor;
    });
    main->trigger(QStringLiteral("mnuFileOpen"));
    // The callback refers to local variables of this loop round, so it must be taken out before
    // they go out of scope.
    resetProgressYield();
    ChildWindow* w = main->activeChild();
    ASSERT_NE(w, nullptr);
    // Without this the three comparisons below would also hold for a load that made no step while
    // its window was active, as 0 equals 0.
    EXPECT_GT(steps, 0);
    EXPECT_EQ(bar, steps);
    EXPECT_EQ(ticked, steps);
    EXPECT_EQ(busy, steps);
    // Done: the bar hidden, the arrow back, the status bar and its tick kept.
    EXPECT_TRUE(w->progressBar()->isHidden());
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(w->statusBar()->isVisibleTo(w));
    EXPECT_TRUE(w->menus().checked(QStringLiteral("mnuViewStatus")));
    w->closeFor(CloseReason::Code);
    settle();
  }
}

TEST_F(WindLogTest, AWindFileOfOnePeriodOrTheRainOnlyModelLeavesNoWindow) {
  EXPECT_EQ(openWind(windPeriodLines(4, 600, 1, 10)), nullptr);
  settle();
  EXPECT_TRUE(main->children().isEmpty());
  // Two periods are enough where one was not, which fixes the limit from both sides. The count of
  // one then shows that the refused window has not stayed behind.
  EXPECT_EQ(openWind(windPeriodLines(4, 600, 2, 10)) != nullptr, true);
  EXPECT_EQ(main->children().size(), 1);
}

TEST_F(WindLogTest, OpeningAWindFileLeavesTheRainCountAlone) {
  // Tried from 0 and again from 30: the first would show a count wrongly set by the wind file, the
  // second one wrongly cleared.
  app().RainDataCnt = 0;
  ASSERT_NE(openWind(windPeriodLines(4, 0, 144, 10)), nullptr);
  EXPECT_EQ(app().RainDataCnt, 0) << "View > rain screen would skip its first load";
  app().RainDataCnt = 30;
  ASSERT_NE(openWind(windPeriodLines(4, 0, 20, 10), QStringLiteral("other.csv")), nullptr);
  EXPECT_EQ(app().RainDataCnt, 30);
}

TEST_F(WindLogTest, AMinuteDayPrintsOnSevenSheetsAndPreviewsPageByPage) {
  // Replaces the fixture's 10 before the file is opened. The day then has 1440 one-minute periods,
  // ten times as many as with 10-minute ones, and runs to seven pages.
  vars().DataPrint = 1;
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 1440, 1));
  ASSERT_NE(w, nullptr);
  // Messages shown while the file was opened are dropped, so that the single one counted next
  // belongs to the print.
  messages->clear();
  w->mnuFilePrint_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("印刷終了          "));
  EXPECT_EQ(pdfPages(pdf), 7);
  const QString text = pdfText(pdf);
  for (int p = 1; p <= 7; ++p) EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(p))) << p;

  // The preview pages through the same seven pages.
  int pages = 0;
  QStringList nextCaptions;
  // Queued by the dialog's title and run when the preview opens, in place of a user. The handler
  // ends the dialog with the value it returns, after which mnuFilePrintView_Click goes on.
  modal->byTitle.append({QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), [&](QDialog& d) {
                           auto& v = static_cast<PrintPreviewWindow&>(d);
                           nextCaptions << v.mnuNext->text() << v.mnuBack->text();
                           pages = 1;
                           // Counting starts at 1 for the page in view, and each step forward adds
                           // one until the next-page item is disabled. The limit of 20 ends the
                           // loop if that never happens.
                           while (v.mnuNext->isEnabled() && pages < 20) {
                             v.mnuNext->trigger();
                             ++pages;
                           }
                           EXPECT_TRUE(v.mnuBack->isEnabled());
                           // One step back from the last page has to enable the next-page item
                           // again; the count alone would not show that.
                           v.mnuBack->trigger();
                           EXPECT_TRUE(v.mnuNext->isEnabled());
                           return int(QDialog::Rejected);
                         }});
  w->mnuFilePrintView_Click();
  EXPECT_EQ(pages, 7);
  EXPECT_EQ(nextCaptions, (QStringList{QStringLiteral("次ﾍﾟｰｼﾞ(&N)"), QStringLiteral("前ﾍﾟｰｼﾞ(&B)")}));
}

TEST_F(WindLogTest, AWindPrinterFailureReportsOnce) {
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 20, 10));
  ASSERT_NE(w, nullptr);
  // No printer, a queue that accepts no jobs, a job refused at the hand-over.
  auto refusing = std::make_shared<tvtest::FilePrinters>();
  refusing->queue = tvtest::FilePrinters::Queue::Refusing;
  auto refusingLate = std::make_shared<tvtest::FilePrinters>();
  refusingLate->queue = tvtest::FilePrinters::Queue::RefusingAtHandOver;
  const std::shared_ptr<PrinterSeam> cases[] = {std::make_shared<tvtest::NoPrinters>(), refusing, refusingLate};
  for (const auto& printers : cases) {
    seams().printers = printers;
    // Cleared for each printer, so that one message means one for this case. A job refused late,
    // at the hand-over, has to end in the same single message as a missing printer.
    messages->clear();
    w->PrintOutGraph();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷ｴﾗｰ"));
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("プリンタ エラーです｡"));
  }
}

TEST_F(WindLogTest, WindSaveAsAndOverwriteWriteTheListAndAFailedSaveKeepsTheWindow) {
  // The first day stops at 05:00 after 30 periods and the second begins at midnight with 6. The
  // list has calm rows for the hours between, while the saved file holds the 36 records.
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 30, 10) + windPeriodLines(5, 0, 6, 10));
  ASSERT_NE(w, nullptr);
  const QString copy = path(QStringLiteral("copy.csv"));
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileRename"));
  const QByteArray bytes = tvtest::readBytes(copy);
  EXPECT_TRUE(bytes.startsWith(QByteArray("24/03/04,00:00-10,2.5,1.5,")));
  EXPECT_TRUE(bytes.endsWith(QByteArray(",0\r\n")));
  EXPECT_EQ(bytes.count('\n'), 30 + 6) << "the records only: the calm rows of the file's gap are not written";

  // Read back: the same rows.
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileOpen"));
  auto* again = qobject_cast<WindGraphWindow*>(main->activeChild());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->data.list.count(), w->data.list.count());
  // Compares a sample, each 17th row over eight columns. The row counts can agree because reading
  // the copy fills the same gap with calm rows again.
  for (int32_t r = 1; r <= w->data.list.count(); r += 17)
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(again->data.list.text(r, c), w->data.list.text(r, c));

  // A failed overwrite keeps the window and reports once.
  again->OverWrite = QStringLiteral("/nonexistent-folder/x/wind.csv");
  messages->clear();
  messages->answers = {MsgYes};
  // Turns null when the window is deleted. After the failed save it must still be set once the
  // deferred deletions have run; after the good one it must be null.
  QPointer<WindGraphWindow> guard(again);
  again->mnuFileSave_Click();
  settle();
  ASSERT_TRUE(guard);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  // A written overwrite closes it.
  again->OverWrite = path(QStringLiteral("over.csv"));
  messages->answers = {MsgYes};
  again->mnuFileSave_Click();
  settle();
  EXPECT_FALSE(guard);
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("over.csv"))), bytes);
}

TEST_F(WindLogTest, WindSaveRangeWritesTheChosenHours) {
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 144, 10) + windPeriodLines(5, 0, 144, 10));
  ASSERT_NE(w, nullptr);
  answerRange(4, 10, 5, 2);
  files->answers = {path(QStringLiteral("range.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  const QList<QByteArray> lines = tvtest::readBytes(path(QStringLiteral("range.csv"))).split('\n');
  // The range runs from 10:00 on the 4th to the end of hour 2 on the 5th: 14 hours and 3 hours of
  // 6 periods each, 84 + 18 = 102 records. The extra 1 is the empty piece that split() returns
  // behind the last line break, which is also why the last record is at size - 2.
  ASSERT_EQ(lines.size(), 14 * 6 + 3 * 6 + 1);
  EXPECT_TRUE(lines.first().startsWith("24/03/04,10:00-10"));
  EXPECT_TRUE(lines[lines.size() - 2].startsWith("24/03/05,02:50-00"));

  // Cancelled: no file dialog.
  modal->byTitle.clear();
  // With no handler left in byTitle the range dialog counts as cancelled. Earlier requests are
  // cleared, so that an empty list shows that this trigger asked for no file name.
  files->requests.clear();
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_TRUE(files->requests.isEmpty());
}

TEST_F(WindLogTest, RainSaveRangeOfAShortListAndARangeInAGap) {
  app().ModelCode = MdlRain;
  const QString file = path(QStringLiteral("rain.csv"));
  QString s;
  for (int h : {0, 1, 2, 5, 6}) s += QStringLiteral("2024/03/04,%1:59,1.0,,,\r\n").arg(h, 2, 10, QChar('0'));
  tvtest::writeText(file, s);
  RainGraphWindow* g = openRainDataGraph(file);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->msfList.rows(), 25) << "a short list keeps empty rows";
  // Hours 3 and 4 are missing inside the range, so three records are expected: 1, 2 and 5. The
  // empty rows that pad the list to 25 must not reach the file either.
  answerRange(4, 1, 4, 5);
  files->answers = {path(QStringLiteral("part.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("part.csv"))),
            QByteArray("2024/03/04,01:59,1.0,,,\r\n2024/03/04,02:59,1.0,,,\r\n2024/03/04,05:59,1.0,,,\r\n"));

  // Hours 3 and 4 hold no row: told, nothing written.
  modal->byTitle.clear();
  answerRange(4, 3, 4, 4);
  messages->clear();
  files->answers = {path(QStringLiteral("gap.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("gap.csv"))));
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの保存")), 1);
}

TEST_F(WindLogTest, WindScreenSaveRangeAndSaveAsWriteWindRecords) {
  // The month's file ends at midnight; the clock stands in the first period
  // of the next day, so the screen fills nothing and may save.
  vars().DataFile[1] = path(QStringLiteral("aData.csv"));
  vars().AveTime = 10;
  vars().AutoSave = {1, 1, 1, 1};
  QStringList records;
  // Twenty-four periods of 10 minutes from 20:00, the last at 1200 + 230 = 1430 minutes, which is
  // 23:50. The values and directions repeat at different lengths, 9, 5 and 17, so that no two
  // records look alike even apart from their times and a shifted row would show.
  for (int i = 0; i < 24; ++i) {
    const int start = 20 * 60 + 10 * i, h = start / 60, m = start % 60;
    records << QStringLiteral("2007/03/31,%1:%2-%3,%4,%5,%6,0")
                   .arg(h, 2, 10, QChar('0'))
                   .arg(m, 2, 10, QChar('0'))
                   .arg((m + 10) % 60, 2, 10, QChar('0'))
                   .arg(QString::number(i % 9) + QStringLiteral(".5"), QString::number(i % 5) + QStringLiteral(".0"),
                        WindDirName(i % 17));
  }
  // The month's file takes its name from DataFile[1] with two digits each for year and month put
  // before the extension: aData.csv becomes aData0703.csv for March 2007.
  ASSERT_EQ(writeLinesAtomic(path(QStringLiteral("aData0703.csv")), records), 0);
  prgClock().restore(*DateTime::fromParts(2007, 4, 1, 0, 0, 30));
  auto screen = std::make_shared<WindObservation>(
      [](WindObservation& o) -> WindView* { return new WindWindow(o, /*realTimer*/ false); });
  screens().anemo = screen;
  main->mnuViewAnemoMea_Click();
  ASSERT_NE(main->activeChild(), nullptr);
  ASSERT_EQ(main->activeChild()->kind(), WindowKind::WindObservation);
  QPointer<ChildWindow> windWindow = main->activeChild();
  // Row 24 holding the last period confirms that the screen has read the file whole and added
  // nothing. The row numbers used below depend on it.
  ASSERT_EQ(screen->msfList.text(24, 2), QStringLiteral("23:50"));

  // 21:00 .. 22:59: rows 7 .. 18, written as the file has them.
  answerRange(31, 21, 31, 22);
  const QString part = path(QStringLiteral("part.csv"));
  files->answers = {part};
  main->trigger(QStringLiteral("mnuFileAria"));
  // An hour holds six periods, so six records, 0 to 5, come before 21:00, and the two chosen hours
  // hold twelve. That is mid(6, 12), or list rows 7 to 18.
  EXPECT_EQ(readAllLines(part), records.mid(6, 12));
  EXPECT_TRUE(tvtest::readBytes(part).endsWith("\r\n"));
  // The file opens as a wind graph of those rows.
  WindGraphWindow* g = openWindDataGraph(part);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->data.list.count(), 12);

  // The whole list at once (OK with the range as offered), through the
  // screen's own window.
  modal->byTitle.clear();
  modal->byTitle.append({QStringLiteral("範囲を指定して保存"), [](QDialog& d) {
                           // Presses OK with the range untouched. The handler then returns the
                           // result that the dialog itself has set, not one chosen by the test.
                           static_cast<AriaSaveDialog&>(d).cmdOK_Click();
                           return d.result();
                         }});
  const QString all = path(QStringLiteral("all.csv"));
  files->answers = {all};
  // Opening the part as a graph made that window the active one. The File items act on the active
  // window, so the screen's window has to come forward again before its list can be saved.
  bringWindowForward(windWindow.data());
  ASSERT_EQ(main->activeChild(), windWindow.data());
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_EQ(readAllLines(all), records);

  // Save as writes every period of the list the same way.
  const QString whole = path(QStringLiteral("whole.csv"));
  files->answers = {whole};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(readAllLines(whole), records);
  EXPECT_TRUE(tvtest::readBytes(whole).endsWith("\r\n"));

  // Destroys the windows while their screen is still registered, then puts a plain screen in its
  // place for the tests that follow. TearDown's own reset of main then has nothing left to do.
  main.reset();
  screens().anemo = std::make_shared<AnemoScreen>();
}

TEST_F(WindLogTest, TheCombinedDisplayLaysTheDaysRainUnderTheLine) {
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 144, 10));
  ASSERT_NE(w, nullptr);
  messages->clear();
  w->mnuEditDoubleView_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("雨量ｸﾞﾗﾌが開いていないため、合成表示はできません。"));

  const QString rain = path(QStringLiteral("rain.csv"));
  QString s;
  // The amounts repeat 0, 1, 2 over ten hours: 0 1 2 0 1 2 0 1 2 0. Four of them are zero and draw
  // no bar, which leaves the six bars expected below.
  for (int h = 0; h < 10; ++h) s += QStringLiteral("2024/03/04,%1:59,%2,,,\r\n").arg(h, 2, 10, QChar('0')).arg(h % 3);
  tvtest::writeText(rain, s);
  RainGraphWindow* g = openRainDataGraph(rain);
  ASSERT_NE(g, nullptr);
  // The rain graph is looked up through this reference, so it is set to the window just opened
  // before the display is asked for again.
  app().GraphForm = g;
  messages->clear();
  w->mnuEditDoubleView_Click();
  EXPECT_TRUE(messages->shown.isEmpty());
  // DoubleTopRow is the rain list's first row for the day in view, counted from 1; 0 means that no
  // rain is laid under. While it is set the enlarging item is disabled, and the page source
  // carries the same row. The reset takes both back.
  EXPECT_EQ(w->view.DoubleTopRow, 1);
  EXPECT_EQ(w->view.graph.tagged("rainBar").size(), 6u);   // hours with rain among the 10 rows
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuFormBig")));
  EXPECT_EQ(w->pageSource().doubleTopRow, 1);
  w->mnuEditReset_Click();
  EXPECT_EQ(w->view.DoubleTopRow, 0);
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuFormBig")));
}

TEST_F(WindLogTest, ClosingAWindGraphTellsTheDownload) {
  struct WindDownload : LoggerScreen {
    std::vector<const QWidget*> closed;
    // Keeps the pointer for comparison. By the time it is checked the graph window has been
    // deleted, so it must not be dereferenced.
    void graphClosed(const QWidget* w) override { closed.push_back(w); }
  };
  auto dl = std::make_shared<WindDownload>();
  screens().anemoDownLoad = dl;
  WindGraphWindow* w = openWind(windPeriodLines(4, 0, 20, 10));
  ASSERT_NE(w, nullptr);
  main->trigger(QStringLiteral("mnuFileClose"));
  settle();
  ASSERT_EQ(dl->closed.size(), 1u);
  EXPECT_EQ(dl->closed[0], w);
}

// ---------------------------------------------------------------- alarm log

TEST_F(WindLogTest, AlarmLogOpensSavesAsByteForByteAndEverySaveUnloads) {
  AlarmLogWindow* w = openLog(logRecords(40));
  ASSERT_NE(w, nullptr);
  const QString file = path(QStringLiteral("alarm.csv"));
  EXPECT_EQ(w->windowTitle(), file + QStringLiteral("の警報ﾛｸﾞ"));
  EXPECT_EQ(app().LogForm.data(), w);
  EXPECT_EQ(w->formWidth(), 6300);
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuFileSave")));

  // Save as through the File router (the toolbar's save key).
  QPointer<AlarmLogWindow> guard(w);
  files->answers = {path(QStringLiteral("copy.csv"))};
  main->trigger(QStringLiteral("mnuFileRename"));
  settle();
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("copy.csv"))), tvtest::readBytes(file));
  EXPECT_FALSE(guard);

  // A failed save reports once; the window unloads all the same.
  w = openLog(logRecords(10), QStringLiteral("ten.csv"));
  ASSERT_NE(w, nullptr);
  guard = w;
  messages->clear();
  // The folder does not exist, so the file cannot be created and the write fails.
  files->answers = {QStringLiteral("/nonexistent-folder/x/log.csv")};
  w->mnuFileRename_Click();
  settle();
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  EXPECT_FALSE(guard);
}

TEST_F(WindLogTest, AlarmLogSortMoveAndRangeSaveKeepTheFileOrderOfFields) {
  // Mixed on purpose, and with numbers whose text order differs from their order in time: as text
  // "10分" comes before "1分" and "24時間" before "30分". The expected result puts the intensity first
  // and then goes by duration from 1 minute to 24 hours.
  const QStringList types{QStringLiteral("24時間"), QStringLiteral("1分"), QStringLiteral("強度"),
                          QStringLiteral("1時間"), QStringLiteral("30分"), QStringLiteral("5分"), QStringLiteral("10分")};
  QStringList records;
  for (int i = 0; i < types.size(); ++i)
    records << alarmLogRecord(*DateTime::fromParts(2024, 1, 1), QStringLiteral("10:%1").arg(i, 2, 10, QChar('0')),
                              QStringLiteral("1.0"), types[i], 1, 0);
  AlarmLogWindow* w = openLog(records);
  ASSERT_NE(w, nullptr);
  // Sort by "警報種類" (a click on its title, then the shortcut menu).
  w->msfLog_MouseDown(Qt::LeftButton, 3);
  w->msfLog_MouseUp(3);
  w->mnuScutSortUp_Click();
  QStringList order;
  for (int r = 1; r <= 7; ++r) order << w->list.text(r, 3);
  EXPECT_EQ(order, (QStringList{QStringLiteral("強度"), QStringLiteral("1分"), QStringLiteral("5分"), QStringLiteral("10分"),
                                QStringLiteral("30分"), QStringLiteral("1時間"), QStringLiteral("24時間")}));
  // Drag "警報種類" onto "日付".
  w->msfLog_MouseDown(Qt::LeftButton, 3);
  w->msfLog_MouseUp(0);
  EXPECT_EQ(w->list.text(0, 0), QStringLiteral("警報種類"));
  EXPECT_EQ(w->logView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("警報種類"));
  // The tool tip over the title row only.
  w->msfLog_MouseMove(100, 100);
  EXPECT_EQ(w->toolTipText(), kLogDragTip);
  // The positions are in twips. The title row is 14 pixels high, 14 × 15 = 210 twips, so 100 lies
  // inside it and 210 is the first position below.
  w->msfLog_MouseMove(100, 210);
  EXPECT_TRUE(w->toolTipText().isEmpty());
  // Range: the first three shown rows, selected upwards; fields in file order.
  w->list.Row = 3;
  // The selection's end lies above its start, and the save must put the two in order. Three rows
  // are then written, from row 1 to row 3.
  w->list.RowSel = 1;
  files->answers = {path(QStringLiteral("part.csv"))};
  w->mnuFileAria_Click();   // the window's own item
  // The save has unloaded the window, so the pointer is cleared before the deletion runs and
  // cannot be used by mistake.
  w = nullptr;
  settle();
  const QByteArray part = tvtest::readBytes(path(QStringLiteral("part.csv")));
  EXPECT_EQ(part.count('\n'), 3);
  // After the sort the first row is the intensity record, number 2 of the input and so at 10:02.
  // Its type is still the fourth field of the line, although the column is now shown first.
  EXPECT_TRUE(part.startsWith(tv::cp932::encode(QStringLiteral("#2024-01-01#,\"10:02\",\"1.0\",\"強度\""))))
      << part.toStdString();
}

// The six columns (five for a wind log) lie within the list's width, with
// or without its scroll bar; 31 records show without scrolling.
TEST_F(WindLogTest, AlarmLogShowsEveryColumnWithinItsWidth) {
  struct Case {
    const char* name;
    bool wind;
    int records;
    int columns;
    bool scrolls;
  } cases[] = {{"rain, 31", false, 31, 6, false},
               {"rain, 40", false, 40, 6, true},
               {"wind, 10", true, 10, 5, false},
               {"wind, 40", true, 40, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList records;
    for (int i = 0; i < c.records; ++i)
      records << alarmLogRecord(*DateTime::fromParts(2024, 1, 1 + i / 24), QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar('0')),
                                QStringLiteral("123.5"), c.wind ? QStringLiteral("瞬間") : QStringLiteral("24時間"), 2,
                                c.wind ? 2 : 1);
    AlarmLogWindow* w = openLog(records, QString::fromLatin1(c.name) + QStringLiteral(".csv"));
    ASSERT_NE(w, nullptr);
    QTableView* v = w->logView();
    QApplication::processEvents();
    // With 31 records the scroll bar is hidden, with 40 it is visible and takes room from the
    // viewport. The columns keep the same total width in both cases and must fit either way.
    EXPECT_EQ(v->verticalScrollBar()->isVisible(), c.scrolls);
    const QHeaderView* h = v->horizontalHeader();
    int width = 0;
    for (int col = 0; col < c.columns; ++col) {
      EXPECT_LE(h->sectionPosition(col) + h->sectionSize(col), v->viewport()->width()) << col;
      width += h->sectionSize(col);
    }
    // 375 pixels. The five columns of a wind log share the same total as the six of a rain log, so
    // a missing column is made up for by the others.
    EXPECT_EQ(width, 5625 / 15);
    EXPECT_EQ(h->height(), 14);
    EXPECT_EQ(v->rowHeight(0), 14);
    // A dragged column keeps its width.
    const int typeWidth = h->sectionSize(3);
    w->msfLog_MouseDown(Qt::LeftButton, 3);
    w->msfLog_MouseUp(0);
    EXPECT_NEAR(h->sectionSize(0), typeWidth, 1);   // edges fall on whole pixels
    w->closeFor(CloseReason::Code);
    settle();
  }
}

// Values with their units as long as a log holds them (a 96-hour total of
// 1234.5 mm, an intensity of 211.9 mm/h, a gust of 99.9 m/s): every text of
// the list shows whole in its column, in the list's own font.
TEST_F(WindLogTest, AlarmLogShowsItsLongestValuesWhole) {
  struct Record {
    const char* value;
    const char* type;
  };
  struct Case {
    const char* name;
    std::vector<Record> records;
    int columns;
    const char* longest;
  } cases[] = {{"rain", {{"1234.5", "96時間"}, {"211.9", "強度"}, {"5.5", "1時間"}}, 6, "1234.5mm"},
               {"wind", {{"99.9", "瞬間"}, {"45.2", "平均"}}, 5, "99.9m/s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    for (size_t i = 0; i < c.records.size(); ++i)
      lines << alarmLogRecord(*DateTime::fromParts(2024, 12, 31), QStringLiteral("23:5%1").arg(i),
                              QString::fromUtf8(c.records[i].value), QString::fromUtf8(c.records[i].type), 2, 1);
    AlarmLogWindow* w = openLog(lines, QString::fromLatin1(c.name) + QStringLiteral(".csv"));
    ASSERT_NE(w, nullptr);
    QTableView* v = w->logView();
    QApplication::processEvents();
    const QHeaderView* h = v->horizontalHeader();
    const QFontMetrics fm = v->fontMetrics();
    // Guards the loop against passing for the wrong reason. The log stores "1234.5" and the list
    // adds the unit, so the text "1234.5mm" must turn up in some cell for its width to have been
    // tested.
    bool sawLongest = false;
    for (int r = 0; r < v->model()->rowCount(); ++r)
      for (int col = 0; col < c.columns; ++col) {
        const QString t = v->model()->index(r, col).data().toString();
        sawLongest = sawLongest || t == QString::fromUtf8(c.longest);
        // The cell's room: its section less the grid line and a pixel each side.
        EXPECT_EQ(fm.elidedText(t, Qt::ElideRight, h->sectionSize(col) - 3), t) << t.toStdString();
      }
    EXPECT_TRUE(sawLongest);
    w->closeFor(CloseReason::Code);
    settle();
  }
}

// 範囲選択, then a drag from row 3 to row 10 or a click on row 3 and a
// Shift-click on row 10: the view shows those rows chosen, and the range
// save writes exactly them.
TEST_F(WindLogTest, AlarmLogRangeByDragOrShiftClickSavesThoseRows) {
  const QStringList records = logRecords(20);
  for (bool shiftClick : {false, true}) {
    SCOPED_TRACE(shiftClick);
    // Opened anew for each way of selecting, as the save at the end of a round unloads the window.
    AlarmLogWindow* w = openLog(records);
    ASSERT_NE(w, nullptr);
    QTableView* v = w->logView();
    QWidget* port = v->viewport();
    // Takes list rows, which count from 1 with the titles as row 0, while the model counts records
    // from 0. The position is worked out at each call, from the view as it is then.
    auto cell = [&](int row) { return v->visualRect(v->model()->index(row - 1, 0)).center(); };
    // A right press on 日付 opens the shortcut menu; 範囲選択.
    QTest::mousePress(port, Qt::RightButton, {}, cell(1));
    QTest::mouseRelease(port, Qt::RightButton, {}, cell(1));
    ASSERT_TRUE(w->mnuScut()->isVisible());
    // The menu is hidden and its action triggered by name instead of by a click in the popup. The
    // main window is then made the active one again, ahead of the mouse events on the list.
    w->mnuScut()->hide();
    QApplication::setActiveWindow(main.get());
    w->mnuScut()->findChild<QAction*>(QStringLiteral("mnuScutAria"))->trigger();
    // The menu item switches the list to mode 0, in which the presses that follow select cells.
    EXPECT_EQ(w->list.SelectionMode, 0);
    if (shiftClick) {
      QTest::mouseClick(port, Qt::LeftButton, {}, cell(3));
      QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, cell(10));
    } else {
      QTest::mousePress(port, Qt::LeftButton, {}, cell(3));
      QTest::mouseMove(port, cell(6));
      QTest::mouseMove(port, cell(10));
      QTest::mouseRelease(port, Qt::LeftButton, {}, cell(10));
    }
    std::set<std::pair<int, int>> chosen;
    // Turned back into list rows by adding 1. A set is used because the order of the selected
    // indexes does not matter.
    for (const QModelIndex& i : v->selectionModel()->selectedIndexes()) chosen.insert({i.row() + 1, i.column()});
    std::set<std::pair<int, int>> rows3to10;
    // The pointer stays in the first column, so just those cells are chosen. The save still writes
    // each of the rows with all its fields.
    for (int r = 3; r <= 10; ++r) rows3to10.insert({r, 0});
    EXPECT_EQ(chosen, rows3to10);

    const QString out = path(QStringLiteral("range.csv"));
    // Both rounds write to the same name; removing it keeps the second from passing on the first
    // one's file.
    QFile::remove(out);
    files->answers = {out};
    w->action(QStringLiteral("mnuFileAria"))->trigger();
    settle();
    // List rows 3 to 10 are the records with index 2 to 9, hence mid(2, 8). The join puts no line
    // break behind the last record, so it is added for the comparison.
    EXPECT_EQ(tvtest::readBytes(out), cp932::encode(records.mid(2, 8).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
}

TEST_F(WindLogTest, AForeignFileOpenedAsAnAlarmLogIsRefused) {
  const QString file = path(QStringLiteral("rData.csv"));
  // A line of a rain data file, whose fields are not those of an alarm record.
  tvtest::writeText(file, QStringLiteral("2004/05/01,13:59,1.5,,,\r\n"));
  messages->clear();
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpenLog"));
  // Lets the refused window be deleted before the check that no child is active.
  settle();
  EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1);
  EXPECT_EQ(main->activeChild(), nullptr);
}

TEST_F(WindLogTest, AlarmLogOf129RecordsPrintsTwoPagesAndPreviewsThem) {
  // A page takes 128 records, in two grids of 64 below a title row. Record 129 is thus the one
  // that forces a second page and the sole record on it.
  AlarmLogWindow* w = openLog(logRecords(129));
  ASSERT_NE(w, nullptr);
  messages->clear();
  w->mnuFilePrint_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷"));
  EXPECT_EQ(pdfPages(pdf), 2);

  QStringList seen;
  modal->byTitle.append({QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), [&](QDialog& d) {
                           auto& v = static_cast<AlarmLogPreviewWindow&>(d);
                           seen << v.mnuNext->text() << v.mnuFront->text() << v.lblPage->text();
                           EXPECT_TRUE(v.mnuNext->isEnabled());
                           EXPECT_FALSE(v.mnuFront->isEnabled());
                           v.mnuNext->trigger();
                           // Row 0 of the grid is the title row, so row 1 is the page's first
                           // record. It is index 128 of logRecords(), which falls on 1 + 128 / 24
                           // = day 6.
                           seen << v.lblPage->text() << v.msfPrint(0)->item(1, 0)->text();
                           EXPECT_FALSE(v.mnuNext->isEnabled());
                           // A changed title is the printed one.
                           modal->byTitle.append({QStringLiteral("ﾀｲﾄﾙ変更"), [](QDialog& t) {
                                                    // This handler is queued from inside the preview's
                                                    // own, because the title dialog opens on top of it.
                                                    // It has to be in place before mnuTitle is
                                                    // triggered, and the print comes after, so that it
                                                    // runs with the changed title.
                                                    static_cast<TitleDialog&>(t).Title = QStringLiteral("新しい題");
                                                    return int(QDialog::Accepted);
                                                  }});
                           v.mnuTitle->trigger();
                           v.mnuPrint->trigger();
                           return int(QDialog::Rejected);
                         }});
  w->mnuFilePrintView_Click();
  // If the preview had not opened, the list would be empty. The assertion stops the test before
  // the entries are read by index.
  ASSERT_EQ(seen.size(), 5);
  EXPECT_EQ(seen[0], QStringLiteral("次ページ(&N)"));
  EXPECT_EQ(seen[1], QStringLiteral("前ページ(&F)"));
  EXPECT_EQ(seen[2], QStringLiteral("Page 1"));
  EXPECT_EQ(seen[3], QStringLiteral("Page 2"));
  EXPECT_EQ(seen[4], QStringLiteral("2024/01/06"));
}

// Printed through their windows on an office printer (its printable area
// inside the sheet), with a stored 20 mm top margin: every record of a
// 131-record alarm log and of a day of 1-minute wind periods reaches the
// paper, and nothing lies outside the printable area.
TEST_F(WindLogTest, LogAndWindDayPrintWholeInsideAnOfficePrintersArea) {
  // Sets up the shared printer anew in place of the plain PDF output from the fixture, still
  // writing to the same file, so that printedFaults() can read it below.
  tvtest::setUpOfficePrinter(graphPrinter(), pdf);
  SaveSclPos(0, -1080);
  vars().DataPrint = 1;
  struct Case {
    const char* name;
    // The window is opened inside the function, when its case's turn comes. A failed ASSERT in it
    // leaves just the function; the message count after c.print() is what then ends the test.
    std::function<void()> print;
    QStringList records;   // a word of each record: each as often in the PDF as here
  };
  std::vector<Case> cases;
  QStringList days;
  // One date for each record, repeated as the log repeats it: 24 times for each of the first five
  // days and 131 - 120 = 11 times for the sixth. A lost record lowers the count of its date.
  for (int i = 0; i < 131; ++i) days << QStringLiteral("2024/01/%1").arg(1 + i / 24, 2, 10, QChar('0'));
  cases.push_back({"alarm log of 131 records",
                   [&] {
                     AlarmLogWindow* w = openLog(logRecords(131));
                     ASSERT_NE(w, nullptr);
                     w->mnuFilePrint_Click();
                   },
                   days});
  QStringList minutes;
  for (int t = 0; t < 1440; ++t) minutes << QStringLiteral("%1:%2").arg(t / 60, 2, 10, QChar('0')).arg(t % 60, 2, 10, QChar('0'));
  cases.push_back({"wind day of 1-minute periods",
                   [&] {
                     WindGraphWindow* w = openWind(windPeriodLines(4, 0, 1440, 1));
                     ASSERT_NE(w, nullptr);
                     w->mnuFilePrint_Click();
                   },
                   minutes});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the page of the case before, so that a job that wrote nothing cannot be judged by an
    // old file.
    QFile::remove(pdf);
    messages->clear();
    c.print();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("印刷"));
    const QStringList faults = tvtest::printedFaults(pdf, tvtest::officePrintableArea(), c.records);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first: " << faults.mid(0, 5).join(QStringLiteral("; ")).toStdString();
  }
}

namespace {

// A preview grid shows its whole block: every row and column in view,
// unscrolled, inside the preview, and every text within its cell.
void expectWholeBlockInView(const QDialog& preview, const QTableWidget* g) {
  // One title row and 64 records, with six columns. The positions below use the last indexes, 64
  // and 5. A failed assertion returns from this helper alone, and the calling test goes on to its
  // next grid.
  ASSERT_EQ(g->rowCount(), 65);
  ASSERT_EQ(g->columnCount(), 6);
  const QWidget* port = g->viewport();
  // A first row at 0 means that the grid is not scrolled. With the last row's lower edge inside
  // the viewport as well, the rows between must be in view; the columns are checked in the same
  // way.
  EXPECT_EQ(g->rowViewportPosition(0), 0);
  EXPECT_LE(g->rowViewportPosition(64) + g->rowHeight(64), port->height());
  EXPECT_EQ(g->columnViewportPosition(0), 0);
  EXPECT_LE(g->columnViewportPosition(5) + g->columnWidth(5), port->width());
  EXPECT_TRUE(preview.rect().contains(g->geometry()));
  const QFontMetrics fm(g->font());
  for (int r = 0; r < 65; ++r)
    for (int c = 0; c < 6; ++c) {
      const QTableWidgetItem* it = g->item(r, c);
      // A cell that was never filled has no item, and item() then returns null.
      if (it) {
        // Blanks at either end are padding and may run over the edge, so they are left out of the
        // measured width.
        EXPECT_LE(fm.horizontalAdvance(it->text().trimmed()), g->columnWidth(c)) << it->text().toStdString();
      }
    }
}

}  // namespace

TEST_F(WindLogTest, AlarmLogPreviewShowsTheWholePrintedPageInItsTwoGrids) {
  // Exactly one page, 2 × 64 records, so that both grids are full to their last row and the widest
  // and lowest cells are in use.
  AlarmLogWindow* w = openLog(logRecords(128));
  ASSERT_NE(w, nullptr);
  int grids = 0;
  modal->byTitle.append({QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), [&](QDialog& d) {
                           auto& v = static_cast<AlarmLogPreviewWindow&>(d);
                           for (int k = 0; k < 2; ++k) {
                             SCOPED_TRACE(k);
                             expectWholeBlockInView(d, v.msfPrint(k));
                             ++grids;
                           }
                           return int(QDialog::Rejected);
                         }});
  w->mnuFilePrintView_Click();
  // The checks are made inside the preview's handler. The count proves that it ran and reached
  // both grids.
  EXPECT_EQ(grids, 2);
}

// ---------------------------------------------------------------- header and error-log files

TEST_F(WindLogTest, HeaderAndErrorLogFilesAskForTheirWindows) {
  struct Case {
    QString firstItem, text;
  };
  // The first field of the file tells what it is, a header list or an error log, and picks the
  // text. With neither collection window open, the user is told which one to open first, and no
  // graph window is left behind.
  for (const Case& c : {Case{QStringLiteral("ﾍｯﾀﾞ"), QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ﾍｯﾀﾞ収集]でﾍｯﾀﾞ収集画面を開いてから行って下さい。")},
                        Case{QStringLiteral("ｴﾗｰﾛｸﾞ"),
                             QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ｴﾗｰﾛｸﾞ収集]でｴﾗｰﾛｸﾞ収集画面を開いてから行って下さい。")}}) {
    const QString file = path(QStringLiteral("m.csv"));
    tvtest::writeText(file, c.firstItem + QStringLiteral(",1,2,3,4\r\n"));
    messages->clear();
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpen"));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, c.text);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("開く"));
    EXPECT_TRUE(main->children().isEmpty());
  }
}

TEST_F(WindLogTest, HeaderAndErrorLogFilesGoToTheirActiveWindows) {
  struct Maintenance : LoggerScreen {
    QStringList read, written;
    // The comma operator does both steps in one line: << binds tighter, so the name is added
    // first, and the value returned is true, which reports success to the caller.
    bool HeaderRead(const QString& f) override { return read << f, true; }
    bool ErrLogRead(const QString& f) override { return read << f, true; }
    bool HeaderWrite(const QString& f) override { return written << f, true; }
    bool ErrLogWrite(const QString& f) override { return written << f, true; }
  };
  // Two separate recorders, so that a file sent to the wrong screen would be missing from the list
  // that is checked.
  auto header = std::make_shared<Maintenance>(), errLog = std::make_shared<Maintenance>();
  screens().header = header;
  screens().errLog = errLog;
  struct Case {
    WindowKind kind;
    QString firstItem;
    Maintenance* screen;
  };
  for (const Case& c : {Case{WindowKind::HeaderCollection, QStringLiteral("ﾍｯﾀﾞ"), header.get()},
                        Case{WindowKind::ErrLogCollection, QStringLiteral("ｴﾗｰﾛｸﾞ"), errLog.get()}}) {
    // A plain child window of the right kind is enough. The kind of the active window leads the
    // menu to the screen registered for it, and the screen does the reading and writing.
    auto* w = new ChildWindow(c.kind);
    main->addChild(w);
    const QString file = path(QStringLiteral("m.csv"));
    tvtest::writeText(file, c.firstItem + QStringLiteral(",1,2,3,4\r\n"));
    messages->clear();
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpen"));
    EXPECT_TRUE(messages->shown.isEmpty());
    // Compared as a whole list, which also shows that the file was read once and not twice.
    EXPECT_EQ(c.screen->read, QStringList{file});
    files->answers = {path(QStringLiteral("out.csv"))};
    main->trigger(QStringLiteral("mnuFileRename"));
    EXPECT_EQ(c.screen->written, QStringList{path(QStringLiteral("out.csv"))});
    w->closeFor(CloseReason::Code);
    settle();
  }
}

// A window opened from a file lays its controls over its whole area: the
// part above the status line holds them, however the window settled its
// size while it opened.
TEST_F(WindLogTest, AnOpenedWindowsControlsFillItsArea) {
  struct Case {
    const char* name;
    std::function<ChildWindow*()> open;
  };
  // Each window is opened by a function when its turn comes, so that it meets a main window from
  // which the one before has been closed.
  const std::vector<Case> cases = {
      {"alarm log", [&]() -> ChildWindow* { return openLog(logRecords(20)); }},
      {"wind graph", [&]() -> ChildWindow* { return openWind(windPeriodLines(4, 0, 62, 10)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildWindow* w = c.open();
    ASSERT_NE(w, nullptr);
    // Sizes may still change while the opening's events are pending, so these are handled before
    // the measuring.
    QApplication::processEvents();
    const QStatusBar* sb = w->statusBar();
    // The status bar takes room just when it is visible. In a window 600 pixels high with a bar of
    // 20 the body must be 580 high and start at the top left corner; with the bar hidden it takes
    // the full 600.
    const int below = sb->isVisible() ? sb->height() : 0;
    EXPECT_EQ(w->body()->geometry(), QRect(0, 0, w->width(), w->height() - below));
    w->closeFor(CloseReason::Code);
    settle();
  }
}
