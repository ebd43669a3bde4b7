#pragma once
// The rain data file: one CSV record per observed hour, code page 932 with
// CR LF, no header, six fields:
//   2004/05/01,13:59,1.5,,,
// date of the hour, "HH:59", rain of the hour "##0.0", three empty fields.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/datetime.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"
#include "storage/rain_hour_on_disk.h"

class QProgressBar;

namespace tv {

class ChildWindow;
class ListGrid;

// Result of FileKindChk.
enum FileKind : int16_t {
  fkUnknown = -1,   // empty, unreadable, or no record of any kind
  fkRainData = 0,   // its first record a rain record
  fkAnemoData = 1,  // its first record a wind record
  fkHeader = 2,     // first item "ﾍｯﾀﾞ"
  fkErrLog = 3,     // first item "ｴﾗｰﾛｸﾞ"
  fkAlarmLog = 4,   // its first record an alarm-log record
};

// One record: the date as "YYYY/MM/DD", then the five texts unchanged,
// comma-joined.
QString dataRecord(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                   const QString& t6);
// The record of an hour's rain as the observation screens write it: the
// hour's day, "HH:MM" (the minute it closed, 59), the rain "##0.0".
QString rainHourRecord(const DateTime& date, int hour, int minute, float value);
// Appends rain records (creating the file) by the one rule of the record
// files (appendRecordLines, record_append.h): a file whose last record lies
// after the program clock, or that holds wind records, is not written at
// all (ErrRecordAhead, ErrRecordKind); a record the file holds already is
// passed over; one at or before its last record that it does not hold is
// not written ('behind') and holds back none after it. 0 or the error
// number; shows nothing. 'written' gets the records that were written.
int DataAppendLines(const QString& fileName, const QStringList& records, QStringList* written = nullptr,
                    std::vector<RecordBehind>* behind = nullptr);
// How an append treats the rain data file: a cut-off last line is a power
// cut's, records go in order by dataRecordKey.
AppendRules rainDataAppendRules();
// The instant (seconds) a rain data record names by its date and time;
// nullopt for a line that is no rain record (a wind record's time names a
// period, "10:00-10": it is none).
std::optional<int64_t> dataRecordKey(const QString& line);
// The hour of a rain data record; nullopt for a line that is no rain record.
std::optional<RainHourOnDisk> rainHourOf(const QString& line);
// The hours on disk whose record's minute ends after 'from' and no later
// than 'until' (seconds): every record of the data file within that reach,
// wherever it stands in the file (a line typed out of order, a file sorted
// newest first), and those that wait for it (waiting_records.h), which are
// hours observed too. One per minute (the file's own before one that
// waits; of two in the file, the later), oldest first. A file that cannot
// be read gives only what waits for it.
std::vector<RainHourOnDisk> rainHoursOnDisk(const QString& fileName, int64_t from, int64_t until);
// The same from the file's records as a read found them ('fileRecords', in
// file order) and the records written to it since ('written', which give
// way to the file's own records of their minute), without reading it.
std::vector<RainHourOnDisk> rainHoursOnDisk(const QString& fileName, const QStringList& fileRecords,
                                            const QStringList& written, int64_t from, int64_t until);
// Appends one record; a failure is shown once ("ﾌｧｲﾙの書き込み").
void DataAppend(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                const QString& t6, const QString& fileName);

// The window that receives a loaded data file.
class RainLoadTarget {
 public:
  virtual ~RainLoadTarget() = default;
  // False once the window was closed (the load then ends with 0 rows).
  virtual bool MeaFlag() const = 0;
  virtual QProgressBar* pbrLoad() = 0;   // may be null
  virtual ChildWindow* window() = 0;     // may be null (status text, bar visibility)
  // The combined screen names the data in its status text.
  virtual bool isWeather() const { return false; }
  // Graph windows stop once their day scroll bar reaches a year.
  virtual bool dayScrollFull() const { return false; }
  // An observation screen shows the load's message itself once it
  // observes (RainLoadInfo::messageDue), so its timer is not held up; and
  // it reads no rain data file of another kind's records
  // (RainLoadInfo::otherKind): it would take them for its own and continue
  // the file. It tells the operator itself.
  virtual bool observes() const { return false; }
  // The wind graph window takes every record itself instead of a list.
  virtual bool isWindGraph() const { return false; }
  // The wind graph hears how many records the file may hold at most, before
  // they come (room is made for them at once).
  virtual void reserveRecords(qint64 /*records*/) {}
  virtual void LocalPointSet1(int32_t /*row*/, const DateTime& /*date*/) {}
  virtual int32_t strGraph(const DateTime& /*date*/, int16_t /*hour*/, int16_t /*startMinute*/,
                           int16_t /*endMinute*/, float /*peak*/, float /*average*/, const QString& /*direction*/,
                           int32_t row) {
    return row;
  }
  // One wind record for the wind graph: the row for the next one; 'full'
  // tells whether the day scroll bar reached a year with it. The reader
  // hands the same text of a direction met before, with the same name key.
  struct WindRecord {
    DateTime date;
    int16_t hour = 0, startMinute = 0, endMinute = 0;
    float peak = 0, average = 0;
    const QString* direction = nullptr;
    int nameKey = -1;  // 0 .. kWindNameKeys - 1 while the load lasts; -1 for a text without a key
  };
  static constexpr int kWindNameKeys = 32;
  virtual int32_t windRecord(const WindRecord& r, int32_t row, bool& full) {
    row = strGraph(r.date, r.hour, r.startMinute, r.endMinute, r.peak, r.average, *r.direction, row);
    full = dayScrollFull();
    return row;
  }
};

struct RainLoadInfo {
  int error = 0;          // error number of the file itself (53 missing, 70 ...)
  int damagedLines = 0;   // lines skipped as damaged (reported once)
  int firstDamagedLine = 0;  // the first of them (its line number, from 1); 0 when none
  int records = 0;        // records taken
  bool anyContent = false;  // the file holds at least one non-blank line
  bool messageDue = false;  // the load's message was left to the window
  bool otherKind = false;   // an observation screen's file of another kind's records: not read
  QString message;          // the load's message ("読み込みｴﾗｰ"), "" when it has none
  // The lines the window does not hold: those skipped as damaged, a record
  // cut off at the end, a wind record the wind graph passed over (a period
  // not after the one before it), and those after a graph window stopped
  // at a year.
  LinesLeftOut leftOut;
};

// The load's message for a file of another kind.
QString rainLoadErrorText();

// What an observation screen's opening learns of its data file in the
// load's one read, so that it reads the file no more: the newest record at
// or before the clock (the fill goes on after it), the records from a
// point on (the hours the totals count), and, for the appends, the file's
// greatest record key (rememberRecordsRead: the first append then reads
// only the file's end). The caller sets 'clock' and 'recordsFrom'.
struct RainOpeningRead {
  DateTime clock;           // the clock the screen opens at
  int64_t recordsFrom = 0;  // the records whose key (seconds) is at least this are kept
  bool whole = false;       // the load read the file through: what follows holds
  std::optional<int64_t> newestBefore;  // the key of the newest record at or before the clock
  QStringList records;      // the records from recordsFrom on (any time after), in file order
};

// Reads a rain (or, for the wind graph, wind) data file line by line into
// the grid (laid out as the hourly rain list, starting with 'rows' rows) or
// into the wind graph. A missing or empty file gives 0 rows quietly (a
// missing folder, or a file that cannot be read, is told by its error and
// name); a damaged line is skipped and reported once; the rows read are kept. Sets
// LastDate, LastHour and LastMinute from the last record taken and FileBusy
// while it runs. Returns the rows added (0 when the window was closed
// meanwhile or the file could not be read at all).
// An observation screen's opening passes 'opening' to learn what it needs
// of the file in this one read.
int32_t RainDataLoad(const QString& fileName, RainLoadTarget& window, int32_t rows, ListGrid* grid,
                     RainLoadInfo* info = nullptr, RainOpeningRead* opening = nullptr);

// Writes rows firstRow..lastRow of a list of the hourly rain layout as a new
// rain data file (stopping at a row without a year). The old file is
// replaced only when the whole new one was written. 0 or the error number
// (shown once).
int RainListSave(const QString& fileName, const ListGrid& grid, int32_t firstRow, int32_t lastRow,
                 QProgressBar* bar = nullptr, ChildWindow* window = nullptr);
// The same for the rows given, in their order (the rows of a chosen range).
int RainListSave(const QString& fileName, const ListGrid& grid, const std::vector<int32_t>& rows,
                 QProgressBar* bar = nullptr, ChildWindow* window = nullptr);

// The kind of a CSV file: a header or error-log file by the first item of
// its first line, a data file or alarm log by its first record, read from
// that record's own line by the readers' rules (recordLineOf,
// newest_record.h): lines before it that are no record (a header row, a
// damaged line) are passed over. 'openError' (when given) gets the error
// number of a file that could not be opened (a named pipe or a device at
// the name: ErrPathFileAccess), else 0; such a file is fkUnknown.
FileKind FileKindChk(const QString& fileName, int* openError = nullptr);

}  // namespace tv
