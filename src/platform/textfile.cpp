#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"
#include "platform/durable_file.h"
#include "platform/file_open.h"

namespace tv {

void (*appendTimesSeen)(struct timespec& modified, struct timespec& changed) = nullptr;

int fileErrorFromErrno(int err, const QString& path) {
  switch (err) {
    case 0: return ErrNone;
    case ENOENT: {
      QFileInfo fi(path);
      QString dir = fi.absolutePath();
      if (!QFileInfo(dir).isDir()) return ErrPathNotFound;
      return ErrFileNotFound;
    }
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrDiskFull;
    case EMFILE:
    case ENFILE: return ErrTooManyFiles;
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return ErrPathFileAccess;
    case EEXIST: return ErrFileExists;
    case kOtherUsersFileError: return ErrOtherUsersFile;
    case ENXIO:
    case ENODEV: return ErrDeviceUnavailable;
    case EIO:
    default: return ErrDeviceIO;
  }
}

namespace {
// A line of a file as text: the file's code ('code', which may look through
// the file for it) is asked for only by a line beyond ASCII.
template <class Code>
QString lineText(QByteArrayView line, Code&& code, bool* ok = nullptr) {
  for (const char c : line)
    if (static_cast<unsigned char>(c) >= 0x80) return decodeLine(line, code(), ok);
  if (ok) *ok = true;
  return QString::fromLatin1(line);
}

QByteArray encodeLines(const QStringList& lines, TextCode code = TextCode::Cp932, const char* lineEnd = "\r\n") {
  QByteArray bytes;
  for (const QString& l : lines) {
    bytes += encodeText(l, code);
    bytes += lineEnd;
  }
  return bytes;
}
}  // namespace

namespace {
// The reader's block: large enough that a read costs little per line, small
// enough to stay in the processor's cache while its lines are parsed.
constexpr qsizetype kReadBlock = 256 * 1024;
}  // namespace

namespace {
std::atomic<int64_t> bytesRead{0};
void countBytesRead(int64_t n) { bytesRead.fetch_add(n, std::memory_order_relaxed); }
}  // namespace

int64_t fileBytesRead() { return bytesRead.load(std::memory_order_relaxed); }

LineReader::~LineReader() { close(); }

void LineReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int LineReader::open(const QString& path) {
  close();
  path_ = path;
  code_.reset();
  base_ = pos_ = end_ = size_ = 0;
  line_ = 0;
  error_ = 0;
  eof_ = true;
  complete_ = true;
  bom_ = false;
  if (path.isEmpty()) return ErrBadFileName;
  fd_ = openRegularFile(path, O_RDONLY, Links::Any);
  if (fd_ < 0) return fileErrorFromErrno(errno, path);
  struct stat st {};
  stamp_ = {};
  if (::fstat(fd_, &st) == 0) {
    size_ = st.st_size > 0 ? static_cast<qsizetype>(st.st_size) : 0;
    stamp_ = {int64_t(st.st_dev), int64_t(st.st_ino), int64_t(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
              st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  }
  eof_ = false;
  if (data_.size() < kReadBlock) data_.resize(kReadBlock);
  // The first block is read now, so that a file that cannot be read at all
  // fails at open, as before any line is handed out.
  if (!fill() && error_ != 0) {
    const int e = error_;
    error_ = 0;
    return e;
  }
  // A byte-order mark is no part of the first line; it tells the file's
  // code (UTF-8).
  if (startsWithUtf8Bom(QByteArrayView(data_.constData(), end_))) {
    pos_ = 3;
    code_ = TextCode::Utf8;
  }
  bom_ = pos_ > 0;
  return ErrNone;
}

bool LineReader::fill() {
  for (;;) {
    if (eof_ || error_ != 0) return pos_ < end_;
    // Keep the unread part, at the front; grow only for a line longer than
    // the buffer.
    const qsizetype kept = end_ - pos_;
    if (pos_ > 0) {
      std::memmove(data_.data(), data_.constData() + pos_, static_cast<size_t>(kept));
      base_ += pos_;
      pos_ = 0;
      end_ = kept;
    }
    if (end_ == data_.size()) data_.resize(data_.size() * 2);
    const ssize_t n = ::read(fd_, data_.data() + end_, static_cast<size_t>(data_.size() - end_));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = fileErrorFromErrno(errno, path_);
      close();
      end_ = pos_;  // the part line read so far is not handed out
      return false;
    }
    if (n == 0) {
      // The file stays open: its code may be asked for after its last line.
      eof_ = true;
      return pos_ < end_;
    }
    countBytesRead(n);
    const qsizetype from = end_;
    end_ += n;
    if (std::memchr(data_.constData() + from, '\n', static_cast<size_t>(n)) ||
        std::memchr(data_.constData() + from, '\r', static_cast<size_t>(n)))
      return true;
  }
}

bool LineReader::atEnd() {
  if (pos_ < end_) return false;
  return !fill();
}

bool LineReader::next(QString& line) {
  QByteArrayView bytes;
  if (!nextBytes(bytes)) return false;
  line = decode(bytes);
  return true;
}

TextCode LineReader::textCode() {
  if (!code_) code_ = fd_ >= 0 ? fileTextCode(fd_) : TextCode::Cp932;
  return *code_;
}

QString LineReader::decode(QByteArrayView line, bool* ok) {
  return lineText(line, [this] { return textCode(); }, ok);
}

QStringList readAllLines(const QString& path, int* error) {
  LineReader r;
  int e = r.open(path);
  if (error) *error = e;
  QStringList out;
  QString l;
  while (r.next(l)) out << l;
  return out;
}

namespace {

constexpr qsizetype kBlock = 65536;

}  // namespace

TextCode fileTextCode(int fd) {
  Utf8Check check;
  QByteArray buf(kBlock, Qt::Uninitialized);
  for (off_t at = 0;; at += buf.size()) {
    ssize_t n = ::pread(fd, buf.data(), static_cast<size_t>(buf.size()), at);
    if (n < 0 && errno == EINTR) {
      at -= buf.size();
      continue;
    }
    if (n < 0) return TextCode::Cp932;
    const QByteArrayView got(buf.constData(), n);
    if (at == 0 && startsWithUtf8Bom(got)) return TextCode::Utf8;
    if (n == 0) break;
    check.feed(got);
    if (check.failed()) return TextCode::Cp932;
  }
  return check.valid() && check.beyondAscii() ? TextCode::Utf8 : TextCode::Cp932;
}

namespace {

// The lines of the file open at 'fd' as text: its code is looked for once,
// when a line beyond ASCII first asks for it.
struct FileText {
  explicit FileText(int f) : fd(f) {}
  int fd;
  std::optional<TextCode> code;
  TextCode textCode() {
    if (!code) code = fileTextCode(fd);
    return *code;
  }
  QString operator()(QByteArrayView line) {
    return lineText(line, [this] { return textCode(); });
  }
};

// No record of any file of the program is this long: a longer last line is
// junk whatever it holds.
constexpr off_t kLongestRecord = 4096;
// How far back the last record is looked for.
constexpr off_t kLastRecordReach = 65536;

// Reads len bytes at off; false on a read error or a short read.
bool readAt(int fd, off_t off, qsizetype len, QByteArray& out) {
  out.resize(len);
  qsizetype got = 0;
  while (got < len) {
    ssize_t n = ::pread(fd, out.data() + got, static_cast<size_t>(len - got), off + got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    countBytesRead(n);
    got += n;
  }
  return true;
}


// End of the file's content before a run of NUL bytes at its end; -1 on a
// read error.
off_t endBeforeNuls(int fd, off_t size) {
  off_t end = size;
  QByteArray buf;
  while (end > 0) {
    const off_t from = std::max<off_t>(0, end - kBlock);
    if (!readAt(fd, from, end - from, buf)) return -1;
    qsizetype i = buf.size();
    while (i > 0 && buf[i - 1] == '\0') --i;
    if (i > 0) return from + i;
    end = from;
  }
  return 0;
}

// Start of the line that holds the byte before 'end' (just past the CR or
// LF before it); -1 on a read error.
off_t fileLineStartBefore(int fd, off_t end) {
  QByteArray buf;
  off_t pos = end;
  while (pos > 0) {
    const off_t from = std::max<off_t>(0, pos - kBlock);
    if (!readAt(fd, from, pos - from, buf)) return -1;
    const qsizetype start = lineStartBefore(buf.constData(), buf.size());
    if (start > 0) return from + start;
    pos = from;
  }
  return 0;
}

// The key of the last line with one before 'end' (a line start), among the
// lines the append rules look back at; nullopt when none.
std::optional<int64_t> recordKeyBefore(FileText& file, off_t end, const AppendRules& rules);

// Looks at the last line of a file that does not end in a line end and
// cuts it (a write of the program's cut short, kept elsewhere first where
// the rules keep one) or ends it. 0 or an errno.
int repairTail(FileText& file, const QString& path, const AppendRules& rules) {
  const int fd = file.fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  const off_t size = st.st_size;
  if (size == 0) return 0;
  QByteArray last;
  if (!readAt(fd, size - 1, 1, last)) return EIO;
  if (last[0] == '\n') return 0;

  const off_t contentEnd = endBeforeNuls(fd, size);
  if (contentEnd < 0) return EIO;
  // A CR at the end is the start of the last line's CR LF: the line is the
  // one before it (after the line end before that, which may be a CR alone).
  bool endsInCr = false;
  if (contentEnd > 0) {
    QByteArray tail;
    if (!readAt(fd, contentEnd - 1, 1, tail)) return EIO;
    endsInCr = tail[0] == '\r';
  }
  const off_t lineStart = fileLineStartBefore(fd, contentEnd - (endsInCr ? 1 : 0));
  if (lineStart < 0) return EIO;

  bool cut = contentEnd == lineStart;  // nothing but NUL bytes after the last line end
  if (!cut) {
    QByteArray tail;
    if (contentEnd - lineStart <= kLongestRecord) {
      if (!readAt(fd, lineStart, contentEnd - lineStart, tail)) return EIO;
      if (lineStart == 0) tail.remove(0, byteOrderMarkAt(tail.constData(), tail.size()));
      tail.replace('\0', QByteArray());
      if (tail.endsWith('\r')) tail.chop(1);
      if (tail.isEmpty()) {
        cut = true;
      } else if (rules.tail) {
        const QString text = file(tail);
        cut = tailCutWrite(path, rules, text, recordKeyBefore(file, lineStart, rules));
        if (cut && rules.keepCut && !rules.keepCut(text)) cut = false;
      }
    }
  }
  if (cut) return ::ftruncate(fd, lineStart) == 0 ? 0 : errno;
  if (contentEnd < size && ::ftruncate(fd, contentEnd) != 0) return errno;
  const char* end = endsInCr ? "\n" : "\r\n";
  if (const int e = writeAllBytes(fd, end, static_cast<qsizetype>(std::strlen(end)))) return e;
  return 0;
}

// Hands the records among the file's last 'reach' bytes to 'take' (key
// and text), newest first, until it returns false. Lines without a key are
// passed over; the first line of a stretch that starts inside the file may
// be a piece of one and is not read. Stopped: 'take' had enough; Whole: the
// stretch held the whole file; Short: it did not; Failed: a read error.
enum class Scan { Stopped, Whole, Short, Failed };
Scan recordsBack(FileText& file, off_t size, off_t reach, const AppendRules& rules,
                 const std::function<bool(int64_t key, QString&& text)>& take) {
  const off_t start = std::max<off_t>(0, size - reach);
  QByteArray buf;
  if (!readAt(file.fd, start, size - start, buf)) return Scan::Failed;
  qsizetype end = buf.size();
  while (end > 0) {
    const qsizetype lineEnd = lineEndBefore(buf.constData(), end);
    const qsizetype lineStart = lineStartBefore(buf.constData(), lineEnd);
    if (lineStart == 0 && start > 0) break;
    // The file's first line begins after its byte-order mark.
    const qsizetype textStart = lineStart > 0 ? lineStart : byteOrderMarkAt(buf.constData(), lineEnd);
    const qsizetype len = lineEnd - textStart;
    if (len > 0) {
      QString text = file(QByteArrayView(buf.constData() + textStart, len));
      if (auto k = rules.orderKey(text))
        if (!take(*k, std::move(text))) return Scan::Stopped;
    }
    end = lineStart;
  }
  return start == 0 ? Scan::Whole : Scan::Short;
}

// The records at the end of a file, newest first, back to the first one
// whose key lies before 'from' (included, so the file's last record is
// always among them when it has one). The file is read from its end in
// growing stretches, at most kOrderReach bytes: a record the stretch does
// not reach is taken as not held.
constexpr off_t kOrderReach = off_t(16) << 20;

std::vector<TailRecord> tailRecords(FileText& file, const AppendRules& rules, int64_t from) {
  std::vector<TailRecord> out;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || st.st_size == 0) return out;
  for (off_t reach = kLastRecordReach;; reach *= 2) {
    out.clear();
    const Scan scan = recordsBack(file, st.st_size, reach, rules, [&](int64_t key, QString&& text) {
      out.push_back({key, std::move(text)});
      return key >= from;
    });
    if (scan == Scan::Failed) return {};
    if (scan != Scan::Short || reach >= kOrderReach) return out;
  }
}

// Hands every record of the file (its last kOrderReach bytes when it is
// larger) to 'take' (key and bytes, which stay valid until it returns), in
// file order; 'last' (when given) gets the last of them. A last line
// without its line end that the rules take for a cut-off record is none;
// the first line of a stretch that starts inside the file may be a piece of
// one and is not read. False on a read error.
bool recordsForward(FileText& file, const QString& path, const AppendRules& rules,
                    const std::function<void(int64_t key, QByteArrayView line)>& take,
                    std::optional<TailRecord>* last = nullptr) {
  const int fd = file.fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_size == 0) return true;
  const off_t start = std::max<off_t>(0, st.st_size - kOrderReach);
  QByteArray buf;
  if (!readAt(fd, start, st.st_size - start, buf)) return false;
  const char* p = buf.constData();
  const qsizetype n = buf.size();
  std::optional<int64_t> above;  // the key of the last record before the line
  auto keyOf = [&](QByteArrayView line, bool ended) -> std::optional<int64_t> {
    if (!ended && rules.tail) {
      QByteArray tail = line.toByteArray();
      tail.replace('\0', QByteArray());
      if (tail.endsWith('\r')) tail.chop(1);
      if (tail.isEmpty() || tailCutWrite(path, rules, file(tail), above)) return std::nullopt;
    }
    if (rules.orderKeyOfBytes) return rules.orderKeyOfBytes(line);
    return rules.orderKey(file(line));
  };
  qsizetype pos = start == 0 ? firstLineStart(QByteArrayView(p, n)) : 0, lastAt = -1, lastLength = 0;
  int64_t lastKey = 0;
  bool first = start > 0;
  while (pos < n) {
    qsizetype length = 0, next = 0;
    splitLine(p + pos, n - pos, true, length, next);
    if (!first && length > 0) {
      const QByteArrayView line(p + pos, length);
      if (const auto k = keyOf(line, next > length)) {
        take(*k, line);
        lastAt = pos;
        lastLength = length;
        lastKey = *k;
        above = k;
      }
    }
    first = false;
    pos += next;
  }
  if (last) {
    last->reset();
    if (lastAt >= 0) *last = TailRecord{lastKey, file(QByteArrayView(p + lastAt, lastLength))};
  }
  return true;
}

std::optional<int64_t> recordKeyBefore(FileText& file, off_t end, const AppendRules& rules) {
  std::optional<int64_t> last;
  if (end <= 0 || !rules.orderKey) return last;
  recordsBack(file, end, kLastRecordReach, rules, [&](int64_t key, QString&&) {
    last = key;
    return false;
  });
  return last;
}

// The key of the last record among the file's last lines.
std::optional<int64_t> lastRecordKey(FileText& file, const AppendRules& rules) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || st.st_size == 0) return std::nullopt;
  return recordKeyBefore(file, st.st_size, rules);
}

