// Wind graph: period list and day index, view, printed sheets and preview.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/helpers.h"
#include "graph/graph_print.h"
#include "graph/rain_graph_model.h"
#include "graph/wind_graph_model.h"
#include "graph/wind_graph_print.h"
#include "graph_support.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::day;

namespace {

// Feeds records "HH:MM-MM" of 'date' the way the file reader does.
struct Loader {
  WindGraphData g;
  // Rows count from 1. Each add hands this row in and takes back the one to use next, so the final
  // value is what GraphInit needs after the last record.
  int32_t row = 1;
  // Only the minute of the period's end is given, so a period that runs to the hour has b = 0, as
  // in 23:50-00. The value passed ahead of ave is one higher, which lets a test notice if the
  // wrong one of the two is used.
  void add(const DateTime& d, int h, int m, int b, float ave = 1.0f, const QString& dir = QStringLiteral("北")) {
    row = g.strGraph(d, int16_t(h), int16_t(m), int16_t(b), ave + 1.0f, ave, dir, row);
  }
  QString period(int32_t r) const {
    // Joins columns 1, 2, 3, 5, 7 and 8 into one comparable text such as "24/05/01 10:00-10 1.0
    // 北". Columns 4 and 6 are left out, so no test that goes through here checks them.
    return g.list.text(r, 1) + u' ' + g.list.text(r, 2) + u':' + g.list.text(r, 3) + u'-' + g.list.text(r, 5) + u' ' +
           g.list.text(r, 7) + u' ' + g.list.text(r, 8);
  }
  QStringList all() const {
    QStringList out;
    for (int32_t r = 1; r <= g.list.count(); ++r) out << period(r);
    return out;
  }
};

// One day of 1-minute periods.
void minuteDay(Loader& l, const DateTime& d, float ave = 3.0f) {
  // The end minute wraps at the hour: t = 59 gives 0:59-00 and t = 1439 gives 23:59-00.
  for (int t = 0; t < 1440; ++t) {
    const int h = t / 60, m = t % 60;
    l.add(d, h, m, (m + 1) % 60, ave);
  }
}

}  // namespace

// Adds nothing to the base fixture, which supplies the messages object that the year limit test
// reads.
class WindList : public tvtest::ProgramTest {};

