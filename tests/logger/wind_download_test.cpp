// The wind logger download: record decoding, the periods of a range, the
// grid's growth, the window's start, stop and close questions, the grid
// written as a wind data file, and the receive handler against the
// pseudo-terminal instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "common/app_state.h"
#include "common/progress.h"
#include "common/frame.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "common/wind_graph_link.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_dialogs.h"
#include "logger/rain_download_window.h"
#include "logger/wind_download_window.h"
#include "logger/wind_log.h"
#include "platform/commport.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "shell/child_menus.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "storage/settings_vars.h"
#include "storage/wind_files.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"
#include "wind/wind_engine.h"
#include "wind/wind_observation.h"

#include "live_file.h"

using namespace tv;
using tvtest::at;

namespace {

// The fixed-width record splits as date 070401, start 0910, end minute 20, peak 0123, average
// 0045, direction 03 and NG count 0000. Speeds are in tenths, so 0123 shows as 12.3 and 0045 as
// 4.5.
TEST(AnemoLogDecode, RecordsCalmAndDamagedParts) {
  auto c = anemoRecordCells(QStringLiteral("07040109102001230045030000"), true);
  EXPECT_EQ(c[2], QStringLiteral("2007/04/01"));
  EXPECT_EQ(c[3], QStringLiteral("09:10-20"));
  EXPECT_EQ(c[4], QStringLiteral("12.3"));
  EXPECT_EQ(c[5], QStringLiteral("4.5"));
  EXPECT_EQ(c[6], QStringLiteral("東北東"));
  EXPECT_EQ(c[7], QStringLiteral("0"));
  // Zero speeds with direction code 16 decode as calm. The second argument is false here, so the
  // NG count cell stays empty although the record carries 0000.
  c = anemoRecordCells(QStringLiteral("070401091020") + QStringLiteral("00000000160000"), false);
  EXPECT_EQ(c[4], QStringLiteral("0.0"));
  EXPECT_EQ(c[5], QStringLiteral("0.0"));
  EXPECT_EQ(c[6], QStringLiteral("カーム"));
  EXPECT_EQ(c[7], QString());
  // Each cell on its own: a bad peak leaves only its cell empty.
  c = anemoRecordCells(QStringLiteral("070401091020x1230045030000"), false);
  EXPECT_EQ(c[4], QString());
  EXPECT_EQ(c[5], QStringLiteral("4.5"));
  // 31 February is no date, so the date cell is empty, while the period is cut from its own
  // characters and still decodes.
  c = anemoRecordCells(QStringLiteral("070231091020012300450300"), false);
  EXPECT_EQ(c[2], QString());
  EXPECT_EQ(c[3], QStringLiteral("09:10-20"));
}

// Collects column 3 of each record row. Row 0 holds the headings, so records run from 1 to
// recordCount(). An empty grid gives an empty vector, on which front() and back() must not be
// called.
std::vector<QString> periods(const AnemoLogGrid& g) {
  std::vector<QString> out;
  for (int r = 1; r <= g.recordCount(); ++r) out.push_back(g.msfList.text(r, 3));
  return out;
}

// The periods of a range, and no period that has not ended at the clock
// the download is made at (a logger holds none): the last day, or the end
// of a range by date and time, runs to the clock.
TEST(AnemoLogGenerator, PeriodsOfARangeUpToTheClock) {
  // One row of the table. With byTime false the times of day in from and to play no part in these
  // cases, and whole days are meant. With byTime true a period belongs to the range if its start
  // lies after from and not after to.
  struct Case {
    const char* name;
    DateTime from, to;
    int ave;
    bool byTime;
    DateTime clock;
    int count;
    QString first, last;
  };
  // A clock past the end of the ranges that use it, so those cases test the range rules alone. A
  // full day then gives 24 * 60 / 10 = 144 periods, or 1440 of one minute.
  const DateTime later = at(2007, 4, 3);
  const Case cases[] = {
      {"a day", at(2007, 4, 1), at(2007, 4, 1), 10, false, later, 144, "00:00-10", "23:50-00"},
      {"a day of minutes", at(2007, 4, 1), at(2007, 4, 1), 1, false, later, 1440, "00:00-01", "23:59-00"},
      {"from after a boundary", at(2007, 4, 1, 9, 5), at(2007, 4, 1, 9, 30), 10, true, later, 3, "09:10-20",
       "09:30-40"},
      {"from a boundary", at(2007, 4, 1, 9, 0), at(2007, 4, 1, 9, 30), 10, true, later, 3, "09:10-20", "09:30-40"},
      {"from and to one boundary", at(2007, 4, 1, 9, 0), at(2007, 4, 1, 9, 0), 5, true, later, 0, "", ""},
      {"minutes by time", at(2007, 4, 1, 9, 0), at(2007, 4, 1, 9, 3), 1, true, later, 3, "09:01-02", "09:03-04"},
      // Downloaded at 10:40:20: the period 10:30-40 has ended, 10:40-50 not.
      {"by date, today", at(2007, 4, 1), at(2007, 4, 1), 10, false, at(2007, 4, 1, 10, 40, 20), 64, "00:00-10",
       "10:30-40"},
      {"by date, a period ending on the clock", at(2007, 4, 1), at(2007, 4, 1), 10, false, at(2007, 4, 1, 10, 40),
       64, "00:00-10", "10:30-40"},
      {"by date, a second before", at(2007, 4, 1), at(2007, 4, 1), 10, false, at(2007, 4, 1, 10, 39, 59), 63,
       "00:00-10", "10:20-30"},
      {"by date of minutes, just after midnight", at(2007, 4, 1), at(2007, 4, 2), 1, false,
       at(2007, 4, 2, 0, 30, 20), 1440 + 30, "00:00-01", "00:29-30"},
      {"by date and time, to the clock", at(2007, 4, 1, 9, 0), at(2007, 4, 1, 10, 40), 10, true,
       at(2007, 4, 1, 10, 40, 20), 9, "09:10-20", "10:30-40"},
      {"by date and time, to after the clock", at(2007, 4, 1, 9, 0), at(2007, 4, 1, 12, 0), 10, true,
       at(2007, 4, 1, 10, 40, 20), 9, "09:10-20", "10:30-40"},
      {"by date, a range after the clock", at(2007, 4, 2), at(2007, 4, 3), 10, false, at(2007, 4, 1, 10, 40), 0, "",
       ""},
      {"by date and time, a range after the clock", at(2007, 4, 1, 11, 0), at(2007, 4, 1, 12, 0), 10, true,
       at(2007, 4, 1, 10, 40), 0, "", ""},
  };
  // By time, 09:00 to 09:30 gives starts 09:10, 09:20 and 09:30: the boundary at from is left out
  // and the one at to is kept. With the clock at 10:40 a day by date gives 10 * 6 + 4 = 64
  // periods; one second earlier 10:30-40 has not ended and 63 remain.
  for (const Case& c : cases) {
    // Puts the case name into failure messages, since the assertions below are shared by the whole
    // table.
    SCOPED_TRACE(c.name);
    AnemoLogGrid g;
    g.msfListInit(false);
    AnemoLogGenerator gen;
    // A constant draw other than zero keeps the run repeatable and away from the calm record that
    // a zero draw makes.
    gen.random = [] { return 0.5; };
    gen.start(c.from, c.to, c.ave, c.byTime, c.clock);
    // The generator hands out its records over repeated calls, so the loop goes on until run()
    // reports something other than Running. An empty range has to leave that state as well, or
    // this would not end.
    while (gen.run(g, 100, false) == AnemoLogGenerator::Running) {
    }
    ASSERT_EQ(g.recordCount(), c.count);
    // The first and last periods exist only when there are records, and front() on an empty vector
    // is undefined.
    if (c.count == 0) continue;
    EXPECT_EQ(periods(g).front(), c.first);
    EXPECT_EQ(periods(g).back(), c.last);
  }
  // A zero draw is calm.
  EXPECT_EQ(AnemoLogGenerator::record(at(2007, 4, 1, 9, 10), 10, [] { return 0.0; }),
            QStringLiteral("070401091020") + QStringLiteral("00000000160000"));
}

// A fresh grid has 24 rows, the heading and 23 records. Only the record after those adds a row,
// widens the window figure by 240 twips and scrolls the list so that the newest row is in view.
TEST(AnemoLogGrid, TheTwentyFourthRecordGrowsTheGrid) {
  AnemoLogGrid g;
  g.msfListInit(true);
  EXPECT_EQ(g.msfList.rows(), 24);
  EXPECT_EQ(g.msfList.cols(), 8);
  for (int i = 0; i < 23; ++i) g.AnemoDataDecode(QStringLiteral("07040109102001230045030000"), true);
  EXPECT_EQ(g.msfList.rows(), 24);
  EXPECT_EQ(g.widthTwips, 9075);
  g.AnemoDataDecode(QStringLiteral("07040109102001230045030000"), true);
  EXPECT_EQ(g.msfList.rows(), 25);
  EXPECT_EQ(g.widthTwips, 9075 + 240);
  EXPECT_EQ(g.msfList.topRow(), 2);
  // A lone carriage return is the end mark of a transfer, not a record, so it must not add a row.
  g.AnemoDataDecode(QStringLiteral("\r"), true);
  EXPECT_EQ(g.recordCount(), 24);
  // Setting the grid up again without the maintenance flag drops the eighth column, the NG count,
  // and leaves the average direction as the last one.
  g.msfListInit(false);
  EXPECT_EQ(g.msfList.cols(), 7);
  EXPECT_EQ(g.msfList.text(0, 6), QStringLiteral("平均風向"));
}

// Runs the real main window with the download screens installed, while message boxes, file choices
// and the selection dialog get scripted answers. The tests open the download window from the menu
// and drive its timer by hand, so no test waits for real time.
class WindDownloadTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlWind;
    // The days downloaded below have all ended.
    app().clock.PrgDate = at(2007, 5, 1);
    // Ten-minute periods, on which the record counts expected below rest: 144 for a day by date.
    vars().AveTime = 10;
    installMenuRules();
    installLoggerDownloads();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void TearDown() override {
    // The window has to go before the base class tears down. Left to the member's destructor it
    // would outlive ProgramTest::TearDown().
    main.reset();
    ProgramTest::TearDown();
  }
  // The cast is unchecked, so it holds only while the registered download screen is a
  // WindDownloadScreen, as installLoggerDownloads() in SetUp() arranges.
  WindDownloadScreen& screen() { return static_cast<WindDownloadScreen&>(*screens().anemoDownLoad); }
  WindDownloadWindow* open() {
    main->trigger(QStringLiteral("mnuViewAnemoLoad"));
    return screen().window();
  }
  // Scripts the answer to the selection dialog, which the download command opens later. Kind 0
  // cancels, 1 takes the range by date and 2 by date and time. Clearing the list first makes the
  // latest call the one that counts.
  void chooseKind(int kind) {
    modal->byTitle.clear();
    modal->byTitle.push_back({QStringLiteral("ﾛｶﾞｰ吸い上げ選択"), [kind](QDialog& d) {
                                auto& s = static_cast<DownSelectDialog&>(d);
                                if (kind == 0) {
                                  s.cmdCansel->click();
                                  return int(QDialog::Rejected);
                                }
                                s.optSelect[kind - 1]->setChecked(true);
                                s.cmdStart->click();
                                return int(QDialog::Accepted);
                              }});
  }
  // Writes the range into the combo boxes by index: years count from 2000, months and days from 1,
  // hours and minutes from 0. The year 2007 is index 7 and April is index 3.
  void setRange(WindDownloadWindow* w, DateTime from, DateTime to) {
    for (int i = 0; i < 2; ++i) {
      const DateTime d = i == 0 ? from : to;
      w->cmbYear[i]->setCurrentIndex(d.year() - 2000);
      w->cmbMonth[i]->setCurrentIndex(d.month() - 1);
      w->cmbDay[i]->setCurrentIndex(d.day() - 1);
      w->cmbHour[i]->setCurrentIndex(d.hour());
      w->cmbMini[i]->setCurrentIndex(d.minute());
    }
  }
  // Runs a whole download: the dialog answer and the range must be in place before the command is
  // clicked, because the click reads both. The window is then ticked until it stops downloading.
  void download(WindDownloadWindow* w, int kind, DateTime from, DateTime to) {
    chooseKind(kind);
    setRange(w, from, to);
    int n = 0;
    // Gives the fixed sequence 0.00, 0.37, 0.74, 0.11 and so on. As 37 and 100 share no factor, it
    // passes through all hundred values before repeating, so rows differ and the zero draw for
    // calm occurs too.
    w->generator.random = [&n] { return ((n++ * 37) % 100) / 100.0; };
    w->mnuFileLog_Click();
    // Bounds the loop, so a download that does not finish fails in the test's own checks and does
    // not hang the run.
    int guard = 0;
    while (w->downloading() && ++guard < 100000) w->generatorTick();
  }
  std::unique_ptr<MainWindow> main;
};

