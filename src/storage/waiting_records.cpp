#include "storage/waiting_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "common/app_state.h"
#include "platform/cp932.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/owed_fill.h"
#include "storage/rain_data_file.h"
#include "storage/record_append.h"
#include "storage/registry.h"
#include "storage/wind_files.h"

namespace tv {

namespace {
const QByteArray kHeader = QByteArrayLiteral("Tarvelo waiting records 1");
// A year of one-minute wind records waiting is some 30 MB, each record a
// line and a block's end line: more than this is no state file of the
// program's, and is not read to its end.
constexpr qint64 kStateFileLimit = qint64(128) << 20;

struct KindName {
  RecordFile kind;
  QByteArray name;
};
// Nothing waits for the wind day file: it has no name here.
const KindName kKinds[] = {
    {RecordFile::RainData, QByteArrayLiteral("RainData")},
    {RecordFile::WindData, QByteArrayLiteral("WindData")},
    {RecordFile::AlarmLog, QByteArrayLiteral("AlarmLog")},
};

QByteArray kindName(RecordFile kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return {};
}

std::optional<RecordFile> kindNamed(QByteArrayView name) {
  for (const KindName& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

// Paths and records are single lines in the file.
QByteArray escaped(const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (!bytes.contains('\\') && !bytes.contains('\n') && !bytes.contains('\r')) return bytes;
  bytes.replace("\\", "\\\\");
  bytes.replace("\n", "\\n");
  bytes.replace("\r", "\\r");
  return bytes;
}

QString unescaped(QByteArrayView bytes) {
  if (!bytes.contains('\\')) return QString::fromUtf8(bytes);
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\\' && i + 1 < bytes.size()) {
      const char n = bytes[++i];
      c = n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    out += c;
  }
  return QString::fromUtf8(out);
}

// Whether 'record' reads as a record of a file of 'kind': a line that does
// not is no record this program wrote, and never goes into a data file.
bool readsAs(const QString& record, RecordFile kind) {
  switch (kind) {
    case RecordFile::RainData: return dataRecordKey(record).has_value();
    case RecordFile::WindData: return parseWindRecord(cp932::encode(record)).has_value();
    case RecordFile::AlarmLog: return !alarmLogRecordStamp(record).isEmpty();
    case RecordFile::WindDay: break;
  }
  return false;
}

using Block = WaitingRecords::Block;

// The lines of 'files' (without the header): a file line, its records and
// its end line each. A file may have several such blocks: their records
// follow each other. A file that waits for the file of the state file's
// last block ('last', when given) with its error continues it: its record
// lines and a new end line only. 'last' becomes the last block written.
void appendBlocks(QByteArray& out, const std::vector<WaitingRecords::File>& files, std::optional<Block>* last) {
  qsizetype size = out.size();
  for (const WaitingRecords::File& f : files) {
    size += f.name.size() + 32;
    for (const QString& r : f.records) size += r.size() + 8;
  }
  out.reserve(size);
  for (const WaitingRecords::File& f : files) {
    qsizetype count = 0;
    if (last && *last && (*last)->name == f.name && (*last)->kind == f.kind && (*last)->error == f.error) {
      count = (*last)->count;
    } else {
      out += "file " + kindName(f.kind) + ' ' + QByteArray::number(f.error) + ' ' + escaped(f.name) + '\n';
    }
    for (const QString& r : f.records) out += (f.filled.contains(r) ? "filled " : "record ") + escaped(r) + '\n';
    count += f.records.size();
    out += "end " + QByteArray::number(count) + '\n';
    if (last) *last = Block{f.name, f.kind, f.error, count};
  }
}

QByteArray stateText(const std::vector<WaitingRecords::File>& files, std::optional<Block>* last) {
  QByteArray out = kHeader + '\n';
  if (last) last->reset();
  appendBlocks(out, files, last);
  return out;
}

// Adds 'records' of 'name' (a key) to 'files', after those of the same
// file and kind; 'filled' among them a fill made.
void addRecords(std::vector<WaitingRecords::File>& files, const QString& name, RecordFile kind,
                const QStringList& records, int error, const QSet<QString>& filled) {
  for (WaitingRecords::File& f : files)
    if (f.name == name && f.kind == kind) {
      f.records += records;
      f.error = error;
      f.filled.unite(filled);
      return;
    }
  files.push_back({name, kind, records, error, filled});
}

// What a state file's bytes hold, and whether they were read whole.
struct StateRead {
  std::vector<WaitingRecords::File> files;
  bool whole = true;
};

StateRead readState(const QByteArray& bytes) {
  StateRead out;
  qsizetype pos = 0;
  bool first = true;
  WaitingRecords::File* open = nullptr;  // the file whose records follow
  bool skipping = false;                 // the records of a file line that did not read
  bool ended = false;                    // the open block had an end line
  qsizetype sinceEnd = 0;                // records read after its last end line
  // The block before a file line (or the end of the file) is over: records
  // after its last end line, or a block without any, were cut off.
  auto closeBlock = [&] {
    if ((open && (!ended || sinceEnd > 0)) || (skipping && !ended)) out.whole = false;
    open = nullptr;
    skipping = false;
    ended = false;
    sinceEnd = 0;
  };
  while (pos < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) {
      // A line cut off (the file cut short): not taken.
      out.whole = false;
      break;
    }
    const QByteArrayView line = QByteArrayView(bytes).sliced(pos, end - pos);
    pos = end + 1;
    if (first) {
      first = false;
      // Not the program's: nothing of it is taken.
      if (line != kHeader) {
        out.whole = false;
        return out;
      }
      continue;
    }
    const qsizetype space = line.indexOf(' ');
    const QByteArrayView word = space < 0 ? line : line.first(space);
    const QByteArrayView rest = space < 0 ? QByteArrayView() : line.sliced(space + 1);
    if (word == "record" || word == "filled") {
      if (open) {
        const QString record = unescaped(rest);
        if (readsAs(record, open->kind)) {
          open->records << record;
          if (word == "filled") open->filled.insert(record);
          ++sinceEnd;
          continue;
        }
      }
      // A record that does not read, or of no file.
      if (open || !skipping) out.whole = false;
      continue;
    }
    if (word == "end" && (open || skipping)) {
      // Records passed over: the count tells.
      if (open && rest.toByteArray().toLongLong() != open->records.size()) out.whole = false;
      ended = true;
      sinceEnd = 0;
      continue;
    }
    closeBlock();
    if (word == "file") {
      // "file <kind> <error> <path>"
      const qsizetype a = rest.indexOf(' ');
      const qsizetype b = a < 0 ? -1 : rest.indexOf(' ', a + 1);
      std::optional<RecordFile> kind;
      bool ok = false;
      int error = 0;
      QString path;
      if (b > 0) {
        kind = kindNamed(rest.first(a));
        error = rest.sliced(a + 1, b - a - 1).toByteArray().toInt(&ok);
        path = unescaped(rest.sliced(b + 1));
      }
      if (kind && ok && QDir::isAbsolutePath(path)) {
        out.files.push_back({path, *kind, {}, error, {}});
        open = &out.files.back();
        continue;
      }
      skipping = true;
    }
    out.whole = false;
  }
  closeBlock();
  // No line at all (an empty file) is not the program's either.
  if (first) out.whole = false;
  // A file line whose records were all passed over keeps nothing.
  std::erase_if(out.files, [](const WaitingRecords::File& f) { return f.records.isEmpty(); });
  return out;
}

bool sameFiles(const std::vector<WaitingRecords::File>& a, const std::vector<WaitingRecords::File>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].error != b[i].error || a[i].name != b[i].name ||
        a[i].records != b[i].records || a[i].filled != b[i].filled)
      return false;
  return true;
}

