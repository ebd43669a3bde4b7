// The wind screen's graphs as display lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "wind/wind_engine.h"
#include "wind/wind_graphs.h"

using namespace tv;

namespace {

// The polyline: the lines in the line colour.
std::vector<WindLine> polyline(const WindGraphPicture& p, OleColor color) {
  std::vector<WindLine> v;
  for (const WindLine& l : p.speedLines)
    if (!l.dotted && l.color == color) v.push_back(l);
  return v;
}

// polyline() tells the series from other solid lines by colour alone, so no alarm line drawn in
// these tests may share this value.
constexpr OleColor kLine = 0x123456;

// Scale is twips per m/s, and scale times top label is 2400 in each case, the height of the plot:
// 96 * 25 = 48 * 50 = 2400.
TEST(WindGraphs, ScaleFollowsTheHighestValue) {
  struct Case {
    float highest;
    int scale;
    const char* top;
  } cases[] = {{0, 240, "10"}, {10, 240, "10"}, {12, 96, "25"}, {25, 96, "25"}, {30, 48, "50"}, {51, 24, "100"}};
  for (const Case& c : cases) {
    // The highest value sits in the middle, so reading just the first or last would fail; in the
    // case of 0 the 2 after it is the highest and still fits a top of 10.
    float s[3] = {1, c.highest, 2};
    EXPECT_EQ(WindGraphs::GraphScaleSet(s, 3), c.scale) << c.highest;
    EXPECT_EQ(WindGraphs::SpeedAxisSet(c.scale)[5], QString::fromLatin1(c.top));
  }
  EXPECT_EQ(WindGraphs::SpeedAxisSet(96)[1], QStringLiteral("5"));
}

TEST(WindGraphs, PointsOfASeriesWith12MetresAndAnOutOfScaleValue) {
  WindGraphStyle st;
  st.lineColor = kLine;
  float speeds[60];
  int16_t codes[60];
  std::fill(speeds, speeds + 60, 0.0f);
  std::fill(codes, codes + 60, int16_t(16));
  speeds[1] = 12.0f;
  codes[1] = 4;  // east
  WindGraphPicture p = WindGraphs::GraphDraw(speeds, codes, 60, 59, true, st);
  EXPECT_EQ(p.scale, 96);
  const auto line = polyline(p, kLine);
  // 60 points are joined by 59 segments, so line[i] ends at sample i + 1. Sample 1 lies at x 60
  // and y 2520 - 96 * 12 = 1368, with 2520 as the baseline.
  ASSERT_EQ(line.size(), 59u);
  EXPECT_EQ(line[0].y2, 1368);
  EXPECT_EQ(line[0].x2, 60);
  // One dot, for the one sample that is not 0: east of the centre.
  ASSERT_EQ(p.dots.size(), 1u);
  EXPECT_EQ(p.dots[0].x, 1440 + 156);  // radius 1080/60*2 + 120
  EXPECT_EQ(p.dots[0].y, 1935);
  // 120 m/s is drawn at the top; a calm sample with speed gives no visible dot.
  speeds[2] = 120.0f;
  codes[2] = 16;
  p = WindGraphs::GraphDraw(speeds, codes, 60, 59, true, st);
  EXPECT_EQ(p.scale, 24);
  // Unclamped, 120 m/s would land at 2520 - 24 * 120 = -360; it is held at 2520 - 2400 = 120.
  EXPECT_EQ(polyline(p, kLine)[1].y2, 120);
  // The calm sample still adds an entry to dots, placed far outside the picture.
  EXPECT_EQ(p.dots[1].x, 10000);
}

TEST(WindGraphs, FirstTickAtSecond37RunsAlongTheBaseline) {
  WindSettings s;
  WindEngine e(s);
  e.AnemoBufInit();
  WindTickResult out;
  e.tick(DateTime::fromParts(2007, 4, 1, 10, 5, 37).value(), WindSample{5.0f, 0}, out);
  WindGraphStyle st;
  st.lineColor = kLine;
  const auto line = polyline(WindGraphs::PeakGraphDraw(e, st), kLine);
  // Seconds 0 to 36 hold 0 and 37 holds the sample; later seconds are still unfilled and must not
  // be drawn, which leaves 37 segments.
  ASSERT_EQ(line.size(), 37u);
  EXPECT_EQ(line[35].x2, 2160);
  EXPECT_EQ(line[35].y2, 2520);
  EXPECT_EQ(line[36].x1, 2160);
  EXPECT_EQ(line[36].x2, 2220);
  EXPECT_EQ(line[36].y2, 2520 - 240 * 5);
}

TEST(WindGraphs, AverageGraphsAt1327) {
  WindEngine e{WindSettings{}};
  e.AnemoBufInit();
  // Slots are numbered from 1. The whole day is filled, even past 13:27, so the number of points
  // drawn has to come from AnemoDataCnt and not from the data.
  for (int k = 0; k < 144; ++k) e.setDaySlot(2, k + 1, 3.0f, 0);
  for (int k = 0; k < 1440; ++k) e.setDaySlot(0, k + 1, 2.0f, 0);
  e.AnemoDataCnt = 13 * 60 + 27;
  WindGraphStyle st;
  st.lineColor = kLine;
  // 10 minutes: today's 80 completed periods, 25 twips apart.
  auto line = polyline(WindGraphs::AveGraphDraw(e, 10, st), kLine);
  // 13:27 is minute 807, and 807 / 10 gives 80 whole periods, hence 79 segments.
  ASSERT_EQ(line.size(), 79u);
  EXPECT_EQ(line.back().x2, 79 * 25);
  EXPECT_EQ(line.back().x2 - line.back().x1, 25);
  // 1 minute before the scroll: minutes 0 to 26 of 13 h.
  line = polyline(WindGraphs::AveGraphDraw(e, 1, st), kLine);
  ASSERT_EQ(line.size(), 26u);
  EXPECT_EQ(line.back().x2, 1560);
  e.AveScroll = true;
  // Once scrolled, the graph shows a full 60 minutes, whatever the minute of the hour.
  EXPECT_EQ(polyline(WindGraphs::AveGraphDraw(e, 1, st), kLine).size(), 59u);
}

TEST(WindGraphs, AlarmLinesOfTheChosenGraph) {
  WindGraphStyle st;
  // Both level 1 values come first, then both level 2 values, with instantaneous before average in
  // each pair.
  st.thresholds = {8.0f, 6.0f, 15.0f, 0.0f};
  st.alarmColors = {0xFF, 0xFF00, 0xFF0000, 0xFFFF};
  float speeds[60] = {};
  int16_t codes[60] = {};
  auto alarmLines = [&](bool peak) {
    std::vector<WindLine> v;
    // Alarm lines span the full width of 3600, while a series segment is 60 wide, so the ends tell
    // them apart without using the colour.
    for (const WindLine& l : WindGraphs::GraphDraw(speeds, codes, 60, 59, peak, st).speedLines)
      if (!l.dotted && l.x1 == 0 && l.x2 == 3600) v.push_back(l);
    return v;
  };
  // Instantaneous 8 and 15 with the top at 10: only 8, at y 600.
  auto v = alarmLines(true);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].y1, 600);
  EXPECT_EQ(v[0].color, 0xFFu);
  // Average 6 and 0 (off): 0 lies on the speed-0 line and is drawn there.
  v = alarmLines(false);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].y1, 2520 - 240 * 6);
  EXPECT_EQ(v[1].y1, 2520);
}

