#include "storage/record_append.h"

#include <cerrno>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/msgbox.h"
#include "platform/cp932.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"

namespace tv {

RecordKind recordKindOf(RecordFile kind) {
  switch (kind) {
    case RecordFile::RainData: return RecordKind::Rain;
    case RecordFile::WindData: return RecordKind::Wind;
    case RecordFile::AlarmLog: return RecordKind::AlarmLog;
    case RecordFile::WindDay: break;
  }
  return RecordKind::None;
}

namespace {

AppendRules rulesOf(RecordFile kind) {
  switch (kind) {
    case RecordFile::RainData: return rainDataAppendRules();
    case RecordFile::WindData: return windDataAppendRules();
    case RecordFile::AlarmLog: return alarmLogAppendRules();
    case RecordFile::WindDay: break;
  }
  return {};
}

// How many pairs a box shows; the set-aside file holds them all.
constexpr size_t kPairsShown = 3;

}  // namespace

std::optional<DateTime> recordEnd(const QString& record) {
  const RecordLine line = recordLineOf(cp932::encode(record));
  if (line.kind == RecordKind::None) return std::nullopt;
  return line.end;
}

std::optional<DateTime> recordsEnd(const QStringList& records) {
  for (auto it = records.crbegin(); it != records.crend(); ++it)
    if (const auto end = recordEnd(*it)) return end;
  return std::nullopt;
}

int appendRecordLines(const QString& file, RecordFile kind, const QStringList& records, QStringList* written,
                      std::vector<RecordBehind>* behind) {
  if (written) written->clear();
  if (behind) behind->clear();
  if (records.isEmpty()) return 0;
  if (const int e = appendObstacle(file, recordKindOf(kind), prgClock().now())) return e;
  if (const auto end = recordsEnd(records)) keepClockFor(*end);
  setFrameBusy(true);
  const int e = appendLines(file, records, rulesOf(kind), written, behind);
  setFrameBusy(false);
  return e;
}

QString setAsideFilePath() { return stateFolderPath() + QStringLiteral("/set-aside-records.txt"); }

QStringList settleBehind(const QString& file, RecordFile kind, const std::vector<RecordBehind>& behind,
                         const QSet<QString>& filled, int* error) {
  if (error) *error = 0;
  std::vector<const RecordBehind*> observed;
  for (const RecordBehind& b : behind)
    if (!filled.contains(b.record)) observed.push_back(&b);
  if (observed.empty()) return {};
  // The set-aside file names the file and, for each record, the file's
  // record in its way; the records themselves stand as their file has them,
  // ready to be copied in.
  QString text = QStringLiteral("# ") + prgClock().now().format(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u' ' +
                 recordFileLine(file, kind) + u'\n';
  for (const RecordBehind* b : observed)
    text += QStringLiteral("# ﾌｧｲﾙの記録: ") + b->held + u'\n' + b->record + u'\n';
  const QString aside = setAsideFilePath();
  const QByteArray bytes = text.toUtf8();
  int e = appendFileDurably(aside, bytes);
  if (e == ENOENT) e = writeFileDurably(aside, bytes);
  if (e != 0) {
    if (error) *error = fileErrorFromErrno(e, aside);
    QStringList again;
    for (const RecordBehind* b : observed) again << b->record;
    return again;
  }
  QString box = QStringLiteral("次の記録は、ﾌｧｲﾙに同じ時刻の違う記録があるか、ﾌｧｲﾙの最後の記録より前の記録のため、\r\n"
                               "ﾌｧｲﾙには書き込まずに別に保存しました。この後の記録はﾌｧｲﾙに書き込みます。\r\n") +
                recordFileLine(file, kind);
  for (size_t i = 0; i < observed.size() && i < kPairsShown; ++i)
    box += QStringLiteral("\r\nﾌｧｲﾙの記録: ") + observed[i]->held + QStringLiteral("\r\n観測した記録: ") +
           observed[i]->record;
  if (observed.size() > kPairsShown)
    box += QStringLiteral("\r\nほか %1件").arg(qsizetype(observed.size() - kPairsShown));
  box += QStringLiteral("\r\n保存したﾌｧｲﾙ: ") + nativeFilePath(aside);
  tellOnce(box);
  return {};
}

}  // namespace tv
