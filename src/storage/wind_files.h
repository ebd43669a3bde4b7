#pragma once
// The wind files: the monthly wind data files (one CSV record per averaging
// period), the day's direction-frequency file, and the one naming rule that
// every reader and writer of them follows. Code page 932 with CR LF (a file
// saved in UTF-8 is read so, and an append keeps it so: platform/cp932.h);
// no widgets, no list grid: callers pass values and get values back.
//
//   monthly data file  base + YYMM + ".csv"   2007/04/30,23:50-00,12.3,4.5,北東,0
//   day file           base + yymmdd + ".tmp" 17 lines "北,12.34%, 123 " and
//                                             "13:05:22,12.3m/s,北東"
//
// "base" is the wind data file name of the settings cut before its first
// ".csv"; a name without ".csv" is used whole, so the writers and the
// readers always agree on every file name.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/datetime.h"
#include "platform/textfile.h"

namespace tv {

// ---- names ----

// The wind data file name cut before its first ".csv" (case-sensitive);
// the whole name when it has none.
QString windFilePrefix(const QString& baseName);
// The monthly data file of the month of 'date': prefix + "YYMM" + ".csv".
QString windMonthFileName(const QString& baseName, const DateTime& date);
// The day file of 'date': prefix + "yymmdd" + ".tmp".
QString windDayFileName(const QString& baseName, const DateTime& date);
// The day file of 'date' for a text that holds a monthly data file name
// (the name itself, or a graph caption that begins with it): the same file
// windDayFileName gives for the base name that file was named from.
QString windDayFileNameFromMonthFile(const QString& monthFileText, const DateTime& date);
// The monthly file to read: the one with the largest four-digit number
// before ".csv" among the files named prefix + "????" + ".csv"; the month
// of 'clockDate' when there is none.
QString windNewestMonthFile(const QString& baseName, const DateTime& clockDate);

// ---- monthly data records ----

// One period record. The period starts at startHour:startMinute of 'date'
// and ends at endMinute; an end minute at or before the start minute ends
// in the following hour (23:50-00 ends at midnight).
struct WindRecord {
  DateTime date;             // day of the period's start
  int16_t startHour = 0;     // 0..23
  int16_t startMinute = 0;   // 0..59
  int16_t endMinute = 0;     // 0..59, 0 for the full hour
  float peak = 0.0f;         // highest instantaneous speed, m/s
  float average = 0.0f;      // average speed, m/s
  QString direction;         // direction name ("北" .. "カーム")
  // Made by a fill (a calm period nobody observed), not part of the text:
  // a file that holds another record of its period keeps its own.
  bool filled = false;

  // Length in minutes (1..60).
  int periodMinutes() const;
  // The instant the period ends.
  DateTime endTime() const;
  // The end as the file readers leave it: hour + 1 when the end minute is 0
  // (23:50-00 gives 24 and 0).
  int16_t lastHour() const { return endMinute == 0 ? int16_t(startHour + 1) : startHour; }