// The files whose last append in this run ended whole (by their absolute
// paths): a last line without its line end found in one since is no write
// of the program's cut short.
std::mutex& endedWholeMutex() {
  static std::mutex m;
  return m;
}
QSet<QString>& endedWhole() {
  static QSet<QString> files;
  return files;
}
QString endedWholeKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
void rememberEndedWhole(const QString& path, bool whole) {
  const QString key = endedWholeKey(path);
  const std::lock_guard<std::mutex> lock(endedWholeMutex());
  if (whole) endedWhole().insert(key);
  else endedWhole().remove(key);
}

// The text of a record as compared with another: without the blanks and
// the CR around it.
QStringView recordText(const QString& line) { return QStringView(line).trimmed(); }

// The greatest key of each file an append looked through whole, with the
// file as the program left it after its write (device, inode, size and
// times), for the rules that read it (their byte reader's type). An append
// that finds the file so, and whose records all come after that key, has
// no record of the file's to pass over or be in its way: it reads back from
// the end for the last one only. Any other change to the file (an edit, a
// save, a copy put back) shows in its size or times, and the next append
// looks through it whole again.
struct WholeLook {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime {}, ctime {};
  size_t tailHash = 0;  // of its last bytes: a change within the times' grain shows there
  const std::type_info* kind = nullptr;
  bool any = false;  // the file held a record
  int64_t maxKey = 0;
};
// The file open at 'fd' as an append's memory of it sees it.
bool statForLook(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return false;
  if (appendTimesSeen) appendTimesSeen(st.st_mtim, st.st_ctim);
  return true;
}
// The hash of a file's last few bytes.
size_t tailHashOf(int fd, off_t size) {
  const off_t from = std::max<off_t>(0, size - 4096);
  QByteArray bytes;
  if (!readAt(fd, from, size - from, bytes)) return 0;
  return qHash(bytes);
}
std::mutex& wholeLooksMutex() {
  static std::mutex m;
  return m;
}
std::vector<WholeLook>& wholeLooks() {
  static std::vector<WholeLook> looks;
  return looks;
}
bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
const std::type_info* lookKind(const AppendRules& rules) {
  return rules.orderKeyOfBytes ? &rules.orderKeyOfBytes.target_type() : nullptr;
}
// What the file open at 'fd' holds as it is now, with 'look' (what an
// append found it to hold, its own records added): its stamps and last
// bytes. Taken right after the append's own write, before its flush, and
// kept only where the flush found the file so (keepLook): another
// program's change in between is no part of it.
WholeLook stampLook(int fd, const struct stat& st, const AppendRules& rules, WholeLook look) {
  look.dev = st.st_dev;
  look.ino = st.st_ino;
  look.size = st.st_size;
  look.mtime = st.st_mtim;
  look.ctime = st.st_ctim;
  look.tailHash = tailHashOf(fd, st.st_size);
  look.kind = lookKind(rules);
  return look;
}
bool sameStamps(const WholeLook& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.size == st.st_size && sameTime(l.mtime, st.st_mtim) &&
         sameTime(l.ctime, st.st_ctim);
}
// The look kept for the file open at 'fd' as it is now, if any.
std::optional<WholeLook> keptLook(int fd, const AppendRules& rules) {
  const std::type_info* kind = lookKind(rules);
  struct stat st {};
  if (!kind || !statForLook(fd, st)) return std::nullopt;
  std::optional<WholeLook> found;
  {
    const std::lock_guard<std::mutex> lock(wholeLooksMutex());
    for (const WholeLook& l : wholeLooks())
      if (sameStamps(l, st) && *l.kind == *kind) found = l;
  }
  if (found && found->tailHash != tailHashOf(fd, st.st_size)) found.reset();
  return found;
}
// Keeps 'look' for the file open at 'fd' where the file is still as 'look'
// saw it, else (or with 'look' empty) forgets what was kept for it.
void keepLook(int fd, const AppendRules& rules, std::optional<WholeLook> look) {
  struct stat st {};
  if (!lookKind(rules) || !statForLook(fd, st)) return;
  const std::lock_guard<std::mutex> lock(wholeLooksMutex());
  std::vector<WholeLook>& looks = wholeLooks();
  looks.erase(std::remove_if(looks.begin(), looks.end(),
                             [&](const WholeLook& l) { return l.dev == st.st_dev && l.ino == st.st_ino; }),
              looks.end());
  if (!look || !sameStamps(*look, st)) return;
  // A few files are appended to at a time (a data file, a month file, the
  // logs): an old look of a file written no more goes.
  if (looks.size() >= 16) looks.erase(looks.begin());
  looks.push_back(*look);
}

