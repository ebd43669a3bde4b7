/*
 * Turns numbers into display text and reads them back from text. Formatting works on decimal
 * digits rather than on the binary value: the magnitude becomes a digit string, which is rounded
 * as text and laid out by a parsed pattern, with the sign carried separately until the end. The
 * unformatted number texts share one shortest-form routine instead. In the other direction, the
 * strict conversions give an empty optional for a text they cannot take whole, while the lenient
 * reading falls back to 0. Nothing here keeps state between calls.
 */
#include "platform/vbtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tv {
namespace {

// Decimal digits of |v| in fixed notation, shortest round trip.
template <typename T>
std::string fixedDigits(T v) {
  // Large enough for any double: the greatest has 309 integer digits, and the smallest take fewer
  // than 350 characters in fixed notation.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

// A '#' before the point is not counted anywhere, since significant integer digits are shown in
// any case.
struct Pattern {
  QString prefix, suffix;
  int minInt = 0;       // count of '0' before the point
  int fracZeros = 0;    // '0' after the point
  int fracHashes = 0;   // '#' after the point
  bool point = false;
  bool grouping = false;
};

// The number's place runs from the first to the last placeholder character, and what lies outside
// is copied. "#0.0 m/s" gives minInt 1, fracZeros 1 and the suffix " m/s". A point or comma in the
// trailing text would stretch that place, and other characters inside it are dropped.
Pattern parsePattern(const QString& p) {
  Pattern pat;
  int first = -1, last = -1;
  for (int i = 0; i < p.size(); ++i) {
    QChar c = p[i];
    if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) {
    pat.prefix = p;
    pat.minInt = 0;
    return pat;
  }
  pat.prefix = p.left(first);
  pat.suffix = p.mid(last + 1);
  bool afterPoint = false;
  for (int i = first; i <= last; ++i) {
    QChar c = p[i];
    if (c == u'.') {
      afterPoint = true;
      pat.point = true;
    } else if (c == u',') {
      if (!afterPoint) pat.grouping = true;
    } else if (c == u'0') {
      if (afterPoint) ++pat.fracZeros; else ++pat.minInt;
    } else if (c == u'#') {
      if (afterPoint) ++pat.fracHashes;
    }
  }
  return pat;
}

// Rounds the decimal text (digits with an optional point) half away from
// zero to 'decimals' places; returns integer and fraction digit strings.
void roundDecimal(const std::string& text, int decimals, std::string& ip, std::string& fp) {
  auto dot = text.find('.');
  ip = dot == std::string::npos ? text : text.substr(0, dot);
  fp = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // Too few digits means nothing to round, only zeros to add: "3" to two places gives "3" and
  // "00".
  if (static_cast<int>(fp.size()) <= decimals) {
    fp.append(decimals - fp.size(), '0');
    return;
  }
  bool up = fp[decimals] >= '5';
  fp.resize(decimals);
  if (!up) return;
  // Joining both parts lets a carry cross the point. For "9.96" to one place, "99" becomes "00",
  // the carry runs off the front and a '1' is inserted, so "100" splits into "10" and "0".
  std::string all = ip + fp;
  int i = static_cast<int>(all.size()) - 1;
  while (i >= 0) {
    if (all[i] == '9') {
      all[i] = '0';
      --i;
    } else {
      ++all[i];
      break;
    }
  }
  if (i < 0) all.insert(all.begin(), '1');
  ip = all.substr(0, all.size() - decimals);
  fp = all.substr(all.size() - decimals);
}

// Expects the digits of the magnitude, without a sign. Rounding goes to the most places the
// pattern allows before optional zeros are dropped.
QString applyPattern(const std::string& digits, bool negative, const QString& pattern) {
  Pattern pat = parsePattern(pattern);
  std::string ip, fp;
  roundDecimal(digits, pat.fracZeros + pat.fracHashes, ip, fp);
  // Optional fraction digits: drop trailing zeros beyond the fixed ones.
  while (static_cast<int>(fp.size()) > pat.fracZeros && !fp.empty() && fp.back() == '0') fp.pop_back();
  // Integer part: strip leading zeros, then pad to the minimum.
  size_t nz = ip.find_first_not_of('0');
  // Zero leaves no integer digits here, so 0.5 with "#.0" gives ".5", and only '0' placeholders
  // bring digits back.
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  if (static_cast<int>(ip.size()) < pat.minInt) ip.insert(0, pat.minInt - ip.size(), '0');
  // Grouping follows the padding, so padded zeros are grouped too: 5 with "0,000" gives "0,005".
  if (pat.grouping && ip.size() > 3) {
    std::string g;
    int n = static_cast<int>(ip.size());
    for (int i = 0; i < n; ++i) {
      g.push_back(ip[i]);
      int rest = n - 1 - i;
      if (rest > 0 && rest % 3 == 0) g.push_back(',');
    }
    ip = g;
  }
  // Tested on the rounded digits, so that -0.04 with "0.0" gives "0.0" and not "-0.0". The comma
  // is in the set because grouping has already been applied.
  bool allZero = ip.find_first_not_of("0,") == std::string::npos &&
                 fp.find_first_not_of('0') == std::string::npos;
  QString out = pat.prefix;
  if (negative && !allZero) out += u'-';
  out += QString::fromLatin1(ip.c_str());
  // The point stays even when every optional digit was dropped: 5 with "0.##" gives "5.".
  if (pat.point && (!fp.empty() || pat.fracZeros > 0)) out += u'.';
  else if (pat.point && fp.empty() && pat.fracHashes > 0) out += u'.';
  out += QString::fromLatin1(fp.c_str());
  out += pat.suffix;
  return out;
}

template <typename T>
QString shortest(T v) {
  if (std::isnan(v)) return QStringLiteral("0");
  // Also catches negative zero, which would otherwise print as "-0".
  if (v == 0) return QStringLiteral("0");
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Prefer plain notation for the ordinary range of values.
  if (s.find('e') != std::string::npos && std::fabs(v) >= 1e-6 && std::fabs(v) < 1e15) {
    // The shortest form picks an exponent whenever that is shorter, so 100000 first comes out as
    // "1e+05" and is written again as "100000".
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, r.ptr);
  }
  return QString::fromLatin1(s.c_str());
}

}  // namespace

