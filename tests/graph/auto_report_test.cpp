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

// The daily report holds the 24 hours of the day before, by the rows'
// dates: a line skipped or deleted in that day leaves its hour empty (the
// rows around it neither move nor bring in the day before), an hour typed
// at the end of the list stands in its place, and a day the list holds
// nothing of is a page of empty hours.
TEST(AutoReport, DailyReportHoldsTheDaysHoursByDate) {
  // 2024/05/01 00:00 .. 05/03 07:00; at 05/03 08:02 the report is of 05/02.
  const std::vector<RainHourRow> whole = hourlyRows(at(2024, 5, 1), 56, 1.0f);
  auto without = [&](DateTime hour) {
    std::vector<RainHourRow> rows;
    for (const RainHourRow& r : whole)
      if (r.time != hour) rows.push_back(r);
    return rows;
  };
  auto typedAtTheEnd = [&](DateTime hour) {
    std::vector<RainHourRow> rows = without(hour);
    rows.push_back({hour, 4.0f, true});
    return rows;
  };
  struct Case {
    const char* name;
    std::vector<RainHourRow> rows;
    DateTime now;
    QList<int> emptyHours;
    float total;
  } cases[] = {
      {"the whole day", whole, clock(2024, 5, 3, 8, 2), {}, 24.0f},
      {"a line of the day skipped", without(at(2024, 5, 2, 14)), clock(2024, 5, 3, 8, 2), {14}, 23.0f},
      {"the day's first hour deleted", without(at(2024, 5, 2, 0)), clock(2024, 5, 3, 8, 2), {0}, 23.0f},
      {"an hour typed at the end", typedAtTheEnd(at(2024, 5, 2, 6)), clock(2024, 5, 3, 8, 2), {}, 27.0f},
      {"a day the list holds nothing of", whole, clock(2024, 5, 6, 0, 2),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RainGraphLists l;
    l.hours = c.rows;
    const RainGraphLists day = dailyReportLists(l, c.now);
    ASSERT_EQ(day.hourCount(), 24);
    const DateTime midnight = DateTime::fromDate(c.now.addDays(-1).date());
    float total = 0.0f;
    for (int h = 0; h < 24; ++h) {
      const RainHourRow* row = day.hour(h + 1);
      EXPECT_EQ(row->time, midnight.addSecs(3600LL * h)) << h;
      EXPECT_EQ(row->hasValue, !c.emptyHours.contains(h)) << h;
      if (row->hasValue) total += row->value;
    }
    EXPECT_FLOAT_EQ(total, c.total);

    // The page is the day view of those 24 rows, whatever the graph showed.
    RainGraphView v(day);
    v.mnuViewWeek_Click();
    prepareDailyReport(v, day);
    EXPECT_EQ(v.GraphType, GraphTypeDay);
    EXPECT_EQ(v.DispTop, 1);
    EXPECT_EQ(v.DispEnd, 24);
  }
}

TEST(AutoReport, TheGraphComesBackAfterAReport) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 5, 1), 56, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(57);
  v.setScrollValue(-10);
  restoreAfterReport(v, GraphTypeWeek, true);
  EXPECT_EQ(v.GraphType, GraphTypeWeek);
  EXPECT_EQ(v.scroll.value, 0);
  EXPECT_EQ(v.DispEnd, 56);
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
