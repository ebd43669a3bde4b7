// The rain logger download: decoding, the generator, the conversion into
// hourly rows and a rain graph window, the line editor, the close
// questions, and the receive handler against the pseudo-terminal
// instrument.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "graph/rain_graph_window.h"
#include "logger/lines_view.h"
#include "logger/logger_dialogs.h"
#include "logger/rain_download_window.h"
#include "logger/rain_log.h"
#include "platform/commport.h"
#include "rain/rain_observation.h"
#include "shell/main_window.h"
#include "shell/child_menus.h"
#include "shell/menu_rules.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

#include "live_file.h"

using namespace tv;
using tvtest::at;
using tvtest::day;

namespace {

// Kind-2 lists of every hour from 'from' to 'to' (inclusive), value 'v'.
RainLogLists hourLists(DateTime from, DateTime to, const QString& v = QStringLiteral("001.0")) {
  // The kind is set before the first record is added, because it decides how a record is decoded.
  // Both ends are included: 05:00 to 06:00 gives two records. A 'from' after 'to' gives empty
  // lists.
  RainLogLists l;
  l.clear(RainHourRecord);
  for (DateTime t = from; t <= to; t = t.addSecs(3600)) l.add(t.format(QStringLiteral("yyMMddHH ")) + v);
  return l;
}

TEST(RainLogDecode, RecordsOfBothKindsAndDamagedOnes) {
  struct Case {
    QString record;
    int16_t kind;
    QString line;
    QStringList fields;
  };
  // A comma or CR at the end of a record is dropped. For stamps the fifth field is always 0, since
  // such a record has no value of its own. An impossible date or time empties only its own half of
  // the line, and the separating space stays: 000101 256203 becomes '00/01/01 ' while its hour
  // field still reads 25.
  const Case cases[] = {
      {"00010105 012.5", RainHourRecord, "00/01/01 05:00 012.5", {"00", "01", "01", "05", "012.5"}},
      {"00010105 012.5,", RainHourRecord, "00/01/01 05:00 012.5", {"00", "01", "01", "05", "012.5"}},
      {"000101 010203", RainStampRecord, "00/01/01 01:02:03", {"00", "01", "01", "01", "0"}},
      {"000101 010203\r", RainStampRecord, "00/01/01 01:02:03", {"00", "01", "01", "01", "0"}},
      // A day that does not exist leaves the date part empty; the fields stay.
      {"000230 010203", RainStampRecord, " 01:02:03", {"00", "02", "30", "01", "0"}},
      {"000101 256203", RainStampRecord, "00/01/01 ", {"00", "01", "01", "25", "0"}},
  };
  for (const Case& c : cases) {
    std::array<QStringList, 5> f;
    EXPECT_EQ(LogDataDecode(c.record, c.kind, &f), c.line) << c.record.toStdString();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i], QStringList{c.fields[i]}) << c.record.toStdString() << " field " << i;
  }
  std::array<QStringList, 5> f;
  // A bare CR only closes a transfer. It comes back unchanged and adds nothing to the fields, so
  // it cannot become a record.
  EXPECT_EQ(LogDataDecode(QStringLiteral("\r"), RainHourRecord, &f), QStringLiteral("\r"));
  EXPECT_TRUE(f[0].isEmpty());
}

TEST(RainLogGenerator, OneDayOfHoursAndTheStampsOfOneDay) {
  RainLogLists l;
  l.clear(RainHourRecord);
  RainLogGenerator g;
  g.random = [] { return 0.25; };   // Int(0.25 * 101) / 2 = 12.5
  // The clock stands at the start of the next day, so all 24 hours of the day have ended. One draw
  // is made per hour, and 1000 steps are more than enough to finish in a single run.
  g.start(day(2000, 1, 1), day(2000, 1, 1), RainHourRecord, day(2000, 1, 2));
  EXPECT_EQ(g.run(l, 1000), RainLogGenerator::RangeDone);
  ASSERT_EQ(l.count(), 24);
  EXPECT_EQ(l.lstData.front(), QStringLiteral("00010100 012.5"));
  EXPECT_EQ(l.lstData.back(), QStringLiteral("00010123 012.5"));
  EXPECT_EQ(l.lstDate.back(), QStringLiteral("00/01/01 23:00 012.5"));

  // Kind 1 visits every second: a stamp on every 200th draw.
  RainLogLists s;
  s.clear(RainStampRecord);
  int n = 0;
  // A draw of 0.386 makes a stamp and 0.0 makes none. One day has 86400 draws, so every 200th
  // gives 432 stamps. The last falls on second 431 * 200 = 86200, which is 23:56:40.
  g.random = [&n] { return (n++ % 200 == 0) ? 0.386 : 0.0; };
  g.start(day(2000, 1, 1), day(2000, 1, 1), RainStampRecord, day(2000, 1, 2));
  RainLogGenerator::Outcome o;
  int steps = 0;
  while ((o = g.run(s, 1000)) == RainLogGenerator::Running) ++steps;
  EXPECT_EQ(o, RainLogGenerator::RangeDone);
  EXPECT_EQ(n, 86400);
  EXPECT_EQ(s.count(), 432);
  EXPECT_EQ(s.lstData.front(), QStringLiteral("000101 000000"));
  EXPECT_EQ(s.lstData.back(), QStringLiteral("000101 235640"));
}

