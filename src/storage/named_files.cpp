#include "storage/named_files.h"

#include <QSet>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "platform/cp932.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/owed_fill.h"
#include "storage/record_append.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"

namespace tv {

namespace {

// The ends of the minutes or periods 'records' name, in their order; a
// record without one keeps its place after the record before it.
std::vector<int64_t> orderKeys(const QStringList& records) {
  std::vector<int64_t> keys;
  keys.reserve(size_t(records.size()));
  int64_t last = std::numeric_limits<int64_t>::min();
  for (const QString& r : records) {
    if (const auto end = recordEnd(r)) last = end->secs();
    keys.push_back(last);
  }
  return keys;
}

// The records that move ('moved') among those that wait for their new file
// already ('waiting'), in time order, each list in its own order. Records
// of one instant keep the moved ones first: they began to wait before the
// file was named anew.
QStringList inTimeOrder(const QStringList& moved, const QStringList& waiting) {
  if (waiting.isEmpty()) return moved;
  const std::vector<int64_t> a = orderKeys(moved), b = orderKeys(waiting);
  QStringList out;
  out.reserve(moved.size() + waiting.size());
  qsizetype i = 0, j = 0;
  while (i < moved.size() && j < waiting.size()) {
    if (b[size_t(j)] < a[size_t(i)]) out << waiting[j++];
    else out << moved[i++];
  }
  while (i < moved.size()) out << moved[i++];
  while (j < waiting.size()) out << waiting[j++];
  return out;
}

struct Moved {
  QString to;
  qsizetype count = 0;
};

// Moves each record of 'kind' that waits for 'from' to the file 'fileFor' gives for
// it ("" or 'from' itself: it stays), among the records that wait for that
// file already. Joined, they keep the error of the newer failed write: the
// new file's when records wait for it (they were written after the file
// was named), else the old file's. The state file is brought up to date
// once. Where records went, and how many.
std::vector<Moved> moveWaiting(const QString& from, RecordFile kind,
                               const std::function<QString(const QString&)>& fileFor) {
  WaitingRecords& store = waitingRecords();
  const QString fromKey = waitingFileKey(from);
  // Where each goes, before anything is taken: when nothing goes, the
  // store and its state file stay as they are.
  const QStringList records = store.records(from, kind);
  QStringList staying;
  std::vector<std::pair<QString, QStringList>> going;  // a file, and the records that go to it
  // The entry of 'going' for a file; nullopt for records that stay.
  const auto entryFor = [&](const QString& to) -> std::optional<size_t> {
    const QString key = waitingFileKey(to);
    if (to.isEmpty() || key == fromKey) return std::nullopt;
    size_t k = 0;
    while (k < going.size() && waitingFileKey(going[k].first) != key) ++k;
    if (k == going.size()) going.push_back({to, {}});
    return k;
  };
  // Records that follow each other mostly go to one file: its entry is
  // looked for again only when the file changes.
  std::optional<QString> lastFile;
  std::optional<size_t> lastEntry;
  for (const QString& r : records) {
    const QString to = fileFor(r);
    if (!lastFile || to != *lastFile) {
      lastFile = to;
      lastEntry = entryFor(to);
    }
    if (lastEntry) going[*lastEntry].second << r;
    else staying << r;
  }
  if (going.empty()) return {};

  const int fromError = store.error(from, kind);
  // The rows a fill made stay marked as such wherever they go.
  const QSet<QString> filled = store.take(from, kind).filled;  // 'records', as nothing ran in between
  std::vector<Moved> out;
  QStringList settled{from};
  for (auto& [to, moving] : going) {
    const int toError = store.error(to, kind);
    const WaitingRecords::Taken there = store.take(to, kind);
    store.keep(to, kind, inTimeOrder(moving, there.records), there.records.isEmpty() ? fromError : toError,
               filled + there.filled);
    settled << to;
    out.push_back({to, moving.size()});
  }
  store.keep(from, kind, staying, fromError, filled);
  store.settle(settled, kind);
  return out;
}

QString movedText(const QString& from, const Moved& m, RecordFile kind) {
  return QStringLiteral("設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた") + recordName(kind) +
         QStringLiteral(" (") + recordCount(m.count, kind) +
         QStringLiteral(") は次のﾌｧｲﾙに書き込みます。\r\n元のﾌｧｲﾙ: ") + nativeFilePath(from) +
         QStringLiteral("\r\n") + recordFileLine(m.to, kind);
}

// Whether a follow runs, and what the last one followed.
struct FollowState {
  bool busy = false;  // a follow runs
  bool due = true;    // records began to wait for a file since the last follow
  QString names;      // the names the last follow followed
};
FollowState& followState() {
  static FollowState f;
  return f;
}
// The names the settings give the record files now.
QString namedNow() {
  const SettingVars& v = vars();
  return v.DataFile[0] + u'\n' + v.DataFile[1] + u'\n' + v.LogFile[0] + u'\n' + v.LogFile[1];
}

// Moves what waits, and the owed fills, to the files named now.
void follow() {
  const SettingVars& v = vars();
  followNamedOwedFills(v.DataFile[0], v.DataFile[1]);
  if (waitingRecords().empty()) return;
  const QString rainData = v.DataFile[0], windBase = v.DataFile[1];
  const std::array<QString, 2> logs = v.LogFile;
  const QString rainLogKey = waitingFileKey(logs[0]), windLogKey = waitingFileKey(logs[1]);
  QStringList told;
  // A copy: every move changes the store.
  const std::vector<WaitingRecords::File> files = waitingRecords().files();
  for (const WaitingRecords::File& f : files) {
    if (f.records.isEmpty()) continue;
    const QString key = waitingFileKey(f.name);
    std::function<QString(const QString&)> fileFor;
    switch (f.kind) {
      case RecordFile::RainData:
        if (rainData.isEmpty() || waitingFileKey(rainData) == key) continue;
        fileFor = [&](const QString&) { return rainData; };
        break;
      case RecordFile::WindData: {
        // A monthly file holds the records of its month.
        const auto first = parseWindRecord(cp932::encode(f.records.front()));
        if (windBase.isEmpty() || !first) continue;
        const QString month = windMonthFileName(windBase, first->date);
        if (waitingFileKey(month) == key) continue;
        fileFor = [month](const QString&) { return month; };
        break;
      }
      case RecordFile::AlarmLog:
        // A log the settings name stays whatever its records; another one's
        // records go to the rain log or the wind log by their kind.
        if (key == rainLogKey || key == windLogKey) continue;
        fileFor = [&](const QString& record) {
          const auto log = alarmLogRecordLog(record);
          return log ? logs[size_t(*log)] : QString();
        };
        break;
      case RecordFile::WindDay:
        continue;
    }
    for (const Moved& m : moveWaiting(f.name, f.kind, fileFor)) told << movedText(f.name, m, f.kind);
  }
  if (!told.isEmpty()) tellOnce(told.join(QStringLiteral("\r\n\r\n")), MsgIconInfo);
}

}  // namespace

void namedFilesToFollow() { followState().due = true; }

void followNamedFilesWhenChanged() {
  const FollowState& f = followState();
  if (f.busy || (!f.due && f.names == namedNow())) return;
  followNamedFiles();
}

void followNamedFiles() {
  FollowState& f = followState();
  if (f.busy) return;
  // A write holds records it took: moved or settled from under it, they
  // would be gone from the state file until it ends. The follow waits for
  // the write to settle them.
  if (waitingRecordsTaken()) {
    f.due = true;
    return;
  }
  f.busy = true;
  f.names = namedNow();
  follow();
  // What the follow moved began to wait for the files named now: nothing
  // is due.
  f.due = false;
  f.busy = false;
}

}  // namespace tv
