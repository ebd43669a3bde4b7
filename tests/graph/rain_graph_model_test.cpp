// Rain graph lists (daily totals, real-time copy) and views (scale, paging,
// scroll positions, labels).
#include <gtest/gtest.h>

#include "graph/rain_graph_model.h"
#include "graph_support.h"
#include "support/printers.h"

using namespace tv;
using tvtest::at;
using tv::test::hourlyLists;
using tv::test::hourlyRows;

namespace {

// Rows are counted from 1 and both ends are included, so first must be at least 1: a 0 would wrap
// to a huge index. The end is clipped to the list, so a block reaching past the last row sums what
// exists. The hasValue flag is not looked at.
float blockSum(const std::vector<RainHourRow>& rows, int first, int last) {
  float s = 0.0f;
  for (int r = first; r <= last && r <= static_cast<int>(rows.size()); ++r) s += rows[static_cast<size_t>(r - 1)].value;
  return s;
}

// Two and a half days with a different value every hour.
std::vector<RainHourRow> twoAndAHalfDays() {
  std::vector<RainHourRow> rows = hourlyRows(at(2024, 5, 1), 60);
  // Values run from 0 to 3.0 in steps of 0.5 and repeat after seven rows. As 24 is not a multiple
  // of 7, the two whole days differ (33.0 and 37.5), so swapped day blocks would show.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].value = 0.5f * static_cast<float>(i % 7);
  return rows;
}

}  // namespace

TEST(RainGraphLists, FileAndRealTimeBuildersGroupTheSameBlocks) {
  const std::vector<RainHourRow> rows = twoAndAHalfDays();
  RainGraphLists file;
  file.hours = rows;
  file.Data24Change();
  RainGraphLists live;
  // The return value is one past the last copied row, the same form of total that GraphDispMain
  // takes. copiedRow is the last copied row itself.
  EXPECT_EQ(live.RainRowsAppend(rows), 61);
  EXPECT_EQ(live.copiedRow, 60);

  ASSERT_EQ(file.dayCount(), 3);
  // An ASSERT, because the loop dereferences day(1) and day(2) of both lists.
  ASSERT_GE(live.dayCount(), 2);
  for (int d = 1; d <= 2; ++d) {
    SCOPED_TRACE(d);
    // Day 2, for example, covers rows 25 to 48.
    EXPECT_FLOAT_EQ(file.day(d)->total, blockSum(rows, 24 * d - 23, 24 * d));
    EXPECT_FLOAT_EQ(live.day(d)->total, file.day(d)->total);
    EXPECT_EQ(file.day(d)->date, at(2024, 5, d));
    EXPECT_EQ(live.day(d)->date, file.day(d)->date);
  }
  // The half day: rows 49-60, dated from its last row; the real-time graph
  // writes it only when its hour-23 row arrives.
  EXPECT_FLOAT_EQ(file.day(3)->total, blockSum(rows, 49, 60));
  EXPECT_EQ(file.day(3)->date, at(2024, 5, 3));
  EXPECT_EQ(live.day(3), nullptr);
}

TEST(RainGraphLists, Data24ChangeEdges) {
  struct Case {
    int rows;
    // A started block counts as a day: 24 rows make one day and the 25th row opens a second.
    int days;
  } cases[] = {{0, 0}, {1, 1}, {10, 1}, {24, 1}, {25, 2}, {48, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    RainGraphLists l = hourlyLists(at(2024, 1, 1), c.rows, 1.0f);
    EXPECT_EQ(l.dayCount(), c.days);
    if (c.days) {
      // The last day holds the rows left after the full days: 25 rows leave 1.0, 48 rows leave
      // 24.0.
      EXPECT_FLOAT_EQ(l.day(c.days)->total, static_cast<float>(c.rows - 24 * (c.days - 1)));
    }
  }
}

TEST(RainGraphLists, EmptyValuesAreSkippedBySums) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 1, 1), 24, 2.0f);
  // The row keeps its value of 2.0, so the flag alone must keep it out of the sum: 23 hours of 2.0
  // give 46.
  l.hours[3].hasValue = false;
  l.Data24Change();
  EXPECT_FLOAT_EQ(l.day(1)->total, 46.0f);
}

