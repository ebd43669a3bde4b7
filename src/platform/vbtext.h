#pragma once
// Number texts as the program has always written them.
//
//  * Format(value, pattern): numeric patterns built from '0' (digit, always
//    shown), '#' (digit, shown when significant), '.' and ','; any other
//    characters before or after the number are copied ("#0.0 m/s").
//    Rounding is half away from zero on the value's decimal text, so 3.25
//    gives "3.3" with "#0.0" (printf would give "3.2").
//  * CInt / CLng round half to even; Int is floor.
//  * printNumber: the print form of a number, a blank in place of a
//    non-negative sign and a trailing blank (" 12.5 ").
//  * numberText: the shortest decimal text that reads back to the same value.
#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

QString Format(double value, const QString& pattern);
QString Format(float value, const QString& pattern);
QString Format(int value, const QString& pattern);
QString Format(long long value, const QString& pattern);

// Rounds half to even. Values outside the type's range saturate (callers
// keep them in range).
int16_t CInt(double v);
int32_t CLng(double v);
// Floor.
double Int(double v);

// Shortest round-trip decimal text: 12.5 -> "12.5", 0 -> "0", -3 -> "-3".
QString numberText(float v);
QString numberText(double v);

// " 12.5 ", "-3 "
QString printNumber(double v);
QString printNumber(float v);

// Strict conversions of stored texts (blanks around the number allowed).
// Empty optional when the text is not a number of the type, or overflows it.
std::optional<int16_t> toInt16(const QString& s);
std::optional<int32_t> toInt32(const QString& s);
std::optional<float> toSingle(const QString& s);
std::optional<double> toDouble(const QString& s);

// A plain decimal [-]digits[.digits] with at most 15 significant digits,
// read exactly as the general conversion reads it (one correctly rounded
// division); false for any other text, which the caller then reads the
// general way. Readers of large files take their numbers through here.
template <class Char>
bool plainDecimal(const Char* s, const Char* end, double& out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  auto digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
  const Char* p = s;
  const bool negative = p < end && *p == Char('-');
  if (negative) ++p;
  const Char* digits = p;
  uint64_t mantissa = 0;
  int significant = 0, fraction = 0;
  for (; p < end && digit(*p); ++p, ++significant) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - Char('0'));
  if (p == digits) return false;
  if (p < end && *p == Char('.')) {
    const Char* frac = ++p;
    for (; p < end && digit(*p); ++p, ++significant, ++fraction)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - Char('0'));
    if (p == frac) return false;
  }
  if (p != end || significant > 15) return false;
  double d = mantissa == 0 ? 0.0 : static_cast<double>(mantissa) / kPow10[fraction];
  out = negative ? -d : d;
  return true;
}

// The leading-number reading of a text, as Val does: "12.5mm" -> 12.5,
// "abc" -> 0. Blanks inside are not skipped.
double Val(const QString& s);

}  // namespace tv