  // The record of the period of 'aveTime' minutes that ends at
  // hour:minute of 'date' (minute 0..60; 60 is the full hour after 'hour';
  // hour 24 with minute 0 is midnight after 'date').
  static WindRecord fromPeriodEnd(const DateTime& date, int hour, int minute, int aveTime, float peak,
                                  float average, const QString& direction);
};

// "2007/04/30,23:50-00,12.3,4.5,北東,0".
QString windRecordText(const WindRecord& r);
// Reads one record line from the file's bytes (without its line end):
// date "YYYY/MM/DD" or "YY/MM/DD" (2000 + yy), period "HH:MM-MM", peak and
// average (numbers read as double, then rounded to single; an empty item is
// 0), direction name (a text of 'code', the file's: decodeLine); the sixth
// field is not read. Blanks around items are dropped. Empty when the line
// is not a wind record.
std::optional<WindRecord> parseWindRecord(QByteArrayView line, TextCode code = TextCode::Cp932);
// Whether a record's direction name was read whole: bytes that formed no
// character in the file's code leave U+FFFD in it, and such a record is
// told as a damaged line rather than shown with a name nobody wrote.
bool directionReadWhole(const WindRecord& r);
// How an append treats a monthly file: records go in order by the end of
// their period.
const AppendRules& windDataAppendRules();

// Appends monthly records, each to the file of its own month, in order
// (appendRecordLines: a record the file holds already is dropped; one that
// cannot follow its last record holds back none after it: a fill's calm
// row goes, an observed one is kept aside). A file whose
// last record lies after the program clock, or that holds records of
// another kind, is not continued (ErrRecordAhead, ErrRecordKind: see
// appendObstacle): its records wait as after a failed write until it was
// mended. Each monthly file fails on its own, with its own error. A record whose write failed
// waits for its file (waiting_records.h) and is written, in order, before
// the next ones, whichever appender writes next.
// One appender per observation screen.
class WindDataAppender {
 public:
  // Writes the records that wait for the monthly files of 'baseName', then
  // 'records'. 0 or the error number of the first file that failed (its
  // records wait, and those of any other month that failed).
  int append(const QString& baseName, const std::vector<WindRecord>& records);
  // The records that wait for any monthly wind file.
  int pendingCount() const;
  // The monthly file whose write failed or that was refused last.
  const QString& failedFile() const { return failedFile_; }
  int droppedCount() const { return dropped_; }

 private:
  // The records that wait for 'files' (monthly files, in the order of their
  // months), taken from the store, without reading again the lines this
  // appender gave back itself.
  std::vector<WindRecord> takeWaiting(const QStringList& files);
  // Writes 'all' (the records that waited, then the new ones) to their
  // monthly files; what fails waits again. 0 or the error number.
  int write(const QString& baseName, const std::vector<WindRecord>& all);
  // 'lines' (the texts of 'records') wait for 'file'.
  void keep(const QString& file, const QStringList& lines, std::vector<WindRecord> records, int error);
  // 'lines' (the texts of 'records') after 'file' was written: those it
  // could not take ('behind') are settled; an observed one that cannot be
  // kept aside either waits again. 0 or ErrRecordOrder.
  int settle(const QString& file, const QStringList& lines, const std::vector<WindRecord>& records,
             const std::vector<RecordBehind>& behind);

  QString failedFile_;
  // What this appender last gave back to the store, per monthly file (its
  // key, waitingFileKey): while the store holds those very lines (nobody
  // added to them), the next try takes their records as they are. A write
  // that keeps failing for hours tries thousands of records each tick.
  struct Kept {
    QStringList lines;
    std::vector<WindRecord> records;
  };
  QHash<QString, Kept> kept_;
  int dropped_ = 0;
};

// The records that wait for the monthly files of 'baseName' (a write
// failed), the files in the order of their months; they go on waiting.
std::vector<WindRecord> waitingWindRecords(const QString& baseName);
// The same, taken from the store: they wait no more.
std::vector<WindRecord> takeWaitingWindRecords(const QString& baseName);

// The newest of the records it is handed whose period begins at or before
// 'clock' (a record of the running period counts), wherever each stands in
// its file (a line typed out of order is no end of the file's periods):
// the period a fill goes on from. The one rule of the screens' loads and
// of the files in use.
class WindNewestBefore {
 public:
  explicit WindNewestBefore(const DateTime& clock) : clock_(clock) {}
  // Takes 'r': true when it is now the one to go on from, the newest before
  // the clock or, while none is, the newest of all (a file whose every
  // period lies ahead of the clock shows so).
  bool take(const WindRecord& r);
  // The end of the newest before the clock, empty when none is.
  std::optional<DateTime> end() const { return before_ ? newest_ : std::nullopt; }

