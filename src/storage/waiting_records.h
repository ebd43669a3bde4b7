#pragma once
// Records whose write failed wait for their file, not for the screen that
// made them: the rain screen and the combined screen write the same rain
// data file and rain alarm log, the wind screen and the combined screen the
// same wind files and wind log, and a screen may close and open again while
// records wait. One store for the whole run keeps them by file (the file's
// full path) and kind: a file the settings name for two roles (the rain
// data file and the rain alarm log) keeps the records of each role apart,
// and a record is only ever written to a file of its own kind. The next
// write to that file that works, from whichever screen, writes the
// records of its kind first, once, in order.
//
// They outlive the run: the store is kept on disk too, in the program's
// state folder (stateFolderPath(), away from the files that fail), from the
// moment records begin to wait until they were written, so that an exit, a
// restart, a kill or a power cut loses none. The next start takes them back
// before any screen opens (load()); a screen's fill then lists a waiting
// hour or period with its values, and the first write that works writes
// them. The state file is brought up to date after each write try
// (settle()): the data file is written first, the state file after it, so
// a kill in between leaves a record in both, never in neither (a record the
// file already holds is passed over when it is written again). Records
// taken for a write stay in the state file until the write's outcome is
// known, whatever is saved in between. What still
// waits when the program ends is told (write_faults.h); only when the state
// file cannot be written either may it be lost.
//
// The state file is UTF-8 text, one line each:
//   Tarvelo waiting records 1
//   file <kind> <error> <the file's full path>
//   record <the record's line as the file will get it>
//   filled <the same, for a row a fill made: nothing observed>
//   ...
//   end <how many records the block has so far>
// A file may have several such blocks: those of one kind follow each other
// (a file named for two roles has blocks of each kind, kept apart).
// Records that join others that wait are added at the state file's end:
// to the last block, when they wait for its file with its error, as more
// record lines and a new end line (so a long outage costs each record its
// line and little more), else as a block of their own. Records after a
// block's last end line were cut off by a kill: they are taken, but the
// file is not read as whole. (Kinds: RainData, WindData, AlarmLog; a
// backslash, CR or LF in a path or a record is written \\, \r or \n).
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tv {

// The files records are written to, for what their messages call them.
enum class RecordFile {
  RainData,   // the rain data file: hourly records
  WindData,   // a monthly wind data file: period records
  WindDay,    // the wind day file (written whole; nothing waits for it)
  AlarmLog,   // the rain or the wind alarm log
};

class WaitingRecords {
 public:
  struct File {
    QString name;         // the file as its writer named it
    RecordFile kind = RecordFile::RainData;
    QStringList records;  // oldest first
    int error = 0;        // the error of the last write that failed
    QSet<QString> filled; // those of the records a fill made (no observation)
  };
  // A block of the state file: the file its records wait for, its error,
  // and how many records it holds.
  struct Block {
    QString name;
    RecordFile kind = RecordFile::RainData;
    int error = 0;
    qsizetype count = 0;
  };

  // A store kept in memory only.
  WaitingRecords() = default;
  // A store kept in 'stateFile' too.
  explicit WaitingRecords(QString stateFile) : stateFile_(std::move(stateFile)) {}

  // Records taken for a write, with the marks of those a fill made: what
  // is kept again goes with its marks.
  struct Taken {
    QStringList records;  // oldest first
    QSet<QString> filled;
  };

  // The records of 'kind' that wait for 'file', oldest first.
  QStringList records(const QString& file, RecordFile kind) const;
  // The error of the last failed write of records of 'kind' to 'file', 0
  // when none wait for it (or they wait for a file that was busy).
  int error(const QString& file, RecordFile kind) const;
  // Takes the records of 'kind' that wait for 'file' for a write, with
  // their marks: they wait no more, but the state file keeps them until the
  // write's outcome is settled.
  Taken take(const QString& file, RecordFile kind);
  // 'records' wait for 'file' as records of 'kind', after those of that
  // kind that wait already; error: the failed write's; 'filled': those of
  // them a fill made.
  void keep(const QString& file, RecordFile kind, const QStringList& records, int error,
            const QSet<QString>& filled = {});
  // The write tries of 'files' for records of 'kind' are over: what they
  // took was written or waits again. Brings the state file up to date
  // (save()).
  void settle(const QStringList& files, RecordFile kind);
  // Every file and kind records wait for, in the order they began to wait.
  const std::vector<File>& files() const { return files_; }
  // Records were taken for a write whose outcome is not settled yet.
  bool writing() const { return !taken_.empty(); }
  bool empty() const { return files_.empty(); }
  // Forgets everything, the state file too (tests).
  void clear();

  // Writes the state file whole when what waits (records taken for a write
  // not yet settled included) differs from what it holds; removes it when
  // nothing waits. Records only added since it was written go to its end.
  // A failure is kept (saveError()) and the file is written whole again at
  // the next save.
  void save();
  // The state file ("" for a store in memory only).
  const QString& stateFile() const { return stateFile_; }
  // 0, or the error number of the last save that failed: what waits is
  // then not kept on disk, and is lost with the program.
  int saveError() const { return saveError_; }
  // Takes back the records an earlier run kept in the state file, after
  // those that wait already. What cannot be read (a damaged or foreign
  // file, one too large to be read whole, one that cannot be opened) is
  // passed over, the file is kept aside under another name (".bad") and
  // what was taken is saved anew. The text that tells of it, "" when all
  // was read.
  QString load();

 private:
  // What the state file is to hold: the taken records of each file before
  // those that wait, names as full paths.
  std::vector<File> image() const;

  std::vector<File> files_;
  std::vector<File> taken_;  // taken for a write whose outcome is not settled
  QHash<QString, size_t> takenAt_;  // key and kind -> the place of taken records, until settled
  QString stateFile_;
  std::vector<File> saved_;  // what the state file holds
  // Since the state file was last written whole or in part, records were
  // only added (keep) and nothing taken: 'appended_' holds them (by key),
  // and the next save writes them at the file's end.
  bool appendOnly_ = false;
  std::vector<File> appended_;
  // The state file's last block, which records that join it continue.
  std::optional<Block> lastBlock_;
  int saveError_ = 0;
};

// The one store of the run, kept in waitingRecordsStateFile(). Reading it
// moves nothing: what waits follows the files the settings name at its own
// steps (named_files.h, followNamedFilesWhenChanged): after the take-back
// at a start, when the settings' file names are read or set, and at the
// entry of every write.
WaitingRecords& waitingRecords();
// True while records of the run's store are taken for a write whose
// outcome is not settled (WaitingRecords::writing), without following.
bool waitingRecordsTaken();
// The state file of the run's store: "waiting-records.txt" in the state
// folder.
QString waitingRecordsStateFile();
// A name beside 'path' that no file has yet, for a file kept aside:
// "<path>.bad", "<path>.bad2", ...
QString asideFileName(const QString& path);
// The full path, cleaned, that keys 'file' (two names of one file are one
// key).
QString waitingFileKey(const QString& file);

// Why records cannot be appended to 'file' now, without writing any: a
// file that is not continued (appendObstacle at the program clock), else
// one that cannot be opened for appending (appendProbe); 0 when they can.
// A file that records wait for is looked at with this before they are
// taken: while it fails, they stay as they are and new ones join them, so
// a try costs what it adds, however much waits.
int appendBlocked(const QString& file, RecordFile kind);
// 'records' of a file 'kind' join those that wait, blocked with 'error',
// in the order of a close (clock_on_disk.h): the clock goes to disk before
// them only where they would lie beyond its reach (clockBeforeRecords),
// unless the file is not continued (ErrRecordAhead, ErrRecordKind), and
// they wait. 'filled': those of them a fill made. Their end goes to the
// records' end once the run's store holds them on disk (settleWaiting).
void joinWaiting(const QString& file, RecordFile kind, const QStringList& records, int error,
                 const QSet<QString>& filled);
// The write tries of 'files' for records of 'kind' are over
// (WaitingRecords::settle on the run's store); once the state file holds
// the records that began to wait, the records' end follows them
// (recordsOnDisk).
void settleWaiting(const QStringList& files, RecordFile kind);

// 'records' of a file 'kind' that another window is loading (FileBusy)
// wait for it as records of a failed write do, on disk at once (joinWaiting,
// settleWaiting), so that nothing written beside them meanwhile claims
// their time before they are kept. A busy file is no failed write: they
// keep the error of what waits for the file already (0 when nothing does),
// and nothing is told. The next write to the file writes them first.
void waitForBusyFile(const QString& file, RecordFile kind, const QStringList& records);

// The waiting records of 'kind' of 'file' and then 'records', written in one go
// (appendRecordLines, record_append.h); on a failure every one of them
// waits (a failed append leaves the file as it was). While the file is
// blocked (appendBlocked), 'records' join the waiting ones untried. A
// record the file could not take holds back none after it: a fill's row
// ('filled' holds the texts of those among 'records') goes, an observed
// one is kept aside (settleBehind); one that is no record of the file's
// kind waits (ErrRecordKind). The state file is brought up to date after
// the write. 0 or the error number.
int writeAfterWaiting(const QString& file, RecordFile kind, const QStringList& records,
                      const QSet<QString>& filled = {});

// Rain data records for 'file' after those that wait for it: 0 or the
// error number; on a failure all of them wait.
int appendDataRecords(const QString& file, const QStringList& records, const QSet<QString>& filled = {});

}  // namespace tv