// A logger holds no record of an hour that has not ended at the clock the
// download is made at: the last day runs to the end of the last hour that
// has ended, for the hours and for the stamps (their hours become rows).
TEST(RainLogGenerator, NoRecordEndsAfterTheClock) {
  // 'clock' is the moment of the download, and 'count' and 'lastRecord' are what the lists hold
  // then. An empty 'lastRecord' goes with a count of 0.
  struct Case {
    const char* name;
    int16_t kind;
    DateTime first, last, clock;
    int count;
    QString lastRecord;
  };
  // At 10:40 the hour from 09:00 to 10:00 is the last that has ended. A range from the 1st to the
  // 12th therefore gives 11 whole days and the hours 0 to 9, which is 11 * 24 + 10 = 274 records.
  // At 10:00:00 that hour counts as ended, and at 09:59:59 it does not yet.
  const Case cases[] = {
      {"hours, from the 1st to today at 10:40", RainHourRecord, day(2026, 12, 1), day(2026, 12, 12),
       at(2026, 12, 12, 10, 40), 11 * 24 + 10, "26121209 012.5"},
      {"hours, the clock on the end of an hour", RainHourRecord, day(2026, 12, 12), day(2026, 12, 12),
       at(2026, 12, 12, 10, 0, 0), 10, "26121209 012.5"},
      {"hours, a second before it", RainHourRecord, day(2026, 12, 12), day(2026, 12, 12),
       at(2026, 12, 12, 9, 59, 59), 9, "26121208 012.5"},
      {"hours, a last day after today", RainHourRecord, day(2026, 12, 11), day(2026, 12, 13),
       at(2026, 12, 12, 10, 40), 24 + 10, "26121209 012.5"},
      {"hours, a last day before today", RainHourRecord, day(2026, 12, 11), day(2026, 12, 11),
       at(2026, 12, 12, 10, 40), 24, "26121123 012.5"},
      {"hours, the first hour of today not ended", RainHourRecord, day(2026, 12, 12), day(2026, 12, 12),
       at(2026, 12, 12, 0, 59, 59), 0, ""},
      {"hours, a range after the clock", RainHourRecord, day(2026, 12, 13), day(2026, 12, 14),
       at(2026, 12, 12, 10, 40), 0, ""},
      // A stamp every 100 seconds, the last in the last second of an hour.
      {"stamps, today at 10:40", RainStampRecord, day(2026, 12, 12), day(2026, 12, 12),
       at(2026, 12, 12, 10, 40), 10 * 36, "261212 095959"},
      {"stamps, a second before an hour's end", RainStampRecord, day(2026, 12, 12), day(2026, 12, 12),
       at(2026, 12, 12, 9, 59, 59), 9 * 36, "261212 085959"},
      {"stamps, a range after the clock", RainStampRecord, day(2026, 12, 13), day(2026, 12, 13),
       at(2026, 12, 12, 10, 40), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RainLogLists l;
    l.clear(c.kind);
    RainLogGenerator g;
    int n = 0;
    // The count goes up before the test, so the first stamp falls on second 99 and the 36th of
    // each hour on second 3599. A generator that stopped one second too early would lose that last
    // stamp.
    if (c.kind == RainStampRecord) g.random = [&n] { return ++n % 100 == 0 ? 0.386 : 0.0; };
    else g.random = [] { return 0.25; };
    g.start(c.first, c.last, c.kind, c.clock);
    RainLogGenerator::Outcome o;
    while ((o = g.run(l, 1000)) == RainLogGenerator::Running) {
    }
    EXPECT_EQ(o, RainLogGenerator::RangeDone);
    ASSERT_EQ(l.count(), c.count);
    // An empty list has no last record to look at.
    if (c.count == 0) continue;
    EXPECT_EQ(l.lstData.back(), c.lastRecord);
  }
}

TEST(RainLogConvert, HoursAcrossMonthsStampsAndTheStartOfTheMonth) {
  // Kind 2 from 1 January 00:00 to 3 February 23:00: rows 1 to 816.
  RainLogLists l = hourLists(*DateTime::fromParts(2000, 1, 1), *DateTime::fromParts(2000, 2, 3, 23));
  RainLogConversion c = LogDataConvert(l);
  ASSERT_TRUE(c.ok);
  // January has 31 * 24 = 744 rows and the three days of February add 72. Row 743 is thus the last
  // hour of January and row 744 the first of February.
  ASSERT_EQ(c.rows.size(), 816u);
  auto is = [](const LoggerRainRow& r, int y, int m, int d, int h) {
    return r.year == y && r.month == m && r.day == d && r.hour == h;
  };
  EXPECT_TRUE(is(c.rows[0], 2000, 1, 1, 0));
  EXPECT_TRUE(is(c.rows[743], 2000, 1, 31, 23));
  EXPECT_TRUE(is(c.rows[744], 2000, 2, 1, 0));
  EXPECT_TRUE(is(c.rows[815], 2000, 2, 3, 23));
  EXPECT_FLOAT_EQ(c.rows[815].rain, 1.0f);

  // Kind 1: 18 stamps in hour 5 of the 10th read 9.0; the month starts on
  // the 1st and ends at the last stamp's hour.
  RainLogLists s;
  s.clear(RainStampRecord);
  // Stamps at 05:10, 05:11 and so on to 05:27. Each counts 0.5, so the hour adds up to 9.0.
  for (int i = 0; i < 18; ++i) s.add(QStringLiteral("000110 05%1").arg(i + 10, 2, 10, QLatin1Char('0')) + "00");
  s.add(QStringLiteral("000110 213700"));
  c = LogDataConvert(s);
  ASSERT_TRUE(c.ok);
  // Nine whole days before the 10th, then the hours 0 to 21 of that day: 216 + 22 = 238 rows. The
  // hours without a stamp are there too, with 0.0.
  ASSERT_EQ(c.rows.size(), size_t(9 * 24 + 22));
  EXPECT_FLOAT_EQ(c.rows[9 * 24 + 5].rain, 9.0f);
  EXPECT_FLOAT_EQ(c.rows[9 * 24 + 4].rain, 0.0f);
  EXPECT_FLOAT_EQ(c.rows[0].rain, 0.0f);
  EXPECT_TRUE(is(c.rows.back(), 2000, 1, 10, 21));
  EXPECT_FLOAT_EQ(c.rows.back().rain, 0.5f);
}

TEST(RainLogConvert, ASkippedMonthKeepsTheClosedMonthWhole) {
  // January, then straight to March: January keeps its 31 days.
  RainLogLists l = hourLists(*DateTime::fromParts(2000, 1, 31, 22), *DateTime::fromParts(2000, 1, 31, 23));
  l.add(QStringLiteral("00030100 002.0"));
  const RainLogConversion c = LogDataConvert(l);
  ASSERT_TRUE(c.ok);
  // Only two hours of January are in the lists, but the month is filled from its first hour to its
  // last, which gives 744 rows. February, which has no record, adds none, so 1 March 00:00 follows
  // directly as row 744.
  ASSERT_EQ(c.rows.size(), 745u);
  EXPECT_EQ(c.rows[743].day, 31);
  EXPECT_FLOAT_EQ(c.rows[743].rain, 1.0f);
  EXPECT_EQ(c.rows[744].month, 3);
  EXPECT_FLOAT_EQ(c.rows[744].rain, 2.0f);
}

TEST(RainLogConvert, UnreadableRecordsStopAtTheirIndex) {
  struct Case {
    int line;
    QString text;
  };
  // The editor takes each of these texts; it is the conversion that finds them unreadable. It must
  // report the index of the line, because the window uses it to select that line. For the last
  // case, day 31 with hour 99 would be slot 30 * 24 + 99 = 819, past the 744 of January.
  const Case cases[] = {
      {1, "00/01/01 xx:00 001.0"},    // hour not a number
      {2, "00/02/30 05:00 001.0"},    // a day February lacks
      {0, "00/01/01 05:00 abc"},      // value not a number
      {2, "00/01/31 99:00 001.0"},    // slot beyond the month
  };
  for (const Case& c : cases) {
    RainLogLists l = hourLists(*DateTime::fromParts(2000, 1, 1), *DateTime::fromParts(2000, 1, 1, 3));
    ASSERT_TRUE(l.editLine(c.line, c.text));
    const RainLogConversion r = LogDataConvert(l);
    EXPECT_FALSE(r.ok) << c.text.toStdString();
    EXPECT_EQ(r.failIndex, c.line) << c.text.toStdString();
  }
}

TEST(RainLogEdit, ReplaceRemoveAndTheKindOfTheLists) {
  RainLogLists l = hourLists(*DateTime::fromParts(2000, 1, 1, 5), *DateTime::fromParts(2000, 1, 1, 6));
  // Hour 5 becomes hour 6 with 1.5 mm; lstData keeps the record.
  ASSERT_TRUE(l.editLine(0, QStringLiteral("00/01/01 06:00 001.5")));
  EXPECT_EQ(l.lstData.front(), QStringLiteral("00010105 001.0"));
  EXPECT_EQ(l.lstDammy[3].front(), QStringLiteral("06"));
  EXPECT_EQ(l.lstDammy[4].front(), QStringLiteral("001.5"));
  RainLogConversion c = LogDataConvert(l);
  ASSERT_TRUE(c.ok);
  // The rows still start at hour 0 and now end at hour 6. Hour 5 has lost its only line and falls
  // back to 0.0.
  ASSERT_EQ(c.rows.size(), 7u);
  EXPECT_FLOAT_EQ(c.rows[5].rain, 0.0f);
  EXPECT_FLOAT_EQ(c.rows[6].rain, 1.0f) << "the later record of the same hour wins";

  // An empty text removes the line and its fields, not the record.
  ASSERT_TRUE(l.editLine(1, QString()));
  // After a removal the lists no longer have equal lengths: lstDate and the fields shrink to 1
  // while lstData keeps 2. An index into one is then not an index into the other.
  EXPECT_EQ(l.lstDate.size(), 1);
  EXPECT_EQ(l.lstData.size(), 2);
  EXPECT_EQ(l.lstDammy[4].size(), 1);
  // No line selected: nothing.
  EXPECT_FALSE(l.editLine(-1, QStringLiteral("00/01/01 07:00 001.0")));
  EXPECT_EQ(l.lstDate.size(), 1);

  // The length limit follows the lists: 20 characters stay whole.
  EXPECT_EQ(l.editLength(), 20);
  RainLogLists s;
  s.clear(RainStampRecord);
  EXPECT_EQ(s.editLength(), 17);
}

// ---------------------------------------------------------------- the window

class RainDownloadTest : public tvtest::ProgramTest {
 protected:
  // The menu rules, graphs and downloads are installed before the main window is made and loaded.
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRain;
    // The days downloaded below have all ended.
    app().clock.PrgDate = day(2000, 1, 4);
    installMenuRules();
    installRainGraphs();
    installLoggerDownloads();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  // The main window goes before the base class clears up, so it is not left to the destructor,
  // which runs after TearDown.
  void TearDown() override {
    main.reset();
    ProgramTest::TearDown();
  }

  // The pointer is followed without a check, so this works only once screens().downLoad has been
  // filled.
  RainDownloadScreen& screen() { return static_cast<RainDownloadScreen&>(*screens().downLoad); }
  RainDownloadWindow* open() {
    main->trigger(QStringLiteral("mnuViewLoad"));
    return screen().window();
  }
  // Answers the kind dialog with option 'kind' (0 cancels).
  void chooseKind(int kind) {
    // Handlers of an earlier call are dropped, so the newest choice is the one that answers. This
    // must be called before mnuFileLog_Click, which opens the dialog. Kinds 1 and 2 are the
    // options at index 0 and 1.
    modal->byTitle.clear();
    modal->byTitle.push_back({QStringLiteral("ﾛｶﾞｰ吸い上げ選択"), [kind](QDialog& d) {
                                auto& s = static_cast<DownSelectDialog&>(d);
                                EXPECT_EQ(s.SelFlag, 1) << "the upper option is chosen when it opens";
                                if (kind == 0) {
                                  s.cmdCansel->click();
                                  return int(QDialog::Rejected);
                                }
                                s.optSelect[kind - 1]->setChecked(true);
                                s.cmdStart->click();
                                return int(QDialog::Accepted);
                              }});
  }
  // The boxes are set by index: years count from 2000, months and days from 1. So 3 January 2000
  // is 0, 0 and 2.
  void setRange(RainDownloadWindow* w, DateTime from, DateTime to) {
    for (int i = 0; i < 2; ++i) {
      const DateTime d = i == 0 ? from : to;
      w->cmbYear[i]->setCurrentIndex(d.year() - 2000);
      w->cmbMonth[i]->setCurrentIndex(d.month() - 1);
      w->cmbDay[i]->setCurrentIndex(d.day() - 1);
    }
  }
  void runToEnd(RainDownloadWindow* w) {
    // The ticks are given by hand instead of waiting for a timer. The guard keeps a download that
    // never finishes from hanging the test; the checks that follow then fail.
    int guard = 0;
    while (w->downloading() && ++guard < 100000) w->generatorTick();
  }
  // A finished kind-2 download of whole days.
  void download(RainDownloadWindow* w, DateTime from, DateTime to, std::function<double()> random) {
    // The answer to the dialog, the range and the random source all have to be in place before the
    // click, since that starts the download.
    chooseKind(2);
    setRange(w, from, to);
    w->generator.random = std::move(random);
    w->mnuFileLog_Click();
    runToEnd(w);
  }

  std::unique_ptr<MainWindow> main;
};

TEST_F(RainDownloadTest, OpensFromTheViewMenuWithTheClockAsRange) {
  RainDownloadWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("雨量ﾃﾞｰﾀ収集"));
  EXPECT_EQ(frame()->activeChild(), w);
  EXPECT_EQ(w->cmbYear[0]->currentText(), QStringLiteral("2000年"));
  // The clock stands on 4 January 2000. The range offered runs from the first of the month, index
  // 0, to today, index 3.
  EXPECT_EQ(w->cmbDay[0]->currentIndex(), 0);
  EXPECT_EQ(w->cmbDay[1]->currentIndex(), 3);
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuFileLogStop")));
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuViewGraph")));
  // Once only.
  EXPECT_EQ(open(), w);
  EXPECT_EQ(frame()->children().size(), 1);
}

