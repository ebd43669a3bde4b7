#pragma once
// Line files in code page 932, written with CR LF line ends and read with
// any. Only a regular file is read or written, and a write follows only the
// links file_open.h lets it follow: a folder, a named pipe or a device at a
// file's name is told as ErrPathFileAccess, a link a write does not follow
// as ErrPermission, another user's file a write does not go into as
// ErrOtherUsersFile. Failures are reported as the program's run-time error numbers (53 file not found, 76 path not
// found, 61 disk full, 70 permission denied, ...), which RunErrMsg turns
// into the operator's message.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/cp932.h"

namespace tv {

// Error numbers used by the file routines.
enum FileError : int {
  ErrNone = 0,
  ErrBadFileName = 52,
  ErrFileNotFound = 53,
  ErrFileAlreadyOpen = 55,
  ErrDeviceIO = 57,
  ErrFileExists = 58,
  ErrDiskFull = 61,
  ErrInputPastEnd = 62,
  ErrTooManyFiles = 67,
  ErrDeviceUnavailable = 68,
  ErrPermission = 70,
  ErrPathFileAccess = 75,
  ErrPathNotFound = 76,
  // The program's own: a data file that is not continued. The records wait
  // as after a failed write until the file is mended.
  ErrRecordAhead = 1001,  // the file's last record lies after the program clock
  ErrRecordKind = 1002,   // the file holds records of another kind
  ErrRecordOrder = 1003,  // a record at or before the file's last that the file does not hold
  // Another user's file in a sticky folder others may write to: no write
  // goes into it (file_open.h), and the records wait.
  ErrOtherUsersFile = 1004,
};

// Maps a system error (errno) of an operation on 'path' to an error number.
int fileErrorFromErrno(int err, const QString& path);

// Line ends: CR LF, LF, or a CR alone each end a line (files edited on
// other systems may use any of them); CR LF is one line end.
//
// The line that starts at 'p' among the 'n' bytes there: true with its
// length and 'next', the bytes it takes with its line end (next == length
// for a last line without one). False when the bytes hold no line end, or
// end in a CR that an LF may follow, and 'final' is false (more bytes may
// come); with 'final' the end of the bytes ends the last line.
// The first CR or LF among the 'n' bytes at 'p', null when there is none.
// It is looked for a short stretch at a time: a file that uses only one of
// the two is then not searched to the end of the bytes for every line.
inline const char* findLineEnd(const char* p, qsizetype n) {
  constexpr qsizetype kStretch = 256;
  for (qsizetype at = 0; at < n; at += kStretch) {
    const char* s = p + at;
    const size_t len = static_cast<size_t>(std::min(kStretch, n - at));
    const char* lf = static_cast<const char*>(std::memchr(s, '\n', len));
    const char* cr = static_cast<const char*>(std::memchr(s, '\r', lf ? size_t(lf - s) : len));
    if (cr) return cr;
    if (lf) return lf;
  }
  return nullptr;
}

inline bool splitLine(const char* p, qsizetype n, bool final, qsizetype& length, qsizetype& next) {
  const char* e = findLineEnd(p, n);
  if (!e) {
    length = next = n;
    return final;
  }
  length = e - p;
  if (*e == '\n') {
    next = length + 1;
    return true;
  }
  if (length + 1 < n) {
    next = length + (e[1] == '\n' ? 2 : 1);
    return true;
  }
  next = n;
  return final;  // the LF of a CR LF may be still to come
}

// The start of the line that ends at 'end' (where its line end begins, or
// the end of the bytes): just past the line end before it, 0 when none.
inline qsizetype lineStartBefore(const char* p, qsizetype end) {
  while (end > 0 && p[end - 1] != '\n' && p[end - 1] != '\r') --end;
  return end;
}

// Where the line end that ends just before 'at' begins (CR LF, LF or CR);
// 'at' when there is none.
inline qsizetype lineEndBefore(const char* p, qsizetype at) {
  if (at > 0 && p[at - 1] == '\n') return at >= 2 && p[at - 2] == '\r' ? at - 2 : at - 1;
  if (at > 0 && p[at - 1] == '\r') return at - 1;
  return at;
}

// A UTF-8 byte-order mark (EF BB BF), as a spreadsheet's "CSV UTF-8" save
// begins a file: no part of the file's first line, for every reader. Its
// length at the start of the 'n' bytes at 'p' (the file's first bytes): 3,
// else 0.
inline qsizetype byteOrderMarkAt(const char* p, qsizetype n) { return firstLineStart(QByteArrayView(p, n)); }

// The code of the file open at 'fd', from its bytes (textCodeOf): read
// from its start as far as it takes to tell (a code-page-932 file shows at
// its first character beyond ASCII). Code page 932 when it cannot be read.
TextCode fileTextCode(int fd);

// Reads a file line by line, a block at a time into one reused buffer (a
// large file never lands in memory whole); lines end as splitLine tells; a
// byte-order mark at the file's start is passed over (byteOrderMark() tells
// it was there; it makes the file UTF-8); a last line without its line end
// is still returned and lastLineComplete() tells so. A read that fails part
// way ends the lines there and error() tells why. Lines are texts of the
// file's code (textCode()).
struct AppendRules;

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();
  // 0 on success, else the error number.
  int open(const QString& path);
  bool next(QString& line);    // false at the end
  // A line's bytes as text (decodeLine with the file's code); *ok (when
  // given) false when bytes formed no character.
  QString decode(QByteArrayView line, bool* ok = nullptr);
  // The file's code (fileTextCode), told the first time a line beyond ASCII
  // is decoded: a file of ASCII lines is never looked through for it.
  TextCode textCode();
  // The same, the line's bytes as they are in the file (no line end); they
  // stay valid until the next line is read.
  bool nextBytes(QByteArrayView& line) {
    qsizetype len = 0, next = 0;
    for (;;) {
      const qsizetype avail = end_ - pos_;
      if (avail > 0 && splitLine(data_.constData() + pos_, avail, eof_ || error_ != 0, len, next)) break;
      if (!fill()) return false;  // the line runs past the buffer: read on
    }
    line = QByteArrayView(data_.constData() + pos_, len);
    complete_ = next > len;
    pos_ += next;
    ++line_;
    return true;
  }
  int lineNumber() const { return line_; }  // 1-based number of the last line returned
  bool atEnd();                              // no line after the last one returned
  bool lastLineComplete() const { return complete_; }
  qsizetype size() const { return size_; }   // the file's size at open
  qsizetype position() const { return base_ + pos_; }  // bytes of the file consumed
  int error() const { return error_; }       // 0, or why a read failed part way
  bool byteOrderMark() const { return bom_; }  // the file began with a UTF-8 byte-order mark