TEST_F(WindDownloadTest, ADateAndTimeRangeIsWrittenAsAFileTheReadersTakeUnchanged) {
  WindDownloadWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("風速ﾃﾞｰﾀ収集"));
  // The starts after 09:05 and up to 09:55 are 09:10, 09:20, 09:30, 09:40 and 09:50, which makes
  // five records.
  download(w, 2, at(2007, 4, 1, 9, 5), at(2007, 4, 1, 9, 55));
  ASSERT_EQ(w->grid.recordCount(), 5);
  // The flag follows the data through these tests: 5 while downloading, 3 with rows not yet saved,
  // 2 once they are written and 1 after conversion to a graph.
  EXPECT_EQ(screen().dLoadFlag(), 3);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げが終了しました。"));
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuFileRename")));
  EXPECT_TRUE(toolBar().buttons[3].enabled);

  // The main window's save-as writes the grid.
  const QString file = path(QStringLiteral("wind.csv"));
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(screen().dLoadFlag(), 2);
  const QStringList lines = readAllLines(file);
  ASSERT_EQ(lines.size(), 5);
  // The record parser is given the file's raw bytes, not decoded text. Splitting at the line feed
  // leaves one more byte at the end of each line, the carriage return, which chopped(1) removes
  // below.
  const QList<QByteArray> raw = tvtest::readBytes(file).split('\n');
  for (int i = 0; i < 5; ++i) {
    // Outside maintenance mode the grid has no NG count column, so the last field of the file is
    // written as 0.
    EXPECT_TRUE(lines[i].endsWith(QStringLiteral(",0"))) << lines[i].toStdString();
    const auto rec = parseWindRecord(raw[i].chopped(1));
    ASSERT_TRUE(rec.has_value()) << lines[i].toStdString();
    // File line i belongs to grid row i + 1, because row 0 holds the headings.
    EXPECT_EQ(rec->date.format(QStringLiteral("yyyy/MM/dd")), w->grid.msfList.text(i + 1, 2));
    EXPECT_EQ(QStringLiteral("%1:%2").arg(rec->startHour, 2, 10, QLatin1Char('0')).arg(rec->startMinute, 2, 10, QLatin1Char('0')),
              w->grid.msfList.text(i + 1, 3).left(5));
    EXPECT_EQ(Format(rec->peak, QStringLiteral("#0.0")), w->grid.msfList.text(i + 1, 4));
    EXPECT_EQ(Format(rec->average, QStringLiteral("#0.0")), w->grid.msfList.text(i + 1, 5));
    EXPECT_EQ(rec->direction, w->grid.msfList.text(i + 1, 6));
  }
  EXPECT_EQ(w->grid.msfList.text(1, 3), QStringLiteral("09:10-20"));
  EXPECT_TRUE(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")) == 0);
}

