// Lists, period checks, Enter order and port texts of the rain settings.
#include <gtest/gtest.h>

#include "rain/rain_setting_rules.h"

using namespace tv::rainset;

// Checks the lookup rules behind the rain settings with tables of input and expected result. Dry
// times and periods are lists in which a position stands for a number of minutes, so the checks go
// from position to text or minutes and from minutes back to position. The later tables take the
// rows as a set: whether the chosen periods differ, how many of them count, and where Enter leads
// from a given box.
TEST(RainSettingRules, NoRainTimesRunFromNoneToTwentyFourHours) {
  const auto& e = dryTimeEntries();
  struct Case {
    int index;
    const char* text;
    int minutes;
  };
  // The samples sit around the changes of step: 10 minutes up to 1 hour, 30 minutes up to 6 hours,
  // then whole hours. Index 15 is 60 + 9 * 30 = 330 and index 33 is 360 + 17 * 60 = 1380.
  const Case cases[] = {{0, "なし", 0},          {1, "10分", 10},    {5, "50分", 50},
                        {6, "1時間", 60},        {7, "1時間30分", 90}, {15, "5時間30分", 330},
                        {16, "6時間", 360},      {33, "23時間", 1380}, {34, "24時間", 1440}};
  for (const auto& c : cases) {
    EXPECT_EQ(e[c.index].text, QString::fromUtf8(c.text)) << c.index;
    EXPECT_EQ(e[c.index].minutes, c.minutes) << c.index;
  }
  // Only with strictly rising minutes can a count taken from the front of the list mean "shorter
  // than the period".
  for (size_t k = 1; k < e.size(); ++k) EXPECT_LT(e[k - 1].minutes, e[k].minutes) << k;
}

TEST(RainSettingRules, ARowOffersOnlyTimesShorterThanItsPeriod) {
  struct Case {
    int period, count;
  };
  // 0: hidden row; 10: only none; 60: none to 50 minutes; 1440: up to 23
  // hours; 48 hours and longer: everything.
  const Case cases[] = {{0, 0}, {1, 1}, {10, 1}, {30, 3}, {60, 6}, {360, 16}, {1440, 34}, {2880, 35}, {5760, 35}};
  for (const auto& c : cases) EXPECT_EQ(dryTimeCount(c.period), c.count) << c.period;
}

TEST(RainSettingRules, StoredTimeThatIsNoEntryReadsAsNone) {
  EXPECT_EQ(dryTimeIndex(330), 15);
  EXPECT_EQ(dryTimeIndex(720), 22);
  // 45 lies between entries 4 (40) and 5 (50) and is rounded to neither.
  EXPECT_EQ(dryTimeIndex(45), 0);
  EXPECT_EQ(dryTimeIndex(-10), 0);
}

TEST(RainSettingRules, PeriodChoicesAndLabels) {
  ASSERT_EQ(periodChoices().size(), periodChoiceTexts().size());
  const char* texts[] = {"なし",   "1分",    "5分",    "10分",   "30分",   "1時間",  "2時間",
                         "3時間",  "5時間",  "6時間",  "10時間", "12時間", "24時間", "36時間",
                         "48時間", "60時間", "72時間", "84時間", "96時間"};
  for (int k = 0; k < 19; ++k) EXPECT_EQ(periodChoiceTexts()[k], QString::fromUtf8(texts[k])) << k;
  EXPECT_EQ(periodChoiceIndex(1440), 12);
  EXPECT_EQ(periodChoiceIndex(45), 0);
}

TEST(RainSettingRules, RepeatedPeriodsAreRefusedButNoneMayRepeat) {
  struct Case {
    std::array<int, 9> choice;
    bool distinct;
  };
  // The numbers are positions in the period list, not minutes.
  const Case cases[] = {
      {{4, 5, 12, 14, 0, 0, 0, 0, 0}, true},    // 30 min, 1 h, 24 h, 48 h
      {{5, 0, 5, 0, 0, 0, 0, 0, 0}, false},     // 1 h, none, 1 h: behind a none all the same
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
      {{1, 2, 3, 4, 5, 6, 7, 8, 1}, false},     // first and last
      {{1, 0, 0, 0, 0, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(periodsDistinct(c.choice), c.distinct);
}

TEST(RainSettingRules, PeriodCountStopsAtTheFirstNone) {
  EXPECT_EQ(periodCount({30, 60, 0, 1440, 0, 0, 0, 0, 0, 0}), 2);
  // A period behind the gap does not count, so 60 in second place still gives 0.
  EXPECT_EQ(periodCount({0, 60, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
  // Entry 9 is never a period.
  EXPECT_EQ(periodCount({1, 5, 10, 30, 60, 120, 180, 300, 360, 600}), 9);
}

TEST(RainSettingRules, EnterOrderOfTheAlarmSettings) {
  using F = AlarmField;
  // Rows 1 to 4 shown: 10 minutes, 1 hour, 24 hours, 48 hours; rows 5 to 9
  // hidden.
  const std::array<int16_t, 10> p4 = {10, 60, 1440, 2880, 0, 0, 0, 0, 0, 0};
  // Rows 3 and 4, 10 and 30 minutes, enclose the limit for the continuous box: from cumulative row
  // 3 Enter goes down, from row 4 it goes across.
  const std::array<int16_t, 10> p9 = {1, 5, 10, 30, 60, 120, 180, 300, 360, 0};
  const F ok{F::OK, 1, 0};
  struct Case {
    const std::array<int16_t, 10>* periods;
    int shown;
    F from, to;
  };
  // Enter keeps the level: cumulative, continuous of the same row, then cumulative one row down.
  // Dry times form a column of their own.
  const Case cases[] = {
      // A short period skips its (disabled) continuous box.
      {&p4, 4, {F::Cumulative, 1, 1}, {F::Cumulative, 1, 2}},
      {&p4, 4, {F::Cumulative, 2, 1}, {F::Cumulative, 2, 2}},
      {&p4, 4, {F::Cumulative, 1, 2}, {F::Continuous, 1, 2}},
      {&p4, 4, {F::Continuous, 2, 2}, {F::Cumulative, 2, 3}},
      // The last shown row ends at OK.
      {&p4, 4, {F::Continuous, 1, 4}, ok},
      {&p4, 4, {F::Cumulative, 1, 4}, {F::Continuous, 1, 4}},
      {&p4, 4, {F::DryTime, 1, 3}, {F::DryTime, 1, 4}},
      {&p4, 4, {F::DryTime, 1, 4}, ok},
      // Row 9 always ends at OK.
      {&p9, 9, {F::Cumulative, 1, 9}, {F::Continuous, 1, 9}},
      {&p9, 9, {F::Continuous, 2, 9}, ok},
      {&p9, 9, {F::DryTime, 1, 9}, ok},
      {&p9, 9, {F::Cumulative, 1, 2}, {F::Cumulative, 1, 3}},
      {&p9, 9, {F::Cumulative, 2, 3}, {F::Cumulative, 2, 4}},
      {&p9, 9, {F::Cumulative, 2, 4}, {F::Continuous, 2, 4}},
  };
  for (const auto& c : cases) {
    const F got = alarmEnterNext(c.from, *c.periods, c.shown);
    EXPECT_EQ(got, c.to) << "from kind " << c.from.kind << " level " << c.from.level << " row " << c.from.row;
  }
}
