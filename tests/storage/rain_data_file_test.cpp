#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/data_folder.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/newest_record.h"
#include "storage/record_append.h"
#include "storage/write_faults.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_data_list.h"
#include "storage/wind_files.h"
#include "support/box_titles.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/load_targets.h"
#include "support/write_limit.h"

using namespace tv;
using namespace tvtest;

namespace {

// A window that receives a file; it may be closed after a number of records.
class FakeTarget : public RainLoadTarget {
 public:
  bool MeaFlag() const override { return open; }
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }
  bool open = true;
};

class RainDataFileTest : public tvtest::ProgramTest {
 protected:
  // The program clock lies after every record these tests write.
  void SetUp() override {
    ProgramTest::SetUp();
    prgClock().restore(at(2030, 1, 1));
  }
  int32_t load(const QString& file, RainLoadInfo* info = nullptr) {
    return RainDataLoad(file, target, 2, &grid, info);
  }
  FakeTarget target;
  ListGrid grid;
};

TEST_F(RainDataFileTest, AppendWritesTheRecordByteExact) {
  const QString f = path(QStringLiteral("rData.csv"));
  DataAppend(day(2004, 5, 1), QStringLiteral("13:59"), QStringLiteral("1.5"), {}, {}, {}, f);
  DataAppend(day(2004, 12, 31), QStringLiteral("23:59"), QStringLiteral("0.0"), {}, {}, {}, f);
  EXPECT_EQ(readBytes(f), QByteArray("2004/05/01,13:59,1.5,,,\r\n2004/12/31,23:59,0.0,,,\r\n"));
  EXPECT_TRUE(messages->shown.isEmpty());
  // A line that is no rain record (a wind period's) never goes into the
  // rain data file: it is refused, and told.
  const QByteArray before = readBytes(f);
  DataAppend(day(2005, 1, 2), QStringLiteral("01:00-10"), QStringLiteral("1,2"), QStringLiteral("北"), {},
             QStringLiteral("0"), f);
  EXPECT_EQ(readBytes(f), before);
  EXPECT_EQ(messages->shown.size(), 1);
}

TEST_F(RainDataFileTest, AppendFailuresShowOneMessageAndKeepTheFile) {
  // A folder that is a file: nothing can be created in it.
  const QString blocker = path(QStringLiteral("notAFolder"));
  writeBytes(blocker, "x");
  DataAppend(day(2004, 5, 1), QStringLiteral("13:59"), QStringLiteral("1.5"), {}, {}, {}, blocker + "/rData.csv");
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, kWriteTitle);
  EXPECT_EQ(messages->shown[0].style, MsgIconStop);
  EXPECT_EQ(messages->shown[0].text, RunErrMsg(76));

  // A full disk: the records already stored stay as they were.
  const QString f = path(QStringLiteral("rData.csv"));
  const QByteArray stored = "2004/05/01,13:59,1.5,,,\r\n";
  writeBytes(f, stored);
  messages->clear();
  {
    tvtest::WriteLimit full(stored.size());
    DataAppend(day(2004, 5, 1), QStringLiteral("14:59"), QStringLiteral("0.0"), {}, {}, {}, f);
  }
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, RunErrMsg(61));
  EXPECT_EQ(readBytes(f), stored);
  // Room for part of the record only: no half line is left behind.
  {
    tvtest::WriteLimit full(stored.size() + 10);
    DataAppend(day(2004, 5, 1), QStringLiteral("14:59"), QStringLiteral("0.0"), {}, {}, {}, f);
  }
  EXPECT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(readBytes(f), stored);
}

