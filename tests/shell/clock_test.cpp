/*
 * Checks how the program clock is split, stepped and carried over midnight, and how the main
 * window's timer drives it. The clock keeps the date, the time and the single hour, minute and
 * second fields side by side, so the tests compare now() with those parts after a change. One
 * timer call serves both the clock and the CommWaitCnt countdown; a screen that is measuring holds
 * back the first but not the second.
 */
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/screens.h"
#include "shell/main_window.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;
using namespace tvtest;

namespace {

struct MeasuringRain : RainScreen {
  bool MeaFlag() const override { return true; }
};

class ClockTick : public tvtest::ProgramTest {};

}  // namespace

TEST(ProgramClockTest, RestoreSplitsTheInstant) {
  ProgramClock c;
  c.restore(at(2004, 5, 6, 12, 34, 56));
  EXPECT_EQ(c.PrgDate, at(2004, 5, 6, 0, 0, 0));
  EXPECT_EQ(c.PrgTime, DateTime::fromTime(12, 34, 56));
  EXPECT_EQ(c.PrgHour, 12);
  EXPECT_EQ(c.PrgMinute, 34);
  EXPECT_EQ(c.PrgSecond, 56);
  EXPECT_EQ(c.ClockDate(), c.PrgDate);
  EXPECT_EQ(c.ClockTime(), c.PrgTime);
  EXPECT_EQ(c.now(), at(2004, 5, 6, 12, 34, 56));
}

TEST(ProgramClockTest, IdleStepGoesToTheNextWholeTenSeconds) {
  struct Case { DateTime from; std::vector<DateTime> next; } cases[] = {
      {at(2024, 12, 31, 23, 59, 55), {at(2025, 1, 1, 0, 0, 0), at(2025, 1, 1, 0, 0, 10)}},
      {at(2024, 3, 15, 12, 0, 37), {at(2024, 3, 15, 12, 0, 40), at(2024, 3, 15, 12, 0, 50)}},
      {at(2024, 3, 15, 12, 59, 50), {at(2024, 3, 15, 13, 0, 0)}},
      {at(2024, 2, 28, 23, 59, 59), {at(2024, 2, 29, 0, 0, 0)}},
      {at(2024, 3, 15, 8, 0, 0), {at(2024, 3, 15, 8, 0, 10)}},
  };
  for (const auto& c : cases) {
    ProgramClock clock;
    clock.restore(c.from);
    for (const DateTime& want : c.next) {
      // Steps to the next multiple of ten seconds instead of adding ten: 12:00:37 becomes
      // 12:00:40, then 12:00:50. A time already on a multiple moves a full ten.
      clock.idleStep();
      EXPECT_EQ(clock.now(), want);
      EXPECT_EQ(clock.PrgTime, want.timePart());
      EXPECT_EQ(clock.PrgDate, want.datePart());
      EXPECT_EQ(clock.PrgHour * 3600 + clock.PrgMinute * 60 + clock.PrgSecond, want.secOfDay());
    }
  }
  // A whole simulated day takes 8640 ticks.
  ProgramClock day;
  day.restore(at(2024, 3, 15, 0, 0, 0));
  for (int i = 0; i < 8640; ++i) day.idleStep();
  EXPECT_EQ(day.now(), at(2024, 3, 16, 0, 0, 0));
}

TEST(ProgramClockTest, NormalizeCarriesIntoTheNextDay) {
  ProgramClock c;
  c.restore(at(2024, 3, 15, 23, 59, 50));
  // 23:59:70 is ten seconds past midnight, so normalize has to carry through minute, hour and
  // date.
  c.PrgSecond = 70;
  c.normalize();
  EXPECT_EQ(c.now(), at(2024, 3, 16, 0, 0, 10));
}

TEST_F(ClockTick, TheMainWindowAdvancesTheClockOnlyWhileNothingMeasures) {
  MainWindow w;
  app().clock.restore(at(2024, 3, 15, 12, 0, 37));
  w.timTime_Timer();
  EXPECT_EQ(app().clock.now(), at(2024, 3, 15, 12, 0, 40));

  screens().rain = std::make_shared<MeasuringRain>();
  app().CommWaitCnt = 3;
  w.timTime_Timer();
  EXPECT_EQ(app().clock.now(), at(2024, 3, 15, 12, 0, 40));
  EXPECT_EQ(app().CommWaitCnt, 2);
}

TEST_F(ClockTick, CommWaitCntCountsDownToZeroAndStays) {
  MainWindow w;
  EXPECT_EQ(w.timTime().interval(), 100);
  app().CommWaitCnt = 50;
  // 49 calls take 50 down to 1, the next reaches 0, and the five after it show that the count does
  // not go negative.
  for (int i = 0; i < 49; ++i) w.timTime_Timer();
  EXPECT_EQ(app().CommWaitCnt, 1);
  w.timTime_Timer();
  EXPECT_EQ(app().CommWaitCnt, 0);
  for (int i = 0; i < 5; ++i) w.timTime_Timer();
  EXPECT_EQ(app().CommWaitCnt, 0);
}
