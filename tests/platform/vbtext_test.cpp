#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/vbtext.h"

using namespace tv;

// -0.04 rounds to zero and must drop its sign, whereas -1.25 moves away from zero to -1.3.
TEST(Format, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  struct Case { double v; const char* pattern; const char* want; } cases[] = {
      {3.25, "#0.0", "3.3"},   {3.24, "#0.0", "3.2"},  {0, "##0.0", "0.0"},  {150, "##0.0", "150.0"},
      {12.5, "##0.0", "12.5"}, {7, "00", "07"},         {0.05, "#0.0", "0.1"}, {2.675, "0.00", "2.68"},
      {9.95, "#0.0", "10.0"},  {5.5, "000.0", "005.5"}, {12.34, "#0.0 m/s", "12.3 m/s"},
      {-1.25, "#0.0", "-1.3"}, {-0.04, "#0.0", "0.0"},  {1234567, "#,##0", "1,234,567"},
      // The decimal text decides, not the binary value below it.
      {1.005, "0.00", "1.01"}, {99.95, "##0.0", "100.0"}, {0.125, "0.00", "0.13"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.want)) << c.v << " " << c.pattern;
}

TEST(Format, SingleUsesItsOwnDecimalText) {
  // Widened to double, 0.35f is about 0.34999999 and would give "0.3"; "0.4" needs the float's own
  // short text, 0.35.
  EXPECT_EQ(Format(0.35f, "#0.0"), "0.4");
  EXPECT_EQ(Format(2.45f, "#0.0"), "2.5");
  EXPECT_EQ(Format(7, "00"), "07");
  EXPECT_EQ(Format(123, "00"), "123");
}

TEST(Conversions, CIntRoundsHalfToEvenAndIntFloors) {
  EXPECT_EQ(CInt(2.5), 2);
  EXPECT_EQ(CInt(3.5), 4);
  EXPECT_EQ(CInt(-2.5), -2);
  EXPECT_EQ(CLng(1e12), INT32_MAX);
  EXPECT_EQ(Int(-0.5), -1);
  EXPECT_EQ(Int(2.9), 2);
}

TEST(Conversions, NumberTexts) {
  EXPECT_EQ(numberText(12.5f), "12.5");
  EXPECT_EQ(numberText(0.0f), "0");
  EXPECT_EQ(numberText(0.1f), "0.1");
  EXPECT_EQ(printNumber(12.5), " 12.5 ");
  EXPECT_EQ(printNumber(-3.0), "-3 ");
  EXPECT_EQ(toInt16("40000"), std::nullopt);
  EXPECT_EQ(toInt16(" -12 "), int16_t(-12));
  EXPECT_EQ(toInt16("1x"), std::nullopt);
  EXPECT_EQ(toSingle("12.5"), 12.5f);
  EXPECT_EQ(toSingle("abc"), std::nullopt);
  EXPECT_DOUBLE_EQ(Val("12.5mm"), 12.5);
  EXPECT_DOUBLE_EQ(Val("abc"), 0);
}

TEST(Conversions, FormatAndCIntDisagreeOnExactHalves) {
  // 32767.5 rounds to the even 32768, one past the int16_t range, so CInt must yield 32767, while
  // Format has no such limit.
  struct Case { double v; const char* format; int cint; } cases[] = {
      {0.5, "1", 0}, {1.5, "2", 2}, {2.5, "3", 2}, {-2.5, "-3", -2}, {32767.5, "32768", 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.v, "0"), QString::fromLatin1(c.format)) << c.v;
    EXPECT_EQ(CInt(c.v), c.cint) << c.v;
  }
  EXPECT_EQ(CInt(-40000.0), INT16_MIN);
}

TEST(Conversions, StoredTextsOutsideTheirTypeAreRefused) {
  EXPECT_EQ(toInt32("2147483647"), INT32_MAX);
  EXPECT_EQ(toInt32("2147483648"), std::nullopt);
  EXPECT_EQ(toInt16("12.0"), std::nullopt);
  EXPECT_EQ(toInt16(""), std::nullopt);
  // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it is refused rather
  // than read as infinity.
  EXPECT_EQ(toSingle("1e39"), std::nullopt);
  EXPECT_EQ(toSingle(" -0.5 "), -0.5f);
  EXPECT_EQ(toDouble("nan"), std::nullopt);
  EXPECT_EQ(toDouble("inf"), std::nullopt);
}

// The plain decimals a reader takes the short way read to the very same
// double as the general conversion, and every other text is left to it.
TEST(VbText, PlainDecimalsReadAsTheGeneralConversionReadsThem) {
  const char* const texts[] = {
      "0",     "-0",        "0.0",  "-0.0", "12.5",  "0.1",   "0.3",   "2.675",  "99.95",   "-0.05",
      "1.005", "123456789012345", "12345678901234.5", "0.000000000000001", "9007199254740993",
      "1234567890123456", "00012.50", "1.",  ".5",    "+1.5",  " 1.5", "1.5 ", "1e3", "1,5",
      "-",     "",          "0x10", "１２", "1.2.3", "--1",   "inf",   "nan",   "3.4028236e38",
  };
  for (const char* text : texts) {
    const QString s = QString::fromUtf8(text);
    bool ok = false;
    const double general = s.trimmed().toDouble(&ok);
    const std::optional<double> read = toDouble(s);
    ASSERT_EQ(read.has_value(), ok && std::isfinite(general)) << text;
    if (read) {
      // Comparing the bytes tells -0 from 0, which == would treat as equal.
      EXPECT_EQ(std::memcmp(&*read, &general, sizeof general), 0) << text << " " << *read << " " << general;
    }
    double plain = 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    if (plainDecimal(p, p + s.size(), plain)) {
      ASSERT_TRUE(read) << text;
      EXPECT_EQ(std::memcmp(&plain, &*read, sizeof plain), 0) << text;
    }
  }
}
