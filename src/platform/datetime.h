#pragma once
// An instant as an exact count of seconds since 1899-12-30 00:00:00, the
// program's zero date. A value with no date part (day 0) is a time of day;
// a value with no time part is a calendar day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

class DateTime {
 public:
  constexpr DateTime() = default;
  static constexpr DateTime fromSecs(int64_t s) { DateTime d; d.s_ = s; return d; }
  // Calendar parts; an impossible date gives nullopt.
  static std::optional<DateTime> fromParts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
  static DateTime fromDate(const QDate& d, int secOfDay = 0);
  static DateTime fromQDateTime(const QDateTime& dt);
  // Time of day only (date part zero).
  static constexpr DateTime fromTime(int h, int mi, int s) { return fromSecs(int64_t(h) * 3600 + mi * 60 + s); }
  static DateTime now();  // the computer's clock, local time

  constexpr int64_t secs() const { return s_; }
  int64_t days() const;          // whole days since the zero date (floor)
  int secOfDay() const;          // 0..86399
  QDate date() const;
  int year() const { return date().year(); }
  int month() const { return date().month(); }
  int day() const { return date().day(); }
  int hour() const { return secOfDay() / 3600; }
  int minute() const { return secOfDay() / 60 % 60; }
  int second() const { return secOfDay() % 60; }
  int dayOfWeek() const;         // 0 Sunday .. 6 Saturday
  DateTime datePart() const { return fromSecs(days() * 86400); }
  DateTime timePart() const { return fromSecs(secOfDay()); }
  DateTime addSecs(int64_t n) const { return fromSecs(s_ + n); }
  DateTime addDays(int64_t n) const { return fromSecs(s_ + n * 86400); }
  QDateTime toQDateTime() const;

  // Explicit patterns, never the locale: yyyy yy MM M dd d HH H hh h mm m
  // ss s; text in single quotes is copied; every other character too.
  QString format(const QString& pattern) const;
  // The standard text: "2004/05/06 12:34:56"; the date alone when there is
  // no time part, the time alone ("0:00:59") when there is no date part.
  QString standardText() const;
  // Reads the standard text (and "yyyy/M/d", "yyyy-MM-dd", "H:mm[:ss]",
  // combinations of a date and a time). Two-digit years are 2000 + yy.
  static std::optional<DateTime> parse(const QString& text);

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.s_ == b.s_; }
  friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.s_ <=> b.s_; }

 private:
  int64_t s_ = 0;
};

}  // namespace tv
