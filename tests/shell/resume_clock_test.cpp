// Where the program clock resumes at start: the saved clock, or the end of
// the newest record of the data files and alarm logs when a run ended
// without saving it, no farther than a record the program can have written
// since it last saved its clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/observation_messages.h"
#include "platform/data_folder.h"
#include "platform/textfile.h"
#include "rain/rain_hour_book.h"
#include "shell/startup.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/record_append.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/clock_runs.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "support/named_pipe.h"
#include "support/write_limit.h"
#include "support/write_watch.h"
#include "wind/wind_engine.h"
#include "wind/wind_observation.h"

using namespace tv;
using tvtest::at;

namespace {

// One file of the station in a folder: rData.csv (rain data), aData.csv
// (the wind data, named as aDataYYMM.csv by month), rLog.csv and aLog.csv
// (the rain and the wind alarm log).
struct FileText {
  const char* name;
  QStringList lines;
};

class ResumeClock : public tvtest::ProgramTest {
 protected:
  // The settings name the four files in 'folder'.
  void nameFilesIn(const QString& folder) {
    store->map["File0"] = folder + "/rData.csv";
    store->map["File1"] = folder + "/aData.csv";
    store->map["File2"] = folder + "/rLog.csv";
    store->map["File3"] = folder + "/aLog.csv";
  }
  static void write(const QString& folder, const FileText& f) {
    QString text;
    for (const QString& l : f.lines) text += l + QStringLiteral("\r\n");
    tvtest::writeText(folder + u'/' + QString::fromUtf8(f.name), text);
  }
};

// The records as the program's own writers make them.
// The rain screen's hourly record of the hour that starts at t.
QString rainHour(const DateTime& t, float mm = 0.0f) { return RainHourBook::hourRecord(t.datePart(), t.hour(), 59, mm); }
// The wind screen's record of the ten-minute period that ends at t.
QString windPeriod(const DateTime& t) {
  return windRecordText(WindRecord::fromPeriodEnd(t.datePart(), t.hour(), t.minute(), 10, 12.3f, 4.5f,
                                                  QStringLiteral("北")));
}
// The rain screen's alarm-log record of the minute closed at t ("HH:mm").
QString rainAlarm(const DateTime& t) {
  return alarmLogRecord(t.datePart(), t.format(QStringLiteral("HH:mm")), QStringLiteral("12.5"),
                        QStringLiteral("1時間"), 1, 0);
}
// The wind screens' alarm-log record of the second t ("5:55:07").
QString windAlarm(const DateTime& t) {
  return windAlarmLogRecords({WindAlarmEvent{2, 2, 8.2f, t.datePart(), t.timePart().standardText()}}).value(0);
}

}  // namespace

TEST_F(ResumeClock, TheWritersRecordsAsTheResumeReadsThem) {
  // The forms the resume's readers must take, as written.
  EXPECT_EQ(windAlarm(at(2026, 12, 13, 5, 55, 7)),
            QStringLiteral("#2026-12-13#,\"5:55:07\",\"8.2\",\"平均\",\"2次\",\"\""));
  EXPECT_EQ(rainAlarm(at(2026, 12, 13, 5, 52)),
            QStringLiteral("#2026-12-13#,\"05:52\",\"12.5\",\"1時間\",\"1次\",\"積算\""));
  EXPECT_EQ(rainHour(at(2026, 12, 13, 5)), QStringLiteral("2026/12/13,05:59,0.0,,,"));
  EXPECT_EQ(windPeriod(at(2026, 12, 13, 5, 50)), QStringLiteral("2026/12/13,05:40-50,12.3,4.5,北,0"));
}

