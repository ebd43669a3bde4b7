#include "storage/write_faults.h"

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/record_append.h"
#include "storage/registry.h"
#include "storage/wind_files.h"

#include <utility>
#include <vector>

namespace tv {

namespace {
// The date and time a record names, as the boxes show them.
QString recordStamp(const QString& record, RecordFile kind) {
  if (kind == RecordFile::AlarmLog) return alarmLogRecordStamp(record);
  // Data records: "2004/05/01,13:59,..." and "2007/04/30,23:50-00,...".
  const QStringList items = record.split(u',');
  return items.size() < 2 ? record : items[0] + u' ' + items[1];
}
}  // namespace

QString waitingRecordsLine(const QString& file, RecordFile kind) {
  const QStringList records = waitingRecords().records(file, kind);
  if (records.isEmpty()) return {};
  const QString line = QStringLiteral("書き込みを待っている") + recordName(kind) + QStringLiteral(": ");
  if (records.size() == 1) return line + recordStamp(records.front(), kind);
  // Records, not a span: those between the first and the last may be in
  // the file already.
  return line + recordCount(records.size(), kind) + QStringLiteral(" (最初 ") + recordStamp(records.front(), kind) +
         QStringLiteral("、最後 ") + recordStamp(records.back(), kind) + u')';
}

namespace {
// The lines that tell that what waits is not kept on disk either: the
// state file's error and its name.
QString stateFaultText() {
  const WaitingRecords& store = waitingRecords();
  // A file in the state folder's way is told as such, not as a path that
  // is not found.
  const QString inTheWay = stateFolderInTheWayText();
  const QString why = inTheWay.isEmpty() ? QStringLiteral(": ") + fileErrorText(store.saveError())
                                         : QStringLiteral("。\r\n") + inTheWay;
  return QStringLiteral("書き込みを待っているﾃﾞｰﾀを保存できません") + why + QStringLiteral("\r\n") +
         waitingStateFileLine(store.stateFile());
}

// A failed write's box without the state file's lines.
QString fileFaultText(int error, const QString& file, RecordFile kind) {
  // The error, the file, and the record that stands in the way of a file
  // that is not continued (dated ahead of the clock, or of another kind),
  // or of the record that could not follow the file's records.
  QString text = fileErrorText(error);
  text += QStringLiteral("\r\n") + recordFileLine(file, kind);
  const QString held = error == ErrRecordOrder ? recordInTheWay(file, kind) : QString();
  text += held.isEmpty() ? appendObstacleRecords(file, error) : QStringLiteral("\r\nﾌｧｲﾙの記録: ") + held;
  const QString waiting = waitingRecordsLine(file, kind);
  if (!waiting.isEmpty()) text += QStringLiteral("\r\n") + waiting;
  // A file that is not continued: the first record that waits, with its
  // values, beside the record in its way.
  if (error == ErrRecordAhead || error == ErrRecordKind || error == ErrRecordOrder) {
    const QStringList records = waitingRecords().records(file, kind);
    if (!records.isEmpty()) text += QStringLiteral("\r\n最初の待っている記録: ") + records.front();
  }
  // Such a record waits only while it cannot be kept aside either.
  if (error == ErrRecordOrder)
    text += QStringLiteral("\r\n別に保存するﾌｧｲﾙにも書き込めません: ") + nativeFilePath(setAsideFilePath());
  // Nothing waits for the day file (it is written whole): its box, which
  // counts as the wind data file's, names the wind records that wait.
  if (kind == RecordFile::WindDay)
    for (const WaitingRecords::File& f : waitingRecords().files())
      if (f.kind == RecordFile::WindData)
        text += QStringLiteral("\r\n") + recordFileLine(f.name, f.kind) + QStringLiteral("\r\n") +
                waitingRecordsLine(f.name, f.kind);
  return text;
}
}  // namespace

QString writeFaultText(int error, const QString& file, RecordFile kind) {
  QString text = fileFaultText(error, file, kind);
  // What waits cannot be kept on disk either: it is lost with the program.
  if (waitingRecords().saveError() != 0) text += QStringLiteral("\r\n") + stateFaultText();
  return text;
}

void postClockFault(ObservationMessages& messages, int64_t period) {
  if (!clockNotKept()) return;
  messages.writeFault([clock = prgClock().now()] { return clockSaveFaultText(clock); }, settingsStore().fileName(),
                      ErrPermission, period);
}

void tellOnce(const QString& text, int style) { queueToldOnce(text, style); }

QStringList takeToldOnce() {
  QStringList texts;
  for (const ToldOnceNotice& t : takeToldOnceNotices()) texts << t.text;
  return texts;
}

void postWriteFault(ObservationMessages& messages, int error, const QString& file, RecordFile kind, int64_t period,
                    const QString& sameAs) {
  // Every write may have put the clock on disk (clockBeforeRecords).
  postClockFault(messages, period);
  // What a write has to tell once, whatever its outcome.
  messages.postToldOnce(fileWriteTitle());
  if (error == 0) return;
  messages.writeFault([=] { return writeFaultText(error, file, kind); }, sameAs.isEmpty() ? file : sameAs, error,
                      period);
}

bool RetryGate::due(bool newRecords, bool waiting, int64_t period) {
  if (!newRecords && !waiting) return false;
  const int64_t now = prgClock().now().secs();
  if (!newRecords && last_ && now >= *last_ && now - *last_ < period) return false;
  last_ = now;
  return true;
}

void saveWindRecords(ObservationMessages& messages, WindDataAppender& appender, const QString& baseName,
                     const std::vector<WindRecord>& records, int64_t period) {
  // Records that waited for the files of another base name go to this
  // one's (the append follows the named files first).
  if (records.empty() && appender.pendingCount() == 0) return;
  postWriteFault(messages, appender.append(baseName, records), appender.failedFile(), RecordFile::WindData, period,
                 baseName);
}

bool writeWaitingAtExit(bool operatorThere) {
  // What waits for a file the settings no longer name is tried, and told,
  // under the file they name now: the old one is neither made nor written.
  followNamedFilesWhenChanged();
  WaitingRecords& store = waitingRecords();
  // One last try for each file; a copy, as every try takes the file's
  // records and gives back those that failed.
  const std::vector<WaitingRecords::File> files = store.files();
  for (const WaitingRecords::File& f : files) {
    switch (f.kind) {
      case RecordFile::RainData:
        appendDataRecords(f.name, {});
        break;
      case RecordFile::AlarmLog:
        writeAfterWaiting(f.name, f.kind, {});
        break;
      case RecordFile::WindData:
        // A monthly file is its base name and "YYMM.csv".
        if (f.name.size() > 8) WindDataAppender().append(f.name.left(f.name.size() - 8), {});
        break;
      case RecordFile::WindDay:
        break;
    }
  }
  QString text = waitingAtExitText();
  // What the last tries have to tell once goes in the same box or note.
  for (const QString& t : takeToldOnce()) text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + t;
  if (text.isEmpty()) return true;
  tellWaitingAtExit(text, operatorThere);
  return waitingRecords().empty();
}

QString waitingAtExitText() {
  const WaitingRecords& store = waitingRecords();
  if (store.empty()) return {};
  // Kept on disk, they are taken back at the next start and written at the
  // first write to their file that works then (a screen's, or the last try
  // at the end of that run); only what cannot be kept is lost.
  QString text = store.saveError() == 0
                     ? QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは保存してあり、次回の起動後、"
                                      "観測画面がそのﾌｧｲﾙに書き込む時か、ﾌﾟﾛｸﾞﾗﾑの終了時に、"
                                      "書き込めれば書き込みます。\r\n") +
                           waitingStateFileLine(store.stateFile())
                     : QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは、ﾌﾟﾛｸﾞﾗﾑの終了とともに失われます。\r\n") +
                           stateFaultText();
  for (const WaitingRecords::File& f : store.files())
    text += QStringLiteral("\r\n\r\n") + fileFaultText(f.error, f.name, f.kind);
  return text;
}

void tellWaitingAtExit(const QString& text, bool operatorThere) {
  ExitNotice(operatorThere, text, waitingRecords().saveError() == 0 ? MsgIconWarn : MsgIconStop,
             fileWriteTitle());
}

QString takeBackWaitingRecords() {
  const QString text = waitingRecords().load();
  // What an earlier run kept for a file the settings no longer name waits
  // for the one they name now.
  followNamedFilesWhenChanged();
  return text.isEmpty() ? text : noteLine(QStringLiteral("読み込みｴﾗｰ"), text);
}

}  // namespace tv