TEST_F(WindDownloadTest, MaintenanceModeWritesTheNgCountAndAFailedWriteIsNotASave) {
  // Maintenance mode is recognised by this menu being visible. It has to be shown before the
  // download, since the grid's columns are fixed when the download sets the grid up.
  mainMenus().setVisible(QStringLiteral("mnuMente"), true);
  WindDownloadWindow* w = open();
  download(w, 1, at(2007, 4, 1), at(2007, 4, 1));
  ASSERT_EQ(w->grid.recordCount(), 144);
  EXPECT_EQ(w->grid.msfList.cols(), 8);
  // The folder does not exist, so the write fails with one message. The flag must stay 3, or the
  // window would later close without asking about rows that were not saved.
  w->DataWrite(QStringLiteral("/nonexistent-folder/x/wind.csv"));
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  EXPECT_EQ(screen().dLoadFlag(), 3);
  const QString file = path(QStringLiteral("mente.csv"));
  w->DataWrite(file);
  EXPECT_EQ(screen().dLoadFlag(), 2);
  const QStringList lines = readAllLines(file);
  ASSERT_EQ(lines.size(), 144);
  EXPECT_TRUE(lines.back().startsWith(QStringLiteral("2007/04/01,23:50-00,")));
  EXPECT_TRUE(lines.back().endsWith(QStringLiteral(",0")));
  // A grid set up outside maintenance mode, written after the unlock: 0.
  mainMenus().setVisible(QStringLiteral("mnuMente"), false);
  // Two records, starting 09:10 and 09:20, in a grid of seven columns.
  download(w, 2, at(2007, 4, 1, 9, 0), at(2007, 4, 1, 9, 20));
  mainMenus().setVisible(QStringLiteral("mnuMente"), true);
  w->DataWrite(file);
  EXPECT_EQ(readAllLines(file).size(), 2);
  EXPECT_TRUE(readAllLines(file).front().endsWith(QStringLiteral(",0")));
}