TEST_F(ResumeClock, TakesTheNewestRecordTheProgramCanHaveWrittenSinceItSavedItsClock) {
  const DateTime saved = at(2026, 12, 13, 5, 0, 0);
  const DateTime reach = saved.addSecs(kResumeReachSeconds);
  ASSERT_EQ(reach, at(2026, 12, 13, 7, 0, 0));
  struct Case {
    const char* name;
    DateTime saved;
    std::vector<FileText> files;
    DateTime want;
  };
  const Case cases[] = {
      {"no file", saved, {}, saved},
      {"empty files", saved, {{"rData.csv", {}}, {"aData2612.csv", {}}, {"rLog.csv", {}}}, saved},
      // Records older than the saved clock (a clean exit) leave it: the
      // clock never moves back.
      {"rain data older", saved, {{"rData.csv", {rainHour(at(2026, 12, 13, 3))}}}, saved},
      {"wind data older", saved, {{"aData2612.csv", {windPeriod(at(2026, 12, 13, 4, 0))}}}, saved},
      {"alarm logs older", saved,
       {{"rLog.csv", {rainAlarm(at(2026, 12, 13, 4, 59))}}, {"aLog.csv", {windAlarm(at(2026, 12, 12, 23, 10, 7))}}},
       saved},
      {"record ending at the saved clock", saved, {{"rData.csv", {rainHour(at(2026, 12, 13, 4))}}}, saved},
      // Newer: the end of the record's hour, period or minute.
      {"rain data newer", saved, {{"rData.csv", {rainHour(at(2026, 12, 13, 4)), rainHour(at(2026, 12, 13, 5))}}},
       at(2026, 12, 13, 6, 0, 0)},
      {"wind data newer", saved,
       {{"aData2612.csv", {windPeriod(at(2026, 12, 13, 5, 40)), windPeriod(at(2026, 12, 13, 5, 50))}}},
       at(2026, 12, 13, 5, 50, 0)},
      {"rain log newer", saved, {{"rLog.csv", {rainAlarm(at(2026, 12, 13, 5, 52))}}}, at(2026, 12, 13, 5, 53, 0)},
      // The wind screens write the seconds: the record ends with its second,
      // not with its minute.
      {"wind log newer, with seconds", saved, {{"aLog.csv", {windAlarm(at(2026, 12, 13, 5, 55, 7))}}},
       at(2026, 12, 13, 5, 55, 7)},
      {"wind log newer, an hour with one digit", saved, {{"aLog.csv", {windAlarm(at(2026, 12, 13, 6, 5, 59))}}},
       at(2026, 12, 13, 6, 5, 59)},
      {"wind log at a second 0", saved, {{"aLog.csv", {windAlarm(at(2026, 12, 13, 5, 50, 0))}}},
       at(2026, 12, 13, 5, 50, 0)},
      {"the newest of all four", saved,
       {{"rData.csv", {rainHour(at(2026, 12, 13, 4))}},
        {"aData2612.csv", {windPeriod(at(2026, 12, 13, 5, 50))}},
        {"rLog.csv", {rainAlarm(at(2026, 12, 13, 5, 52))}},
        {"aLog.csv", {windAlarm(at(2026, 12, 13, 5, 51, 30))}}},
       at(2026, 12, 13, 5, 53, 0)},
      // The wind records of a later month are in that month's file.
      {"wind data in the next month's file", at(2026, 11, 30, 23, 0, 0),
       {{"aData2611.csv", {windPeriod(at(2026, 11, 30, 23, 0))}},
        {"aData2612.csv", {windPeriod(at(2026, 12, 1, 0, 0)), windPeriod(at(2026, 12, 1, 0, 10))}}},
       at(2026, 12, 1, 0, 10, 0)},
      // A period that ends at midnight ends on the next day.
      {"wind period ending at midnight", at(2026, 12, 13, 23, 0, 0),
       {{"aData2612.csv", {windPeriod(at(2026, 12, 14, 0, 0))}}}, at(2026, 12, 14, 0, 0, 0)},
      // A cut-off last line or damaged lines are passed over.
      {"cut-off rain record", saved, {{"rData.csv", {rainHour(at(2026, 12, 13, 5)), "2026/12/13,06:5"}}},
       at(2026, 12, 13, 6, 0, 0)},
      {"damaged files", saved,
       {{"rData.csv", {"garbage", "2026/13/45,99:99,x,,,"}},
        {"aData2612.csv", {"2026/12/13,05:40-99,1,1,北,0"}},
        {"rLog.csv", {"#2026-12-13#,\"25:70\",\"12.5\",\"1時間\",\"1次\",\"積算\""}},
        {"aLog.csv", {"not a log", "#2026-12-13#,\"5:61:07\",\"8.2\",\"平均\",\"2次\",\"\""}}},
       saved},
      // The reach: one hourly save of the clock and one record period.
      {"rain hour ending at the reach", saved, {{"rData.csv", {rainHour(at(2026, 12, 13, 6))}}}, reach},
      {"wind alarm a minute past the reach", saved, {{"aLog.csv", {windAlarm(at(2026, 12, 13, 7, 0, 7))}}}, saved},
      {"wind period past the reach", saved, {{"aData2612.csv", {windPeriod(at(2026, 12, 13, 7, 10))}}}, saved},
      // A line dated months ahead (damaged or foreign) is not believed.
      {"rain alarm log months ahead", at(2026, 12, 12, 11, 57),
       {{"rLog.csv", {rainAlarm(at(2027, 6, 30, 10, 0))}}}, at(2026, 12, 12, 11, 57)},
      {"wind alarm log three months ahead", at(2026, 12, 12, 11, 57),
       {{"aLog.csv", {windAlarm(at(2027, 3, 12, 9, 5, 7))}}}, at(2026, 12, 12, 11, 57)},
      {"rain data file ending in 2028", at(2026, 12, 12, 11, 57),
       {{"rData.csv", {rainHour(at(2028, 6, 1, 10))}}}, at(2026, 12, 12, 11, 57)},
      {"wind month files months ahead", at(2026, 12, 12, 11, 57),
       {{"aData2612.csv", {windPeriod(at(2027, 3, 1, 0, 10))}}, {"aData2703.csv", {windPeriod(at(2027, 3, 1, 0, 10))}}},
       at(2026, 12, 12, 11, 57)},
      // Read back past it to the record the program wrote, in a month file
      // as in the rain data file.
      {"rain record in 2099 after a good one", saved,
       {{"rData.csv", {rainHour(at(2026, 12, 13, 5)), rainHour(at(2099, 12, 31, 23))}}}, at(2026, 12, 13, 6, 0, 0)},
      {"alarm line in 2099 after a good one", saved,
       {{"aLog.csv", {windAlarm(at(2026, 12, 13, 5, 50, 7)), windAlarm(at(2099, 12, 31, 23, 59, 0))}}},
       at(2026, 12, 13, 5, 50, 7)},
      {"wind file ending in 2099", saved,
       {{"aData2612.csv", {windPeriod(at(2026, 12, 13, 5, 50)), windPeriod(at(2099, 12, 31, 23, 50))}}},
       at(2026, 12, 13, 5, 50)},
      // A period typed out of order after the newest: the newest counts.
      {"wind file ending in a period typed out of order", saved,
       {{"aData2612.csv", {windPeriod(at(2026, 12, 13, 5, 50)), windPeriod(at(2026, 12, 12, 3, 10))}}},
       at(2026, 12, 13, 5, 50)},
      // Records of another kind are never read for the clock.
      {"rain data file of wind records", at(2026, 12, 13, 9, 30),
       {{"rData.csv", {"2026/12/13,10:00-01,1.2,3.4,北,3"}}}, at(2026, 12, 13, 9, 30)},
      {"rain data file ending in a wind record", saved,
       {{"rData.csv", {rainHour(at(2026, 12, 13, 5)), windPeriod(at(2026, 12, 13, 5, 50))}}}, saved},
      {"wind month file of rain records", saved, {{"aData2612.csv", {rainHour(at(2026, 12, 13, 5))}}}, saved},
      {"alarm log of rain records", saved, {{"rLog.csv", {rainHour(at(2026, 12, 13, 5))}}}, saved},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = path(QString::number(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    nameFilesIn(folder);
    for (const FileText& f : c.files) write(folder, f);
    EXPECT_EQ(resumeInstant(c.saved), c.want) << c.name;
  }
}

// The key orders a log's records by their minute; the end is what a
// record claims at a resume: its minute's end, or its second where it has
// one.
TEST_F(ResumeClock, AnAlarmLogRecordReadsItsMinuteAndTheTimeItStandsFor) {
  const int64_t day = at(2026, 12, 13).secs();
  const auto hm = [day](int h, int m, int s = 0) { return day + h * 3600 + m * 60 + s; };
  struct Case {
    const char* time;
    std::optional<int64_t> key;
    int64_t end = 0;  // where there is a key
  } cases[] = {
      {"05:50", hm(5, 50), hm(5, 51)},
      {"5:50", hm(5, 50), hm(5, 51)},
      {"5:55:07", hm(5, 55), hm(5, 55, 7)},
      {"23:59:59", hm(23, 59), hm(23, 59, 59)},
      {"10:13:00", hm(10, 13), hm(10, 13)},
      {"0:00:00", day, day},
      {"24:00", std::nullopt},
      {"5:60:07", std::nullopt},
      {"5:55:60", std::nullopt},
      {"5:5:07", std::nullopt},
      {"5:55:07:01", std::nullopt},
      {"x5:55", std::nullopt},
      {"555", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    const QString line = alarmLogRecord(at(2026, 12, 13), QString::fromLatin1(c.time), QStringLiteral("8.2"),
                                        QStringLiteral("平均"), 2, 2);
    EXPECT_EQ(alarmLogRecordKey(line), c.key);
    const auto t = alarmLogRecordTime(line);
    ASSERT_EQ(t.has_value(), c.key.has_value());
    if (!t) continue;
    EXPECT_EQ(t->minute, *c.key);
    EXPECT_EQ(t->end, c.end);
  }
}

using tvtest::killAndStart;
using tvtest::startRun;
using tvtest::UnwritableSettings;

// Every record the program writes lies within the resume's reach of the
// clock it keeps on disk, whatever ran before it wrote: the next start
// after a kill resumes after them all and refuses none of its files.
TEST_F(ResumeClock, EveryRecordWrittenIsBelievedAfterAKillWhereverItCameFrom) {
  nameFilesIn(tmp.path());
  const QString rain = tmp.path() + "/rData.csv", rainLog = tmp.path() + "/rLog.csv";
  const QString windBase = tmp.path() + "/aData.csv", windLog = tmp.path() + "/aLog.csv";
  vars().LogFile = {rainLog, windLog};
  struct Case {
    const char* name;
    std::function<void(const DateTime& clock)> write;  // writes what the screen would at 'clock'
    DateTime end;  // the end of the last record it writes
  } cases[] = {
      // The opening fill after the idle clock ran: the hours up to the clock.
      {"rain fill",
       [&](const DateTime& c) {
         QStringList hours;
         for (DateTime h = at(2026, 12, 12, 10); h.addSecs(3600) <= c; h = h.addSecs(3600)) hours << rainHour(h);
         EXPECT_EQ(appendDataRecords(rain, hours), 0);
       },
       at(2026, 12, 12, 12)},
      {"rain alarm of the minute", [&](const DateTime& c) { EXPECT_EQ(AlarmLogAppendFile(rainLog, {rainAlarm(c)}), 0); },
       at(2026, 12, 12, 12, 16)},
      // The wind screens write the seconds: the record ends with its second.
      {"wind alarm of the second", [&](const DateTime& c) { EXPECT_EQ(AlarmLogAppendFile(windLog, {windAlarm(c)}), 0); },
       at(2026, 12, 12, 12, 15, 40)},
      {"wind periods",
       [&](const DateTime& c) {
         std::vector<WindRecord> periods;
         for (DateTime e = at(2026, 12, 12, 10, 10); e <= c; e = e.addSecs(600))
           periods.push_back(WindRecord::fromPeriodEnd(e.datePart(), e.hour(), e.minute(), 10, 1.0f, 1.0f,
                                                       QStringLiteral("北")));
         EXPECT_EQ(WindDataAppender().append(windBase, periods), 0);
       },
       at(2026, 12, 12, 12, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"rData.csv", "rLog.csv", "aLog.csv", "aData2612.csv"}) QFile::remove(tmp.path() + "/" + f);
    QFile::remove(recordsEndFile());
    store->map["DemoDate"] = at(2026, 12, 12, 10, 0, 0).standardText();
    startRun();
    // No screen observed: the idle clock ran for two hours and a quarter.
    const DateTime clock = at(2026, 12, 12, 12, 15, 40);
    prgClock().restore(clock);
    c.write(clock);
    // Killed: nothing saved the clock but what the writes did.
    const DateTime resumed = startRun();
    EXPECT_EQ(resumed, c.end) << resumed.standardText().toStdString();
    ObservationMessages notices;
    postOpeningNotices(notices, {rain, windBase, {rainLog, windLog}}, resumed);
    EXPECT_EQ(notices.waiting(), 0u) << "no file of its own is ahead of the clock";
  }
}

// The same while the files cannot be written (their folder gone): the
// records wait, kept on disk, and a try that finds the folder still gone
// leaves them as they are; the next start after a kill takes them back
// and resumes after them.
TEST_F(ResumeClock, RecordsThatWaitedAreBelievedAfterAKill) {
  const QString gone = tmp.path() + "/gone";
  nameFilesIn(gone);
  const QString rain = gone + "/rData.csv", windBase = gone + "/aData.csv";
  struct Case {
    const char* name;
    std::function<int(const DateTime& from, const DateTime& to)> write;  // the records from..to
  } cases[] = {
      {"rain hours",
       [&](const DateTime& from, const DateTime& to) {
         QStringList hours;
         for (DateTime h = from; h.addSecs(3600) <= to; h = h.addSecs(3600)) hours << rainHour(h);
         return appendDataRecords(rain, hours);
       }},
      {"wind periods",
       [&](const DateTime& from, const DateTime& to) {
         std::vector<WindRecord> periods;
         for (DateTime e = from.addSecs(600); e <= to; e = e.addSecs(600))
           periods.push_back(WindRecord::fromPeriodEnd(e.datePart(), e.hour(), e.minute(), 10, 1.0f, 1.0f,
                                                       QStringLiteral("北")));
         return WindDataAppender().append(windBase, periods);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waitingRecords().clear();
    QFile::remove(recordsEndFile());
    store->map["DemoDate"] = at(2026, 12, 12, 10, 0, 0).standardText();
    startRun();
    // The idle clock ran; the first records fail, and the later ones find
    // them waiting.
    prgClock().restore(at(2026, 12, 12, 11, 5, 0));
    EXPECT_EQ(c.write(at(2026, 12, 12, 10, 0, 0), at(2026, 12, 12, 11, 0, 0)), ErrPathNotFound);
    // Past the hour: the clock goes to disk before they wait, as before a
    // write.
    prgClock().restore(at(2026, 12, 12, 12, 15, 40));
    EXPECT_EQ(c.write(at(2026, 12, 12, 11, 0, 0), at(2026, 12, 12, 12, 15, 40)), ErrPathNotFound);
    // Within the hour after it: they wait, the clock on disk stays.
    const DateTime clock = at(2026, 12, 12, 13, 5, 10);
    prgClock().restore(clock);
    EXPECT_EQ(c.write(at(2026, 12, 12, 12, 0, 0), clock), ErrPathNotFound);
    // Killed: the next run takes back what waited and resumes after it.
    waitingRecords() = WaitingRecords(waitingRecordsStateFile());
    EXPECT_TRUE(takeBackWaitingRecords().isEmpty());
    EXPECT_EQ(startRun(), at(2026, 12, 12, 13, 0, 0));
  }
}

// Kill after kill, each start resuming past the clock it found on disk and
// writing a wind period a minute: the clock on disk keeps up with them.
TEST_F(ResumeClock, AChainOfKillsNeverLeavesTheRecordsBeyondTheReach) {
  nameFilesIn(tmp.path());
  const QString windBase = tmp.path() + "/aData.csv";
  store->map["DemoDate"] = at(2026, 12, 12, 9, 57, 0).standardText();
  std::vector<WindRecord> last;
  for (int run = 0; run < 10; ++run) {
    DateTime clock = startRun();
    WindDataAppender appender;
    // Twenty-one one-minute periods, then killed.
    for (int i = 0; i < 21; ++i) {
      clock = clock.addSecs(60);
      prgClock().restore(clock);
      last = {WindRecord::fromPeriodEnd(clock.datePart(), clock.hour(), clock.minute(), 1, 1.0f, 1.0f,
                                        QStringLiteral("北"))};
      ASSERT_EQ(appender.append(windBase, last), 0) << run << " " << i;
    }
  }
  const DateTime resumed = startRun();
  EXPECT_EQ(resumed, last.front().endTime());
  EXPECT_EQ(appendObstacle(tmp.path() + "/aData2612.csv", RecordKind::Wind, resumed), 0);
}

// A clock that cannot be put on disk is told like a failed write: once a
// period, naming the settings file.
TEST_F(ResumeClock, AClockThatCannotBeKeptOnDiskIsTold) {
  // The settings file holds 09:00 and cannot be written.
  auto unwritable = std::make_shared<UnwritableSettings>();
  unwritable->map["DemoDate"] = at(2026, 12, 12, 9, 0, 0).standardText();
  setSettingsStore(unwritable);
  prgClock().restore(at(2026, 12, 12, 11, 0, 0));
  EXPECT_FALSE(KeepClockOnDisk());
  EXPECT_TRUE(clockNotKept());
  {
    ObservationMessages queue;
    postWriteFault(queue, 0, QString(), RecordFile::RainData, 3600);
    postWriteFault(queue, 0, QString(), RecordFile::RainData, 3600);
    EXPECT_EQ(queue.waiting(), 1u);
    queue.showNow();
  }
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("設定ﾌｧｲﾙ")));
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("2026/12/12 11:00:00")));
  // The clock went to the state folder instead: a start after a kill
  // resumes from it, not from the settings file's older clock.
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("に保存しました")));
  store->map["DemoDate"] = at(2026, 12, 12, 9, 0, 0).standardText();
  setSettingsStore(store);
  EXPECT_EQ(savedClock(), at(2026, 12, 12, 11, 0, 0));
  // Written again: nothing more is told, and the copy is gone.
  EXPECT_TRUE(KeepClockOnDisk());
  EXPECT_FALSE(clockNotKept());
  EXPECT_EQ(store->map.value("DemoDate"), at(2026, 12, 12, 11, 0, 0).standardText());
  EXPECT_FALSE(QFile::exists(stateClockFile()));
  store->map["DemoDate"] = at(2026, 12, 12, 9, 0, 0).standardText();
  EXPECT_EQ(savedClock(), at(2026, 12, 12, 9, 0, 0));
}

