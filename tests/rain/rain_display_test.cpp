/*
 * Checks how the rain screen's layout, bar scale, texts and colours follow the settings and the
 * rain engine. The tests set periods, colours or thresholds in the shared settings, put rain
 * straight into the engine's minute ring or texts into the rows, run one step of the display and
 * read back its fields. Row 0 is the intensity row, rows 1 to 9 belong to the display periods.
 * DispRefresh() takes the period totals from the engine, while the intensity comes in as its
 * argument.
 */
#include <gtest/gtest.h>

#include "rain/rain_display.h"
#include "rain/rain_engine.h"
#include "rain_support.h"
#include "storage/registry.h"

using namespace tv;

namespace {

class RainDisplayTest : public tvtest::RainTest {
 protected:
  void SetUp() override {
    RainTest::SetUp();
    SettingVars& v = vars();
    // The nonzero colours all differ from each other and from white, so a failed comparison tells
    // which setting was taken. Of the alarm colours the first goes to a row's box, the second to
    // its bar.
    v.BarColor = {0x111111u, 0};
    v.BackColor = {0x222222u, 0};
    v.Alarm1Color = {0x00FFFFu, 0x00AAAAu, 0};
    v.Alarm2Color = {0x0000FFu, 0x0000AAu, 0};
  }
  RainDisplay d;
  RainEngine engine;
};

TEST_F(RainDisplayTest, LayoutFollowsTheNumberOfPeriods) {
  struct Case {
    int n;
    int height, frame, graph;
  } cases[] = {{9, 7560, 6495, 5415}, {4, 4560, 3495, 2415}, {1, 2760, 1695, 615}, {0, 2160, 1095, 15}};
  // The height is 2160 plus 600 for each period, so 4 periods give 4560; the frame is 1065 less
  // than that and the graph another 1080 less.
  for (const auto& c : cases) {
    setPeriods({1, 5, 10, 30, 60, 120, 180, 300, 360});
    vars().DispPeriodCnt = static_cast<int16_t>(c.n);
    d.FormLayoutSet();
    EXPECT_EQ(d.DispWidth, 5775) << c.n;
    EXPECT_EQ(d.DispHeight, c.height) << c.n;
    EXPECT_EQ(d.frame.height, c.frame) << c.n;
    EXPECT_EQ(d.graph.height, c.graph) << c.n;
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(d.rows[k].visible, k <= c.n) << c.n << " row " << k;
  }
  EXPECT_EQ(d.rows[0].title, QStringLiteral("強度"));
  vars().DispPeriodCnt = 9;
  d.FormLayoutSet();
  EXPECT_EQ(d.rows[1].title, QStringLiteral("1分"));
  EXPECT_EQ(d.rows[5].title, QStringLiteral("1時間"));
}

TEST_F(RainDisplayTest, ClockBoxesFollowTheRightEdgeAndTheSystemVersion) {
  setPeriods({60});
  SaveOsVer(QStringLiteral("5.1"));
  d.FormLayoutSet();
  EXPECT_EQ(d.text1.left, 5775 - 1325);
  EXPECT_EQ(d.text2.left, 5775 - 2425);
  EXPECT_EQ(d.text1.top, 2760 - 720);
  SaveOsVer(QStringLiteral("4.0"));
  // For the height of 2760 the top moves from 2040 with 5.1 to 2150 with 4.0.
  d.placeClockBoxes(2760);
  EXPECT_EQ(d.text1.top, 2760 - 610);
}

TEST_F(RainDisplayTest, BarScaleFollowsTheShownTexts) {
  setPeriods({60, 120});
  struct Case {
    const char* a;
    const char* b;
    int16_t step;
    const char* labels;
    float widthA;
  } cases[] = {
      {"800.0", "0.0", 200, "200,400,600,800", 2460.0f},
      {"800.1", "0.0", 400, "400,800,1200,1600", 800.1f * 1.5375f},
      {"100.0", "0.0", 25, "25,50,75,100", 2460.0f},
      {"100.1", "0.0", 50, "50,100,150,200", 100.1f * 12.3f},
      {"0.0", "0.0", 25, "25,50,75,100", 0.0f},
      {"3.0", "250.0", 100, "100,200,300,400", 3.0f * 6.15f},
      {"1234.6", "0.0", 400, "400,800,1200,1600", 1234.6f * 1.5375f},
  };
  // The rows share one scale, the smallest step whose fourfold covers the largest shown value:
  // 800.0 still fits 4 x 200, 800.1 needs 400. A full bar is 2460 wide, so 250.0 in row 2 gives
  // step 100 and shrinks row 1's 3.0 to 3.0 x 2460 / 400 = 18.45.
  for (const auto& c : cases) {
    d.rows[1].text = QString::fromLatin1(c.a);
    d.rows[2].text = QString::fromLatin1(c.b);
    d.BarScaleSet();
    EXPECT_EQ(d.scaleStep, c.step) << c.a;
    EXPECT_EQ(QStringList(d.scaleLabels.begin(), d.scaleLabels.end()).join(u','), QString::fromLatin1(c.labels)) << c.a;
    EXPECT_FLOAT_EQ(d.rows[1].barWidth, c.widthA) << c.a;
    EXPECT_EQ(d.rows[9].barWidth, 0.0f) << "a hidden row keeps the width of its 0.0";
  }
}

TEST_F(RainDisplayTest, TotalsAreShownRoundedAndBarsUseTheShownValue) {
  setPeriods({60});
  engine.MinutePos = 0;
  engine.MinuteBuffer[0] = 1234.56f;
  d.lblBarInit();
  d.DispRefresh(engine, 5);
  EXPECT_EQ(d.rows[1].text, QStringLiteral("1234.6"));
  // The bar is computed from the shown 1234.6, not from the stored 1234.56, so length and number
  // agree.
  EXPECT_FLOAT_EQ(d.rows[1].barWidth, 1234.6f * 1.5375f);
  EXPECT_EQ(d.rows[0].text, QStringLiteral("5"));
}

TEST_F(RainDisplayTest, ColoursFollowTheLevelsAndTheAlarmSwitch) {
  setPeriods({60});
  struct Case {
    const char* name;
    float total;
    float t1, t2;
    int16_t on;
    OleColor box, bar;
  } cases[] = {
      {"below", 9.5f, 10, 20, 1, 0xFFFFFFu, 0x111111u},
      {"equal to level 1", 10.0f, 10, 20, 1, 0x00FFFFu, 0x00AAAAu},
      {"equal to level 2", 20.0f, 10, 20, 1, 0x0000FFu, 0x0000AAu},
      {"both levels 0", 50.0f, 0, 0, 1, 0xFFFFFFu, 0x111111u},
      {"switch off above both", 50.0f, 10, 20, 0, 0xFFFFFFu, 0x111111u},
  };
  for (const auto& c : cases) {
    for (bool seki : {true, false}) {
      SettingVars& v = vars();
      // Both kinds get the same levels, so the colours must come out alike in either view; a level
      // of 0 counts as off.
      v.SekiAlarm1[1] = v.RenAlarm1[1] = c.t1;
      v.SekiAlarm2[1] = v.RenAlarm2[1] = c.t2;
      v.SekiAlarmOn[1] = v.RenAlarmOn[1] = c.on;
      engine.reset();
      engine.MinuteBuffer[0] = c.total;
      d.setCumulativeView(seki);
      d.DispRefresh(engine, 0);
      EXPECT_EQ(d.rows[1].box, c.box) << c.name << (seki ? " cumulative" : " continuous");
      EXPECT_EQ(d.rows[1].bar, c.bar) << c.name << (seki ? " cumulative" : " continuous");
    }
  }
}

TEST_F(RainDisplayTest, IntensityRowUsesTheCumulativeThresholdsInBothViews) {
  setPeriods({60});
  vars().SekiAlarm1[0] = 30;
  vars().SekiAlarm2[0] = 60;
  vars().RenAlarm1[0] = 1;  // never used for the intensity row
  // The switch is off here and the colours below still change: unlike a period row, the intensity
  // row does not depend on it.
  vars().SekiAlarmOn[0] = 0;
  for (bool seki : {true, false}) {
    d.setCumulativeView(seki);
    d.DispRefresh(engine, 29);
    EXPECT_EQ(d.rows[0].box, 0xFFFFFFu);
    d.DispRefresh(engine, 30);
    EXPECT_EQ(d.rows[0].box, 0x00FFFFu);
    d.DispRefresh(engine, 99);
    EXPECT_EQ(d.rows[0].box, 0x0000FFu);
  }
  EXPECT_EQ(d.typeText, QStringLiteral("連続雨量表示"));
}

}  // namespace
