// Thirty days of observation driven tick by tick, without a window.
#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <set>

#include "common/app_state.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "rain_support.h"
#include "support/files.h"

using namespace tv;
using namespace tvtest;

namespace {

// Runs a month of rain through the observation by calling its timer handler directly, and compares
// the files and alarms it leaves with values worked out by hand. A fixed pattern of button presses
// is the only rain; the test keeps its own sum of presses per hour and checks each hourly record
// against it. The program clock, the settings and the application state are shared globals, so
// files, periods, alarms and clock are set before the observation is loaded and started.
class RainSoakTest : public tvtest::RainTest {};

// Presses of the pulse button in a minute of the month (May 2004).
int pressesIn(int day, int hour, int minute) {
  // The patterns use different hours, so at most one of these lines applies to a minute and their
  // order does not matter.
  if (hour == 6 && minute < 5) return 1;                                   // a shower every morning: 2.5 mm
  if (day == 3 && hour == 10 && minute < 30) return 1;                     // 15.0 mm in half an hour
  if (day == 17 && hour == 14 && minute < 15) return 3;                    // 22.5 mm in a quarter of an hour
  // Twelve presses, 6.0 mm in all and 3.0 mm in an hour: below both alarms, so this day must leave
  // nothing in the alarm log.
  if (day == 24 && (hour == 20 || hour == 21) && minute % 20 == 0) return 2;  // drizzle over two hours
  return 0;
}

TEST_F(RainSoakTest, ThirtyDaysGiveEveryHourOnceWithItsRainAndTheExpectedAlarmLog) {
  SettingVars& v = vars();
  v.DataFile[0] = path(QStringLiteral("rData.csv"));
  v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
  v.AutoSave = {1, 1, 0, 0};
  setPeriods({60, 1440});
  setAlarm(1, 0, 10.0f, 20.0f);        // one hour, cumulative
  // The second level of 0.0 stays without effect: 22.5 mm on the 17th is still logged as first
  // level for this period.
  setAlarm(2, 1, 12.0f, 0.0f, 60);     // one day, continuous, ended by an hour without rain

  RainObservation obs;
  // Every expected total comes from the presses alone, so the random source is pinned to 0.
  obs.randomIntensity = [] { return 0; };
  prgClock().restore(at(2004, 5, 1));
  ASSERT_TRUE(obs.FirstDataLoad());
  obs.mnuFileMeaStart_Click();

  std::map<std::pair<int, int>, int> pulses;  // (day, hour) -> presses
  const DateTime end = at(2004, 5, 31);
  int ticks = 0;
  while (prgClock().now() < end) {
    obs.timRs_Timer();
    ++ticks;
    const ProgramClock& c = prgClock();
    // A tick is ten seconds, so second 0 comes up once a minute and the presses fall at the start
    // of their minute. The last tick lands on the end itself, which belongs to no recorded hour.
    if (c.PrgSecond == 0 && c.now() < end) {
      const int day = c.PrgDate.day();
      const int n = pressesIn(day, c.PrgHour, c.PrgMinute);
      for (int i = 0; i < n; ++i) obs.cmdPals_Click();
      pulses[{day, c.PrgHour}] += n;
    }
  }
  EXPECT_EQ(ticks, 30 * 24 * 360);

  const QStringList records = readAllLines(v.DataFile[0]);
  // 30 days of 24 hours. With the check below that no hour comes twice, this count shows that none
  // is left out.
  ASSERT_EQ(records.size(), 720);
  std::set<QString> hours;
  for (const QString& r : records) {
    const QStringList f = r.split(u',');
    ASSERT_EQ(f.size(), 6) << r.toStdString();
    EXPECT_TRUE(hours.insert(f[0] + f[1]).second) << "hour twice: " << r.toStdString();
    EXPECT_EQ(f[1].mid(2), QStringLiteral(":59"));
    const int day = f[0].mid(8, 2).toInt();
    const int hour = f[1].left(2).toInt();
    // A press is 0.5 mm: the 30 presses from 10:00 on the 3rd must read "15.0", the 45 from 14:00
    // on the 17th "22.5".
    EXPECT_EQ(f[2], QString::number(pulses[{day, hour}] * 0.5, 'f', 1)) << r.toStdString();
  }
  EXPECT_EQ(records.first(), QStringLiteral("2004/05/01,00:59,0.0,,,"));
  EXPECT_EQ(records.last(), QStringLiteral("2004/05/30,23:59,0.0,,,"));
  EXPECT_EQ(app().RainDataCnt, 720);

  // A total equal to its threshold already counts: on the 3rd the 20th press brings 10.0 mm at
  // 10:19, the 24th 12.0 mm at 10:23. The morning's 2.5 mm is not in the continuous total, as more
  // than an hour without rain lies between. On the 17th, at 1.5 mm a minute, the second level
  // comes with 21.0 mm at 14:13. Records end with the rain, although the hour's total stays above
  // 10 mm for a while.
  const QStringList wantLog = {
      "#2004-05-03#,\"10:19\",\"10.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:20\",\"10.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:21\",\"11.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:22\",\"11.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:23\",\"12.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:23\",\"12.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:24\",\"12.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:24\",\"12.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:25\",\"13.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:25\",\"13.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:26\",\"13.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:26\",\"13.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:27\",\"14.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:27\",\"14.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:28\",\"14.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:28\",\"14.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-03#,\"10:29\",\"15.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-03#,\"10:29\",\"15.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:06\",\"10.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:07\",\"12.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:07\",\"12.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:08\",\"13.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:08\",\"13.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:09\",\"15.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:09\",\"15.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:10\",\"16.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:10\",\"16.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:11\",\"18.0\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:11\",\"18.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:12\",\"19.5\",\"1時間\",\"1次\",\"積算\"",
      "#2004-05-17#,\"14:12\",\"19.5\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:13\",\"21.0\",\"1時間\",\"2次\",\"積算\"",
      "#2004-05-17#,\"14:13\",\"21.0\",\"24時間\",\"1次\",\"連続\"",
      "#2004-05-17#,\"14:14\",\"22.5\",\"1時間\",\"2次\",\"積算\"",
      "#2004-05-17#,\"14:14\",\"22.5\",\"24時間\",\"1次\",\"連続\"",
  };
  EXPECT_EQ(readAllLines(v.LogFile[0]), wantLog);

  // Alarm window: shown while an alarm is raised, closed when none is.
  EXPECT_FALSE(notifier->shown);
  // Indexed by slot, kind (0 cumulative, 1 continuous) and level minus one.
  EXPECT_EQ(app().RainAlarmState[1][0][0], 0);
  EXPECT_EQ(app().RainAlarmState[2][1][0], 0);
  // Each alarm went out in one mail line once, when it was raised.
  int mailLines = 0;
  // Two lines for the 3rd, one per period, and three for the 17th, where the one-hour alarm also
  // reaches its second level.
  for (const auto& m : notifier->mails) mailLines += static_cast<int>(m.text.count(QStringLiteral("\r\n")));
  EXPECT_EQ(mailLines, 5);
  // The recording notifier empties this text on a send with startEnabled false, so a remainder
  // would be a line still waiting to go out.
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  EXPECT_TRUE(messages->shown.isEmpty());
}

}  // namespace
