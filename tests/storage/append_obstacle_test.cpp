// A data file whose last record lies after the program clock, or that holds
// records of another kind, is not continued: the appenders refuse it with
// the program's own error numbers and the records wait until it was mended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/record_append.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/waiting_state.h"

using namespace tv;
using namespace tvtest;

namespace {

class AppendObstacleTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    prgClock().restore(at(2026, 12, 12, 11, 57, 0));
  }
  QString write(const QString& name, const QString& text) {
    const QString f = path(name);
    writeText(f, text);
    return f;
  }
};

const QString kRain = QStringLiteral("2026/12/12,10:59,0.0,,,");
const QString kRainAhead = QStringLiteral("2028/06/01,10:59,0.0,,,");
const QString kWind = QStringLiteral("2026/12/12,11:40-50,1.2,3.4,北,0");
const QString kWindInRain = QStringLiteral("2026/12/13,10:00-01,1.2,3.4,北,3");

}  // namespace

TEST_F(AppendObstacleTest, TheLastRecordAheadOfTheClockOrARecordOfAnotherKindStandsInTheWay) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    RecordKind kind;
    int error;
    QString line;      // the record in the way
  } cases[] = {
      {"no file", nullptr, RecordKind::Rain, 0, {}},
      {"empty", "", RecordKind::Rain, 0, {}},
      {"rain before the clock", "2026/12/12,10:59,0.0,,,\r\n", RecordKind::Rain, 0, {}},
      {"rain hour ending after the clock", "2026/12/12,11:59,0.0,,,\r\n", RecordKind::Rain, ErrRecordAhead,
       "2026/12/12,11:59,0.0,,,"},
      {"rain in 2028", "2026/12/12,10:59,0.0,,,\r\n2028/06/01,10:59,0.0,,,\r\n", RecordKind::Rain, ErrRecordAhead,
       kRainAhead},
      {"blank, damaged and cut-off lines after a good one", "2026/12/12,10:59,0.0,,,\r\n\r\ngarbage\r\n2026/12/12,11:5",
       RecordKind::Rain, 0, {}},
      {"rain file of wind records", "2026/12/13,10:00-01,1.2,3.4,北,3\r\n", RecordKind::Rain, ErrRecordKind,
       kWindInRain},
      {"rain file ending in a wind record", "2026/12/12,10:59,0.0,,,\r\n2026/12/13,10:00-01,1.2,3.4,北,3\r\n",
       RecordKind::Rain, ErrRecordKind, kWindInRain},
      {"rain file starting with a wind record", "2026/12/13,10:00-01,1.2,3.4,北,3\r\n2026/12/12,10:59,0.0,,,\r\n",
       RecordKind::Rain, ErrRecordKind, kWindInRain},
      {"wind before the clock", "2026/12/12,11:40-50,1.2,3.4,北,0\r\n", RecordKind::Wind, 0, {}},
      // A record of the running minute or period is the program's own, not ahead.
      {"wind period running at the clock", "2026/12/12,11:50-00,1.2,3.4,北,0\r\n", RecordKind::Wind, 0, {}},
      {"wind period after the running one", "2026/12/12,12:00-10,1.2,3.4,北,0\r\n", RecordKind::Wind,
       ErrRecordAhead, "2026/12/12,12:00-10,1.2,3.4,北,0"},
      {"rain record of the running minute", "2026/12/12,11:57,0.0,,,\r\n", RecordKind::Rain, 0, {}},
      {"wind alarm of the running minute", "#2026-12-12#,\"11:57:40\",\"8.2\",\"平均\",\"2次\",\"\"\r\n",
       RecordKind::AlarmLog, 0, {}},
      {"alarm of the next minute", "#2026-12-12#,\"11:58\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n",
       RecordKind::AlarmLog, ErrRecordAhead, "#2026-12-12#,\"11:58\",\"12.5\",\"1時間\",\"1次\",\"積算\""},
      {"wind file of rain records", "2026/12/12,10:59,0.0,,,\r\n", RecordKind::Wind, ErrRecordKind, kRain},
      {"alarm log ahead", "#2027-06-30#,\"10:00\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n", RecordKind::AlarmLog,
       ErrRecordAhead, "#2027-06-30#,\"10:00\",\"12.5\",\"1時間\",\"1次\",\"積算\""},
      {"wind alarm log with seconds, before the clock", "#2026-12-12#,\"11:56:07\",\"8.2\",\"平均\",\"2次\",\"\"\r\n",
       RecordKind::AlarmLog, 0, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString f = path(QStringLiteral("f%1.csv").arg(++n));
    if (c.text) writeText(f, QString::fromUtf8(c.text));
    RecordLine in;
    EXPECT_EQ(appendObstacle(f, c.kind, prgClock().now(), &in), c.error) << c.name;
    EXPECT_EQ(in.text, c.line) << c.name;
  }
}

