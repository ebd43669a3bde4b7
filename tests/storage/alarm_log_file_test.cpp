/*
 * Checks the alarm log from end to end: records are appended to a rain or a wind file, read back
 * into a grid and saved from it again. Reading fills six visible columns and six numeric sort keys
 * in each row; saving turns the visible columns back into the file's form. Both log paths, the
 * program clock and the recorded message boxes are shared state that the fixture sets up for each
 * test. Several tests damage the file on purpose, to pin down which lines are dropped, which are
 * kept and when the operator is told.
 */
#include <gtest/gtest.h>

#include "common/app_state.h"

#include <QDir>
#include <QFile>

#include "common/list_grid.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "support/box_titles.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/write_limit.h"

using namespace tv;
using namespace tvtest;

namespace {

// Only the first six of the twelve columns have titles; the sort keys behind them have none.
// Saving looks its columns up by these texts.
const QString kRainTitles =
    QStringLiteral("^       日付       |^     時間     |^   雨量ﾃﾞｰﾀ   |^  警報種類  |^  1次／2次  |^ 積算／連続 ");

// An alarm-log window: 32 rows, 12 columns, the rain titles.
class FakeLogWindow : public AlarmLogTarget {
 public:
  // The grid starts with one title row and 31 record rows. The width of 5935 is the baseline that
  // tests compare with after a read, which may change it.
  FakeLogWindow() {
    GridInit(grid, 32, 12);
    grid.setFormatString(kRainTitles);
    grid.widthTwips = 5935;
  }
  ListGrid& msfLog() override { return grid; }
  // There is no progress bar, and window() below is null too, so every read in these tests has to
  // finish without either.
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }
  void setWindowWidthTwips(int w) override { windowWidth = w; }
  void setProgressLeftTwips(int l) override { progressLeft = l; }
  // Returns all twelve cells of a row: columns 0 to 5 are the shown texts, 6 to 11 the sort keys
  // for date, time, value, type, level and kind.
  QStringList row(int r) const {
    QStringList out;
    for (int c = 0; c < 12; ++c) out << grid.text(r, c);
    return out;
  }
  ListGrid grid;
  // Zero means that the read never asked for a new window width, since the setter is the only
  // thing that changes it.
  int windowWidth = 0, progressLeft = 0;
};

// LogFile[0] is the rain log and LogFile[1] the wind log, both in the test's scratch folder, so no
// case touches a real log.
class AlarmLogFileTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    vars().LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
    // After every record the cases write: none lies ahead of the clock.
    prgClock().restore(DateTime::fromDate(QDate(2026, 12, 13)));
  }
};

