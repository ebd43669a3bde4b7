/*
 * Pins down a date-time value counted from midnight of 1899/12/30, and its text forms. The
 * counting is checked first, then formatting by pattern, the standard text and parsing. Expected
 * instants are built from their parts with at() or fromTime(), and the standard text is also fed
 * back through parse(), so a change to one of the two that the other does not follow shows up
 * here.
 */
#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "support/files.h"
#include "support/printers.h"

using tv::DateTime;
using tvtest::at;

TEST(DateTime, CountsExactSecondsFromTheZeroDate) {
  EXPECT_EQ(DateTime().date(), QDate(1899, 12, 30));
  // From 1899/12/30 one day leads to the 31st and the second to 1900/01/01.
  EXPECT_EQ(at(1900, 1, 1).days(), 2);
  EXPECT_EQ(at(2004, 5, 6, 12, 34, 56).secOfDay(), 12 * 3600 + 34 * 60 + 56);
  // Before the zero date the day is still the calendar day and the time
  // of day still counts forward from midnight.
  DateTime before = at(1899, 12, 29, 18, 0, 0);
  // This instant lies six hours before the zero date, yet it must read as the 29th at 18 hours,
  // not as a negative time.
  EXPECT_EQ(before.date(), QDate(1899, 12, 29));
  EXPECT_EQ(before.hour(), 18);
  EXPECT_EQ(at(2024, 3, 17).dayOfWeek(), 0);  // a Sunday
  EXPECT_EQ(at(2024, 3, 16).dayOfWeek(), 6);
  EXPECT_EQ(DateTime::fromParts(2023, 2, 29), std::nullopt);
  EXPECT_EQ(at(2024, 12, 31, 23, 59, 59).addSecs(1), at(2025, 1, 1));
}

TEST(DateTime, FormatsExplicitPatternsOnly) {
  // Single-digit parts show the padding: "HH" gives 09 where "H" gives 9.
  const DateTime t = at(2004, 5, 6, 9, 7, 3);
  struct Case { const char* pattern; const char* want; } cases[] = {
      {"yyyy/MM/dd", "2004/05/06"},  {"yy/M/d", "04/5/6"},      {"HH:mm", "09:07"},
      {"H:mm:ss", "9:07:03"},        {"yyMMdd", "040506"},      {"yyyy'年'M'月'", "2004年5月"},
      {"hh:mm:ss", "09:07:03"},      {"yyyy-MM-dd HH:mm:ss", "2004-05-06 09:07:03"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.format(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.want)) << c.pattern;
}

TEST(DateTime, StandardTextDropsTheMissingPart) {
  // Midnight drops the time and the zero date drops the date; where both hold, the time is what
  // remains, "0:00:00".
  struct Case { DateTime v; const char* want; } cases[] = {
      {at(2004, 5, 6, 12, 34, 56), "2004/05/06 12:34:56"},
      {at(2004, 5, 6, 9, 5, 0), "2004/05/06 9:05:00"},
      {at(2004, 5, 6), "2004/05/06"},
      {DateTime::fromTime(0, 0, 59), "0:00:59"},
      {DateTime::fromTime(3, 0, 30), "3:00:30"},
      {DateTime(), "0:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.standardText(), QString::fromLatin1(c.want));
    // Every standard text reads back as the same instant.
    EXPECT_EQ(DateTime::parse(c.v.standardText()), c.v) << c.want;
  }
}

TEST(DateTime, ParsesDatesAndTimesAndRefusesTheRest) {
  // Left-out seconds count as 0, while a bare number, a day or time out of range, a missing space
  // between date and time, or trailing text refuses the whole input.
  struct Case { const char* text; std::optional<DateTime> want; } cases[] = {
      {"2004/05/06 12:34:56", at(2004, 5, 6, 12, 34, 56)},
      {"2004/5/6", at(2004, 5, 6)},
      {"2004-05-06", at(2004, 5, 6)},
      {" 2004/05/06  9:05 ", at(2004, 5, 6, 9, 5, 0)},
      {"0:00:59", DateTime::fromTime(0, 0, 59)},
      {"23:59", DateTime::fromTime(23, 59, 0)},
      {"24/03/15", at(2024, 3, 15)},  // two-digit years are 2000 + yy
      {"99/12/31", at(2099, 12, 31)},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12", std::nullopt},
      {"2004/02/30", std::nullopt},
      {"2004/13/01", std::nullopt},
      {"24:00:00", std::nullopt},
      {"12:60", std::nullopt},
      {"2004/05/0612:34", std::nullopt},
      {"2004/05/06 12:34:56 x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTime::parse(QString::fromLatin1(c.text)), c.want) << c.text;
}