TEST_F(AppendObstacleTest, ARainFileEndingAheadGetsNoHourInSilenceAndTheMendedFileTakesThemInOrder) {
  for (const QString& last : {kRainAhead, kWindInRain}) {
    SCOPED_TRACE(last.toStdString());
    const QString f = write(QStringLiteral("rData.csv"), kRain + QStringLiteral("\r\n") + last + QStringLiteral("\r\n"));
    const QByteArray before = readBytes(f);
    const QStringList hours{"2026/12/12,11:59,0.0,,,", "2026/12/12,12:59,1.5,,,"};
    QStringList written{"x"};
    const int e = DataAppendLines(f, hours, &written);
    EXPECT_EQ(e, last == kRainAhead ? ErrRecordAhead : ErrRecordKind);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(readBytes(f), before) << "nothing of them, nothing after them";
    EXPECT_FALSE(RunErrMsg(e).isEmpty());
    const QString text = appendObstacleText(f, e);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\nﾌｧｲﾙ: ") + QDir::toNativeSeparators(f) + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n最後の記録: ") + last +
                              (e == ErrRecordKind ? QStringLiteral(" (風速ﾃﾞｰﾀ)") : QString())));
    EXPECT_EQ(appendObstacleText(f, ErrDiskFull), QString());
    // Mended: the hours arrive once, in order; again, nothing doubles.
    writeText(f, kRain + QStringLiteral("\r\n"));
    prgClock().restore(at(2026, 12, 12, 13, 0, 0));
    EXPECT_EQ(DataAppendLines(f, hours), 0);
    EXPECT_EQ(DataAppendLines(f, hours), 0);
    EXPECT_EQ(readAllLines(f), (QStringList{kRain} + hours));
    prgClock().restore(at(2026, 12, 12, 11, 57, 0));
  }
}

TEST_F(AppendObstacleTest, WindPeriodsWaitForAMonthFileAheadOrOfRainRecordsAndAreWrittenOnceWhenMended) {
  for (const QString& last : {QStringLiteral("2027/03/01,00:00-10,1.0,1.0,北,0"), kRain}) {
    SCOPED_TRACE(last.toStdString());
    const QString base = path(QStringLiteral("aData.csv"));
    const QString month = path(QStringLiteral("aData2612.csv"));
    writeText(month, kWind + QStringLiteral("\r\n") + last + QStringLiteral("\r\n"));
    WindDataAppender appender;
    auto period = [](int hour, int minute) {
      return WindRecord::fromPeriodEnd(at(2026, 12, 12), hour, minute, 10, 2.0f, 1.0f, QStringLiteral("南"));
    };
    const int e = appender.append(base, {period(12, 0)});
    EXPECT_EQ(e, last == kRain ? ErrRecordKind : ErrRecordAhead);
    EXPECT_EQ(appender.pendingCount(), 1);
    EXPECT_TRUE(appendObstacleText(appender.failedFile(), e).contains(QStringLiteral("最後の記録: ") + last));
    EXPECT_EQ(appender.append(base, {period(12, 10)}), e);
    EXPECT_EQ(appender.pendingCount(), 2);
    EXPECT_EQ(readAllLines(month), (QStringList{kWind, last}));
    writeText(month, kWind + QStringLiteral("\r\n"));
    prgClock().restore(at(2026, 12, 12, 12, 20, 0));
    EXPECT_EQ(appender.append(base, {period(12, 20)}), 0);
    EXPECT_EQ(appender.pendingCount(), 0);
    EXPECT_EQ(readAllLines(month), (QStringList{kWind, windRecordText(period(12, 0)), windRecordText(period(12, 10)),
                                                 windRecordText(period(12, 20))}));
    prgClock().restore(at(2026, 12, 12, 11, 57, 0));
  }
}