// The last three arguments are the level, the kind and the log. Kind 0 writes 積算, 1 writes 連続 and
// 2 leaves the item empty; log 0 is rain and 1 is wind, so the third record must land in the other
// file.
TEST_F(AlarmLogFileTest, WriteAppendsTheRecordByteExact) {
  AlarmLogWrite(day(2004, 5, 1), QStringLiteral("13:25"), QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0, 0);
  AlarmLogWrite(day(2004, 5, 1), QStringLiteral("13:26"), QStringLiteral("30.0"), QStringLiteral("10分"), 2, 1, 0);
  AlarmLogWrite(day(2004, 5, 1), QStringLiteral("09:00"), QStringLiteral("12.3"), QStringLiteral("瞬間"), 2, 2, 1);
  // Comparing raw bytes pins the CP932 encoding, the # marks round the date, the quotes and the CR
  // LF, none of which a comparison of decoded text would show.
  EXPECT_EQ(readBytes(vars().LogFile[0]),
            cp932::encode(QStringLiteral("#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n"
                                         "#2004-05-01#,\"13:26\",\"30.0\",\"10分\",\"2次\",\"連続\"\r\n")));
  EXPECT_EQ(readBytes(vars().LogFile[1]),
            cp932::encode(QStringLiteral("#2004-05-01#,\"09:00\",\"12.3\",\"瞬間\",\"2次\",\"\"\r\n")));
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(AlarmLogFileTest, WriteFailureShowsOneMessage) {
  // A plain file stands where the log's path needs a folder, so opening the log below it has to
  // fail.
  writeText(path(QStringLiteral("blocker")), QStringLiteral("x"));
  vars().LogFile[0] = path(QStringLiteral("blocker/rLog.csv"));
  AlarmLogWrite(day(2004, 5, 1), QStringLiteral("13:25"), QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0, 0);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
}

TEST_F(AlarmLogFileTest, ReadFillsRowsAndSortKeys) {
  const QString f = vars().LogFile[0];
  writeText(f, QStringLiteral("#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n"
                              "#2004-05-01#,\"9:05\",\"3.5\",\"強度\",\"2次\",\"連続\"\r\n"
                              "#2004-05-02#,\"00:00\",\"120.0\",\"96時間\",\"2次\",\"積算\"\r\n"));
  FakeLogWindow w;
  AlarmLogReadInfo info;
  // False means that the file was accepted; true is the answer for a refused file.
  EXPECT_FALSE(AlarmLogRead(f, w, &info));
  EXPECT_EQ(info.records, 3);
  // The keys follow from the texts: 38108 is the day number counted from 1899-12-30, 13:25 becomes
  // 1325, one hour becomes 60 minutes, and 1次 and 積算 both become 1.
  EXPECT_EQ(w.row(1), (QStringList{"2004/05/01", "13:25", "12.5mm", "1時間", "1次", "積算", "38108", "1325", "12.5",
                                   "60", "1", "1"}));
  // An intensity takes mm/h as its unit and 0 as its period key, so it sorts before every timed
  // period. 9:05 keeps its one-digit hour in the text and gives 905 as its key.
  EXPECT_EQ(w.row(2), (QStringList{"2004/05/01", "9:05", "3.5mm/h", "強度", "2次", "連続", "38108", "905", "3.5", "0",
                                   "2", "2"}));
  // 96 hours times 60 minutes.
  EXPECT_EQ(w.row(3)[9], QStringLiteral("5760"));
  // Empty rows sort last.
  EXPECT_EQ(w.row(4).mid(6), QStringList(6, QStringLiteral("999999")));
  EXPECT_EQ(w.row(31)[11], QStringLiteral("999999"));
  // Three records do not fill the grid, so it keeps its 32 rows.
  EXPECT_EQ(w.grid.rows(), 32);
  EXPECT_TRUE(w.grid.visible);
  EXPECT_TRUE(messages->shown.isEmpty());
  // The busy mark must be back at 0 after a read, whether the file was accepted or refused.
  EXPECT_EQ(fileVars().FileBusy, 0);
}

TEST_F(AlarmLogFileTest, ALogsRowsAreCompact) {
  // Dates, clocks and sort keys as numbers, the texts a log repeats as
  // names: a large log takes little room a row (and no more room than its
  // records need).
  QStringList lines;
  // Five types in rotation, so the column repeats a few texts thousands of times, as a real log
  // does.
  const char16_t* types[] = {u"強度", u"1分", u"10分", u"1時間", u"24時間"};
  for (int r = 1; r <= 5000; ++r)
    lines << alarmLogRecord(day(2004, 5, 1).addDays(r / 50),
                            QStringLiteral("%1:%2").arg(r % 24, 2, 10, QChar(u'0')).arg(r % 60, 2, 10, QChar(u'0')),
                            QString::number((r * 7919) % 1000 / 10.0), QString::fromUtf16(types[r % 5]),
                            int16_t(1 + r % 2), int16_t(r % 2));
  // Written as they are (the times of a day out of order).
  ASSERT_EQ(appendLines(vars().LogFile[0], lines), 0);
  // The window's grid as it starts: no kinds in its columns yet.
  FakeLogWindow w;
  w.grid.clear();
  w.grid.setRows(32);
  w.grid.setCols(12);
  w.grid.setFormatString(kRainTitles);
  AlarmLogReadInfo info;
  EXPECT_FALSE(AlarmLogRead(vars().LogFile[0], w, &info));
  EXPECT_EQ(info.records, 5000);
  // Twelve cells share these 64 bytes, a little over five bytes a cell, which a separate string
  // for each cell could not meet.
  EXPECT_LE(double(w.grid.storedBytes()) / 5000, 64.0);
  // Record 5000 worked out from the loop: day 5000 / 50 = 100, hour 5000 % 24 = 8, minute 5000 %
  // 60 = 20, value 39595000 % 1000 = 0, type 5000 % 5 = 0 (強度), level 1 and kind 0. Row 0 holds
  // the titles, so record n sits in row n.
  EXPECT_EQ(w.row(5000), (QStringList{day(2004, 5, 1).addDays(100).format(QStringLiteral("yyyy/MM/dd")), "08:20",
                                      "0mm/h", "強度", "1次", "積算", QString::number(day(2004, 5, 1).days() + 100),
                                      "820", "0", "0", "1", "1"}));
}

TEST_F(AlarmLogFileTest, RowCountsAroundTheVisibleGrid) {
  struct Case {
    int records;
    int rows;
    int width;
    int windowWidth;
  } cases[] = {{0, 32, 5935, 0}, {31, 32, 5935, 0}, {32, 33, 5935, 6300}, {40, 41, 5935, 6300}};
  // The grid has the larger of 32 rows and the record count plus one for the titles. 31 records
  // just fit; the 32nd adds a row, and from there the window is widened to 6300 while the grid's
  // own width stays the same.
  for (const auto& c : cases) {
    QString text;
    for (int i = 0; i < c.records; ++i)
      text += QStringLiteral("#2004-05-01#,\"13:%1\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n").arg(i % 60, 2, 10, QChar(u'0'));
    writeText(vars().LogFile[0], text);
    FakeLogWindow w;
    EXPECT_FALSE(AlarmLogRead(vars().LogFile[0], w)) << c.records;
    EXPECT_EQ(w.grid.rows(), c.rows) << c.records;
    EXPECT_EQ(w.grid.widthTwips, c.width) << c.records;
    EXPECT_EQ(w.windowWidth, c.windowWidth) << c.records;
    // Row 31 is the last of the starting grid, so its keys hold the empty-row filler until there
    // are 31 records.
    EXPECT_EQ(w.grid.text(31, 6) == QStringLiteral("999999"), c.records < 31) << c.records;
  }
}

TEST_F(AlarmLogFileTest, WindLogShowsWindTitlesAndSavesAnEmptyKind) {
  const QString f = vars().LogFile[1];
  const QString text = QStringLiteral("#2004-05-01#,\"09:00\",\"12.3\",\"瞬間\",\"2次\",\"\"\r\n"
                                      "#2004-05-01#,\"09:10\",\"8.0\",\"平均\",\"1次\",\"\"\r\n");
  writeText(f, text);
  FakeLogWindow w;
  AlarmLogReadInfo info;
  EXPECT_FALSE(AlarmLogRead(f, w, &info));
  // With wind records the third title changes to wind speed, the sixth becomes empty because wind
  // has no kind, and the grid ends up 30 twips narrower.
  EXPECT_TRUE(info.windTitles);
  EXPECT_EQ(w.grid.text(0, 2).trimmed(), QStringLiteral("風速ﾃﾞｰﾀ"));
  EXPECT_EQ(w.grid.text(0, 5), QString());
  EXPECT_EQ(w.grid.widthTwips, 5905);
  EXPECT_EQ(w.row(1).mid(0, 6), (QStringList{"2004/05/01", "09:00", "12.3m/s", "瞬間", "2次", ""}));
  // 平均 has the type key 2; 瞬間 has 1.
  EXPECT_EQ(w.row(2)[9], QStringLiteral("2"));
  const QString saved = path(QStringLiteral("saved.csv"));
  // Rows 3 to 31 are empty and add nothing, so saving the full range gives back the two records
  // byte for byte, the empty kind included.
  EXPECT_EQ(AlarmLogSave(saved, w, 1, 31), 0);
  EXPECT_EQ(readBytes(saved), cp932::encode(text));
}

TEST_F(AlarmLogFileTest, SaveFindsColumnsByTitleAndSkipsEmptyRows) {
  const QString text = QStringLiteral("#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n"
                                      "#2004-05-01#,\"13:26\",\"3.5\",\"強度\",\"2次\",\"連続\"\r\n");
  writeText(vars().LogFile[0], text);
  FakeLogWindow w;
  ASSERT_FALSE(AlarmLogRead(vars().LogFile[0], w));
  // The operator dragged the value column to the end.
  for (int r = 0; r < w.grid.rows(); ++r) {
    // The loop starts at row 0 so that the titles move with their data; otherwise the save would
    // look for the value under the wrong title. The sort keys from column 6 on stay where they
    // are.
    const QString v = w.grid.text(r, 2);
    for (int c = 2; c < 5; ++c) w.grid.setText(r, c, w.grid.text(r, c + 1));
    w.grid.setText(r, 5, v);
  }
  const QString saved = path(QStringLiteral("saved.csv"));
  EXPECT_EQ(AlarmLogSave(saved, w, 1, 10), 0);
  EXPECT_EQ(readBytes(saved), cp932::encode(text)) << "file order, not screen order; empty rows write nothing";
  // A selected range.
  EXPECT_EQ(AlarmLogSave(saved, w, 2, 2), 0);
  // Section 1 of the text is the second record. Only that record is in the file, so a save
  // replaces the earlier contents and does not append to them.
  EXPECT_EQ(readBytes(saved), cp932::encode(text.section(QStringLiteral("\r\n"), 1, 1) + QStringLiteral("\r\n")));
  // A full disk keeps the old file.
  {
    tvtest::WriteLimit full(10);
    EXPECT_NE(AlarmLogSave(saved, w, 1, 10), 0);
  }
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  // The file still holds the one record of the range save, so the failed save neither cut it short
  // nor left part of the new text in it.
  EXPECT_EQ(readBytes(saved), cp932::encode(text.section(QStringLiteral("\r\n"), 1, 1) + QStringLiteral("\r\n")));
}

// A refused file returns true, lists nothing and shows one box. A file with some unreadable lines
// returns false, lists the rest and also shows one box. A last line without its line end is taken
// as a write that was cut off and is dropped without a box; the same fragment followed by CR LF
// counts as damaged.
TEST_F(AlarmLogFileTest, RefusedAndDamagedFiles) {
  struct Case {
    const char* name;
    QString text;
    bool refused;
    int records;
    int messages;
  } cases[] = {
      {"a rain data file", "2004/05/01,13:59,1.5,,,\r\n2004/05/01,14:59,1.5,,,\r\n", true, 0, 1},
      {"a date where the type belongs", "#2004-05-01#,\"13:25\",\"12.5\",#2004-05-02#,\"1次\",\"積算\"\r\n", true, 0, 1},
      {"one damaged line among good ones",
       "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n#2004-05-01#,\"1325\",\"x\",\"1時間\",\"1次\",\"積算\"\r\n"
       "#2004-05-01#,\"13:27\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n",
       false, 2, 1},
      {"a rain data file of one record", "2004/05/01,13:59,1.5,,,\r\n", true, 0, 1},
      {"last record cut off", "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n#2004-05-01#,\"13:2", false, 1,
       0},
      {"a whole last line that is no record", "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\njunk\r\n", false,
       1, 1},
      {"a damaged last record with its line end",
       "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n#2004-05-01#,\"13:2\r\n", false, 1, 1},
      {"empty", "", false, 0, 0},
  };
  for (const auto& c : cases) {
    messages->clear();
    writeText(vars().LogFile[0], c.text);
    FakeLogWindow w;
    AlarmLogReadInfo info;
    EXPECT_EQ(AlarmLogRead(vars().LogFile[0], w, &info), c.refused) << c.name;
    EXPECT_EQ(info.records, c.records) << c.name;
    EXPECT_EQ(messages->count(kReadTitle), c.messages) << c.name;
    EXPECT_EQ(fileVars().FileBusy, 0) << c.name;
  }
  messages->clear();
  FakeLogWindow w;
  // A file that does not exist is refused like one of the wrong kind.
  EXPECT_TRUE(AlarmLogRead(path(QStringLiteral("none.csv")), w));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("このﾌｧｲﾙは読み込めません。\r\nﾃﾞｰﾀﾌｧｲﾙを開く時は [ﾌｧｲﾙ]－[開く] で読み込んでください。"));
}