TEST_F(RainDownloadTest, AThreeDayDownloadConvertsIntoAGraphOfItsHours) {
  RainDownloadWindow* w = open();
  int n = 0;
  // The values change over a cycle of seven draws. As 7 does not divide 24, the same hour differs
  // from day to day, and rows moved by a whole day would show.
  download(w, day(2000, 1, 1), day(2000, 1, 3), [&n] { return (n++ % 7) / 7.0; });
  EXPECT_FALSE(screen().Flag());
  ASSERT_EQ(w->lists.count(), 72);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げが終了しました。"));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("雨量ﾃﾞｰﾀ収集"));
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuViewGraph")));
  EXPECT_TRUE(toolBar().buttons[8].enabled);
  EXPECT_EQ(toolBar().buttons[16].toolTip, QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  EXPECT_EQ(w->statusPanel()->text(), QString());
  // The list is scrolled to its end: with 72 lines the top one is 46, so the last 26 lines are the
  // ones shown.
  EXPECT_EQ(w->lstDate->topLine(), 72 - 26);

  w->mnuViewGraph_Click();
  auto* g = qobject_cast<RainGraphWindow*>(app().GraphForm.data());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->windowTitle(), kLoggerGraphCaption);
  EXPECT_EQ(screen().RealFlg(), 2);
  EXPECT_EQ(screen().dLoadFlag(), 1);
  // Row 0 of the grid is the heading, so the hour at index i stands in row i + 1. Columns 1 to 5
  // are year, month, day, hour and rain. Row 25 is therefore hour 0 of the second day.
  ASSERT_EQ(g->msfList.rows(), 73);
  for (int i = 0; i < 72; ++i) {
    EXPECT_EQ(g->msfList.text(i + 1, 5).toDouble(), w->lists.lstDammy[4][i].toDouble()) << i;
    EXPECT_EQ(g->msfList.text(i + 1, 4), QString::number(i % 24));
  }
  EXPECT_EQ(g->msfList.text(1, 1), QStringLiteral("2000"));
  EXPECT_EQ(g->msfList.text(1, 2), QStringLiteral("1"));
  EXPECT_EQ(g->msfList.text(25, 3), QStringLiteral("02"));

  // Pressed again while the graph is open: brought forward, nothing new.
  const int children = frame()->children().size();
  w->mnuViewGraph_Click();
  EXPECT_EQ(frame()->children().size(), children);

  // The graph asks before its unsaved data goes; closing clears rRealFlg.
  messages->answers = {MsgYes};
  ASSERT_TRUE(g->closeFor(CloseReason::User));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("ｸﾞﾗﾌの終了"));
  EXPECT_EQ(screen().RealFlg(), 0);

  // A corrected line converts again.
  w->lists.editLine(5, QStringLiteral("00/01/01 05:00 033.5"));
  w->mnuViewGraph_Click();
  g = qobject_cast<RainGraphWindow*>(app().GraphForm.data());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->msfList.text(6, 5), QStringLiteral("33.5"));
}