// No record holds back those after it in a file that may be continued: a
// record the file holds is passed over; a row a fill made (nothing
// observed) gives way to the file's own record of its period; an observed
// record the file does not hold is kept aside with the file's record in
// its way, told once, and never lost. Rain data, wind month files and alarm
// logs alike.
TEST_F(AppendObstacleTest, ARecordTheFileCannotFollowHoldsBackNoneAfterItAndNoObservedRecordIsLost) {
  struct Kind {
    const char* name;
    RecordFile kind;
    QString typed;     // the file's record of the disputed time (an operator typed it)
    QString observed;  // the program's record of that time, other values
    QString passedBy;  // an observed record of a time before it that the file does not hold
    QString next;      // the record after it
  };
  const Kind kinds[] = {
      {"rain data", RecordFile::RainData, QStringLiteral("2026/12/12,10:59,2.0,,,"),
       QStringLiteral("2026/12/12,10:59,1.5,,,"), QStringLiteral("2026/12/12,09:59,0.5,,,"),
       QStringLiteral("2026/12/12,11:59,0.5,,,")},
      {"wind month file", RecordFile::WindData, QStringLiteral("2026/12/12,10:50-00,9.9,9.9,南,0"),
       QStringLiteral("2026/12/12,10:50-00,3.2,1.1,北,0"), QStringLiteral("2026/12/12,10:40-50,2.0,1.0,北,0"),
       QStringLiteral("2026/12/12,11:00-10,2.5,1.2,北,0")},
      {"alarm log", RecordFile::AlarmLog,
       QStringLiteral("#2026-12-12#,\"10:59\",\"12.5\",\"1時間\",\"1次\",\"積算\""),
       QStringLiteral("#2026-12-12#,\"10:59\",\"13.0\",\"1時間\",\"1次\",\"積算\""),
       QStringLiteral("#2026-12-12#,\"10:30\",\"11.0\",\"1時間\",\"1次\",\"積算\""),
       QStringLiteral("#2026-12-12#,\"11:10\",\"14.0\",\"1時間\",\"2次\",\"積算\"")},
  };
  enum class Told { Nothing, SetAside };
  struct Case {
    const char* name;
    int disputed;  // 0: the observed record, 1: the same as a fill's row, 2: the file's own record, 3: passed by
    Told told;
  } cases[] = {
      {"an observed record of the time the file holds otherwise", 0, Told::SetAside},
      {"a fill's row of the time the file holds otherwise", 1, Told::Nothing},
      {"the very record the file holds", 2, Told::Nothing},
      {"an observed record of a time the file passed by", 3, Told::SetAside},
  };
  const QString base = path(QStringLiteral("aData.csv"));
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      // Several records of one minute follow each other in a log, and
      // nothing fills one.
      if (k.kind == RecordFile::AlarmLog && (c.disputed == 0 || c.disputed == 1)) continue;
      SCOPED_TRACE(std::string(k.name) + ": " + c.name);
      waitingRecords().clear();
      takeToldOnce();
      QFile::remove(setAsideFilePath());
      prgClock().restore(at(2026, 12, 12, 11, 20, 0));
      const QString file = k.kind == RecordFile::WindData ? windMonthFileName(base, at(2026, 12, 12))
                                                          : path(QStringLiteral("records.csv"));
      writeText(file, k.typed + QStringLiteral("\r\n"));
      const QString disputed = c.disputed == 2 ? k.typed : c.disputed == 3 ? k.passedBy : k.observed;
      const QStringList records{disputed, k.next};
      QSet<QString> filled;
      if (c.disputed == 1) filled.insert(disputed);
      int e = -1;
      if (k.kind == RecordFile::WindData) {
        std::vector<WindRecord> wind;
        for (const QString& r : records) {
          wind.push_back(*parseWindRecord(cp932::encode(r)));
          wind.back().filled = filled.contains(r);
        }
        WindDataAppender appender;
        e = appender.append(base, wind);
      } else {
        e = writeAfterWaiting(file, k.kind, records, filled);
      }
      EXPECT_EQ(e, 0);
      EXPECT_EQ(readAllLines(file), (QStringList{k.typed, k.next})) << "the file's record stands, the next follows";
      EXPECT_TRUE(waitingRecords().empty()) << "nothing waits behind it";
      const QStringList told = takeToldOnce();
      if (c.told == Told::Nothing) {
        EXPECT_TRUE(told.isEmpty());
        EXPECT_FALSE(QFile::exists(setAsideFilePath()));
        continue;
      }
      ASSERT_EQ(told.size(), 1);
      const QString& heldInWay = k.typed;
      EXPECT_TRUE(told[0].contains(QStringLiteral("ﾌｧｲﾙの記録: ") + heldInWay)) << told[0].toStdString();
      EXPECT_TRUE(told[0].contains(QStringLiteral("観測した記録: ") + disputed)) << told[0].toStdString();
      EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(file)));
      EXPECT_TRUE(told[0].contains(setAsideFilePath()));
      // Kept aside with the file it was for and the file's record, the
      // record itself as the file would have it.
      QFile aside(setAsideFilePath());
      ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromUtf8(aside.readAll()).split(u'\n', Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 3);
      EXPECT_TRUE(lines[0].startsWith(u'#') && lines[0].contains(QDir::toNativeSeparators(file)));
      EXPECT_EQ(lines[1], QStringLiteral("# ﾌｧｲﾙの記録: ") + heldInWay);
      EXPECT_EQ(lines[2], disputed);
      // Told once: the next write says nothing of it again.
      const QString later = k.kind == RecordFile::RainData   ? QStringLiteral("2026/12/12,12:59,0.0,,,")
                            : k.kind == RecordFile::WindData ? QStringLiteral("2026/12/12,11:10-20,2.5,1.2,北,0")
                                                             : QStringLiteral("#2026-12-12#,\"11:15\",\"15.0\",\"1時間\",\"2次\",\"積算\"");
      prgClock().restore(at(2026, 12, 12, 13, 0, 0));
      if (k.kind == RecordFile::WindData) {
        WindDataAppender appender;
        EXPECT_EQ(appender.append(base, {*parseWindRecord(cp932::encode(later))}), 0);
      } else {
        EXPECT_EQ(writeAfterWaiting(file, k.kind, {later}), 0);
      }
      EXPECT_TRUE(takeToldOnce().isEmpty());
      EXPECT_EQ(readAllLines(file), (QStringList{k.typed, k.next, later}));
    }
  }
}