TEST_F(WindDownloadTest, StopCancelAndRefusedRanges) {
  WindDownloadWindow* w = open();
  chooseKind(1);
  // A whole month by date is 30 * 144 = 4320 records, enough for the download to be still running
  // after one tick.
  setRange(w, at(2007, 4, 1), at(2007, 4, 30));
  w->mnuFileLog_Click();
  EXPECT_EQ(screen().dLoadFlag(), 5);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("通信中....."));
  w->generatorTick();
  const int rows = w->grid.recordCount();
  w->mnuFileLogStop_Click();
  // A tick that arrives after the stop must add nothing. The rows already received stay in the
  // grid and count as unsaved data, hence flag 3.
  w->generatorTick();
  EXPECT_EQ(w->grid.recordCount(), rows);
  EXPECT_EQ(screen().dLoadFlag(), 3);
  EXPECT_EQ(messages->count(QStringLiteral("風速ﾃﾞｰﾀ収集")), 1);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げを中止しました。"));

  // Cancelling the dialog leaves the grid as it was; only SelFlag goes to 0.
  chooseKind(0);
  w->mnuFileLog_Click();
  EXPECT_EQ(screen().SelFlag, 0);
  EXPECT_EQ(w->grid.recordCount(), rows);

  chooseKind(2);
  // The end lies one minute before the start. The range is refused before the grid is set up
  // again, so the earlier rows survive.
  setRange(w, at(2007, 4, 1, 10, 0), at(2007, 4, 1, 9, 59));
  w->mnuFileLog_Click();
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("設定した範囲は読み込めません。"));
  EXPECT_EQ(w->grid.recordCount(), rows);
  // Index 1 is February. The boxes do not limit each other, so an impossible date can be chosen
  // and has to be refused by the command.
  w->cmbMonth[0]->setCurrentIndex(1);
  w->cmbDay[0]->setCurrentIndex(29);   // 30 February
  w->mnuFileLog_Click();
  // Three messages under this title so far: the stop, the reversed range and the impossible date.
  // The cancelled dialog showed none.
  EXPECT_EQ(messages->count(QStringLiteral("風速ﾃﾞｰﾀ収集")), 3);
  EXPECT_EQ(screen().SelFlag, 2);

  // The graph command before any graph window exists: no rows, a message.
  AnemoLogGrid empty;
  w->grid.msfListInit(false);
  w->mnuViewGraph_Click();
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾃﾞｰﾀがありません。"));
}