TEST_F(RainDownloadTest, ABadLineStopsTheConversionAndTheEditorCorrectsIt) {
  RainDownloadWindow* w = open();
  // A draw of 0.5 gives Int(0.5 * 101) / 2 = 25.0, which is the 025.0 still found in lstData after
  // the correction.
  download(w, day(2000, 1, 1), day(2000, 1, 1), [] { return 0.5; });
  w->lists.editLine(7, QStringLiteral("00/01/01 xx:00 001.0"));
  const int children = frame()->children().size();
  w->mnuViewGraph_Click();
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("変換エラー"));
  EXPECT_EQ(frame()->children().size(), children) << "no graph window is left";
  // A failed conversion leaves both flags at 0, as if it had not been tried, so the same menu
  // entry can be used again after the correction. Both lists select the bad line, which shows the
  // operator where to look.
  EXPECT_EQ(screen().RealFlg(), 0);
  EXPECT_EQ(screen().dLoadFlag(), 0);
  EXPECT_EQ(w->lstDate->selectedLine(), 7);
  EXPECT_EQ(w->lstData->selectedLine(), 7);

  // Double-click the line: the editor takes 20 characters for hour lists.
  modal->byTitle.push_back({QStringLiteral("データ修正"), [](QDialog& d) {
                              auto& e = static_cast<DataEditDialog&>(d);
                              EXPECT_EQ(e.txtData->maxLength(), 20);
                              EXPECT_EQ(e.lblExeanple->text(), QStringLiteral("例） 00/01/01 01:02 000.0"));
                              e.txtData->setText(QStringLiteral("00/01/01 07:00 002.5"));
                              e.cmdOK->click();
                              return int(QDialog::Accepted);
                            }});
  w->editLine(7);
  EXPECT_EQ(w->lists.lstDate[7], QStringLiteral("00/01/01 07:00 002.5"));
  // The correction goes into the shown line only; the received record stays as it came.
  EXPECT_EQ(w->lists.lstData[7], QStringLiteral("00010107 025.0"));
  w->mnuViewGraph_Click();
  auto* g = qobject_cast<RainGraphWindow*>(app().GraphForm.data());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->msfList.text(8, 5), QStringLiteral("2.5"));
}

