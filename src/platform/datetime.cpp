/*
 * Converts a count of seconds to and from calendar parts and text. The count is split by floor
 * division into a day and a time of day, on which the date, the clock parts and format rest.
 * standardText picks its pattern by which of the two is zero, and parse reads such texts back with
 * one regular expression.
 */
#include "platform/datetime.h"

#include <QRegularExpression>

namespace tv {
namespace {
const QDate kZero(1899, 12, 30);

// C++ division rounds toward zero, but the time of day must stay within 0..86399 before the zero
// date too. For -1 second the quotient 0 becomes -1, giving 23:59:59 on 1899-12-29.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }
}  // namespace

// Only the date is checked; the time is simply added, so hour 24 gives 00:00 of the next day.
std::optional<DateTime> DateTime::fromParts(int y, int mo, int d, int h, int mi, int s) {
  QDate date(y, mo, d);
  if (!date.isValid()) return std::nullopt;
  return fromDate(date, h * 3600 + mi * 60 + s);
}

DateTime DateTime::fromDate(const QDate& d, int secOfDay) {
  return fromSecs(kZero.daysTo(d) * 86400 + secOfDay);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
  QTime t = dt.time();
  return fromDate(dt.date(), t.hour() * 3600 + t.minute() * 60 + t.second());
}

DateTime DateTime::now() { return fromQDateTime(QDateTime::currentDateTime()); }

int64_t DateTime::days() const { return floorDiv(s_, 86400); }
int DateTime::secOfDay() const { return static_cast<int>(s_ - days() * 86400); }
QDate DateTime::date() const { return kZero.addDays(days()); }
// Qt counts Monday as 1 to Sunday as 7; the remainder makes Sunday 0.
int DateTime::dayOfWeek() const { return date().dayOfWeek() % 7; }

QDateTime DateTime::toQDateTime() const {
  int sod = secOfDay();
  return QDateTime(date(), QTime(sod / 3600, sod / 60 % 60, sod % 60));
}

QString DateTime::format(const QString& p) const {
  QDate d = date();
  int sod = secOfDay();
  int h = sod / 3600, mi = sod / 60 % 60, se = sod % 60;
  QString out;
  int i = 0;
  const int n = p.size();
  auto run = [&](QChar c) {
    int k = i;
    while (k < n && p[k] == c) ++k;
    return k - i;
  };
  // A run longer than the longest form is taken in pieces: in May, "MMM" gives "05" and then "5".
  while (i < n) {
    QChar c = p[i];
    if (c == u'\'') {
      int k = p.indexOf(u'\'', i + 1);
      // An unclosed quote copies everything up to the end of the pattern.
      if (k < 0) k = n;
      out += p.mid(i + 1, k - i - 1);
      i = k + 1;
      continue;
    }
    int len = run(c);
    switch (c.unicode()) {
      case 'y':
        if (len >= 4) { out += pad(d.year(), 4); i += 4; }
        else if (len >= 2) { out += pad(d.year() % 100, 2); i += 2; }
        else { out += c; i += 1; }
        continue;
      case 'M': out += len >= 2 ? pad(d.month(), 2) : QString::number(d.month()); i += len >= 2 ? 2 : 1; continue;
      case 'd': out += len >= 2 ? pad(d.day(), 2) : QString::number(d.day()); i += len >= 2 ? 2 : 1; continue;
      case 'H':
      case 'h': out += len >= 2 ? pad(h, 2) : QString::number(h); i += len >= 2 ? 2 : 1; continue;
      case 'm': out += len >= 2 ? pad(mi, 2) : QString::number(mi); i += len >= 2 ? 2 : 1; continue;
      case 's': out += len >= 2 ? pad(se, 2) : QString::number(se); i += len >= 2 ? 2 : 1; continue;
      default: out += c; ++i; continue;
    }
  }
  return out;
}

QString DateTime::standardText() const {
  bool hasDate = days() != 0;
  bool hasTime = secOfDay() != 0;
  if (!hasDate) return format(QStringLiteral("H:mm:ss"));
  if (!hasTime) return format(QStringLiteral("yyyy/MM/dd"));
  return format(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

// A part left out counts as zero: "12:34" gives 45240 seconds on day 0.
std::optional<DateTime> DateTime::parse(const QString& text) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(?:(\d{1,4})[/-](\d{1,2})[/-](\d{1,2}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  auto m = re.match(text);
  // Both parts are optional in the expression, so a blank text matches it and has to be refused
  // here.
  if (!m.hasMatch() || text.trimmed().isEmpty()) return std::nullopt;
  // A date and a time are separated by a blank ("2004/05/0612:34" is not a date).
  if (m.hasCaptured(3) && m.hasCaptured(4) && m.capturedEnd(3) == m.capturedStart(4)) return std::nullopt;
  int64_t base = 0;
  if (!m.captured(1).isEmpty()) {
    int y = m.captured(1).toInt();
    // Goes by the digits written, not the value: "04" is 2004, "0004" stays year 4.
    if (m.captured(1).size() <= 2) y += 2000;
    QDate d(y, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    base = kZero.daysTo(d) * 86400;
  }
  if (!m.captured(4).isEmpty()) {
    int h = m.captured(4).toInt(), mi = m.captured(5).toInt();
    int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The expression lets any two digits through, so the ranges are checked here.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    base += h * 3600 + mi * 60 + s;
  }
  return fromSecs(base);
}

}  // namespace tv
