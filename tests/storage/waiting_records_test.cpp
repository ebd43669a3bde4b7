// Records that wait outlive the run: the state file follows the store after
// every write try, the next run takes them back, and a state file that is
// damaged, foreign or cannot be written is told, never trusted blindly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "common/msgbox.h"
#include "platform/data_folder.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/waiting_state.h"
#include "support/write_limit.h"

using namespace tv;
using tvtest::at;

namespace {

const QString kRain1 = QStringLiteral("2026/12/12,23:59,2.0,,,");
const QString kRain2 = QStringLiteral("2026/12/13,00:59,0.0,,,");
const QString kLog = QStringLiteral("#2026-12-12#,\"23:40\",\"12.5\",\"1時間\",\"1次\",\"積算\"");

class WaitingRecordsTest : public tvtest::ProgramTest {
 protected:
  QString stateFile() const { return waitingRecordsStateFile(); }
  // What a new run would take back from the state file.
  std::vector<WaitingRecords::File> nextRun(QString* note = nullptr) const {
    WaitingRecords next(stateFile());
    const QString text = next.load();
    if (note) *note = text;
    return next.files();
  }
  // The state file's inode: a new one each time it is written.
  static ino_t inode(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
  }
};

TEST_F(WaitingRecordsTest, TheStateFolderLiesBesideTheOthersInTheScratchState) {
  EXPECT_EQ(stateFolderPath(), QDir::cleanPath(qEnvironmentVariable("XDG_STATE_HOME")) + QStringLiteral("/Tarvelo"));
  EXPECT_EQ(stateFile(), stateFolderPath() + QStringLiteral("/waiting-records.txt"));
  EXPECT_NE(stateFolderPath(), QDir::homePath() + QStringLiteral("/.local/state/Tarvelo"));
}

// The state file holds what waits after every write try: records that began
// to wait, with their file's full path, kind and error, in order; none once
// they were written; and it is gone when nothing waits.
TEST_F(WaitingRecordsTest, TheStateFileFollowsEveryWriteTry) {
  const QString rain = path("gone/rData.csv");
  const QString log = path("logs/rLog.csv");
  vars().LogFile = {log, path("logs/aLog.csv")};
  EXPECT_FALSE(QFileInfo::exists(stateFile()));
  ASSERT_EQ(appendDataRecords(rain, {kRain1}), ErrPathNotFound);
  ASSERT_EQ(AlarmLogAppender(0).append({kLog}), ErrPathNotFound);
  ASSERT_EQ(appendDataRecords(rain, {kRain2}), ErrPathNotFound);
  std::vector<WaitingRecords::File> next = nextRun();
  ASSERT_EQ(next.size(), 2u);
  // The files in any order (a try takes a file's records and gives them
  // back after the others), each one's records in theirs.
  if (next[0].name != rain) std::swap(next[0], next[1]);
  EXPECT_EQ(next[0].name, rain);
  EXPECT_EQ(next[0].kind, RecordFile::RainData);
  EXPECT_EQ(next[0].error, ErrPathNotFound);
  EXPECT_EQ(next[0].records, (QStringList{kRain1, kRain2}));
  EXPECT_EQ(next[1].name, log);
  EXPECT_EQ(next[1].kind, RecordFile::AlarmLog);
  EXPECT_EQ(next[1].records, QStringList{kLog});
  // The log's folder is back: its record is written, and is kept no more.
  ASSERT_TRUE(QDir().mkpath(path("logs")));
  ASSERT_EQ(AlarmLogAppender(0).append({}), 0);
  EXPECT_EQ(readAllLines(log), QStringList{kLog});
  next = nextRun();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].name, rain);
  ASSERT_TRUE(QDir().mkpath(path("gone")));
  ASSERT_EQ(appendDataRecords(rain, {}), 0);
  EXPECT_FALSE(QFileInfo::exists(stateFile())) << "nothing waits";
  EXPECT_EQ(waitingRecords().saveError(), 0);
}

