#pragma once
// Records whose write failed wait for their file, not for the screen that
// made them: the rain screen and the combined screen write the same rain
// data file and rain alarm log, the wind screen and the combined screen the
// same wind files and wind log, and a screen may close and open again while
// records wait. One store for the whole run keeps them by file (the file's
// full path); the next write to that file that works, from whichever
// screen, writes them first, once, in order. What still waits when the
// program ends is told (write_faults.h).
#include <QString>
#include <QStringList>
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
  };

  // The records that wait for 'file', oldest first.
  QStringList records(const QString& file) const;
  // Takes the records that wait for 'file': they wait no more.
  QStringList take(const QString& file);
  // 'records' wait for 'file', after those that wait already; error: the
  // failed write's.
  void keep(const QString& file, RecordFile kind, const QStringList& records, int error);
  // Every file records wait for, in the order they began to wait.
  const std::vector<File>& files() const { return files_; }
  bool empty() const { return files_.empty(); }
  // Forgets everything (a new run; tests).
  void clear() { files_.clear(); }

 private:
  std::vector<File> files_;
};

// The one store of the run.
WaitingRecords& waitingRecords();

// The waiting records of 'file' and then 'records', written in one go by
// 'write' (records in, 0 or the error number out); on a failure every one
// of them waits (a failed append leaves the file as it was). 0 or the
// error number.
template <typename Write>
int writeAfterWaiting(const QString& file, RecordFile kind, const QStringList& records, Write&& write) {
  WaitingRecords& store = waitingRecords();
  QStringList all = store.take(file);
  all += records;
  if (all.isEmpty()) return 0;
  const int e = write(all);
  if (e != 0) store.keep(file, kind, all, e);
  return e;
}

// Rain data records for 'file' after those that wait for it
// (DataAppendLines): 0 or the error number; on a failure all of them wait.
int appendDataRecords(const QString& file, const QStringList& records);

}  // namespace tv