TEST_F(AlarmLogFileTest, AnAppendAfterADamagedEndLeavesWholeRecords) {
  const QString rec1 = QStringLiteral("#2026-12-12#,\"11:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"");
  // The tail is what follows one whole record in the file. kept lists the lines of the tail that
  // must survive the next append, and damaged says how many of those the read then skips.
  // Fragments of a record and NUL bytes disappear, a whole record merely gets its missing line
  // end, and junk stays as a line of its own.
  struct End {
    const char* name;
    QByteArray tail;
    QStringList kept;
    int damaged;
  } ends[] = {
      {"ends in CR LF", "", {}, 0},
      {"a cut-off date", "#2026-1", {}, 0},
      {"a cut-off record in its type", cp932::encode(QStringLiteral("#2026-12-12#,\"11:26\",\"13.0\",\"1時")), {}, 0},
      {"a cut-off record after a comma", "#2026-12-12#,\"11:26\",\"13.0\",", {}, 0},
      {"NUL bytes", QByteArray(4096, '\0'), {}, 0},
      {"a whole record without its line end", cp932::encode(rec1), {rec1}, 0},
      {"a junk line", "junk", {"junk"}, 1},
      {"a bare LF", cp932::encode(rec1) + "\n", {rec1}, 0},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    forgetAppendsEndedWhole();  // the file as a power cut left it
    const QString f = vars().LogFile[0];
    writeBytes(f, cp932::encode(rec1) + "\r\n" + e.tail);
    messages->clear();
    // One close writes several records with the same time, all kept.
    AlarmLogWrite(day(2026, 12, 12), QStringLiteral("11:30"), QStringLiteral("14.0"), QStringLiteral("1時間"), 1, 0, 0);
    AlarmLogWrite(day(2026, 12, 12), QStringLiteral("11:30"), QStringLiteral("9.0"), QStringLiteral("10分"), 1, 1, 0);
    EXPECT_TRUE(messages->shown.isEmpty());
    const QStringList added = {QStringLiteral("#2026-12-12#,\"11:30\",\"14.0\",\"1時間\",\"1次\",\"積算\""),
                               QStringLiteral("#2026-12-12#,\"11:30\",\"9.0\",\"10分\",\"1次\",\"連続\"")};
    // The new records start on a line of their own, never glued to the tail. After a cut-off tail
    // they follow the first record directly.
    EXPECT_EQ(readAllLines(f), QStringList{rec1} + e.kept + added);
    FakeLogWindow w;
    AlarmLogReadInfo info;
    EXPECT_FALSE(AlarmLogRead(f, w, &info));
    // Three stands for the first record and the two appended ones. The junk tail gives 3 + 1 - 1 =
    // 3, a whole record without its line end 3 + 1 = 4.
    EXPECT_EQ(info.records, 3 + int(e.kept.size()) - e.damaged);
    EXPECT_EQ(info.damagedLines, e.damaged);
  }
}

TEST_F(AlarmLogFileTest, APeriodNoScreenHasIsADamagedLine) {
  const QString good = QStringLiteral("#2004-05-01#,\"13:25\",\"12.5\",\"96時間\",\"1次\",\"積算\"\r\n");
  // 96 hours is accepted and 97 is not, so the pair marks the upper limit. The largest value would
  // overflow a 32-bit integer once multiplied by 60 for the minutes key, so it has to be rejected
  // before that.
  for (const char* period : {"2147483647時間", "97時間", "0時間", "-1時間"}) {
    SCOPED_TRACE(period);
    messages->clear();
    writeText(vars().LogFile[0], good + QStringLiteral("#2004-05-01#,\"13:26\",\"12.5\",\"") +
                                     QString::fromUtf8(period) + QStringLiteral("\",\"1次\",\"積算\"\r\n") + good);
    FakeLogWindow w;
    AlarmLogReadInfo info;
    EXPECT_FALSE(AlarmLogRead(vars().LogFile[0], w, &info));
    // The good lines on both sides of the bad one are listed, so reading goes on after it.
    EXPECT_EQ(info.records, 2);
    EXPECT_EQ(info.damagedLines, 1);
    EXPECT_EQ(w.grid.text(1, 9), QStringLiteral("5760"));
  }
}

// The records the program writes are read from their bytes, any other line
// the general way. A blank before a line's first item leaves its record as
// it is but sends the line the general way: every line below reads the same
// with and without it, among whole records and as the last line without its
// line end.
TEST_F(AlarmLogFileTest, ALineReadsTheSameWithABlankBeforeIt) {
  auto enc = [](const char16_t* text) { return cp932::encode(QString::fromUtf16(text)); };
  // A known good record comes first in every file, so the line under test is never the only thing
  // the reader can judge the file by.
  const QByteArray good = enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"") + "\r\n";
  struct Case {
    const char* name;
    QByteArray line;
  } cases[] = {
      {"a rain record", enc(u"#2004-05-02#,\"00:00\",\"120.0\",\"96時間\",\"2次\",\"連続\"")},
      {"a wind record", enc(u"#2004-05-01#,\"09:00\",\"12.3\",\"瞬間\",\"2次\",\"\"")},
      {"an intensity", enc(u"#2004-05-01#,\"23:59\",\"0\",\"強度\",\"1次\",\"積算\"")},
      {"half-width kana in level and kind", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"10分\",\"ｲﾁ次\",\"ｾｷｻﾝ\"")},
      {"half-width kana in the type", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"ｱ時間\",\"1次\",\"積算\"")},
      {"a period no screen has", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"97時間\",\"1次\",\"積算\"")},
      {"the day before day 1", enc(u"#1899-12-30#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a day that does not exist", enc(u"#2004-02-30#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a short date", enc(u"#2004-5-3#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a one-digit hour", enc(u"#2004-05-01#,\"9:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a time past the day", enc(u"#2004-05-01#,\"24:99\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a time without colon", enc(u"#2004-05-01#,\"1325\",\"12.5\",\"1時間\",\"1次\",\"積算\"")},
      {"a value without whole part", enc(u"#2004-05-01#,\"13:25\",\".5\",\"1時間\",\"1次\",\"積算\"")},
      {"a value ending in a point", enc(u"#2004-05-01#,\"13:25\",\"12.\",\"1時間\",\"1次\",\"積算\"")},
      {"a long value", enc(u"#2004-05-01#,\"13:25\",\"123456789.25\",\"1時間\",\"1次\",\"積算\"")},
      {"an exponent", enc(u"#2004-05-01#,\"13:25\",\"1e3\",\"1時間\",\"1次\",\"積算\"")},
      {"no value", enc(u"#2004-05-01#,\"13:25\",\"x\",\"1時間\",\"1次\",\"積算\"")},
      {"a comma inside quotes", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1,次\",\"積算\"")},
      {"text after a closing quote", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\"x,\"1次\",\"積算\"")},
      {"a seventh item", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\",\"x\"")},
      {"five items", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\"")},
      {"a CR before the line end", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"") + "\r"},
      {"a lead byte without its second byte", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時") + "\x8a\",\"1\x8e\",\"\""},
      {"a date where the type belongs", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"#2004-05-02#\",\"1次\",\"積算\"")},
      {"cut off", enc(u"#2004-05-01#,\"13:25\",\"12.5\",\"1時")},
  };
  // Everything a read leaves behind that the two ways could differ in: the answer, the counts,
  // every cell, the grid's width and the number of boxes.
  struct Read {
    bool refused = false;
    AlarmLogReadInfo info;
    QVector<QStringList> rows;
    int width = 0, messages = 0;
  };
  // Each call rewrites the log, clears the boxes and uses a new window, so nothing from one read
  // reaches the next.
  auto read = [&](const QByteArray& bytes) {
    writeBytes(vars().LogFile[0], bytes);
    messages->clear();
    FakeLogWindow w;
    Read r;
    r.refused = AlarmLogRead(vars().LogFile[0], w, &r.info);
    // Row 0 is included, so a difference in the titles shows up as well.
    for (int row = 0; row < w.grid.rows(); ++row) r.rows << w.row(row);
    r.width = w.grid.widthTwips;
    r.messages = messages->count(kReadTitle);
    return r;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first ending puts the line between whole records; the empty one makes it the last line
    // with no line end, where a fragment is treated as cut off.
    for (const QByteArray& after : {QByteArray("\r\n") + good, QByteArray()}) {
      const Read asWritten = read(good + c.line + after), general = read(good + " " + c.line + after);
      EXPECT_EQ(asWritten.refused, general.refused);
      EXPECT_EQ(asWritten.info.records, general.info.records);
      EXPECT_EQ(asWritten.info.damagedLines, general.info.damagedLines);
      EXPECT_EQ(asWritten.info.windTitles, general.info.windTitles);
      EXPECT_EQ(asWritten.rows, general.rows);
      EXPECT_EQ(asWritten.width, general.width);
      EXPECT_EQ(asWritten.messages, general.messages);
    }
  }
  // The rows themselves, for a few of the lines.
  const Read r = read(good + cases[1].line + "\r\n" + cases[3].line + "\r\n" + cases[6].line);
  ASSERT_EQ(r.info.records, 4);
  // The unit follows the record's type, not the file: this wind record sits in the rain log and
  // still shows m/s. Its empty kind gives the key 0.
  EXPECT_EQ(r.rows[2], (QStringList{"2004/05/01", "09:00", "12.3m/s", "瞬間", "2次", "", "38108", "900", "12.3", "1",
                                    "2", "0"}));
  // A level that is not 1次 gets the key 2, and a kind that is neither 積算 nor 連続 gets 0; the texts
  // themselves are shown as they stand.
  EXPECT_EQ(r.rows[3].mid(3), (QStringList{"10分", "ｲﾁ次", "ｾｷｻﾝ", "38108", "1325", "12.5", "10", "2", "0"}));
  // 1899-12-30 is day number 0, which is a valid date here and not a sign of an empty row.
  EXPECT_EQ(r.rows[4].mid(0, 1) + r.rows[4].mid(6, 1), (QStringList{"1899/12/30", "0"}));
}