// A name without a folder is kept as the file it names (in the data
// folder); a wind record kept under its full path goes to the monthly file
// of a base name given with its folder in the next run.
TEST_F(WaitingRecordsTest, AFileIsKeptUnderItsFullPathAndFoundUnderAnyName) {
  const WindRecord r = WindRecord::fromPeriodEnd(at(2026, 12, 12), 9, 60, 10, 6.0f, 4.5f, QStringLiteral("北東"));
  const QString month = QDir(dataFolderPath()).filePath(QStringLiteral("aData2612.csv"));
  // A folder of the monthly file's name: its write fails.
  ASSERT_TRUE(QDir().mkpath(month));
  EXPECT_NE(WindDataAppender().append(QStringLiteral("aData.csv"), {r}), 0);
  std::vector<WaitingRecords::File> next = nextRun();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].name, month);
  EXPECT_EQ(next[0].kind, RecordFile::WindData);
  // A new run, the base name now given with its folder.
  ASSERT_TRUE(QDir(month).removeRecursively());
  waitingRecords() = WaitingRecords(stateFile());
  EXPECT_TRUE(waitingRecords().load().isEmpty());
  EXPECT_EQ(WindDataAppender().append(QDir(dataFolderPath()).filePath(QStringLiteral("aData.csv")), {}), 0);
  EXPECT_EQ(readAllLines(month), QStringList{windRecordText(r)});
  EXPECT_TRUE(waitingRecords().empty());
  QFile::remove(month);
}

// Records taken for a write are kept on disk until its outcome is known: a
// save made in between (another file's write) still holds them, so a kill
// at that moment loses none.
// Another write saves the store while they are out: another file's, or
// the other kind's of the same file (a file named for two roles, whose
// settle ends the write of its own kind only).
TEST_F(WaitingRecordsTest, RecordsTakenForAWriteStayOnDiskUntilItsOutcome) {
  const QString rain = path("gone/rData.csv");
  for (const QString& log : {path("gone/rLog.csv"), rain}) {
    SCOPED_TRACE(log.toStdString());
    QDir(path("gone")).removeRecursively();
    waitingRecords().clear();
    vars().LogFile = {QString(), QString()};
    ASSERT_EQ(appendDataRecords(rain, {kRain1}), ErrPathNotFound);
    const QStringList taken = waitingRecords().take(rain, RecordFile::RainData).records;
    ASSERT_EQ(taken, QStringList{kRain1});
    vars().LogFile = {log, path("gone/aLog.csv")};
    ASSERT_EQ(AlarmLogAppender(0).append({kLog}), ErrPathNotFound);
    std::vector<WaitingRecords::File> next = nextRun();
    ASSERT_EQ(next.size(), 2u);
    if (next[0].kind != RecordFile::RainData) std::swap(next[0], next[1]);
    EXPECT_EQ(next[0].name, rain);
    EXPECT_EQ(next[0].records, QStringList{kRain1});
    // The write they were taken for works: they are kept no more.
    ASSERT_TRUE(QDir().mkpath(path("gone")));
    ASSERT_EQ(appendDataRecords(rain, taken + QStringList{kRain2}), 0);
    EXPECT_EQ(readAllLines(rain), (QStringList{kRain1, kRain2}));
    next = nextRun();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].kind, RecordFile::AlarmLog);
  }
}

// A write that keeps failing the same way changes nothing: the state file
// is not written again (a wind file tried each tick for hours). A new
// record goes to its end: the file is not written whole again.
TEST_F(WaitingRecordsTest, ARetryThatChangesNothingLeavesTheStateFileAlone) {
  const QString base = path("gone/aData.csv");
  const auto minute = [](int m) {
    return WindRecord::fromPeriodEnd(at(2026, 12, 12), 9, m, 1, 6.0f, 4.5f, QStringLiteral("北東"));
  };
  WindDataAppender appender;
  ASSERT_EQ(appender.append(base, {minute(1), minute(2)}), ErrPathNotFound);
  const ino_t first = inode(stateFile());
  ASSERT_NE(first, ino_t(0));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(appender.append(base, {}), ErrPathNotFound);
  ASSERT_EQ(appendDataRecords(path("rData.csv"), {kRain1}), 0) << "another file's write";
  EXPECT_EQ(inode(stateFile()), first);
  const qint64 size = QFileInfo(stateFile()).size();
  ASSERT_EQ(appender.append(base, {minute(3)}), ErrPathNotFound);
  EXPECT_EQ(inode(stateFile()), first);
  EXPECT_GT(QFileInfo(stateFile()).size(), size);
  ASSERT_EQ(nextRun().size(), 1u);
  EXPECT_EQ(nextRun()[0].records.size(), 3);
  EXPECT_EQ(nextRun()[0].records.last(), windRecordText(minute(3)));
  // The same for the rain data file and the alarm logs.
  const QString rain = path("gone/rData.csv");
  ASSERT_EQ(appendDataRecords(rain, {kRain1}), ErrPathNotFound);
  ASSERT_EQ(appendDataRecords(rain, {}), ErrPathNotFound);
  const ino_t withRain = inode(stateFile());
  ASSERT_EQ(appendDataRecords(rain, {kRain2}), ErrPathNotFound);
  EXPECT_EQ(inode(stateFile()), withRain);
  ASSERT_EQ(nextRun().size(), 2u);
  EXPECT_EQ(nextRun()[1].records, (QStringList{kRain1, kRain2}));
}

