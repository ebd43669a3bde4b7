// Alarm colours of rain values and wind speeds.
#include <gtest/gtest.h>

#include "storage/alarm_colors.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

using namespace tv;

namespace {

constexpr OleColor kWhite = 0xFFFFFF;
constexpr OleColor kBar = 0x00FF00;
constexpr OleColor kText1 = 0x0000FF, kBar1 = 0x0000AA;
constexpr OleColor kText2 = 0xFF0000, kBar2 = 0xAA0000;

// SetUp loads fixed thresholds and colours into the global settings, which the colour functions
// read, so the cases pass only a value and a few selectors. The threshold arrays count from 1
// while DispPeriod counts from 0: DispPeriod[0], 10 minutes, goes with SekiAlarm1[1].
class AlarmColorTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SettingVars& v = vars();
    // Slots 1..3: 10 minutes, 1 hour, 24 hours.
    v.DispPeriod = {10, 60, 1440, 0, 0, 0, 0, 0, 0, 0};
    v.DispPeriodCnt = 3;
    v.Alarm1Color = {kText1, kBar1, 0};
    v.Alarm2Color = {kText2, kBar2, 0};
    v.GraphBarColor = {kBar, 0};
    // 10 minutes: level 1 above level 2 (level 2 is still tested first).
    v.SekiAlarm1[1] = 30;
    // With 30 and 15 a value of 20 reaches level 2 alone and must still report level 2, so the
    // order of the two tests shows in the result.
    v.SekiAlarm2[1] = 15;
    // 1 hour: 10 and 20 cumulative; continuous level 1 only.
    v.SekiAlarm1[2] = 10;
    v.SekiAlarm2[2] = 20;
    v.RenAlarm1[2] = 5;
    v.RenAlarm2[2] = 0;
    // 24 hours: both levels off.
    v.SekiAlarm1[3] = 0;
    // Zero and a negative number both switch a level off; without that rule a value of 0.0 would
    // already reach a threshold of 0.
    v.SekiAlarm2[3] = -1;
  }
};

// The column goes in as 0 for text or 1 for bar, and level is what the same argument must hold
// afterwards.
struct RainCase {
  const char* what;
  float value;
  int16_t column;
  int16_t minutes;
  int16_t cumulative;
  OleColor colour;
  int16_t level;
};

TEST_F(AlarmColorTest, RainValueColourAndLevel) {
  const RainCase cases[] = {
      {"below level 1, text", 9.9f, 0, 60, 1, kWhite, 0},
      {"below level 1, bar", 9.9f, 1, 60, 1, kBar, 0},
      {"equal to level 1, text", 10.0f, 0, 60, 1, kText1, 1},
      {"equal to level 1, bar", 10.0f, 1, 60, 1, kBar1, 1},
      {"equal to level 2, text", 20.0f, 0, 60, 1, kText2, 2},
      {"above level 2, bar", 25.0f, 1, 60, 1, kBar2, 2},
      {"level 2 first though level 1 is higher", 20.0f, 0, 10, 1, kText2, 2},
      {"above both, level 1 higher", 40.0f, 1, 10, 1, kBar2, 2},
      {"below the lower threshold", 14.9f, 0, 10, 1, kWhite, 0},
      {"continuous table, level 2 off", 100.0f, 0, 60, 0, kText1, 1},
      {"continuous below level 1", 4.5f, 1, 60, 0, kBar, 0},
      {"thresholds 0 and below never trigger", 0.0f, 0, 1440, 1, kWhite, 0},
      {"thresholds 0 and below never trigger, bar", 500.0f, 1, 1440, 1, kBar, 0},
      {"period not shown, text", 999.0f, 0, 30, 1, kWhite, 0},
      {"period not shown, bar", 999.0f, 1, 30, 1, kBar, 0},
  };
  for (const RainCase& c : cases) {
    // RainAlarmColor overwrites its column argument with the level reached, so each case hands in
    // a copy.
    int16_t column = c.column;
    EXPECT_EQ(RainAlarmColor(c.value, column, c.minutes, c.cumulative), c.colour) << c.what;
    EXPECT_EQ(column, c.level) << c.what;
  }
}

TEST_F(AlarmColorTest, WindSpeedColour) {
  SettingVars& v = vars();
  // 0 instantaneous level 1, 1 average level 1, 2 instantaneous level 2, 3 average level 2.
  v.AnemoAlarm = {10, 8, 20, 15, 0};
  // The colours share the thresholds' index: kind k takes entry k at level 1 and k + 2 at level 2,
  // so 20.0 with kind 0 gives entry 2, 0x33.
  v.AnemoColor = {0x11, 0x22, 0x33, 0x44, 0};
  struct Case {
    float speed;
    int16_t kind;
    OleColor colour;
  } cases[] = {
      {9.9f, 0, kWhite}, {10.0f, 0, 0x11}, {19.9f, 0, 0x11}, {20.0f, 0, 0x33}, {60.0f, 0, 0x33},
      {7.9f, 1, kWhite}, {8.0f, 1, 0x22}, {14.9f, 1, 0x22}, {15.0f, 1, 0x44},
  };
  for (const Case& c : cases) EXPECT_EQ(AnemoAlarmColor(c.speed, c.kind), c.colour) << c.speed << " kind " << c.kind;

  // The colours stay set here, so white can only come from the zero thresholds being off.
  v.AnemoAlarm = {0, 0, 0, 0, 0};
  for (float speed : {0.0f, 5.0f, 99.9f}) {
    EXPECT_EQ(AnemoAlarmColor(speed, 0), kWhite);
    EXPECT_EQ(AnemoAlarmColor(speed, 1), kWhite);
  }
}

}  // namespace