TEST(WindGraphs, HeadingsAndTimeLabels) {
  WindGraphLabels l;
  WindGraphs::PeakGraphTitle(l, 27, 15, false);
  EXPECT_EQ(l.title, QStringLiteral("瞬間風速表示"));
  EXPECT_EQ(l.commentLeft, QStringLiteral("内0秒"));
  EXPECT_EQ(l.minute[5], QStringLiteral("50"));
  EXPECT_EQ(l.hour[0], QStringLiteral("27"));
  // For the instantaneous graph, hour[] holds minutes and minute[] holds seconds. Scrolled at 0
  // min 15 s, the oldest second is 59 min 16 s; labels ten seconds apart run 16, 26, 36, 46, 56,
  // 6, the last one in minute 0.
  WindGraphs::PeakGraphTitle(l, 0, 15, true);
  EXPECT_EQ(l.commentLeft, QStringLiteral("内16秒"));
  EXPECT_EQ(l.commentRight, QStringLiteral("外15秒"));
  EXPECT_EQ(l.hour[0], QStringLiteral("59"));
  EXPECT_EQ(l.minute[0], QStringLiteral("16"));
  EXPECT_EQ(l.hour[5], QStringLiteral("0"));
  EXPECT_EQ(l.minute[5], QStringLiteral("6"));
  WindGraphs::AveGraphTitle(l, 5, 13, 27, false);
  EXPECT_EQ(l.title, QStringLiteral("5分平均風速表示"));
  EXPECT_EQ(l.hour[5], QStringLiteral("20"));
  // The minute in progress is left out, so at 0:00 the scrolled hour is 23:00 to 23:59 of the day
  // before.
  WindGraphs::AveGraphTitle(l, 1, 0, 0, true);
  EXPECT_EQ(l.commentLeft, QStringLiteral("内0分"));
  EXPECT_EQ(l.commentRight, QStringLiteral("外59分"));
  EXPECT_EQ(l.hour[0], QStringLiteral("23"));
}

}  // namespace