TEST_F(WindList, GapsFillWithCalmRowsAndRepeatsAreDropped) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 4>> recs;   // day offset, h, m, b
    // Empty marks the one case too long to write out; the loop below then checks only the row
    // count and the last row.
    QStringList want;
  };
  const DateTime d0 = day(2024, 5, 1);
  // Calm rows take the length of the record that follows the gap: from 10:10 to a 5-minute record
  // at 10:30 there are four rows of 5 minutes. In the off-grid case a second calm row, 10:20-30,
  // would run past the start at 10:25, so only 10:10-20 is filled in.
  const std::vector<Case> cases = {
      {"one calm row", {{0, 10, 0, 10}, {0, 10, 20, 30}},
       {"24/05/01 10:00-10 1.0 北", "24/05/01 10:10-20 0.0 カーム", "24/05/01 10:20-30 1.0 北"}},
      {"across midnight", {{0, 23, 40, 50}, {1, 0, 20, 30}},
       {"24/05/01 23:40-50 1.0 北", "24/05/01 23:50-00 0.0 カーム", "24/05/02 00:00-10 0.0 カーム",
        "24/05/02 00:10-20 0.0 カーム", "24/05/02 00:20-30 1.0 北"}},
      {"repeat dropped", {{0, 10, 0, 10}, {0, 10, 0, 10}}, {"24/05/01 10:00-10 1.0 北"}},
      {"earlier record dropped", {{0, 10, 0, 10}, {0, 9, 50, 0}}, {"24/05/01 10:00-10 1.0 北"}},
      {"5 minutes after 10, gap", {{0, 10, 0, 10}, {0, 10, 30, 35}},
       {"24/05/01 10:00-10 1.0 北", "24/05/01 10:10-15 0.0 カーム", "24/05/01 10:15-20 0.0 カーム",
        "24/05/01 10:20-25 0.0 カーム", "24/05/01 10:25-30 0.0 カーム", "24/05/01 10:30-35 1.0 北"}},
      {"5 minutes after 10, direct", {{0, 10, 0, 10}, {0, 10, 20, 25}},
       {"24/05/01 10:00-10 1.0 北", "24/05/01 10:20-25 1.0 北"}},
      // Same time of day on the next day: kept (after a day of calm rows).
      {"next day same time kept", {{0, 23, 50, 0}, {1, 23, 50, 0}}, {}},
      // Off the grid: calm rows stop before it, then it is written.
      {"off-grid record", {{0, 10, 0, 10}, {0, 10, 25, 35}},
       {"24/05/01 10:00-10 1.0 北", "24/05/01 10:10-20 0.0 カーム", "24/05/01 10:25-35 1.0 北"}},
  };
  for (const Case& c : cases) {
    // A new loader for each case, since whether a record is dropped or preceded by calm rows
    // depends on the rows already in the list.
    Loader l;
    for (const auto& r : c.recs) l.add(d0.addDays(r[0]), r[1], r[2], r[3]);
    if (c.want.isEmpty()) {
      // One row at 23:50, then 143 calm rows from 00:00 to 23:40 of the next day, then the second
      // record: 145.
      EXPECT_EQ(l.g.list.count(), 145) << c.name;
      EXPECT_EQ(l.period(145), QStringLiteral("24/05/02 23:50-00 1.0 北")) << c.name;
    } else {
      EXPECT_EQ(l.all(), c.want) << c.name;
    }
  }
}

TEST_F(WindList, RepeatReturnsTheSameNextRow) {
  Loader l;
  l.add(day(2024, 5, 1), 10, 0, 10);
  const int32_t a = l.row;
  l.add(day(2024, 5, 1), 10, 0, 10);
  // A dropped record must not use up a row, otherwise the next record would leave a hole in the
  // list.
  EXPECT_EQ(l.row, a);
}

TEST_F(WindList, DayIndexFromTheRowsAndDayRows) {
  Loader l;
  const DateTime d0 = day(2024, 5, 1);
  // Leaves day 0 with two rows, this one and the calm 23:50-00, so day 1 starts at row 3 and not
  // at a multiple of 144.
  l.add(d0, 23, 40, 50);
  l.add(d0.addDays(1), 0, 20, 30);   // calm 00:00-10 starts day 1
  l.add(d0.addDays(3), 0, 0, 10);    // a gap of days
  l.g.GraphInit(l.row);
  // This is the index of the last day, not the number of days: the four dates from 1 to 4 May have
  // indexes 0 to 3.
  EXPECT_EQ(l.g.dayCount, 3);
  EXPECT_EQ(l.g.DayTopRow[0], 1);
  EXPECT_EQ(l.period(l.g.DayTopRow[1]), QStringLiteral("24/05/02 00:00-10 0.0 カーム"));
  // 3 May has no record of its own. It still gets an index entry because the calm rows that fill
  // the gap cover it.
  EXPECT_EQ(l.period(l.g.DayTopRow[2]), QStringLiteral("24/05/03 00:00-10 0.0 カーム"));
  EXPECT_EQ(l.period(l.g.DayTopRow[3]), QStringLiteral("24/05/04 00:00-10 1.0 北"));
  // The last day is shown.
  EXPECT_EQ(l.g.Tstr, l.g.DayTopRow[3]);
  // Tstr and Tcnt are the first and last row of the day shown, both inclusive. Despite its name,
  // Tcnt is a row number and not a count.
  EXPECT_EQ(l.g.Tcnt, l.g.list.count());
  l.g.dayRows(1);
  EXPECT_EQ(l.g.Tstr, l.g.DayTopRow[1]);
  // Day 1 has all 144 of its rows, so it covers rows 3 to 146 and day 2 starts at row 147.
  EXPECT_EQ(l.g.Tcnt, l.g.DayTopRow[2] - 1);
}