// The lines of an append that the order rule lets through (see AppendRules)
// in 'toWrite'; the records it holds back in 'behind'. 'look' gets what the
// file holds after the write (its greatest key), where it was looked
// through whole or was known so.
void orderedLines(FileText& file, const QString& path, bool canRead, const QStringList& lines,
                  const AppendRules& rules, QStringList& toWrite, std::vector<RecordBehind>& behind,
                  std::optional<WholeLook>* look = nullptr) {
  std::optional<int64_t> first;
  for (const QString& l : lines)
    if (const auto k = rules.orderKey(l); k && (!first || *k < *first)) first = k;
  if (!first) {
    for (const QString& l : lines) behind.push_back({l, {}, true});
    return;
  }
  // The file's records from the first key of the call on, wherever they
  // stand in the file, then those the call writes; a record of the file is
  // matched at most once by a record of the call that it holds already. A
  // record the call wrote counts as held only where records of one key do
  // not follow each other: there an equal record of the call is the same
  // record again.
  std::vector<TailRecord> held;
  std::optional<TailRecord> lastOfFile;
  if (canRead && rules.sameKeyFollows) {
    // A file of several records a minute (an alarm log) is written in the
    // order of its closes and grows for years: its records from the first
    // key on are those back from its end.
    held = tailRecords(file, rules, *first);
    if (!held.empty()) lastOfFile = held.front();
    std::reverse(held.begin(), held.end());
  } else if (canRead) {
    std::optional<WholeLook> kept = keptLook(file.fd, rules);
    if (kept && (!kept->any || *first > kept->maxKey)) {
      // Every record of the call comes after all the file holds: only its
      // last record counts.
      const std::vector<TailRecord> tail = tailRecords(file, rules, *first);
      if (!tail.empty()) lastOfFile = tail.front();
    } else {
      WholeLook seen;
      const auto take = [&](int64_t key, QByteArrayView line) {
        if (!seen.any || key > seen.maxKey) seen.maxKey = key;
        seen.any = true;
        if (key >= *first) held.push_back({key, file(line)});
      };
      if (recordsForward(file, path, rules, take, &lastOfFile)) {
        kept = seen;
      } else {
        kept.reset();
        held.clear();
        lastOfFile.reset();
      }
    }
    if (look) *look = kept;
  }
  const size_t fromFile = held.size();
  std::vector<bool> matched(held.size(), false);
  std::optional<int64_t> last;
  if (lastOfFile) last = lastOfFile->key;
  auto write = [&](const QString& l, int64_t k) {
    toWrite << l;
    last = k;
    held.push_back({k, l});
    matched.push_back(false);
  };
  for (const QString& l : lines) {
    const std::optional<int64_t> k = rules.orderKey(l);
    if (!k) {
      behind.push_back({l, {}, true});
      continue;
    }
    const size_t matchable = rules.sameKeyFollows ? fromFile : held.size();
    bool inFile = false;
    for (size_t i = 0; i < matchable && !inFile; ++i)
      if (!matched[i] && held[i].key == *k && recordText(held[i].text) == recordText(l)) inFile = matched[i] = true;
    if (inFile) continue;
    // The file's record of the same key (the last of them), wherever it
    // stands: where records of one key do not follow each other, it is in
    // the way of this one.
    const TailRecord* same = nullptr;
    for (const TailRecord& h : held)
      if (h.key == *k) same = &h;
    if (same && !rules.sameKeyFollows) {
      behind.push_back({l, same->text});
      continue;
    }
    if (!last || *k > *last || (*k == *last && rules.sameKeyFollows)) {
      write(l, *k);
      continue;
    }
    // The file's record of the same key, else the last one written or held.
    const TailRecord* in = same ? same : held.size() > fromFile ? &held.back() : &*lastOfFile;
    behind.push_back({l, in->text});
  }
}

}  // namespace