// Closing asks about a running download (5) and about rows not saved (3 and 1), but not about an
// empty (0) or saved (2) state. Answering yes during a download also stops it, which moves the
// flag from 5 to 3.
TEST_F(WindDownloadTest, CloseQuestionsByState) {
  struct Case {
    int16_t flag;
    int answer;   // 0: no question
    bool closes;
    int16_t after;
  };
  const Case cases[] = {
      {5, MsgNo, false, 5}, {5, MsgYes, true, 3}, {3, MsgNo, false, 3},
      {1, MsgYes, true, 1}, {0, 0, true, 0},      {2, 0, true, 2},
  };
  for (const Case& c : cases) {
    WindDownloadWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Sets the state directly, so each case needs no real download to reach it.
    screen().dLoadFlag_ = c.flag;
    messages->clear();
    if (c.answer) messages->answers = {c.answer};
    EXPECT_EQ(w->closeFor(CloseReason::User), c.closes) << c.flag;
    EXPECT_EQ(messages->shown.size(), c.answer ? 1 : 0) << c.flag;
    if (c.answer) {
      EXPECT_EQ(messages->shown.back().title, QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀ収集の終了"));
      EXPECT_EQ(messages->shown.back().text, c.flag == 5 ? QStringLiteral("データの吸い上げを終了しますか？")
                                                         : QStringLiteral("データを保存せずに終了しますか？"));
    }
    EXPECT_EQ(screen().dLoadFlag(), c.after) << c.flag;
    // When the user answered no, the window is still open. The menu's close gets rid of it, so the
    // next case starts with a new window.
    if (!c.closes) {
      messages->clear();
      w->trigger(QStringLiteral("mnuFileClose"));
      EXPECT_TRUE(messages->shown.isEmpty()) << "File > Close never asks";
    }
    // No event loop runs here, so deferred deletions have to be delivered by hand before the
    // screen can be seen as closed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen().isOpen());
  }
}

TEST_F(WindDownloadTest, ConversionHandsTheRowsToTheWindGraphAndFollowsItsLife) {
  std::vector<LoggerWindRow> got;
  QPointer<QWidget> made;
  // Replaces the graph maker with a stub that records the rows and returns a plain child window.
  // This tests the hand-over apart from the real graph; an empty vector later on shows that the
  // maker was not called.
  loggerWindGraphFactory() = [&](const std::vector<LoggerWindRow>& rows) -> QWidget* {
    got = rows;
    auto* g = new ChildWindow(WindowKind::WindGraph);
    frame()->addChild(g);
    made = g;
    return g;
  };
  WindDownloadWindow* w = open();
  download(w, 1, at(2007, 4, 1), at(2007, 4, 2));
  w->mnuViewGraph_Click();
  ASSERT_TRUE(made);
  // Two days of 144 records. Index 143 is the last period of the first day, 23:50-00, whose end
  // minute is 0, and index 144 opens the second day.
  ASSERT_EQ(got.size(), 288u);
  EXPECT_EQ(got[144].date, at(2007, 4, 2));
  EXPECT_EQ(got[143].hour, 23);
  EXPECT_EQ(got[143].startMinute, 50);
  EXPECT_EQ(got[143].endMinute, 0);
  EXPECT_EQ(Format(got[5].peak, QStringLiteral("#0.0")), w->grid.msfList.text(6, 4));
  EXPECT_EQ(screen().RealFlg(), 2);
  EXPECT_EQ(screen().dLoadFlag(), 1);
  EXPECT_TRUE(screen().ownsGraph(made));
  // Again while it is open: brought forward, nothing made.
  got.clear();
  w->mnuViewGraph_Click();
  EXPECT_TRUE(got.empty());
  // Reports the closing directly while the stub window itself still exists. The flag drops to 0,
  // so the next command tries a new conversion and does not bring the old window forward.
  screens().anemoDownLoad->graphClosed(made);
  EXPECT_EQ(screen().RealFlg(), 0);

  // A row that does not convert: no graph, aRealFlg 0.
  w->grid.msfList.setText(3, 4, QStringLiteral("x"));
  w->mnuViewGraph_Click();
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("変換エラー"));
  EXPECT_EQ(screen().RealFlg(), 0);
  EXPECT_EQ(screen().dLoadFlag(), 1);
}