// Lines the list cannot take (a spreadsheet's header row, a typed line) are
// told by the box a data file's load gives: the file, how many lines, the
// first one's number (a blank line counts as a line of the file); the
// records around them are listed, a time with seconds among them.
TEST_F(AlarmLogFileTest, SkippedLinesAreToldWithTheFileTheCountAndTheFirstLine) {
  const QString rec = QStringLiteral("#2026-12-12#,\"09:00\",\"3.5\",\"24時間\",\"1次\",\"積算\"");
  const QString withSeconds = QStringLiteral("#2026-12-12#,\"09:10:15\",\"12.3\",\"瞬間\",\"2次\",\"\"");
  const QString header = QStringLiteral("日付,時間,雨量ﾃﾞｰﾀ,警報種類,1次／2次,積算／連続");
  struct Case {
    const char* name;
    QStringList lines;
    // In the second case the blank line is number 2 and is not counted as skipped, the typed line
    // is number 3 and the header number 5: two skipped, the first at 3.
    int records, skipped, first;
  } cases[] = {
      {"a header row", {header, rec, withSeconds, rec}, 3, 1, 1},
      {"a typed line after a blank one", {rec, QString(), QStringLiteral("2026/12/12 9:30 雨"), withSeconds, header},
       2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    ASSERT_EQ(writeLinesAtomic(vars().LogFile[0], c.lines), 0);
    FakeLogWindow w;
    AlarmLogReadInfo info;
    // Skipped lines do not refuse the file, not even when the very first line is one.
    EXPECT_FALSE(AlarmLogRead(vars().LogFile[0], w, &info));
    EXPECT_EQ(info.records, c.records);
    // The record with seconds is the second one listed in both cases, so one check serves both.
    // Its time keeps the seconds in the shown text.
    EXPECT_EQ(w.row(2).mid(0, 3), (QStringList{"2026/12/12", "09:10:15", "12.3m/s"}));
    // One box covers the whole file, however many lines were skipped.
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, kReadTitle);
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("このﾌｧｲﾙには読み込めない行があります。読み込めない行は読み飛ばしました。\r\n"
                             "警報ﾛｸﾞﾌｧｲﾙ: ") +
                  QDir::toNativeSeparators(vars().LogFile[0]) +
                  QStringLiteral("\r\n読み飛ばした行: %1行 (最初の行: %2行目)").arg(c.skipped).arg(c.first));
  }
}