// A run killed within the hour after it saved its clock, whose next start
// finds its data folder not there yet (a mount not ready after a reboot):
// the start resumes after every record the run wrote all the same, and
// once the folder is back the files go on from their own last records: no
// file is ahead of the clock, nothing is set aside.
TEST_F(ResumeClock, AStartWithoutItsDataFolderResumesAfterEveryRecordWritten) {
  const QString folder = tmp.path() + "/data", away = tmp.path() + "/away";
  const QString rain = folder + "/rData.csv", rainLog = folder + "/rLog.csv";
  const QString windBase = folder + "/aData.csv", windLog = folder + "/aLog.csv";
  struct Case {
    const char* name;
    DateTime saved;                                    // the clock the settings hold
    std::vector<DateTime> clocks;                      // the clocks the run wrote at
    std::function<int(const DateTime& clock)> write;  // what it writes at 'clock'
    QString file;                                      // the file its last record went to
  } cases[] = {
      // The rain screen keeps its clock with every hourly close; the
      // alarm-log records of the minutes after it are past it.
      {"rain",
       at(2026, 12, 12, 11, 0, 0),
       {at(2026, 12, 12, 11, 0, 0), at(2026, 12, 12, 11, 5, 0), at(2026, 12, 12, 11, 40, 0)},
       [&](const DateTime& c) {
         if (c.minute() == 0) return appendDataRecords(rain, {rainHour(c.addSecs(-3600))});
         return AlarmLogAppendFile(rainLog, {rainAlarm(c.addSecs(-60))});
       },
       rainLog},
      // One-minute wind periods from 10:21 to 10:39, and an alarm.
      {"wind",
       at(2026, 12, 12, 10, 20, 10),
       [] {
         std::vector<DateTime> clocks;
         for (DateTime t = at(2026, 12, 12, 10, 21, 0); t <= at(2026, 12, 12, 10, 39, 0); t = t.addSecs(60))
           clocks.push_back(t);
         return clocks;
       }(),
       [&](const DateTime& c) {
         if (c.minute() == 30) {
           EXPECT_EQ(AlarmLogAppendFile(windLog, {windAlarm(c.addSecs(-20))}), 0);
         }
         return WindDataAppender().append(
             windBase, {WindRecord::fromPeriodEnd(c.datePart(), c.hour(), c.minute(), 1, 1.0f, 1.0f,
                                                  QStringLiteral("北"))});
       },
       folder + "/aData2612.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::remove(recordsEndFile());
    forgetClockOnDisk();
    nameFilesIn(folder);
    vars().LogFile = {rainLog, windLog};
    store->map["DemoDate"] = c.saved.standardText();
    ASSERT_EQ(startRun(), c.saved);
    for (const DateTime& clock : c.clocks) {
      prgClock().restore(clock);
      ASSERT_EQ(c.write(clock), 0) << clock.standardText().toStdString();
    }
    const QStringList written = readAllLines(c.file);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(store->map.value("DemoDate"), c.saved.standardText()) << "within the hour: the clock stays";
    // Killed; the next start finds the folder gone.
    ASSERT_TRUE(QDir().rename(folder, away));
    const DateTime resumed = killAndStart();
    EXPECT_EQ(resumed, c.clocks.back()) << resumed.standardText().toStdString();
    // The folder back, the files go on.
    ASSERT_TRUE(QDir().rename(away, folder));
    ObservationMessages notices;
    postOpeningNotices(notices, {rain, windBase, {rainLog, windLog}}, resumed);
    EXPECT_EQ(notices.waiting(), 0u) << "no file is ahead of the clock";
    const DateTime next = resumed.addSecs(60);
    prgClock().restore(next);
    EXPECT_EQ(c.write(next), 0);
    const QStringList lines = readAllLines(c.file);
    ASSERT_EQ(lines.size(), written.size() + 1);
    EXPECT_EQ(lines.mid(0, written.size()), written);
    EXPECT_FALSE(QFileInfo::exists(setAsideFilePath()));
    EXPECT_TRUE(messages->shown.isEmpty());
  }
}

// The wind screen of a run killed at 10:39, whose next start finds its data
// folder back only 8 seconds after the screen opened: the month file goes
// on from its last period, each period once, and the only box is the
// opening's, that the file cannot be read yet.
TEST_F(ResumeClock, TheWindScreenOpenedWithoutItsFolderGoesOnAfterTheKilledRunsLastPeriod) {
  struct SteadyBreeze : WindSource {
    WindSample sample(const DateTime&) override { return {3.0f, 4}; }
  };
  const QString folder = tmp.path() + "/data", away = tmp.path() + "/away";
  ASSERT_TRUE(QDir().mkpath(folder));
  app().ModelCode = MdlWind;
  SettingVars& v = vars();
  v.DataFile[1] = folder + "/aData.csv";
  v.LogFile = {folder + "/rLog.csv", folder + "/aLog.csv"};
  v.AutoSave = {1, 1, 1, 1};
  v.AveTime = 1;
  const QString month = folder + "/aData2612.csv";
  tvtest::writeText(month, QStringLiteral("2026/12/12,10:19-20,1.0,0.5,北,0\r\n"));
  const auto observe = [](std::unique_ptr<WindObservation>& screen, const DateTime& until,
                          const std::function<void()>& at8 = {}) {
    screen = std::make_unique<WindObservation>();
    screen->setSource(std::make_unique<SteadyBreeze>());
    ASSERT_TRUE(screen->AnemoInit());
    screen->AnemoDataLoad();
    screen->mnuFileMeaStart_Click();
    ASSERT_TRUE(screen->MeaFlag());
    const DateTime opened = prgClock().now();
    while (prgClock().now() < until) {
      screen->timTime_Timer();
      if (at8 && prgClock().now() == opened.addSecs(8)) at8();
    }
    tvtest::runQueuedCalls();
  };
  store->map["DemoDate"] = at(2026, 12, 12, 10, 20, 10).standardText();
  ASSERT_EQ(startRun(), at(2026, 12, 12, 10, 20, 10));
  std::unique_ptr<WindObservation> screen;
  observe(screen, at(2026, 12, 12, 10, 39, 5));
  ASSERT_TRUE(readAllLines(month).last().startsWith(QStringLiteral("2026/12/12,10:38-39,")));
  ASSERT_TRUE(messages->shown.isEmpty());
  // Killed: the screen goes with the process, no clock is saved.
  screen.reset();
  store->map["DemoDate"] = at(2026, 12, 12, 10, 20, 10).standardText();
  ASSERT_TRUE(QDir().rename(folder, away));
  EXPECT_EQ(killAndStart(), at(2026, 12, 12, 10, 39, 0));
  observe(screen, at(2026, 12, 12, 10, 45, 5), [&] { ASSERT_TRUE(QDir().rename(away, folder)); });
  const QStringList lines = readAllLines(month);
  ASSERT_GE(lines.size(), 6);
  QStringList periods;
  for (const QString& l : lines.mid(lines.size() - 7)) periods << l.section(u',', 1, 1);
  EXPECT_EQ(periods, QStringList({"10:38-39", "10:39-40", "10:40-41", "10:41-42", "10:42-43", "10:43-44",
                                  "10:44-45"}));
  EXPECT_EQ(lines.size(), 1 + 19 + 6) << lines.join(u'|').toStdString();
  EXPECT_EQ(screen->unwrittenRecords(), 0);
  EXPECT_FALSE(QFileInfo::exists(setAsideFilePath()));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
  screen.reset();
}

// The end kept in the state folder is believed on the same terms as a
// file's record: a time within the resume's reach of the settings' clock.
// One that lies farther ahead (a clock the operator set back, a damaged or
// copied state folder) moves nothing; one that cannot be read as a time
// moves nothing and is told once. The next record written replaces it,
// whenever it ends.
TEST_F(ResumeClock, ARecordsEndIsBelievedOnlyWithinTheReachOfTheSettingsClock) {
  const DateTime saved = at(2026, 12, 12, 10, 20, 10);
  const DateTime next = at(2026, 12, 12, 10, 30, 0);  // the end of the next record written
  struct Case {
    const char* name;
    QByteArray bytes;
    DateTime want;  // where the start resumes
    bool told;      // the start tells that it cannot be read
  } cases[] = {
      {"empty", "", saved, true},
      {"words", "not a time\n", saved, true},
      {"no such day", "2026/13/45 10:39:00", saved, true},
      {"no such hour", "2026/12/12 25:39:00", saved, true},
      {"bytes", QByteArray("\xff\xfe\x00\x01\x80", 5), saved, true},
      {"a long line", QByteArray(100000, '9'), saved, true},
      {"before the saved clock", "2026/12/12 9:00:00", saved, false},
      {"after it", "2026/12/12 10:39:00", at(2026, 12, 12, 10, 39, 0), false},
      {"at the reach", "2026/12/12 12:20:10", at(2026, 12, 12, 12, 20, 10), false},
      {"a second past the reach", "2026/12/12 12:20:11", saved, false},
      {"a day ahead (the clock set back)", "2026/12/13 10:59:00", saved, false},
      {"in 2099", "2099/01/01 00:00:00", saved, false},
  };
  ASSERT_TRUE(QDir().mkpath(QFileInfo(recordsEndFile()).path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->map["DemoDate"] = saved.standardText();
    tvtest::writeBytes(recordsEndFile(), c.bytes);
    takeToldOnce();
    EXPECT_EQ(killAndStart(), c.want);
    EXPECT_EQ(store->map.value("DemoDate"), saved.standardText()) << "the start writes no clock";
    const QStringList told = takeToldOnce();
    EXPECT_EQ(told.size(), c.told ? 1 : 0);
    if (c.told && !told.isEmpty()) {
      EXPECT_TRUE(told[0].contains(QStringLiteral("読み込めません"))) << told[0].toStdString();
      EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(recordsEndFile())));
    }
    // The next record's end is kept when it is later than the end believed.
    recordsOnDisk(next);
    EXPECT_EQ(killAndStart(), std::max(c.want, next));
    const auto kept = DateTime::parse(QString::fromUtf8(tvtest::readBytes(recordsEndFile())).trimmed());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, std::max(c.want, next));
    EXPECT_TRUE(takeToldOnce().isEmpty());
  }
  // One that cannot be opened (no right to read it) is told with its error,
  // and replaced by the next record's end.
  tvtest::writeBytes(recordsEndFile(), "2026/12/12 10:39:00");
  ASSERT_TRUE(QFile::setPermissions(recordsEndFile(), QFileDevice::WriteOwner));
  if (!QFile(recordsEndFile()).open(QIODevice::ReadOnly)) {  // root reads it all the same
    EXPECT_EQ(killAndStart(), saved);
    const QStringList told = takeToldOnce();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(fileErrorText(fileErrorFromErrno(EACCES, recordsEndFile())))) << told[0].toStdString();
    recordsOnDisk(next);
    EXPECT_EQ(killAndStart(), next);
  }
  QFile::setPermissions(recordsEndFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A file where the state folder, or a folder above it, should be: no end
// of the records can be kept while it is there. The start says so once,
// naming what is in the way, and resumes from the settings' clock and the
// data files' records, promising no save it cannot make; once the file is
// moved away, the next record's end is kept again.
TEST_F(ResumeClock, AFileWhereTheStateFolderShouldBeIsToldAsAFolderThatCannotBeMade) {
  nameFilesIn(tmp.path());
  const DateTime saved = at(2026, 12, 12, 10, 20, 10);
  write(tmp.path(), {"rData.csv", {rainHour(at(2026, 12, 12, 10))}});
  // The test's own state home, set back however the test ends.
  struct StateHome {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    ~StateHome() { qputenv("XDG_STATE_HOME", saved); }
  } home;
  const QString homeFolder = QString::fromLocal8Bit(home.saved);
  struct Case {
    const char* name;
    QString stateHome;  // XDG_STATE_HOME
    QString inTheWay;   // the file made there
    QString why;        // what the box says of it
  } cases[] = {
      {"the state folder", homeFolder, homeFolder + "/Tarvelo", QStringLiteral(": 同じ名前のﾌｧｲﾙがあります。")},
      {"a folder above it", path("plain/state"), path("plain"),
       QStringLiteral(": ") + QDir::toNativeSeparators(path("plain")) + QStringLiteral(" はﾌｫﾙﾀﾞではなくﾌｧｲﾙです。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("XDG_STATE_HOME", QFile::encodeName(c.stateHome));
    QDir(stateFolderPath()).removeRecursively();
    tvtest::writeBytes(c.inTheWay, "x");
    store->map["DemoDate"] = saved.standardText();
    takeToldOnce();
    EXPECT_EQ(killAndStart(), at(2026, 12, 12, 11, 0, 0));
    const QString want = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません")
                             .arg(QDir::toNativeSeparators(stateFolderPath())) +
                         c.why + QStringLiteral("\r\nﾌﾟﾛｸﾞﾗﾑの時刻は、設定の時刻とﾃﾞｰﾀﾌｧｲﾙの記録から再開しました。");
    EXPECT_EQ(takeToldOnce(), QStringList{want});
    // The records' ends that cannot be kept meanwhile tell nothing more:
    // their cause is told.
    recordsOnDisk(at(2026, 12, 12, 11, 0, 0));
    recordsOnDisk(at(2026, 12, 12, 11, 5, 0));
    EXPECT_TRUE(takeToldOnce().isEmpty());
    // Moved away: the next record's end is kept where it belongs.
    ASSERT_TRUE(QFile::remove(c.inTheWay));
    recordsOnDisk(at(2026, 12, 12, 11, 10, 0));
    EXPECT_TRUE(takeToldOnce().isEmpty());
    store->map["DemoDate"] = saved.standardText();
    EXPECT_EQ(killAndStart(), at(2026, 12, 12, 11, 10, 0));
    // Come back while the program runs: the next save tells the folder
    // once, with the end it could not keep; again once it was kept since.
    for (int time = 0; time < 2; ++time) {
      ASSERT_TRUE(QDir(c.inTheWay).removeRecursively());
      tvtest::writeBytes(c.inTheWay, "x");
      recordsOnDisk(at(2026, 12, 12, 11, 20 + 10 * time, 0));
      recordsOnDisk(at(2026, 12, 12, 11, 25 + 10 * time, 0));
      const QString saving = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません")
                                 .arg(QDir::toNativeSeparators(stateFolderPath())) +
                             c.why +
                             QStringLiteral("\r\n最新の記録の時刻 2026/12/12 11:%1:00 を保存できません。").arg(20 + 10 * time) +
                             QStringLiteral("\r\nﾌﾟﾛｸﾞﾗﾑが強制終了し、次の起動時にﾃﾞｰﾀﾌｧｲﾙを読めないと、"
                                            "ﾌﾟﾛｸﾞﾗﾑの時刻が記録より前から再開することがあります。"
                                            "\r\n次の記録の時に、もう一度保存します。");
      EXPECT_EQ(takeToldOnce(), QStringList{saving});
      ASSERT_TRUE(QFile::remove(c.inTheWay));
      recordsOnDisk(at(2026, 12, 12, 11, 28 + 10 * time, 0));
      EXPECT_TRUE(takeToldOnce().isEmpty());
    }
  }
}

// A clock typed a day ahead by mistake: the run fills and writes the hours
// up to it. The operator cuts the file back to its true records and sets
// the clock right: the next start observes at the clock set, and nothing
// of the day removed is written again.
TEST_F(ResumeClock, AClockSetRightAfterADayAheadStands) {
  nameFilesIn(tmp.path());
  const QString rain = tmp.path() + "/rData.csv";
  const QStringList truth{rainHour(at(2026, 12, 12, 8)), rainHour(at(2026, 12, 12, 9))};
  tvtest::writeText(rain, truth.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  store->map["DemoDate"] = at(2026, 12, 13, 10, 40, 0).standardText();
  ASSERT_EQ(startRun(), at(2026, 12, 13, 10, 40, 0));
  QStringList filled;
  for (DateTime h = at(2026, 12, 12, 10); h < at(2026, 12, 13, 10); h = h.addSecs(3600)) filled << rainHour(h);
  ASSERT_EQ(appendDataRecords(rain, filled), 0);
  ASSERT_EQ(readAllLines(rain).size(), truth.size() + filled.size());
  // Killed; mended while the program does not run.
  tvtest::writeText(rain, truth.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  const DateTime right = at(2026, 12, 12, 10, 40, 0);
  store->map["DemoDate"] = right.standardText();
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    EXPECT_EQ(killAndStart(), right);
    ObservationMessages notices;
    postOpeningNotices(notices, {rain, QString(), {}}, right);
    EXPECT_EQ(notices.waiting(), 0u);
  }
  // The hour observed goes on from the file's own records.
  prgClock().restore(at(2026, 12, 12, 11, 0, 5));
  ASSERT_EQ(appendDataRecords(rain, {rainHour(at(2026, 12, 12, 10))}), 0);
  EXPECT_EQ(readAllLines(rain), truth + QStringList{rainHour(at(2026, 12, 12, 10))});
  EXPECT_EQ(killAndStart(), at(2026, 12, 12, 11, 0, 0));
}

// A records' end that cannot be kept (a folder in its place; a full or
// read-only state folder alike) is told once, naming the file and its
// error, and tried again with each record: once kept again, a later
// failure is told again.
TEST_F(ResumeClock, ARecordsEndThatCannotBeKeptIsToldOnce) {
  nameFilesIn(tmp.path());
  const QString rain = tmp.path() + "/rData.csv";
  store->map["DemoDate"] = at(2026, 12, 12, 10, 0, 0).standardText();
  startRun();
  takeToldOnce();
  const auto writeHour = [&](int hour) {
    prgClock().restore(at(2026, 12, 12, hour + 1, 0, 5));
    EXPECT_EQ(appendDataRecords(rain, {rainHour(at(2026, 12, 12, hour))}), 0) << "the records are written";
  };
  ASSERT_TRUE(QDir().mkpath(recordsEndFile()));
  writeHour(10);
  writeHour(11);
  QStringList told = takeToldOnce();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("2026/12/12 11:00:00"))) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(recordsEndFile())));
  EXPECT_TRUE(told[0].contains(fileErrorText(fileErrorFromErrno(EISDIR, recordsEndFile()))));
  writeHour(12);
  EXPECT_TRUE(takeToldOnce().isEmpty());
  // Kept again with the next record.
  ASSERT_TRUE(QDir(recordsEndFile()).removeRecursively());
  writeHour(13);
  EXPECT_TRUE(takeToldOnce().isEmpty());
  EXPECT_EQ(tvtest::readBytes(recordsEndFile()), QByteArray("2026/12/12 14:00:00"));
  ASSERT_TRUE(QFile::remove(recordsEndFile()));
  ASSERT_TRUE(QDir().mkpath(recordsEndFile()));
  writeHour(14);
  EXPECT_EQ(takeToldOnce().size(), 1);
  ASSERT_TRUE(QDir(recordsEndFile()).removeRecursively());
}