 private:
  DateTime clock_;
  std::optional<DateTime> newest_;
  bool before_ = false;
};
// The end of the newest record among the monthly files 'files' whose
// period begins at or before 'clock' (WindNewestBefore). Empty when none
// holds one.
std::optional<DateTime> windNewestEndBefore(const QStringList& files, const DateTime& clock);

// The averaging time a monthly file was written with, from the period its
// first record carries ("23:50-00" is 10 minutes).
struct WindFilePeriod {
  int error = 0;            // 0, or the file's error number (53 missing)
  bool hasRecord = false;   // a readable first record was found
  int minutes = 0;          // its period length when hasRecord
};
WindFilePeriod windFilePeriod(const QString& fileName);
// True when the file may be loaded with averaging time 'aveTime': it is
// missing or empty, or its first record's period is 'aveTime' minutes.
// False means "ﾌｧｲﾙの平均時間と平均時間設定が違います。" ("設定値ｴﾗｰ").
bool windFileMatchesAveTime(const QString& fileName, int aveTime);

// ---- day file (direction frequency and day maximum) ----

// The seconds of a day: no count of a day file is larger.
constexpr int32_t kDaySeconds = 86400;

// The texts and counts of one day file, as the screen shows them.
struct WindDayFile {
  std::array<QString, 17> names;     // direction names, codes 0..16
  std::array<QString, 17> shares;    // "12.34%"
  std::array<int32_t, 17> counts{};  // seconds per code
  QString maxTime = QStringLiteral("00:00:00");
  QString maxSpeed = QStringLiteral("0.0");   // without "m/s"
  QString maxDirection = QStringLiteral("カーム");
  // Reading progress: count lines taken (0..17) and whether the maximum
  // line was read. A short or damaged file keeps what was read before it.
  int countLines = 0;
  bool hasMax = false;
  bool content = false;  // the file held more than blanks and line ends
  // Read to its end as the program writes it: 17 counts and the maximum.
  bool whole() const { return countLines == 17 && hasMax; }
};

// The 18 lines: "name,share, count " per code, then "time,speedm/s,name".
QStringList windDayFileLines(const WindDayFile& day);
// Replaces the day file whole; the old file stays when the write fails.
// 0 or the error number.
int writeWindDayFile(const QString& fileName, const WindDayFile& day);
// Reads a day file's bytes by the sequential-input rules, in the file's
// code (textCodeOf). A line of titles above the counts is passed over; a
// count may be written as any number of whole seconds (100.00), at most
// kDaySeconds. The read ends at the first line it cannot take, keeping
// what was read before it.
WindDayFile parseWindDayFile(const QByteArray& bytes);
// Reads a day file; *error gets 0 or the error number (53 missing).
WindDayFile readWindDayFile(const QString& fileName, int* error = nullptr);
// The day file an observation screen goes on from at its opening: what it
// read ('day', restored when 'error' is 0), and, for a file it could not
// read to its end (the day's file is then written anew from what was
// read, at the first period's end), the file kept aside under another name
// first (".bad"), never written over, and 'message' that tells it ("" when
// there is nothing to tell).
struct WindDayResume {
  WindDayFile day;
  int error = 0;
  QString message;
};
WindDayResume resumeWindDayFile(const QString& fileName);

// What a wind graph shows of a day file (HindoRead): the 17 shares and the
// day maximum; the defaults ("0.00%", "0:00:00", "0.0m/s", "カーム") when
// the file is missing or has no maximum line. 'name' holds the monthly
// file's name (the name itself or a graph caption that begins with it).
struct WindDayPanelTexts {
  std::array<QString, 17> hindo;
  QString maxTime, maxData, maxScp;
};
WindDayPanelTexts HindoRead(const QString& name, const DateTime& date);

// ---- the wind graph's list written as a data file ----

// Writes rows firstRow..lastRow of a wind graph's period list as a new wind
// data file: cell(r, 1) "," cell(r, 2) ":" cell(r, 3) "-" cell(r, 5) ","
// cell(r, 6) "," cell(r, 7) "," cell(r, 8) ",0". The old file is replaced
// only when the whole new one was written. 0 or the error number (shown
// once under "ﾌｧｲﾙの書き込み").
using WindListCell = std::function<QString(int32_t row, int col)>;
int AnemoListSave(const QString& fileName, const WindListCell& cell, int32_t firstRow, int32_t lastRow);
// The same for the rows given, in their order (a chosen range, a graph's
// rows without the calm rows that fill its gaps).
int AnemoListSave(const QString& fileName, const WindListCell& cell, const std::vector<int32_t>& rows);

}  // namespace tv