void forgetAppendsEndedWhole() {
  const std::lock_guard<std::mutex> lock(endedWholeMutex());
  endedWhole().clear();
}

bool tailCutWrite(const QString& path, const AppendRules& rules, const QString& tail,
                  std::optional<int64_t> aboveKey) {
  if (!rules.tail || rules.tail(tail) != TailKind::CutOff) return false;
  {
    const QString key = endedWholeKey(path);
    const std::lock_guard<std::mutex> lock(endedWholeMutex());
    if (endedWhole().contains(key)) return false;
  }
  if (!aboveKey || !rules.orderKey) return true;
  const std::optional<int64_t> key = rules.orderKey(tail);
  return !key || *key > *aboveKey || (*key == *aboveKey && rules.sameKeyFollows);
}

void rememberRecordsRead(const LineReader& reader, const AppendRules& rules, std::optional<int64_t> maxKey) {
  if (reader.error_ != 0 || !reader.eof_ || reader.pos_ < reader.end_ || reader.path_.isEmpty() || !lookKind(rules))
    return;
  const int fd = openRegularFile(reader.path_, O_RDONLY, Links::Any);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    const std::array<int64_t, 7> now{int64_t(st.st_dev), int64_t(st.st_ino), int64_t(st.st_size), st.st_mtim.tv_sec,
                                     st.st_mtim.tv_nsec,  st.st_ctim.tv_sec,  st.st_ctim.tv_nsec};
    WholeLook look;
    look.any = maxKey.has_value();
    look.maxKey = maxKey.value_or(0);
    keepLook(fd, rules, now == reader.stamp_ ? std::optional<WholeLook>(stampLook(fd, st, rules, look)) : std::nullopt);
  }
  ::close(fd);
}

