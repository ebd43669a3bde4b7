// Records that wait follow the file the settings name for them: named
// anew, the rain data file, the wind base name and the alarm logs take
// what waited for the old ones, in time order, and it is told once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "common/msgbox.h"
#include "common/app_state.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/named_files.h"
#include "storage/owed_fill.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::at;
using tvtest::writeText;

namespace {

class NamedFilesTest : public tvtest::ProgramTest {
 protected:
  static inline const QString kRain0959 = QStringLiteral("2026/12/12,09:59,0.0,,,");
  static inline const QString kRain1059 = QStringLiteral("2026/12/12,10:59,1.5,,,");
  static inline const QString kRain1159 = QStringLiteral("2026/12/12,11:59,0.5,,,");
  static inline const QString kWind = QStringLiteral("2026/12/12,09:50-00,6.0,4.5,北東,0");
  static inline const QString kRainAlarm = QStringLiteral("#2026-12-12#,\"09:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"");
  static inline const QString kRainAlarm2 = QStringLiteral("#2026-12-12#,\"09:40\",\"30.0\",\"1時間\",\"2次\",\"連続\"");
  static inline const QString kWindAlarm = QStringLiteral("#2026-12-12#,\"9:05:07\",\"21.0\",\"瞬間\",\"1次\",\"\"");
  QString native(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
  // The text that tells of records ('what', how many) that went from one
  // file to another.
  QString moved(const QString& what, const QString& count, const QString& from, const QString& to) const {
    return QStringLiteral("設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた") + what + QStringLiteral(" (") + count +
           QStringLiteral(") は次のﾌｧｲﾙに書き込みます。\r\n元のﾌｧｲﾙ: ") + native(from) + QStringLiteral("\r\n") +
           what + QStringLiteral("ﾌｧｲﾙ: ") + native(to);
  }
};

struct WaitingFile {
  QString file;  // in the scratch folder
  RecordFile kind;
  QStringList records;
  int error;
};

// Each role on its own and together: what moves, where to, in which order,
// with which error, what stays, and what is told.
TEST_F(NamedFilesTest, WhatWaitsGoesToTheFileTheSettingsNameNow) {
  struct Named {
    QString rainData, windBase, rainLog, windLog;  // in the scratch folder; "" names none
  };
  const Named before{"rData.csv", "aData.csv", "rLog.csv", "aLog.csv"};
  struct Case {
    const char* name;
    std::vector<WaitingFile> waiting;
    Named named;
    std::vector<WaitingFile> after;  // what waits then, in any order of files
    QStringList told;
  };
  const Case cases[] = {
      {"the rain data file",
       {{"rData.csv", RecordFile::RainData, {kRain1059, kRain1159}, 61}},
       {"rData2026.csv", before.windBase, before.rainLog, before.windLog},
       {{"rData2026.csv", RecordFile::RainData, {kRain1059, kRain1159}, 61}},
       {moved("雨量ﾃﾞｰﾀ", "2時間分", "rData.csv", "rData2026.csv")}},
      {"the wind base name: the month's file under it",
       {{"aData2612.csv", RecordFile::WindData, {kWind}, 61}},
       {before.rainData, "wind/aNew.csv", before.rainLog, before.windLog},
       {{"wind/aNew2612.csv", RecordFile::WindData, {kWind}, 61}},
       {moved("風速ﾃﾞｰﾀ", "1件", "aData2612.csv", "wind/aNew2612.csv")}},
      {"both logs",
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {before.rainData, before.windBase, "rLog2.csv", "aLog2.csv"},
       {{"rLog2.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog2.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {moved("警報ﾛｸﾞ", "1件", "rLog.csv", "rLog2.csv") + QStringLiteral("\r\n\r\n") +
        moved("警報ﾛｸﾞ", "1件", "aLog.csv", "aLog2.csv")}},
      {"the wind log only: the rain log's records stay",
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {before.rainData, before.windBase, before.rainLog, "aLog2.csv"},
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog2.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {moved("警報ﾛｸﾞ", "1件", "aLog.csv", "aLog2.csv")}},
      {"the rain log only: the wind log's records stay",
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {before.rainData, before.windBase, "rLog2.csv", before.windLog},
       {{"rLog2.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}, {"aLog.csv", RecordFile::AlarmLog, {kWindAlarm}, 13}},
       {moved("警報ﾛｸﾞ", "1件", "rLog.csv", "rLog2.csv")}},
      // One file was both logs: each record goes to its own.
      {"one log for both, named apart",
       {{"log.csv", RecordFile::AlarmLog, {kRainAlarm, kWindAlarm, kRainAlarm2}, 61}},
       {before.rainData, before.windBase, "rLog.csv", "aLog.csv"},
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm, kRainAlarm2}, 61},
        {"aLog.csv", RecordFile::AlarmLog, {kWindAlarm}, 61}},
       {moved("警報ﾛｸﾞ", "2件", "log.csv", "rLog.csv") + QStringLiteral("\r\n\r\n") +
        moved("警報ﾛｸﾞ", "1件", "log.csv", "aLog.csv")}},
      // Records wait for the file named now too (its write failed since):
      // one list in time order, with its newer error.
      {"the new file has records waiting",
       {{"rData.csv", RecordFile::RainData, {kRain0959, kRain1159}, 61},
        {"rData2026.csv", RecordFile::RainData, {kRain1059}, 13}},
       {"rData2026.csv", before.windBase, before.rainLog, before.windLog},
       {{"rData2026.csv", RecordFile::RainData, {kRain0959, kRain1059, kRain1159}, 13}},
       {moved("雨量ﾃﾞｰﾀ", "2時間分", "rData.csv", "rData2026.csv")}},
      {"the new log has records waiting",
       {{"rLog.csv", RecordFile::AlarmLog, {kRainAlarm2}, 61}, {"rLog2.csv", RecordFile::AlarmLog, {kRainAlarm}, 13}},
       {before.rainData, before.windBase, "rLog2.csv", before.windLog},
       {{"rLog2.csv", RecordFile::AlarmLog, {kRainAlarm, kRainAlarm2}, 13}},
       {moved("警報ﾛｸﾞ", "1件", "rLog.csv", "rLog2.csv")}},
      // One file named for two roles keeps each role's records apart: those
      // of the role it still has stay, the other's go once the settings
      // name a file of its own kind.
      {"the rain data file and the rain log one file, still",
       {{"both.csv", RecordFile::RainData, {kRain1059}, 61}, {"both.csv", RecordFile::AlarmLog, {kRainAlarm}, 1002}},
       {"both.csv", before.windBase, "both.csv", before.windLog},
       {{"both.csv", RecordFile::RainData, {kRain1059}, 61}, {"both.csv", RecordFile::AlarmLog, {kRainAlarm}, 1002}},
       {}},
      {"the rain data file and the rain log one file, the log named apart",
       {{"both.csv", RecordFile::RainData, {kRain1059}, 61}, {"both.csv", RecordFile::AlarmLog, {kRainAlarm}, 1002}},
       {"both.csv", before.windBase, "rLog.csv", before.windLog},
       {{"both.csv", RecordFile::RainData, {kRain1059}, 61}, {"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 1002}},
       {moved("警報ﾛｸﾞ", "1件", "both.csv", "rLog.csv")}},
      {"the rain data file and the rain log one file, the data file named apart",
       {{"both.csv", RecordFile::RainData, {kRain1059}, 1002}, {"both.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}},
       {"rData.csv", before.windBase, "both.csv", before.windLog},
       {{"rData.csv", RecordFile::RainData, {kRain1059}, 1002}, {"both.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}},
       {moved("雨量ﾃﾞｰﾀ", "1時間分", "both.csv", "rData.csv")}},
      // Another spelling of the same files moves nothing.
      {"names unchanged",
       {{"rData.csv", RecordFile::RainData, {kRain1059}, 61},
        {"aData2612.csv", RecordFile::WindData, {kWind}, 61},
        {"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}},
       {"sub/../rData.csv", "./aData.csv", before.rainLog, before.windLog},
       {{"rData.csv", RecordFile::RainData, {kRain1059}, 61},
        {"aData2612.csv", RecordFile::WindData, {kWind}, 61},
        {"rLog.csv", RecordFile::AlarmLog, {kRainAlarm}, 61}},
       {}},
      // A screen's half the settings do not hold (a model without it).
      {"empty names",
       {{"rData.csv", RecordFile::RainData, {kRain1059}, 61},
        {"aData2612.csv", RecordFile::WindData, {kWind}, 61},
        {"log.csv", RecordFile::AlarmLog, {kRainAlarm, kWindAlarm}, 61}},
       {"", "", "", ""},
       {{"rData.csv", RecordFile::RainData, {kRain1059}, 61},
        {"aData2612.csv", RecordFile::WindData, {kWind}, 61},
        {"log.csv", RecordFile::AlarmLog, {kRainAlarm, kWindAlarm}, 61}},
       {}},
  };
  const auto named = [&](const QString& name) { return name.isEmpty() ? name : path(name); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier run left waiting, taken back before the settings
    // are read.
    SettingVars& v = vars();
    v.DataFile = {QString(), QString()};
    v.LogFile = {QString(), QString()};
    waitingRecords().clear();
    takeToldOnce();
    for (const WaitingFile& w : c.waiting) waitingRecords().keep(path(w.file), w.kind, w.records, w.error);
    waitingRecords().save();
    v.DataFile = {named(c.named.rainData), named(c.named.windBase)};
    v.LogFile = {named(c.named.rainLog), named(c.named.windLog)};
    followNamedFiles();
    // The store and its state file, alike.
    WaitingRecords next(waitingRecordsStateFile());
    EXPECT_TRUE(next.load().isEmpty());
    const WaitingRecords* stores[] = {&waitingRecords(), &next};
    for (const WaitingRecords* store : stores) {
      ASSERT_EQ(store->files().size(), c.after.size());
      for (const WaitingFile& w : c.after) {
        SCOPED_TRACE(w.file.toStdString());
        EXPECT_EQ(store->records(path(w.file), w.kind), w.records);
        for (const WaitingRecords::File& f : store->files())
          if (f.kind == w.kind && waitingFileKey(f.name) == waitingFileKey(path(w.file))) {
            EXPECT_EQ(f.error, w.error);
          }
      }
    }
    const QStringList told = takeToldOnce();
    ASSERT_EQ(told.size(), c.told.size());
    for (qsizetype i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].toStdString(), c.told[i].toStdString());
    // Told once: nothing moves a second time.
    followNamedFiles();
    EXPECT_TRUE(takeToldOnce().isEmpty());
  }
}

// The end of the program, with no screen opened since the settings named
// another file: the last try writes to it, the box says where the records
// went, and the old name is neither made nor written, whether its file is
// gone (moved to the new name) or still there.
TEST_F(NamedFilesTest, TheLastTryWritesToTheFileNamedNowAndTellsIt) {
  prgClock().restore(at(2026, 12, 12, 11, 30, 0));
  for (const bool oldStays : {false, true}) {
    SCOPED_TRACE(oldStays ? "the old file still there" : "the old file moved");
    const QString before = path("rData.csv"), now = path("rData2026.csv");
    QFile::remove(before);
    QFile::remove(now);
    messages->shown.clear();
    waitingRecords().clear();
    writeText(before, kRain0959 + QStringLiteral("\r\n"));
    waitingRecords().keep(before, RecordFile::RainData, {kRain1059}, 61);
    waitingRecords().save();
    // The operator mended it under another name.
    ASSERT_TRUE(oldStays ? QFile::copy(before, now) : QFile::rename(before, now));
    vars().DataFile[0] = now;
    EXPECT_TRUE(writeWaitingAtExit(true));
    EXPECT_EQ(readAllLines(now), (QStringList{kRain0959, kRain1059}));
    if (oldStays) EXPECT_EQ(readAllLines(before), QStringList{kRain0959});
    else EXPECT_FALSE(QFileInfo::exists(before));
    EXPECT_TRUE(waitingRecords().empty());
    EXPECT_FALSE(QFileInfo::exists(waitingRecordsStateFile()));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
    EXPECT_EQ(messages->shown[0].text.toStdString(),
              moved("雨量ﾃﾞｰﾀ", "1時間分", "rData.csv", "rData2026.csv").toStdString());
  }
}

}  // namespace

// What waits and the owed fills follow the files named at a step of their
// own: a look by role, a count or a box's text moves nothing; a write to
// the file named now follows first and writes them. A writer that still
// knew the old name: its record follows at the next step.
TEST_F(NamedFilesTest, TheStoreAndTheOwedFillsFollowAtTheirStepAndReadersMoveNothing) {
  prgClock().restore(at(2026, 12, 12, 11, 30, 0));
  SettingVars& v = vars();
  v.DataFile = {path("rData.csv"), path("aData.csv")};
  v.LogFile = {path("rLog.csv"), path("aLog.csv")};
  waitingRecords().keep(path("rData.csv"), RecordFile::RainData, {kRain1059}, 61);
  waitingRecords().save();
  oweRainFill(path("rData.csv"), at(2026, 12, 12, 11, 20, 0));
  followNamedFilesWhenChanged();
  takeToldOnce();
  const QByteArray state = tvtest::readBytes(waitingRecordsStateFile());

  v.DataFile[0] = path("rData2026.csv");
  // Readers: nothing moves, nothing is told, the state file stays.
  EXPECT_EQ(waitingRecords().records(path("rData.csv"), RecordFile::RainData), QStringList{kRain1059});
  EXPECT_TRUE(waitingRecords().records(path("rData2026.csv"), RecordFile::RainData).isEmpty());
  EXPECT_FALSE(waitingRecordsLine(path("rData.csv"), RecordFile::RainData).isEmpty());
  writeFaultText(61, path("rData.csv"), RecordFile::RainData);
  EXPECT_EQ(AlarmLogAppender(0).pending(), QStringList{});
  EXPECT_EQ(WindDataAppender().pendingCount(), 0);
  EXPECT_TRUE(rainFillOwed(path("rData.csv")));
  EXPECT_TRUE(takeToldOnce().isEmpty());
  EXPECT_EQ(tvtest::readBytes(waitingRecordsStateFile()), state);

  // The step: they wait for the file named now, told once.
  followNamedFilesWhenChanged();
  EXPECT_EQ(waitingRecords().records(path("rData2026.csv"), RecordFile::RainData), QStringList{kRain1059});
  EXPECT_TRUE(waitingRecords().records(path("rData.csv"), RecordFile::RainData).isEmpty());
  EXPECT_TRUE(rainFillOwed(path("rData2026.csv")));
  EXPECT_FALSE(rainFillOwed(path("rData.csv")));
  EXPECT_EQ(takeToldOnce(), QStringList{moved("雨量ﾃﾞｰﾀ", "1時間分", "rData.csv", "rData2026.csv")});

  // A writer that still knew the old name: its record follows at the next
  // step, here a write to the file named now, which writes both.
  waitingRecords().keep(path("rData.csv"), RecordFile::RainData, {kRain1159}, 61);
  EXPECT_EQ(waitingRecords().records(path("rData.csv"), RecordFile::RainData), QStringList{kRain1159});
  prgClock().restore(at(2026, 12, 12, 12, 0, 5));
  EXPECT_EQ(appendDataRecords(path("rData2026.csv"), {}), 0);
  EXPECT_TRUE(waitingRecords().empty());
  const QStringList lines = readAllLines(path("rData2026.csv"));
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{kRain1059, kRain1159}));
  takeToldOnce();
}

// A follow never runs inside a write: records a write took stay in the
// state file, whatever the settings name and whatever joins them
// meanwhile, until the write settles them; the follow runs after it.
TEST_F(NamedFilesTest, AFollowWaitsForTheWriteThatTookRecords) {
  prgClock().restore(at(2026, 12, 12, 11, 30, 0));
  SettingVars& v = vars();
  v.DataFile = {path("rData.csv"), path("aData.csv")};
  v.LogFile = {path("rLog.csv"), path("aLog.csv")};
  waitingRecords().keep(path("rData.csv"), RecordFile::RainData, {kRain0959}, 61);
  waitingRecords().save();
  takeToldOnce();
  // A write takes what waits; the settings name another file meanwhile (a
  // dialog open under the write's box), and an hour joins the old name.
  const WaitingRecords::Taken taken = waitingRecords().take(path("rData.csv"), RecordFile::RainData);
  ASSERT_EQ(taken.records, QStringList{kRain0959});
  v.DataFile[0] = path("rData2026.csv");
  joinWaiting(path("rData.csv"), RecordFile::RainData, {kRain1059}, 61, {});
  EXPECT_EQ(waitingRecords().records(path("rData.csv"), RecordFile::RainData), QStringList{kRain1059});
  EXPECT_TRUE(takeToldOnce().isEmpty());
  {
    // Killed now: the state file holds what the write took.
    WaitingRecords next(waitingRecordsStateFile());
    EXPECT_TRUE(next.load().isEmpty());
    EXPECT_EQ(next.records(path("rData.csv"), RecordFile::RainData), QStringList{kRain0959});
  }
  // The write failed: what it took waits again, and the follow is due: it
  // runs at the next step.
  waitingRecords().keep(path("rData.csv"), RecordFile::RainData, taken.records, 61);
  waitingRecords().settle({path("rData.csv")}, RecordFile::RainData);
  followNamedFilesWhenChanged();
  const auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  EXPECT_EQ(sorted(waitingRecords().records(path("rData2026.csv"), RecordFile::RainData)),
            (QStringList{kRain0959, kRain1059}));
  EXPECT_EQ(takeToldOnce(), QStringList{moved("雨量ﾃﾞｰﾀ", "2時間分", "rData.csv", "rData2026.csv")});
  WaitingRecords next(waitingRecordsStateFile());
  EXPECT_TRUE(next.load().isEmpty());
  EXPECT_EQ(sorted(next.records(path("rData2026.csv"), RecordFile::RainData)), (QStringList{kRain0959, kRain1059}));
}

// The rows a fill made stay marked as such where they follow to, in the
// store and in its state file: the new file's own record of such a time
// stands, an observed one is kept aside.
TEST_F(NamedFilesTest, RowsAFillMadeStayMarkedWhereTheyFollowTo) {
  const QString kRainFill = QStringLiteral("2026/12/12,08:59,0.0,,,");
  const QString kWindFill = QStringLiteral("2026/12/12,09:40-50,0.0,0.0,静穏,0");
  struct Case {
    const char* name;
    RecordFile kind;
    QString from, to;  // the file named before and now (in the scratch folder)
    QStringList records;
    QString filled;
  } cases[] = {
      {"rain", RecordFile::RainData, "rData.csv", "rData2026.csv", {kRainFill, kRain0959}, kRainFill},
      {"wind", RecordFile::WindData, "aData2612.csv", "wind/aNew2612.csv", {kWindFill, kWind}, kWindFill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingVars& v = vars();
    v.DataFile = {path("rData.csv"), path("aData.csv")};
    waitingRecords().clear();
    waitingRecords().keep(path(c.from), c.kind, c.records, 61, {c.filled});
    waitingRecords().save();
    if (c.kind == RecordFile::RainData) v.DataFile[0] = path("rData2026.csv");
    else v.DataFile[1] = path("wind/aNew.csv");
    // Followed; a kill after it finds the same.
    followNamedFilesWhenChanged();
    WaitingRecords& store = waitingRecords();
    WaitingRecords next(waitingRecordsStateFile());
    EXPECT_TRUE(next.load().isEmpty());
    for (const WaitingRecords* s : {&store, &next}) {
      ASSERT_EQ(s->files().size(), 1u);
      const WaitingRecords::File& f = s->files().front();
      EXPECT_EQ(waitingFileKey(f.name), waitingFileKey(path(c.to)));
      EXPECT_EQ(f.records, c.records);
      EXPECT_EQ(f.filled, QSet<QString>{c.filled});
    }
    takeToldOnce();
  }
}
