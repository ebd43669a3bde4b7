#pragma once
// Alarm logs: one record per alarm that reached a new highest value, code
// page 932 with CR LF (a log saved in UTF-8 is read and continued so:
// platform/cp932.h), fields by the sequential write rules:
//   #2004-05-01#,"13:25","12.5","1時間","1次","積算"
// date, time "HH:MM" (the wind screens write "H:MM:SS"), value, type
// (period name, or "瞬間"/"平均" for wind), level "1次"/"2次", kind
// "積算"/"連続" (empty for wind). LogFile entry 0
// names the rain log, entry 1 the wind log.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/datetime.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"

class QProgressBar;

namespace tv {

class ChildWindow;
class ListGrid;

// One record line. kind 0 "積算", 1 "連続", anything else empty.
QString alarmLogRecord(const DateTime& date, const QString& time, const QString& value, const QString& type,
                       int16_t level, int16_t kind);
// Appends records to log logIndex (0 rain, 1 wind); 0 or the error number,
// nothing shown.
int AlarmLogAppend(int16_t logIndex, const QStringList& records);
// Appends records to the alarm log 'file'; 0 or the error number, nothing
// shown. The rules of DataAppendLines hold, but that several records of
// one minute may follow each other.
int AlarmLogAppendFile(const QString& file, const QStringList& records,
                       std::vector<RecordBehind>* behind = nullptr);
// How an append treats an alarm log: a cut-off last line is a power cut's,
// records go in order by alarmLogRecordKey, several of one minute follow
// each other.
AppendRules alarmLogAppendRules();
// The records of one alarm log on their way to it: a record whose write
// failed waits (for the log's file, whichever screen wrote it) and is
// written once, in order, before the records of the next write to that
// file. Alarm logs take records of a time at or before their last one (one
// close writes several records of the same minute).
class AlarmLogAppender {
 public:
  explicit AlarmLogAppender(int16_t logIndex) : logIndex_(logIndex) {}
  // Writes the waiting records, then these. 0 or the error number; on a
  // failure every one of them waits.
  int append(const QStringList& records);
  // The records that wait for the log, oldest first.
  QStringList pending() const;
  // The log's file (the setting as it is now).
  QString fileName() const;

 private:
  int16_t logIndex_;
};

// The date and time a record line names, as the messages show them
// ("2004/05/01 13:25"); empty for a line that is no record.
QString alarmLogRecordStamp(const QString& line);
// The log a record line was written to, by its kind: 0 the rain log
// ("積算" or "連続"), 1 the wind log (no kind); nullopt for a line that is no
// record, or of a kind neither log writes.
std::optional<int16_t> alarmLogRecordLog(const QString& line);

// Appends one record; a failure is shown once ("ﾌｧｲﾙの書き込み").
void AlarmLogWrite(const DateTime& date, const QString& time, const QString& value, const QString& type,
                   int16_t level, int16_t kind, int16_t logIndex);

// The alarm-log window a log is read into or saved from. Its grid has the
// titles in row 0, columns 0-5 shown and 6-11 the sort keys.
class AlarmLogTarget {
 public:
  virtual ~AlarmLogTarget() = default;
  virtual ListGrid& msfLog() = 0;
  virtual QProgressBar* pbrLoad() = 0;   // may be null
  virtual ChildWindow* window() = 0;     // may be null
  // The reader hides the list while it fills it and shows it once the
  // file loaded.
  virtual void showList(bool shown);
  virtual void setWindowWidthTwips(int /*width*/) {}
  virtual void setProgressLeftTwips(int /*left*/) {}
};

struct AlarmLogReadInfo {
  int records = 0;
  int damagedLines = 0;
  int firstDamagedLine = 0;  // the first damaged line's number, from 1; 0 when none
  bool windTitles = false;
  // The lines the window does not hold (the damaged ones, a record a power
  // cut left unfinished at the end among them).
  LinesLeftOut leftOut;
};

// Reads a log into the window's grid line by line. True when the file was
// refused (missing or unreadable, not an alarm log, or nothing but damaged
// lines; the message is shown) or the window was closed while it was read
// (nothing shown); False when it loaded. Damaged lines are
// skipped and told once as a data file's load tells them (the file, how
// many, the first one's line number); the records read are kept.
bool AlarmLogRead(const QString& fileName, AlarmLogTarget& logWindow, AlarmLogReadInfo* info = nullptr);

// Writes grid rows firstRow..lastRow as a new log, finding the columns by
// their titles; rows without a date write nothing. The old file is replaced
// only when the whole new one was written. 0 or the error number (shown).
int AlarmLogSave(const QString& fileName, AlarmLogTarget& logWindow, int32_t firstRow, int32_t lastRow);

// Titles of the wind log (no kind column).
QString windLogFormat();

// The instant a record line names by its date and the minute of its time
// (seconds): "05:50", "5:50", or with the seconds the wind and combined
// screens write, "5:55:07" (the seconds are not part of the key: a record
// names its minute). nullopt for a line that is no record.
std::optional<int64_t> alarmLogRecordKey(const QString& line);

// The time a record line names: 'minute', the start of its minute (the
// key above), and 'end', the end of the time it stands for, what it claims
// at a resume after a cut: the end of its minute ("05:50": 05:51:00, the
// minute closed then), or its second where it has seconds ("5:55:07":
// 5:55:07, the second the wind screens observed then), not its minute's
// end. nullopt for a line that is no record.
struct AlarmLogTime {
  int64_t minute = 0;
  int64_t end = 0;
};
std::optional<AlarmLogTime> alarmLogRecordTime(const QString& line);

}  // namespace tv