TEST_F(WindList, MoreThanAYearStopsWithTheMessage) {
  Loader l;
  const DateTime d0 = day(2023, 1, 1);
  // One record a day at noon, with calm rows between them. The loop stops as soon as the list
  // reports itself full, so at most 367 records are offered.
  for (int d = 0; d < 367 && !l.g.full; ++d) l.add(d0.addDays(d), 12, 0, 10);
  EXPECT_TRUE(l.g.full);
  EXPECT_EQ(l.g.dayCount, kWindMaxDays - 1);
  // An assertion that ends the test, because the next lines read the first message. It also shows
  // that the user is told once and not for each row refused.
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("1年を超えるデータはグラフ化できません")));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ｸﾞﾗﾌの変換"));
  // The list ends with the last day accepted.
  EXPECT_EQ(l.g.list.date(l.g.list.count()), d0.addDays(364));
}

TEST_F(WindList, StoredRowIsSixteenBytes) {
  WindPeriodList list;
  // Every row costs this much, and a long file of 1-minute periods has 1440 rows a day, so a new
  // field in the row shows up here.
  EXPECT_EQ(list.bytesPerRow(), 16u);
  // A name outside the 17 directions is kept as read.
  Loader l;
  l.add(day(2024, 1, 1), 0, 0, 10, 1.0f, QStringLiteral("不明"));
  EXPECT_EQ(l.g.list.text(1, 8), QStringLiteral("不明"));
}

TEST_F(WindList, DirectionNamesAreKnownByTheirCharactersWhereverTheyAreKept) {
  WindPeriodList list;
  // A text of its own for each look-up, then copies that share one storage.
  auto copyOf = [](const QString& s) { return QString(s.constData(), s.size()); };
  // The second pass looks up names the list has already met, again through newly made strings, so
  // the address of the text cannot be what identifies it.
  for (int pass = 0; pass < 2; ++pass)
    for (int c = 0; c <= 16; ++c) EXPECT_EQ(list.directionIndex(copyOf(WindDirName(c))), c) << c;
  const QString odd = QStringLiteral("不明") + QString();
  const uint8_t oddIndex = list.directionIndex(odd);
  // Indexes 0 to 16 belong to the known directions. Another name gets a number above them, and has
  // to get the same one each time it comes back.
  EXPECT_GT(oddIndex, 16);
  for (const QString& same : {odd, copyOf(odd), QString(odd)}) EXPECT_EQ(list.directionIndex(same), oddIndex);
  // Characters changed in place under a text that does not own them: the
  // look-up follows the characters.
  QChar chars[2] = {u'北', u'東'};
  // fromRawData does not copy, so raw keeps pointing at chars and sees each change made to the
  // array. Address and length stay the same while the name changes, which would mislead a look-up
  // that remembers only those two. The array has to outlive raw.
  const QString raw = QString::fromRawData(chars, 2);
  EXPECT_EQ(list.directionIndex(raw), list.directionIndex(QStringLiteral("北東")));
  chars[0] = u'南';
  EXPECT_EQ(list.directionIndex(raw), list.directionIndex(QStringLiteral("南東")));
  chars[1] = u'西';
  EXPECT_EQ(list.directionIndex(raw), list.directionIndex(QStringLiteral("南西")));
  // These two names share their first character, so a look-up that compared only the start of the
  // text would fail here.
  EXPECT_NE(list.directionIndex(QStringLiteral("南東")), list.directionIndex(QStringLiteral("南西")));
  // A key stands for one name while a reader keeps it; the next reader may
  // give the same key to another name, and to the raw characters of one.
  for (int key = 0; key < 32; ++key) {
    // Each key is given all 17 names in turn, starting at a different one: with key 3, c = 0 asks
    // for name 3 and c = 14 for (14 + 3) % 17 = 0. The key alone must therefore never decide the
    // answer.
    for (int c = 0; c <= 16; ++c) {
      const QString name = copyOf(WindDirName((c + key) % 17));
      EXPECT_EQ(list.directionIndex(name, key), (c + key) % 17) << key << ' ' << c;
      // The same question again, now that the key was last used for this very name; a remembered
      // answer has to agree with the first.
      EXPECT_EQ(list.directionIndex(name, key), (c + key) % 17) << key << ' ' << c;
    }
    EXPECT_EQ(list.directionIndex(odd, key), oddIndex) << key;
  }
  chars[0] = u'北';
  // The array now reads 北西. In the loop above key 3 last stood for the unknown name, so an answer
  // kept from then would be wrong. The next change alters the characters with both key and address
  // unchanged.
  EXPECT_EQ(list.directionIndex(raw, 3), list.directionIndex(QStringLiteral("北西")));
  chars[1] = u'東';
  EXPECT_EQ(list.directionIndex(raw, 3), list.directionIndex(QStringLiteral("北東")));
}