TEST_F(RainDownloadTest, ACancelOrARefusedRangeKeepsTheListsAndTheirKind) {
  RainDownloadWindow* w = open();
  download(w, day(2000, 1, 1), day(2000, 1, 1), [] { return 0.25; });
  ASSERT_EQ(w->lists.count(), 24);

  // A cancelled dialog sets SelFlag to 0 but must not clear the 24 hours already downloaded.
  chooseKind(0);
  w->mnuFileLog_Click();
  EXPECT_EQ(screen().SelFlag, 0);
  EXPECT_EQ(w->lists.count(), 24);

  // A range the window refuses, after choosing the other kind.
  chooseKind(1);
  setRange(w, day(2000, 2, 30 - 1), day(2000, 2, 28));
  // The day box offers the 30th for February too, so an impossible date can be chosen and the
  // window has to refuse it itself.
  w->cmbDay[0]->setCurrentIndex(29);   // 30 February
  w->mnuFileLog_Click();
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("設定した範囲は読み込めません。"));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("雨量ﾃﾞｰﾀ収集"));
  setRange(w, day(2000, 1, 5), day(2000, 1, 4));
  w->mnuFileLog_Click();
  // One message from the finished download and two from the refused ranges: the date that does not
  // exist and the start that lies after the end.
  EXPECT_EQ(messages->count(QStringLiteral("雨量ﾃﾞｰﾀ収集")), 3);
  // SelFlag now says kind 1 while the lists still hold kind 2. Editing and converting must go by
  // the kind of the lists, or the hours would be read as stamps; the checks below prove this.
  EXPECT_EQ(screen().SelFlag, 1);
  EXPECT_FALSE(screen().Flag());

  // The lists still convert and edit as hour lists.
  EXPECT_EQ(w->lists.editLength(), 20);
  modal->byTitle.push_back({QStringLiteral("データ修正"), [](QDialog& d) {
                              auto& e = static_cast<DataEditDialog&>(d);
                              e.txtData->setText(QStringLiteral("00/01/01 03:00 004.5"));
                              e.cmdOK->click();
                              return int(QDialog::Accepted);
                            }});
  w->editLine(3);
  EXPECT_EQ(w->lists.lstDate[3], QStringLiteral("00/01/01 03:00 004.5"));
  w->mnuViewGraph_Click();
  auto* g = qobject_cast<RainGraphWindow*>(app().GraphForm.data());
  ASSERT_NE(g, nullptr);
  // Row 4 is hour 3 with the corrected value, and row 5 is hour 4 with the 12.5 that was
  // downloaded.
  EXPECT_EQ(g->msfList.text(4, 5), QStringLiteral("4.5"));
  EXPECT_EQ(g->msfList.text(5, 5), QStringLiteral("12.5"));
}