std::vector<TailRecord> fileTailRecords(const QString& path,
                                        const std::function<std::optional<int64_t>(const QString& line)>& orderKey,
                                        int64_t from) {
  if (path.isEmpty() || !orderKey) return {};
  const int fd = openRegularFile(path, O_RDONLY, Links::Any);
  if (fd < 0) return {};
  AppendRules rules;
  rules.orderKey = orderKey;
  FileText file(fd);
  std::vector<TailRecord> records = tailRecords(file, rules, from);
  ::close(fd);
  return records;
}

std::vector<TailRecord> fileRecordsWithin(const QString& path, const AppendRules& rules, int64_t from,
                                          int64_t until) {
  std::vector<TailRecord> records;
  if (path.isEmpty() || !rules.orderKey) return records;
  const int fd = openRegularFile(path, O_RDONLY, Links::Any);
  if (fd < 0) return records;
  FileText file(fd);
  const bool ok = recordsForward(file, path, rules, [&](int64_t key, QByteArrayView line) {
    if (key >= from && key <= until) records.push_back({key, file(line)});
  });
  ::close(fd);
  if (!ok) records.clear();
  return records;
}

std::optional<int64_t> fileLastRecordKey(const QString& path,
                                         const std::function<std::optional<int64_t>(const QString& line)>& orderKey) {
  if (path.isEmpty() || !orderKey) return std::nullopt;
  const int fd = openRegularFile(path, O_RDONLY, Links::Any);
  if (fd < 0) return std::nullopt;
  AppendRules rules;
  rules.orderKey = orderKey;
  FileText file(fd);
  const std::optional<int64_t> key = lastRecordKey(file, rules);
  ::close(fd);
  return key;
}

