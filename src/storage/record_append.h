#pragma once
// The one way records reach a record file (the rain data file, a monthly
// wind file, an alarm log), and what becomes of a record the file cannot
// take.
//
// An append is refused whole while the file is not continued (its last
// record lies after the program clock, or it holds records of another
// kind: appendObstacle); otherwise they are appended in order by the
// file's own rules, in the order of a close (clock_on_disk.h): the clock
// before them only where they would lie beyond its reach, the records'
// end after them. A record at or before the file's last one that the file does not
// hold cannot follow it, and holds back none of those after it:
//  * a row a fill made (an hour filled with 0.0, a calm period: nothing
//    observed) is passed over: the file's own record stands;
//  * an observed record is kept aside, in a file of its own in the
//    program's state folder with the file it was for and the file's record
//    in its way, and told once (tellOnce). It is never lost: while it
//    cannot be kept there either, it waits for its file again.
// A line that is no record of the file's kind (a file the settings name
// for two roles) is never written: it waits for a file of its own kind.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/datetime.h"
#include "platform/textfile.h"
#include "storage/newest_record.h"
#include "storage/waiting_records.h"

namespace tv {

// Appends 'records' to 'file', a record file of 'kind', as above. 0 or the
// error number (ErrRecordAhead, ErrRecordKind for a file not continued);
// 'written' gets the records written, 'behind' those that could not follow
// the file's records (not written, nor held by the file) and the lines of
// another kind. Without 'behind', an append that would leave any behind
// writes none (ErrRecordKind, ErrRecordOrder: appendLines).
int appendRecordLines(const QString& file, RecordFile kind, const QStringList& records,
                      QStringList* written = nullptr, std::vector<RecordBehind>* behind = nullptr);

// The kind of record a record file holds.
RecordKind recordKindOf(RecordFile kind);
// The end of the minute or period a record names (of any kind), empty for
// a line that is no record.
std::optional<DateTime> recordEnd(const QString& record);
// The end of the last of 'records' that reads as a record (records go in
// time order: the latest end of them): what the clock is kept on disk for.
std::optional<DateTime> lastRecordEnd(const QStringList& records);

// The file that keeps the observed records set aside:
// "set-aside-records.txt" in the state folder. It is UTF-8 text: for each
// file a line "# <when> <the file>", then for each record a line
// "# ﾌｧｲﾙの記録: <the file's record in its way>" and the record's own line,
// its text as the file has it (in UTF-8, where the file is code page 932);
// a last line an append cut away (keepCutLine) stands after the line
// "# 途中で切れた最後の行:".
QString setAsideFilePath();

// Records a write left behind that wait for their file again, and why.
struct WaitAgain {
  QStringList records;
  int error = 0;  // ErrRecordKind: no record of the file's kind; ErrRecordOrder: not kept aside
};
// What becomes of the records a write of 'file' left behind: those made by
// a fill ('filled' holds their texts) go; an observed one that the
// set-aside file holds already for 'file' (set aside before a kill ended
// the run before what waits was brought up to date) is passed over,
// untold; the others are kept
// aside and told once. What waits again: the lines of another kind, and
// the records that could not be kept aside either.
std::vector<WaitAgain> settleBehind(const QString& file, RecordFile kind, const std::vector<RecordBehind>& behind,
                                    const QSet<QString>& filled);
// Keeps the last line of 'file' that an append cuts away (a write of the
// program's cut short, tailCutWrite) in the set-aside file, under the mark
// "# 途中で切れた最後の行:", and tells it once with its text; false when it
// could not be kept there (the append then leaves it in the file, ended):
// an operator's line never goes without a word.
bool keepCutLine(const QString& file, RecordFile kind, const QString& line);
// The file's record in the way of the first record of 'file' that could
// not be kept aside at the last try (what its write box names), "" when
// none.
QString recordInTheWay(const QString& file, RecordFile kind);

}  // namespace tv
