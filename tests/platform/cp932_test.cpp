#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "support/printers.h"

using namespace tv;

TEST(Cp932, KnownTextsRoundTripByteForByte) {
  struct Case { const char* text; QByteArray bytes; } cases[] = {
      {"rData.csv,12.5", QByteArray("rData.csv,12.5")},
      // Half-width katakana are single bytes.
      {"ﾌｧｲﾙの書き込み", QByteArray("\xcc\xa7\xb2\xd9\x82\xcc\x8f\x91\x82\xab\x8d\x9e\x82\xdd")},
      {"ｴﾗｰﾛｸﾞ", QByteArray("\xb4\xd7\xb0\xdb\xb8\xde")},
      // The wave dash of this code page is the full-width tilde.
      {"～", QByteArray("\x81\x60")},
      {"雨量データ", QByteArray("\x89\x4a\x97\xca\x83\x66\x81\x5b\x83\x5e")},
      {"C:\\data", QByteArray("C:\\data")},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    bool ok = false;
    EXPECT_EQ(cp932::encode(text, &ok), c.bytes) << c.text;
    EXPECT_TRUE(ok);
    EXPECT_EQ(cp932::decode(c.bytes, &ok), text) << c.text;
    EXPECT_TRUE(ok);
  }
}

TEST(Cp932, BadBytesBecomeReplacementCharactersAndTheRestSurvives) {
  struct Case { QByteArray bytes; const char16_t* want; } cases[] = {
      {QByteArray("a\x81"), u"a\uFFFD"},                  // a lead byte cut off at the end
      {QByteArray("\x81\x20x"), u"\uFFFD x"},             // a lead byte without its trail
      {QByteArray("1,\xff,2"), u"1,\uFFFD,2"},            // never a character
      {QByteArray("\xb1\x81\x60\xa0"), u"ｱ～\uFFFD"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    EXPECT_EQ(cp932::decode(c.bytes, &ok), QString::fromUtf16(c.want)) << c.bytes.toHex().toStdString();
    EXPECT_FALSE(ok);
  }
}

TEST(Cp932, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  bool ok = true;
  // A character outside the plane and one the code page lacks.
  EXPECT_EQ(cp932::encode(QString::fromUtf16(u"a\U0002000Bb€c"), &ok), QByteArray("a?b?c"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(cp932::encode(QString()), QByteArray());
  EXPECT_EQ(cp932::decode(QByteArray()), QString());
}