// Only where the state file cannot be written either (its folder taken by
// a file, a full disk) are the records lost with the program: the write
// boxes say so during the run, and the end's box with the old words,
// naming the state file and its error.
TEST_F(WaitingRecordsTest, RecordsThatCannotBeKeptOnDiskAreToldAsLost) {
  const QString rain = path("gone/rData.csv");
  const QString folder = stateFolderPath();
  const QString err = fileErrorText(ErrPathNotFound);
  const QString rainLines = err + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(rain) +
                            QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2026/12/12 23:59");
  ASSERT_EQ(appendDataRecords(rain, {kRain1}), ErrPathNotFound);
  // Kept: the box names no state file, the end says they come back.
  EXPECT_EQ(writeFaultText(ErrPathNotFound, rain, RecordFile::RainData), rainLines);
  EXPECT_EQ(waitingAtExitText().toStdString(),
            (QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは保存してあり、次回の起動後、"
                            "観測画面がそのﾌｧｲﾙに書き込む時か、ﾌﾟﾛｸﾞﾗﾑの終了時に、書き込めれば書き込みます。\r\n") +
             QStringLiteral("書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") + QDir::toNativeSeparators(stateFile()) +
             QStringLiteral("\r\n\r\n") + rainLines)
                .toStdString());
  std::optional<tvtest::WriteLimit> full;
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
    int error;
  } cases[] = {
      {"a file in the state folder's place",
       [&] {
         QDir(folder).removeRecursively();
         tvtest::writeBytes(folder, "x");
       },
       [&] { QFile::remove(folder); }, ErrPathNotFound},
      {"the disk full", [&] { full.emplace(16); }, [&] { full.reset(); }, ErrDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    ASSERT_EQ(appendDataRecords(rain, {kRain2}), ErrPathNotFound);
    EXPECT_EQ(waitingRecords().saveError(), c.error);
    // The records' end cannot be kept in the state folder either: told
    // once, apart.
    for (const QString& t : takeToldOnce()) EXPECT_TRUE(t.contains(QStringLiteral("records-end")));
    // A file in the state folder's way is told as such, not as a path not
    // found.
    const QString stateLines =
        c.error == ErrPathNotFound
            ? QStringLiteral("書き込みを待っているﾃﾞｰﾀを保存できません。\r\nﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ ") +
                  QDir::toNativeSeparators(folder) +
                  QStringLiteral(" を作成できません: 同じ名前のﾌｧｲﾙがあります。\r\n書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") +
                  QDir::toNativeSeparators(stateFile())
            : tvtest::stateFileFault(c.error).mid(2);
    const QString twoHours = err + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(rain) +
                             QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2時間分 (最初 2026/12/12 23:59、最後 2026/12/13 00:59)");
    EXPECT_EQ(writeFaultText(ErrPathNotFound, rain, RecordFile::RainData).toStdString(),
              (twoHours + QStringLiteral("\r\n") + stateLines).toStdString());
    messages->clear();
    EXPECT_FALSE(writeWaitingAtExit(true));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].style, MsgIconStop);
    EXPECT_EQ(messages->shown[0].text.toStdString(),
              (QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは、ﾌﾟﾛｸﾞﾗﾑの終了とともに失われます。\r\n") + stateLines +
               QStringLiteral("\r\n\r\n") + twoHours)
                  .toStdString());
    // Mended, the next try keeps them on disk again.
    c.mend();
    messages->clear();
    EXPECT_FALSE(writeWaitingAtExit(true));
    EXPECT_EQ(waitingRecords().saveError(), 0);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].style, MsgIconWarn);
    ASSERT_EQ(nextRun().size(), 1u);
    EXPECT_EQ(nextRun()[0].records, (QStringList{kRain1, kRain2}));
    // As before the case: one hour waits, kept on disk.
    waitingRecords().clear();
    ASSERT_EQ(appendDataRecords(rain, {kRain1}), ErrPathNotFound);
  }
}

