// The fill owed to a data file a screen could not read when it opened: made
// once the file can be read, from the file's own last record, never while
// it cannot; given to the writers apart from their records and merged in
// time order; written once, with what waits, by the rain and wind writers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_state.h"
#include "platform/textfile.h"
#include "storage/owed_fill.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::at;

namespace {

// The rows of a fill: how many, and the first and last (all of them when
// there are two at most).
void expectRows(const QStringList& rows, qsizetype count, const QStringList& fill) {
  EXPECT_EQ(rows.size(), count);
  if (count <= 2) {
    EXPECT_EQ(rows, fill);
  } else if (!rows.isEmpty()) {
    EXPECT_EQ(rows.first(), fill.first());
    EXPECT_EQ(rows.last(), fill.last());
  }
}

const QString kCalm = QStringLiteral("カーム");

QString rainRow(const QString& day, int hour, const QString& value = QStringLiteral("0.0")) {
  return QStringLiteral("%1,%2:59,%3,,,").arg(day).arg(hour, 2, 10, QLatin1Char('0')).arg(value);
}

QStringList windTexts(const std::vector<WindRecord>& records) {
  QStringList out;
  for (const WindRecord& r : records) out << windRecordText(r);
  return out;
}

std::vector<WindRecord> windRecords(const QStringList& texts) {
  std::vector<WindRecord> out;
  for (const QString& t : texts) out.push_back(*parseWindRecord(cp932::encode(t)));
  return out;
}

class OwedFillTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data"))));
    prgClock().restore(at(2026, 12, 12, 14, 30));
  }
  QString rainFile() const { return path(QStringLiteral("data/rData.csv")); }
  QString windBase() const { return path(QStringLiteral("data/aData.csv")); }
  // The folder of the data files away (a mount not ready) and back.
  void folderAway() { ASSERT_TRUE(QDir().rename(path(QStringLiteral("data")), path(QStringLiteral("away")))); }
  void folderBack() { ASSERT_TRUE(QDir().rename(path(QStringLiteral("away")), path(QStringLiteral("data")))); }
};

