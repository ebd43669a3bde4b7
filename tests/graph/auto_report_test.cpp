// The schedule of the automatic reports and the rows they print.
#include <gtest/gtest.h>

#include "graph/auto_report.h"
#include "graph/graph_print.h"
#include "graph_support.h"
#include "support/printers.h"

using namespace tv;
using tvtest::at;
using tv::test::hourlyLists;
using tv::test::hourlyRows;

namespace {
DateTime clock(int y, int mo, int d, int h, int mi, int s = 0) { return *DateTime::fromParts(y, mo, d, h, mi, s); }
}  // namespace

TEST(AutoPrintChk, DueOncePerPrintMinute) {
  const AutoPrintSettings set{8, 0};
  AutoPrintMarks marks;  // set at load
  struct Step {
    DateTime now;
    bool daily, monthly;
  } steps[] = {
      {clock(2024, 5, 1, 0, 3, 0), false, false},   // the screen started inside the minute
      {clock(2024, 5, 1, 0, 3, 50), false, false},
      {clock(2024, 5, 1, 0, 4, 0), false, false},   // marks cleared
      {clock(2024, 5, 1, 8, 1, 50), false, false},
      {clock(2024, 5, 1, 8, 2, 0), true, false},
      {clock(2024, 5, 1, 8, 2, 10), false, false},
      {clock(2024, 5, 1, 8, 2, 50), false, false},
      {clock(2024, 5, 2, 0, 3, 0), false, false},   // monthly only on the 1st
      {clock(2024, 5, 2, 8, 2, 0), true, false},
      {clock(2024, 6, 1, 0, 2, 50), false, false},
      {clock(2024, 6, 1, 0, 3, 0), false, true},
      {clock(2024, 6, 1, 0, 3, 10), false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now.standardText().toStdString());
    const AutoPrintDue due = AutoPrintChk(s.now, set, marks);
    EXPECT_EQ(due.daily, s.daily);
    EXPECT_EQ(due.monthly, s.monthly);
  }
}

TEST(AutoPrintChk, TitlesAndSwitchedOffReports) {
  AutoPrintMarks marks{false, false};
  AutoPrintDue due = AutoPrintChk(clock(2024, 5, 1, 0, 2, 0), {0, 0}, marks);
  EXPECT_TRUE(due.daily);
  EXPECT_EQ(due.dailyTitle, QStringLiteral("2024/04/30の日報"));
  due = AutoPrintChk(clock(2024, 5, 1, 0, 3, 0), {0, 0}, marks);
  EXPECT_TRUE(due.monthly);
  EXPECT_EQ(due.monthlyTitle, QStringLiteral("2024年04月の月報"));
  EXPECT_EQ(monthlyReportTitle(clock(2024, 1, 1, 0, 0)), QStringLiteral("2023年12月の月報"));

  AutoPrintMarks off{false, false};
  due = AutoPrintChk(clock(2024, 5, 1, 0, 2, 0), {-1, -1}, off);
  EXPECT_FALSE(due.daily);
  EXPECT_FALSE(due.monthly);
}

TEST(AutoReport, DailyReportShowsYesterday) {
  // Two days and eight hours; at 08:02 the newest row is 07:00.
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 5, 1), 56, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(57);
  v.mnuViewWeek_Click();
  prepareDailyReport(v, l, 8);
  EXPECT_EQ(v.GraphType, GraphTypeDay);
  EXPECT_EQ(v.DispTop, 25);
  EXPECT_EQ(v.DispEnd, 48);
  EXPECT_EQ(l.hour(v.DispEnd)->time, at(2024, 5, 2, 23));

  restoreAfterReport(v, GraphTypeWeek, true);
  EXPECT_EQ(v.GraphType, GraphTypeWeek);
  EXPECT_EQ(v.scroll.value, 0);
  EXPECT_EQ(v.DispEnd, 56);
}

TEST(AutoReport, ScrolledBackGraphReportsFromItsNewestRow) {
  RainGraphLists l;
  std::vector<RainHourRow> src = hourlyRows(at(2024, 5, 1), 100, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(l.RainRowsAppend(src));
  v.setScrollValue(-40);
  // Rows keep arriving while the operator looks back (TotalMax stays).
  src = hourlyRows(at(2024, 5, 1), 24 * 5 + 8, 1.0f);
  l.RainRowsAppend(src);
  prepareDailyReport(v, l, 8);
  EXPECT_EQ(l.hour(v.DispTop)->time, at(2024, 5, 5, 0));
  EXPECT_EQ(l.hour(v.DispEnd)->time, at(2024, 5, 5, 23));
}

TEST(AutoReport, FirstMonthlyReportAfterAFreshStartInAShortMonth) {
  // Fresh start in April (30 days): the list begins on 1 April; on 1 May at
  // 05:03 the newest row is 04:00.
  for (int16_t hour : {0, 5, 23}) {
    SCOPED_TRACE(hour);
    RainGraphLists l = hourlyLists(at(2024, 4, 1), 720 + hour, 0.5f);
    const ReportRows rows = monthlyReportRows(l, clock(2024, 5, 1, hour, 3), hour);
    EXPECT_TRUE(rows.byDate);
    EXPECT_EQ(rows.first, 1);
    EXPECT_EQ(rows.last, 720);

    RainGraphView v(l);
    v.GraphDispMain(l.hourCount() + 1);
    prepareMonthlyReport(v, l, clock(2024, 5, 1, hour, 3), hour);
    EXPECT_EQ(v.GraphType, GraphTypeMonth);
    EXPECT_EQ(v.DispTop, 1);
    EXPECT_EQ(v.DispEnd, 720);
    const RainPageRange range = rainPageRange(rainPageSource(v, l));
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(range.last, 30);
  }
}

TEST(AutoReport, MonthlyReportOfALongList) {
  // March to the first hours of 1 May: the report shows April.
  RainGraphLists l = hourlyLists(at(2024, 3, 1), 24 * (31 + 30) + 3, 0.5f);
  const ReportRows rows = monthlyReportRows(l, clock(2024, 5, 1, 3, 3), 3);
  EXPECT_EQ(rows.first, 24 * 31 + 1);
  EXPECT_EQ(rows.last, 24 * 61);
  RainGraphView v(l);
  v.GraphDispMain(l.hourCount() + 1);
  prepareMonthlyReport(v, l, clock(2024, 5, 1, 3, 3), 3);
  EXPECT_EQ(v.scroll.value, -3);  // as the hour says
  EXPECT_EQ(v.DispTop, rows.first);
}
