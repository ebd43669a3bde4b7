#pragma once
// The date and time fields of the data files' records, in every form their
// readers take: as the program writes them ("2026/12/12", "08:59",
// "08:50-00") and as an operator types them or a spreadsheet saves them
// again ("2026-12-12", "2026/1/5", "8:59", "8:50-00"). The rain reader and
// the wind readers take the same forms, so a line one of them takes is never
// written again by another's fill as a missing hour or period.
#include <QByteArrayView>
#include <QStringView>
#include <optional>

#include "platform/datetime.h"

namespace tv {

// "yyyy/M/d" or "yyyy-M-d" (one or two digits for the month and the day;
// a year of one or two digits is 2000 + yy), the day it names; nullopt for
// anything else or a day that does not exist.
std::optional<DateTime> recordDateField(QByteArrayView field);
std::optional<DateTime> recordDateField(QStringView field);

// A record's time: "H:MM" or "HH:MM" (a rain record: the minute the hour
// closed; the minute always of two digits, so "8:5" is none), or either
// with ":SS" after it as a spreadsheet saves a time ("08:59:00": the
// seconds are read past, the record names its hour and minute); or "H:MM"
// or "HH:MM" with "-E" or "-EE" after it for a wind record's period (its
// end minute).
struct RecordTimeField {
  int hour = 0;          // 0..23
  int minute = 0;        // 0..59
  bool period = false;   // an end minute follows: a wind record's period
  int endMinute = 0;     // 0..59 when 'period'
};
std::optional<RecordTimeField> recordTimeField(QByteArrayView field);
std::optional<RecordTimeField> recordTimeField(QStringView field);

}  // namespace tv
