// Save by date range: probe, dialog check and row search; the wind list
// writer's file read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include "storage/save_range.h"
#include "storage/wind_files.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::at;

namespace {

// An hourly list with a gap: 2004/05/01 00:00 .. 05:00 without 02:00.
std::vector<DateTime> rainHours() {
  // Rows count from 1, so 03:00 stands in row 3 and not in row 4.
  return {at(2004, 5, 1, 0), at(2004, 5, 1, 1), at(2004, 5, 1, 3), at(2004, 5, 1, 4), at(2004, 5, 1, 5)};
}

// Splits two times into the parts AriaRange keeps, index 0 for the first hour and 1 for the last.
// The minutes are not set here; a test that needs them fills r.minute itself.
AriaRange range(DateTime a, DateTime b) {
  AriaRange r;
  for (int k = 0; k < 2; ++k) {
    const DateTime t = k == 0 ? a : b;
    r.year[size_t(k)] = int16_t(t.year());
    r.month[size_t(k)] = int16_t(t.month());
    r.day[size_t(k)] = int16_t(t.day());
    r.hour[size_t(k)] = int16_t(t.hour());
  }
  return r;
}

}  // namespace

class SaveRange : public tvtest::ProgramTest {};

TEST_F(SaveRange, RowsOfTheChosenHours) {
  const auto hours = rainHours();
  // The search asks for rows from 1, hence r - 1. A request for row 0 would index outside the
  // vector.
  const RowHour hourOf = [&](int32_t r) -> std::optional<DateTime> { return hours[size_t(r - 1)]; };
  struct Case {
    DateTime from, to;
    std::vector<int32_t> rows;
  };
  // Both ends are included, so 3 to 5 gives three rows. The choice 2 to 2 falls wholly in the gap
  // and gives an empty list, not the nearest row.
  const std::vector<Case> cases = {
      {at(2004, 5, 1, 3), at(2004, 5, 1, 5), {3, 4, 5}},   // hours 3, 4, 5
      {at(2004, 5, 1, 2), at(2004, 5, 1, 4), {3, 4}},      // a gap at the start: from the next row, never row 0
      {at(2004, 5, 1, 2), at(2004, 5, 1, 2), {}},          // nothing chosen
      {at(2004, 5, 1, 0), at(2004, 5, 1, 5), {1, 2, 3, 4, 5}},   // the whole range
  };
  for (const Case& c : cases) EXPECT_EQ(AriaRowFind(5, hourOf, range(c.from, c.to)), c.rows);
  // The count passed in decides that the list is empty, although the vector still holds five
  // hours.
  EXPECT_FALSE(AriaRangeGet(0, hourOf).has_value());
  const auto probe = AriaRangeGet(5, hourOf);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->hour[1], 5);
}

// A list in the order of a file edited by hand: the range runs from its
// earliest hour to its latest, and a part of it is every row of its hours,
// in the list's order; rows that hold no record are passed over.
TEST_F(SaveRange, AListOutOfTimeOrder) {
  // Row 3 holds no record, row 4 is on the next day, and rows 2 and 6 share the hour 01:00.
  const std::vector<std::optional<DateTime>> hours = {at(2004, 5, 1, 3), at(2004, 5, 1, 1), std::nullopt,
                                                      at(2004, 5, 2, 6), at(2004, 5, 1, 0), at(2004, 5, 1, 1)};
  const RowHour hourOf = [&](int32_t r) { return hours[size_t(r - 1)]; };
  // The 0 belongs to the empty row 3, so it must not turn up in the result. The earliest hour is
  // in row 5 and the latest in row 4, which gives the minutes 40 and 30.
  const std::vector<int16_t> minutes = {10, 20, 0, 30, 40, 50};
  const auto probe = AriaRangeGet(6, hourOf, [&](int32_t r) { return minutes[size_t(r - 1)]; });
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->hourOf(0), at(2004, 5, 1, 0));
  EXPECT_EQ(probe->hourOf(1), at(2004, 5, 2, 6));
  EXPECT_EQ(probe->minute, (std::array<int16_t, 2>{40, 30})) << "the minutes of those rows";
  EXPECT_EQ(AriaRowFind(6, hourOf, *probe), (std::vector<int32_t>{1, 2, 4, 5, 6}));
  // 01:00 to 03:00 on 1 May takes rows 1, 2 and 6: row 5 is at 00:00, before the range, and row 4
  // is on 2 May. Row 1 comes first although its hour is the latest of the three.
  EXPECT_EQ(AriaRowFind(6, hourOf, range(at(2004, 5, 1, 1), at(2004, 5, 1, 3))), (std::vector<int32_t>{1, 2, 6}));
}