// Whether 'f' is the entry of the file keyed 'key' for records of 'kind'.
bool isEntry(const WaitingRecords::File& f, const QString& key, RecordFile kind) {
  return f.kind == kind && waitingFileKey(f.name) == key;
}

// The key of a file's records of one kind, for the place taken records
// come back to.
QString placeKey(const QString& key, RecordFile kind) { return kindName(kind) + u' ' + key; }

}  // namespace

QString asideFileName(const QString& path) {
  QString name = path + QStringLiteral(".bad");
  for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n) name = path + QStringLiteral(".bad") + QString::number(n);
  return name;
}

int appendBlocked(const QString& file, RecordFile kind) {
  if (const int e = appendObstacle(file, recordKindOf(kind), prgClock().now())) return e;
  return appendProbe(file);
}

namespace {
// 'records' wait in the run's store; the records' end follows them once
// the store is on disk (settleWaiting).
void keepInJournal(WaitingRecords& store, const QString& file, RecordFile kind, const QStringList& records,
                   int error, const QSet<QString>& filled) {
  store.keep(file, kind, records, error, filled);
  if (error == ErrRecordAhead || error == ErrRecordKind) return;
  if (const auto end = lastRecordEnd(records)) recordsAwaitJournal(*end);
}
}  // namespace

