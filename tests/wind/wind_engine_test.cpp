#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/vbtext.h"
#include "support/files.h"
#include "wind/wind_engine.h"

using namespace tv;
using tvtest::at;

namespace {

const QString kCalmName = QStringLiteral("カーム");

// Gives the listed samples in turn, then the last one again.
class ScriptedSource : public WindSource {
 public:
  std::vector<WindSample> script;
  size_t next = 0;
  WindSample sample(const DateTime&) override {
    if (script.empty()) return {};
    const WindSample s = script[std::min(next, script.size() - 1)];
    ++next;
    return s;
  }
};

class WindEngineTest : public ::testing::Test {
 protected:
  WindSettings settings(int aveTime = 10) {
    WindSettings s;
    s.AveTime = static_cast<int16_t>(aveTime);
    s.mailOn = true;
    return s;
  }
  // Runs the clock one second at a time from 'from' through 'to', each
  // second with 'sample'; the results are kept.
  void run(WindEngine& e, DateTime from, DateTime to, WindSample sample) {
    for (DateTime t = from; t <= to; t = t.addSecs(1)) {
      e.tick(t, sample, out);
      collect(t);
    }
  }
  void collect(const DateTime& t) {
    for (const auto& r : out.rows) rows.push_back(r);
    for (const auto& r : out.records) records.push_back(r);
    for (const auto& a : out.alarmLog) logs.push_back(a);
    for (const auto& m : out.mailLines) mails.push_back(m);
    if (out.dayFileDue) dayFiles.push_back({t, out.dayFileDate});
  }
  // Fills the ring: 'n' seconds of each (speed, code) in time order, ending
  // just before RingPos.
  static void fill(WindEngine& e, std::initializer_list<std::pair<int, WindSample>> runs) {
    for (const auto& [n, s] : runs)
      for (int i = 0; i < n; ++i) {
        e.RingSpeedBuf[size_t(e.RingPos)] = s.speed;
        e.RingDirBuf[size_t(e.RingPos)] = s.dir;
        e.RingPos = static_cast<int16_t>((e.RingPos + 1) % WindEngine::kRing);
      }
  }