TEST_F(RainDownloadTest, StopEndsAtOnceWithOneMessage) {
  RainDownloadWindow* w = open();
  chooseKind(1);
  setRange(w, day(2000, 1, 1), day(2000, 1, 3));
  // Each draw makes a stamp, so one tick is sure to leave some records in the lists without coming
  // to the end of the three days.
  w->generator.random = [] { return 0.386; };
  w->mnuFileLog_Click();
  ASSERT_TRUE(screen().Flag());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("通信中....."));
  EXPECT_EQ(toolBar().buttons[16].toolTip, QStringLiteral("吸い上げ停止"));
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuFileLog")));
  w->generatorTick();
  const int count = w->lists.count();
  EXPECT_GT(count, 0);
  EXPECT_TRUE(w->statusPanel()->text().startsWith(QStringLiteral("Count = ")));
  w->mnuFileLogStop_Click();
  // Ticks that still arrive after the stop must neither add records nor show the message a second
  // time.
  w->generatorTick();
  w->generatorTick();
  EXPECT_EQ(w->lists.count(), count) << "nothing is made after a stop";
  EXPECT_EQ(messages->count(QStringLiteral("雨量ﾃﾞｰﾀ収集")), 1);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げを中止しました。"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("雨量ﾃﾞｰﾀ収集"));
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuFileLog")));
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuFileLogStop")));
  // What was collected before the stop is kept and may still be made into a graph.
  EXPECT_TRUE(w->menus().enabled(QStringLiteral("mnuViewGraph")));
  EXPECT_EQ(w->statusPanel()->text(), QString());
}

TEST_F(RainDownloadTest, TooManyStampsEndAtTheLimitWithTheThreeLines) {
  RainDownloadWindow* w = open();
  chooseKind(1);
  setRange(w, day(2000, 1, 1), day(2000, 1, 1));
  w->generator.random = [] { return 0.386; };   // a stamp every second
  w->mnuFileLog_Click();
  runToEnd(w);
  // The day would give 86400 stamps, so the limit ends the download before the range does. The
  // lists hold exactly the limit, not one record more.
  EXPECT_EQ(w->lists.count(), kRainLogMaxRecords);
  const QStringList lines = messages->shown.back().text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("読み出したﾃﾞｰﾀ数が多すぎる為、通信を中止しました。"));
  EXPECT_EQ(messages->shown.back().style, MsgIconStop);
}