namespace {
// Opens 'path' for appending, creating it when missing: 'fd' gets the open
// file. Read access is for the look at the file's end; a file that can only
// be written is continued as it is ('canRead' false). Only a regular file,
// through the links a write follows (file_open.h). 0 or the error number.
int openForAppend(const QString& path, int& fd, bool& canRead) {
  fd = -1;
  if (path.isEmpty()) return ErrBadFileName;
  canRead = true;
  fd = openRegularFile(path, O_RDWR | O_APPEND | O_CREAT, Links::Trusted);
  if (fd < 0 && errno == EACCES) {
    canRead = false;
    fd = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, Links::Trusted);
  }
  if (fd < 0) return fileErrorFromErrno(errno, path);
  return 0;
}
}  // namespace

namespace {
// How lines appended to a file are written: as the program writes its own
// files (code page 932, CR LF), or, in a file saved in UTF-8, in UTF-8 with
// the line end its last line has, so that the file stays of one code.
struct AppendForm {
  TextCode code = TextCode::Cp932;
  const char* lineEnd = "\r\n";
};
AppendForm appendForm(FileText& file, const QStringList& lines) {
  AppendForm form;
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || st.st_size == 0) return form;
  QByteArray end;
  const bool lfOnly = readAt(file.fd, std::max<off_t>(0, st.st_size - 2), std::min<off_t>(2, st.st_size), end) &&
                      end.endsWith('\n') && !end.endsWith("\r\n");
  // ASCII lines are the same bytes in either code: the file is looked
  // through for its code only when they hold more, or for its line end.
  const bool ascii = std::all_of(lines.begin(), lines.end(), [](const QString& l) {
    return std::all_of(l.begin(), l.end(), [](QChar c) { return c.unicode() < 0x80; });
  });
  if ((!ascii || lfOnly) && file.textCode() == TextCode::Utf8) {
    form.code = TextCode::Utf8;
    if (lfOnly) form.lineEnd = "\n";
  }
  return form;
}
}  // namespace

