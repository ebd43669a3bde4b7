// The hours on disk from before a screen's opening in the engine's totals:
// which hours a window reaches, how a continuous total meets them, and what
// stays to the minutes observed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vbtext.h"
#include "rain/rain_display.h"
#include "rain/rain_engine.h"
#include "rain_support.h"
#include "storage/rain_data_file.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::at;

namespace {

class RainStoredHoursTest : public tvtest::RainTest {
 protected:
  // The engine as a screen opens it at 'opening' on these records.
  void open(const std::vector<const char*>& records, const DateTime& opening) {
    std::vector<RainHourOnDisk> hours;
    for (const char* r : records) {
      const auto h = rainHourOf(QString::fromUtf8(r));
      ASSERT_TRUE(h) << r;
      hours.push_back(*h);
    }
    engine.reset();
    engine.takeStoredHours(hours, opening);
  }
  // 'closes' minutes observed after the opening, the last with 'lastRain'.
  void observe(int closes, float lastRain = 0.0f) {
    for (int i = 0; i < closes; ++i) {
      engine.MinuteRain = i == closes - 1 ? lastRain : 0.0f;
      engine.closeMinute();
    }
  }
  RainEngine engine;
};

struct Slot {
  int16_t minutes;
  int16_t dry;
  float seki, ren;  // the totals expected
};

struct Case {
  const char* name;
  std::vector<const char*> records;
  DateTime opening;
  int closes;      // minutes observed after the opening
  float lastRain;  // the rain of the last of them
  std::vector<Slot> periods;
};

TEST_F(RainStoredHoursTest, TotalsCountTheHoursTheirWindowsReach) {
  const DateTime nine = at(2004, 5, 2, 9, 0, 0);
  const std::vector<Case> cases = {
      {"at the opening a day's window is (09:00, 09:00]: the hour that ends on its start is out, older ones too",
       {"2004/04/30,12:59,5.0,,,", "2004/05/01,08:59,2.0,,,", "2004/05/01,09:59,1.0,,,", "2004/05/01,23:59,3.0,,,"},
       nine, 0, 0.0f, {{1440, 0, 4.0f, 4.0f}, {2880, 0, 11.0f, 11.0f}}},
      {"an hour counts while its end lies in the period: 09:59 of the day before with 59 minutes observed",
       {"2004/05/01,09:59,1.0,,,"}, nine, 59, 0.0f, {{1440, 0, 1.0f, 1.0f}}},
      {"and leaves it when its end is the period's start, an hour of minutes later",
       {"2004/05/01,09:59,1.0,,,"}, nine, 60, 0.0f, {{1440, 0, 0.0f, 0.0f}}},
      {"totals under an hour start from what is observed; an hour's total counts the hour before",
       {"2004/05/02,08:59,3.0,,,"}, nine, 1, 0.5f, {{10, 0, 0.5f, 0.5f}, {30, 0, 0.5f, 0.5f}, {60, 0, 3.5f, 3.5f}}},
      {"an hour's window opened at 09:30 holds the hour that ended at 09:00, whole",
       {"2004/05/02,08:59,3.0,,,"}, at(2004, 5, 2, 9, 30, 0), 0, 0.0f, {{60, 0, 3.0f, 3.0f}, {30, 0, 0.0f, 0.0f}}},
      {"records of the clock's minute and after it are not counted",
       {"2004/05/02,08:59,1.0,,,", "2004/05/02,09:00,7.0,,,", "2004/05/02,09:59,5.0,,,"}, nine, 0, 0.0f,
       {{1440, 0, 1.0f, 1.0f}}},
      {"fill rows of 0.0 are nothing",
       {"2004/05/02,06:59,0.0,,,", "2004/05/02,07:59,0.0,,,", "2004/05/02,08:59,0.0,,,"}, nine, 1, 0.5f,
       {{1440, 0, 0.5f, 0.5f}}},
      {"continuous: three dry hours end the rain before them (dry time 2 hours)",
       {"2004/05/02,02:59,3.0,,,", "2004/05/02,03:59,0.0,,,", "2004/05/02,04:59,0.0,,,", "2004/05/02,05:59,0.0,,,",
        "2004/05/02,06:59,1.0,,,"},
       at(2004, 5, 2, 7, 0, 0), 0, 0.0f, {{1440, 120, 4.0f, 1.0f}, {2880, 240, 4.0f, 4.0f}}},
      {"continuous: a dry hour between two with rain is only 60 dry minutes (dry time 90)",
       {"2004/05/02,05:59,2.0,,,", "2004/05/02,06:59,0.0,,,", "2004/05/02,07:59,1.0,,,"}, at(2004, 5, 2, 8, 0, 0), 0,
       0.0f, {{1440, 90, 3.0f, 3.0f}, {720, 60, 3.0f, 1.0f}}},
      {"continuous: an hour with rain holds no dry minute (dry time 30)",
       {"2004/05/02,07:59,1.0,,,", "2004/05/02,08:59,2.0,,,"}, nine, 0, 0.0f, {{1440, 30, 3.0f, 3.0f}}},
      {"continuous: the dry hour on disk and the dry minutes observed make one run (59 of 120)",
       {"2004/05/02,06:59,2.0,,,", "2004/05/02,07:59,0.0,,,"}, at(2004, 5, 2, 8, 0, 0), 59, 0.0f,
       {{1440, 120, 2.0f, 2.0f}}},
      {"continuous: ... and at 120 the rain before it is over",
       {"2004/05/02,06:59,2.0,,,", "2004/05/02,07:59,0.0,,,"}, at(2004, 5, 2, 8, 0, 0), 60, 0.0f,
       {{1440, 120, 2.0f, 0.0f}}},
      {"continuous: a window that starts inside an hour with rain counts no dry minute of it",
       {"2004/05/02,05:59,2.0,,,", "2004/05/02,06:59,1.0,,,"}, at(2004, 5, 2, 7, 0, 0), 0, 0.0f,
       {{90, 20, 3.0f, 3.0f}, {120, 20, 3.0f, 3.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingVars& v = vars();
    v.DispPeriod.fill(0);
    for (size_t k = 0; k < c.periods.size(); ++k) {
      v.DispPeriod[k] = c.periods[k].minutes;
      v.DryTime[k + 1] = c.periods[k].dry;
    }
    v.DispPeriodCnt = static_cast<int16_t>(c.periods.size());
    open(c.records, c.opening);
    observe(c.closes, c.lastRain);
    engine.UryouCalc();
    for (size_t k = 0; k < c.periods.size(); ++k) {
      SCOPED_TRACE(c.periods[k].minutes);
      EXPECT_FLOAT_EQ(engine.SekiTotal[k + 1], c.periods[k].seki);
      EXPECT_FLOAT_EQ(engine.RenTotal[k + 1], c.periods[k].ren);
    }
  }
}

// The hour's own record and the dry test of the restart are the minutes
// observed: the rain of the hour before the opening is neither summed again
// into the next hour's record nor holds a restart back.
TEST_F(RainStoredHoursTest, TheHoursSumAndTheDryTestCountOnlyWhatIsObserved) {
  setPeriods({60, 1440});
  open({"2004/05/02,08:59,3.0,,,"}, at(2004, 5, 2, 9, 0, 0));
  EXPECT_TRUE(engine.UryouChk());
  observe(60, 0.5f);  // 09:00 to 09:59
  EXPECT_FLOAT_EQ(engine.hourSum(), 0.5f);
  EXPECT_FALSE(engine.UryouChk());
  engine.UryouCalc();
  EXPECT_FLOAT_EQ(engine.SekiTotal[2], 3.5f);
}

// The stored hours go once no window can reach them (the ring's four days),
// and give way to a ring the gauge writes, and to the next opening.
TEST_F(RainStoredHoursTest, StoredHoursGoWhenNoWindowReachesThemOrTheRingIsReplaced) {
  setPeriods({5760});
  open({"2004/05/02,08:59,3.0,,,"}, at(2004, 5, 2, 9, 0, 0));
  ASSERT_TRUE(engine.countsStoredHours());
  observe(RainEngine::kRingMinutes - 1);
  engine.UryouCalc();
  EXPECT_FLOAT_EQ(engine.SekiTotal[1], 3.0f);
  observe(1);
  EXPECT_FALSE(engine.countsStoredHours());
  engine.UryouCalc();
  EXPECT_FLOAT_EQ(engine.SekiTotal[1], 0.0f);

  open({"2004/05/02,08:59,3.0,,,"}, at(2004, 5, 2, 9, 0, 0));
  engine.ringToReplace().fill(0.0f);
  engine.UryouCalc();
  EXPECT_FLOAT_EQ(engine.SekiTotal[1], 0.0f);

  open({"2004/05/02,08:59,3.0,,,"}, at(2004, 5, 2, 9, 0, 0));
  engine.reset();
  engine.UryouCalc();
  EXPECT_FLOAT_EQ(engine.SekiTotal[1], 0.0f);
}

// An alarm on by the stored hours rises at the first close as any rising
// alarm does: its state, one mail line, one alarm-log record.
TEST_F(RainStoredHoursTest, AnAlarmOnByTheStoredHoursRisesOnce) {
  setPeriods({10, 1440});
  setAlarm(2, 0, 2.0f, 0.0f);
  vars().AutoSave[1] = 1;
  app().AlarmMailText.clear();
  open({"2004/05/01,23:59,3.0,,,"}, at(2004, 5, 2, 9, 0, 0));
  engine.clearAlarmStates();
  QStringList log;
  for (int i = 0; i < 3; ++i) {
    observe(1, i == 0 ? 0.5f : 0.0f);
    engine.UryouCalc();
    log += engine.minuteAlarmLog(at(2004, 5, 2), QStringLiteral("09:0%1").arg(i));
  }
  EXPECT_EQ(engine.states()[2][AlarmKindSeki][0], 1);
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("積算1次警報  24時間  3.5mm\r\n"));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\"09:00\",\"3.5\",\"24時間\",\"1次\",\"積算\"")))
      << log[0].toStdString();
}