// ---- view ----

TEST_F(WindList, AutomaticScaleAndAxisLabels) {
  struct Case {
    float top;
    float scale;
    QStringList labels;
  };
  // Scale times top label is 4800 in each case (600 × 8, 240 × 20, 120 × 40, 60 × 80), so the axis
  // keeps its height. A speed equal to the top label still fits: 8.0 stays on the scale to 8 and
  // 8.1 moves to the next.
  const std::vector<Case> cases = {{8.0f, 600, {"0", "2", "4", "6", "8"}},
                                   {8.1f, 240, {"0", "5", "10", "15", "20"}},
                                   {20.5f, 120, {"0", "10", "20", "30", "40"}},
                                   {41.0f, 60, {"0", "20", "40", "60", "80"}}};
  for (const Case& c : cases) {
    Loader l;
    l.add(day(2024, 1, 1), 0, 0, 10, 1.0f);
    // The loader passes c.top + 1 as the other speed. The case of 8.0 would leave the scale to 8
    // if that value, 9.0, were used instead of the average.
    l.add(day(2024, 1, 1), 0, 10, 20, c.top);
    l.g.GraphInit(l.row);
    WindGraphView v(l.g);
    v.redraw();
    EXPECT_EQ(v.SpeedScale, c.scale) << c.top;
    EXPECT_EQ(QStringList(v.lblAnemo.begin(), v.lblAnemo.end()), c.labels) << c.top;
  }
}

TEST_F(WindList, AlarmLinesAndStepsOfTheScale) {
  Loader l;
  l.add(day(2024, 1, 1), 0, 0, 10, 1.0f);
  l.g.GraphInit(l.row);
  WindGraphColors colors;
  colors.alarmLevel = {5.0f, 12.0f};
  WindGraphView v(l.g, colors);
  v.redraw();
  const auto alarms = v.graph.tagged("alarm");
  ASSERT_EQ(alarms.size(), 1u);   // 12 is not below the top label 8
  // At 600 units for each unit of speed, level 5 lies 3000 above the zero line: 4815 - 3000 =
  // 1815.
  EXPECT_EQ(alarms[0]->y1, 1815);
  v.mnuFormBig_Click();   // 600 stays, the automatic item loses its tick
  EXPECT_FALSE(v.autoScale);
  EXPECT_EQ(v.SpeedScale, 600.0f);
  // Three steps lead from 600 through 240 and 120 to 60. The fourth click checks that the smallest
  // scale is kept.
  v.mnuFormSmall_Click();
  v.mnuFormSmall_Click();
  v.mnuFormSmall_Click();
  v.mnuFormSmall_Click();
  EXPECT_EQ(v.SpeedScale, 60.0f);
}