TEST_F(RainDataFileTest, LoadFillsTheHourlyList) {
  vars().DispPeriod[0] = 60;
  vars().SekiAlarm1[1] = 10;
  vars().SekiAlarm2[1] = 20;
  vars().Alarm1Color = {0x00FFFFu, 0x00FF00u};
  vars().Alarm2Color = {0x0000FFu, 0xFF0000u};
  const QString f = path(QStringLiteral("rData.csv"));
  writeBytes(f, crlfLines({"2004/05/01,13:59,1.5,,,", "2004/05/01,14:59,,,,", "2004/05/01,15:59,12.0,,,",
                           "2004/05/02,00:03,25.5,,,"}));
  RainLoadInfo info;
  EXPECT_EQ(load(f, &info), 4);
  EXPECT_EQ(info.damagedLines, 0);
  EXPECT_EQ(grid.text(0, 5), QStringLiteral("1時間雨量"));
  EXPECT_EQ(grid.leftTwips, 9960);
  EXPECT_FALSE(grid.visible);
  const QStringList want[] = {{"1", "2004", "05", "01", "13", "1.5"},
                              {"2", "2004", "05", "01", "14", "0.0"},
                              {"3", "2004", "05", "01", "15", "12.0"},
                              {"4", "2004", "05", "02", "00", "25.5"}};
  for (int r = 1; r <= 4; ++r) {
    QStringList got;
    for (int c = 0; c < 6; ++c) got << grid.text(r, c);
    EXPECT_EQ(got, want[r - 1]) << r;
  }
  // Hours above the one-hour thresholds show in the alarm colours.
  EXPECT_EQ(grid.cellBackColor(1, 5), 0xFFFFFFu);
  EXPECT_EQ(grid.cellBackColor(3, 5), 0x00FFFFu);
  EXPECT_EQ(grid.cellBackColor(4, 5), 0x0000FFu);
  EXPECT_EQ(fileVars().LastDate, day(2004, 5, 2));
  EXPECT_EQ(fileVars().LastHour, 0);
  EXPECT_EQ(fileVars().LastMinute, 3);
  EXPECT_EQ(fileVars().FileBusy, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

struct DamageCase {
  const char* name;
  QByteArray bytes;
  int32_t rows;
  int messages;
  int lastHour;
};

TEST_F(RainDataFileTest, DamagedFilesKeepEveryRowRead) {
  const QByteArray good = "2004/05/01,13:59,1.5,,,\r\n2004/05/01,14:59,0.5,,,\r\n";
  const DamageCase cases[] = {
      {"empty file", "", 0, 0, -1},
      {"blank lines", "\r\n\r\n", 0, 0, -1},
      {"last line cut off", good + "2004/05/01,15:5", 2, 0, 14},
      {"last line without its trailing fields", good + "2004/05/01,15:59,1.0", 2, 0, 14},
      {"last line without its line end", good + "2004/05/01,15:59,1.0,,,", 3, 0, 15},
      // A line with its line end was not cut: a short one is told.
      {"a short last line with its line end", good + "2004/05/01,15:59\r\n", 2, 1, 14},
      {"a last line typed without its trailing fields", good + "2004/05/01,15:59,1.0\r\n", 3, 0, 15},
      {"a header row", "日付,時刻,雨量\r\n" + good, 2, 1, 14},
      {"garbage in the middle", "2004/05/01,13:59,1.5,,,\r\n\x01\x02garbage\r\n2004/05/01,14:59,0.5,,,\r\n", 2, 1, 14},
      {"short line in the middle", "2004/05/01,13:59,1.5,,,\r\n2004/05/01,14:59\r\n2004/05/01,15:59,0.5,,,\r\n", 2, 1,
       15},
      {"bad value and bad hour, reported once",
       good + "2004/05/01,16:59,abc,,,\r\n2004/05/01,25:59,1.0,,,\r\n2004/05/01,17:59,1.0,,,\r\n", 3, 1, 17},
      {"an impossible date", "2004/02/30,13:59,1.5,,,\r\n" + good, 2, 1, 14},
      {"an alarm log", "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n", 0, 1, -1},
      {"an alarm-log record cut short", "#2004-05-01#,\"13:25\",\"12.5\"\r\n", 0, 1, -1},
      // A spreadsheet told to quote its texts saves the short form so.
      {"three items with the texts quoted", good + "\"2004/05/01\",\"15:59\",1.0\r\n\"2004/05/01\",\"16:59\",\"2\"\r\n",
       4, 0, 16},
      // No gauge gives less than no rain: no record, told (the screens'
      // totals, the graph and the reports read the same).
      {"an hour of less than no rain", good + "2004/05/01,15:59,-1.0,,,\r\n2004/05/01,16:59,-0.5\r\n", 2, 1, 14},
      {"an hour of no rain written with its sign", good + "2004/05/01,15:59,-0.0,,,\r\n", 3, 0, 15},
      {"extra fields are ignored", "2004/05/01,13:59,1.5,,,,extra\r\n", 1, 0, 13},
      {"quoted and blank items", " 2004/05/01 , 13:59 ,\"1.5\",,,\r\n", 1, 0, 13},
  };
  for (const auto& c : cases) {
    messages->clear();
    fileVars().LastHour = -1;
    const QString f = path(QStringLiteral("damaged.csv"));
    writeBytes(f, c.bytes);
    EXPECT_EQ(load(f), c.rows) << c.name;
    EXPECT_EQ(messages->count(kReadTitle), c.messages) << c.name;
    EXPECT_EQ(fileVars().LastHour, c.lastHour) << c.name;
    EXPECT_EQ(fileVars().FileBusy, 0) << c.name;
  }
}

// What the loads of the rain and the wind data files tell of a file they
// cannot read: nothing of a new file in its folder; the error and the file
// for a missing folder or a folder in the file's place (not the text for a
// file of another kind, nor the current folder); that text for lines of no
// record. The screens' first loads show these texts.
TEST_F(RainDataFileTest, AFileThatCannotBeReadIsToldByItsErrorAndName) {
  struct Loader {
    const char* name;
    QString kind;
    // Loads the data file 'base' names: the file read and its load's error.
    std::function<std::pair<QString, int>(const QString& base)> load;
  };
  const Loader loaders[] = {
      {"rain", QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ"),
       [&](const QString& base) {
         RainLoadInfo info;
         load(base, &info);
         return std::pair{base, info.error};
       }},
      {"wind", QStringLiteral("風速ﾃﾞｰﾀﾌｧｲﾙ"),
       [&](const QString& base) {
         ListGrid list;
         WindScreenLoad screen;
         WindLoadInfo info;
         AnemoFileLoad(base, screen, list, &info);
         return std::pair{info.fileName, info.error};
       }},
  };
  struct Case {
    const char* name;
    QString base;                        // the data file's name as set
    std::function<void(const QString& file)> make;   // lays out the file read
    int error;
    QString message;                     // the message's first line; "" for none
    bool namesFile;                      // the message names the file read
  };
  const QString foreign = QStringLiteral("このﾌｧｲﾙは読み込めません。");
  const Case cases[] = {
      {"a new file in its folder", path(QStringLiteral("new.csv")), [](const QString&) {}, 53, {}, false},
      {"the folder missing", path(QStringLiteral("gone/data.csv")), [](const QString&) {}, 76,
       QStringLiteral("パスが見つかりません｡"), true},
      {"a folder in the file's place", path(QStringLiteral("folder.csv")),
       [](const QString& file) { QDir().mkpath(file); }, ErrPathFileAccess, QStringLiteral("パス名が無効です｡"), true},
      {"lines of no record", path(QStringLiteral("other.csv")),
       [](const QString& file) { writeBytes(file, "garbage\r\nmore garbage\r\n"); }, 0, foreign, false},
  };
  for (const Loader& l : loaders)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      messages->clear();
      // The file the load reads: the wind loader reads the month file of
      // the clock's month for a name without one.
      const QString file = QString(l.name) == QStringLiteral("wind")
                               ? windNewestMonthFile(c.base, ClockDate())
                               : c.base;
      c.make(file);
      const auto [read, error] = l.load(c.base);
      EXPECT_EQ(read, file);
      EXPECT_EQ(error, c.error);
      if (c.message.isEmpty()) {
        EXPECT_TRUE(messages->shown.isEmpty());
        continue;
      }
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].title, kReadTitle);
      const QStringList lines = messages->shown[0].text.split(QStringLiteral("\r\n"));
      EXPECT_EQ(lines[0], c.message);
      if (c.namesFile)
        EXPECT_EQ(lines.mid(1), QStringList{l.kind + QStringLiteral(": ") + QDir::toNativeSeparators(file)});
      else
        EXPECT_FALSE(messages->shown[0].text.contains(QDir::toNativeSeparators(file)));
      EXPECT_EQ(fileVars().FileBusy, 0);
    }
}