// Hours typed as huge values (a hand-edited file may hold anything a record
// can): the totals hold their sum, and the screen's boxes, the alarm log and
// the mail read that sum, never 0.0. Totals a gauge gives stay the
// single-precision sums they were.
TEST_F(RainStoredHoursTest, TotalsOfHugeHoursHoldTheirSum) {
  setPeriods({60, 1440, 4320});
  setAlarm(2, 0, 1.0f, 2.0f);
  setAlarm(3, 0, 1.0f, 2.0f);
  vars().AutoSave[1] = 1;
  app().AlarmMailText.clear();
  open({"2004/05/01,05:59,3E38,,,", "2004/05/02,07:59,3E38,,,"}, at(2004, 5, 2, 9, 0, 0));
  engine.clearAlarmStates();
  observe(1, 0.5f);
  engine.UryouCalc();
  const double huge = double(3e38f);
  EXPECT_EQ(engine.SekiTotal[2], huge + 0.5);
  EXPECT_EQ(engine.SekiTotal[3], 2 * huge + 0.5);
  EXPECT_EQ(engine.RenTotal[3], 2 * huge + 0.5);
  const QString dayText = rainTotalText(engine.SekiTotal[2]), threeDays = rainTotalText(engine.SekiTotal[3]);
  EXPECT_TRUE(dayText.startsWith(QStringLiteral("3"))) << dayText.toStdString();
  EXPECT_EQ(dayText.size(), 41) << dayText.toStdString();
  EXPECT_TRUE(threeDays.startsWith(QStringLiteral("6")) || threeDays.startsWith(QStringLiteral("59")))
      << threeDays.toStdString();
  EXPECT_EQ(threeDays.size(), 41) << threeDays.toStdString();
  const QStringList log = engine.minuteAlarmLog(at(2004, 5, 2), QStringLiteral("09:00"));
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\"") + dayText + QStringLiteral("\",\"24時間\",\"2次\""))) << log[0].toStdString();
  EXPECT_TRUE(log[1].contains(QStringLiteral("\"") + threeDays + QStringLiteral("\",\"72時間\",\"2次\""))) << log[1].toStdString();
  EXPECT_TRUE(app().AlarmMailText.contains(threeDays + QStringLiteral("mm"))) << app().AlarmMailText.toStdString();
  EXPECT_EQ(engine.states()[3][AlarmKindSeki][1], 1);
  // The screen's box shows it in the exponent form, every character of
  // which a box holds.
  RainDisplay shown;
  shown.DispRefresh(engine, 0);
  EXPECT_EQ(shown.rows[2].text, QStringLiteral("3.0E+38"));
  EXPECT_EQ(shown.rows[3].text, QStringLiteral("6.0E+38"));
  EXPECT_GT(shown.rows[3].barWidth, 0.0f);
  EXPECT_EQ(rainBoxText(99999.94), QStringLiteral("99999.9"));
  EXPECT_EQ(rainBoxText(99999.96), QStringLiteral("1.0E+05"));
  // A total within single precision reads as before.
  EXPECT_EQ(rainTotalText(2.45), Format(2.45f, QStringLiteral("##0.0")));
  EXPECT_EQ(rainTotalText(double(0.1f) + double(0.2f)), Format(0.1f + 0.2f, QStringLiteral("##0.0")));
}

}  // namespace