// Nothing of a record is on disk before the record itself: as its write
// begins, neither the records' end nor the settings' clock claims it (a cut
// then resumes before it, and the record observed is written again with
// its values); once it is written, the records' end follows. Records that
// would lie beyond the reach of the clock on disk bring it within an hour
// of their end first, which is before any of them begins.
TEST_F(ResumeClock, TheRecordsEndAndTheClockFollowTheRecord) {
  nameFilesIn(tmp.path());
  const QString rain = tmp.path() + "/rData.csv", windBase = tmp.path() + "/aData.csv";
  const QString rainLog = tmp.path() + "/rLog.csv";
  const DateTime clock = at(2026, 12, 12, 10, 40, 5);
  struct Case {
    const char* name;
    QString file;
    std::function<int()> write;
    DateTime start, end;  // of the minute or period the record names
    DateTime clockAsItBegins;  // the settings' clock as the write begins
  } cases[] = {
      {"rain hour", rain, [&] { return appendDataRecords(rain, {rainHour(at(2026, 12, 12, 9))}); },
       at(2026, 12, 12, 9, 59), at(2026, 12, 12, 10), at(2026, 12, 12, 9, 30)},
      {"wind period beyond the hour", tmp.path() + "/aData2612.csv",
       [&] {
         return WindDataAppender().append(windBase, {WindRecord::fromPeriodEnd(at(2026, 12, 12), 10, 40, 10, 1.0f,
                                                                                1.0f, QStringLiteral("北"))});
       },
       at(2026, 12, 12, 10, 30), at(2026, 12, 12, 10, 40), at(2026, 12, 12, 9, 40)},
      {"alarm line beyond the hour", rainLog,
       [&] { return AlarmLogAppendFile(rainLog, {rainAlarm(at(2026, 12, 12, 10, 39))}); }, at(2026, 12, 12, 10, 39),
       at(2026, 12, 12, 10, 40), at(2026, 12, 12, 9, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(recordsEndFile());
    store->map["DemoDate"] = at(2026, 12, 12, 9, 30, 0).standardText();
    killAndStart();
    prgClock().restore(clock);
    tvtest::WriteWatch watch;
    ASSERT_EQ(c.write(), 0);
    ASSERT_EQ(watch.seen.size(), 1);
    EXPECT_EQ(watch.seen[0].recordsEnd, QString()) << "seen as the write began";
    EXPECT_EQ(watch.seen[0].settingsClock, c.clockAsItBegins.standardText());
    EXPECT_LE(c.clockAsItBegins, c.start);
    EXPECT_EQ(readAllLines(c.file).size(), 1);
    EXPECT_EQ(tvtest::readBytes(recordsEndFile()), c.end.standardText().toUtf8());
    // A cut now: the next start resumes at the record's end.
    EXPECT_EQ(killAndStart(), c.end);
  }
}

// Records that wait are on disk in the state folder's journal before the
// records' end claims them: where the journal cannot be written, nothing
// claims them, whether the records' end could be written or not.
TEST_F(ResumeClock, TheRecordsEndFollowsRecordsThatWaitOnceTheJournalHoldsThem) {
  const QString gone = tmp.path() + "/gone", rain = gone + "/rData.csv";
  struct Case {
    const char* name;
    // Keeps the journal from being written while it lives.
    std::function<std::shared_ptr<void>()> refuse;
  } cases[] = {
      // The records' end cannot be written either.
      {"the state folder full", [] { return std::make_shared<tvtest::WriteLimit>(0); }},
      // The records' end can: only the order keeps it from claiming the
      // record.
      {"the journal alone refused",
       [] {
         EXPECT_TRUE(QDir().mkpath(waitingRecordsStateFile()));
         return std::shared_ptr<void>(nullptr, [](void*) { QDir(waitingRecordsStateFile()).removeRecursively(); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waitingRecords().clear();
    QFile::remove(waitingRecordsStateFile());
    QFile::remove(recordsEndFile());
    nameFilesIn(gone);
    store->map["DemoDate"] = at(2026, 12, 12, 10, 0, 0).standardText();
    killAndStart();
    prgClock().restore(at(2026, 12, 12, 11, 0, 5));
    {
      const auto refused = c.refuse();
      EXPECT_EQ(appendDataRecords(rain, {rainHour(at(2026, 12, 12, 10))}), ErrPathNotFound);
      // The record is on disk nowhere, and nothing claims it.
      EXPECT_FALSE(QFileInfo(waitingRecordsStateFile()).isFile());
      EXPECT_FALSE(QFile::exists(recordsEndFile()));
    }
    // The next hour's try: the journal takes both, and the end follows them.
    prgClock().restore(at(2026, 12, 12, 12, 0, 5));
    EXPECT_EQ(appendDataRecords(rain, {rainHour(at(2026, 12, 12, 11))}), ErrPathNotFound);
    EXPECT_EQ(waitingRecords().records(rain, RecordFile::RainData).size(), 2);
    EXPECT_TRUE(QFileInfo(waitingRecordsStateFile()).isFile());
    EXPECT_EQ(tvtest::readBytes(recordsEndFile()), QByteArray("2026/12/12 12:00:00"));
    takeToldOnce();
  }
}

// A named pipe or a device at the name of a file the start reads (a data
// file, an alarm log, the records' end, the clock's copy, the records that
// wait), made there by another user of a shared folder or named by
// mistake: the start reads past it without waiting, as past a file that
// cannot be read, and resumes at the saved clock. The file of records that
// wait is told and kept aside, as one that cannot be read is.
TEST_F(ResumeClock, ANamedPipeOrADeviceAtAFilesNameStopsNoStart) {
  const DateTime saved = at(2026, 12, 13, 5, 0, 0);
  const QString folder = path("data");
  const QString names[] = {folder + "/rData.csv", folder + "/aData2612.csv", folder + "/rLog.csv",
                           folder + "/aLog.csv",  recordsEndFile(),          stateClockFile(),
                           waitingRecordsStateFile()};
  for (const bool pipe : {true, false}) {
    for (const QString& name : names) {
      SCOPED_TRACE((pipe ? "a named pipe at " : "a device at ") + name.toStdString());
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(QDir().mkpath(stateFolderPath()));
      nameFilesIn(folder);
      store->map["DemoDate"] = saved.standardText();
      std::unique_ptr<tvtest::NamedPipe> namedPipe;
      if (pipe) {
        namedPipe = std::make_unique<tvtest::NamedPipe>(name);
        ASSERT_TRUE(namedPipe->ok());
      } else if (!tvtest::makeNullDevice(name)) {
        continue;  // this user may not make a device
      }
      forgetClockOnDisk();
      const QString note = takeBackWaitingRecords();
      EXPECT_EQ(startRun(), saved);
      const bool journal = name == waitingRecordsStateFile();
      EXPECT_EQ(note.contains(fileErrorText(ErrPathFileAccess)), journal) << note.toStdString();
      if (namedPipe) {
        EXPECT_FALSE(namedPipe->waitedOn());
      }
      EXPECT_TRUE(QFile::remove(journal ? name + ".bad" : name));
      QFile::remove(name);
      waitingRecords().clear();
    }
  }
}