TEST_F(SaveRange, DialogRefusesOutsideImpossibleAndReversedChoices) {
  // The refused choices below step one hour outside at either end, or lie inside but run backwards
  // from 2 June to 1 June.
  const AriaRange existing = range(at(2004, 5, 1, 3), at(2004, 6, 30, 20));
  EXPECT_TRUE(ariaChoiceValid(existing, existing));
  EXPECT_FALSE(ariaChoiceValid(existing, range(at(2004, 5, 1, 2), at(2004, 6, 30, 20))));
  EXPECT_FALSE(ariaChoiceValid(existing, range(at(2004, 5, 1, 3), at(2004, 6, 30, 21))));
  EXPECT_FALSE(ariaChoiceValid(existing, range(at(2004, 6, 2, 3), at(2004, 6, 1, 3))));
  // The day is set directly because a DateTime made by at() could not carry 31 June into range().
  AriaRange june31 = existing;
  june31.day[1] = 31;
  EXPECT_FALSE(ariaChoiceValid(existing, june31));

  AriaSaveDialog dlg(existing);
  // The index is the day less one. The month is left as the dialog opened it, June from the
  // existing range.
  dlg.day(1)->setCurrentIndex(30);   // 31 June
  dlg.cmdOK_Click();
  // result() is also 0 for a dialog that was never answered, so the message is what shows that the
  // choice was refused.
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("指定した日付けが範囲外です。"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("範囲を指定して保存"));
  EXPECT_EQ(dlg.result(), 0);
  // 30 June 20:00 is the very end of the existing range, so an end equal to the limit is accepted.
  dlg.day(1)->setCurrentIndex(29);
  dlg.cmdOK_Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(SaveRange, DialogShowsTheRangeAsDateAndTime) {
  // The hour has no leading zero, and midnight still shows its time: "0:00:00". The minute comes
  // from r.minute, so hour 9 with minute 10 reads "9:10:00".
  struct Case {
    DateTime from, to;
    int16_t fromMinute, toMinute;
    const char* fromText;
    const char* toText;
  } cases[] = {
      {at(2004, 5, 1, 0), at(2004, 5, 2, 23), 0, 0, "2004/05/01 0:00:00", "2004/05/02 23:00:00"},
      {at(2004, 5, 1, 9), at(2004, 12, 31, 0), 10, 0, "2004/05/01 9:10:00", "2004/12/31 0:00:00"},
  };
  for (const Case& c : cases) {
    AriaRange r = range(c.from, c.to);
    r.minute = {c.fromMinute, c.toMinute};
    AriaSaveDialog dlg(r);
    EXPECT_EQ(dlg.lblAria(0)->text(), QString::fromUtf8(c.fromText));
    EXPECT_EQ(dlg.lblAria(1)->text(), QString::fromUtf8(c.toText));
  }
}

TEST_F(SaveRange, WindListWriterReadsBack) {
  const QString file = path(QStringLiteral("aData0405.csv"));
  // Column 0 is empty; the record starts at column 1. The first period begins at 23:50 and has
  // only the end minute 00, with no end hour.
  const QStringList cells[] = {{"", "04/05/01", "23", "50", "-", "00", "12.3", "4.5", "北東"},
                               {"", "04/05/02", "00", "00", "-", "10", "0.0", "0.0", "カーム"}};
  ASSERT_EQ(AnemoListSave(file, [&](int32_t r, int c) { return cells[r - 1][c]; }, 1, 2), 0);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Splitting at the line feed leaves the carriage return on each line; it is checked first and
  // then cut off, so the parser gets the bare record.
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith('\r'));
  const auto rec = parseWindRecord(QByteArrayView(lines[0]).chopped(1));
  ASSERT_TRUE(rec);
  // The two-digit year "04" comes back as 2004.
  EXPECT_EQ(rec->date, at(2004, 5, 1));
  EXPECT_EQ(rec->startHour, 23);
  EXPECT_EQ(rec->endMinute, 0);
  EXPECT_EQ(rec->direction, QStringLiteral("北東"));
  // A failed write keeps the old file and reports once.
  EXPECT_NE(AnemoListSave(path(QStringLiteral("missing/dir/x.csv")), [&](int32_t r, int c) { return cells[r - 1][c]; },
                          1, 2),
            0);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
}

TEST_F(SaveRange, FrequencyPanelFromTheDayFileOrDefaults) {
  const QString month = path(QStringLiteral("aData0405.csv"));
  // No day file exists yet, so the panel texts are the defaults rather than an error.
  WindDayPanelTexts none = HindoRead(month + QStringLiteral("のｸﾞﾗﾌ"), at(2004, 5, 1));
  EXPECT_EQ(none.hindo[0], QStringLiteral("0.00%"));
  EXPECT_EQ(none.maxTime, QStringLiteral("0:00:00"));
  WindDayFile day;
  // Seventeen places, so index 16, checked below, is the last.
  for (int k = 0; k < 17; ++k) {
    day.names[size_t(k)] = QStringLiteral("n");
    day.shares[size_t(k)] = QStringLiteral("1.00%");
  }
  day.maxTime = QStringLiteral("13:05:22");
  day.maxSpeed = QStringLiteral("12.3");
  day.maxDirection = QStringLiteral("北");
  // The day file's name is derived from the month file and the date. HindoRead gets the month name
  // with a suffix and has to arrive at the same file.
  ASSERT_EQ(writeWindDayFile(windDayFileNameFromMonthFile(month, at(2004, 5, 1)), day), 0);
  const WindDayPanelTexts t = HindoRead(month + QStringLiteral("のｸﾞﾗﾌ"), at(2004, 5, 1));
  EXPECT_EQ(t.hindo[16], QStringLiteral("1.00%"));
  // The file keeps the bare "12.3"; the unit is added on reading.
  EXPECT_EQ(t.maxData, QStringLiteral("12.3m/s"));
}