TEST_F(RainDataFileTest, WindowClosedWhileLoadingGivesNothing) {
  const QString f = path(QStringLiteral("rData.csv"));
  QStringList lines;
  for (int h = 0; h < 24; ++h) lines << QStringLiteral("2004/05/01,%1:59,0.5,,,").arg(h, 2, 10, QLatin1Char('0'));
  writeBytes(f, crlfLines(lines) + "garbage\r\n");
  int steps = 0;
  setProgressYield([&] {
    if (++steps == 5) target.open = false;  // the operator closes the window
  });
  EXPECT_EQ(load(f), 0);
  EXPECT_EQ(fileVars().FileBusy, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RainDataFileTest, FileBusyIsSetWhileReading) {
  const QString f = path(QStringLiteral("rData.csv"));
  writeBytes(f, "2004/05/01,13:59,1.5,,,\r\n");
  QVector<int16_t> seen;
  setProgressYield([&] { seen << fileVars().FileBusy; });
  load(f);
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.front(), -1);
  EXPECT_EQ(fileVars().FileBusy, 0);
}

TEST_F(RainDataFileTest, ListSaveWritesRowsAndStopsAtAnEmptyYear) {
  ListGrid g;
  GridInit(g, 2, 6);
  int32_t n = RainGridAdd(0, day(2004, 5, 1), 13, 1.5f, g);
  n = RainGridAdd(n, day(2004, 5, 1), 7, 0.0f, g);
  n = RainGridAdd(n, day(2004, 5, 1), 15, 2.0f, g);
  g.setText(3, 1, QString());  // a row without a year ends the save
  n = RainGridAdd(n, day(2004, 5, 1), 16, 3.0f, g);
  const QString f = path(QStringLiteral("saved.csv"));
  EXPECT_EQ(RainListSave(f, g, 1, n), 0);
  EXPECT_EQ(readBytes(f), QByteArray("2004/05/01,13:59,1.5,,,\r\n2004/05/01,07:59,0.0,,,\r\n"));
  // It reads back into the same rows and probes as rain data.
  EXPECT_EQ(load(f), 2);
  EXPECT_EQ(grid.text(2, 4), QStringLiteral("07"));
  EXPECT_EQ(FileKindChk(f), fkRainData);
}