QString Format(double value, const QString& pattern) {
  if (!std::isfinite(value)) value = 0;
  return applyPattern(fixedDigits(value), value < 0, pattern);
}

QString Format(float value, const QString& pattern) {
  if (!std::isfinite(value)) value = 0;
  return applyPattern(fixedDigits(value), value < 0, pattern);
}

QString Format(long long value, const QString& pattern) {
  // Negating in unsigned arithmetic keeps the lowest long long valid, whose magnitude does not fit
  // the signed type.
  unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
  return applyPattern(std::to_string(mag), value < 0, pattern);
}

QString Format(int value, const QString& pattern) { return Format(static_cast<long long>(value), pattern); }

// Half to even comes from nearbyint under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The limits are checked before the cast, since casting an out-of-range double is undefined; 40000
// gives 32767.
int16_t CInt(double v) {
  double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(r);
}

int32_t CLng(double v) {
  double r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Goes down for negatives as well: -2.5 gives -3, where a cast would give -2.
double Int(double v) { return std::floor(v); }

QString numberText(float v) { return shortest(v); }
QString numberText(double v) { return shortest(v); }

QString printNumber(double v) {
  QString t = shortest(v);
  return (v < 0 ? QString() : QStringLiteral(" ")) + t + u' ';
}

QString printNumber(float v) {
  QString t = shortest(v);
  return (v < 0 ? QString() : QStringLiteral(" ")) + t + u' ';
}

namespace {
// Parses in 64 bits and then checks the range of T, so "40000" is refused for int16_t instead of
// wrapping or saturating as CInt does.
template <typename T>
std::optional<T> parseIntegral(const QString& s) {
  QString t = s.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  qlonglong v = t.toLongLong(&ok, 10);
  if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(v);
}
}  // namespace

std::optional<int16_t> toInt16(const QString& s) { return parseIntegral<int16_t>(s); }
std::optional<int32_t> toInt32(const QString& s) { return parseIntegral<int32_t>(s); }

std::optional<double> toDouble(const QString& s) {
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  // The quick path takes bare decimals only; blanks, a plus sign, an exponent or more than 15
  // digits fall through to the general conversion.
  if (double v; plainDecimal(p, p + s.size(), v)) return v;
  QString t = s.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double v = t.toDouble(&ok);
  // The general conversion accepts texts such as "inf" and "nan", which are refused here.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> toSingle(const QString& s) {
  auto d = toDouble(s);
  // Checked while still a double, because narrowing a value beyond float's range is undefined.
  if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}

// Gathers the longest leading run of sign, digits and one point, then converts it. "1.2.3" gives
// 1.2, and "1e5" gives 1 because exponents are not read.
double Val(const QString& s) {
  std::string a;
  int i = 0;
  const int n = s.size();
  while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) a.push_back(static_cast<char>(s[i++].unicode()));
  bool point = false;
  while (i < n) {
    QChar c = s[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') a.push_back(static_cast<char>(c.unicode()));
    else if (c == u'.' && !point) { point = true; a.push_back('.'); }
    else break;
    ++i;
  }
  if (a.empty() || a == "-" || a == "+" || a == "." ) return 0;
  // stod throws for a run without digits, such as "-.", and for one too large for a double; both
  // give 0.
  try {
    return std::stod(a);
  } catch (...) {
    return 0;
  }
}

}  // namespace tv
