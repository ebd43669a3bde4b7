/*
 * Converts between code page 932 and Qt strings with iconv, and judges whether bytes are UTF-8.
 * Pure ASCII bypasses iconv in both directions; other text runs through the calling thread's
 * converter, and what it refuses is replaced and stepped over so that the rest still comes
 * through. textCodeOf judges a whole file with Utf8Check; decodeLine takes that answer but checks
 * the line again, because one file may hold lines of both codes.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace tv::cp932 {
namespace {

bool isAscii(const char* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

// One converter per direction and thread, reset before each use.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

}  // namespace

QString decode(const QByteArray& bytes, bool* ok) {
  if (ok) *ok = true;
  if (isAscii(bytes.constData(), bytes.size())) return QString::fromLatin1(bytes);
  thread_local Converter conv("UTF-16LE", "CP932");
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
    if (ok) *ok = false;
    return QString::fromLatin1(bytes);
  }
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  QString out;
  out.reserve(bytes.size());
  char* in = const_cast<char*>(bytes.constData());
  size_t inLeft = static_cast<size_t>(bytes.size());
  std::vector<char16_t> buf(bytes.size() + 8);
  while (inLeft > 0) {
    char* op = reinterpret_cast<char*>(buf.data());
    size_t outLeft = buf.size() * sizeof(char16_t);
    size_t r = iconv(conv.cd, &in, &inLeft, &op, &outLeft);
    size_t produced = (buf.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
    out.append(QStringView(buf.data(), static_cast<qsizetype>(produced)));
    // For "A" and a lone lead byte 0x82, iconv converts the A and then stops at the cut character;
    // the result is "A" and U+FFFD.
    if (r == static_cast<size_t>(-1)) {
      // The buffer was full: its content is already appended and iconv has advanced 'in' and
      // 'inLeft', so the loop just goes on.
      if (errno == E2BIG) continue;
      // Invalid or truncated sequence: replace one byte and go on.
      out.append(QChar(0xFFFD));
      if (ok) *ok = false;
      ++in;
      --inLeft;
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

QByteArray encode(const QString& text, bool* ok) {
  if (ok) *ok = true;
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) { ascii = false; break; }
  if (ascii) return text.toLatin1();
  thread_local Converter conv("CP932", "UTF-16LE");
  QByteArray out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
    if (ok) *ok = false;
    return text.toLatin1();
  }
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  // Convert character by character group: on an unmappable character write
  // '?' and continue with the next one.
  const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
  size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
  std::vector<char> buf(text.size() * 2 + 16);
  while (inLeft > 0) {
    char* op = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(conv.cd, &in, &inLeft, &op, &outLeft);
    // Kept before the error is looked at, so that the '?' lands in the refused character's place.
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      out.append('?');
      if (ok) *ok = false;
      // Skip one UTF-16 unit (two for a surrogate pair).
      char16_t u = *reinterpret_cast<char16_t*>(in);
      // U+1F600 is a pair of four bytes and gives a single '?'; a high surrogate that ends the
      // text has only its own two bytes to skip.
      size_t skip = (u >= 0xD800 && u < 0xDC00 && inLeft >= 4) ? 4 : 2;
      in += skip;
      inLeft -= skip;
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace tv::cp932

namespace tv {

// need_ counts the continuation bytes still due, and low_ to high_ is the range allowed for the
// next one. Some lead bytes narrow that range for one byte: E0 80 fails because 80 is below A0.
// All of it is kept between calls, so a character may be split over two pieces.
void Utf8Check::feed(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end && !bad_) {
    const unsigned char b = *p++;
    if (need_ > 0) {
      if (b < low_ || b > high_) {
        bad_ = true;
        break;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
      continue;
    }
    if (b < 0x80) continue;
    beyondAscii_ = true;
    // C0 and C1 could only begin overlong forms; like a stray continuation byte, they fall through
    // to the last branch.
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      wide_ = true;
      if (b == 0xE0) low_ = 0xA0;        // no overlong form
      else if (b == 0xED) high_ = 0x9F;  // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      wide_ = true;
      if (b == 0xF0) low_ = 0x90;
      else if (b == 0xF4) high_ = 0x8F;  // nothing past U+10FFFF
    } else {
      bad_ = true;
    }
  }
}

TextCode textCodeOf(QByteArrayView bytes) {
  if (startsWithUtf8Bom(bytes)) return TextCode::Utf8;
  Utf8Check check;
  check.feed(bytes);
  // A pure ASCII file counts as code page 932, and valid() also refuses one that ends inside a
  // character.
  return check.valid() && check.beyondAscii() ? TextCode::Utf8 : TextCode::Cp932;
}

QString decodeLine(QByteArrayView line, TextCode code, bool* ok) {
  if (ok) *ok = true;
  if (startsWithUtf8Bom(line)) line = line.sliced(3);
  if (cp932::isAscii(line.data(), line.size())) return QString::fromLatin1(line);
  Utf8Check check;
  check.feed(line);
  // Two-byte characters are not proof enough in a code-page-932 file: C3 A9 is one accented letter
  // in UTF-8 but two half-width kana there.
  if (check.valid() && (code == TextCode::Utf8 || check.wide())) return QString::fromUtf8(line);
  // Wraps the line's bytes without copying them; they need to last only for this call.
  return cp932::decode(QByteArray::fromRawData(line.data(), line.size()), ok);
}

QByteArray encodeText(const QString& text, TextCode code) {
  return code == TextCode::Utf8 ? text.toUtf8() : cp932::encode(text);
}

}  // namespace tv
