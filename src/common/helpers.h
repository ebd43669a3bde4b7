#pragma once
// Date and time texts of the instruments, dates built from their parts, the
// labels of the accumulation periods and the sixteen wind directions.
//
// Instrument text that does not form a date or time never throws: the text
// conversions return "" and the date builders an empty optional, so the
// caller can tell a bad field from a good one. Two-digit years are 2000 + yy.
#include <QString>
#include <optional>

#include "platform/datetime.h"

namespace tv {

// "240315" (yymmdd; only the first six characters are read) -> "2024/03/15";
// "" when they are not six digits of a real date.
QString DateStrConv(const QString& yymmdd);

// The six characters hhnnss from the 1-based position 'start': "hh:nn" for
// kind 2, "hh:nn:ss" for kind 3, "" for any other kind and for characters
// that are not a time of day.
QString TimeStrConv(const QString& text, int start, int kind);

// The day year/month/day; a year below 100 is 2000 + year. Empty when the
// parts are not numbers or do not form a real date (month 13, 30 February).
std::optional<DateTime> DateMake(int year, int month, int day);
std::optional<DateTime> DateMake(const QString& year, const QString& month, const QString& day);

// A time of day (no date part): kind 1 reads 'a' as a time text ("9:05",
// "09:05:30"), kind 2 is hour a and minute b, kind 3 hour a, minute b and
// second c; any other kind gives midnight. Empty when the parts are not a
// time of day.
std::optional<DateTime> TimeMake(const QString& a, const QString& b, const QString& c, int kind);
std::optional<DateTime> TimeMake(int a, int b, int c, int kind);

// Hour ("00".."23") and minute ("00".."59") of a time of day.
QString HourText(const DateTime& time);
QString MinuteText(const DateTime& time);

// Label of an accumulation period in minutes: 0 "強度", 60 "1時間", ...;
// "" for a length without a label.
QString PeriodName(int minutes);

// Wind direction codes: 0 north, clockwise in steps of 22.5 degrees to 15
// north-north-west, 16 calm.
constexpr int kWindCalm = 16;

// The direction of a vector sum (x east, y north).
int WindDirCalc(double x, double y);
// "北" .. "北北西", "カーム"; "" outside 0..16.
QString WindDirName(int code);
// The code of a name (exact match); 0 for any other text.
int WindDirNo(const QString& name);

}  // namespace tv
