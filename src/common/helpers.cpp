/*
 * Turns instrument text and separate parts into DateTime values and labels, and a wind vector into
 * a direction code and name. Fields are first reduced to numbers, with -1 or an empty optional for
 * a bad one, and range checks then decide, so a bad field ends as an empty result. Nothing is
 * remembered between calls.
 */
#include "common/helpers.h"

#include <cmath>

#include "platform/vbtext.h"

namespace tv {

namespace {

// Two ASCII digits at 'pos' of 'text' as a number; -1 when they are not.
int twoDigits(const QString& text, int pos) {
  // Text that ends early is refused here, so callers can pass fixed positions without checking the
  // length.
  if (pos < 0 || pos + 2 > text.size()) return -1;
  int v = 0;
  for (int i = pos; i < pos + 2; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

std::optional<int> partNumber(const QString& text) {
  auto v = toInt32(text);
  if (!v) return std::nullopt;
  return *v;
}

// The -1 of twoDigits fails these ranges too, so callers need not test each part. 24:00 and a
// second of 60 are refused.
std::optional<DateTime> timeOfDay(int h, int mi, int s) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return DateTime::fromTime(h, mi, s);
}

}  // namespace

QString DateStrConv(const QString& yymmdd) {
  const int yy = twoDigits(yymmdd, 0), mm = twoDigits(yymmdd, 2), dd = twoDigits(yymmdd, 4);
  if (yy < 0 || mm < 0 || dd < 0) return {};
  auto d = DateTime::fromParts(2000 + yy, mm, dd);
  return d ? d->format(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString TimeStrConv(const QString& text, int start, int kind) {
  if (kind != 2 && kind != 3) return {};
  if (start < 1) return {};
  const int p = start - 1;
  auto t = timeOfDay(twoDigits(text, p), twoDigits(text, p + 2), twoDigits(text, p + 4));
  if (!t) return {};
  return t->format(kind == 2 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
}

std::optional<DateTime> DateMake(int year, int month, int day) {
  if (year < 0) return std::nullopt;
  // Years 0 to 99 become 2000 to 2099, while 100 stays the year 100.
  if (year < 100) year += 2000;
  return DateTime::fromParts(year, month, day);
}

std::optional<DateTime> DateMake(const QString& year, const QString& month, const QString& day) {
  auto y = partNumber(year), m = partNumber(month), d = partNumber(day);
  if (!y || !m || !d) return std::nullopt;
  return DateMake(*y, *m, *d);
}

std::optional<DateTime> TimeMake(const QString& a, const QString& b, const QString& c, int kind) {
  switch (kind) {
    case 1: {
      auto t = DateTime::parse(a);
      if (!t) return std::nullopt;
      // A date in the parsed text is dropped here, so the result compares with those of the other
      // kinds.
      return t->timePart();
    }
    case 2: {
      auto h = partNumber(a), mi = partNumber(b);
      if (!h || !mi) return std::nullopt;
      return timeOfDay(*h, *mi, 0);
    }
    case 3: {
      auto h = partNumber(a), mi = partNumber(b), s = partNumber(c);
      if (!h || !mi || !s) return std::nullopt;
      return timeOfDay(*h, *mi, *s);
    }
    default:
      return DateTime();
  }
}

std::optional<DateTime> TimeMake(int a, int b, int c, int kind) {
  // Going through text keeps one set of rules for both overloads; with kind 1 only the digits of
  // 'a' are parsed.
  return TimeMake(QString::number(a), QString::number(b), QString::number(c), kind);
}

// The time of day is read even when the value carries a date.
QString HourText(const DateTime& time) { return Format(time.hour(), QStringLiteral("00")); }
QString MinuteText(const DateTime& time) { return Format(time.minute(), QStringLiteral("00")); }

QString PeriodName(int minutes) {
  switch (minutes) {
    case 0: return QStringLiteral("強度");
    case 1: return QStringLiteral("1分");
    case 5: return QStringLiteral("5分");
    case 10: return QStringLiteral("10分");
    case 30: return QStringLiteral("30分");
    case 60: return QStringLiteral("1時間");
    case 120: return QStringLiteral("2時間");
    case 180: return QStringLiteral("3時間");
    case 300: return QStringLiteral("5時間");
    case 360: return QStringLiteral("6時間");
    case 600: return QStringLiteral("10時間");
    case 720: return QStringLiteral("12時間");
    case 1440: return QStringLiteral("24時間");
    case 2160: return QStringLiteral("36時間");
    case 2880: return QStringLiteral("48時間");
    case 3600: return QStringLiteral("60時間");
    case 4320: return QStringLiteral("72時間");
    case 5040: return QStringLiteral("84時間");
    case 5760: return QStringLiteral("96時間");
    default: return {};
  }
}

namespace {
const char16_t* const kWindDirNames[17] = {
    u"北", u"北北東", u"北東", u"東北東", u"東", u"東南東", u"南東", u"南南東", u"南",
    u"南南西", u"南西", u"西南西", u"西", u"西北西", u"北西", u"北北西", u"カーム",
};
}  // namespace

int WindDirCalc(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return kWindCalm;
  // Both axes are settled before the division: y = 0 would divide by zero, and the exact
  // directions need no rounding.
  if (y == 0) {
    if (x == 0) return kWindCalm;
    return x > 0 ? 4 : 12;
  }
  if (x == 0) return y > 0 ? 0 : 8;
  // The angle is taken from the north-south axis without signs, 0 to 90 degrees, and the signs
  // then pick the quadrant. For x = 1, y = 1 it is 45, so r = 2, north-east; x = 1, y = -1 gives 8
  // - 2 = 6, south-east; x = -1, y = -1 gives 8 + 2 = 10, south-west.
  const double a = std::atan(std::fabs(x / y)) * 180.0 / 3.14159265358979;
  const int r = CInt(a / 22.5);  // an exact half goes to the even neighbour
  if (y > 0 && x > 0) return r;
  // Slightly west of north r is 0, and 16 - 0 would be the calm code, so north is returned
  // instead.
  if (y > 0) return r == 0 ? 0 : 16 - r;
  if (x > 0) return 8 - r;
  return 8 + r;
}

QString WindDirName(int code) {
  if (code < 0 || code > 16) return {};
  return QString::fromUtf16(kWindDirNames[code]);
}

int WindDirNo(const QString& name) {
  for (int i = 0; i <= 16; ++i)
    if (name == QStringView(kWindDirNames[i])) return i;
  return 0;
}

}  // namespace tv