 private:
  friend void rememberRecordsRead(const LineReader& reader, const AppendRules& rules, std::optional<int64_t> maxKey);
  // Reads on until the buffer holds a line end past pos_ (or the rest of
  // the file); false when nothing is left or the read failed.
  bool fill();
  void close();
  QByteArray data_;
  QString path_;
  int fd_ = -1;
  qsizetype base_ = 0;  // the file offset of data_[0]
  qsizetype pos_ = 0, end_ = 0;
  qsizetype size_ = 0;
  int line_ = 0;
  int error_ = 0;
  bool eof_ = true;
  bool complete_ = true;
  bool bom_ = false;
  // The file as it was at open: device, inode, size, modification and
  // change times.
  std::array<int64_t, 7> stamp_{};
  std::optional<TextCode> code_;
};

// Convenience: every line of a file. 'error' gets 0 or the error number.
QStringList readAllLines(const QString& path, int* error = nullptr);

// What the last line of a file that does not end in a line end holds, as
// the file's own kind of record tells it.
enum class TailKind {
  CutOff,  // the start of a record, cut off (what a power cut leaves)
  Whole,   // a whole record without its line end (an editor's save)
  Other,   // anything else
};

// How an append treats the file it continues. The text-file layer knows no
// record; the file's owner tells it what a record is.
struct AppendRules {
  // Classifies the last line (decoded, NUL bytes and a final CR taken out)
  // of a file that does not end in a line end. Without it every such line
  // is kept as Other.
  std::function<TailKind(const QString& tail)> tail;
  // The order key of a record (seconds), nullopt for a line without one.
  // When set, records are written in order only. A record the file held
  // before the call (the same key and the same text), wherever it stands in
  // the file (a file out of time order, a line typed out of order), is
  // passed over: it was written already. A record whose key the file holds
  // with another text is not written (unless sameKeyFollows). Any other
  // whose key comes after the file's last record (and after those written
  // before it in the same call) is written. Any other is not written and is
  // handed back (RecordBehind) with the file's record in its way; the
  // records after it are written all the same, so that one record that can
  // never follow the file holds back none of those after it. A line
  // without a key is no record of the file's kind: it is never written,
  // and is handed back (RecordBehind::otherKind) for the caller to keep.
  // The file is looked through whole (its last 16 MB when it is larger).
  std::function<std::optional<int64_t>(const QString& line)> orderKey;
  // The same key from a line's bytes as in the file (no line end), where
  // the owner reads them faster so: a look through the whole file uses it.
  // Without it each line is decoded for orderKey.
  std::function<std::optional<int64_t>(QByteArrayView line)> orderKeyOfBytes;
  // A record with the same key as the last one may follow it (several
  // records of one minute), unless the file held that very record before
  // the call: then that copy is passed over, each held copy once. Equal
  // records of one call are then written each.
  bool sameKeyFollows = false;
  // Hears of a last line an append is to cut away (a write of the
  // program's cut short: tailCutWrite) before it is cut: true when the line
  // was kept elsewhere, and it is cut; false, and it stays, ended with CR LF
  // (a line is never lost). Without it such a line is cut.
  std::function<bool(const QString& line)> keepCut;
};