TEST_F(WindList, ClickPagesToTheDayAndBlinks) {
  Loader l;
  l.add(day(2024, 1, 1), 10, 0, 10, 2.0f, QStringLiteral("東"));
  l.add(day(2024, 1, 2), 10, 0, 10, 2.0f, QStringLiteral("カーム"));
  l.g.GraphInit(l.row);
  WindGraphView v(l.g);
  // Starts on the last day, so that the click on row 1 has to page back to day 0 before it can
  // place the marker.
  v.scrollValue = l.g.dayCount;
  v.redraw();
  v.clickRow(1);
  EXPECT_EQ(v.scrollValue, 0);
  EXPECT_EQ(l.g.Tstr, 1);
  // The left edge is at 120 and an hour is 360 wide, so 10:00 lies 10 × 360 = 3600 to the right of
  // it.
  EXPECT_EQ(v.BlinkPointX, 120 + 3600);
  EXPECT_EQ(v.BlinkScpX, 2040 + 120 + 600);   // east, radius 120 + 60·10
  EXPECT_EQ(v.BlinkScpY, 2300);
  v.blinkTick();
  EXPECT_EQ(v.BlinkColor, 0x00FFFFu);
  EXPECT_FALSE(v.graphMarker().items.empty());
  // Row 1 is 10:00 on 1 January, so row 144 is 143 × 10 minutes later, 09:50 on 2 January, the
  // last calm row before the second record.
  v.clickRow(144);  // the calm row of day 1: no compass marker
  EXPECT_EQ(v.BlinkScpX, WindGraphView::kNone);
  // If a colour were followed by itself, the marker would stop blinking once it reached that
  // colour.
  for (OleColor c : {0x00FFFFu, 0xFFFF00u, 0x0000FFu, 0xFFFFFFu, 0xFF0000u}) EXPECT_NE(nextBlinkColor(c), c);
}

TEST_F(WindList, CombinedDisplayLaysTheDaysRainUnderTheLine) {
  Loader l;
  for (int h = 0; h < 24; ++h) l.add(day(2024, 3, 4), h, 0, 0, 2.0f);
  l.g.GraphInit(l.row);
  WindGraphView v(l.g);
  v.redraw();
  RainGraphLists other = test::rainyDay();
  other.hours = test::hourlyRows(tvtest::at(2024, 3, 1), 24);
  // The result is 0 on success and 1 when the rain list has no rows for the date shown.
  // DoubleTopRow stays 0 in that case, as rows count from 1.
  EXPECT_EQ(v.combine(other), 1);   // no rain of that date: nothing changes
  EXPECT_EQ(v.DoubleTopRow, 0);
  RainGraphLists rain = test::rainyDay();
  rain.hours.resize(10);   // only 10 hours: 10 bars at most
  // Index 9 is the tenth and last hour left after the resize, so a loop over a full 24 hours would
  // read past the end. This hour gives the single bar expected below.
  rain.hours[9].value = 12.5f;
  EXPECT_EQ(v.combine(rain), 0);
  EXPECT_EQ(v.DoubleTopRow, 1);
  EXPECT_EQ(v.graph.tagged("rainBar").size(), 1u);
  EXPECT_EQ(v.lblDate, QStringLiteral("10分平均風速、1時間雨量表示"));
  v.resetCombine();
  EXPECT_EQ(v.DoubleTopRow, 0);
  EXPECT_TRUE(v.graph.tagged("rainBar").empty());
}

// ---- printing and preview ----

namespace {

WindPageSource sourceOf(const WindGraphData& g, int16_t dataPrint) {
  WindPageSource s;
  // The source only points at the list, so g must outlive it. The row range is copied, which is
  // why GraphInit has to run before this function.
  s.list = &g.list;
  s.Tstr = g.Tstr;
  s.Tcnt = g.Tcnt;
  s.dataPrint = dataPrint;
  s.title = QStringLiteral("wind.csvのｸﾞﾗﾌ");
  for (int k = 0; k <= 16; ++k) {
    s.scpLabel[size_t(k)] = WindDirName(k);
    s.hindo[size_t(k)] = QStringLiteral("0.00%");
  }
  return s;
}

}  // namespace