TEST_F(RainDataFileTest, ListSaveReplacesTheFileOnlyWhenTheWholeWriteSucceeded) {
  ListGrid g;
  GridInit(g, 2, 6);
  int32_t n = 0;
  for (int i = 0; i < 200; ++i) n = RainGridAdd(n, day(2004, 5, 1 + i / 24), static_cast<int16_t>(i % 24), 1.0f, g);
  const QString f = path(QStringLiteral("saved.csv"));
  const QByteArray old = "2004/04/30,23:59,9.5,,,\r\n";
  writeBytes(f, old);
  {
    tvtest::WriteLimit full(1024);
    EXPECT_NE(RainListSave(f, g, 1, n), 0);
  }
  EXPECT_EQ(messages->count(kWriteTitle), 1);
  EXPECT_EQ(readBytes(f), old);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1) << "no half-written file is left behind";
}

// The kind of a file comes from its first record, read from its own line
// as the readers read it.
TEST_F(RainDataFileTest, FileKindProbe) {
  struct Case {
    const char* name;
    QByteArray bytes;
    FileKind want;
  } cases[] = {
      {"rain data", "2004/05/01,13:59,1.5,,,\r\n", fkRainData},
      {"rain of date, time and rain only", "2026/12/10,0:59,0\r\n2026/12/10,1:59,0\r\n", fkRainData},
      {"rain, quoted", "\"2026/12/10\",\"00:59\",\"0.0\",\"\",\"\",\"\"\r\n", fkRainData},
      {"rain after a header row and a blank line", "日付,時刻,雨量,,,\r\n\r\n2004/05/01,13:59,1.5,,,\r\n", fkRainData},
      {"wind data", "2004/05/01,13:50-00,12.3,5.0,北,0\r\n", fkAnemoData},
      {"wind after a header row", "日付,時刻,最大,平均,風向,\r\n04/05/01,13:50-00,12.3,5.0,北,0\r\n", fkAnemoData},
      {"alarm log", "#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"\r\n", fkAlarmLog},
      {"header", "ﾍｯﾀﾞ, 1 \r\n04/05/01,13:50,10,0001\r\n", fkHeader},
      {"header with an empty fourth item", "ﾍｯﾀﾞ,1,2,\r\n", fkHeader},
      {"error log", "ｴﾗｰﾛｸﾞ\r\n2004/05/01,13:59,充電ON\r\n", fkErrLog},
      {"empty", "", fkUnknown},
      {"no record", "abc,def\r\n1,2,3,\r\n", fkUnknown},
  };
  for (const auto& c : cases) {
    const QString f = path(QStringLiteral("probe.csv"));
    QByteArray bytes = c.bytes;
    // Japanese texts of the cases go to the file in the file's code page.
    writeBytes(f, cp932::encode(QString::fromUtf8(bytes)));
    EXPECT_EQ(FileKindChk(f), c.want) << c.name;
  }
  EXPECT_EQ(FileKindChk(path(QStringLiteral("none.csv"))), fkUnknown);
}

// The ends a file can have when it is continued: what a power cut, an
// editor or a stray program leaves.
struct FileEnd {
  const char* name;
  QByteArray tail;     // bytes after the file's whole records
  QStringList kept;    // lines of the tail that stay (ended with CR LF)
  int damaged;         // of them, lines the reader reports as damaged
};

TEST_F(RainDataFileTest, AnAppendAfterADamagedEndLeavesWholeRecords) {
  const QByteArray head = "2026/12/12,10:59,0.5,,,\r\n";
  const FileEnd ends[] = {
      {"ends in CR LF", "", {}, 0},
      {"empty file", "", {}, 0},
      {"a cut-off record", "2026/12/12,11:5", {}, 0},
      {"a cut-off record after its value", "2026/12/12,11:59,1.", {}, 0},
      {"NUL bytes", QByteArray(4096, '\0'), {}, 0},
      {"a cut-off record in NUL bytes", QByteArray("2026/12/12,11") + QByteArray(512, '\0'), {}, 0},
      {"a whole record without its line end", "2026/12/12,11:59,1.0,,,", {"2026/12/12,11:59,1.0,,,"}, 0},
      {"a junk line", "#!junk here", {"#!junk here"}, 1},
      {"a long junk line", QByteArray(1 << 20, 'j'), {QString(1 << 20, u'j')}, 1},
      {"a bare LF", "2026/12/12,11:59,1.0,,,\n", {"2026/12/12,11:59,1.0,,,"}, 0},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.name);
    forgetAppendsEndedWhole();  // the file as a power cut left it
    const QString f = path(QStringLiteral("rData.csv"));
    const bool empty = std::string_view(e.name) == "empty file";
    writeBytes(f, empty ? QByteArray() : head + e.tail);
    messages->clear();
    DataAppend(day(2026, 12, 12), QStringLiteral("12:59"), QStringLiteral("2.0"), {}, {}, {}, f);
    EXPECT_TRUE(messages->shown.isEmpty());
    QStringList want;
    if (!empty) want << QStringLiteral("2026/12/12,10:59,0.5,,,");
    want << e.kept << QStringLiteral("2026/12/12,12:59,2.0,,,");
    const QByteArray bytes = readBytes(f);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\0'), 0);
    EXPECT_EQ(readAllLines(f), want);
    // The next load reads every record.
    RainLoadInfo info;
    EXPECT_EQ(load(f, &info), 1 + (empty ? 0 : 1) + int(e.kept.size()) - e.damaged);
    EXPECT_EQ(info.damagedLines, e.damaged);
    EXPECT_EQ(fileVars().LastDate, day(2026, 12, 12));
    EXPECT_EQ(fileVars().LastHour, 12);
  }
}

