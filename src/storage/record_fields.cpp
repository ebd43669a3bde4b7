#include "storage/record_fields.h"

#include <QByteArray>

namespace tv {

namespace {

// A whole number of 1..maxDigits digits at the start of 'v' (moved past
// it); nullopt when 'v' does not start with a digit or has more digits.
std::optional<int> digitsOf(QByteArrayView& v, int maxDigits) {
  int n = 0, count = 0;
  while (!v.isEmpty() && v.front() >= '0' && v.front() <= '9') {
    if (++count > maxDigits) return std::nullopt;
    n = n * 10 + (v.front() - '0');
    v = v.sliced(1);
  }
  if (count == 0) return std::nullopt;
  return n;
}

bool takeSeparator(QByteArrayView& v, char a, char b = '\0') {
  if (v.isEmpty() || (v.front() != a && (b == '\0' || v.front() != b))) return false;
  v = v.sliced(1);
  return true;
}

// The text of an ASCII field as bytes; empty for one with any other
// character (no date or time holds one).
QByteArray asciiOf(QStringView field) {
  QByteArray b;
  b.reserve(field.size());
  for (QChar c : field) {
    if (c.unicode() >= 0x80) return {};
    b.append(static_cast<char>(c.unicode()));
  }
  return b;
}

}  // namespace

std::optional<DateTime> recordDateField(QByteArrayView v) {
  const qsizetype digitsOfYear = v.size();
  const auto y = digitsOf(v, 4);
  if (!y || !takeSeparator(v, '/', '-')) return std::nullopt;
  const bool shortYear = digitsOfYear - v.size() - 1 <= 2;
  const auto m = digitsOf(v, 2);
  if (!m || !takeSeparator(v, '/', '-')) return std::nullopt;
  const auto d = digitsOf(v, 2);
  if (!d || !v.isEmpty()) return std::nullopt;
  return DateTime::fromParts(shortYear ? 2000 + *y : *y, *m, *d);
}

std::optional<DateTime> recordDateField(QStringView field) {
  const QByteArray b = asciiOf(field);
  if (b.isEmpty()) return std::nullopt;
  return recordDateField(QByteArrayView(b));
}

std::optional<RecordTimeField> recordTimeField(QByteArrayView v) {
  RecordTimeField t;
  const auto h = digitsOf(v, 2);
  if (!h || !takeSeparator(v, ':')) return std::nullopt;
  const qsizetype minuteAt = v.size();
  const auto m = digitsOf(v, 2);
  if (!m || minuteAt - v.size() != 2 || *h > 23 || *m > 59) return std::nullopt;
  t.hour = *h;
  t.minute = *m;
  if (v.isEmpty()) return t;
  if (takeSeparator(v, ':')) {
    const qsizetype secondAt = v.size();
    const auto s = digitsOf(v, 2);
    if (!s || secondAt - v.size() != 2 || *s > 59 || !v.isEmpty()) return std::nullopt;
    return t;
  }
  if (!takeSeparator(v, '-')) return std::nullopt;
  const auto e = digitsOf(v, 2);
  if (!e || *e > 59 || !v.isEmpty()) return std::nullopt;
  t.period = true;
  t.endMinute = *e;
  return t;
}

std::optional<RecordTimeField> recordTimeField(QStringView field) {
  const QByteArray b = asciiOf(field);
  if (b.isEmpty()) return std::nullopt;
  return recordTimeField(QByteArrayView(b));
}

}  // namespace tv