TEST_F(WindList, SheetsOfADay) {
  struct Case {
    int every;        // minutes between records
    int16_t dataPrint;
    size_t sheets;
  };
  // The first sheet lists 144 rows and each later one 216. A day of 5-minute rows has 288 and
  // needs two sheets; 1440 rows are 144 + 6 × 216, exactly seven. Listing 1-minute data every 10
  // minutes gives 144 rows and fits on one.
  for (const Case& c : std::vector<Case>{{10, 10, 1}, {5, 5, 2}, {1, 1, 7}, {1, 10, 1}}) {
    Loader l;
    for (int t = 0; t < 1440; t += c.every) l.add(day(2024, 5, 1), t / 60, t % 60, (t % 60 + c.every) % 60);
    l.g.GraphInit(l.row);
    const auto sheets = windPrintPages(sourceOf(l.g, c.dataPrint));
    EXPECT_EQ(sheets.size(), c.sheets) << c.every << " " << c.dataPrint;
    if (c.sheets == 1) {
      EXPECT_EQ(sheets[0].findText(QStringLiteral("Page 1")), nullptr);
      EXPECT_EQ(sheets[0].tagged("lblYear").size(), 3u);   // three full columns
      EXPECT_EQ(sheets[0].find("lblHindoTitle")->y1, 6600);
    }
    // The speed line uses every row whatever is listed.
    EXPECT_EQ(sheets[0].tagged("speed").size(), size_t(1440 / c.every - 1));
  }
}

TEST_F(WindList, ADayOf145ListedRows) {
  Loader l;
  // The last record is 12:00-05, row 145, one more than the first sheet can list. The second sheet
  // therefore has to hold a single row.
  for (int t = 0; t < 145 * 5; t += 5) l.add(day(2024, 5, 1), t / 60, t % 60, (t % 60 + 5) % 60);
  l.g.GraphInit(l.row);
  const auto sheets = windPrintPages(sourceOf(l.g, 5));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].find("Page")->text, QStringLiteral("Page 1"));
  const DisplayList& s2 = sheets[1];
  EXPECT_EQ(s2.find("Title")->y1, 0);
  EXPECT_EQ(s2.find("lblYear", 0)->y1, 600);
  ASSERT_EQ(s2.tagged("lblDateView").size(), 1u);
  EXPECT_EQ(s2.find("lblDateView")->y1, 800);
  // The table that sits at 6600 on a single sheet moves up here, level with the column heading,
  // because a following sheet has no graph frame above it.
  EXPECT_EQ(s2.find("lblHindoTitle")->y1, 600);
  EXPECT_EQ(s2.find("Page")->text, QStringLiteral("Page 2"));
  EXPECT_EQ(s2.find("frame"), nullptr);
}

TEST_F(WindList, PreviewPagesOfAMinuteDayPastRow32767) {
  Loader l;
  // 24 days of 1-minute rows put the last day past row 32,767.
  for (int d = 0; d < 24; ++d) minuteDay(l, day(2024, 5, 1).addDays(d));
  l.g.GraphInit(l.row);
  // The last day starts at row 23 × 1440 + 1 = 33121, above the largest 16-bit signed number. A
  // row kept in an int16_t anywhere along the way would turn negative.
  ASSERT_GT(l.g.Tstr, 32767);
  WindPreview p(sourceOf(l.g, 1));
  p.open();
  EXPECT_TRUE(p.nextVisible);
  EXPECT_FALSE(p.backEnabled);
  EXPECT_EQ(p.page.find("lblPage")->text, QStringLiteral("Page 1"));
  EXPECT_EQ(p.page.tagged("lblDateView").size(), 144u);
  for (int k = 1; k < 7; ++k) {
    EXPECT_TRUE(p.nextEnabled);
    p.next();
    // Page 0 lists 144 rows and each later page 216, so page 6 starts 144 + 5 × 216 = 1224 rows
    // after the day's first.
    EXPECT_EQ(p.pageTop(k), l.g.Tstr + 144 + 216 * (k - 1));
    EXPECT_EQ(p.page.find("lblPage")->text, QStringLiteral("Page %1").arg(k + 1));
  }
  EXPECT_FALSE(p.nextEnabled);   // the last page
  // The last page is exactly full: 1440 - 1224 = 216. There must be no empty page after it.
  EXPECT_EQ(p.page.tagged("lblDateView").size(), 216u);
  p.back();
  EXPECT_TRUE(p.nextEnabled);
  while (p.viewCnt() > 0) p.back();
  EXPECT_FALSE(p.backEnabled);
  EXPECT_NE(p.page.find("frame"), nullptr);   // page 0 redraws the header and frame
}