// A file that may not be continued still holds its records back until it
// is mended; once the clock has passed a line dated ahead, what waited
// before it cannot follow it and is kept aside, and the later hours go on.
TEST_F(AppendObstacleTest, AFileAheadHoldsItsRecordsBackUntilTheClockPassesItOrItIsMended) {
  const QString f = path(QStringLiteral("rData.csv"));
  const QString foreign = QStringLiteral("2026/12/12,15:59,9.9,,,");
  writeText(f, kRain + QStringLiteral("\r\n") + foreign + QStringLiteral("\r\n"));
  QFile::remove(setAsideFilePath());
  const QString h13 = QStringLiteral("2026/12/12,13:59,0.5,,,");
  const QString h14 = QStringLiteral("2026/12/12,14:59,0.0,,,");
  const QString h16 = QStringLiteral("2026/12/12,16:59,0.0,,,");
  prgClock().restore(at(2026, 12, 12, 14, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {h13}), ErrRecordAhead);
  prgClock().restore(at(2026, 12, 12, 15, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {h14}), ErrRecordAhead);
  EXPECT_EQ(readAllLines(f), (QStringList{kRain, foreign}));
  EXPECT_EQ(waitingRecords().records(f, RecordFile::RainData), (QStringList{h13, h14}));
  prgClock().restore(at(2026, 12, 12, 17, 0, 0));
  takeToldOnce();
  EXPECT_EQ(appendDataRecords(f, {h16}), 0);
  EXPECT_EQ(readAllLines(f), (QStringList{kRain, foreign, h16}));
  EXPECT_TRUE(waitingRecords().empty());
  const QStringList told = takeToldOnce();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("観測した記録: ") + h13) && told[0].contains(h14));

  // Mended in time: the hours that waited arrive, once, in order.
  writeText(f, kRain + QStringLiteral("\r\n") + foreign + QStringLiteral("\r\n"));
  prgClock().restore(at(2026, 12, 12, 14, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {h13}), ErrRecordAhead);
  writeText(f, kRain + QStringLiteral("\r\n"));
  prgClock().restore(at(2026, 12, 12, 15, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {h14}), 0);
  EXPECT_EQ(readAllLines(f), (QStringList{kRain, h13, h14}));
  // The very records again (a run that ended before it forgot them): dropped.
  EXPECT_EQ(appendDataRecords(f, {h13, h14}), 0);
  EXPECT_EQ(readAllLines(f), (QStringList{kRain, h13, h14}));
}