TEST(RainGraphLists, UnfilledSourceRowIsCopiedAtTheNextRefresh) {
  // An observation screen with no rows yet shows one unfilled row.
  std::vector<RainHourRow> src{{at(2024, 1, 1), 0.0f, false}};
  RainGraphLists l;
  EXPECT_EQ(l.RainRowsAppend(src), 1);
  EXPECT_EQ(l.hourCount(), 0);
  // Staying at 0 matters: a counter moved past the unfilled row would skip that hour once it is
  // filled.
  EXPECT_EQ(l.copiedRow, 0);

  // The placeholder is filled in place and a second hour follows, so this refresh has to start
  // again at row 1.
  src[0] = {at(2024, 1, 1, 0), 1.5f, true};
  src.push_back({at(2024, 1, 1, 1), 2.0f, true});
  EXPECT_EQ(l.RainRowsAppend(src), 3);
  ASSERT_EQ(l.hourCount(), 2);
  EXPECT_FLOAT_EQ(l.hour(1)->value, 1.5f);
  EXPECT_EQ(l.copiedRow, 2);

  // A refresh with nothing new copies nothing.
  EXPECT_EQ(l.RainRowsAppend(src), 3);
}

TEST(RainGraphLists, FirstHour23RowEarlyInTheListSumsTheRowsThatExist) {
  // The list starts at 14:00: row 10 is hour 23, row 34 the next one.
  const std::vector<RainHourRow> src = hourlyRows(at(2024, 1, 1, 14), 40, 1.0f);
  RainGraphLists l;
  EXPECT_EQ(l.RainRowsAppend(src), 41);
  ASSERT_EQ(l.dayCount(), 2);
  // A full block ending at row 10 would begin at row -13, so the sum takes the ten rows from 14:00
  // to 23:00.
  EXPECT_FLOAT_EQ(l.day(1)->total, 10.0f);
  EXPECT_EQ(l.day(1)->date, at(2024, 1, 1));
  // Rows 11 to 34. Rows 35 to 40 have no hour-23 row after them yet and therefore make no third
  // day.
  EXPECT_FLOAT_EQ(l.day(2)->total, 24.0f);
  EXPECT_EQ(l.day(2)->date, at(2024, 1, 2));
}

TEST(RainGraphScale, TaniDeltaSteps) {
  struct Case {
    float max;
    int16_t delta;
  } cases[] = {{0, 240},  {20, 240}, {20.1f, 120}, {40, 120}, {60, 80},   {80, 60},  {80.1f, 48},
               {100, 48}, {150, 24}, {300, 12},    {500, 6},  {800, 6},   {801, 3},  {5000, 3}};
  // The delta is twips per mm on a graph 4800 twips high, so 240 means a 20 mm scale. Upper limits
  // are inclusive: 20 keeps 240 while 20.1 moves on to 120. Beyond the last step it stays at 3, a
  // 1600 mm scale, even for 5000.
  for (const Case& c : cases) EXPECT_EQ(RainGraphView::TaniDeltaChk(c.max), c.delta) << c.max;
}

TEST(RainGraphScale, LabelsFollowTheLargestValue) {
  struct Case {
    float max;
    const char* labels[5];
  } cases[] = {{80.0f, {"0", "20", "40", "60", "80"}}, {80.1f, {"0", "25", "50", "75", "100"}}};
  for (const Case& c : cases) {
    RainGraphLists l;
    l.hours = hourlyRows(at(2024, 1, 1), 24);
    l.hours[5].value = c.max;
    RainGraphView v(l);
    // The argument is the row count plus one, here 24 rows.
    v.GraphDispMain(25);
    // The five labels are quarters of the chosen scale, so 80.1 takes the 100 mm scale and steps
    // of 25.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.uryou[static_cast<size_t>(i)], QString::fromLatin1(c.labels[i])) << c.max;
  }
}

