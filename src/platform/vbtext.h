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

// The leading-number reading of a text, as Val does: "12.5mm" -> 12.5,
// "abc" -> 0. Blanks inside are not skipped.
double Val(const QString& s);

}  // namespace tv
