#pragma once
// Code page 932 (Japanese Windows) conversion at the file boundary, and the
// UTF-8 files other programs save in its place.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tv::cp932 {

// Bytes that do not form a character become U+FFFD; *ok (when given) is
// false then.
QString decode(const QByteArray& bytes, bool* ok = nullptr);
// Characters the code page lacks become '?'; *ok (when given) is false then.
QByteArray encode(const QString& text, bool* ok = nullptr);

}  // namespace tv::cp932

namespace tv {

// How a file's text is written. The program writes its own files in code
// page 932; a spreadsheet or an editor may save one in UTF-8 instead.
enum class TextCode { Cp932, Utf8 };

// Checks bytes, given a piece at a time, as UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF). A line end never falls inside a
// character: a file may be checked line by line as well as whole.
class Utf8Check {
 public:
  void feed(QByteArrayView bytes);
  // Every byte given so far forms whole UTF-8 characters.
  bool valid() const { return !bad_ && need_ == 0; }
  bool failed() const { return bad_; }
  // A character beyond ASCII was given; one of three bytes or more (every
  // kana and kanji is one).
  bool beyondAscii() const { return beyondAscii_; }
  bool wide() const { return wide_; }

 private:
  int need_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  bool bad_ = false, beyondAscii_ = false, wide_ = false;
};

// The UTF-8 byte-order mark that begins a file saved as "CSV UTF-8".
inline bool startsWithUtf8Bom(QByteArrayView bytes) { return bytes.startsWith("\xEF\xBB\xBF"); }
// Where a file's first line begins: past the byte-order mark, if any.
inline qsizetype firstLineStart(QByteArrayView bytes) { return startsWithUtf8Bom(bytes) ? 3 : 0; }

// The code of a file from its bytes (all of them): UTF-8 when they begin
// with the byte-order mark, or form valid UTF-8 holding a character beyond
// ASCII; else code page 932.
TextCode textCodeOf(QByteArrayView bytes);

// One line of a file of 'code' (no line end), a byte-order mark before it
// dropped. In a UTF-8 file a line that is no UTF-8 is read as code page 932
// (a line written so into it); in a code-page-932 file a line that is valid
// UTF-8 holding kana or kanji (three-byte characters, which no text of this
// program forms in code page 932) is read as UTF-8 (a line saved so among
// the others). *ok (when given) is false when bytes formed no character
// (U+FFFD in their place).
QString decodeLine(QByteArrayView line, TextCode code, bool* ok = nullptr);
// A text as a file of 'code' holds it.
QByteArray encodeText(const QString& text, TextCode code);

}  // namespace tv