TEST(RainGraphScale, FixedStepsBigAndSmall) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 1, 1), 24, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(25);
  EXPECT_FLOAT_EQ(v.TaniMax, 20.0f);
  // Big lowers the scale maximum so that bars grow. 20 is the lowest step, so the click changes
  // nothing but the automatic scaling, which it turns off.
  v.mnuFormBig_Click();  // 20 stays
  EXPECT_FALSE(v.autoScale);
  EXPECT_FLOAT_EQ(v.TaniMax, 20.0f);
  EXPECT_EQ(v.TaniDelta, 240);
  // 1600 stands twice because a further click at the highest step must leave it there.
  const float up[] = {40, 60, 80, 100, 200, 400, 800, 1600, 1600};
  for (float want : up) {
    v.mnuFormSmall_Click();
    EXPECT_FLOAT_EQ(v.TaniMax, want);
    // Scale and delta have to change together, as their product is the graph height: 60 mm goes
    // with 80 twips, 1600 mm with 3.
    EXPECT_EQ(v.TaniDelta, static_cast<int16_t>(4800 / want));
  }
  v.mnuFormBig_Click();
  EXPECT_FLOAT_EQ(v.TaniMax, 800.0f);
  // Automatic scaling goes back to the data, whose largest hour of 1.0 mm fits the 20 mm scale.
  v.mnuFormAuto_Click();
  EXPECT_FLOAT_EQ(v.TaniMax, 20.0f);
}

TEST(RainGraphDayView, ShortListDrawsFromRowOneWithoutScrollBar) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 3, 5), 10, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(11);
  EXPECT_FALSE(v.scroll.visible);
  EXPECT_EQ(v.DispTop, 1);
  EXPECT_EQ(v.DispEnd, 10);
  EXPECT_EQ(v.graph.tagged("bar").size(), 10u);
  // Labels stand at every third hour, here rows 1, 4, 7 and 10. The fifth would need row 13, which
  // the list does not have, so it stays empty.
  const char* hours[] = {"00", "03", "06", "09"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(v.dayCaption[static_cast<size_t>(k)], QStringLiteral("03/05"));
    EXPECT_EQ(v.hourCaption[static_cast<size_t>(k)], QString::fromLatin1(hours[k]));
  }
  EXPECT_TRUE(v.dayCaption[4].isEmpty());
}

TEST(RainGraphDayView, BarsAndGridInTwips) {
  RainGraphLists l = test::rainyDay();
  RainGraphView v(l);
  v.GraphDispMain(25);
  const auto bars = v.graph.tagged("bar");
  ASSERT_EQ(bars.size(), 2u);
  // Each hour has a slot 360 twips wide, and the bar fills 140 to 340 within it. Slot 9 is the
  // tenth hour, 09:00.
  EXPECT_DOUBLE_EQ(bars[0]->x1, 360 * 9 + 140);
  EXPECT_DOUBLE_EQ(bars[0]->x2, 360 * 9 + 340);
  // y grows downward, so a bar's top is the height less its length: at 60 twips per mm, 12.5 mm is
  // 750 and the top lies at 4050. The second bar fills the whole height, which is 80 mm.
  EXPECT_DOUBLE_EQ(bars[0]->y1, 4800 - 60 * 12.5);
  EXPECT_DOUBLE_EQ(bars[1]->y1, 0);
  EXPECT_DOUBLE_EQ(bars[1]->y2, 4800);
  int vertical = 0;
  for (const DisplayItem* line : v.graph.all(DisplayItem::Line))
    if (line->x1 == line->x2) {
      // Grid lines stand three slots (3 * 360 = 1080) apart, offset by 240. Eight of them span the
      // day.
      EXPECT_EQ(static_cast<int>(line->x1) % 1080, 240);
      ++vertical;
    }
  EXPECT_EQ(vertical, 8);
}

TEST(RainGraphDayView, ClickOnHourRowMovesTheView) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 1, 1), 499, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(500);
  EXPECT_TRUE(v.scroll.visible);
  // 25 less the total of 500. Scroll value 0 is the newest end and negative values count hours
  // back.
  EXPECT_EQ(v.scroll.min, -475);
  EXPECT_TRUE(v.clickHourList(100));
  // The clicked row becomes the first of 24: the last row shown is 100 + 23 = 123, and 123 - 499 =
  // -376.
  EXPECT_EQ(v.scroll.value, -376);
  EXPECT_EQ(v.DispTop, 100);
  EXPECT_EQ(v.DispEnd, 123);
  // Beyond the oldest end the value stops at Min.
  v.clickHourList(1);
  EXPECT_EQ(v.scroll.value, -475);
  // The value already stands at Min, so the request moves nothing and the call returns false.
  EXPECT_FALSE(v.setScrollValue(-9999));
}