TEST_F(RainDataFileTest, AnAppendPassesOverOnlyTheHoursTheFileHolds) {
  const QString f = path(QStringLiteral("rData.csv"));
  writeBytes(f, "2026/12/12,10:59,0.5,,,\r\n2026/12/12,11:59,0.0,,,\r\n");
  QStringList written;
  EXPECT_EQ(DataAppendLines(f,
                            {"2026/12/12,10:59,0.5,,,", "2026/12/12,11:59,0.0,,,", "2026/12/12,12:59,1.0,,,",
                             "2026/12/13,00:59,1.0,,,"},
                            &written),
            0);
  EXPECT_EQ(written, (QStringList{"2026/12/12,12:59,1.0,,,", "2026/12/13,00:59,1.0,,,"}));
  EXPECT_EQ(readAllLines(f).size(), 4);
  // An hour the file holds with another rain, or one it lacks before its
  // last: not written, handed back with the file's record in its way; the
  // hour after it is written all the same.
  const struct {
    QString hour, held, next;
  } behindCases[] = {
      {"2026/12/12,12:59,3.0,,,", "2026/12/12,12:59,1.0,,,", "2026/12/13,01:59,0.0,,,"},
      {"2026/12/12,09:59,1.0,,,", "2026/12/13,01:59,0.0,,,", "2026/12/13,02:59,0.0,,,"},
  };
  int lines = 4;
  for (const auto& c : behindCases) {
    std::vector<RecordBehind> behind;
    EXPECT_EQ(DataAppendLines(f, {c.hour, c.next}, &written, &behind), 0);
    EXPECT_EQ(written, QStringList{c.next});
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_EQ(behind[0].record, c.hour);
    EXPECT_EQ(behind[0].held, c.held);
    EXPECT_EQ(readAllLines(f).size(), ++lines);
  }
  EXPECT_EQ(dataRecordKey(QStringLiteral("2026/12/12,12:59,1.0,,,")),
            day(2026, 12, 12).secs() + 12 * 3600 + 59 * 60);
  EXPECT_FALSE(dataRecordKey(QStringLiteral("junk")).has_value());
}