// The rows of two wind graphs, cell by cell as their lists show them.
void expectSameRows(const WindGraphWindow& a, const WindGraphWindow& b) {
  ASSERT_EQ(a.data.list.count(), b.data.list.count());
  ASSERT_EQ(a.data.dayCount, b.data.dayCount);
  for (int32_t r = 1; r <= a.data.list.count(); ++r)
    for (int c = 1; c <= 8; ++c) ASSERT_EQ(a.data.list.text(r, c), b.data.list.text(r, c)) << r << "," << c;
}

TEST_F(WindDownloadTest, ADateAndTimeRangeConvertsToAWindGraphWhoseFileReopensUnchanged) {
  installWindGraphs();
  WindDownloadWindow* w = open();
  // The starts run from 21:10 to 23:50, 5 + 6 + 6 = 17 records, and from 00:00 to 02:00, 13 more.
  download(w, 2, at(2007, 4, 1, 21, 5), at(2007, 4, 2, 2, 0));
  const int records = w->grid.recordCount();
  ASSERT_EQ(records, 30);   // periods starting 21:10 .. 02:00 of the next day
  // The graph's bar and the busy pointer show while its rows are filled.
  int steps = 0, shown = 0;
  // The hook runs whenever the filling code yields. Yields before the graph is the active child
  // are skipped; of the others, each must find the bar visible and the wait cursor set, so both
  // counters have to agree.
  setProgressYield([&] {
    auto* filling = qobject_cast<WindGraphWindow*>(main->activeChild());
    if (!filling) return;
    ++steps;
    if (filling->progressBar()->isVisibleTo(filling) && main->cursor().shape() == Qt::WaitCursor) ++shown;
  });
  w->mnuViewGraph_Click();
  // The hook refers to this test's local counters, so it is removed as soon as the conversion is
  // over.
  resetProgressYield();
  EXPECT_GT(steps, 0);
  EXPECT_EQ(shown, steps);
  auto* g = qobject_cast<WindGraphWindow*>(main->activeChild());
  ASSERT_NE(g, nullptr);
  QPointer<WindGraphWindow> graph(g);
  EXPECT_EQ(g->windowTitle(), QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ"));
  EXPECT_EQ(app().AnemoGraphForm.data(), g);
  EXPECT_EQ(screen().RealFlg(), 2);
  EXPECT_TRUE(screen().ownsGraph(g));
  EXPECT_EQ(screen().dLoadFlag(), 1);
  // Every record one row; the second day starts at its first record.
  ASSERT_EQ(g->data.list.count(), records);
  // Two dates give a dayCount of 1, so it acts as the index of the last day. DayTopRow[1] is the
  // second day's first row, 17 + 1 = 18.
  EXPECT_EQ(g->data.dayCount, 1);
  EXPECT_EQ(g->data.DayTopRow[1], 18);   // 21:10 .. 23:50 are 17 rows
  EXPECT_EQ(g->data.Tstr, 18);
  for (int r = 1; r <= records; ++r) {
    const QString period = w->grid.msfList.text(r, 3);
    // The graph's list shows the year with two digits, so the century is put back before comparing
    // with the grid.
    EXPECT_EQ(QStringLiteral("20") + g->data.list.text(r, 1), w->grid.msfList.text(r, 2)) << r;
    EXPECT_EQ(g->data.list.text(r, 2) + QStringLiteral(":") + g->data.list.text(r, 3) + QStringLiteral("-") +
                  g->data.list.text(r, 5),
              period);
    EXPECT_EQ(g->data.list.text(r, 6), w->grid.msfList.text(r, 4));
    EXPECT_EQ(g->data.list.text(r, 7), w->grid.msfList.text(r, 5));
    EXPECT_EQ(g->data.list.text(r, 8), w->grid.msfList.text(r, 6));
  }
  EXPECT_FALSE(g->progressBar() && g->progressBar()->isVisible());

  // The download's file, opened from the File menu: the same graph.
  const QString file = path(QStringLiteral("download.csv"));
  w->DataWrite(file);
  EXPECT_EQ(screen().dLoadFlag(), 2);
  WindGraphWindow* again = openWindDataGraph(file);
  ASSERT_NE(again, nullptr);
  expectSameRows(*g, *again);
  EXPECT_EQ(again->windowTitle(), file + QStringLiteral("のｸﾞﾗﾌ"));
  // Closing a graph the download did not make leaves its graph flag.
  again->closeFor(CloseReason::User);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen().RealFlg(), 2);

  // Save as of the download's graph: its own file reopens unchanged too.
  screen().setDLoadFlag(1);
  // The save-as command of the main window acts on the active child, so the graph has to be in
  // front for its own rows to be written.
  bringWindowForward(g);
  ASSERT_EQ(main->activeChild(), g);
  files->answers = {QStringLiteral("/nonexistent-folder/x/wind.csv")};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  EXPECT_EQ(screen().dLoadFlag(), 1) << "a failed write is no save";
  const QString copy = path(QStringLiteral("graph.csv"));
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(screen().dLoadFlag(), 2);
  again = openWindDataGraph(copy);
  ASSERT_NE(again, nullptr);
  expectSameRows(*g, *again);
  again->closeFor(CloseReason::Code);

  // A new download after the conversion: saving the old graph saves nothing
  // of it, and the download window still asks.
  download(w, 1, at(2007, 4, 3), at(2007, 4, 3));
  EXPECT_EQ(screen().dLoadFlag(), 3);
  bringWindowForward(g);
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(screen().dLoadFlag(), 3);
  // The graph command while the graph is open brings it forward.
  w->mnuViewGraph_Click();
  EXPECT_EQ(main->activeChild(), g);

  // Closing the graph clears the download's flag; the next command makes a
  // new graph of the new rows.
  g->closeFor(CloseReason::User);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The QPointer turns null only when the window is really deleted, not merely hidden.
  EXPECT_FALSE(graph);
  EXPECT_EQ(screen().RealFlg(), 0);
  w->mnuViewGraph_Click();
  auto* next = qobject_cast<WindGraphWindow*>(main->activeChild());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, g);
  EXPECT_TRUE(screen().ownsGraph(next));
  EXPECT_EQ(next->data.list.count(), 144);
  EXPECT_EQ(screen().dLoadFlag(), 1);
  messages->clear();
  // The flag is 1 again, and rows that are converted but not saved still bring up the question on
  // closing.
  messages->answers = {MsgNo};
  EXPECT_FALSE(w->closeFor(CloseReason::User));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("データを保存せずに終了しますか？"));
}

