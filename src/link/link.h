#pragma once
// The instruments' line protocol (rain gauge, wind meters and their data
// loggers): characters, commands, the splitting of the incoming stream into
// records and lines, and the reply layouts as the program reads them.
//
// Text is ASCII. CR ends a command and a reply line; "," ends one record of
// a multi-record reply; the program answers each record or line with ACK
// and asks for a record again with NAK. Character positions are 1-based.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/datetime.h"

namespace tv {

class SerialPort;

namespace link {

constexpr char CR = '\r';
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

// Commands (the text before the parameter and the CR).
inline const QByteArray RainDataCmd = QByteArrayLiteral("R0");     // rain reading
inline const QByteArray RainHourCmd = QByteArrayLiteral("R1");     // rain reading, hour
inline const QByteArray AnemoAveCmd = QByteArrayLiteral("R2");     // wind period average
inline const QByteArray AnemoPeakCmd = QByteArrayLiteral("R3");    // instantaneous wind
inline const QByteArray TimeReadCmd = QByteArrayLiteral("T");      // instrument clock
inline const QByteArray TimeReadZ0Cmd = QByteArrayLiteral("Z0,T"); // clock, buzzer off
inline const QByteArray AnemoRangeCmd = QByteArrayLiteral("C");    // wind logger records from,to
inline const QByteArray RainRangeCmdG = QByteArrayLiteral("G");    // rain logger, older days
inline const QByteArray RainRangeCmdF = QByteArrayLiteral("F");    // rain logger, recent days
inline const QByteArray ErrLogCmd = QByteArrayLiteral("E");        // error log
inline const QByteArray HeaderCmd = QByteArrayLiteral("H");        // header, followed by its kind 0..3
inline const QByteArray ModelIdCmd = QByteArrayLiteral("ID");      // model and serial number
inline const QByteArray BuzzerOffCmd = QByteArrayLiteral("Z0");
inline const QByteArray BuzzerOnCmd = QByteArrayLiteral("Z1");
inline const QByteArray PeakBuf30Cmd = QByteArrayLiteral("P0");
inline const QByteArray PeakBuf60Cmd = QByteArrayLiteral("P1");

// Command, parameter and CR, as written to the line.
QByteArray commandBytes(const QByteArray& command, const QByteArray& parameter = {});
// Range parameters: "from,to" with each end as yymmdd or yymmddhhnn.
QByteArray dayText(const DateTime& day);        // yymmdd
QByteArray minuteText(const DateTime& instant); // yymmddhhnn
QByteArray rangeParameter(const QByteArray& from, const QByteArray& to);

// Writes a command: the port's waiting characters are dropped first (they
// belong to no exchange). The error-log and header collections write the
// command text and its CR separately ('twoWrites'). False when a write
// failed.
bool writeCommand(SerialPort& port, const QByteArray& command, const QByteArray& parameter = {},
                  bool twoWrites = false);

// One piece of the incoming stream, ended by its delimiter.
struct Frame {
  QByteArray text;   // with its delimiter
  bool line = false; // ended by CR (else by ",")
  QByteArray body() const { return text.left(text.size() - 1); }
  bool bare() const { return text.size() == 1; }   // the delimiter alone
};

// Splits the incoming stream into frames, whatever the reads look like: two
// records arriving in one read are two frames, a record arriving in several
// reads is one. Exchanges that wait for a single reply line split at CR only
// (a "," is then part of the line). The bytes since the last delimiter are
// bounded: once they pass the limit the framer reports an overflow, keeps
// nothing more, and the exchange ends as on a time-out.
class Framer {
 public:
  enum Split { LinesOnly, RecordsAndLines };
  static constexpr int kMaxPending = 4096;
  explicit Framer(Split split = RecordsAndLines, int limit = kMaxPending) : split_(split), limit_(limit) {}
  void append(const QByteArray& chunk);
  bool hasFrame() const { return !frames_.empty(); }
  Frame take();
  const QByteArray& pending() const { return pending_; }
  bool overflowed() const { return overflow_; }
  void clear();

