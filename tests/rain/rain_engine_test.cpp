#include <gtest/gtest.h>

#include <vector>

#include "rain/rain_engine.h"
#include "rain_support.h"

using namespace tv;

namespace {

class RainEngineTest : public tvtest::RainTest {
 protected:
  RainEngine engine;
  // Closes one minute per value.
  void close(std::initializer_list<float> minutes) {
    for (float v : minutes) {
      engine.MinuteRain = v;
      engine.closeMinute();
    }
  }
  void closeDry(int n) {
    for (int i = 0; i < n; ++i) close({0.0f});
  }
  int16_t state(int slot, int kind, int level) const { return app().RainAlarmState[slot][kind][level - 1]; }
};

TEST_F(RainEngineTest, WindowsSumInRingOrderAndWrapPastIndexZero) {
  // Positions 5758, 5759, 0, 1 hold 1, 2, 4, 8.
  engine.MinuteBuffer[5758] = 1.0f;
  engine.MinuteBuffer[5759] = 2.0f;
  engine.MinuteBuffer[0] = 4.0f;
  engine.MinuteBuffer[1] = 8.0f;
  engine.MinuteBuffer[100] = 16.0f;
  struct Case {
    int pos, minutes;
    float want;
  } cases[] = {
      {1, 1, 8.0f},       // the last closed minute alone
      {1, 2, 12.0f},      // no wrap
      {1, 3, 14.0f},      // crosses index 0
      {1, 4, 15.0f},
      {5759, 2, 3.0f},    // ends at the last index
      {1, 5760, 31.0f},   // the whole ring
      {1, 0, 0.0f},       // an empty window
      {100, 99, 16.0f},   // 2..100
      {100, 101, 28.0f},  // 0..100
      {100, 103, 31.0f},  // 5758..100
  };
  for (const auto& c : cases) EXPECT_EQ(engine.SekiUryouCalc(c.pos, c.minutes), c.want) << c.pos << "/" << c.minutes;
}

TEST_F(RainEngineTest, WholeRingIsSummedOldestFirstInSinglePrecision) {
  // A large value first, then small ones: the order decides the rounding.
  engine.MinutePos = 9;
  engine.MinuteBuffer[10] = 16777216.0f;  // oldest entry of the window ending at 9
  for (int i = 0; i <= 9; ++i) engine.MinuteBuffer[static_cast<size_t>(i)] = 1.0f;
  // 2^24 + 1 is not representable: every single 1.0 is lost.
  EXPECT_EQ(engine.SekiUryouCalc(9, 5760), 16777216.0f);
}

TEST_F(RainEngineTest, ClosingAMinuteAdvancesAndWraps) {
  engine.MinutePos = 5759;
  engine.MinuteRain = 1.5f;
  engine.closeMinute();
  EXPECT_EQ(engine.MinutePos, 0);
  EXPECT_EQ(engine.MinuteBuffer[0], 1.5f);
  EXPECT_EQ(engine.MinuteRain, 0.0f);
}

TEST_F(RainEngineTest, ContinuousTotalFollowsTheDryTimeRule) {
  // 1.0 mm, then 12 dry minutes, then 0.5 mm in the last closed minute.
  closeDry(30);
  close({0.5f, 0.5f});
  closeDry(12);
  close({0.5f});
  const int pos = engine.MinutePos;
  EXPECT_EQ(engine.SekiUryouCalc(pos, 60), 1.5f);
  EXPECT_EQ(engine.RenUryouCalc(pos, 60, 10), 0.5f);
  EXPECT_EQ(engine.RenUryouCalc(pos, 60, 13), 1.5f);  // the dry run was too short
  EXPECT_EQ(engine.RenUryouCalc(pos, 60, 0), 1.5f);   // dry minutes 0: the cumulative total
  // Ten dry minutes after the last rain the continuous total is 0.
  closeDry(10);
  EXPECT_EQ(engine.RenUryouCalc(engine.MinutePos, 60, 10), 0.0f);
  EXPECT_EQ(engine.SekiUryouCalc(engine.MinutePos, 60), 1.5f);
  // A dry run before the window counts only from the window's first entry.
  EXPECT_EQ(engine.RenUryouCalc(engine.MinutePos, 15, 10), 0.0f);
}

TEST_F(RainEngineTest, DryCountSteps) {
  EXPECT_EQ(RainEngine::DryCount(0.0f, 4), 5);
  EXPECT_EQ(RainEngine::DryCount(0.5f, 4), 0);
}

TEST_F(RainEngineTest, UryouChkWantsSixtyDryMinutes) {
  EXPECT_TRUE(engine.UryouChk());  // right after load
  close({0.5f});
  EXPECT_FALSE(engine.UryouChk());
  for (int i = 1; i <= 59; ++i) {
    close({0.0f});
    EXPECT_FALSE(engine.UryouChk()) << "dry close " << i;
  }
  close({0.0f});
  EXPECT_TRUE(engine.UryouChk());
  // Across the end of the ring too.
  engine.MinutePos = 5750;
  close({0.5f});
  closeDry(59);
  EXPECT_FALSE(engine.UryouChk());
  closeDry(1);
  EXPECT_TRUE(engine.UryouChk());
}

struct AlarmStep {
  float value;
  int16_t l1, l2;   // states after the check
  int mails;        // mail lines queued by this check
};

TEST_F(RainEngineTest, AlarmStatesFollowTheValue) {
  setPeriods({60});
  struct Script {
    const char* name;
    float t1, t2;
    std::vector<AlarmStep> steps;
  } scripts[] = {
      {"equal to level 1 raises it", 10, 20, {{10.0f, 1, 0, 1}, {10.0f, 1, 0, 0}}},
      {"equal to level 2 raises it", 10, 20, {{20.0f, 0, 1, 1}}},
      {"clear straight to level 2: one level-2 line", 10, 20, {{25.0f, 0, 1, 1}, {26.0f, 0, 1, 0}}},
      {"level 2 down to level 1", 10, 20, {{25.0f, 0, 1, 1}, {15.0f, 1, 0, 1}}},
      {"level 1, level 2, back to level 1", 10, 20, {{12.0f, 1, 0, 1}, {22.0f, 1, 1, 1}, {12.0f, 1, 0, 0}}},
      {"below level 1 clears both", 10, 20, {{22.0f, 0, 1, 1}, {5.0f, 0, 0, 0}, {22.0f, 0, 1, 1}}},
      {"level 2 off", 10, 0, {{50.0f, 1, 0, 1}}},
      {"both levels off", 0, -1, {{50.0f, 0, 0, 0}, {0.0f, 0, 0, 0}}},
  };
  for (const auto& s : scripts) {
    engine.clearAlarmStates();
    for (const auto& st : s.steps) {
      app().AlarmMailText.clear();
      engine.AlarmChk(st.value, s.t1, s.t2, 1, 0);
      EXPECT_EQ(state(1, 0, 1), st.l1) << s.name << " value " << st.value;
      EXPECT_EQ(state(1, 0, 2), st.l2) << s.name << " value " << st.value;
      EXPECT_EQ(app().AlarmMailText.count(QStringLiteral("\r\n")), st.mails) << s.name << " value " << st.value;
    }
  }
}

TEST_F(RainEngineTest, AcknowledgedStateSticksWhileTheValueStaysUp) {
  setPeriods({60});
  engine.AlarmChk(12.0f, 10, 20, 1, 1);
  app().RainAlarmState[1][1][0] = 2;  // acknowledged in the alarm window
  app().AlarmMailText.clear();
  engine.AlarmChk(15.0f, 10, 20, 1, 1);
  EXPECT_EQ(state(1, 1, 1), 2);
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  // Shown (3) goes back to raised at the next check.
  app().RainAlarmState[1][1][0] = 3;
  engine.AlarmChk(15.0f, 10, 20, 1, 1);
  EXPECT_EQ(state(1, 1, 1), 1);
  // Acknowledged, then below: cleared; a later rise raises it with a new line.
  app().RainAlarmState[1][1][0] = 2;
  engine.AlarmChk(5.0f, 10, 20, 1, 1);
  EXPECT_EQ(state(1, 1, 1), 0);
  engine.AlarmChk(11.0f, 10, 20, 1, 1);
  EXPECT_EQ(state(1, 1, 1), 1);
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("連続1次警報  1時間  11.0mm\r\n"));
  // An acknowledged level 1 keeps 2 when the value falls back from level 2.
  app().RainAlarmState[1][1][0] = 2;
  engine.AlarmChk(25.0f, 10, 20, 1, 1);
  engine.AlarmChk(15.0f, 10, 20, 1, 1);
  EXPECT_EQ(state(1, 1, 1), 2);
  EXPECT_EQ(state(1, 1, 2), 0);
}