// The window's own range (the 1st to now) downloaded at 10:40:20, by date
// or by date and time, ends with the period 10:30-40. Written over the live
// month file (the overwrite question answered), the wind screen opens with
// no record ahead and goes on at its next period, holding nothing back.
class WindDownloadToTheClockTest : public WindDownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindDownloadToTheClockTest, WrittenOverTheLiveFileTheScreenGoesOnAtItsNextPeriod) {
  const int kind = GetParam();
  prgClock().restore(at(2026, 12, 12, 10, 40, 20));
  tvtest::nameStationFiles(tmp);
  WindDownloadWindow* w = open();
  ASSERT_NE(w, nullptr);
  // The range boxes are left alone on purpose, so the range the window sets by itself is the one
  // downloaded.
  chooseKind(kind);
  w->generator.random = [] { return 0.5; };
  w->mnuFileLog_Click();
  int guard = 0;
  while (w->downloading() && ++guard < 100000) w->generatorTick();
  // By date from 00:00 of the 1st, by date and time from the boundary after it.
  ASSERT_EQ(w->grid.recordCount(), 11 * 144 + (kind == 1 ? 64 : 63));
  // The 1st to the 11th give 11 * 144 = 1584 records and the 12th adds 64 up to 10:40, 1648 by
  // date. By date and time the period starting at 00:00 on the 1st falls out, which leaves 1647.
  const int last = w->grid.recordCount();
  EXPECT_EQ(w->grid.msfList.text(last, 2), QStringLiteral("2026/12/12"));
  EXPECT_EQ(w->grid.msfList.text(last, 3), QStringLiteral("10:30-40"));