// The newest record a file holds at or before the clock, wherever it stands
// (the opening's fill goes on after it): not the file's last line when a
// past hour was typed after it or the file is sorted newest first, not a
// line dated ahead; a last line with its line end is read whatever items it
// lacks past the rain, one without it only when whole (a power cut's cut
// line is none).
TEST_F(RainDataFileTest, TheNewestRecordBeforeTheClockIsFoundWhereverItStands) {
  const QByteArray seven = "2026/12/12,07:59,0.5,,,\r\n", eight = "2026/12/12,08:59,1.5,,,\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    QString newest;  // "" none
  } cases[] = {
      {"in order", seven + eight, "2026/12/12,08:59,1.5,,,"},
      {"a past hour typed at the end", seven + eight + "2026/11/01,10:59,0.0,,,\r\n", "2026/12/12,08:59,1.5,,,"},
      {"a past hour typed in the middle", seven + "2026/11/01,10:59,0.0,,,\r\n" + eight, "2026/12/12,08:59,1.5,,,"},
      {"sorted newest first", eight + seven, "2026/12/12,08:59,1.5,,,"},
      {"a line dated ahead at the end", seven + eight + "2027/01/01,00:59,0.0,,,\r\n", "2026/12/12,08:59,1.5,,,"},
      {"a last line without its trailing fields", seven + "2026/12/12,08:59,1.5\r\n", "2026/12/12,08:59,1.5"},
      {"a spreadsheet's time and date", seven + "2026-12-12,8:59,1.5,,,\r\n", "2026-12-12,8:59,1.5,,,"},
      {"a cut-off last line", seven + "2026/12/12,08:59,1", "2026/12/12,07:59,0.5,,,"},
      {"a whole last line without its line end", seven + "2026/12/12,08:59,1.5,,,", "2026/12/12,08:59,1.5,,,"},
      {"only lines ahead", "2027/01/01,00:59,0.0,,,\r\n", ""},
  };
  const QString f = path(QStringLiteral("rData.csv"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(f, c.bytes);
    const RecordLine r = lastRecordBefore(f, RecordKind::Rain, at(2026, 12, 12, 9, 0, 0));
    EXPECT_EQ(r.kind, c.newest.isEmpty() ? RecordKind::None : RecordKind::Rain);
    EXPECT_EQ(r.text, c.newest);
  }
}