TEST_F(WindList, OnePagePreviewHasNoPaging) {
  Loader l;
  // 144 rows, exactly what the first page holds, so this is the largest day that needs no paging.
  for (int t = 0; t < 1440; t += 10) l.add(day(2024, 5, 1), t / 60, t % 60, (t % 60 + 10) % 60);
  l.g.GraphInit(l.row);
  WindPreview p(sourceOf(l.g, 10));
  p.open();
  EXPECT_FALSE(p.nextVisible);
  EXPECT_EQ(p.page.find("lblPage"), nullptr);
  EXPECT_NE(p.page.find("lblHindoTitle"), nullptr);
}

// The preview shows the printed page: each hour mark sits centred under its
// grid line on paper, and under the same line in the preview.
TEST_F(WindList, ThePreviewsHourMarksSitUnderTheirLinesAsOnPaper) {
  Loader l;
  for (int t = 0; t < 1440; t += 10) l.add(day(2024, 5, 1), t / 60, t % 60, (t % 60 + 10) % 60);
  l.g.GraphInit(l.row);
  for (bool withDirection : {true, false}) {
    WindPageSource src = sourceOf(l.g, 10);
    src.withDirection = withDirection;
    // Copies the sheet out of the temporary vector. A reference would dangle after this statement,
    // and the items found below point into this copy.
    const DisplayList paper = windPrintPages(src).front();
    WindPreview preview(src);
    preview.open();
    // The vertical grid lines of the preview's frame.
    std::vector<double> lines;
    for (const DisplayItem* it : preview.page.all(DisplayItem::Line))
      if (it->dashed && it->x1 == it->x2) lines.push_back(it->x1);
    // The loop below indexes this vector with the number of the mark, so it needs all eight lines,
    // in order from left to right.
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 0; i <= 7; ++i) {
      SCOPED_TRACE(i);
      const DisplayItem* onPaper = paper.find("lblDay", i);
      const DisplayItem* shown = preview.page.find("lblDay", i);
      ASSERT_TRUE(onPaper && shown);
      EXPECT_EQ(shown->text, onPaper->text);
      const double paperX = paintedTextRect(paper, *onPaper).center().x();
      const double shownX = paintedTextRect(preview.page, *shown).center().x();
      EXPECT_NEAR(paperX, 840 + 1080 * i, 1);
      // Two separate checks: the mark is where the paper position maps to, and, in the next line,
      // it is under the line the preview really drew. The first alone would miss a grid line that
      // moved.
      EXPECT_NEAR(shownX, previewX(paperX), 1);
      EXPECT_NEAR(shownX, lines[size_t(i)], 1);
    }
  }
}