// A total of hours typed as huge values is written whole (41 characters
// for two hours of 3E38): the log reads back every record the screens
// write, so the next append keeps it (no cut-off record), the list shows
// it, and a record that waited for the log is known as the rain log's.
TEST_F(AlarmLogFileTest, ARecordOfAHugeTotalReadsBack) {
  // The sum is 6E38, beyond the range of a float, so it is worked out in double. It has 39 digits
  // before the point, and with the point and one decimal that makes 41 characters.
  const QString huge = Format(2 * double(3e38f) + 0.5, QStringLiteral("##0.0"));
  ASSERT_GT(huge.size(), 40);
  for (const QString& value : {huge, QStringLiteral("123456789.25"), QStringLiteral("3.5")}) {
    SCOPED_TRACE(value.toStdString());
    const QString f = vars().LogFile[0];
    // Each value starts without a log, so the line count below holds only its own two records.
    QFile::remove(f);
    messages->clear();
    const QString line = alarmLogRecord(day(2026, 12, 12), QStringLiteral("09:00"), value,
                                        QStringLiteral("72時間"), 2, 0);
    // The log is recognised from the record's text alone; 0 is the rain log.
    EXPECT_EQ(alarmLogRecordLog(line), std::optional<int16_t>(0));
    EXPECT_EQ(alarmLogRecordStamp(line), QStringLiteral("2026/12/12 09:00"));
    AlarmLogWrite(day(2026, 12, 12), QStringLiteral("09:00"), value, QStringLiteral("72時間"), 2, 0, 0);
    AlarmLogWrite(day(2026, 12, 12), QStringLiteral("10:00"), value, QStringLiteral("72時間"), 2, 0, 0);
    EXPECT_TRUE(messages->shown.isEmpty());
    // Nothing is left waiting, so both records went straight into the file.
    EXPECT_TRUE(waitingRecords().records(f, RecordFile::AlarmLog).isEmpty());
    const QStringList lines = readAllLines(f);
    // The second append first looks at how the file ends. Had it taken the long record for a
    // cut-off one, only one line would be left.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], line);
    FakeLogWindow w;
    AlarmLogReadInfo info;
    EXPECT_FALSE(AlarmLogRead(f, w, &info));
    EXPECT_EQ(info.records, 2);
    EXPECT_EQ(info.damagedLines, 0);
    EXPECT_EQ(w.row(1)[2], value + QStringLiteral("mm"));
    // The sort key is compared as a number, because its text need not be spelled like the value.
    EXPECT_EQ(toDouble(w.row(1)[8]), toDouble(value));
    EXPECT_TRUE(messages->shown.isEmpty());
  }
}

}  // namespace