TEST_F(RainDownloadTest, CloseQuestionsFromTheCloseBoxOnly) {
  RainDownloadWindow* w = open();
  // Nothing downloaded: no question.
  EXPECT_TRUE(w->closeFor(CloseReason::User));
  EXPECT_TRUE(messages->shown.isEmpty());

  w = open();
  download(w, day(2000, 1, 1), day(2000, 1, 1), [] { return 0.1; });
  messages->clear();
  messages->answers = {MsgNo};
  // The answer No keeps the window open, and its data with it.
  EXPECT_FALSE(w->closeFor(CloseReason::User));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("警報ﾛｸﾞの終了"));
  EXPECT_EQ(messages->shown.back().text,
            QStringLiteral("グラフ化してからでないとデータを保存できません。\r\nデータを保存せずに終了しますか？"));

  // Converted: closes without asking.
  w->mnuViewGraph_Click();
  messages->clear();
  // The graph being open shows that the conversion succeeded; only then does the next download
  // test that the question comes back.
  QPointer<QWidget> graph = app().GraphForm.data();
  ASSERT_TRUE(graph);
  // A second download after the conversion asks again.
  download(w, day(2000, 1, 2), day(2000, 1, 2), [] { return 0.1; });
  messages->clear();
  messages->answers = {MsgNo};
  EXPECT_FALSE(w->closeFor(CloseReason::User));
  EXPECT_EQ(messages->shown.size(), 1);
  // File > Close never asks.
  messages->clear();
  w->trigger(QStringLiteral("mnuFileClose"));
  EXPECT_TRUE(messages->shown.isEmpty());
  // The window is deleted later, not within the close. The deletion is delivered here so that the
  // screen can be seen as closed.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(screen().isOpen());
}

TEST_F(RainDownloadTest, ClosingDuringADownloadEndsIt) {
  app().clock.PrgDate = day(2001, 1, 1);   // a year of hours to make
  RainDownloadWindow* w = open();
  chooseKind(2);
  // The year 2000 has 366 days, which is 8784 hours. One tick cannot make them all, so the
  // download is still running when the window is closed.
  setRange(w, day(2000, 1, 1), day(2000, 12, 31));
  w->mnuFileLog_Click();
  w->generatorTick();
  ASSERT_TRUE(screen().Flag());
  w->closeFor(CloseReason::Code);
  EXPECT_FALSE(screen().Flag());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Events still in the queue are run after the window has been deleted, so a tick left over from
  // the download would show up here.
  QApplication::processEvents();
  EXPECT_FALSE(screen().isOpen());
}

TEST_F(RainDownloadTest, RefusedWhileAnObservationRuns) {
  // Stands in for a rain screen whose observation is running.
  struct Observing : RainScreen {
    bool MeaFlag() const override { return true; }
  };
  screens().rain = std::make_shared<Observing>();
  RainDownloadWindow* w = open();
  w->mnuFileLog_Click();
  // The refusal comes before the kind dialog, so no dialog was opened at all.
  EXPECT_TRUE(modal->titles.isEmpty());
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("観測を停止してから行って下さい。"));
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("ﾃﾞｰﾀ収集"));
}

// The window's own range (the 1st to today) downloaded at 10:40 ends with
// the last hour that has ended, for either kind. Saved over the live data
// file (the overwrite question answered), the rain screen opens with no
// record ahead and goes on at its next hour, holding nothing back.
class RainDownloadToTheClockTest : public RainDownloadTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(RainDownloadToTheClockTest, SavedOverTheLiveFileTheScreenGoesOnAtItsNextHour) {
  const int16_t kind = GetParam();
  // Sets the program clock to 10:40 on the 12th. The window opened afterwards takes its range from
  // it, so this test sets no range.
  prgClock().restore(at(2026, 12, 12, 10, 40, 0));
  tvtest::nameStationFiles(tmp);
  RainDownloadWindow* w = open();
  ASSERT_NE(w, nullptr);
  chooseKind(kind);
  int n = 0;
  // Hours of 12.5 mm, or a stamp every 100 seconds (the last of an hour in
  // its last second).
  w->generator.random = [&n] { return ++n % 100 == 0 ? 0.386 : 0.25; };
  w->mnuFileLog_Click();
  runToEnd(w);
  ASSERT_GT(w->lists.count(), 0);
  EXPECT_EQ(w->lists.lstDate.back(), kind == RainStampRecord ? QStringLiteral("26/12/12 09:59:59")
                                                             : QStringLiteral("26/12/12 09:00 012.5"));

  w->mnuViewGraph_Click();
  ASSERT_NE(app().GraphForm.data(), nullptr);
  const QString live = vars().DataFile[0];
  // The live file first holds one old line. The save replaces the file, so that line must not be
  // among the 274 returned: 11 whole days and 10 hours, for stamps as for hours, because stamps
  // become hourly rows.
  const QStringList saved =
      tvtest::saveOverLiveFile(*messages, *files, live, QStringLiteral("2026/12/12,06:59,0.0,,,"));
  EXPECT_EQ(screen().dLoadFlag(), 2);
  ASSERT_EQ(saved.size(), 11 * 24 + 10);
  // A row of the hour 9 is saved under its last minute, 09:59. That is why the observation's next
  // record must be the one of 10:59.
  EXPECT_TRUE(saved.back().startsWith(QStringLiteral("2026/12/12,09:59,"))) << saved.back().toStdString();