 private:
  Split split_;
  int limit_;
  QByteArray pending_;
  std::deque<Frame> frames_;
  bool overflow_ = false;
};

// Field reading. mid() clips like a text function; the others are strict:
// nullopt unless the whole field is what it should be.
QByteArray mid(const QByteArray& text, int pos, int len);
// Exactly 'len' decimal digits.
std::optional<int> digits(const QByteArray& text, int pos, int len);
// A decimal number (sign, digits, one point) with blanks around it allowed.
std::optional<double> number(const QByteArray& text, int pos, int len);
// yymmdd at pos: the day of year 2000 + yy; nullopt for an impossible date.
std::optional<DateTime> dateField(const QByteArray& text, int pos);
// hhnn (or hhnnss) at pos: seconds of the day; nullopt when out of range.
std::optional<int> timeField(const QByteArray& text, int pos, bool withSeconds);
// A reply as text for lists and logs (the bytes as they are, CR and "," cut).
QString shownText(const QByteArray& bytes);

// Rain layout ("R0", "R1").
struct RainReply {
  DateTime date;
  int hour = 0, minute = 0;    // 8-11
  int16_t intensity = 0;       // 13-16, mm/h
  float rain1 = 0;             // 18-22 (1-hour rainfall on the consoles)
  float rain2 = 0;             // 24-29 (24-hour rainfall on the consoles)
};
std::optional<RainReply> parseRainReply(const QByteArray& reply);

// Clock layout ("T", "Z0,T"): date 1-6, time 8-13.
std::optional<DateTime> parseClockReply(const QByteArray& reply);

// Wind period average ("R2", 22 characters and CR).
struct AnemoAveReply {
  DateTime date;
  int hour = 0, startMinute = 0, endMinute = 0;
  int peak10 = 0, average10 = 0;   // m/s x 10
  int dirCode = 0;                 // 0..16
  int periodMinutes() const;       // end - start, plus 60 when negative
};
constexpr int kAnemoAveReplyLength = 23;   // with the CR
std::optional<AnemoAveReply> parseAnemoAveReply(const QByteArray& reply);

// Instantaneous wind ("R3", 7 characters and CR).
struct AnemoPeakReply {
  int speed10 = 0;
  int dirCode = 0;
};
constexpr int kAnemoPeakReplyLength = 8;   // with the CR
std::optional<AnemoPeakReply> parseAnemoPeakReply(const QByteArray& reply);

// Wind logger record ("C" records).
struct AnemoLogRecord {
  DateTime date;
  int hour = 0;
  int endMinute = 0;               // 0 belongs to the next hour
  int peak10 = 0, average10 = 0;
  int dirCode = 0;
};
std::optional<AnemoLogRecord> parseAnemoLogRecord(const QByteArray& record);

// The values of a reading that a screen takes: the wind period average of
// an "R2" reply (17-20 and 21-22 only) and the rain figures of an "R0" reply
// (13-16, 18-22, 24-29, 24-28). Every field must be a number.
struct AnemoAveValue {
  int average10 = 0;
  int dirCode = 0;
};
std::optional<AnemoAveValue> parseAnemoAveValue(const QByteArray& reply);
struct RainReading {
  int16_t intensity = 0;   // mm/h
  double minuteMm = 0;     // 24-29, added to the running minute
  double hourMm = 0;       // 18-22, shown as the hour's amount
  double dayMm = 0;        // 24-28, shown as the 24 hours' amount
};
std::optional<RainReading> parseRainReading(const QByteArray& reply);
// Tenths of m/s as the screens hold speeds: m/s rounded to one decimal.
float tenthsToMetres(int tenths);

// Model and serial number ("ID").
struct ModelIdReply {
  QString model;       // "QM-" and the three model digits
  QString serial;      // characters 4-10
  QString replyText;   // the first ten characters in lower case
};
std::optional<ModelIdReply> parseModelIdReply(const QByteArray& reply);

// Peak buffer record ("P0", "P1"): instantaneous speed x 10 at 1-4.
std::optional<int> parsePeakRecord(const QByteArray& record);

// What a line tells the operator (text, style, title). A screen queues it
// and shows it from the event loop, never from the tick or receive handler
// that raised it: observing never waits for an answer.
using LineMessage = std::function<void(const QString& text, int style, const QString& title)>;

// Setting the computer's clock from an instrument's time, one per line (the
// start-up's and the hourly clock reads). A refusal (no privilege, ...) is
// told through the line's messages under 'title' the first time; later
// refusals pass silently, or an hourly read would tell it every hour.
class ComputerClock {
 public:
  // 'tell': the line's messages (its screen's queue).
  explicit ComputerClock(LineMessage tell) : tell_(std::move(tell)) {}
  // False when the clock was refused.
  bool set(const DateTime& instant, const QString& title);
  // A "T" reply: the clock is set when it holds a whole, valid date and
  // time; anything else leaves it alone.
  void setFromReply(const QByteArray& reply, const QString& title);

 private:
  LineMessage tell_;
  bool refusalTold_ = false;
};

}  // namespace link
}  // namespace tv