TEST_F(AppendObstacleTest, AnAlarmLogAheadOfTheClockIsNotContinuedAndItsRecordsWaitUntilMended) {
  const QString log = path(QStringLiteral("aLog.csv"));
  const QString ahead = QStringLiteral("#2026-12-12#,\"12:18:22\",\"8.2\",\"平均\",\"2次\",\"\"");
  const QString own = QStringLiteral("#2026-12-12#,\"11:57:41\",\"8.4\",\"平均\",\"2次\",\"\"");
  const QString sameMinute = QStringLiteral("#2026-12-12#,\"11:57:50\",\"8.6\",\"平均\",\"2次\",\"\"");
  writeText(log, ahead + QStringLiteral("\r\n"));
  vars().LogFile[1] = log;
  AlarmLogAppender appender(1);
  EXPECT_EQ(appender.append({own}), ErrRecordAhead);
  EXPECT_EQ(readAllLines(log), QStringList{ahead}) << "never a record out of order";
  EXPECT_EQ(appender.pending(), QStringList{own});
  writeText(log, QString());
  EXPECT_EQ(appender.append({sameMinute}), 0);
  EXPECT_EQ(readAllLines(log), (QStringList{own, sameMinute}));
}

// Each monthly file fails on its own: a month refused keeps its records
// with its own error; the next month is written.
TEST_F(AppendObstacleTest, EachWindMonthFileFailsOnItsOwnWithItsOwnError) {
  const QString base = path(QStringLiteral("aData.csv"));
  const QString dec = path(QStringLiteral("aData2612.csv"));
  const QString jan = path(QStringLiteral("aData2701.csv"));
  writeText(dec, kRain + QStringLiteral("\r\n"));  // rain records: refused
  prgClock().restore(at(2027, 1, 1, 0, 30, 0));
  auto period = [](const DateTime& day, int hour, int minute) {
    return WindRecord::fromPeriodEnd(day, hour, minute, 10, 2.0f, 1.0f, QStringLiteral("南"));
  };
  WindDataAppender appender;
  const WindRecord d = period(at(2026, 12, 31), 23, 60), j = period(at(2027, 1, 1), 0, 10);
  EXPECT_EQ(appender.append(base, {d, j}), ErrRecordKind);
  EXPECT_EQ(readAllLines(jan), QStringList{windRecordText(j)});
  ASSERT_EQ(waitingRecords().files().size(), 1u);
  EXPECT_EQ(waitingRecords().files()[0].name, dec);
  EXPECT_EQ(waitingRecords().files()[0].error, ErrRecordKind);
}