TEST(RainGraphDayView, ScrolledBackViewStaysWhileRowsArrive) {
  std::vector<RainHourRow> src = hourlyRows(at(2024, 1, 1), 100, 1.0f);
  RainGraphLists l;
  RainGraphView v(l);
  v.GraphDispMain(l.RainRowsAppend(src));
  v.setScrollValue(-30);
  const int32_t top = v.DispTop;
  const std::vector<RainHourRow> more = hourlyRows(at(2024, 1, 1), 105, 1.0f);
  const int32_t next = l.RainRowsAppend(more);
  // The rule for a refresh: redraw only at the newest end. With the bar at -30 the list grows to
  // 105 rows, but the view keeps its old total and position.
  if (v.scroll.value == 0) v.GraphDispMain(next);
  EXPECT_EQ(next, 106);
  EXPECT_EQ(v.TotalMax, 101);
  EXPECT_EQ(v.DispTop, top);
}

TEST(RainGraphWeekView, HourlyAndDailyRanges) {
  RainGraphLists l = hourlyLists(at(2024, 1, 1), 24 * 20, 1.0f);
  RainGraphView v(l);
  v.mnuViewWeek_Click();
  v.GraphDispMain(l.hourCount() + 1);
  // Newest end: the last seven whole days, from a day start.
  EXPECT_EQ(v.DispTop, 24 * 13 + 1);
  EXPECT_EQ(v.DispEnd, 24 * 20);
  // The week view takes 168 hours where the day view takes 25. 481 is the row count plus one.
  EXPECT_EQ(v.scroll.min, 168 - 481);
  EXPECT_EQ(v.dayCaption[0], QStringLiteral("01/14"));
  EXPECT_EQ(v.dayCaption[6], QStringLiteral("01/20"));

  v.mnuViewHour24_Click();
  EXPECT_FALSE(v.hourlyBars);
  EXPECT_FALSE(v.hourVisible[0]);
  // The same seven days, the newest one included.
  EXPECT_EQ(v.DispTop, 14);
  EXPECT_EQ(v.DispEnd, 20);
  EXPECT_EQ(v.dayCaption[0], QStringLiteral("01/14"));
  EXPECT_EQ(v.dayCaption[6], QStringLiteral("01/20"));
}

