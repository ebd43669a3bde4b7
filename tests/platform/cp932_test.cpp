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

// A file is taken for UTF-8 only where that is certain: its byte-order
// mark, or bytes that are UTF-8 as a whole and hold more than ASCII. A file
// of the program's own (code page 932) is never valid UTF-8 where it holds
// kana or kanji.
TEST(TextCode, AFileIsUtf8OnlyWhereThatIsCertain) {
  struct Case {
    const char* name;
    QByteArray bytes;
    TextCode want;
  } cases[] = {
      {"code page 932 names", cp932::encode(QStringLiteral("2024/03/04,10:00-10,2.5,1.5,北北東,0\r\n")), TextCode::Cp932},
      {"half-width katakana", cp932::encode(QStringLiteral("ｶｰﾑ,ﾃﾞｰﾀ\r\n")), TextCode::Cp932},
      {"UTF-8 names", QStringLiteral("2024/03/04,10:00-10,2.5,1.5,北北東,0\n").toUtf8(), TextCode::Utf8},
      {"UTF-8 after many ASCII lines", QByteArray(200000, 'a') + "\n" + QStringLiteral("カーム").toUtf8(),
       TextCode::Utf8},
      {"a byte-order mark before ASCII", QByteArray("\xEF\xBB\xBF" "2024/03/04,10:59,1.0\r\n"), TextCode::Utf8},
      {"ASCII only", QByteArray("2024/03/04,10:59,1.0\r\n"), TextCode::Cp932},
      {"UTF-8 lines with a code page 932 line after them",
       QStringLiteral("北\n").toUtf8() + cp932::encode(QStringLiteral("南\r\n")), TextCode::Cp932},
      {"a UTF-8 character cut at the end", QStringLiteral("北").toUtf8().left(2), TextCode::Cp932},
      {"an overlong form is no UTF-8", QByteArray("a\xC0\xAF"), TextCode::Cp932},
      {"a surrogate is no UTF-8", QByteArray("a\xED\xA0\x80"), TextCode::Cp932},
  };
  for (const Case& c : cases) EXPECT_EQ(textCodeOf(c.bytes), c.want) << c.name;
}

// Each line is read in its file's code; a line written in the other code
// into a file (the program's own lines appended to a file a spreadsheet
// saved in UTF-8, or one such line among code page 932 lines) is read as
// what it is, and a byte-order mark is no part of the line.
TEST(TextCode, ALineIsReadAsWhatItIs) {
  const QString name = QStringLiteral("北北東,カーム");
  struct Case {
    const char* name;
    QByteArray line;
    TextCode code;
    QString want;
    bool ok;
  } cases[] = {
      {"code page 932 in its file", cp932::encode(name), TextCode::Cp932, name, true},
      {"UTF-8 in its file", name.toUtf8(), TextCode::Utf8, name, true},
      {"a UTF-8 line among code page 932 lines", name.toUtf8(), TextCode::Cp932, name, true},
      {"a code page 932 line in a UTF-8 file", cp932::encode(name), TextCode::Utf8, name, true},
      {"a byte-order mark", "\xEF\xBB\xBF" + name.toUtf8(), TextCode::Utf8, name, true},
      // Half-width katakana in code page 932 that happen to form a two-byte
      // UTF-8 character ("ﾅｶ" is C5 B6, "Ŷ" in UTF-8) stay katakana in a
      // code-page-932 file.
      {"katakana pairs stay katakana", cp932::encode(QStringLiteral("ﾅｶ")), TextCode::Cp932, QStringLiteral("ﾅｶ"),
       true},
      {"bytes of neither code", QByteArray("a\xFF"), TextCode::Utf8, QString::fromUtf16(u"a\uFFFD"), false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(decodeLine(c.line, c.code, &ok), c.want) << c.name;
    EXPECT_EQ(ok, c.ok) << c.name;
  }
  EXPECT_EQ(encodeText(name, TextCode::Utf8), name.toUtf8());
  EXPECT_EQ(encodeText(name, TextCode::Cp932), cp932::encode(name));
}
