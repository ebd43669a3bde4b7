#include "storage/clock_on_disk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

#include "common/app_state.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/registry.h"
#include "storage/write_faults.h"

namespace tv {

namespace {

struct ClockOnDisk {
  std::optional<DateTime> saved;  // the clock as last put on disk (or read there at start)
  // The clock text the settings file holds (read at start, or last saved
  // there): what a copy written while it cannot be saved stands in for.
  std::optional<QString> settingsHold;
  bool failed = false;            // the last try to put it in the settings failed
  bool aside = false;             // ... and it went to the state folder's copy instead
  std::optional<DateTime> recordsEnd;  // the end in recordsEndFile() (read there when first needed)
  bool recordsEndRead = false;
  bool recordsEndTold = false;  // a failed write of it was told (until one works again)
  // A file in the state folder's way was told (until a write there works
  // again): the state files that fail for it tell nothing more.
  bool stateFolderTold = false;
  std::optional<DateTime> awaitingJournal;  // the newest end of records not yet in the journal on disk
};
ClockOnDisk& clockOnDisk() {
  static ClockOnDisk c;
  return c;
}

// What a small file of the state folder holds: its text, or the error
// that kept it from being read (ENOENT for a missing one).
struct Kept {
  int error = 0;
  QString text;
};
Kept readKept(const QString& path) {
  // Only this user's own file in a folder of this user's own is read: what
  // another user put there is none of the program's.
  const int fd = openRegularFile(path, O_RDONLY, Links::Own);
  if (fd < 0) return {errno, {}};
  // Either holds a line or two: more is no file of the program's.
  char bytes[256];
  ssize_t n;
  do n = ::read(fd, bytes, sizeof bytes);
  while (n < 0 && errno == EINTR);
  const int error = n < 0 ? errno : 0;
  ::close(fd);
  if (error != 0) return {error, {}};
  return {0, QString::fromUtf8(bytes, n)};
}

// The copy of the clock: its first line the clock, its second the clock
// text the settings file held when it was written.
QByteArray clockCopyBytes(const DateTime& clock, const QString& settingsHold) {
  return (clock.standardText() + u'\n' + settingsHold + u'\n').toUtf8();
}
// The clock a copy holds, when it stands in for 'settingsHold'.
std::optional<DateTime> clockCopyFor(const QString& settingsHold) {
  const Kept kept = readKept(stateClockFile());
  if (kept.error != 0) return std::nullopt;
  const QStringList lines = kept.text.split(u'\n');
  // A copy names the settings' clock on its own line; one that does not
  // cannot be read as such.
  if (lines.size() < 2) return std::nullopt;
  if (lines[1].trimmed() != settingsHold.trimmed()) return std::nullopt;
  return DateTime::parse(lines[0].trimmed());
}

QString timeText(const DateTime& t) { return t.format(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

// Reads the records' end kept on disk into 'c'; 'tell': a file there that
// cannot be read, or holds no time, is told once.
void readRecordsEnd(ClockOnDisk& c, bool tell) {
  c.recordsEndRead = true;
  c.recordsEnd.reset();
  const Kept kept = readKept(recordsEndFile());
  if (kept.error == ENOENT) return;
  if (kept.error == 0) c.recordsEnd = DateTime::parse(kept.text.trimmed());
  if (c.recordsEnd || !tell) return;
  const QString resumed = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの時刻は、設定の時刻とﾃﾞｰﾀﾌｧｲﾙの記録から再開しました。");
  // A file where the state folder (or one above it) should be, or a folder
  // of another user's there: no end can be kept there while it is.
  QString inTheWay = kept.error != 0 ? stateFolderInTheWayText() : QString();
  if (kept.error == ENOTDIR || !inTheWay.isEmpty()) {
    if (inTheWay.isEmpty())
      inTheWay = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません。").arg(nativeFilePath(stateFolderPath()));
    // Not again where the start told it.
    if (!std::exchange(c.stateFolderTold, true)) tellOnce(inTheWay + QStringLiteral("\r\n") + resumed);
    return;
  }
  const QString why = kept.error != 0 ? fileErrorText(fileErrorFromErrno(kept.error, recordsEndFile()))
                                      : QStringLiteral("時刻が読み取れません｡");
  tellOnce(QStringLiteral("最新の記録の時刻を保存したﾌｧｲﾙを読み込めません: ") + why +
           QStringLiteral("\r\nﾌｧｲﾙ: ") + nativeFilePath(recordsEndFile()) + QStringLiteral("\r\n") + resumed +
           QStringLiteral("\r\n次の記録の時に、このﾌｧｲﾙに保存し直します。"));
}

// What a records' end that cannot be saved means, after the line of why.
QString recordsEndUnsavedText() {
  return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑが強制終了し、次の起動時にﾃﾞｰﾀﾌｧｲﾙを読めないと、"
                        "ﾌﾟﾛｸﾞﾗﾑの時刻が記録より前から再開することがあります。"
                        "\r\n次の記録の時に、もう一度保存します。");
}

QString recordsEndFaultText(int error, const DateTime& recordEnd) {
  return QStringLiteral("最新の記録の時刻 %1 を保存できません: ").arg(timeText(recordEnd)) + fileErrorText(error) +
         QStringLiteral("\r\n保存するﾌｧｲﾙ: ") + nativeFilePath(recordsEndFile()) + QStringLiteral("\r\n") +
         recordsEndUnsavedText();
}

// The same where a file stands in the state folder's way ('inTheWay', as
// stateFolderInTheWayText tells it): the folder's fault is the cause.
QString recordsEndInTheWayText(const QString& inTheWay, const DateTime& recordEnd) {
  return inTheWay + QStringLiteral("\r\n最新の記録の時刻 %1 を保存できません。").arg(timeText(recordEnd)) +
         QStringLiteral("\r\n") + recordsEndUnsavedText();
}

}  // namespace

QString stateClockFile() { return stateFolderPath() + QStringLiteral("/clock"); }
QString recordsEndFile() { return stateFolderPath() + QStringLiteral("/records-end"); }

void clockOnDiskIs(const DateTime& saved) {
  clockOnDisk().saved = saved;
  clockOnDisk().failed = false;
}

void forgetClockOnDisk() { clockOnDisk() = ClockOnDisk{}; }

void stateFolderToldAtStart() { clockOnDisk().stateFolderTold = true; }

bool clockNotKept() { return clockOnDisk().failed; }

bool KeepClockOnDisk() { return keepClockAt(prgClock().now()); }

bool keepClockAt(const DateTime& now) {
  ClockOnDisk& c = clockOnDisk();
  // What the settings file holds until this save works.
  if (!c.settingsHold) c.settingsHold = GetDemoDateText();
  SaveDemoDate(now);
  c.failed = !settingsStore().sync();
  if (!c.failed) {
    // The settings file holds the clock: a copy kept for a failure is gone.
    c.settingsHold = GetDemoDateText();
    c.aside = false;
    removeFileDurably(stateClockFile(), Links::Own);
  } else {
    // It does not: the copy in the state folder keeps it for the next
    // start, for as long as the settings hold what they hold now.
    c.aside = writeFileDurably(stateClockFile(), clockCopyBytes(now, *c.settingsHold)) == 0;
  }
  if (!c.failed || c.aside) c.saved = now;
  return !c.failed;
}

QString clockSaveFaultText(const DateTime& clock) {
  const QString text = QStringLiteral("設定ﾌｧｲﾙ %1 に書き込みできません。")
                           .arg(QDir::toNativeSeparators(settingsStore().fileName())) +
                       QStringLiteral("\r\n");
  if (!clockOnDisk().aside)
    return text + QStringLiteral("設定とﾌﾟﾛｸﾞﾗﾑの時刻 %1 は保存されていません。").arg(timeText(clock));
  return text + QStringLiteral("設定は保存されていません。ﾌﾟﾛｸﾞﾗﾑの時刻 %1 は %2 に保存しました。")
                    .arg(timeText(clock), QDir::toNativeSeparators(stateClockFile()));
}

DateTime savedClock() {
  const QString held = GetDemoDateText();
  const DateTime own = GetDemoDate();
  const auto copy = clockCopyFor(held);
  if (!copy || *copy <= own) return own;
  // Where the settings hold no clock (a first start, a settings file
  // reset), the start's own clock is the computer's and the copy stands in
  // for none the operator set: it is believed as a record is, within the
  // resume's reach of that clock; farther ahead it is none of this clock's.
  if (!DateTime::parse(held) && copy->secs() > own.secs() + kResumeReachSeconds) return own;
  return *copy;
}

std::optional<DateTime> recordsEndWithin(const DateTime& limit) {
  ClockOnDisk& c = clockOnDisk();
  readRecordsEnd(c, true);
  // Farther ahead, it is none this clock's records ended at (a clock the
  // operator set back, a damaged or copied state folder): the next record
  // written replaces it, whenever it ends.
  if (c.recordsEnd && *c.recordsEnd > limit) c.recordsEnd.reset();
  return c.recordsEnd;
}

DateTime resumeInstant(const DateTime& saved) {
  const RecordFiles files{GetFile(0), GetFile(1), {GetFile(2), GetFile(3)}};
  const DateTime limit = saved.addSecs(kResumeReachSeconds);
  DateTime newest = saved;
  const auto take = [&](const std::optional<DateTime>& end) {
    if (end && *end > newest) newest = *end;
  };
  take(newestRecordEnd(files, saved, limit));
  // Records that wait for their files (taken back before) are its own too.
  take(newestWaitingRecordEnd(saved, limit));
  take(recordsEndWithin(limit));
  return newest;
}

DateTime resumeClock() {
  ClockOnDisk& c = clockOnDisk();
  c.settingsHold = GetDemoDateText();
  const DateTime saved = savedClock();
  clockOnDiskIs(saved);
  app().clock.restore(resumeInstant(saved));
  return app().clock.now();
}

void clockBeforeRecords(const DateTime& recordEnd) {
  ClockOnDisk& c = clockOnDisk();
  if (!c.saved) c.saved = GetDemoDate();
  // An hour before their end: before any of them begins (a record names a
  // minute, a period or an hour), so a cut before they are on disk
  // resumes before them, never after.
  if (recordEnd.secs() > c.saved->secs() + kRecordsAheadOfClockOnDisk)
    keepClockAt(recordEnd.addSecs(-kRecordsAheadOfClockOnDisk));
}

void recordsAwaitJournal(const DateTime& recordEnd) {
  std::optional<DateTime>& end = clockOnDisk().awaitingJournal;
  if (!end || recordEnd > *end) end = recordEnd;
}

void journalOnDisk() {
  if (const auto end = std::exchange(clockOnDisk().awaitingJournal, std::nullopt)) recordsOnDisk(*end);
}

void recordsOnDisk(const DateTime& recordEnd) {
  ClockOnDisk& c = clockOnDisk();
  if (!c.recordsEndRead) readRecordsEnd(c, false);
  // One small write as each newer record goes; a failed one is told once
  // and tried again with the next record.
  if (c.recordsEnd && recordEnd <= *c.recordsEnd) return;
  const int e = writeFileDurably(recordsEndFile(), recordEnd.standardText().toUtf8());
  if (e == 0) {
    c.recordsEnd = recordEnd;
    c.recordsEndTold = false;
    c.stateFolderTold = false;
    return;
  }
  if (c.recordsEndTold) return;
  c.recordsEndTold = true;
  // A file in the folder's way is told as the folder's fault, and only
  // where it was not told already (at the start's read, or since the last
  // save that worked).
  const QString inTheWay = stateFolderInTheWayText();
  if (inTheWay.isEmpty())
    tellOnce(recordsEndFaultText(fileErrorFromErrno(e, recordsEndFile()), recordEnd));
  else if (!std::exchange(c.stateFolderTold, true))
    tellOnce(recordsEndInTheWayText(inTheWay, recordEnd));
}

}  // namespace tv