// An append passes over every hour the file holds, wherever it stands (a
// file sorted newest first, a past hour typed at the end): an equal record
// is written already, another record of its hour is in its way (a fill's
// row then gives way); an hour after the file's last line that the file
// does not hold is written once.
TEST_F(RainDataFileTest, AnAppendPassesOverTheHoursAFileOutOfOrderHolds) {
  const QString f = path(QStringLiteral("rData.csv"));
  const QStringList newestFirst = {"2026/12/12,08:59,1.5,,,", "2026/12/12,07:59,0.0,,,", "2026/12/12,06:59,2.0,,,"};
  ASSERT_EQ(writeLinesAtomic(f, newestFirst), 0);
  QStringList written;
  std::vector<RecordBehind> behind;
  EXPECT_EQ(DataAppendLines(f,
                            {"2026/12/12,07:59,0.0,,,", "2026/12/12,08:59,0.0,,,", "2026/12/12,09:59,0.5,,,",
                             "2026/12/12,09:59,0.5,,,"},
                            &written, &behind),
            0);
  EXPECT_EQ(written, QStringList{"2026/12/12,09:59,0.5,,,"});
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0].record, QStringLiteral("2026/12/12,08:59,0.0,,,"));
  EXPECT_EQ(behind[0].held, QStringLiteral("2026/12/12,08:59,1.5,,,"));
  EXPECT_EQ(readAllLines(f), newestFirst + QStringList{"2026/12/12,09:59,0.5,,,"});
  // A past hour typed at the end: the hours before it that the file holds
  // are held all the same; the next hour goes after it.
  ASSERT_EQ(writeLinesAtomic(f, {"2026/12/12,07:59,0.0,,,", "2026/12/12,08:59,1.5,,,", "2026/11/01,10:59,0.0,,,"}), 0);
  EXPECT_EQ(DataAppendLines(f, {"2026/12/12,08:59,1.5,,,", "2026/12/12,09:59,0.0,,,"}, &written, &behind), 0);
  EXPECT_EQ(written, QStringList{"2026/12/12,09:59,0.0,,,"});
  EXPECT_TRUE(behind.empty());
  // A last line typed without its trailing fields, with its line end, is
  // the hour's record: not cut away, and a fill's row of its hour gives way.
  writeBytes(f, "2026/12/12,07:59,0.0,,,\r\n2026/12/12,08:59,1.5\r\n");
  EXPECT_EQ(DataAppendLines(f, {"2026/12/12,08:59,0.0,,,", "2026/12/12,09:59,0.0,,,"}, &written, &behind), 0);
  EXPECT_EQ(written, QStringList{"2026/12/12,09:59,0.0,,,"});
  EXPECT_EQ(readAllLines(f), (QStringList{"2026/12/12,07:59,0.0,,,", "2026/12/12,08:59,1.5", "2026/12/12,09:59,0.0,,,"}));
  RainLoadInfo info;
  EXPECT_EQ(load(f, &info), 3);
  EXPECT_EQ(info.damagedLines, 0);
  EXPECT_TRUE(info.message.isEmpty());
}

// The hours a screen's opening counts: every record of the data file within
// reach, wherever it stands, and the records that wait for it.
TEST_F(RainDataFileTest, HoursOnDiskAreTheFilesRecordsWithinReachAndThoseThatWait) {
  const QString f = path(QStringLiteral("rData.csv"));
  QStringList lines;
  // A record out of order far back (more than the first stretch read from
  // the end before it) counts all the same.
  lines << QStringLiteral("2004/05/02,00:30,5.0,,,");
  // A long past, more than the first stretch read from the end.
  for (int d = 1; d <= 120; ++d)
    for (int h = 0; h < 24; ++h)
      lines << rainHourRecord(day(2003, 12, 31).addDays(d - 120), h, 59, 1.0f);
  lines << QStringLiteral("2004/05/01,21:59,1.0,,,") << QStringLiteral("2004/05/01,22:59,0.0,,,")
        << QStringLiteral("2004/05/01,23:59,3.0,,,") << QStringLiteral("2004/05/02,00:59,1.5,,,")
        << QStringLiteral("2004/05/03,05:59,9.0,,,");  // ahead of the clock
  ASSERT_EQ(writeLinesAtomic(f, lines), 0);
  // Hours that wait for the file are hours observed; of two records of one
  // minute the file's own counts.
  waitingRecords().keep(f, RecordFile::RainData, {"2004/05/01,23:59,7.0,,,", "2004/05/02,01:59,2.0,,,"},
                        ErrPathNotFound);
  const int64_t from = at(2004, 5, 1, 23, 0, 0).secs(), until = at(2004, 5, 2, 2, 0, 0).secs();
  auto hours = [&] {
    QStringList out;
    for (const RainHourOnDisk& h : rainHoursOnDisk(f, from, until))
      out << DateTime::fromSecs(h.minute).format(QStringLiteral("MM/dd HH:mm ")) + numberText(h.rain);
    return out;
  };
  EXPECT_EQ(hours(), (QStringList{"05/01 23:59 3", "05/02 00:30 5", "05/02 00:59 1.5", "05/02 01:59 2"}));
  // A file that cannot be read gives what waits for it.
  ASSERT_TRUE(QFile::remove(f));
  ASSERT_TRUE(QDir().mkdir(f));
  EXPECT_EQ(hours(), (QStringList{"05/01 23:59 7", "05/02 01:59 2"}));
  waitingRecords().clear();
}