void joinWaiting(const QString& file, RecordFile kind, const QStringList& records, int error,
                 const QSet<QString>& filled) {
  if (records.isEmpty()) return;
  if (error != ErrRecordAhead && error != ErrRecordKind)
    if (const auto end = lastRecordEnd(records)) clockBeforeRecords(*end);
  keepInJournal(waitingRecords(), file, kind, records, error, filled);
}

void waitForBusyFile(const QString& file, RecordFile kind, const QStringList& records) {
  if (records.isEmpty()) return;
  joinWaiting(file, kind, records, waitingRecords().error(file, kind), {});
  settleWaiting({}, kind);
}

void settleWaiting(const QStringList& files, RecordFile kind) {
  WaitingRecords& store = waitingRecords();
  store.settle(files, kind);
  if (store.saveError() == 0) journalOnDisk();
}

QString waitingFileKey(const QString& file) {
  if (file.isEmpty()) return file;
  return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

QStringList WaitingRecords::records(const QString& file, RecordFile kind) const {
  if (files_.empty()) return {};
  const QString key = waitingFileKey(file);
  for (const File& f : files_)
    if (isEntry(f, key, kind)) return f.records;
  return {};
}

int WaitingRecords::error(const QString& file, RecordFile kind) const {
  if (files_.empty()) return 0;
  const QString key = waitingFileKey(file);
  for (const File& f : files_)
    if (isEntry(f, key, kind)) return f.error;
  return 0;
}

WaitingRecords::Taken WaitingRecords::take(const QString& file, RecordFile kind) {
  if (files_.empty()) return {};
  const QString key = waitingFileKey(file);
  for (auto it = files_.begin(); it != files_.end(); ++it)
    if (isEntry(*it, key, kind)) {
      Taken out{std::move(it->records), std::move(it->filled)};
      appendOnly_ = false;
      // Until the write's outcome is settled, the state file holds them.
      taken_.push_back({it->name, it->kind, out.records, it->error, out.filled});
      // Given back, they wait in their place again.
      takenAt_.insert(placeKey(key, kind), size_t(it - files_.begin()));
      files_.erase(it);
      return out;
    }
  return {};
}

void WaitingRecords::keep(const QString& file, RecordFile kind, const QStringList& records, int error,
                          const QSet<QString>& filled) {
  if (records.isEmpty()) return;
  // Only the marks of records that wait are kept.
  QSet<QString> marks;
  if (!filled.isEmpty())
    for (const QString& r : records)
      if (filled.contains(r)) marks.insert(r);
  const QString key = waitingFileKey(file);
  if (appendOnly_) addRecords(appended_, key, kind, records, error, marks);
  for (File& f : files_)
    if (isEntry(f, key, kind)) {
      f.records += records;
      f.error = error;
      f.filled.unite(marks);
      return;
    }
  const auto at = takenAt_.constFind(placeKey(key, kind));
  if (at != takenAt_.cend() && *at < files_.size())
    files_.insert(files_.begin() + std::ptrdiff_t(*at), {file, kind, records, error, marks});
  else
    files_.push_back({file, kind, records, error, marks});
  // Records of a file that none waited for: it may be one the settings no
  // longer name (taken back from the state file, kept by a writer that
  // knew the old name).
  namedFilesToFollow();
}

void WaitingRecords::settle(const QStringList& files, RecordFile kind) {
  takenAt_.clear();
  if (!taken_.empty()) {
    QStringList keys;
    for (const QString& f : files) keys << waitingFileKey(f);
    std::erase_if(taken_, [&](const File& t) { return t.kind == kind && keys.contains(waitingFileKey(t.name)); });
  }
  save();
}

void WaitingRecords::clear() {
  files_.clear();
  taken_.clear();
  takenAt_.clear();
  saved_.clear();
  appended_.clear();
  appendOnly_ = false;
  lastBlock_.reset();
  saveError_ = 0;
  if (!stateFile_.isEmpty()) removeFileDurably(stateFile_, Links::Own);
}

std::vector<WaitingRecords::File> WaitingRecords::image() const {
  std::vector<File> out;
  out.reserve(files_.size() + taken_.size());
  const auto add = [&](const File& f) {
    addRecords(out, waitingFileKey(f.name), f.kind, f.records, f.error, f.filled);
  };
  // Taken records are older than those kept since.
  for (const File& t : taken_) add(t);
  for (const File& f : files_) add(f);
  return out;
}

void WaitingRecords::save() {
  if (stateFile_.isEmpty()) return;
  // Records only added since the file was written: they go to its end, and
  // a save costs what was added, however much waits.
  if (appendOnly_ && saveError_ == 0 && !saved_.empty()) {
    if (appended_.empty()) return;
    QByteArray blocks;
    std::optional<Block> last = lastBlock_;
    appendBlocks(blocks, appended_, &last);
    if (appendFileDurably(stateFile_, blocks, Links::Own) == 0) {
      for (const File& a : appended_) addRecords(saved_, a.name, a.kind, a.records, a.error, a.filled);
      appended_.clear();
      lastBlock_ = std::move(last);
      return;
    }
    // Written whole instead.
  }
  appendOnly_ = false;
  appended_.clear();
  std::vector<File> now = image();
  if (saveError_ != 0 || !sameFiles(now, saved_)) {
    std::optional<Block> last;
    const int e = now.empty() ? removeFileDurably(stateFile_, Links::Own) : writeFileDurably(stateFile_, stateText(now, &last));
    saveError_ = e == 0 ? 0 : fileErrorFromErrno(e, stateFile_);
    if (e != 0) {
      lastBlock_.reset();
      return;
    }
    saved_ = std::move(now);
    lastBlock_ = std::move(last);
  }
  // The file holds what waits: what is added from now on goes to its end
  // (while nothing is taken for a write).
  appendOnly_ = taken_.empty();
}

QString WaitingRecords::load() {
  if (stateFile_.isEmpty()) return {};
  QFileInfo info(stateFile_);
  if (!info.exists() && !info.isSymLink()) return {};
  QFile f;
  QByteArray bytes;
  // Only this user's own file in a folder of this user's own: another
  // user's file at its name is none (ENOENT), and a folder of another
  // user's is neither read nor written (EPERM; told as a state folder that
  // cannot be made).
  int error = openForReading(f, stateFile_, Links::Own);
  if (error == ENOENT || error == EPERM) return {};
  const bool opened = error == 0;
  if (opened) {
    bytes = f.read(kStateFileLimit);
    if (f.error() != QFileDevice::NoError) error = EIO;
  }
  StateRead read;
  if (error == 0) read = readState(bytes);
  // A file larger than the limit was not read to its end.
  if (opened && !f.atEnd()) read.whole = false;
  f.close();
  const bool wasEmpty = files_.empty() && taken_.empty();
  // What is taken back is in the file already; records that join it start
  // a block of their own.
  appendOnly_ = false;
  appended_.clear();
  lastBlock_.reset();
  int taken = 0;
  for (File& file : read.files) {
    taken += int(file.records.size());
    keep(file.name, file.kind, file.records, file.error, file.filled);
  }
  if (error == 0 && read.whole) {
    // The file holds what waits now, unless records waited before.
    if (wasEmpty) {
      saved_ = image();
      appendOnly_ = true;
    } else {
      save();
    }
    return {};
  }
  // Kept aside, never deleted: someone may read it.
  const QString aside = asideFileName(stateFile_);
  const bool setAside =
      ::rename(QFile::encodeName(stateFile_).constData(), QFile::encodeName(aside).constData()) == 0;
  // What was taken is kept on disk anew.
  saved_.clear();
  save();
  QString text = error != 0 ? QStringLiteral("前回書き込めなかったﾃﾞｰﾀの保存ﾌｧｲﾙを読み込めません: ") +
                                  fileErrorText(fileErrorFromErrno(error, stateFile_))
                            : QStringLiteral("前回書き込めなかったﾃﾞｰﾀの保存ﾌｧｲﾙに読み込めない部分がありました。");
  if (taken > 0) text += QStringLiteral("\r\n読み込めたﾃﾞｰﾀ (%1件) は書き込みを待ちます。").arg(taken);
  text += QStringLiteral("\r\n") + waitingStateFileLine(stateFile_);
  if (setAside) text += QStringLiteral("\r\n元のﾌｧｲﾙは次の名前で残してあります: ") + nativeFilePath(aside);
  return text;
}

namespace {
WaitingRecords& runStore() {
  static WaitingRecords store(waitingRecordsStateFile());
  return store;
}
}  // namespace

WaitingRecords& waitingRecords() { return runStore(); }

bool waitingRecordsTaken() { return runStore().writing(); }

QString waitingRecordsStateFile() { return stateFolderPath() + QStringLiteral("/waiting-records.txt"); }

int writeAfterWaiting(const QString& file, RecordFile kind, const QStringList& records,
                      const QSet<QString>& filled) {
  // Records that waited for a file named before go with this write.
  followNamedFilesWhenChanged();
  WaitingRecords& store = waitingRecords();
  if (!store.records(file, kind).isEmpty()) {
    if (const int e = appendBlocked(file, kind)) {
      joinWaiting(file, kind, records, e, filled);
      settleWaiting({}, kind);
      return e;
    }
  }
  auto [all, fills] = store.take(file, kind);
  all += records;
  fills.unite(filled);
  // The fill owed since a screen opened on the file while it could not be
  // read (owed_fill.h), once it can be.
  if (kind == RecordFile::RainData) {
    const QStringList owed = owedRainFill(file, all);
    for (const QString& r : owed) fills.insert(r);
    mergeFillRows(all, owed);
  }
  if (all.isEmpty()) return 0;
  std::vector<RecordBehind> behind;
  int e = appendRecordLines(file, kind, all, nullptr, &behind);
  if (e != 0) {
    keepInJournal(store, file, kind, all, e, fills);
  } else {
    // What the file could not take holds back nothing: a fill's row goes,
    // an observed record is kept aside, or waits while it cannot be; a
    // line of another kind waits for a file of its own kind.
    for (const WaitAgain& w : settleBehind(file, kind, behind, fills)) {
      keepInJournal(store, file, kind, w.records, w.error, fills);
      if (e == 0) e = w.error;
    }
  }
  settleWaiting({file}, kind);
  return e;
}

int appendDataRecords(const QString& file, const QStringList& records, const QSet<QString>& filled) {
  return writeAfterWaiting(file, RecordFile::RainData, records, filled);
}

}  // namespace tv