  // The live file's name carries the two-digit year and the month, 26 and 12, so it is the file of
  // the month just downloaded.
  const QString live = path(QStringLiteral("aData2612.csv"));
  const QStringList saved =
      tvtest::saveOverLiveFile(*messages, *files, live, QStringLiteral("2026/12/12,06:50-00,0.0,0.0,カーム,0"));
  EXPECT_EQ(screen().dLoadFlag(), 2);
  ASSERT_EQ(saved.size(), last);
  EXPECT_TRUE(saved.back().startsWith(QStringLiteral("2026/12/12,10:30-40,"))) << saved.back().toStdString();

  messages->clear();
  WindObservation obs;
  obs.setSource(std::make_unique<SimulatedWindSource>(7));
  ASSERT_TRUE(obs.AnemoInit());
  obs.AnemoDataLoad();
  ASSERT_TRUE(obs.MeaFlag());
  // The clock moves on only through the timer handler called in the loop below. It runs to just
  // past 10:50, where the period 10:40-50 has ended and its record is due.
  obs.mnuFileMeaStart_Click();
  while (prgClock().now() < at(2026, 12, 12, 10, 50, 2)) obs.timTime_Timer();
  // Exactly one line may follow the saved ones. A gap, a repeat of 10:30-40 or a record held back
  // would show here or in the count below.
  tvtest::expectOneRecordMore(*messages, live, saved, QStringLiteral("2026/12/12,10:40-50,"));
  EXPECT_EQ(obs.unwrittenRecords(), 0);
}

// The parameters are the kinds that chooseKind() takes: 1 by date, 2 by date and time.
INSTANTIATE_TEST_SUITE_P(ByDateAndByDateAndTime, WindDownloadToTheClockTest, ::testing::Values(1, 2));

// Adds the simulated instrument, so the receive handler reads from a real port object and not from
// the generator.
class WindReceiveTest : public WindDownloadTest {
 protected:
  tvtest::InstrumentSim sim;
};

TEST_F(WindReceiveTest, RecordsAckedSilenceTimesOutPortClosed) {
  ASSERT_TRUE(sim.isOpen());
  app().AnemoComm = sim.port(2);
  WindDownloadWindow* w = open();
  ASSERT_TRUE(w->startReceive(app().AnemoComm));
  EXPECT_EQ(screen().dLoadFlag(), 5);
  // The second record is cut in the middle. The handler has to keep the tail
  // 0704010920300100005004 until the next tick brings 0000 and the comma that completes it.
  sim.send("07040109102001230045030000,0704010920300100005004");
  w->timLoad_Timer();
  sim.pump();
  sim.send("0000,\r");
  w->timLoad_Timer();
  sim.pump();
  // Three acknowledgements come back although only two records are stored. The carriage return
  // ends the transfer, which sets flag 3 and closes the port.
  EXPECT_EQ(sim.acks, 3);
  ASSERT_EQ(w->grid.recordCount(), 2);
  EXPECT_EQ(w->grid.msfList.text(2, 3), QStringLiteral("09:20-30"));
  EXPECT_EQ(screen().dLoadFlag(), 3);
  EXPECT_FALSE(app().AnemoComm->portOpen());

  ASSERT_TRUE(w->startReceive(app().AnemoComm));
  // Text that is no record, but closed by a comma, so it is still taken as one. After it the
  // instrument stays silent.
  sim.send("zz\x01,");
  w->timLoad_Timer();
  int ticks = 0;
  // Each tick without data counts towards the timeout, which comes on the 51st. The limit of 500
  // keeps the test from hanging if it does not come.
  while (w->downloading() && ticks < 500) {
    w->timLoad_Timer();
    ++ticks;
  }
  EXPECT_EQ(ticks, 51);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。"));
  // The raw text is kept in column 1 while the cells that cannot be decoded stay empty. It stands
  // in row 1, so the second receive began with a cleared grid.
  EXPECT_EQ(w->grid.msfList.text(1, 1), QStringLiteral("zz\x01"));
  EXPECT_EQ(w->grid.msfList.text(1, 2), QString());
  EXPECT_FALSE(app().AnemoComm->portOpen());
}

}  // namespace
