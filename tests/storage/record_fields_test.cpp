// The date and time fields as every reader of the data files takes them: as
// the program writes them and as operators and spreadsheets save them.
#include <gtest/gtest.h>

#include "storage/record_fields.h"

using namespace tv;

namespace {

TEST(RecordFieldsTest, DatesInTheFormsOperatorsAndSpreadsheetsSave) {
  struct Case {
    const char* field;
    int y, m, d;  // 0: not a date
  } cases[] = {
      {"2026/12/05", 2026, 12, 5}, {"2026-12-05", 2026, 12, 5}, {"2026/1/5", 2026, 1, 5},
      {"2026-1-5", 2026, 1, 5},    {"26/12/05", 2026, 12, 5},   {"2026/02/30", 0, 0, 0},
      {"2026/12", 0, 0, 0},        {"2026/12/05x", 0, 0, 0},    {"12026/12/05", 0, 0, 0},
      {"2026.12.05", 0, 0, 0},     {"", 0, 0, 0},               {"2026/123/5", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto d = recordDateField(QByteArrayView(c.field));
    const auto t = recordDateField(QStringView(QString::fromLatin1(c.field)));
    if (c.y == 0) {
      EXPECT_FALSE(d) << c.field;
      EXPECT_FALSE(t) << c.field;
      continue;
    }
    ASSERT_TRUE(d && t) << c.field;
    EXPECT_EQ(*d, *DateTime::fromParts(c.y, c.m, c.d)) << c.field;
    EXPECT_EQ(*t, *d) << c.field;
  }
  EXPECT_FALSE(recordDateField(QStringView(u"２０２６/12/05")));
}

TEST(RecordFieldsTest, TimesOfAnHourAndOfAPeriod) {
  struct Case {
    const char* field;
    bool ok;
    int hour = 0, minute = 0;
    bool period = false;
    int end = 0;
  } cases[] = {
      {"08:59", true, 8, 59, false, 0},  {"8:59", true, 8, 59, false, 0},   {"23:50-00", true, 23, 50, true, 0},
      {"9:09-10", true, 9, 9, true, 10}, {"9:09-5", true, 9, 9, true, 5},   {"24:59", false},
      {"13:60", false},                  {"1a:59", false},                  {"13:59-60", false},
      {"13:59-", false},                 {"13:59x", false},                 {"135:9", false},
      {":59", false},
      // A spreadsheet's time form: the seconds are read past.
      {"13:59:00", true, 13, 59, false, 0}, {"8:59:00", true, 8, 59, false, 0}, {"08:59:0", false},
      {"08:59:60", false},                  {"08:59:00-10", false},             {"08:59:00x", false},
      // The minute is always of two digits: "8:5" is no time (08:05? 08:50?).
      {"8:5", false},                       {"08:5", false},                    {"8:5-10", false},
  };
  for (const Case& c : cases) {
    const auto t = recordTimeField(QByteArrayView(c.field));
    ASSERT_EQ(bool(t), c.ok) << c.field;
    ASSERT_EQ(bool(recordTimeField(QStringView(QString::fromLatin1(c.field)))), c.ok) << c.field;
    if (!c.ok) continue;
    EXPECT_EQ(t->hour, c.hour) << c.field;
    EXPECT_EQ(t->minute, c.minute) << c.field;
    EXPECT_EQ(t->period, c.period) << c.field;
    EXPECT_EQ(t->endMinute, c.end) << c.field;
  }
}

}  // namespace