  // The messages of the download and the save are cleared, since the check at the end expects that
  // the observation tells nothing.
  messages->clear();
  RainObservation obs;
  // No rain is drawn, so the record that follows reads 0.0 and cannot be mistaken for a downloaded
  // value.
  obs.randomIntensity = [] { return 0; };
  ASSERT_TRUE(obs.FirstDataLoad());
  // The observation starts only after the saved file has been loaded. The loop below ends at
  // 11:00, so the program clock has to move on while the timer handler is called.
  obs.mnuFileMeaStart_Click();
  while (prgClock().now() < at(2026, 12, 12, 11, 0, 0)) obs.timRs_Timer();
  tvtest::expectOneRecordMore(*messages, live, saved, QStringLiteral("2026/12/12,10:59,0.0,,,"));
  // A record held back would mean that the file already reached past the clock. None may be
  // waiting.
  EXPECT_TRUE(waitingRecords().records(live, RecordFile::RainData).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, RainDownloadToTheClockTest, ::testing::Values(RainStampRecord, RainHourRecord));

// ---------------------------------------------------------------- receiving

class RainReceiveTest : public RainDownloadTest {
 protected:
  tvtest::InstrumentSim sim;
};

TEST_F(RainReceiveTest, RecordsAreAckedOneByOneAndTheLastLineCompletes) {
  ASSERT_TRUE(sim.isOpen());
  app().RainComm = sim.port(1);
  RainDownloadWindow* w = open();
  // No dialog is shown on this path, so the kind is set by hand before startReceive.
  screen().SelFlag = RainHourRecord;
  ASSERT_TRUE(w->startReceive(app().RainComm));
  EXPECT_TRUE(screen().Flag());
  EXPECT_TRUE(app().RainComm->portOpen());
  // Each record ends in a comma and is sent only after the one before was read. The pump after the
  // timer call collects the ACK for it.
  for (const char* r : {"00010100 001.5,", "00010101 002.0,"}) {
    sim.send(r);
    w->timLoad_Timer();
    sim.pump();
  }
  // This line ends in a CR instead of a comma. It is still stored and acknowledged as the third
  // record, and it also finishes the transfer and closes the port.
  sim.send("00010102 000.5\r");
  w->timLoad_Timer();
  sim.pump();
  EXPECT_EQ(sim.acks, 3);
  ASSERT_EQ(w->lists.count(), 3);
  EXPECT_EQ(w->lists.lstDate[2], QStringLiteral("00/01/01 02:00 000.5"));
  EXPECT_FALSE(screen().Flag());
  EXPECT_FALSE(app().RainComm->portOpen());
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げが終了しました。"));
  w->mnuViewGraph_Click();
  ASSERT_NE(qobject_cast<RainGraphWindow*>(app().GraphForm.data()), nullptr);
}

TEST_F(RainReceiveTest, SilenceTimesOutAndGarbageIsKeptAsItCame) {
  app().RainComm = sim.port(1);
  RainDownloadWindow* w = open();
  ASSERT_TRUE(w->startReceive(app().RainComm));
  // Six bytes that are no record, but with the comma that ends one. They are acknowledged and
  // listed as they came; receiving does not judge the content.
  sim.send(QByteArray("\x01\xff zz,", 6));
  w->timLoad_Timer();
  sim.pump();
  EXPECT_EQ(sim.acks, 1);
  EXPECT_EQ(w->lists.count(), 1);
  int ticks = 0;
  while (screen().Flag() && ticks < 500) {
    w->timLoad_Timer();
    ++ticks;
  }
  // The tick that read the data is not counted, so 100 silent ticks are borne and the 101st ends
  // the transfer. The limit of 500 only keeps the loop from running on if it never does.
  EXPECT_EQ(ticks, 101);
  EXPECT_EQ(messages->shown.back().text, QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。"));
  EXPECT_FALSE(app().RainComm->portOpen());
  EXPECT_FALSE(w->menus().enabled(QStringLiteral("mnuViewGraph")));
  // The graph refuses the garbage and points at it.
  w->mnuViewGraph_Click();
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("変換エラー"));
}

TEST_F(RainReceiveTest, AnEndlessRecordIsBoundedAndAPortHeldElsewhereStaysOpen) {
  app().RainComm = sim.port(1);
  RainDownloadWindow* w = open();
  ASSERT_TRUE(w->startReceive(app().RainComm));
  // Data without a comma or CR never completes a record. As the line is not silent either, the
  // timeout cannot end this; the length has to. It must happen within 10,000 bytes.
  for (int i = 0; i < 10 && screen().Flag(); ++i) {
    sim.send(QByteArray(1000, 'x'));
    w->timLoad_Timer();
  }
  EXPECT_FALSE(screen().Flag());
  EXPECT_FALSE(app().RainComm->portOpen());

  // A port another window holds is not the download's to close.
  ASSERT_TRUE(app().RainComm->open());
  // The port was opened outside the download, so startReceive is refused. Closing the window
  // afterwards must leave the port open, because the download never owned it.
  EXPECT_FALSE(w->startReceive(app().RainComm));
  EXPECT_TRUE(app().RainComm->portOpen());
  w->closeFor(CloseReason::Code);
  EXPECT_TRUE(app().RainComm->portOpen());
  app().RainComm->close();
}

}  // namespace