  WindTickResult out;
  std::vector<WindPeriodRow> rows;
  std::vector<WindRecord> records;
  std::vector<WindAlarmEvent> logs, mails;
  std::vector<std::pair<DateTime, DateTime>> dayFiles;  // tick, file date
};

TEST_F(WindEngineTest, DirectionOfAVectorSum) {
  struct Case {
    double x, y;
    int want;
  } cases[] = {
      {0, 0, 16}, {1, 0, 4},   {0, -2, 8},  {-1, 1, 14}, {1, -1, 6},
      {-1, -1, 10}, {-0.1, 5, 0}, {1, 1000, 0}, {-1, 0, 12}, {0, 3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WindEngine::WindDirCalc(c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_EQ(WindEngine::WindDirName(16), kCalmName);
  EXPECT_EQ(WindEngine::WindDirName(17), QString());
  EXPECT_EQ(WindEngine::WindDirNo(QStringLiteral("北東")), 2);
  EXPECT_EQ(WindEngine::WindDirNo(kCalmName), 16);
  EXPECT_EQ(WindEngine::WindDirNo(QString()), 0);
}

// The averages and directions of the three windows against values worked
// out by hand (directions with pi = 3.14159265358979, as the program has
// always taken it).
TEST_F(WindEngineTest, AveragesAndDirectionsOfTheThreeWindows) {
  auto s = [](float v, int d) { return WindSample{v, int16_t(d)}; };
  // Two seconds of 1.0 m/s (or twenty of 0.1) over 60, 300 and 600 seconds.
  const float kTwo1 = 2.0f / 60, kTwo5 = 2.0f / 300, kTwo10 = 2.0f / 600;
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, WindSample>> ring;  // oldest first, ending at RingPos
    float ave1, ave5, ave10;
    int dir1, dir5, dir10;
  } cases[] = {
      {"one minute of north", {{60, s(2.0f, 0)}}, 2.0f, 0.4f, 0.2f, 0, 0, 0},
      {"steady east for ten minutes", {{600, s(3.0f, 4)}}, 3.0f, 3.0f, 3.0f, 4, 4, 4},
      // Equal counts north and south: the sine of 180 degrees is not quite
      // 0 with that pi, so the sum points east.
      {"north against south", {{30, s(1.0f, 0)}, {30, s(1.0f, 8)}}, 1.0f, 0.2f, 0.1f, 4, 4, 4},
      {"east against west", {{30, s(1.0f, 4)}, {30, s(1.0f, 12)}}, 1.0f, 0.2f, 0.1f, 8, 8, 8},
      // Counts, not speeds, weigh the directions: 40 weak seconds from the
      // north outweigh 20 strong ones from the east.
      {"counts not speeds", {{40, s(0.5f, 0)}, {20, s(9.0f, 4)}}, 3.3333333f, 0.6666667f, 0.33333334f, 1, 1, 1},
      // Calm seconds count toward the speed but not the direction.
      {"calm seconds", {{30, s(3.0f, 16)}, {30, s(1.0f, 4)}}, 2.0f, 0.4f, 0.2f, 4, 4, 4},
      // A window whose average is exactly 0 is calm whatever its codes.
      {"zero speed", {{60, s(0.0f, 2)}}, 0.0f, 0.0f, 0.0f, 16, 16, 16},
      {"older than the last minute", {{60, s(1.0f, 8)}, {60, s(0.0f, 16)}}, 0.0f, 0.2f, 0.1f, 16, 8, 8},
      // Boundaries between the sixteen points: two neighbours with equal
      // counts lie on a half step; the nearest point wins and an exact
      // half goes to the even one.
      {"N and NNE: 11.25 degrees", {{1, s(1.0f, 0)}, {1, s(1.0f, 1)}}, kTwo1, kTwo5, kTwo10, 0, 0, 0},
      {"NNE and NE: just under 33.75", {{1, s(1.0f, 1)}, {1, s(1.0f, 2)}}, kTwo1, kTwo5, kTwo10, 1, 1, 1},
      {"NE and ENE: 56.25", {{1, s(1.0f, 2)}, {1, s(1.0f, 3)}}, kTwo1, kTwo5, kTwo10, 2, 2, 2},
      {"ENE and E: 78.75", {{1, s(1.0f, 3)}, {1, s(1.0f, 4)}}, kTwo1, kTwo5, kTwo10, 4, 4, 4},
      {"NNW and N: just over 11.25", {{1, s(1.0f, 15)}, {1, s(1.0f, 0)}}, kTwo1, kTwo5, kTwo10, 15, 15, 15},
      {"S and SSW: just under 11.25", {{1, s(1.0f, 8)}, {1, s(1.0f, 9)}}, kTwo1, kTwo5, kTwo10, 8, 8, 8},
      // The same two points with ten seconds each land just past the half.
      {"N and NNE, ten seconds each", {{10, s(0.1f, 0)}, {10, s(0.1f, 1)}}, kTwo1, kTwo5, kTwo10, 1, 1, 1},
  };
  for (const auto& c : cases) {
    for (int start : {0, 25, 590}) {  // the windows may wrap past position 0
      WindEngine e(settings());
      e.RingPos = static_cast<int16_t>(start);
      fill(e, c.ring);
      e.AnemoAveCalc(true);
      const std::string where = std::string(c.what) + " from " + std::to_string(start);
      EXPECT_FLOAT_EQ(e.CurAve[0], c.ave1) << where;
      EXPECT_FLOAT_EQ(e.CurAve[1], c.ave5) << where;
      EXPECT_FLOAT_EQ(e.CurAve[2], c.ave10) << where;
      EXPECT_EQ(e.CurDir[0], c.dir1) << where;
      EXPECT_EQ(e.CurDir[1], c.dir5) << where;
      EXPECT_EQ(e.CurDir[2], c.dir10) << where;
    }
  }
}

TEST_F(WindEngineTest, OneMinuteWindowWrapsPastPositionZero) {
  // RingPos 30: the last minute is positions 570..599 and 0..29.
  WindEngine e(settings());
  e.RingPos = 30;
  for (int k = 570; k < 600; ++k) e.RingSpeedBuf[size_t(k)] = 1.0f;
  for (int k = 0; k < 30; ++k) e.RingSpeedBuf[size_t(k)] = 3.0f;
  e.RingSpeedBuf[569] = 100.0f;  // just outside
  e.RingSpeedBuf[30] = 100.0f;   // the oldest sample, also outside
  e.AnemoAveCalc(true);
  EXPECT_FLOAT_EQ(e.CurAve[0], 2.0f);
  EXPECT_FLOAT_EQ(e.CurAve[2], (30 + 90 + 200) / 600.0f);
}

TEST_F(WindEngineTest, SumsAddInPositionOrderInSinglePrecisionAtEveryRingPosition) {
  // The sums are single precision and added position 0 to 599: the order
  // decides the last bit. Compare with that order at every RingPos.
  WindEngine e(settings());
  std::mt19937 gen(11);
  for (int k = 0; k < WindEngine::kRing; ++k) {
    e.RingSpeedBuf[size_t(k)] = static_cast<float>(gen() % 600) / 10.0f;
    e.RingDirBuf[size_t(k)] = static_cast<int16_t>(gen() % 17);
  }
  for (int pos = 0; pos < WindEngine::kRing; ++pos) {
    e.RingPos = static_cast<int16_t>(pos);
    e.AnemoAveCalc(true);
    float want[3] = {0, 0, 0};
    const int s1 = (pos + 540) % 600, s5 = (pos + 300) % 600;
    for (int k = 0; k < 600; ++k) {
      const float v = e.RingSpeedBuf[size_t(k)];
      if (s1 < pos ? (s1 <= k && k < pos) : (k >= s1 || k < pos)) want[0] += v;
      if (s5 < pos ? (s5 <= k && k < pos) : (k >= s5 || k < pos)) want[1] += v;
      want[2] += v;
    }
    ASSERT_EQ(e.CurAve[0], want[0] / 60) << pos;
    ASSERT_EQ(e.CurAve[1], want[1] / 300) << pos;
    ASSERT_EQ(e.CurAve[2], want[2] / 600) << pos;
  }
}

TEST_F(WindEngineTest, ConfiguredPeriodIsLeftAloneOutsideTheSimulatedCall) {
  WindEngine e(settings(5));
  fill(e, {{600, WindSample{2.0f, 4}}});
  e.CurAve[1] = 9.0f;
  e.CurDir[1] = 12;
  e.AnemoAveCalc(false);
  EXPECT_EQ(e.CurAve[1], 9.0f);
  EXPECT_EQ(e.CurDir[1], 12);
  EXPECT_FLOAT_EQ(e.CurAve[0], 2.0f);
  EXPECT_FLOAT_EQ(e.CurAve[2], 2.0f);
  e.AnemoAveCalc(true);
  EXPECT_FLOAT_EQ(e.CurAve[1], 2.0f);
  EXPECT_EQ(e.CurDir[1], 4);
}

TEST_F(WindEngineTest, TickAveragesTheRingAsItStoodBeforeTheSampleExceptAtSecondZero) {
  // AveTime 5. At 10:04:58 and :59 the averages leave out the second's own
  // sample; at 10:05:00 the 1- and 10-minute averages take it in after it
  // is stored, the 5-minute one keeps the value computed before it.
  WindEngine e(settings(5));
  e.setLastRecord(at(2007, 4, 1), 10, 0);
  e.tick(at(2007, 4, 1, 10, 4, 58), {6.0f, 4}, out);
  EXPECT_EQ(e.CurAve[0], 0.0f);
  e.tick(at(2007, 4, 1, 10, 4, 59), {6.0f, 4}, out);
  EXPECT_FLOAT_EQ(e.CurAve[0], 0.1f);
  e.tick(at(2007, 4, 1, 10, 5, 0), {6.0f, 4}, out);
  EXPECT_TRUE(out.averagesDone);
  EXPECT_FLOAT_EQ(e.CurAve[0], 0.3f);        // three samples
  EXPECT_FLOAT_EQ(e.CurAve[1], 12.0f / 300);  // two: the simulated call's value
  EXPECT_FLOAT_EQ(e.CurAve[2], 18.0f / 600);
  // DaySlotSet ran after the recomputation: slot 605 of the 1-minute table
  // and 61 of the 10-minute one... the 10-minute slot only on a multiple of 10.
  EXPECT_FLOAT_EQ(e.DayAve[0][604], 0.3f);
  EXPECT_EQ(e.DayDir[0][604], 4);
  EXPECT_EQ(e.DayAve[2][60], 0.0f);
  EXPECT_EQ(e.DayDir[2][60], 16);
  EXPECT_EQ(e.CmdState, 1);
  EXPECT_TRUE(out.rows.empty());
  // The row of 10:00-05 is made at 10:05:01 with the 5-minute average.
  e.tick(at(2007, 4, 1, 10, 5, 1), {6.0f, 4}, out);
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0].hour, 10);
  EXPECT_EQ(out.rows[0].minute, 5);
  EXPECT_FLOAT_EQ(out.rows[0].average, 18.0f / 300);
  EXPECT_EQ(out.rows[0].peak, 6.0f);
  EXPECT_FLOAT_EQ(e.DayAve[1][120], 18.0f / 300);
  EXPECT_TRUE(out.dayFileDue);
  EXPECT_EQ(e.CmdState, 0);
}

TEST_F(WindEngineTest, DaySlotsOfTheOtherPeriodsAtMidnightAreTheLastOfTheDay) {
  for (int aveTime : {1, 5, 10}) {
    WindEngine e(settings(aveTime));
    e.CurAve = {1.0f, 5.0f, 10.0f, 0.0f};
    e.CurDir = {1, 5, 10, 16};
    e.DaySlotSet(0, 0);
    EXPECT_EQ(e.DayAve[0][1439], aveTime == 1 ? 0.0f : 1.0f) << aveTime;
    EXPECT_EQ(e.DayAve[1][287], aveTime == 5 ? 0.0f : 5.0f) << aveTime;
    EXPECT_EQ(e.DayAve[2][143], aveTime == 10 ? 0.0f : 10.0f) << aveTime;
    EXPECT_TRUE(e.AveScroll);
  }
}

TEST_F(WindEngineTest, SimulatedSourceStaysWithinTheMinutesRange) {
  SimulatedWindSource src(7);
  for (int minute : {0, 59}) {
    float highest = 0;
    for (int i = 0; i < 5000; ++i) {
      const WindSample s = src.sample(at(2007, 4, 1, 3, minute, 10));
      ASSERT_GE(s.speed, 0.0f);
      ASSERT_LE(s.speed, minute + 1.0f);
      ASSERT_GE(s.dir, 0);
      ASSERT_LE(s.dir, 15);  // never calm
      const float tenths = s.speed * 10;
      ASSERT_FLOAT_EQ(tenths, std::round(tenths));
      highest = std::max(highest, s.speed);
    }
    EXPECT_GT(highest, minute + 0.5f);
  }
}

// Threshold table of the instantaneous kind: level 1 at 10.0, level 2 at
// 20.0, and the same values on the average kind.
TEST_F(WindEngineTest, AlarmsRaiseRaiseAnewAndClearOnBothSpeeds) {
  struct Step {
    float v;
    int logLevel;  // 0 none, else the level of the new record and mail line
    int16_t l1, l2;  // states after the check
  } steps[] = {
      {9.9f, 0, 0, 0},   {10.0f, 1, 1, 0}, {10.0f, 0, 1, 0}, {12.0f, 1, 1, 0},
      {11.0f, 0, 1, 0},  {20.0f, 2, 0, 1}, {15.0f, 1, 1, 0}, {9.0f, 0, 0, 0},
  };
  for (int kind : {0, 1}) {
    WindSettings s = settings();
    s.AnemoAlarm = kind == 0 ? std::array<float, 4>{10.0f, 0, 20.0f, 0} : std::array<float, 4>{0, 10.0f, 0, 20.0f};
    WindEngine e(s);
    const DateTime day = at(2007, 4, 30, 9, 5, 7);
    for (const Step& st : steps) {
      out.clear();
      (kind == 0 ? e.PeakSpeed : e.CurAve[2]) = st.v;
      e.AnemoAlarmChk(day, out);
      const std::string where = std::to_string(kind) + " at " + std::to_string(st.v);
      if (st.logLevel == 0) {
        EXPECT_TRUE(out.alarmLog.empty()) << where;
        EXPECT_TRUE(out.mailLines.empty()) << where;
      } else {
        ASSERT_EQ(out.alarmLog.size(), 1u) << where;
        ASSERT_EQ(out.mailLines.size(), 1u) << where;
        const WindAlarmEvent& ev = out.alarmLog[0];
        EXPECT_EQ(ev.level, st.logLevel) << where;
        EXPECT_EQ(ev.value, st.v) << where;
        EXPECT_EQ(ev.type(), kind == 0 ? QStringLiteral("瞬間") : QStringLiteral("平均"));
        EXPECT_EQ(ev.time, QStringLiteral("9:05:07"));
      }
      EXPECT_EQ(e.AnemoAlarmState[size_t(kind * 2)], st.l1) << where;
      EXPECT_EQ(e.AnemoAlarmState[size_t(kind * 2 + 1)], st.l2) << where;
      // The other kind is untouched.
      EXPECT_EQ(e.AnemoAlarmState[size_t(2 - kind * 2)], 0) << where;
    }
  }
}

TEST_F(WindEngineTest, AlarmRecordAndMailTexts) {
  WindSettings s = settings();
  s.AnemoAlarm = {10.0f, 0, 20.0f, 0};
  WindEngine e(s);
  e.PeakSpeed = 20.25f;
  e.AnemoAlarmChk(at(2007, 4, 30, 23, 59, 7), out);
  ASSERT_EQ(out.mailLines.size(), 1u);
  const WindAlarmEvent& ev = out.mailLines[0];
  EXPECT_EQ(ev.logValue(), QStringLiteral("20.3"));  // half away from zero on the decimal text
  EXPECT_EQ(ev.mailLine(), QStringLiteral("瞬間2次警報  20.3m/s  2007/04/30  23:59:07\r\n"));
  EXPECT_EQ(WindEngine::AnemoAlarmMsg(1, 2, 12.3f), QStringLiteral("瞬間 2次 12.3 m/s\r\n"));
  EXPECT_EQ(WindEngine::AnemoAlarmMsg(2, 1, 5.0f), QStringLiteral("平均 1次 5.0 m/s\r\n"));
}

TEST_F(WindEngineTest, AlarmSwitchesAndThresholdOrders) {
  // Log off, mail off: the states still move, nothing is emitted.
  WindSettings s = settings();
  s.AnemoAlarm = {10.0f, 0, 0, 0};  // level 2 off: every value >= 10 is level 1
  s.alarmLogOn = false;
  s.mailOn = false;
  WindEngine e(s);
  e.PeakSpeed = 50.0f;
  e.AnemoAlarmChk(at(2007, 4, 30, 1, 0, 0), out);
  EXPECT_EQ(e.AnemoAlarmState[0], 1);
  EXPECT_EQ(e.AnemoAlarmState[1], 0);
  EXPECT_TRUE(out.alarmLog.empty());
  EXPECT_TRUE(out.mailLines.empty());

  // Level 1 above level 2: level 1 is never raised.
  s = settings();
  s.AnemoAlarm = {30.0f, 0, 20.0f, 0};
  WindEngine f(s);
  for (float v : {25.0f, 31.0f, 19.0f}) {
    f.PeakSpeed = v;
    f.AnemoAlarmChk(at(2007, 4, 30, 1, 0, 0), out);
    EXPECT_EQ(f.AnemoAlarmState[0], 0) << v;
  }
}

TEST_F(WindEngineTest, AlarmDisplayShowsOneLinePerKindAndFollowsAcknowledgement) {
  WindSettings s = settings();
  s.AnemoAlarm = {10.0f, 5.0f, 20.0f, 8.0f};
  WindEngine e(s);
  const DateTime day = at(2007, 4, 30, 1, 0, 0);
  auto check = [&](float peak, float ave) {
    out.clear();
    e.PeakSpeed = peak;
    e.CurAve[2] = ave;
    e.AnemoAlarmChk(day, out);
    return e.AnemoAlarmDisp();
  };
  WindAlarmDisplay d = check(21.0f, 6.0f);
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(d.text, QStringLiteral("瞬間 2次 21.0 m/s\r\n平均 1次 6.0 m/s\r\n"));
  EXPECT_EQ(d.count, 2);
  EXPECT_EQ(d.top, 2);
  EXPECT_EQ(e.AnemoAlarmState[1], 3);
  EXPECT_EQ(e.AnemoAlarmState[2], 3);
  // The same values: nothing new to show.
  EXPECT_FALSE(check(21.0f, 6.0f).changed);
  // Acknowledged: no lines while the values stay at or below their peaks.
  e.acknowledgeAlarms();
  d = check(20.5f, 6.0f);
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(d.text, QString());
  EXPECT_EQ(d.top, 0);
  EXPECT_EQ(e.AnemoAlarmState[1], 2);
  EXPECT_FALSE(check(21.0f, 5.5f).changed);
  // A new peak of the average raises it again.
  d = check(21.0f, 6.5f);
  EXPECT_EQ(d.text, QStringLiteral("平均 1次 6.5 m/s\r\n"));
  EXPECT_EQ(d.top, 1);
  // A fall from level 2 into level 1 raises level 1 anew, even after the
  // acknowledgement of level 2.
  d = check(12.0f, 6.5f);
  EXPECT_EQ(d.text, QStringLiteral("瞬間 1次 12.0 m/s\r\n平均 1次 6.5 m/s\r\n"));
  EXPECT_EQ(e.AnemoAlarmState[1], 0);
  // Everything back below: the source has no lines any more.
  d = check(1.0f, 1.0f);
  EXPECT_TRUE(d.changed);
  EXPECT_EQ(d.text, QString());
}

TEST_F(WindEngineTest, ValueColourFollowsTheThresholdsNotTheState) {
  WindSettings s = settings();
  s.AnemoAlarm = {10.0f, 5.0f, 20.0f, 0.0f};
  WindEngine e(s);
  EXPECT_EQ(e.alarmColorIndex(9.9f, 0), -1);
  EXPECT_EQ(e.alarmColorIndex(10.0f, 0), 0);
  EXPECT_EQ(e.alarmColorIndex(20.0f, 0), 2);
  EXPECT_EQ(e.alarmColorIndex(50.0f, 1), 1);  // average level 2 off
}

// The period ending at midnight of 2007/04/30 with AveTime 10, observed
// from 23:49:50 to 00:10:01.
TEST_F(WindEngineTest, MidnightRecordsDayFileAndDayClear) {
  WindEngine e(settings(10));
  e.setLastRecord(at(2007, 4, 30), 23, 40);
  e.setStamp(at(2007, 4, 30, 23, 49, 50));
  run(e, at(2007, 4, 30, 23, 49, 50), at(2007, 4, 30, 23, 59, 59), {4.5f, 2});
  EXPECT_EQ(records.size(), 1u);  // 23:40-50 at 23:50:01
  const int32_t countsBefore = e.SampleCnt;
  e.tick(at(2007, 5, 1, 0, 0, 0), {12.3f, 2}, out);
  collect(at(2007, 5, 1, 0, 0, 0));
  EXPECT_EQ(e.DayAve[0][1439], e.CurAve[0]);  // the last 1-minute slot of the 30th
  EXPECT_NEAR(e.DayAve[1][287], (299 * 4.5 + 12.3) / 300, 1e-5);  // midnight's sample stored first
  e.tick(at(2007, 5, 1, 0, 0, 1), {1.0f, 0}, out);
  // The row, the record and the day table of the period ending at midnight.
  ASSERT_EQ(out.rows.size(), 1u);
  EXPECT_EQ(out.rows[0].date, at(2007, 4, 30));
  EXPECT_EQ(out.rows[0].hour, 23);
  EXPECT_EQ(out.rows[0].minute, 60);
  EXPECT_EQ(out.rows[0].peak, 12.3f);
  ASSERT_EQ(out.records.size(), 1u);
  EXPECT_EQ(windRecordText(out.records[0]), QStringLiteral("2007/04/30,23:50-00,12.3,4.5,北東,0"));
  EXPECT_EQ(windMonthFileName(QStringLiteral("/obs/aData.csv"), out.records[0].date),
            QStringLiteral("/obs/aData0704.csv"));
  EXPECT_NEAR(out.rows[0].average, (599 * 4.5 + 12.3) / 600, 1e-5);
  EXPECT_EQ(e.DayAve[2][143], out.rows[0].average);
  EXPECT_EQ(e.DayDir[2][143], 2);
  // The day file of the 30th is written in the same tick, then the day
  // starts again; AnemoDataCnt is 0 in the first minute of the day.
  ASSERT_TRUE(out.dayFileDue);
  EXPECT_EQ(out.dayFileDate, at(2007, 4, 30));
  EXPECT_EQ(out.dayFile.counts[2], countsBefore + 1);
  EXPECT_EQ(out.dayFile.maxSpeed, QStringLiteral("12.3"));
  EXPECT_EQ(out.dayFile.maxTime, QStringLiteral("00:00:00"));
  EXPECT_TRUE(out.dayCleared);
  EXPECT_EQ(e.SampleCnt, 0);
  EXPECT_EQ(e.DayMaxTime, QStringLiteral("00:00:00"));
  EXPECT_EQ(e.DayMaxDir, kCalmName);
  EXPECT_EQ(e.AnemoDataCnt, 0);
  collect(at(2007, 5, 1, 0, 0, 1));
  // The next period goes into the May file.
  run(e, at(2007, 5, 1, 0, 0, 2), at(2007, 5, 1, 0, 10, 1), {2.0f, 4});
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(windRecordText(records[2]).left(19), QStringLiteral("2007/05/01,00:00-10"));
  EXPECT_EQ(windMonthFileName(QStringLiteral("/obs/aData.csv"), records[2].date),
            QStringLiteral("/obs/aData0705.csv"));
  EXPECT_EQ(dayFiles.back().second, at(2007, 5, 1));
  EXPECT_EQ(e.SampleCnt, 600);  // 00:00:02 to 00:10:01
}

TEST_F(WindEngineTest, RowsAfterAGapTakeThePeakOnlyOnce) {
  WindEngine e(settings(10));
  e.setLastRecord(at(2007, 4, 1), 13, 0);  // two periods behind at 13:20
  e.CmdState = 1;
  e.PeriodPeak = 7.0f;
  e.tick(at(2007, 4, 1, 13, 20, 1), {1.0f, 0}, out);
  ASSERT_EQ(out.rows.size(), 2u);
  EXPECT_EQ(out.rows[0].minute, 10);
  EXPECT_EQ(out.rows[0].peak, 7.0f);
  EXPECT_EQ(out.rows[1].minute, 20);
  EXPECT_EQ(out.rows[1].peak, 0.0f);
  EXPECT_EQ(e.lastRecordEnd(), at(2007, 4, 1, 13, 20));
  EXPECT_EQ(e.AnemoDataCnt, 13 * 60 + 20);  // second 1: the minute of the day
}

TEST_F(WindEngineTest, NoRowAtOrBeforeTheLastRecord) {
  // The files lie ahead of the program clock.
  WindEngine e(settings(10));
  e.setLastRecord(at(2007, 4, 2), 8, 0);
  e.CmdState = 1;
  e.tick(at(2007, 4, 1, 13, 20, 1), {1.0f, 0}, out);
  EXPECT_TRUE(out.rows.empty());
  EXPECT_TRUE(out.dayFileDue);  // the day file is still kept current
  EXPECT_EQ(e.lastRecordEnd(), at(2007, 4, 2, 8, 0));
}

TEST_F(WindEngineTest, RecordsOffStillMakesRowsAndRestartsThePeak) {
  WindSettings s = settings(1);
  s.recordsOn = false;
  WindEngine e(s);
  e.setLastRecord(at(2007, 4, 1), 6, 0);
  run(e, at(2007, 4, 1, 6, 0, 1), at(2007, 4, 1, 6, 2, 1), {3.0f, 8});
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(dayFiles.size(), 2u);
  EXPECT_EQ(e.PeriodPeak, 3.0f);  // restarted at 6:02:01, raised again by that second
  EXPECT_EQ(rows[1].hour, 6);
  EXPECT_EQ(rows[1].minute, 2);
  EXPECT_FLOAT_EQ(e.DayAve[0][361], rows[1].average);
}

TEST_F(WindEngineTest, DayMaximumKeepsTheEarlierTimeOfAnEqualSpeed) {
  WindEngine e(settings());
  e.setLastRecord(at(2007, 4, 1), 9, 0);
  e.tick(at(2007, 4, 1, 9, 0, 5), {5.5f, 3}, out);
  e.tick(at(2007, 4, 1, 9, 0, 6), {5.5f, 9}, out);
  e.tick(at(2007, 4, 1, 9, 0, 7), {2.0f, 9}, out);
  EXPECT_EQ(e.DayMaxTime, QStringLiteral("09:00:05"));
  EXPECT_EQ(e.DayMaxDir, QStringLiteral("東北東"));
  EXPECT_EQ(e.dayFile().maxSpeed, QStringLiteral("5.5"));
}

TEST_F(WindEngineTest, FrequencyPercentagesAndDayFileRestore) {
  WindEngine e(settings());
  e.setLastRecord(at(2007, 4, 1), 9, 0);
  ScriptedSource src;
  src.script = {{1.0f, 0}, {1.0f, 0}, {1.0f, 4}, {0.0f, 16}, {1.0f, 0}, {1.0f, 8}};
  for (int i = 0; i < 6; ++i) e.tick(at(2007, 4, 1, 9, 0, 10 + i), src, out);
  EXPECT_EQ(e.SampleCnt, 6);
  EXPECT_EQ(e.hindoText(0), QStringLiteral("50.00%"));
  EXPECT_EQ(e.hindoText(4), QStringLiteral("16.67%"));
  EXPECT_EQ(e.hindoText(16), QStringLiteral("16.67%"));
  EXPECT_EQ(e.hindoText(1), QStringLiteral("0.00%"));

  // A screen reopened during the same day starts from the day file.
  WindEngine again(settings());
  again.restoreDay(e.dayFile());
  EXPECT_EQ(again.HindoCnt, e.HindoCnt);
  EXPECT_EQ(again.SampleCnt, 6);
  EXPECT_EQ(again.DayMaxTime, QStringLiteral("09:00:10"));
  EXPECT_EQ(again.DayMaxSpeed, 1.0f);
  EXPECT_EQ(again.DayMaxDir, QStringLiteral("北"));
  // A short file restores what it holds.
  WindDayFile part = e.dayFile();
  part.countLines = 3;
  part.hasMax = false;
  again.restoreDay(part);
  EXPECT_EQ(again.SampleCnt, 3);
  EXPECT_EQ(again.HindoCnt[4], 0);
  EXPECT_EQ(again.DayMaxTime, QStringLiteral("00:00:00"));
}

// Counts typed larger than a day's seconds end the restore where they
// stand: the total never runs over, and the shares of what was read stay.
TEST_F(WindEngineTest, ARestoreNeverRunsTheDaysTotalOver) {
  WindEngine e(settings());
  QStringList lines = windDayFileLines(e.dayFile());
  lines[0] = QStringLiteral("北,100.00%, 100 ");
  lines[1] = QStringLiteral("北北東,0.00%, 2000000000 ");
  lines[2] = QStringLiteral("北東,0.00%, 2000000000 ");
  WindEngine again(settings());
  again.restoreDay(parseWindDayFile(tvtest::crlfLines(lines)));
  EXPECT_EQ(again.SampleCnt, 100);
  EXPECT_EQ(again.hindoText(0), QStringLiteral("100.00%"));
}

TEST_F(WindEngineTest, PercentagesReadAsTheNumberFormatWritesThem) {
  // Every share of a day count, against Format(p, "##0.00").
  WindEngine e(settings());
  for (int32_t total : {1, 3, 6, 7, 9, 11, 13, 17, 600, 86400, 100003}) {
    e.SampleCnt = total;
    for (int32_t n : {0, 1, 2, 3, 5, 7, total / 8, total / 3, total / 2, total - 1, total}) {
      if (n < 0 || n > total) continue;
      e.HindoCnt[0] = n;
      const float p = static_cast<float>(double(n) / total * 100);
      EXPECT_EQ(e.hindoText(0), Format(p, QStringLiteral("##0.00")) + u'%') << n << "/" << total;
    }
  }
  // 8000 gives shares ending in an exact half at the third place.
  for (int32_t total : {8000, 7919}) {
    e.SampleCnt = total;
    for (int32_t n = 0; n <= total; ++n) {
      e.HindoCnt[0] = n;
      const float p = static_cast<float>(double(n) / total * 100);
      ASSERT_EQ(e.hindoText(0), Format(p, QStringLiteral("##0.00")) + u'%') << n << "/" << total;
    }
  }
}

TEST_F(WindEngineTest, MailIsDueAtSecondZeroStampedWithTheMinuteThatEnded) {
  WindEngine e(settings());
  e.setLastRecord(at(2007, 4, 1), 9, 0);
  run(e, at(2007, 4, 1, 9, 3, 45), at(2007, 4, 1, 9, 3, 59), {1.0f, 0});
  EXPECT_FALSE(out.mailSendDue);
  e.tick(at(2007, 4, 1, 9, 4, 0), {1.0f, 0}, out);
  EXPECT_TRUE(out.mailSendDue);
  EXPECT_EQ(out.mailDate, at(2007, 4, 1));
  EXPECT_EQ(out.mailTime, QStringLiteral("09:03"));
  WindSettings off = settings();
  off.mailOn = false;
  e.setSettings(off);
  e.tick(at(2007, 4, 1, 9, 5, 0), {1.0f, 0}, out);
  EXPECT_FALSE(out.mailSendDue);
}

TEST_F(WindEngineTest, AveTimeOtherThanOneFiveOrTenReadsAsTen) {
  for (int bad : {0, 2, 15, 60, -1}) EXPECT_EQ(WindEngine(settings(bad)).AveTime(), 10) << bad;
  EXPECT_EQ(WindEngine(settings(1)).AveIdx(), 0);
  EXPECT_EQ(WindEngine(settings(5)).AveIdx(), 1);
  EXPECT_EQ(WindEngine(settings(10)).AveIdx(), 2);
}

TEST_F(WindEngineTest, InstantaneousGraphBufferFillsThenScrolls) {
  WindEngine e(settings());
  e.setLastRecord(at(2007, 4, 1), 9, 0);
  e.tick(at(2007, 4, 1, 9, 0, 37), {4.0f, 2}, out);
  EXPECT_EQ(e.PeakGraphSpeed[0], 0.0f);
  EXPECT_EQ(e.PeakGraphSpeed[37], 4.0f);
  EXPECT_EQ(e.PeakGraphSpeed[38], -1.0f);
  run(e, at(2007, 4, 1, 9, 0, 38), at(2007, 4, 1, 9, 1, 0), {6.0f, 3});
  EXPECT_TRUE(e.PeakScroll);
  EXPECT_EQ(e.PeakGraphSpeed[59], 6.0f);
  EXPECT_EQ(e.PeakGraphSpeed[36], 4.0f);  // moved one place on
}

}  // namespace
