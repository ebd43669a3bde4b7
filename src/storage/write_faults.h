#pragma once
// What the program says of a failed write: one rule for the rain, wind and
// combined screens, and for the end of the program. Every box names the
// file (its full path) and the records that wait for it (the first and the
// last, and how many), whichever file it is.
//
//   <the error's text>
//   雨量ﾃﾞｰﾀﾌｧｲﾙ: /home/obs/rData.csv
//   書き込みを待っている雨量ﾃﾞｰﾀ: 2時間分 (最初 2026/12/12 08:59、最後 2026/12/12 10:59)
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "storage/file_messages.h"
#include "storage/waiting_records.h"

namespace tv {

class ObservationMessages;
class WindDataAppender;
struct WindRecord;

// The line naming what waits for the file: "書き込みを待っている雨量ﾃﾞｰﾀ: "
// and the stamp of the one record, or how many and the first and the last,
// "n時間分 (最初 first、最後 last)" ("件" for wind records and alarm-log
// records): the records that wait need not follow each other (the hours
// between may be in the file), so they are never named as a span; empty
// when nothing waits.
QString waitingRecordsLine(const QString& file, RecordFile kind);
// The text of a failed write's box: the error's text, the file
// (recordFileLine), what waits
// (for the day file: the wind data files and their records that wait);
// when what waits cannot be kept on disk either, the state file's error
// and its name:
//   書き込みを待っているﾃﾞｰﾀを保存できません: <the error's text>
//   書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: /home/obs/.local/state/Tarvelo/waiting-records.txt
QString writeFaultText(int error, const QString& file, RecordFile kind);
// Posts the box of a failed write of 'file' ("ﾌｧｲﾙの書き込み") on a
// screen's message queue. A failure that goes on is told once, and again at
// most once a 'period' (seconds of program time) after it was answered. The
// failure is the file's and the error's; 'sameAs' names the file whose
// failure it counts as (the day file goes with the wind data file: a folder
// that is gone is one failure), the file itself when empty.
void postWriteFault(ObservationMessages& messages, int error, const QString& file, RecordFile kind, int64_t period,
                    const QString& sameAs = {});

// What the record files tell once that no failed write carries (records
// set aside beside a file, records that follow a file named anew in the
// settings). It waits for the next box or note of a write: a screen's
// postWriteFault posts it on the screen's queue, the end of the program
// tells it with what still waits (one box, or a note at a restart). One
// whose screen's box does not show it waits again (queueToldOnce).
void tellOnce(const QString& text, int style = MsgIconWarn);
// The texts told once not shown yet, taken: those that wait, and those on
// a screen's queue (tests; the end of the program).
QStringList takeToldOnce();

// When a screen's tick tries again the records that wait: with new records
// to write, else at most once a period of program time, so that a tick
// costs the same however much waits.
class RetryGate {
 public:
  // Whether to write now: with new records, or with records 'waiting' a
  // period after the last try (a try is then counted from now; a clock
  // that went back makes it due).
  bool due(bool newRecords, bool waiting, int64_t period);

 private:
  std::optional<int64_t> last_;
};

// The wind records of a tick ('records', new ones) after those that wait
// for the monthly files of 'baseName', written by the screen's appender;
// a failure is posted on the screen's queue (postWriteFault, counted as
// the base name's). Nothing to do without records new or waiting.
void saveWindRecords(ObservationMessages& messages, WindDataAppender& appender, const QString& baseName,
                     const std::vector<WindRecord>& records, int64_t period);

// Posts the box of a clock that could not be put on disk (the settings
// file cannot be written: clockNotKept), like a failed write: once, and
// again at most once a 'period' after it was answered. postWriteFault
// posts it too.
void postClockFault(ObservationMessages& messages, int64_t period);

// The end of the program: every file records wait for gets one last try,
// and what still waits is told (tellWaitingAtExit). True when nothing
// waits any more.
bool writeWaitingAtExit(bool operatorThere);
// The text that names every file records still wait for, its last error
// and those records; empty when nothing waits. It says they are kept and
// when the next run writes them, and names the state file; when they cannot be
// kept on disk, that they are lost, with the state file's error.
QString waitingAtExitText();
// Tells what still waits at the end of the program: with an operator there
// a box, which the one-box-a-period rule of the screens does not hold back;
// at an unattended end (a scheduled restart) a note (ExitNotice).
void tellWaitingAtExit(const QString& text, bool operatorThere);

// The start of the program, before its clock resumes and any screen opens:
// takes back the records an earlier run kept on disk
// (WaitingRecords::load). The note that tells what could not be read of
// the state file (for ProgramNote once the main window is there), "" when
// all was read.
QString takeBackWaitingRecords();

}  // namespace tv