int appendProbe(const QString& path) {
  int fd = -1;
  bool canRead = true;
  const int e = openForAppend(path, fd, canRead);
  if (fd >= 0) ::close(fd);
  return e;
}

namespace {
std::function<void(const QString& path)>& beforeAppendFlush() {
  static std::function<void(const QString& path)> run;
  return run;
}
}  // namespace

void setBeforeAppendFlush(std::function<void(const QString& path)> run) { beforeAppendFlush() = std::move(run); }

int appendLines(const QString& path, const QStringList& lines, const AppendRules& rules, QStringList* written,
                std::vector<RecordBehind>* behind) {
  if (behind) behind->clear();
  if (written) written->clear();
  int fd = -1;
  bool canRead = true;
  if (const int e = openForAppend(path, fd, canRead)) return e;
  FileText file(fd);
  if (canRead) {
    if (int e = repairTail(file, path, rules)) {
      ::close(fd);
      return fileErrorFromErrno(e, path);
    }
  }
  // A failed append must not leave a piece of a line behind: the next
  // record would be glued to it. Cut the file back to where it was.
  struct stat st {};
  const off_t oldSize = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  auto fail = [&](int e) {
    if (oldSize >= 0 && ::ftruncate(fd, oldSize) != 0) {
      // Nothing more can be done; the error below is what the caller
      // reports. A piece of a line may be left: this run's write did not
      // end whole.
      rememberEndedWhole(path, false);
    }
    ::close(fd);
    return fileErrorFromErrno(e, path);
  };

  QStringList toWrite;
  std::vector<RecordBehind> notWritten;
  std::optional<WholeLook> look;
  if (rules.orderKey) orderedLines(file, path, canRead, lines, rules, toWrite, notWritten, &look);
  else toWrite = lines;
  if (look)
    for (const QString& l : toWrite)
      if (const auto k = rules.orderKey(l); k && (!look->any || *k > look->maxKey)) {
        look->maxKey = *k;
        look->any = true;
      }
  // Nobody to hand them to: nothing is written rather than a line lost.
  if (!behind && !notWritten.empty()) {
    const bool otherKind = std::any_of(notWritten.begin(), notWritten.end(),
                                       [](const RecordBehind& b) { return b.otherKind; });
    ::close(fd);
    return otherKind ? ErrRecordKind : ErrRecordOrder;
  }
  // What the look found holds only for the file as it was before the
  // look: a change made meanwhile is no part of it.
  struct stat atWrite {};
  if (look && (::fstat(fd, &atWrite) != 0 || atWrite.st_size != st.st_size ||
               !sameTime(atWrite.st_mtim, st.st_mtim) || !sameTime(atWrite.st_ctim, st.st_ctim)))
    look.reset();
  const AppendForm form = canRead ? appendForm(file, toWrite) : AppendForm{};
  const QByteArray bytes = encodeLines(toWrite, form.code, form.lineEnd);
  if (const int e = writeAllBytes(fd, bytes.constData(), bytes.size())) {
    keepLook(fd, rules, std::nullopt);
    return fail(e);
  }
  // The file as this write left it, taken at once: the look with the
  // records written, where the file grew by this write's bytes alone.
  struct stat after {};
  if (look && oldSize >= 0 && ::fstat(fd, &after) == 0 && after.st_size == oldSize + bytes.size())
    look = stampLook(fd, after, rules, *look);
  else
    look.reset();
  if (beforeAppendFlush()) beforeAppendFlush()(path);
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    keepLook(fd, rules, std::nullopt);
    return fail(errno);
  }
  keepLook(fd, rules, look);
  rememberEndedWhole(path, true);
  if (::close(fd) != 0) return fileErrorFromErrno(errno, path);
  if (written) *written = toWrite;
  if (behind) *behind = std::move(notWritten);
  return ErrNone;
}

namespace {
// The files loads read, by their real path (a link leads to its file),
// with a count each.
QHash<QString, int>& filesInUse() {
  static QHash<QString, int> files;
  return files;
}
QString useKey(const QString& path) {
  if (path.isEmpty()) return QString();
  const QFileInfo fi(path);
  const QString real = fi.canonicalFilePath();
  return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}
}  // namespace

FileInUse::FileInUse(const QString& path) : key_(useKey(path)) {
  if (!key_.isEmpty()) ++filesInUse()[key_];
}

FileInUse::~FileInUse() {
  if (key_.isEmpty()) return;
  auto it = filesInUse().find(key_);
  if (it != filesInUse().end() && --*it <= 0) filesInUse().erase(it);
}

bool fileInUse(const QString& path) {
  const QHash<QString, int>& files = filesInUse();
  return !files.isEmpty() && files.contains(useKey(path));
}

int writeLinesAtomic(const QString& path, const QStringList& lines) {
  if (path.isEmpty()) return ErrBadFileName;
  if (fileInUse(path)) return ErrFileAlreadyOpen;
  const int e = replaceFileDurably(path, encodeLines(lines), Replace::KeepingModes);
  return fileErrorFromErrno(e, path);
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace tv