// An alarm log a spreadsheet saved in UTF-8 with LF reads its texts as they
// are, and the program's records go on in UTF-8 with LF: the log never
// holds two codes.
TEST_F(AlarmLogFileTest, ALogSavedInUtf8IsReadAndContinuedInUtf8) {
  const QString f = vars().LogFile[0];
  const QString first = QStringLiteral("#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"");
  // The file has no byte order mark, so its encoding has to be recognised from the Japanese text
  // in it.
  writeBytes(f, first.toUtf8() + "\n");
  AlarmLogWrite(day(2004, 5, 1), QStringLiteral("13:26"), QStringLiteral("30.0"), QStringLiteral("10分"), 2, 1, 0);
  // The whole file is compared, so the old record must be unchanged and the new one must use the
  // same encoding and the same bare LF.
  EXPECT_EQ(readBytes(f),
            (first + QStringLiteral("\n#2004-05-01#,\"13:26\",\"30.0\",\"10分\",\"2次\",\"連続\"\n")).toUtf8());
  FakeLogWindow w;
  AlarmLogReadInfo info;
  EXPECT_FALSE(AlarmLogRead(f, w, &info));
  EXPECT_EQ(info.records, 2);
  EXPECT_EQ(info.damagedLines, 0);
  EXPECT_EQ(w.row(1).mid(0, 6), (QStringList{"2004/05/01", "13:25", "12.5mm", "1時間", "1次", "積算"}));
  EXPECT_EQ(w.row(2).mid(0, 6), (QStringList{"2004/05/01", "13:26", "30.0mm", "10分", "2次", "連続"}));
  EXPECT_TRUE(messages->shown.isEmpty());
}