// A state file that is damaged or not the program's never stops the start:
// what reads is taken, the rest is told once, and the file is kept aside
// (".bad") with what was taken saved anew.
TEST_F(WaitingRecordsTest, ADamagedStateFileGivesWhatReadsAndIsKeptAside) {
  const QString rain = path("rData.csv");
  const QByteArray head = "Tarvelo waiting records 1\n";
  const QByteArray rainFile = "file RainData 76 " + QFile::encodeName(rain) + "\n";
  const QByteArray whole = head + rainFile + "record " + kRain1.toUtf8() + "\nrecord " + kRain2.toUtf8() + "\nend 2\n";
  struct Case {
    const char* name;
    std::function<void()> make;  // puts the state file in place
    QStringList taken;
  } cases[] = {
      {"whole", [&] { tvtest::writeBytes(stateFile(), whole); }, {kRain1, kRain2}},
      {"cut in a record", [&] { tvtest::writeBytes(stateFile(), whole.left(whole.indexOf("record 2026/12/13") + 12)); },
       {kRain1}},
      {"cut inside the last record's value",
       [&] { tvtest::writeBytes(stateFile(), whole.left(whole.indexOf("record 2026/12/13") + 25)); }, {kRain1}},
      {"records after the block's end line (a kill in an addition)",
       [&] { tvtest::writeBytes(stateFile(), head + rainFile + "record " + kRain1.toUtf8() + "\nend 1\nrecord " +
                                                 kRain2.toUtf8() + "\n"); },
       {kRain1, kRain2}},
      {"cut before its end", [&] { tvtest::writeBytes(stateFile(), whole.left(whole.indexOf("end 2"))); },
       {kRain1, kRain2}},
      {"an end that counts more", [&] { tvtest::writeBytes(stateFile(), QByteArray(whole).replace("end 2", "end 3")); },
       {kRain1, kRain2}},
      {"a record that is no rain record",
       [&] { tvtest::writeBytes(stateFile(), QByteArray(whole).replace("2026/12/13,00:59", "garbage")); }, {kRain1}},
      {"a file named without a folder",
       [&] { tvtest::writeBytes(stateFile(), QByteArray(whole).replace(QFile::encodeName(rain), "rData.csv")); }, {}},
      {"a kind it does not know",
       [&] { tvtest::writeBytes(stateFile(), QByteArray(whole).replace("RainData", "WindDay")); }, {}},
      {"another program's file", [&] { tvtest::writeBytes(stateFile(), "[Settings]\nDataFile=rData.csv\n"); }, {}},
      {"random bytes",
       [&] {
         QByteArray junk(4096, '\0');
         for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919) % 251);
         tvtest::writeBytes(stateFile(), junk);
       },
       {}},
      {"empty", [&] { tvtest::writeBytes(stateFile(), ""); }, {}},
      {"huge",
       [&] {
         tvtest::writeBytes(stateFile(), whole);
         QFile f(stateFile());
         ASSERT_TRUE(f.resize(qint64(129) << 20));  // NUL bytes after the records
       },
       {kRain1, kRain2}},
      {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(stateFile())); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waitingRecords().clear();
    QDir(stateFolderPath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(stateFolderPath()));
    c.make();
    waitingRecords() = WaitingRecords(stateFile());
    const QString note = waitingRecords().load();
    EXPECT_EQ(waitingRecords().records(rain, RecordFile::RainData), c.taken);
    const bool whole = std::string(c.name) == "whole";
    EXPECT_EQ(note.isEmpty(), whole) << note.toStdString();
    if (whole) continue;
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(stateFile()))) << note.toStdString();
    EXPECT_TRUE(QFileInfo::exists(stateFile() + QStringLiteral(".bad"))) << "kept aside";
    EXPECT_TRUE(note.contains(QDir::toNativeSeparators(stateFile() + QStringLiteral(".bad")))) << note.toStdString();
    // What was taken is kept on disk again; nothing else.
    const std::vector<WaitingRecords::File> next = nextRun();
    ASSERT_EQ(next.size(), c.taken.isEmpty() ? 0u : 1u);
    if (!c.taken.isEmpty()) {
      EXPECT_EQ(next[0].records, c.taken);
    }
  }
  // A second damaged file does not replace the first one kept aside.
  tvtest::writeBytes(stateFile(), "junk\n");
  waitingRecords() = WaitingRecords(stateFile());
  EXPECT_FALSE(waitingRecords().load().isEmpty());
  EXPECT_TRUE(QFileInfo(stateFile() + QStringLiteral(".bad")).isDir());
  EXPECT_EQ(tvtest::readBytes(stateFile() + QStringLiteral(".bad2")), QByteArray("junk\n"));
}

