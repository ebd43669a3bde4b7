/*
 * Pins down the small conversions between instrument fields, numbers and display texts: dates,
 * times of day, period labels and wind directions. Most tests walk a table of inputs and expected
 * results. How bad input is reported differs by helper: the text converters and name lookups give
 * an empty string, DateMake and TimeMake give std::nullopt, and WindDirNo gives 0.
 */
#include <gtest/gtest.h>

#include "common/helpers.h"
#include "support/files.h"
#include "support/printers.h"

using namespace tv;
using tvtest::day;

// Only the first six characters count, read as yymmdd with 2000 added to the year, so "991231"
// becomes 2099. The date must exist: "240229" passes because 2024 is a leap year, "230229" does
// not. Full-width digits are refused too.
TEST(InstrumentTexts, DateStrConvWidensTwoDigitYearsToThisCentury) {
  struct Case { const char* text; const char* want; } cases[] = {
      {"240315", "2024/03/15"}, {"991231", "2099/12/31"}, {"000101", "2000/01/01"},
      {"240229", "2024/02/29"}, {"240315093007", "2024/03/15"},  // a date-and-time field
      // Not a date: the caller gets "" to test.
      {"230229", ""}, {"241301", ""}, {"240100", ""}, {"2403", ""}, {"", ""}, {"24 315", ""},
      {"ABCDEF", ""}, {"２４０３１５", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DateStrConv(QString::fromUtf8(c.text)), QString::fromLatin1(c.want)) << c.text;
}

// Positions count from 1: start 7 in "240315093007" cuts "093007", which kind 2 shows as "09:30"
// and kind 3 as "09:30:07". Start 10 would leave only "007", too short for a time, so the result
// is empty.
TEST(InstrumentTexts, TimeStrConvCutsSixCharactersFromThePosition) {
  const QString field = QStringLiteral("240315093007");
  struct Case { QString text; int start, kind; const char* want; } cases[] = {
      {field, 7, 2, "09:30"},     {field, 7, 3, "09:30:07"}, {field, 7, 1, ""},  {field, 7, 4, ""},
      {"235959", 1, 3, "23:59:59"}, {"000000", 1, 2, "00:00"},
      // Not a time of day, or not there at all.
      {"246000", 1, 3, ""}, {"236100", 1, 3, ""}, {"235960", 1, 3, ""}, {field, 10, 3, ""},
      {field, 0, 3, ""},  {field, -5, 2, ""}, {"12:34:", 1, 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeStrConv(c.text, c.start, c.kind), QString::fromLatin1(c.want)) << c.text.toStdString() << " " << c.start << " " << c.kind;
}

TEST(InstrumentTexts, DateMakeTakesNumbersOrTexts) {
  EXPECT_EQ(DateMake(2024, 2, 29), day(2024, 2, 29));
  EXPECT_EQ(DateMake("2024", "2", "29"), day(2024, 2, 29));
  EXPECT_EQ(DateMake(" 2024", "02 ", "29"), day(2024, 2, 29));
  // Two-digit years are widened for numbers as well as for texts: 24 means 2024 and 99 means 2099.
  EXPECT_EQ(DateMake(24, 3, 15), day(2024, 3, 15));
  EXPECT_EQ(DateMake("99", "1", "1"), day(2099, 1, 1));
  EXPECT_EQ(DateMake(2024, 13, 1), std::nullopt);
  EXPECT_EQ(DateMake(2023, 2, 30), std::nullopt);
  EXPECT_EQ(DateMake(2024, 0, 1), std::nullopt);
  EXPECT_EQ(DateMake("2024", "x", "1"), std::nullopt);
  EXPECT_EQ(DateMake("", "1", "1"), std::nullopt);
}

TEST(InstrumentTexts, TimeMakeByKind) {
  EXPECT_EQ(TimeMake(7, 5, 0, 2), DateTime::fromTime(7, 5, 0));
  // Kind 2 drops the seconds, so the 9 does not show in the result; kind 3 keeps them.
  EXPECT_EQ(TimeMake(7, 5, 9, 2), DateTime::fromTime(7, 5, 0));
  EXPECT_EQ(TimeMake(23, 59, 30, 3), DateTime::fromTime(23, 59, 30));
  EXPECT_EQ(TimeMake("7", "05", "", 2), DateTime::fromTime(7, 5, 0));
  // Kind 1 takes the whole time from the first text, with or without seconds, and the other two
  // stay empty.
  EXPECT_EQ(TimeMake("9:05:30", "", "", 1), DateTime::fromTime(9, 5, 30));
  EXPECT_EQ(TimeMake("09:05", "", "", 1), DateTime::fromTime(9, 5, 0));
  // A kind outside 1 to 3 gives a default DateTime, not std::nullopt, and the parts are not
  // checked: "x", "y", "z" pass the same way below.
  EXPECT_EQ(TimeMake(7, 5, 0, 0), DateTime());
  EXPECT_EQ(TimeMake("x", "y", "z", 9), DateTime());
  // Parts that are no time of day.
  EXPECT_EQ(TimeMake(24, 0, 0, 2), std::nullopt);
  EXPECT_EQ(TimeMake(12, 60, 0, 3), std::nullopt);
  EXPECT_EQ(TimeMake(12, 0, -1, 3), std::nullopt);
  EXPECT_EQ(TimeMake("noon", "", "", 1), std::nullopt);
  // Kind 2 needs the minute, though it accepted empty seconds above.
  EXPECT_EQ(TimeMake("7", "", "", 2), std::nullopt);
}

TEST(InstrumentTexts, HourAndMinuteTextsAreTwoDigits) {
  EXPECT_EQ(HourText(DateTime::fromTime(0, 0, 0)), "00");
  EXPECT_EQ(HourText(DateTime::fromTime(9, 5, 0)), "09");
  EXPECT_EQ(HourText(DateTime::fromTime(23, 59, 30)), "23");
  EXPECT_EQ(MinuteText(DateTime::fromTime(23, 59, 30)), "59");
  EXPECT_EQ(MinuteText(DateTime::fromTime(9, 5, 0)), "05");
  // A value that carries its day still gives its time of day.
  EXPECT_EQ(HourText(*DateTime::fromParts(2024, 3, 15, 7, 8, 0)), "07");
  // Without time parts the value stands at midnight.
  EXPECT_EQ(MinuteText(*DateTime::fromParts(2024, 3, 15)), "00");
}

// The length must match exactly: 5760 minutes is 96 hours and has a label, 5761 has none.
TEST(Periods, EveryLabelAndNoneForOtherLengths) {
  struct Case { int minutes; const char* label; } cases[] = {
      {0, "強度"},      {1, "1分"},       {5, "5分"},       {10, "10分"},     {30, "30分"},
      {60, "1時間"},    {120, "2時間"},   {180, "3時間"},   {300, "5時間"},   {360, "6時間"},
      {600, "10時間"},  {720, "12時間"},  {1440, "24時間"}, {2160, "36時間"}, {2880, "48時間"},
      {3600, "60時間"}, {4320, "72時間"}, {5040, "84時間"}, {5760, "96時間"},
      {45, ""},         {-1, ""},         {5761, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PeriodName(c.minutes), QString::fromUtf8(c.label)) << c.minutes;
}

// x points east and y north; codes run clockwise from north in steps of 22.5 degrees, rounded to
// the nearest. For (0.5, 1) the angle is about 26.6 degrees, 1.18 steps, so code 1. (-1, 1000)
// lies just short of a full turn and must wrap to 0, because 16 is kept for calm, the zero vector.
TEST(WindDirections, VectorSumsGiveSixteenPointsAndCalm) {
  struct Case { double x, y; int want; } cases[] = {
      {0, 0, 16},     {1, 0, 4},      {-3, 0, 12},     {0, 5, 0},    {0, -2, 8},
      {-1, 1, 14},    {1, -1, 6},     {-1, -1, 10},    {1, 1, 2},    {-0.1, 5, 0},
      {1, 1000, 0},   {-1, 1000, 0},  {1000, 1, 4},    {-1000, -1, 12},
      {0.5, 1, 1},    {1, 0.5, 3},    {0.5, -1, 7},    {-0.5, -1, 9},   {-1, -0.5, 11},
      {-1, 0.5, 13},  {-0.5, 1, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(WindDirCalc(c.x, c.y), c.want) << c.x << ", " << c.y;
}

TEST(WindDirections, NamesAndCodesTranslateBothWays) {
  // The place in this array is the code, 0 to 16, with calm last.
  const char* names[] = {"北", "北北東", "北東", "東北東", "東", "東南東", "南東", "南南東", "南",
                         "南南西", "南西", "西南西", "西", "西北西", "北西", "北北西", "カーム"};
  for (int code = 0; code <= 16; ++code) {
    EXPECT_EQ(WindDirName(code), QString::fromUtf8(names[code]));
    EXPECT_EQ(WindDirNo(QString::fromUtf8(names[code])), code);
  }
  EXPECT_EQ(WindDirName(17), "");
  EXPECT_EQ(WindDirName(-1), "");
  // A text that is no direction name gives 0, the same code as north.
  EXPECT_EQ(WindDirNo(""), 0);
  EXPECT_EQ(WindDirNo(QStringLiteral("ｶｰﾑ")), 0);   // half-width is another text
  EXPECT_EQ(WindDirNo(QStringLiteral("北 ")), 0);
}
