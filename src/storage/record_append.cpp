#include "storage/record_append.h"

#include <QFile>
#include <QHash>
#include <cerrno>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/msgbox.h"
#include "platform/cp932.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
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

std::optional<DateTime> lastRecordEnd(const QStringList& records) {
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
  // Nothing of the records goes on disk before they do: the clock only
  // where they would lie beyond its reach, and before any of them begins.
  if (const auto end = lastRecordEnd(records)) clockBeforeRecords(*end);
  QStringList done;
  if (!written) written = &done;
  AppendRules rules = rulesOf(kind);
  rules.keepCut = [&](const QString& line) { return keepCutLine(file, kind, line); };
  setFrameBusy(true);
  const int e = appendLines(file, records, rules, written, behind);
  setFrameBusy(false);
  // In their file: the records' end follows them.
  if (e == 0)
    if (const auto end = lastRecordEnd(*written)) recordsOnDisk(*end);
  return e;
}

QString setAsideFilePath() { return stateFolderPath() + QStringLiteral("/set-aside-records.txt"); }

namespace {

const QString kHeldMark = QStringLiteral("# ﾌｧｲﾙの記録: ");
const QString kCutMark = QStringLiteral("# 途中で切れた最後の行:");

// The set-aside file's lines for 'fileLine' (recordFileLine), after the
// line that names the file and when: appended, the file made when missing.
// 0 or an errno.
int writeSetAside(const QString& fileLine, const QString& lines) {
  const QString text = QStringLiteral("# ") + prgClock().now().format(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u' ' +
                       fileLine + u'\n' + lines;
  const QString aside = setAsideFilePath();
  const QByteArray bytes = text.toUtf8();
  int e = appendFileDurably(aside, bytes, Links::Own);
  if (e == ENOENT) e = writeFileDurably(aside, bytes);
  return e;
}

// The records in the way (file key and kind -> the file's record) of
// records that could not be kept aside.
QHash<QString, QString>& inTheWay() {
  static QHash<QString, QString> held;
  return held;
}
QString inTheWayKey(const QString& file, RecordFile kind) {
  return QString::number(int(kind)) + u' ' + waitingFileKey(file);
}

// The records the set-aside file holds for the file its lines name
// 'fileLine'. A record is matched by its text alone: the file's record in
// its way may be another one by now (records written after it).
QSet<QString> setAsideFor(const QString& fileLine) {
  QSet<QString> out;
  QFile f;
  if (openForReading(f, setAsideFilePath(), Links::Own) != 0) return out;
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  const QString ending = u' ' + fileLine;
  bool ours = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.startsWith(kHeldMark)) {
      if (ours && i + 1 < lines.size()) out.insert(lines[i + 1]);
      ++i;  // the record's own line
    } else if (l.startsWith(QStringLiteral("# "))) {
      ours = l.endsWith(ending);
    }
  }
  return out;
}

}  // namespace

QString recordInTheWay(const QString& file, RecordFile kind) {
  return inTheWay().value(inTheWayKey(file, kind));
}

std::vector<WaitAgain> settleBehind(const QString& file, RecordFile kind, const std::vector<RecordBehind>& behind,
                                    const QSet<QString>& filled) {
  std::vector<WaitAgain> again;
  WaitAgain otherKind{{}, ErrRecordKind};
  std::vector<const RecordBehind*> observed;
  for (const RecordBehind& b : behind) {
    if (b.otherKind) otherKind.records << b.record;
    else if (!filled.contains(b.record)) observed.push_back(&b);
  }
  if (!otherKind.records.isEmpty()) again.push_back(otherKind);
  const QString fileLine = recordFileLine(file, kind);
  // Set aside before, and the run ended before it forgot them: once is
  // enough, and told already.
  if (!observed.empty()) {
    const QSet<QString> aside = setAsideFor(fileLine);
    if (!aside.isEmpty())
      std::erase_if(observed, [&](const RecordBehind* b) { return aside.contains(b->record); });
  }
  if (observed.empty()) return again;
  // The set-aside file names the file and, for each record, the file's
  // record in its way; the records themselves stand as their file has them,
  // ready to be copied in.
  QString text;
  for (const RecordBehind* b : observed) text += kHeldMark + b->held + u'\n' + b->record + u'\n';
  const QString aside = setAsideFilePath();
  if (writeSetAside(fileLine, text) != 0) {
    // They wait; the write box names the first one's record in its way.
    inTheWay().insert(inTheWayKey(file, kind), observed.front()->held);
    WaitAgain order{{}, ErrRecordOrder};
    for (const RecordBehind* b : observed) order.records << b->record;
    again.push_back(order);
    return again;
  }
  inTheWay().remove(inTheWayKey(file, kind));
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
  return again;
}

bool keepCutLine(const QString& file, RecordFile kind, const QString& line) {
  const QString fileLine = recordFileLine(file, kind);
  if (writeSetAside(fileLine, kCutMark + u'\n' + line + u'\n') != 0) return false;
  tellOnce(QStringLiteral("ﾌｧｲﾙの最後の行は改行で終わっていない途中で切れた記録 (停電などで書き込みが中断した記録) "
                          "のため、\r\nﾌｧｲﾙから除いて別に保存しました。\r\n") +
           fileLine + QStringLiteral("\r\n除いた行: ") + line + QStringLiteral("\r\n保存したﾌｧｲﾙ: ") +
           nativeFilePath(setAsideFilePath()));
  return true;
}

}  // namespace tv