// Records that join others waiting for the same file add their lines and an
// end line to the state file's last block: a long outage costs each record
// its line and little more, the file's path is written once, and the next
// run takes every record back, rows a fill made still marked as such.
TEST_F(WaitingRecordsTest, RecordsThatJoinAWaitingFileAddLittleMoreThanTheirLines) {
  const QString rain = path(QStringLiteral("gone/a long folder name for the data/rData.csv"));
  QStringList hours;
  QSet<QString> filled;
  for (int h = 0; h < 200; ++h) {
    const DateTime at = tvtest::at(2026, 12, 1).addSecs(int64_t(h) * 3600);
    hours << at.format(QStringLiteral("yyyy/MM/dd,HH:59,")) + (h % 3 == 0 ? QStringLiteral("0.5") : QStringLiteral("0.0")) +
                 QStringLiteral(",,,");
    if (h % 3 != 0) filled.insert(hours.back());
  }
  ASSERT_EQ(appendDataRecords(rain, {hours[0]}), ErrPathNotFound);
  const qint64 first = QFileInfo(stateFile()).size();
  for (int h = 1; h < hours.size(); ++h) {
    QSet<QString> mark;
    if (filled.contains(hours[h])) mark.insert(hours[h]);
    ASSERT_EQ(appendDataRecords(rain, {hours[h]}, mark), ErrPathNotFound);
  }
  const QByteArray bytes = tvtest::readBytes(stateFile());
  EXPECT_EQ(bytes.count(QFile::encodeName(rain)), 1) << "the path once";
  const double perRecord = double(bytes.size() - first) / double(hours.size() - 1);
  EXPECT_LT(perRecord, hours[0].size() + 20) << perRecord;
  QString note;
  const std::vector<WaitingRecords::File> next = nextRun(&note);
  EXPECT_TRUE(note.isEmpty()) << note.toStdString();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].records, hours);
  EXPECT_EQ(next[0].filled, filled);
}

// A year of one-minute wind records waiting, as an outage leaves them in
// the state file (each record joined the others on its own), stays well
// inside what a start reads, and the next start takes every one back.
TEST_F(WaitingRecordsTest, AYearOfOneMinuteRecordsWaitingIsTakenBackWhole) {
  const QString month = path(QStringLiteral("gone/") + QString(120, u'x') + QStringLiteral("/aData2612.csv"));
  QByteArray bytes = "Tarvelo waiting records 1\nfile WindData 76 " + QFile::encodeName(month) + "\n";
  constexpr int kMinutes = 366 * 24 * 60;
  bytes.reserve(qsizetype(kMinutes) * 56);
  const DateTime from = tvtest::at(2026, 1, 1);
  QString last;
  for (int m = 0; m < kMinutes; ++m) {
    const WindRecord r = WindRecord::fromPeriodEnd(from, 0, m + 1, 1, 12.5f, 8.5f, QStringLiteral("北北東"));
    last = windRecordText(r);
    bytes += "record " + last.toUtf8() + "\nend " + QByteArray::number(m + 1) + '\n';
  }
  ASSERT_TRUE(QDir().mkpath(stateFolderPath()));
  tvtest::writeBytes(stateFile(), bytes);
  EXPECT_LT(bytes.size(), qint64(64) << 20) << "a year of records in less than half of what is read";
  waitingRecords() = WaitingRecords(stateFile());
  EXPECT_TRUE(waitingRecords().load().isEmpty());
  const QStringList back = waitingRecords().records(month, RecordFile::WindData);
  ASSERT_EQ(back.size(), kMinutes);
  EXPECT_EQ(back.back(), last);
  EXPECT_FALSE(QFileInfo::exists(stateFile() + QStringLiteral(".bad")));
}

// Paths and records keep every character, a backslash and line ends too.
TEST_F(WaitingRecordsTest, OddCharactersComeBackAsTheyWere) {
  const QString file = path(QStringLiteral("a\\b\nc d/rLog.csv"));
  const QString record = QStringLiteral("#2026-12-12#,\"23:40\",\"12.5\",\"1時間\\n\",\"1次\",\"積算\"");
  waitingRecords().keep(file, RecordFile::AlarmLog, {record}, ErrPathNotFound);
  waitingRecords().save();
  const std::vector<WaitingRecords::File> next = nextRun();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].name, file);
  EXPECT_EQ(next[0].records, QStringList{record});
}

// Tests start from an empty store: clearing it leaves no state file a later
// test would take back.
TEST_F(WaitingRecordsTest, ClearingTheStoreRemovesTheStateFile) {
  ASSERT_EQ(appendDataRecords(path("gone/rData.csv"), {kRain1}), ErrPathNotFound);
  ASSERT_TRUE(QFileInfo::exists(stateFile()));
  waitingRecords().clear();
  EXPECT_FALSE(QFileInfo::exists(stateFile()));
  EXPECT_TRUE(nextRun().empty());
}

}  // namespace
