// A file the settings name for two roles (the rain data file and the rain
// alarm log, a wind month file and the wind alarm log) never gets a line of
// the other role's kind, by any path: a write, a take, a follow of the
// named files, a kill and the next start, the last try at the end. The
// other role's records wait, and are written once the settings name a file
// of their own kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "common/app_state.h"
#include "common/observation_messages.h"
#include "storage/newest_record.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/named_files.h"
#include "storage/record_append.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/waiting_state.h"

using namespace tv;
using tvtest::at;

namespace {

class TwoRolesTest : public tvtest::ProgramTest {};

TEST_F(TwoRolesTest, AFileOfTwoRolesGetsOnlyTheRecordsOfItsKindAndTheOthersWaitForTheirOwn) {
  const auto wind = [](int h, int m) {
    return WindRecord::fromPeriodEnd(at(2026, 12, 12), h, m, 10, 6.0f, 4.5f, QStringLiteral("北東"));
  };
  struct Case {
    const char* name;
    QString file;        // the file named for both roles
    RecordFile kind;     // the kind the file holds
    int16_t log;         // the alarm log named for it too
    QString held;        // the file's record
    QString waiting;     // a record of its kind that waits (its write failed)
    std::function<int()> write;  // the data writer's next write
    QStringList data;    // the file's records then
    QString alarm;       // the other role's record
  };
  const QString rainFile = path("both.csv"), windFile = path("aData2612.csv");
  const Case cases[] = {
      {"rain data file and rain alarm log", rainFile, RecordFile::RainData, 0,
       QStringLiteral("2026/12/12,09:59,0.0,,,"), QStringLiteral("2026/12/12,10:59,1.5,,,"),
       [&] { return appendDataRecords(rainFile, {QStringLiteral("2026/12/12,11:59,0.5,,,")}); },
       {QStringLiteral("2026/12/12,09:59,0.0,,,"), QStringLiteral("2026/12/12,10:59,1.5,,,"),
        QStringLiteral("2026/12/12,11:59,0.5,,,")},
       QStringLiteral("#2026-12-12#,\"11:01\",\"0.5\",\"30分\",\"1次\",\"積算\"")},
      {"wind month file and wind alarm log", windFile, RecordFile::WindData, 1, windRecordText(wind(10, 0)),
       windRecordText(wind(10, 10)), [&] { return WindDataAppender().append(path("aData.csv"), {wind(10, 20)}); },
       {windRecordText(wind(10, 0)), windRecordText(wind(10, 10)), windRecordText(wind(10, 20))},
       QStringLiteral("#2026-12-12#,\"11:05:07\",\"21.0\",\"瞬間\",\"1次\",\"\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::resetProgramState();
    prgClock().restore(at(2026, 12, 12, 11, 30, 0));
    SettingVars& v = vars();
    v.DataFile = {rainFile, path("aData.csv")};
    v.LogFile = {path("rLog.csv"), path("wLog.csv")};
    v.LogFile[size_t(c.log)] = c.file;
    QFile::remove(c.file);
    tvtest::writeText(c.file, c.held + QStringLiteral("\r\n"));
    const QStringList before = readAllLines(c.file);

    // An append of the file's kind refuses the other role's line.
    std::vector<RecordBehind> behind;
    EXPECT_EQ(appendRecordLines(c.file, c.kind, {c.alarm}, nullptr, &behind), 0);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_TRUE(behind[0].otherKind);
    EXPECT_EQ(readAllLines(c.file), before);

    // The alarm line waits; a record of the file's kind waits beside it.
    EXPECT_EQ(AlarmLogAppender(c.log).append({c.alarm}), ErrRecordKind);
    waitingRecords().keep(c.file, c.kind, {c.waiting}, ErrPathNotFound);
    waitingRecords().save();
    EXPECT_EQ(readAllLines(c.file), before);

    // A kill: the next start takes both back, each as what it is.
    EXPECT_EQ(tvtest::killAndTakeBack(), QString());
    EXPECT_FALSE(QFileInfo::exists(waitingRecordsStateFile() + QStringLiteral(".bad")));
    EXPECT_EQ(waitingRecords().records(c.file, c.kind), QStringList{c.waiting});
    EXPECT_EQ(waitingRecords().records(c.file, RecordFile::AlarmLog), QStringList{c.alarm});

    // The file's own writer takes what waits of its kind only.
    EXPECT_EQ(c.write(), 0);
    EXPECT_EQ(readAllLines(c.file), c.data);
    EXPECT_TRUE(waitingRecords().records(c.file, c.kind).isEmpty());
    EXPECT_EQ(waitingRecords().records(c.file, RecordFile::AlarmLog), QStringList{c.alarm});

    // The settings still name the file for both: nothing moves, and the
    // last try at the end writes nothing into it.
    followNamedFiles();
    EXPECT_EQ(waitingRecords().records(c.file, RecordFile::AlarmLog), QStringList{c.alarm});
    EXPECT_FALSE(writeWaitingAtExit(true));
    EXPECT_EQ(readAllLines(c.file), c.data);
    EXPECT_EQ(waitingRecords().records(c.file, RecordFile::AlarmLog), QStringList{c.alarm});

    // Named a log of its own, the alarm line goes there.
    const QString log = path("log.csv");
    QFile::remove(log);
    v.LogFile[size_t(c.log)] = log;
    EXPECT_EQ(AlarmLogAppender(c.log).append({}), 0);
    EXPECT_EQ(readAllLines(log), QStringList{c.alarm});
    EXPECT_EQ(readAllLines(c.file), c.data);
    EXPECT_TRUE(waitingRecords().empty());
    takeToldOnce();
  }
}

}  // namespace

// What the opening tells of a file of another kind is true: which role's
// records wait, and what mends it. A file named for two roles keeps
// getting the records of its own kind: only a file of their own kind named
// for the other role mends it. A file named for one role is mended so too,
// or by taking the other kind's records out of it.
TEST_F(TwoRolesTest, TheOpeningSaysWhichRolesRecordsWaitAndWhatMendsIt) {
  const QString rain = QStringLiteral("2026/12/12,09:59,0.0,,,");
  const QString alarm = QStringLiteral("#2026-12-12#,\"09:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"");
  const QString wind = QStringLiteral("2026/12/12,09:50-00,6.0,4.5,北東,0");
  const DateTime clock = at(2026, 12, 12, 10, 30, 0);
  struct Case {
    const char* name;
    QString line;       // the file's one record
    RecordFiles named;  // the roles, "f.csv" the file
    QString title;
    QString waits;      // the lines that say what waits and what mends it
  } cases[] = {
      {"rain data file and rain log, rain records", rain, {"f.csv", "", {"f.csv", ""}}, "ﾌｧｲﾙの記録",
       "警報ﾛｸﾞの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
       "このﾌｧｲﾙは雨量ﾃﾞｰﾀﾌｧｲﾙにも設定されていて、雨量ﾃﾞｰﾀの記録はこのﾌｧｲﾙに書き込みます。\r\n"
       "警報ﾛｸﾞﾌｧｲﾙに警報ﾛｸﾞの記録のﾌｧｲﾙを設定すると、待っている記録はそのﾌｧｲﾙに書き込みます。"},
      {"rain data file and rain log, alarm records", alarm, {"f.csv", "", {"f.csv", ""}}, "読み込みｴﾗｰ",
       "雨量ﾃﾞｰﾀの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
       "このﾌｧｲﾙは警報ﾛｸﾞﾌｧｲﾙにも設定されていて、警報ﾛｸﾞの記録はこのﾌｧｲﾙに書き込みます。\r\n"
       "雨量ﾃﾞｰﾀﾌｧｲﾙに雨量ﾃﾞｰﾀの記録のﾌｧｲﾙを設定すると、待っている記録はそのﾌｧｲﾙに書き込みます。"},
      {"a rain data file of wind records", wind, {"f.csv", "", {"", ""}}, "読み込みｴﾗｰ",
       "雨量ﾃﾞｰﾀの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
       "雨量ﾃﾞｰﾀﾌｧｲﾙに雨量ﾃﾞｰﾀの記録のﾌｧｲﾙを設定するか、このﾌｧｲﾙから風速ﾃﾞｰﾀの記録を取り除くと、"
       "待っている記録を書き込みます。"},
      {"a wind log of rain records", rain, {"", "", {"", "f.csv"}}, "ﾌｧｲﾙの記録",
       "警報ﾛｸﾞの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
       "警報ﾛｸﾞﾌｧｲﾙに警報ﾛｸﾞの記録のﾌｧｲﾙを設定するか、このﾌｧｲﾙから雨量ﾃﾞｰﾀの記録を取り除くと、"
       "待っている記録を書き込みます。"},
  };
  const QString file = path("f.csv");
  tvtest::writeText(file, QString());
  const auto named = [&](const QString& n) { return n.isEmpty() ? n : path(n); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::writeText(file, c.line + QStringLiteral("\r\n"));
    ObservationMessages notices;
    postOpeningNotices(notices,
                       {named(c.named.rainData), named(c.named.windData),
                        {named(c.named.logs[0]), named(c.named.logs[1])}},
                       clock);
    ASSERT_EQ(notices.waiting(), 1u);
    messages->clear();
    notices.showNow();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, c.title);
    const QString text = messages->shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("ﾌｧｲﾙ: ") + QDir::toNativeSeparators(file))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n") + c.waits)) << text.toStdString();
  }
  // A file of both kinds named for both roles takes neither's records: each
  // role is told its own mend, and neither that the other's are written.
  tvtest::writeText(file, rain + QStringLiteral("\r\n") + alarm + QStringLiteral("\r\n"));
  ObservationMessages notices;
  postOpeningNotices(notices, {file, QString(), {file, QString()}}, clock);
  ASSERT_EQ(notices.waiting(), 2u);
  messages->clear();
  notices.showNow();
  notices.showNow();
  ASSERT_EQ(messages->shown.size(), 2);
  const QString oneRole[] = {
      QStringLiteral("雨量ﾃﾞｰﾀの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
                     "雨量ﾃﾞｰﾀﾌｧｲﾙに雨量ﾃﾞｰﾀの記録のﾌｧｲﾙを設定するか、このﾌｧｲﾙから警報ﾛｸﾞの記録を取り除くと、"
                     "待っている記録を書き込みます。"),
      QStringLiteral("警報ﾛｸﾞの記録は、このﾌｧｲﾙには書き込まれずに待ちます。\r\n"
                     "警報ﾛｸﾞﾌｧｲﾙに警報ﾛｸﾞの記録のﾌｧｲﾙを設定するか、このﾌｧｲﾙから雨量ﾃﾞｰﾀの記録を取り除くと、"
                     "待っている記録を書き込みます。"),
  };
  for (int i = 0; i < 2; ++i) {
    const QString text = messages->shown[i].text;
    EXPECT_FALSE(text.contains(QStringLiteral("にも設定されていて"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n") + oneRole[i])) << text.toStdString();
  }
}
