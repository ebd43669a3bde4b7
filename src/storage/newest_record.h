#pragma once
// The records the program writes to its data files and alarm logs, read
// back by the end of the period, minute or second each names:
//
//   rain data file     2026/12/13,05:59,1.5,,,            06:00:00, the end of its minute
//   wind monthly files 2026/12/13,05:40-50,12.3,4.5,北,0  05:50:00, the end of its period
//   alarm logs         #2026-12-13#,"05:52","12.5",...    05:53:00, the end of its minute
//                      #2026-12-13#,"5:55:07","8.2",...   05:55:07, its second (the wind screens
//                                                         write seconds): no more than it stands for
//
// A line is a record of one kind only: a wind record's time names a period
// ("05:40-50"), a rain record's a minute, an alarm-log record is quoted.
//
// Three rules read them:
//  * Resume. When the program ended without saving its clock (killed, a
//    power cut), the clock resumes at the end of the newest record, so the
//    next period observed is the one after it and no record is stamped
//    before one already written; a record farther ahead of the saved clock
//    than the program can have written since is not the program's (a
//    damaged or foreign line) and is not believed (clock_on_disk.h, which
//    holds the rule).
//  * Append. A data file or alarm log whose last record names a minute or
//    period that begins after the program clock, or that holds records of
//    another kind, is not continued (appendObstacle):
//    the records wait as after a failed write, and the box names the file and
//    the record in the way (appendObstacleText), until the file is mended.
//  * Opening. A screen that opens is told once of each of its files that is
//    so (postOpeningNotices), and does not read a data file of another kind.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/datetime.h"

namespace tv {

class ObservationMessages;

enum class RecordKind { None, Rain, Wind, AlarmLog };

struct RecordLine {
  RecordKind kind = RecordKind::None;  // None: no record of any kind
  QString text;                        // the line as in the file
  DateTime start;                      // the start of the minute or period it names
  DateTime end;                        // its end
};

// What one line (its bytes as in the file, without the line end) holds.
RecordLine recordLineOf(QByteArrayView bytes);

// The first and the last line of a file that are records of any kind;
// blank, damaged and cut-off lines are passed over, and only the file's
// first and last stretch are read. None for a missing or unreadable file.
struct RecordEdges {
  RecordLine first, last;
};
RecordEdges fileRecordEdges(const QString& fileName);

// Why records of 'kind' are not appended to a file at the program clock
// 'clock': 0 (nothing in the way: a missing or empty file included);
// ErrRecordKind when its first or last record is of another kind;
// ErrRecordAhead when the minute or period its last record names begins
// after 'clock' (a record of the running minute or period is not ahead). 'in' gets the
// record that stands in the way.
int appendObstacle(const QString& fileName, RecordKind kind, const DateTime& clock, RecordLine* in = nullptr);

// The lines a write box adds for ErrRecordAhead and ErrRecordKind: the file
// and the record that stands in the way, as the file holds them now
// ("\r\nﾌｧｲﾙ: ...\r\n最後の記録: ..."; for ErrRecordKind the record's kind
// after it, and the first record too when it is of another kind than the
// last); empty for any other error.
QString appendObstacleText(const QString& fileName, int error);
// The same without the file's line (for a box that names the file itself).
QString appendObstacleRecords(const QString& fileName, int error);

struct RecordFiles {
  QString rainData;              // the rain data file
  QString windData;              // the wind data file name the monthly files are named from
  std::array<QString, 2> logs;   // the rain and the wind alarm log
};

// The newest record of 'kind' in a file whose minute or period begins at
// or before 'clock', wherever it stands in the file (a line typed out of
// order, a file sorted newest first, lines dated ahead of the clock after
// it); of two that begin alike, the later in the file. What the file holds
// of the program's own records: the opening's fill goes on after it. The
// file is read whole. kind None when there is none.
RecordLine lastRecordBefore(const QString& fileName, RecordKind kind, const DateTime& clock);

// The wind monthly files a screen that opens at 'clock' reads and writes:
// the newest one, and the one of the clock's month (once when the same).
QStringList windFilesInUse(const QString& baseName, const DateTime& clock);

// True when a data file holds records of another kind (a rain data file of
// wind records, a wind monthly file of rain records): it is neither read
// nor continued.
bool recordsOfAnotherKind(const QString& fileName, RecordKind kind);

// The messages a screen that opens at 'clock' gives once, posted on its
// queue: one per file of 'files' (empty names are not looked at) whose last
// record lies after the clock or whose records are of another kind, naming
// the file and the line.
void postOpeningNotices(ObservationMessages& messages, const RecordFiles& files, const DateTime& clock);

// The latest record end among the files that lies within from..limit
// (a month file is looked for from the month of 'from' to the month of
// 'limit'). A record that ends after 'limit' is taken as damaged: each
// file gives its newest record that ends no later than 'limit', wherever
// it stands in the file (a month file of none gives way to the month
// before it), so one line dated ahead hides nothing before it. Missing,
// unreadable and empty files and names, and files of another kind, give
// nothing; nullopt when no file gives a record end after 'from'.
std::optional<DateTime> newestRecordEnd(const RecordFiles& files, const DateTime& from, const DateTime& limit);
// The same among the records that wait for their files (waiting_records.h):
// the program's own records too, which a start takes back before its clock
// resumes.
std::optional<DateTime> newestWaitingRecordEnd(const DateTime& from, const DateTime& limit);

}  // namespace tv