// What the rain fill gives, by what the file holds once it can be read and
// what goes with the write: the hours after its last record before the
// clock up to the last whole hour before the opening (11:20), none that the
// write holds, the month's from its first hour for a new file; nothing for
// a file with nothing of its own to go on from, whose fill stays owed.
TEST_F(OwedFillTest, TheRainFillGoesOnFromTheFilesLastRecord) {
  const QString day = QStringLiteral("2026/12/12");
  struct Case {
    const char* name;
    QString file;           // "-": missing from its folder
    QStringList records;    // the write's
    QStringList fill;       // the rows made (the first and the last of a long fill)
    int count;              // how many
    bool owed = false;      // owed still: the write goes without it
  } cases[] = {
      {"its own last record", rainRow(day, 7, "0.5") + "\r\n" + rainRow(day, 8) + "\r\n",
       {rainRow(day, 11, "1.0"), rainRow(day, 12)},
       {rainRow(day, 9), rainRow(day, 10)}, 2},
      {"an hour among the write's is no gap", rainRow(day, 8) + "\r\n", {rainRow(day, 10, "2.5"), rainRow(day, 11)},
       {rainRow(day, 9)}, 1},
      {"a line ahead after its own", rainRow(day, 8) + "\r\n2028/06/01,10:59,0.0,,,\r\n", {},
       {rainRow(day, 9), rainRow(day, 10)}, 2},
      {"a new file: the month from its first hour", "-", {},
       {QStringLiteral("2026/12/01,00:59,0.0,,,"), rainRow(day, 10)}, 11 * 24 + 11},
      {"an empty file is a new one", "", {}, {QStringLiteral("2026/12/01,00:59,0.0,,,"), rainRow(day, 10)},
       11 * 24 + 11},
      {"only a line ahead", "2028/06/01,10:59,0.0,,,\r\n", {}, {}, 0, true},
      {"wind records", "2026/12/12,08:50-00,1.0,0.5,北,0\r\n", {}, {}, 0, true},
      {"nothing but damaged lines", "garbage\r\n", {}, {}, 0, true},
      {"a last record after the opening", rainRow(day, 13) + "\r\n", {}, {}, 0},
      // The newest record before the clock, wherever it stands: not a past
      // hour typed at the end, nor the last line of a file sorted newest
      // first.
      {"a past hour typed at the end", rainRow(day, 8) + "\r\n2026/11/01,10:59,0.0,,,\r\n", {},
       {rainRow(day, 9), rainRow(day, 10)}, 2},
      {"a file sorted newest first", rainRow(day, 8) + "\r\n" + rainRow(day, 7, "0.5") + "\r\n", {},
       {rainRow(day, 9), rainRow(day, 10)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(rainFile());
    forgetOwedFills();
    if (c.file != QStringLiteral("-")) tvtest::writeText(rainFile(), c.file);
    oweRainFill(rainFile(), at(2026, 12, 12, 11, 20));
    EXPECT_TRUE(owedRainFill(path(QStringLiteral("data/other.csv")), {}).isEmpty()) << "another file owes nothing";
    const QStringList rows = owedRainFill(rainFile(), c.records);
    expectRows(rows, c.count, c.fill);
    EXPECT_EQ(rainFillOwed(rainFile()), c.owed) << "given once";
    EXPECT_TRUE(owedRainFill(rainFile(), c.records).isEmpty());
  }
}

// While the file cannot be read (its folder away, a folder in its place)
// nothing is made and the fill stays owed; a screen that opens on it again
// meanwhile moves the fill on to its own opening.
TEST_F(OwedFillTest, NothingIsMadeWhileTheFileCannotBeRead) {
  tvtest::writeText(rainFile(), rainRow(QStringLiteral("2026/12/12"), 8) + QStringLiteral("\r\n"));
  oweRainFill(rainFile(), at(2026, 12, 12, 10, 20));
  folderAway();
  EXPECT_TRUE(owedRainFill(rainFile(), {}).isEmpty());
  EXPECT_TRUE(rainFillOwed(rainFile()));
  oweRainFill(rainFile(), at(2026, 12, 12, 11, 5));
  oweRainFill(rainFile(), at(2026, 12, 12, 9, 5));
  folderBack();
  // A folder in the file's place.
  ASSERT_TRUE(QFile::rename(rainFile(), path(QStringLiteral("kept.csv"))));
  ASSERT_TRUE(QDir().mkdir(rainFile()));
  EXPECT_TRUE(owedRainFill(rainFile(), {}).isEmpty());
  EXPECT_TRUE(rainFillOwed(rainFile()));
  ASSERT_TRUE(QDir().rmdir(rainFile()));
  ASSERT_TRUE(QFile::rename(path(QStringLiteral("kept.csv")), rainFile()));
  EXPECT_EQ(owedRainFill(rainFile(), {}),
            (QStringList{rainRow(QStringLiteral("2026/12/12"), 9), rainRow(QStringLiteral("2026/12/12"), 10)}));
}

TEST_F(OwedFillTest, FillRowsTakeTheirPlacesInTimeOrderAndRecordsKeepTheirOwn) {
  const QString day = QStringLiteral("2026/12/12");
  auto merged = [](QStringList records, const QStringList& fill) {
    mergeFillRows(records, fill);
    return records;
  };
  // A record out of order (waiting for its file to be mended) keeps its
  // place among the records.
  EXPECT_EQ(merged({rainRow(day, 11, "1.0"), rainRow(day, 5), rainRow(day, 12)}, {rainRow(day, 9), rainRow(day, 10)}),
            (QStringList{rainRow(day, 9), rainRow(day, 10), rainRow(day, 11, "1.0"), rainRow(day, 5), rainRow(day, 12)}));
  EXPECT_EQ(merged({rainRow(day, 7)}, {rainRow(day, 9)}), (QStringList{rainRow(day, 7), rainRow(day, 9)}));
  EXPECT_EQ(merged({}, {rainRow(day, 9)}), QStringList{rainRow(day, 9)});
  const QStringList wind{"2026/12/12,09:20-30,4.0,3.0,東,0", "2026/12/12,09:30-40,4.0,3.0,東,0"};
  const QStringList fill{"2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"};
  std::vector<WindRecord> records = windRecords(wind);
  mergeFillRows(records, windRecords(fill));
  EXPECT_EQ(windTexts(records), fill + wind);
}

// The wind fill by the month files in use: calm periods after the newest
// record before the clock (in the month before, too; wherever it stands in
// its file), none that go with the write or still wait, a new file's from
// the first of the month.
TEST_F(OwedFillTest, TheWindFillGoesOnFromTheMonthFilesLastRecord) {
  struct Case {
    const char* name;
    QString month;          // "aData2611.csv" or "aData2612.csv", "" for none
    QString last;           // its records (lines joined by CR LF), the newest last but for one typed out of order
    QStringList records;    // the write's
    QStringList fill;       // the rows made (the first and the last of a long fill)
    int count;              // how many
    bool owed = false;      // owed still: the write goes without it
  } cases[] = {
      {"its own last record", "aData2612.csv", "2026/12/12,08:50-00,2.0,1.0,東,0",
       {"2026/12/12,09:20-30,4.0,3.0,東,0"},
       {"2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 2},
      {"a period among the write's", "aData2612.csv", "2026/12/12,08:50-00,2.0,1.0,東,0",
       {"2026/12/12,09:00-10,4.0,3.0,東,0"}, {"2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 1},
      {"the month before", "aData2611.csv", "2026/11/30,23:50-00,2.0,1.0,東,0", {},
       {"2026/12/01,00:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 11 * 144 + 56},
      {"a new file", "", "", {},
       {"2026/12/01,00:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 11 * 144 + 56},
      {"rain records", "aData2612.csv", "2026/12/12,08:59,0.0,,,", {}, {}, 0, true},
      {"a period typed out of order after the newest", "aData2612.csv",
       "2026/12/12,08:40-50,2.0,1.0,東,0\r\n2026/12/12,08:50-00,2.0,1.0,東,0\r\n2026/12/12,03:00-10,5.0,4.0,北,0",
       {}, {"2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 2},
      {"a period dated ahead before the newest", "aData2612.csv",
       "2026/12/12,23:00-10,5.0,4.0,北,0\r\n2026/12/12,08:50-00,2.0,1.0,東,0", {},
       {"2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path(QStringLiteral("data/aData2611.csv")));
    QFile::remove(path(QStringLiteral("data/aData2612.csv")));
    forgetOwedFills();
    if (!c.month.isEmpty()) tvtest::writeText(path(QStringLiteral("data/") + c.month), c.last + QStringLiteral("\r\n"));
    oweWindFill(windBase(), at(2026, 12, 12, 9, 27), 10, kCalm);
    const QStringList rows = windTexts(owedWindFill(windBase(), windRecords(c.records)));
    expectRows(rows, c.count, c.fill);
    EXPECT_EQ(windFillOwed(windBase()), c.owed);
  }
}

// The writers: the first write once the file can be read carries the fill
// before what waited and the new records, every hour or period once, in
// order; the writes before it, while the folder is away, make nothing.
TEST_F(OwedFillTest, TheWritersWriteTheFillOnceWithWhatWaits) {
  const QString day = QStringLiteral("2026/12/12");
  tvtest::writeText(rainFile(), rainRow(day, 8) + QStringLiteral("\r\n"));
  tvtest::writeText(path(QStringLiteral("data/aData2612.csv")), QStringLiteral("2026/12/12,08:50-00,2.0,1.0,東,0\r\n"));
  oweRainFill(rainFile(), at(2026, 12, 12, 11, 20));
  oweWindFill(windBase(), at(2026, 12, 12, 11, 20), 10, kCalm);
  folderAway();
  EXPECT_EQ(appendDataRecords(rainFile(), {rainRow(day, 11, "1.0")}), ErrPathNotFound);
  EXPECT_EQ(appendDataRecords(rainFile(), {rainRow(day, 12)}), ErrPathNotFound);
  WindDataAppender appender;
  EXPECT_EQ(appender.append(windBase(), windRecords({"2026/12/12,11:20-30,4.0,3.0,東,0"})), ErrPathNotFound);
  EXPECT_EQ(appender.append(windBase(), windRecords({"2026/12/12,11:30-40,4.0,3.0,東,0"})), ErrPathNotFound);
  EXPECT_EQ(waitingRecords().records(rainFile(), RecordFile::RainData).size(), 2);
  folderBack();
  ASSERT_EQ(appendDataRecords(rainFile(), {rainRow(day, 13, "0.5")}), 0);
  EXPECT_EQ(tvtest::readBytes(rainFile()),
            tvtest::crlfLines({rainRow(day, 8), rainRow(day, 9), rainRow(day, 10), rainRow(day, 11, "1.0"),
                               rainRow(day, 12), rainRow(day, 13, "0.5")}));
  ASSERT_EQ(appender.append(windBase(), windRecords({"2026/12/12,11:40-50,4.0,3.0,東,0"})), 0);
  const QStringList wind = readAllLines(path(QStringLiteral("data/aData2612.csv")));
  ASSERT_EQ(wind.size(), 1 + 14 + 3);
  EXPECT_EQ(wind[1], QStringLiteral("2026/12/12,09:00-10,0.0,0.0,カーム,0"));
  EXPECT_EQ(wind[14], QStringLiteral("2026/12/12,11:10-20,0.0,0.0,カーム,0"));
  EXPECT_EQ(wind.mid(15), (QStringList{"2026/12/12,11:20-30,4.0,3.0,東,0", "2026/12/12,11:30-40,4.0,3.0,東,0",
                                       "2026/12/12,11:40-50,4.0,3.0,東,0"}));
  EXPECT_TRUE(waitingRecords().empty());
  // Given once: the next writes add their own records only.
  ASSERT_EQ(appendDataRecords(rainFile(), {rainRow(day, 14)}), 0);
  EXPECT_EQ(readAllLines(rainFile()).size(), 7);
}

// A write the file refuses (a record of another kind at its end, a line
// dated ahead, nothing of its own before the clock) keeps the fill owed,
// or waiting as a fill's rows: once the operator mended the file, the fill
// is written once, in order before what waited, and never again.
TEST_F(OwedFillTest, AFillOwedLastsUntilItIsMadeWhateverTheFirstWriteMet) {
  const QString day = QStringLiteral("2026/12/12");
  const QString rainOwn = rainRow(day, 8), windOwn = QStringLiteral("2026/12/12,08:50-00,2.0,1.0,東,0");
  const QString rainAhead = QStringLiteral("2028/06/01,10:59,0.0,,,");
  const QString windAhead = QStringLiteral("2028/06/01,10:50-00,2.0,1.0,東,0");
  struct Case {
    const char* name;
    QStringList rainFile, windFile;  // the files' lines when the first write comes
    int error;
  } cases[] = {
      {"another kind's record at its end", {rainOwn, windOwn}, {windOwn, rainOwn}, ErrRecordKind},
      {"a line dated ahead", {rainOwn, rainAhead}, {windOwn, windAhead}, ErrRecordAhead},
      {"nothing of its own before the clock", {rainAhead}, {windAhead}, ErrRecordAhead},
  };
  const QString month = path(QStringLiteral("data/aData2612.csv"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waitingRecords().clear();
    forgetOwedFills();
    tvtest::writeText(rainFile(), c.rainFile.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    tvtest::writeText(month, c.windFile.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The screens opened while the folder could not be read.
    oweRainFill(rainFile(), at(2026, 12, 12, 10, 20));
    oweWindFill(windBase(), at(2026, 12, 12, 9, 27), 10, kCalm);
    EXPECT_EQ(appendDataRecords(rainFile(), {rainRow(day, 10, "1.0")}), c.error);
    WindDataAppender appender;
    EXPECT_EQ(appender.append(windBase(), windRecords({"2026/12/12,09:20-30,4.0,3.0,東,0"})), c.error);
    // The operator mends the files: their own records, nothing else.
    tvtest::writeText(rainFile(), rainOwn + QStringLiteral("\r\n"));
    tvtest::writeText(month, windOwn + QStringLiteral("\r\n"));
    for (const int hour : {11, 12}) ASSERT_EQ(appendDataRecords(rainFile(), {rainRow(day, hour)}), 0);
    for (const char* r : {"2026/12/12,09:30-40,4.0,3.0,東,0", "2026/12/12,09:40-50,4.0,3.0,東,0"})
      ASSERT_EQ(appender.append(windBase(), windRecords({r})), 0);
    EXPECT_EQ(readAllLines(rainFile()),
              (QStringList{rainOwn, rainRow(day, 9), rainRow(day, 10, "1.0"), rainRow(day, 11), rainRow(day, 12)}));
    EXPECT_EQ(readAllLines(month),
              (QStringList{windOwn, "2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0",
                           "2026/12/12,09:20-30,4.0,3.0,東,0", "2026/12/12,09:30-40,4.0,3.0,東,0",
                           "2026/12/12,09:40-50,4.0,3.0,東,0"}));
    EXPECT_FALSE(rainFillOwed(rainFile()));
    EXPECT_FALSE(windFillOwed(windBase()));
    EXPECT_TRUE(waitingRecords().empty());
  }
}

// Named anew in the settings while the fill is owed (and records wait for
// the old name), the rain data file and the wind base name get the fill:
// the screens write there now. The old names are neither made nor written.
TEST_F(OwedFillTest, AFillOwedFollowsTheFileTheSettingsNameNow) {
  const QString day = QStringLiteral("2026/12/12");
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data2"))));
  const QString rainNew = path(QStringLiteral("data2/rNew.csv")), windNew = path(QStringLiteral("data2/aNew.csv"));
  const QString monthNew = path(QStringLiteral("data2/aNew2612.csv"));
  tvtest::writeText(rainNew, rainRow(day, 8) + QStringLiteral("\r\n"));
  tvtest::writeText(monthNew, QStringLiteral("2026/12/12,08:50-00,2.0,1.0,東,0\r\n"));
  vars().DataFile = {rainFile(), windBase()};
  oweRainFill(rainFile(), at(2026, 12, 12, 10, 20));
  oweWindFill(windBase(), at(2026, 12, 12, 9, 27), 10, kCalm);
  folderAway();
  EXPECT_EQ(appendDataRecords(rainFile(), {rainRow(day, 10, "1.0")}), ErrPathNotFound);
  WindDataAppender appender;
  EXPECT_EQ(appender.append(windBase(), windRecords({"2026/12/12,09:20-30,4.0,3.0,東,0"})), ErrPathNotFound);
  vars().DataFile = {rainNew, windNew};
  ASSERT_EQ(appendDataRecords(rainNew, {rainRow(day, 11)}), 0);
  ASSERT_EQ(appender.append(windNew, windRecords({"2026/12/12,09:30-40,4.0,3.0,東,0"})), 0);
  EXPECT_EQ(readAllLines(rainNew),
            (QStringList{rainRow(day, 8), rainRow(day, 9), rainRow(day, 10, "1.0"), rainRow(day, 11)}));
  EXPECT_EQ(readAllLines(monthNew),
            (QStringList{"2026/12/12,08:50-00,2.0,1.0,東,0", "2026/12/12,09:00-10,0.0,0.0,カーム,0",
                         "2026/12/12,09:10-20,0.0,0.0,カーム,0", "2026/12/12,09:20-30,4.0,3.0,東,0",
                         "2026/12/12,09:30-40,4.0,3.0,東,0"}));
  EXPECT_FALSE(rainFillOwed(rainFile()) || rainFillOwed(rainNew));
  EXPECT_FALSE(windFillOwed(windBase()) || windFillOwed(windNew));
  EXPECT_TRUE(waitingRecords().empty());
  folderBack();
  EXPECT_FALSE(QFileInfo::exists(rainFile()));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/aData2612.csv"))));
}

}  // namespace