TEST_F(RainEngineTest, UryouCalcTotalsEverySlotAndTestsOnlySwitchedOnKinds) {
  setPeriods({1, 10, 60});
  setAlarm(2, 0, 1.0f, 2.0f);
  vars().RenAlarm1[2] = 0.5f;  // thresholds set, but the continuous switch is off
  vars().DryTime[3] = 5;
  closeDry(20);
  close({1.0f, 1.5f});
  closeDry(6);
  close({0.5f});
  engine.UryouCalc();
  EXPECT_EQ(engine.SekiTotal[1], 0.5f);
  EXPECT_EQ(engine.SekiTotal[2], 3.0f);
  EXPECT_EQ(engine.SekiTotal[3], 3.0f);
  EXPECT_EQ(engine.RenTotal[3], 0.5f);
  EXPECT_EQ(engine.RenTotal[2], 3.0f);
  EXPECT_EQ(state(2, 0, 2), 1);
  EXPECT_EQ(state(2, 1, 1), 0);
  EXPECT_EQ(state(2, 1, 2), 0);
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("積算2次警報  10分  3.0mm\r\n"));
  EXPECT_EQ(engine.SekiTotal[0], 0.0f);  // the intensity slot has no total
}

TEST_F(RainEngineTest, AlarmLogDecisions) {
  struct Case {
    const char* name;
    float t1, t2;
    std::vector<float> values;
    std::vector<int16_t> flags;
  } cases[] = {
      {"new highs at level 1 only", 10, 20, {10, 12, 12, 11, 12}, {1, 1, 0, 0, 0}},
      {"a fall below level 1 forgets", 10, 20, {12, 5, 10}, {1, 0, 1}},
      {"level 2 off lowers the memory", 10, 0, {12, 11, 12}, {1, 0, 1}},
      {"level 2 highs", 10, 20, {15, 20, 25, 22, 26}, {1, 2, 2, 0, 2}},
      {"back from level 2 to level 1", 10, 20, {25, 15, 16, 14}, {2, 0, 1, 0}},
      {"level 1 off", 0, 20, {15, 25, 30, 15}, {0, 2, 2, 0}},
  };
  for (const auto& c : cases) {
    for (int kind = 0; kind <= 1; ++kind) {
      RainEngine e;
      setPeriods({60, 10});
      setAlarm(1, kind, c.t1, c.t2);
      std::vector<int16_t> got;
      for (float v : c.values) got.push_back(kind == 0 ? e.SekiAlarmChk(v, 60) : e.RenAlarmChk(v, 60));
      EXPECT_EQ(got, c.flags) << c.name << " kind " << kind;
    }
  }
}

TEST_F(RainEngineTest, AlarmLogMemoryIsKeptPerSlot) {
  setPeriods({60, 10});
  setAlarm(1, 0, 10, 20);
  setAlarm(2, 0, 1, 2);
  EXPECT_EQ(engine.SekiAlarmChk(12, 60), 1);
  EXPECT_EQ(engine.SekiPeak[0], 12.0f);
  EXPECT_EQ(engine.SekiAlarmChk(1.5f, 10), 1);
  EXPECT_EQ(engine.SekiPeak[1], 1.5f);
  EXPECT_EQ(engine.SekiAlarmChk(12, 30), 0);  // not a display period
  EXPECT_EQ(engine.RenPeak[0], 0.0f);
}

TEST_F(RainEngineTest, EnginesCanKeepTheirOwnStateTable) {
  RainAlarmTable own{};
  RainEngine combined(&own);
  setPeriods({60});
  combined.AlarmChk(30, 10, 20, 1, 0);
  EXPECT_EQ(own[1][0][1], 1);
  EXPECT_EQ(state(1, 0, 2), 0);
}

}  // namespace