// Whether the last line of the file at 'path', without its line end
// ('tail': decoded, its NUL bytes and a final CR taken out), is a write of
// the program's cut short (a power cut's, or a kill's), which no reader
// takes and the next append cuts away: the file's rules take it for the
// start of a record cut off (rules.tail), and it can be the program's own
// write: no append of the program's to the file in this run ended whole
// (the program ends every write whole, or takes it back, while it runs),
// and, when the line reads as a record (rules.orderKey), it lies after the
// record above it ('aboveKey': the key of the last line before it that has
// one), as a write the program appends does (or at it, where records of one
// key follow each other). Any other such line is the operator's (typed by
// hand, saved by an editor that ends no last line): it is read as it is.
bool tailCutWrite(const QString& path, const AppendRules& rules, const QString& tail,
                  std::optional<int64_t> aboveKey);
// Forgets the appends of this run that ended whole, as a new run starts
// without them (tests play a run that follows a power cut).
void forgetAppendsEndedWhole();

// A record an append could not write: at or before the file's last record,
// and not held by the file.
struct RecordBehind {
  QString record;  // the record, as it was to be written
  QString held;    // the file's record of the same key, else the record it could not follow
  bool otherKind = false;  // no record of the file's kind ('held' empty): refused
};

// Appends lines (each followed by CR LF), creating the file when needed; the
// data is on disk when the call returns. A failed append leaves the file as
// it was, but for a repair of its last line. 0 or the error number.
//
// A file that does not end in a line end is first repaired once: a tail of
// NUL bytes, or a record cut off that can be the program's write cut short
// (tailCutWrite; heard first by rules.keepCut), is cut away (the marks of a
// power cut); anything else is ended with CR LF and kept. 'written' (when given) gets
// the lines that were written (those the order rule let through); 'behind'
// the records the order rule did not write and the file does not hold,
// with the file's record in their way, and the lines it refused as no
// record of the file's kind. Without 'behind' nothing is lost in silence:
// an append that would leave a line behind writes none and gives
// ErrRecordKind (a line of another kind) or ErrRecordOrder.
int appendLines(const QString& path, const QStringList& lines, const AppendRules& rules = {},
                QStringList* written = nullptr, std::vector<RecordBehind>* behind = nullptr);