// An observed record that cannot be kept aside either (a folder in the
// set-aside file's place) waits, named with the set-aside file; the later
// records are written all the same, and once it can be kept aside it is.
TEST_F(AppendObstacleTest, AnObservedRecordThatCannotBeKeptAsideWaitsWithoutHoldingBackTheOthers) {
  const QString f = path(QStringLiteral("rData.csv"));
  const QString typed = QStringLiteral("2026/12/12,10:59,2.0,,,");
  const QString observed = QStringLiteral("2026/12/12,10:59,1.5,,,");
  const QString h11 = QStringLiteral("2026/12/12,11:59,0.0,,,");
  const QString h12 = QStringLiteral("2026/12/12,12:59,0.5,,,");
  writeText(f, typed + QStringLiteral("\r\n"));
  QFile::remove(setAsideFilePath());
  ASSERT_TRUE(QDir().mkpath(setAsideFilePath()));
  takeToldOnce();
  prgClock().restore(at(2026, 12, 12, 12, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {observed, h11}), ErrRecordOrder);
  EXPECT_EQ(readAllLines(f), (QStringList{typed, h11}));
  EXPECT_EQ(waitingRecords().records(f, RecordFile::RainData), QStringList{observed});
  const QString box = writeFaultText(ErrRecordOrder, f, RecordFile::RainData);
  EXPECT_TRUE(box.contains(QStringLiteral("最初の待っている記録: ") + observed)) << box.toStdString();
  // The record in its way is the typed one, not the file's last.
  EXPECT_TRUE(box.contains(QStringLiteral("ﾌｧｲﾙの記録: ") + typed)) << box.toStdString();
  EXPECT_FALSE(box.contains(h11)) << box.toStdString();
  EXPECT_TRUE(box.contains(QDir::toNativeSeparators(setAsideFilePath()))) << box.toStdString();
  EXPECT_TRUE(takeToldOnce().isEmpty());
  ASSERT_TRUE(QDir(setAsideFilePath()).removeRecursively());
  prgClock().restore(at(2026, 12, 12, 13, 0, 0));
  EXPECT_EQ(appendDataRecords(f, {h12}), 0);
  EXPECT_EQ(readAllLines(f), (QStringList{typed, h11, h12}));
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_EQ(takeToldOnce().size(), 1);
  EXPECT_TRUE(tvtest::readBytes(setAsideFilePath()).contains(observed.toUtf8()));
}

// A record set aside, and the run killed before what waits was brought up
// to date: at the next start it is tried again, and the set-aside file,
// which holds it already, keeps it once; it is not told again.
TEST_F(AppendObstacleTest, ARecordSetAsideBeforeAKillIsKeptAsideOnceAndToldOnce) {
  const QString f = path(QStringLiteral("rData.csv"));
  const QString typed = QStringLiteral("2026/12/12,10:59,2.0,,,");
  const QString observed = QStringLiteral("2026/12/12,10:59,1.5,,,");
  const QString h11 = QStringLiteral("2026/12/12,11:59,0.0,,,");
  writeText(f, QStringLiteral("2026/12/12,09:59,0.0,,,\r\n") + typed + QStringLiteral("\r\n"));
  QFile::remove(setAsideFilePath());
  takeToldOnce();
  prgClock().restore(at(2026, 12, 12, 12, 0, 0));
  waitingRecords().keep(f, RecordFile::RainData, {observed, h11}, ErrPermission);
  waitingRecords().save();
  const QByteArray state = tvtest::readBytes(waitingRecordsStateFile());
  EXPECT_EQ(appendDataRecords(f, {}), 0);
  EXPECT_EQ(takeToldOnce().size(), 1);
  const QByteArray aside = tvtest::readBytes(setAsideFilePath());
  EXPECT_EQ(aside.count(observed.toUtf8()), 1);
  // The kill: the state file as it was before the write.
  tvtest::writeBytes(waitingRecordsStateFile(), state);
  ASSERT_EQ(tvtest::killAndTakeBack(), QString());
  EXPECT_EQ(appendDataRecords(f, {}), 0);
  EXPECT_EQ(readAllLines(f), (QStringList{"2026/12/12,09:59,0.0,,,", typed, h11}));
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_EQ(tvtest::readBytes(setAsideFilePath()), aside) << "kept aside once";
  EXPECT_TRUE(takeToldOnce().isEmpty()) << "told once";
}