// A last line without its line end is a write of the program's cut short
// only where it can be one: no append of this run to the file ended whole,
// and it lies after the record above it (or its time is cut off). Such a
// line is no record to any reader, and the next append keeps it aside and
// tells it once, with its text, before it cuts it away (where it cannot be
// kept aside it stays, ended). Any other such line is the operator's: every
// reader takes it and the append ends it and keeps it.
TEST_F(RainDataFileTest, ALastLineWithoutItsLineEndIsCutOnlyWhereItCanBeTheProgramsCutWrite) {
  const QStringList head = {"2026/11/30,09:59,0.0,,,", "2026/11/30,10:59,0.0,,,"};
  enum Before { Nothing, OwnAppend, AsideBlocked };
  const struct {
    const char* name;
    QString tail;    // the last line, without its line end
    Before before;   // what happened before the tail was typed
    bool cut;
  } cases[] = {
      {"an hour after the record above", "2026/11/30,11:59,1.5", Nothing, true},
      {"a time cut off", "2026/11/30,11:5", Nothing, true},
      {"a correction before the record above", "2026/11/30,03:59,1.0", Nothing, false},
      {"the hour of the record above", "2026/11/30,10:59,1.5", Nothing, false},
      {"after an append of this run that ended whole", "2026/11/30,11:59,1.5", OwnAppend, false},
      {"a cut write that cannot be kept aside", "2026/11/30,11:59,1.5", AsideBlocked, true},
  };
  const QString f = path(QStringLiteral("rData.csv"));
  const QString next = QStringLiteral("2026/11/30,12:59,0.5,,,");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetAppendsEndedWhole();  // a run that follows a power cut
    takeToldOnce();
    QFile::remove(setAsideFilePath());
    QFile::remove(f);
    QStringList lines = head;
    if (c.before == OwnAppend) {
      ASSERT_EQ(DataAppendLines(f, head), 0);
    } else {
      writeBytes(f, crlfLines(head));
    }
    writeBytes(f, readBytes(f) + cp932::encode(c.tail));
    if (c.before == AsideBlocked) {
      ASSERT_TRUE(QDir(stateFolderPath()).removeRecursively());
      writeBytes(stateFolderPath(), "in the way");
    }
    const auto key = dataRecordKey(c.tail);
    const bool read = !c.cut && key;
    // Every reader: the list (the graph and the reports read it), the
    // hours an opening counts, the newest record before the clock.
    RainLoadInfo info;
    EXPECT_EQ(load(f, &info), 2 + (read ? 1 : 0));
    EXPECT_EQ(info.damagedLines, 0);
    const int64_t from = at(2026, 11, 30).secs(), until = at(2026, 12, 1).secs();
    std::set<int64_t> hours{*dataRecordKey(head[0]), *dataRecordKey(head[1])};
    if (read) hours.insert(*key);
    EXPECT_EQ(rainHoursOnDisk(f, from, until).size(), hours.size());
    const QString newest = lastRecordBefore(f, RecordKind::Rain, at(2026, 12, 1)).text;
    EXPECT_EQ(newest, read && *key >= *dataRecordKey(head[1]) ? c.tail : head.last());
    // The next append.
    EXPECT_EQ(DataAppendLines(f, {next}), 0);
    const QStringList told = takeToldOnce();
    if (c.before == AsideBlocked) {
      QFile::remove(stateFolderPath());
      EXPECT_FALSE(told.join(u'\n').contains(QStringLiteral("除いた行"))) << "not kept aside";
      EXPECT_EQ(readAllLines(f), head + QStringList({c.tail, next})) << "never lost";
      continue;
    }
    EXPECT_EQ(readAllLines(f), head + (c.cut ? QStringList() : QStringList({c.tail})) + QStringList({next}));
    if (!c.cut) {
      EXPECT_TRUE(told.isEmpty());
      EXPECT_FALSE(QFile::exists(setAsideFilePath()));
      continue;
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("除いた行: ") + c.tail)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(f)));
    QFile aside(setAsideFilePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    const QStringList kept = QString::fromUtf8(aside.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_TRUE(kept[0].contains(QDir::toNativeSeparators(f)));
    EXPECT_EQ(kept[1], QStringLiteral("# 途中で切れた最後の行:"));
    EXPECT_EQ(kept[2], c.tail);
    // Told once: the next append says nothing.
    EXPECT_EQ(DataAppendLines(f, {QStringLiteral("2026/11/30,13:59,0.0,,,")}), 0);
    EXPECT_TRUE(takeToldOnce().isEmpty());
  }
}

}  // namespace