// The speed figures line up at their right ends beside the frame's left
// edge, on paper and in the preview, at the widest and narrowest scales.
TEST_F(WindList, ThePreviewsSpeedFiguresLineUpBesideTheAxisAsOnPaper) {
  Loader l;
  for (int t = 0; t < 1440; t += 10) l.add(day(2024, 5, 1), t / 60, t % 60, (t % 60 + 10) % 60);
  l.g.GraphInit(l.row);
  // Scale 60 labels the axis 0 to 80 and scale 600 labels it 0 to 8, so both two-digit and
  // one-digit figures are measured.
  for (float scale : {60.0f, 600.0f}) {
    SCOPED_TRACE(scale);
    WindPageSource src = sourceOf(l.g, 10);
    src.speedScale = scale;
    const DisplayList paper = windPrintPages(src).front();
    WindPreview preview(src);
    preview.open();
    for (int i = 0; i <= 4; ++i) {
      SCOPED_TRACE(i);
      // The same figures carry different tags, lblAnemo on paper and lblUryou in the preview, so
      // they are matched by index and then by text.
      const DisplayItem* onPaper = paper.find("lblAnemo", i);
      const DisplayItem* shown = preview.page.find("lblUryou", i);
      ASSERT_TRUE(onPaper && shown);
      EXPECT_EQ(shown->text, onPaper->text);
      EXPECT_NEAR(paintedTextRect(paper, *onPaper).right(), 454, 0.5);
      const QRectF r = paintedTextRect(preview.page, *shown);
      EXPECT_NEAR(r.right(), 360, 0.5);
      // Aligned at the right, a wide figure grows to the left; it must not be cut off at the edge
      // of the page.
      EXPECT_GT(r.left(), 0);
    }
  }
}

namespace {

// Words of every page with their page number, in twips.
struct PdfWord {
  int page;
  double xMin, xMax, yMin;
  QString text;
};
std::vector<PdfWord> pdfWords(const QString& pdf, const QString& html) {
  QProcess proc;
  // Needs the pdftotext program on the search path. Its -bbox-layout option writes each word with
  // its box, in points.
  proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, html});
  // The checks here are EXPECT because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(proc.waitForFinished(30000));
  QFile f(html);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QString doc = QString::fromUtf8(f.readAll());
  std::vector<PdfWord> out;
  static const QRegularExpression page(QStringLiteral("<page "));
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  const QStringList pages = doc.split(page);
  // Element 0 is the text before the first page tag, so starting at 1 skips it and makes the index
  // equal to the page number.
  for (int p = 1; p < pages.size(); ++p)
    for (auto it = word.globalMatch(pages[p]); it.hasNext();) {
      const auto m = it.next();
      // The pattern captures xMin, yMin, xMax, yMax, while PdfWord wants both x values first,
      // hence the order 1, 3, 2. A point is 20 twips.
      out.push_back({p, m.captured(1).toDouble() * 20, m.captured(3).toDouble() * 20, m.captured(2).toDouble() * 20,
                     m.captured(5)});
    }
  return out;
}

}  // namespace

TEST_F(WindList, MinuteDayPrintsSevenNumberedSheetsToPdf) {
  Loader l;
  minuteDay(l, day(2024, 5, 1));
  l.g.GraphInit(l.row);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("wind.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Puts the origin at the corner of the paper instead of the printable area; with margins the
  // positions measured below would be shifted.
  printer.setFullPage(true);
  QString error;
  ASSERT_TRUE(printPages(printer, windPrintPages(sourceOf(l.g, 1)), &error)) << error.toStdString();
  const auto words = pdfWords(pdf, dir.filePath(QStringLiteral("wind.html")));
  int lastPage = 0;
  for (const PdfWord& w : words) lastPage = std::max(lastPage, w.page);
  EXPECT_EQ(lastPage, 7);
  for (int n = 1; n <= 7; ++n) {
    // "Page" and its number, right-aligned at 10880.
    const PdfWord* num = nullptr;
    // A bare number can also occur among the listed figures, so the word must lie at the top right
    // of its page as well.
    for (const PdfWord& w : words)
      if (w.page == n && w.text == QString::number(n) && w.yMin < 300 && w.xMax > 10000) num = &w;
    ASSERT_NE(num, nullptr) << n;
    // The tolerance of 40 twips is 2 points, which allows for rounding and for the space around
    // the glyphs.
    EXPECT_NEAR(num->xMax, 10880, 40) << n;
  }
}
