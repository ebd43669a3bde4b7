#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/app_state.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"

using namespace tv;
using tvtest::at;
using tvtest::crlfLines;
using tvtest::readBytes;
using tvtest::writeBytes;

namespace {

class WindFilesTest : public ::testing::Test {
 protected:
  // The program clock lies after every record these tests write.
  void SetUp() override { prgClock().restore(at(2030, 1, 1)); }
  void TearDown() override { prgClock() = ProgramClock{}; }
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
  QString base() const { return path(QStringLiteral("aData.csv")); }
};

TEST_F(WindFilesTest, OneNamingRuleForEveryFile) {
  const DateTime apr30 = at(2007, 4, 30);
  struct Case {
    QString base, month, day;
  } cases[] = {
      {"/obs/aData.csv", "/obs/aData0704.csv", "/obs/aData070430.tmp"},
      {"/obs/aData", "/obs/aData0704.csv", "/obs/aData070430.tmp"},         // no ".csv": used whole
      {"/obs/aData.csv.old", "/obs/aData0704.csv", "/obs/aData070430.tmp"},  // cut at the first ".csv"
      {"/obs/aData.CSV", "/obs/aData.CSV0704.csv", "/obs/aData.CSV070430.tmp"},
      {"", "0704.csv", "070430.tmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windMonthFileName(c.base, apr30), c.month) << c.base.toStdString();
    EXPECT_EQ(windDayFileName(c.base, apr30), c.day) << c.base.toStdString();
    // The graph side finds the day file from the monthly file or its caption.
    EXPECT_EQ(windDayFileNameFromMonthFile(c.month, apr30), c.day) << c.base.toStdString();
    EXPECT_EQ(windDayFileNameFromMonthFile(c.month + QStringLiteral("のｸﾞﾗﾌ"), apr30), c.day);
  }
  EXPECT_EQ(windMonthFileName(QStringLiteral("/obs/aData.csv"), at(2007, 5, 1)), QStringLiteral("/obs/aData0705.csv"));
}

TEST_F(WindFilesTest, NewestMonthFileIsTheLargestNumber) {
  const DateTime clock = at(2007, 4, 10);
  EXPECT_EQ(windNewestMonthFile(base(), clock), path(QStringLiteral("aData0704.csv")));
  for (const char* n : {"aData0412.csv", "aData0501.csv", "aDataXY12.csv", "aData.csv", "other0901.csv"})
    writeBytes(path(QString::fromLatin1(n)), "");
  EXPECT_EQ(windNewestMonthFile(base(), clock), path(QStringLiteral("aData0501.csv")));
  // A base name without ".csv" reads the same files.
  EXPECT_EQ(windNewestMonthFile(path(QStringLiteral("aData")), clock), path(QStringLiteral("aData0501.csv")));
  // A stray name with four digits counts as a month.
  writeBytes(path(QStringLiteral("aData2000.csv")), "");
  EXPECT_EQ(windNewestMonthFile(base(), clock), path(QStringLiteral("aData2000.csv")));
  // A folder that does not exist: the clock's month.
  EXPECT_EQ(windNewestMonthFile(QStringLiteral("/nonexistent/x/aData.csv"), clock),
            QStringLiteral("/nonexistent/x/aData0704.csv"));
}

TEST_F(WindFilesTest, RecordOfAPeriodEnd) {
  const DateTime d = at(2007, 4, 30);
  struct Case {
    DateTime date;
    int hour, minute, aveTime;
    QString text;
  } cases[] = {
      {d, 23, 60, 10, "2007/04/30,23:50-00,12.3,4.5,北東,0"},
      {at(2007, 5, 1), 0, 0, 10, "2007/04/30,23:50-00,12.3,4.5,北東,0"},  // midnight passed as 0:00
      {at(2007, 5, 1), 24 - 24, 10, 10, "2007/05/01,00:00-10,12.3,4.5,北東,0"},
      {d, 11, 0, 10, "2007/04/30,10:50-00,12.3,4.5,北東,0"},
      {d, 10, 60, 10, "2007/04/30,10:50-00,12.3,4.5,北東,0"},
      {d, 13, 60, 1, "2007/04/30,13:59-00,12.3,4.5,北東,0"},
      {d, 0, 5, 5, "2007/04/30,00:00-05,12.3,4.5,北東,0"},
      {at(2007, 5, 1), 0, 1, 1, "2007/05/01,00:00-01,12.3,4.5,北東,0"},
  };
  for (const auto& c : cases) {
    const WindRecord r =
        WindRecord::fromPeriodEnd(c.date, c.hour, c.minute, c.aveTime, 12.3f, 4.5f, QStringLiteral("北東"));
    EXPECT_EQ(windRecordText(r), c.text) << c.hour << ":" << c.minute;
    EXPECT_EQ(r.periodMinutes(), c.aveTime);
  }
  // Numbers round half away from zero on their decimal text.
  WindRecord r = WindRecord::fromPeriodEnd(d, 12, 0, 10, 3.25f, 0.0f, QStringLiteral("カーム"));
  EXPECT_EQ(windRecordText(r), QStringLiteral("2007/04/30,11:50-00,3.3,0.0,カーム,0"));
}

TEST_F(WindFilesTest, ParsesRecordLinesFromBytes) {
  auto parse = [](const QString& line) { return parseWindRecord(cp932::encode(line)); };
  auto r = parse(QStringLiteral("2007/04/30,23:50-00,12.3,4.5,北東,0"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date, at(2007, 4, 30));
  EXPECT_EQ(r->startHour, 23);
  EXPECT_EQ(r->startMinute, 50);
  EXPECT_EQ(r->endMinute, 0);
  EXPECT_EQ(r->peak, 12.3f);
  EXPECT_EQ(r->average, 4.5f);
  EXPECT_EQ(r->direction, QStringLiteral("北東"));
  EXPECT_EQ(r->periodMinutes(), 10);
  EXPECT_EQ(r->endTime(), at(2007, 5, 1));
  EXPECT_EQ(r->lastHour(), 24);
  EXPECT_EQ(windRecordText(*r), QStringLiteral("2007/04/30,23:50-00,12.3,4.5,北東,0"));

  // Two-digit years (a graph list saved as a file), blanks, empty numbers.
  r = parse(QStringLiteral(" 07/5/1 , 13:00-10 , , ,カーム,0"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date, at(2007, 5, 1));
  EXPECT_EQ(r->peak, 0.0f);
  EXPECT_EQ(r->average, 0.0f);
  EXPECT_EQ(r->endTime(), at(2007, 5, 1, 13, 10));
  // A number goes to double, then to single.
  r = parse(QStringLiteral("2007/04/30,13:00-01,17.35,0.1,北,0"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->peak, static_cast<float>(17.35));
  EXPECT_EQ(r->periodMinutes(), 1);

  // Blanks around the direction go, a full-width blank, a vertical tab and
  // a form feed among them, as a text item reads.
  for (const QString& padded : {QStringLiteral("\u3000北東"), QStringLiteral("北東\u3000"), QStringLiteral("\v北東\f"),
                                QStringLiteral(" \t北東\u3000 ")}) {
    r = parse(QStringLiteral("2007/04/30,13:00-10,1.0,1.0,") + padded + QStringLiteral(",0"));
    ASSERT_TRUE(r) << padded.toStdString();
    EXPECT_EQ(r->direction, QStringLiteral("北東")) << padded.toStdString();
  }

  for (const char* bad : {"", "2007/04/30", "2007/04/30,23:50-00,1.0,2.0", "2007/02/30,23:50-00,1.0,2.0,北,0",
                          "2007/04/30,24:00-10,1.0,2.0,北,0", "2007/04/30,23:50,1.0,2.0,北,0",
                          "2007/04/30,23:50-00,1.0x,2.0,北,0", "abcd/04/30,23:50-00,1.0,2.0,北,0",
                          "2007/04/30,23:60-10,1.0,2.0,北,0"})
    EXPECT_FALSE(parseWindRecord(QByteArrayView(bad))) << bad;
}

TEST_F(WindFilesTest, AppenderWritesEachMonthItsOwnFile) {
  WindDataAppender app;
  std::vector<WindRecord> recs = {
      WindRecord::fromPeriodEnd(at(2007, 4, 30), 23, 60, 10, 12.3f, 4.5f, QStringLiteral("北東")),
      WindRecord::fromPeriodEnd(at(2007, 5, 1), 0, 10, 10, 0.0f, 0.0f, QStringLiteral("カーム")),
  };
  ASSERT_EQ(app.append(base(), recs), 0);
  EXPECT_EQ(readBytes(path(QStringLiteral("aData0704.csv"))),
            crlfLines({QStringLiteral("2007/04/30,23:50-00,12.3,4.5,北東,0")}));
  EXPECT_EQ(readBytes(path(QStringLiteral("aData0705.csv"))),
            crlfLines({QStringLiteral("2007/05/01,00:00-10,0.0,0.0,カーム,0")}));
  // The same periods again, from this appender or a fresh one, add nothing.
  ASSERT_EQ(app.append(base(), recs), 0);
  WindDataAppender fresh;
  ASSERT_EQ(fresh.append(path(QStringLiteral("aData")), recs), 0);
  EXPECT_EQ(fresh.droppedCount(), 2);
  EXPECT_EQ(readBytes(path(QStringLiteral("aData0705.csv"))).count('\n'), 1);
}

TEST_F(WindFilesTest, AppenderPassesOverThePeriodsTheFileHoldsAndACutTail) {
  const QString f = path(QStringLiteral("aData0704.csv"));
  const QString held = QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0");
  writeBytes(f, crlfLines({held}) + "2007/04/10,09:0");
  EXPECT_EQ(windNewestEndBefore({f}, at(2007, 4, 11)), at(2007, 4, 10, 9, 0));
  WindDataAppender app;
  const WindRecord next = WindRecord::fromPeriodEnd(at(2007, 4, 10), 9, 10, 10, 2.0f, 1.0f, QStringLiteral("北"));
  ASSERT_EQ(app.append(base(), {WindRecord::fromPeriodEnd(at(2007, 4, 10), 8, 60, 10, 1.0f, 1.0f, QStringLiteral("北")),
                                next}),
            0);
  EXPECT_EQ(app.droppedCount(), 1);
  const QStringList file{held, QStringLiteral("2007/04/10,09:0"), windRecordText(next)};
  EXPECT_EQ(readAllLines(f), file);
  // A calm row a fill made for a period before the file's last that it does
  // not hold goes: nothing was observed then; nothing waits.
  WindRecord calm = WindRecord::fromPeriodEnd(at(2007, 4, 1), 0, 10, 10, 0, 0, QStringLiteral("カーム"));
  calm.filled = true;
  EXPECT_EQ(app.append(base(), {calm}), 0);
  EXPECT_EQ(app.pendingCount(), 0);
  EXPECT_EQ(readAllLines(f), file);
  EXPECT_TRUE(takeToldOnce().isEmpty());
}

// Records of a failed write wait for their monthly file, whichever
// appender (the wind screen's, the combined screen's) tries next: a try
// that fails again keeps them all, its own and the other's, and the first
// write that works writes each once, in order, to the file of its month.
TEST_F(WindFilesTest, FailedRecordsWaitForTheirFileAndGoOutInOrderWhicheverAppenderTriesNext) {
  const QString sub = path(QStringLiteral("later"));
  const QString b = sub + QStringLiteral("/aData.csv");
  WindDataAppender app, other;
  const auto rec = [](int month, int h, int m) {
    return WindRecord::fromPeriodEnd(at(2007, month, 1), h, m, 10, 1.0f, 1.0f, QStringLiteral("北"));
  };
  EXPECT_NE(app.append(b, {rec(4, 1, 10)}), 0);  // the folder is missing
  EXPECT_EQ(app.pendingCount(), 1);
  EXPECT_NE(app.append(b, {rec(4, 1, 20)}), 0);
  EXPECT_EQ(app.pendingCount(), 2);
  EXPECT_NE(other.append(b, {rec(4, 1, 30), rec(5, 0, 10)}), 0);
  EXPECT_NE(app.append(b, {}), 0);
  EXPECT_EQ(app.pendingCount(), 4);
  ASSERT_TRUE(QDir().mkpath(sub));
  ASSERT_EQ(app.append(b, {rec(5, 0, 20)}), 0);
  EXPECT_EQ(app.pendingCount(), 0);
  EXPECT_EQ(readAllLines(sub + QStringLiteral("/aData0704.csv")),
            QStringList({"2007/04/01,01:00-10,1.0,1.0,北,0", "2007/04/01,01:10-20,1.0,1.0,北,0",
                         "2007/04/01,01:20-30,1.0,1.0,北,0"}));
  EXPECT_EQ(readAllLines(sub + QStringLiteral("/aData0705.csv")),
            QStringList({"2007/05/01,00:00-10,1.0,1.0,北,0", "2007/05/01,00:10-20,1.0,1.0,北,0"}));
  EXPECT_EQ(other.append(b, {}), 0);
  EXPECT_EQ(app.droppedCount() + other.droppedCount(), 0);
}

TEST_F(WindFilesTest, AverageTimeOfAFileComesFromItsFirstRecord) {
  struct Case {
    QStringList lines;
    int aveTime;
    bool ok;
  } cases[] = {
      {{"2007/04/30,23:50-00,1.0,1.0,北,0"}, 10, true},  // a single record is checked too
      {{"2007/04/30,23:50-00,1.0,1.0,北,0"}, 5, false},
      // A gap between the first two records does not matter.
      {{"2007/04/30,12:40-50,1.0,1.0,北,0", "2007/04/30,13:50-00,1.0,1.0,北,0"}, 10, true},
      {{"2007/04/30,13:59-00,1.0,1.0,北,0"}, 1, true},
      {{"2007/04/30,13:55-00,1.0,1.0,北,0"}, 5, true},
      {{"2007/04/30,13:55-00,1.0,1.0,北,0"}, 10, false},
      {{""}, 10, true},  // nothing to check
  };
  const QString f = path(QStringLiteral("aData0704.csv"));
  for (const auto& c : cases) {
    writeBytes(f, crlfLines(c.lines));
    EXPECT_EQ(windFileMatchesAveTime(f, c.aveTime), c.ok) << c.lines.join(u'|').toStdString() << " " << c.aveTime;
  }
  EXPECT_TRUE(windFileMatchesAveTime(path(QStringLiteral("missing.csv")), 10));
  EXPECT_EQ(windFilePeriod(path(QStringLiteral("missing.csv"))).error, ErrFileNotFound);
}

WindDayFile sampleDay() {
  WindDayFile d;
  const char16_t* names[17] = {u"北", u"北北東", u"北東", u"東北東", u"東", u"東南東", u"南東", u"南南東", u"南",
                               u"南南西", u"南西", u"西南西", u"西", u"西北西", u"北西", u"北北西", u"カーム"};
  for (size_t i = 0; i < 17; ++i) {
    d.names[i] = QString::fromUtf16(names[i]);
    d.shares[i] = QStringLiteral("0.00%");
  }
  d.counts[0] = 40000;  // more than a 16-bit count holds
  d.shares[0] = QStringLiteral("92.59%");
  d.counts[16] = 3200;
  d.shares[16] = QStringLiteral("7.41%");
  d.maxTime = QStringLiteral("13:05:22");
  d.maxSpeed = QStringLiteral("12.3");
  d.maxDirection = QStringLiteral("北東");
  d.countLines = 17;
  d.hasMax = true;
  return d;
}

TEST_F(WindFilesTest, DayFileRoundTrip) {
  const WindDayFile day = sampleDay();
  const QString f = windDayFileName(base(), at(2007, 4, 30));
  ASSERT_EQ(writeWindDayFile(f, day), 0);
  const QByteArray bytes = readBytes(f);
  const QStringList lines = cp932::decode(bytes).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 19);  // 18 lines and the empty rest after the last CR LF
  EXPECT_EQ(lines[0], QStringLiteral("北,92.59%, 40000 "));
  EXPECT_EQ(lines[1], QStringLiteral("北北東,0.00%, 0 "));
  EXPECT_EQ(lines[16], QStringLiteral("カーム,7.41%, 3200 "));
  EXPECT_EQ(lines[17], QStringLiteral("13:05:22,12.3m/s,北東"));

  int error = -1;
  const WindDayFile back = readWindDayFile(f, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(back.countLines, 17);
  EXPECT_TRUE(back.hasMax);
  EXPECT_EQ(back.names, day.names);
  EXPECT_EQ(back.shares, day.shares);
  EXPECT_EQ(back.counts, day.counts);
  EXPECT_EQ(back.maxTime, day.maxTime);
  EXPECT_EQ(back.maxSpeed, day.maxSpeed);
  EXPECT_EQ(back.maxDirection, day.maxDirection);
  // Rewriting replaces the file whole.
  WindDayFile next = day;
  next.counts[0] = 1;
  ASSERT_EQ(writeWindDayFile(f, next), 0);
  EXPECT_EQ(readWindDayFile(f).counts[0], 1);
  // Behind a byte-order mark (a spreadsheet's "CSV UTF-8" save) the first
  // line reads all the same.
  writeBytes(f, "\xEF\xBB\xBF" + readBytes(f));
  EXPECT_EQ(readWindDayFile(f).names[0], day.names[0]);
  EXPECT_EQ(readWindDayFile(f).counts[0], 1);
}

TEST_F(WindFilesTest, ShortOrMissingDayFileGivesWhatItHolds) {
  const QStringList all = windDayFileLines(sampleDay());
  // Missing: nothing read, the cleared values.
  int error = 0;
  WindDayFile d = readWindDayFile(path(QStringLiteral("none.tmp")), &error);
  EXPECT_EQ(error, ErrFileNotFound);
  EXPECT_EQ(d.countLines, 0);
  EXPECT_EQ(d.maxTime, QStringLiteral("00:00:00"));
  EXPECT_EQ(d.maxSpeed, QStringLiteral("0.0"));
  EXPECT_EQ(d.maxDirection, QStringLiteral("カーム"));
  // Cut after five lines.
  d = parseWindDayFile(crlfLines(all.mid(0, 5)));
  EXPECT_EQ(d.countLines, 5);
  EXPECT_EQ(d.counts[0], 40000);
  EXPECT_FALSE(d.hasMax);
  // A damaged count line ends the reading there.
  QStringList damaged = all;
  damaged[3] = QStringLiteral("東北東,0.00%,x");
  d = parseWindDayFile(crlfLines(damaged));
  EXPECT_EQ(d.countLines, 3);
  EXPECT_FALSE(d.hasMax);
  // Without the maximum line.
  d = parseWindDayFile(crlfLines(all.mid(0, 17)));
  EXPECT_EQ(d.countLines, 17);
  EXPECT_FALSE(d.hasMax);
}


// A day file a spreadsheet saved again: counts written as numbers, a line
// of titles above them, UTF-8 with LF. Each reads as the program's own.
TEST_F(WindFilesTest, ADayFileASpreadsheetSavedReadsAsItsOwn) {
  const WindDayFile want = sampleDay();
  const QStringList own = windDayFileLines(want);
  QStringList numbers = own;
  numbers[0] = QStringLiteral("北,92.59%,40000.00");
  numbers[16] = QStringLiteral("カーム,7.41%,3.2E+03");
  const QString titles = QStringLiteral("方位,頻度,秒数");
  auto utf8 = [](const QStringList& lines, const char* end) {
    QByteArray b;
    for (const QString& l : lines) b += l.toUtf8() + end;
    return b;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"counts as numbers", crlfLines(numbers)},
      {"a line of titles", crlfLines(QStringList{titles} + own)},
      {"UTF-8 with LF", utf8(own, "\n")},
      {"all of them, with a byte-order mark", "\xEF\xBB\xBF" + utf8(QStringList{titles} + numbers, "\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindDayFile d = parseWindDayFile(c.bytes);
    EXPECT_TRUE(d.whole());
    EXPECT_EQ(d.counts, want.counts);
    EXPECT_EQ(d.names, want.names);
    EXPECT_EQ(d.maxTime, want.maxTime);
    EXPECT_EQ(d.maxSpeed, want.maxSpeed);
    EXPECT_EQ(d.maxDirection, QStringLiteral("北東"));
  }
}

// No count is more than the seconds of a day: a larger one ends the read
// there, as a damaged count does, so that no sum of them can run over.
TEST_F(WindFilesTest, ADayFilesCountsAreBoundedByTheSecondsOfADay) {
  const QStringList own = windDayFileLines(sampleDay());
  struct Case {
    const char* count;
    int countLines;
  } cases[] = {
      {"86400", 17},
      {"86400.4", 17},
      {"86401", 1},
      {"2000000000", 1},
      {"1E+300", 1},
      {"-1", 1},
  };
  for (const Case& c : cases) {
    QStringList lines = own;
    lines[1] = QStringLiteral("北北東,0.00%,") + QString::fromLatin1(c.count);
    EXPECT_EQ(parseWindDayFile(crlfLines(lines)).countLines, c.countLines) << c.count;
  }
  // The first direction's count too: no line after it takes its place.
  QStringList lines = own;
  lines[0] = QStringLiteral("北,0.00%,2000000000");
  EXPECT_EQ(parseWindDayFile(crlfLines(lines)).countLines, 0);
}

// A day file the screen cannot read to its end is kept aside under another
// name before the screen writes the day's file anew, and told once; a whole
// file, an empty one and a missing one stay as they are, untold.
TEST_F(WindFilesTest, ADayFileThatCannotBeReadIsKeptAsideAndToldOnce) {
  const QString f = windDayFileName(base(), at(2007, 4, 30));
  const QString aside = f + QStringLiteral(".bad");
  ASSERT_EQ(writeWindDayFile(f, sampleDay()), 0);
  WindDayResume r = resumeWindDayFile(f);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.day.whole());
  EXPECT_TRUE(r.message.isEmpty());
  EXPECT_TRUE(QFile::exists(f));

  QStringList damaged = windDayFileLines(sampleDay());
  damaged[3] = QStringLiteral("東北東,0.00%,x");
  const QByteArray bytes = crlfLines(damaged);
  writeBytes(f, bytes);
  r = resumeWindDayFile(f);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.day.countLines, 3);  // what was read before the damage is restored
  EXPECT_EQ(r.day.counts[0], 40000);
  EXPECT_TRUE(r.message.contains(QStringLiteral("風向頻度ﾌｧｲﾙに読み込めない部分がありました。")));
  EXPECT_TRUE(r.message.contains(nativeFilePath(f)));
  EXPECT_TRUE(r.message.contains(QStringLiteral("元のﾌｧｲﾙは次の名前で残してあります: ") + nativeFilePath(aside)));
  EXPECT_FALSE(QFile::exists(f));
  EXPECT_EQ(readBytes(aside), bytes);
  // Told once: the day's file is now missing until the screen writes it.
  r = resumeWindDayFile(f);
  EXPECT_EQ(r.error, ErrFileNotFound);
  EXPECT_TRUE(r.message.isEmpty());
  // A second damaged file keeps the first one kept aside.
  writeBytes(f, QByteArray("x\r\n"));
  r = resumeWindDayFile(f);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(readBytes(aside), bytes);
  EXPECT_EQ(readBytes(f + QStringLiteral(".bad2")), QByteArray("x\r\n"));
  // An empty file holds nothing to lose.
  writeBytes(f, QByteArray("\r\n"));
  r = resumeWindDayFile(f);
  EXPECT_TRUE(r.message.isEmpty());
  EXPECT_TRUE(QFile::exists(f));
}

}  // namespace