// For the tests alone: where set, changes what an append's memory of a
// file it looked through sees of the file's times (a file system that keeps
// them in a coarse grain, or keeps none).
extern void (*appendTimesSeen)(struct timespec& modified, struct timespec& changed);
// Tells the appends what 'reader' found its file to hold, read through to
// its end: its greatest record key by 'rules' ('maxKey', empty when it held
// none). An append whose records all come after it then reads only the
// file's end, as after an append of its own, so that an opening that read
// the file once does not read it again to append. Nothing is kept when the
// reader stopped before the end or the file is not as it was at the
// reader's open.
void rememberRecordsRead(const LineReader& reader, const AppendRules& rules, std::optional<int64_t> maxKey);
// The bytes the line readers and the appends' looks have read from files
// since the program started (for tests and benchmarks: how often a file is
// read).
int64_t fileBytesRead();
// Runs 'run' in every append between its write and its flush, or nothing
// when empty: for tests, another program's change to the file just then.
void setBeforeAppendFlush(std::function<void(const QString& path)> run);
// Whether lines could be appended to 'path' now, without writing any: the
// file opens for appending (created when missing, as an append creates it)
// and is no folder. 0 or the error number appendLines would give.
int appendProbe(const QString& path);
// The order key of the last line that has one among a file's last lines
// (the reach the append rules look at), as 'orderKey' reads the lines; a
// line it gives no key is passed over. Empty when the file is missing or
// unreadable or no line there has a key.
std::optional<int64_t> fileLastRecordKey(const QString& path,
                                         const std::function<std::optional<int64_t>(const QString& line)>& orderKey);
// A record of a file with its order key.
struct TailRecord {
  int64_t key;
  QString text;
};
// The records among a file's last lines (those 'orderKey' gives a key),
// newest first, back to the first one whose key lies before 'from'
// (included): the file is read from its end only as far as that. Empty
// when the file is missing or cannot be read.
std::vector<TailRecord> fileTailRecords(const QString& path,
                                        const std::function<std::optional<int64_t>(const QString& line)>& orderKey,
                                        int64_t from);
// Every record of a file (a line the rules give a key; a last line
// without its line end that is a write cut short, tailCutWrite, is none)
// whose key lies within from..until, in file order, wherever it stands:
// the file is read whole, forward (its last 16 MB when it is larger).
// Empty when the file is missing or cannot be read.
std::vector<TailRecord> fileRecordsWithin(const QString& path, const AppendRules& rules, int64_t from,
                                          int64_t until);
// Replaces the whole file (replaceFileDurably, keeping its modes); the old
// file stays untouched unless every byte of the new one was written. 0 or
// the error number; ErrFileAlreadyOpen, with the file untouched, while a
// load reads it (FileInUse).
int writeLinesAtomic(const QString& path, const QStringList& lines);

// Marks a file as read by a load for the life of the object: a whole-file
// write to it is refused meanwhile, so a save made while the load lets the
// user interface run never replaces the file under it. Marks nest.
class FileInUse {
 public:
  explicit FileInUse(const QString& path);
  ~FileInUse();
  FileInUse(const FileInUse&) = delete;
  FileInUse& operator=(const FileInUse&) = delete;

 private:
  QString key_;
};
// True while a load reads the file.
bool fileInUse(const QString& path);

bool fileExists(const QString& path);

}  // namespace tv