// Wherever the week view stands, its daily bars are the days of the hours
// its hourly bars show: seven of them once the list holds a week.
TEST(RainGraphWeekView, DailyBarsShowTheDaysOfTheHourlyWeek) {
  struct Case {
    const char* name;
    int hours;
    int32_t scroll;
  } cases[] = {
      {"whole days, newest week", 24 * 31, 0},
      {"whole days, an hour back", 24 * 31, -1},
      {"whole days, a day back", 24 * 31, -24},
      {"whole days, 100 hours back", 24 * 31, -100},
      {"whole days, oldest week", 24 * 31, 168 - (24 * 31 + 1)},
      {"a part day at the end, newest week", 24 * 31 + 5, 0},
      {"a part day at the end, ten hours back", 24 * 31 + 5, -10},
      {"less than a week", 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RainGraphLists l = hourlyLists(at(2024, 3, 1), c.hours, 1.0f);
    RainGraphView v(l);
    v.GraphDispMain(l.hourCount() + 1);
    v.mnuViewWeek_Click();
    v.setScrollValue(c.scroll);
    // Day d is rows 24d - 23 .. 24d.
    const int32_t firstDay = (v.DispTop + 23) / 24, lastDay = (v.DispEnd + 23) / 24;
    // Adding 23 before dividing rounds up, so rows 577 and 600 both give day 25. A difference of 6
    // needs a start at the beginning of a day, as 168 rows begun mid-day would touch eight days.
    // The list of 100 hours has five days, hence 4.
    EXPECT_EQ(lastDay - firstDay, std::min(6, l.dayCount() - 1));
    v.mnuViewHour24_Click();
    // The scroll value counts hours with daily bars too, so the same number asks for the same
    // place.
    v.setScrollValue(c.scroll);
    EXPECT_EQ(v.DispTop, firstDay);
    EXPECT_EQ(v.DispEnd, lastDay);
  }
}

TEST(RainGraphWeekView, AClickOnADayOrItsFirstHourStartsTheWeekThere) {
  RainGraphLists l = hourlyLists(at(2024, 3, 1), 24 * 31, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(l.hourCount() + 1);
  v.mnuViewWeek_Click();
  // Row 217 is the first hour of day 10, which the daily list reaches below as its row 10.
  EXPECT_TRUE(v.clickHourList(24 * 9 + 1));
  EXPECT_EQ(v.DispTop, 24 * 9 + 1);
  v.mnuViewHour24_Click();
  EXPECT_TRUE(v.clickDayList(10));
  EXPECT_EQ(v.DispTop, 10);
  EXPECT_EQ(v.DispEnd, 16);
  EXPECT_EQ(v.dayCaption[0], QStringLiteral("03/10"));
}

TEST(RainGraphWeekView, DailyBarsFromDayZeroUseDayOne) {
  RainGraphLists l = hourlyLists(at(2024, 1, 1), 24 * 10, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(241);
  v.mnuViewWeek_Click();
  v.mnuViewHour24_Click();
  v.setScrollValue(-73);  // the oldest week: first row 1, day 0
  EXPECT_EQ(v.DispTop, 1);
  EXPECT_EQ(v.DispEnd, 7);  // the end moved one row later
}

TEST(RainGraphMonthView, FebruaryLabelsWithDailyAndHourlyBars) {
  // January, February and three days of March 2023; February is rows 745-1416.
  RainGraphLists l = hourlyLists(at(2023, 1, 1), 24 * (31 + 28 + 3), 0.5f);
  RainGraphView v(l);
  v.GraphDispMain(l.hourCount() + 1);
  for (bool hourly : {false, true}) {
    SCOPED_TRACE(hourly);
    // The view still has daily bars from the first pass, so they are switched back here.
    if (hourly) v.mnuViewHour1_Click();
    v.mnuViewMonth_Click();
    if (!hourly) v.mnuViewHour24_Click();
    EXPECT_TRUE(v.clickHourList(800));
    // The month view takes the clicked row itself as the scroll position, here 800 - 1488 = -688,
    // and shows the whole calendar month holding it. Row 800 is 3 February, 07:00.
    EXPECT_EQ(v.scroll.value, 800 - l.hourCount());
    // Labels are the 1st and then every fifth day. February 2023 ends on the 28th, so no seventh
    // label follows.
    const char* dates[] = {"02/01", "02/05", "02/10", "02/15", "02/20", "02/25"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v.dayCaption[static_cast<size_t>(k)], QString::fromLatin1(dates[k]));
    EXPECT_TRUE(v.dayCaption[6].isEmpty());
    if (hourly) {
      EXPECT_EQ(v.DispTop, 745);
      EXPECT_EQ(v.DispEnd, 1416);
      EXPECT_EQ(v.graph.tagged("bar").size(), 672u);
      EXPECT_EQ(v.hourCaption[1], QStringLiteral("00"));
    } else {
      EXPECT_EQ(v.DispTop, 32);
      EXPECT_EQ(v.DispEnd, 59);
      EXPECT_EQ(v.graph.tagged("bar").size(), 28u);
    }
  }
}

TEST(RainGraphMonthView, WholeListOneMonthKeepsTheScrollBarHidden) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 4, 1), 100, 1.0f);
  RainGraphView v(l);
  v.mnuViewMonth_Click();
  v.GraphDispMain(101);
  EXPECT_FALSE(v.scroll.visible);
  EXPECT_EQ(v.graph.tagged("bar").size(), 100u);
  // Hourly bars are one line per hour, 11.25 twips apart.
  EXPECT_DOUBLE_EQ(v.graph.tagged("bar")[4]->x1, 11.25 * 4 + 220);
}
