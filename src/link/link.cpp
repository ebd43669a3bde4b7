/*
 * Builds command bytes for the line, cuts the incoming byte stream into frames, and reads
 * fixed-column replies into values. Received chunks go into Framer::append and leave through take
 * as whole frames, whose text then goes to a parse function. The parsers share a few field readers
 * that return nullopt on bad input, so one failed read makes the whole parse return nothing. Only
 * the framer and the computer clock keep state between calls.
 */
#include "link/link.h"

#include "common/msgbox.h"
#include "platform/commport.h"
#include "platform/seams.h"
#include "platform/vbtext.h"

namespace tv::link {

QByteArray commandBytes(const QByteArray& command, const QByteArray& parameter) {
  return command + parameter + CR;
}

QByteArray dayText(const DateTime& day) { return day.format(QStringLiteral("yyMMdd")).toLatin1(); }

QByteArray minuteText(const DateTime& instant) {
  return instant.format(QStringLiteral("yyMMddHHmm")).toLatin1();
}

QByteArray rangeParameter(const QByteArray& from, const QByteArray& to) { return from + ',' + to; }

bool writeCommand(SerialPort& port, const QByteArray& command, const QByteArray& parameter, bool twoWrites) {
  port.input();   // drop what is waiting
  if (twoWrites) {
    // The result is kept, not tested at once, so the CR still goes out after a failed text write;
    // a failure of either write gives false.
    const bool text = port.output(command + parameter);
    return port.output(QByteArray(1, CR)) && text;
  }
  return port.output(commandBytes(command, parameter));
}

void Framer::append(const QByteArray& chunk) {
  for (char c : chunk) {
    // After an overflow all bytes are ignored until clear(), the rest of this chunk included.
    // Frames completed earlier stay queued and can still be taken.
    if (overflow_) return;
    const bool end = c == CR || (c == ',' && split_ == RecordsAndLines);
    if (end) {
      pending_.append(c);
      frames_.push_back(Frame{pending_, c == CR});
      pending_.clear();
    } else if (pending_.size() >= limit_) {
      // The limit counts bytes before the delimiter: with 4096, a CR after 4096 bytes still
      // completes a frame, while a 4097th ordinary byte overflows.
      overflow_ = true;
      pending_.clear();
    } else {
      pending_.append(c);
    }
  }
}

// Call this only when hasFrame() is true; reading the front of an empty deque is undefined.
Frame Framer::take() {
  Frame f = std::move(frames_.front());
  frames_.pop_front();
  return f;
}

void Framer::clear() {
  pending_.clear();
  frames_.clear();
  overflow_ = false;
}

QByteArray mid(const QByteArray& text, int pos, int len) {
  // A field that runs past the end is clipped, not refused: position 5, length 4 of "ABCDEF" gives
  // "EF". Callers that need the full width must compare sizes.
  if (pos < 1 || len <= 0 || pos > text.size()) return {};
  return text.mid(pos - 1, len);
}

std::optional<int> digits(const QByteArray& text, int pos, int len) {
  QByteArray f = mid(text, pos, len);
  // The size test catches a field clipped by mid(). Nine digits reach at most 999999999, which
  // fits an int; ten might not.
  if (f.size() != len || len > 9) return std::nullopt;
  int v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::optional<double> number(const QByteArray& text, int pos, int len) {
  QByteArray f = mid(text, pos, len);
  // Width is tested before trimming, so padding blanks count as part of the field, but a reply cut
  // short is refused.
  if (f.size() != len) return std::nullopt;
  f = f.trimmed();
  int i = 0;
  if (i < f.size() && (f[i] == '-' || f[i] == '+')) ++i;
  int digitsSeen = 0;
  bool point = false;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c >= '0' && c <= '9') ++digitsSeen;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  // Refuses a blank field, a lone sign and a lone point.
  if (digitsSeen == 0) return std::nullopt;
  bool ok = false;
  double v = f.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<DateTime> dateField(const QByteArray& text, int pos) {
  auto yy = digits(text, pos, 2), mm = digits(text, pos + 2, 2), dd = digits(text, pos + 4, 2);
  if (!yy || !mm || !dd) return std::nullopt;
  return DateTime::fromParts(2000 + *yy, *mm, *dd);
}

std::optional<int> timeField(const QByteArray& text, int pos, bool withSeconds) {
  auto h = digits(text, pos, 2), m = digits(text, pos + 2, 2);
  std::optional<int> s = withSeconds ? digits(text, pos + 4, 2) : std::optional<int>(0);
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  // One number carries the whole time: "0930" becomes 9 * 3600 + 30 * 60 = 34200.
  return *h * 3600 + *m * 60 + *s;
}

QString shownText(const QByteArray& bytes) {
  QByteArray t = bytes;
  while (!t.isEmpty() && (t.back() == CR || t.back() == ',')) t.chop(1);
  return QString::fromLatin1(t);
}

namespace {
std::optional<int> dirCode(const QByteArray& text, int pos) {
  auto d = digits(text, pos, 2);
  if (!d || *d > 16) return std::nullopt;
  return d;
}
std::optional<int> speed10(const QByteArray& text, int pos) {
  auto v = number(text, pos, 4);
  // Only whole, non-negative values pass: " 123" gives 123, "12.5" is refused. Four characters
  // hold at most 9999, so the cast cannot overflow.
  if (!v || *v < 0 || *v != static_cast<int>(*v)) return std::nullopt;
  return static_cast<int>(*v);
}
}  // namespace

std::optional<RainReply> parseRainReply(const QByteArray& reply) {
  auto date = dateField(reply, 1);
  // Columns 7, 12, 17 and 23 lie between the fields and are not checked.
  auto time = timeField(reply, 8, false);
  auto intensity = number(reply, 13, 4);
  auto r1 = number(reply, 18, 5);
  auto r2 = number(reply, 24, 6);
  if (!date || !time || !intensity || !r1 || !r2) return std::nullopt;
  if (*intensity < -32768 || *intensity > 32767) return std::nullopt;
  RainReply r;
  r.date = *date;
  // Splits the seconds of the day again: 34200 / 3600 is hour 9, and 34200 / 60 % 60 is minute 30.
  r.hour = *time / 3600;
  r.minute = *time / 60 % 60;
  r.intensity = CInt(*intensity);
  r.rain1 = static_cast<float>(*r1);
  r.rain2 = static_cast<float>(*r2);
  return r;
}

std::optional<DateTime> parseClockReply(const QByteArray& reply) {
  auto date = dateField(reply, 1);
  auto time = timeField(reply, 8, true);
  if (!date || !time) return std::nullopt;
  return date->addSecs(*time);
}

int AnemoAveReply::periodMinutes() const {
  int n = endMinute - startMinute;
  // A period may cross the hour: start 50 and end 0 give -50, hence 10 minutes. Equal minutes give
  // 0, not 60.
  return n < 0 ? n + 60 : n;
}

std::optional<AnemoAveReply> parseAnemoAveReply(const QByteArray& reply) {
  auto date = dateField(reply, 1);
  // Unlike the rain layout, the fields here follow each other without gaps, from the date at 1 to
  // the direction at 21-22.
  auto hour = digits(reply, 7, 2), start = digits(reply, 9, 2), end = digits(reply, 11, 2);
  auto peak = speed10(reply, 13), ave = speed10(reply, 17);
  auto dir = dirCode(reply, 21);
  if (!date || !hour || !start || !end || !peak || !ave || !dir) return std::nullopt;
  if (*hour > 23 || *start > 59 || *end > 59) return std::nullopt;
  return AnemoAveReply{*date, *hour, *start, *end, *peak, *ave, *dir};
}

std::optional<AnemoPeakReply> parseAnemoPeakReply(const QByteArray& reply) {
  auto speed = speed10(reply, 1);
  // Column 5 is skipped unchecked.
  auto dir = dirCode(reply, 6);
  if (!speed || !dir) return std::nullopt;
  return AnemoPeakReply{*speed, *dir};
}

std::optional<AnemoLogRecord> parseAnemoLogRecord(const QByteArray& record) {
  auto date = dateField(record, 1);
  // Same columns as the period average, but the start minute at 9-10 is not read, so a bad one
  // does not reject the record.
  auto hour = digits(record, 7, 2), end = digits(record, 11, 2);
  auto peak = speed10(record, 13), ave = speed10(record, 17);
  auto dir = dirCode(record, 21);
  if (!date || !hour || !end || !peak || !ave || !dir) return std::nullopt;
  if (*hour > 23 || *end > 59) return std::nullopt;
  return AnemoLogRecord{*date, *hour, *end, *peak, *ave, *dir};
}

std::optional<AnemoAveValue> parseAnemoAveValue(const QByteArray& reply) {
  // The date and times in front are not looked at, so damage there does not cost the reading.
  auto ave = speed10(reply, 17);
  auto dir = dirCode(reply, 21);
  if (!ave || !dir) return std::nullopt;
  return AnemoAveValue{*ave, *dir};
}

std::optional<RainReading> parseRainReading(const QByteArray& reply) {
  auto intensity = number(reply, 13, 4);
  auto minuteMm = number(reply, 24, 6);
  auto hourMm = number(reply, 18, 5);
  // Starts at the same column as minuteMm but is one character shorter: "012.34" gives 12.34 for
  // the minute and 12.3 for the day.
  auto dayMm = number(reply, 24, 5);
  if (!intensity || !minuteMm || !hourMm || !dayMm) return std::nullopt;
  if (*intensity <= -32768.5 || *intensity >= 32767.5) return std::nullopt;
  return RainReading{CInt(*intensity), *minuteMm, *hourMm, *dayMm};
}

float tenthsToMetres(int tenths) {
  // Going through text yields the float that the one-decimal text stands for: 123 becomes "12.3",
  // then 12.3f. Text that cannot be read back gives 0.
  return toSingle(Format(tenths / 10.0, QStringLiteral("#0.0"))).value_or(0.0f);
}

std::optional<ModelIdReply> parseModelIdReply(const QByteArray& reply) {
  // Only the three model digits are required. A short serial is clipped: "123AB" gives model
  // "QM-123" and serial "AB".
  if (!digits(reply, 1, 3)) return std::nullopt;
  ModelIdReply r;
  r.model = QStringLiteral("QM-") + QString::fromLatin1(mid(reply, 1, 3));
  r.serial = shownText(mid(reply, 4, 7));
  r.replyText = shownText(mid(reply, 1, 10)).toLower();
  return r;
}

std::optional<int> parsePeakRecord(const QByteArray& record) { return speed10(record, 1); }

bool ComputerClock::set(const DateTime& instant, const QString& title) {
  QString error;
  if (systemSeam().setClock(instant, &error)) return true;
  if (refusalTold_) return false;
  // Raised before tell_ runs, and even when there is no tell_. A later success does not lower it,
  // so each object tells at most one refusal.
  refusalTold_ = true;
  QString text = QStringLiteral("ﾊﾟｿｺﾝの時刻を設定できませんでした。");
  if (!error.isEmpty()) text += QStringLiteral("\r\n") + error;
  if (tell_) tell_(text, MsgIconWarn, title);
  return false;
}

void ComputerClock::setFromReply(const QByteArray& reply, const QString& title) {
  // The result of set() is dropped, so the caller learns neither of a refusal nor of an unreadable
  // reply.
  if (const auto t = parseClockReply(reply)) set(*t, title);
}

}  // namespace tv::link
