// Every reader of wind data files reads the items of a record by the same
// rules: a record with quoted items reads as its plain twin.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "platform/cp932.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"
#include "storage/wind_data_list.h"
#include "storage/wind_files.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/grid_cells.h"
#include "support/load_targets.h"

using namespace tv;
using namespace tvtest;

namespace {

using Read = WindGraphRecorder::Record;

// What every reader made of a file of these lines.
struct Readings {
  std::vector<Read> parsed;        // parseWindRecord, line by line
  std::optional<DateTime> lastEnd; // windNewestEndBefore, of every record
  WindFilePeriod period;           // windFilePeriod
  QStringList screen;              // the wind screen's list after its first load
  int screenRows = 0, screenDamaged = 0;
  DateTime screenLast;             // the end the screen's load left (LastDate, LastHour, LastMinute)
  std::vector<Read> graph;         // File > 開く
  int graphDamaged = 0;
};

class WindReadersTest : public ProgramTest {
 protected:
  Readings readAll(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += cp932::encode(l) + "\r\n";
    return readFile(bytes);
  }
  // The same for a file of these bytes.
  Readings readFile(const QByteArray& bytes) {
    Readings out;
    const TextCode code = textCodeOf(bytes);
    for (qsizetype pos = firstLineStart(bytes), length = 0, next = 0; pos < bytes.size(); pos += next) {
      splitLine(bytes.constData() + pos, bytes.size() - pos, true, length, next);
      if (const auto r = parseWindRecord(QByteArrayView(bytes.constData() + pos, length), code))
        out.parsed.push_back({r->date, r->startHour, r->startMinute, r->endMinute, r->peak, r->average,
                              r->direction});
    }
    const QString base = path(QStringLiteral("aData.csv"));
    const QString file = windMonthFileName(base, *DateTime::fromParts(2024, 3, 4));
    writeBytes(file, bytes);
    out.lastEnd = windNewestEndBefore({file}, *DateTime::fromParts(9999, 12, 31));
    out.period = windFilePeriod(file);

    ListGrid grid;
    WindScreenLoad screen;
    WindLoadInfo info;
    out.screenRows = AnemoFileLoad(base, screen, grid, &info);
    out.screenDamaged = info.damagedLines;
    const FileVars& fv = fileVars();
    out.screenLast = fv.LastDate.addSecs(fv.LastHour * 3600 + fv.LastMinute * 60);
    EXPECT_FALSE(screen.refused);
    out.screen = gridCells(grid);

    WindGraphRecorder graph;
    RainLoadInfo graphInfo;
    RainDataLoad(file, graph, 0, nullptr, &graphInfo);
    out.graph = graph.got;
    out.graphDamaged = graphInfo.damagedLines;
    return out;
  }
};

}  // namespace

TEST_F(WindReadersTest, QuotedItemsReadAsTheirPlainTwinsByEveryReader) {
  app().ModelCode = MdlWind;
  // Three records of 10 minutes; each case quotes some items of every line.
  struct Case {
    const char* name;
    const char* pattern;   // %1 date, %2 period, %3 peak, %4 average, %5 direction
  };
  const Case cases[] = {
      {"direction", "%1,%2,%3,%4,\"%5\",0"},
      {"speeds", "%1,%2,\"%3\",\"%4\",%5,0"},
      {"every item", "\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"0\""},
      {"blanks around quoted items", " \"%1\" , \"%2\" ,\"%3\" , \"%4\" , \"%5\" , 0"},
  };
  const QStringList directions = {QStringLiteral("南"), QStringLiteral("北北東"), QStringLiteral("カーム")};
  auto linesOf = [&](const char* pattern) {
    QStringList lines;
    for (int i = 0; i < 3; ++i)
      lines << QString::fromLatin1(pattern)
                   .arg(QStringLiteral("2024/03/04"))
                   .arg(QStringLiteral("10:%1-%2").arg(i * 10, 2, 10, QChar('0')).arg(i * 10 + 10, 2, 10, QChar('0')))
                   .arg(QStringLiteral("%1.5").arg(2 + i))
                   .arg(QStringLiteral("%1.0").arg(1 + i))
                   .arg(directions[i]);
    return lines;
  };
  const Readings plain = readAll(linesOf("%1,%2,%3,%4,%5,0"));
  // The plain file as every reader should read it.
  ASSERT_EQ(plain.parsed.size(), 3u);
  EXPECT_EQ(plain.parsed[0].direction, QStringLiteral("南"));
  EXPECT_EQ(plain.parsed[2].peak, 4.5f);
  EXPECT_EQ(plain.lastEnd, *DateTime::fromParts(2024, 3, 4, 10, 30));
  EXPECT_TRUE(plain.period.hasRecord);
  EXPECT_EQ(plain.period.minutes, 10);
  EXPECT_EQ(plain.screenRows, 3);
  EXPECT_EQ(plain.screenDamaged, 0);
  EXPECT_EQ(plain.graph, plain.parsed);
  EXPECT_EQ(plain.graphDamaged, 0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Readings quoted = readAll(linesOf(c.pattern));
    EXPECT_EQ(quoted.parsed, plain.parsed);
    EXPECT_EQ(quoted.lastEnd, plain.lastEnd);
    EXPECT_EQ(quoted.period.hasRecord, plain.period.hasRecord);
    EXPECT_EQ(quoted.period.minutes, plain.period.minutes);
    EXPECT_EQ(quoted.screenRows, plain.screenRows);
    EXPECT_EQ(quoted.screenDamaged, 0);
    EXPECT_EQ(quoted.screen, plain.screen);
    EXPECT_EQ(quoted.graph, plain.graph);
    EXPECT_EQ(quoted.graphDamaged, 0);
  }
}

// A quoted item keeps the commas inside its quotes: they do not split it.
TEST_F(WindReadersTest, ACommaInsideQuotesStaysInItsItem) {
  const auto r = parseWindRecord(cp932::encode(QStringLiteral("2024/03/04,10:00-10,2.5,1.5,\"南,東\",0")));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->direction, QStringLiteral("南,東"));
  EXPECT_EQ(r->average, 1.5f);
}

// Dates and times as an operator types them or a spreadsheet saves them
// again (dashes, one digit for the month, the day or the hour): every
// reader takes them as their plain twins, and none calls them damaged.
TEST_F(WindReadersTest, DatesAndTimesInASpreadsheetsFormReadAsTheirPlainTwinsByEveryReader) {
  app().ModelCode = MdlWind;
  auto linesOf = [](const QString& date, bool oneDigitHour) {
    QStringList lines;
    for (int i = 0; i < 3; ++i)
      lines << QStringLiteral("%1,%2:%3-%4,%5.5,%6.0,北,0")
                   .arg(date)
                   .arg(oneDigitHour ? QStringLiteral("9") : QStringLiteral("09"))
                   .arg(i * 10, 2, 10, QChar('0'))
                   .arg(i * 10 + 10, 2, 10, QChar('0'))
                   .arg(2 + i)
                   .arg(1 + i);
    return lines;
  };
  const Readings plain = readAll(linesOf(QStringLiteral("2024/03/04"), false));
  ASSERT_EQ(plain.parsed.size(), 3u);
  EXPECT_EQ(plain.lastEnd, *DateTime::fromParts(2024, 3, 4, 9, 30));
  EXPECT_EQ(plain.screenRows, 3);
  EXPECT_EQ(plain.graph, plain.parsed);
  struct Case {
    const char* name;
    QString date;
    bool oneDigitHour;
  } cases[] = {
      {"dashes", QStringLiteral("2024-03-04"), false},
      {"one digit for the month and the day", QStringLiteral("2024/3/4"), false},
      {"dashes and one digit", QStringLiteral("2024-3-4"), false},
      {"an hour of one digit", QStringLiteral("2024/03/04"), true},
      {"all of them", QStringLiteral("2024-3-4"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Readings r = readAll(linesOf(c.date, c.oneDigitHour));
    EXPECT_EQ(r.parsed, plain.parsed);
    EXPECT_EQ(r.lastEnd, plain.lastEnd);
    EXPECT_TRUE(r.period.hasRecord);
    EXPECT_EQ(r.period.minutes, 10);
    EXPECT_EQ(r.screenRows, plain.screenRows);
    EXPECT_EQ(r.screenDamaged, 0);
    EXPECT_EQ(r.screen, plain.screen);
    EXPECT_EQ(r.graph, plain.graph);
    EXPECT_EQ(r.graphDamaged, 0);
  }
  // A period's end minute of one digit: the wind readers and the graph
  // read the same end.
  const auto five = parseWindRecord("2024/03/04,09:55-5,1.0,1.0,N,0");
  ASSERT_TRUE(five);
  EXPECT_EQ(five->endMinute, 5);
  const Readings r = readAll({QStringLiteral("2024/03/04,09:55-5,1.0,1.0,北,0")});
  ASSERT_EQ(r.graph.size(), 1u);
  EXPECT_EQ(r.graph[0].endMinute, 5);
}

// Where a fill goes on from: the newest period whose start is at or before
// the clock, wherever it stands in the month file (a line typed out of
// order after newer ones, one dated ahead among them), as the screen's load
// leaves it and as the files in use give it; the newest of all when every
// period lies ahead. The clock's resume takes the newest period that ends
// at or before its limit, wherever it stands: one dated ahead hides none.
TEST_F(WindReadersTest, TheNewestPeriodBeforeTheClockWhereverItStands) {
  app().ModelCode = MdlWind;
  const DateTime clock = at(2024, 3, 4, 12, 0);
  prgClock().restore(clock);
  struct Case {
    const char* name;
    QStringList periods;                 // "HH:MM-EE" of 2024/03/04, in file order
    DateTime loaded;                     // the load's last end
    std::optional<DateTime> resumed;     // newestRecordEnd up to the clock
    std::optional<DateTime> before;      // windNewestEndBefore
  } cases[] = {
      {"in order", {"09:00-10", "09:10-20"}, at(2024, 3, 4, 9, 20), at(2024, 3, 4, 9, 20), at(2024, 3, 4, 9, 20)},
      {"typed out of order at the end", {"09:00-10", "09:10-20", "03:00-10"}, at(2024, 3, 4, 9, 20),
       at(2024, 3, 4, 9, 20), at(2024, 3, 4, 9, 20)},
      {"dated ahead among them", {"09:00-10", "15:00-10", "09:10-20"}, at(2024, 3, 4, 9, 20), at(2024, 3, 4, 9, 20),
       at(2024, 3, 4, 9, 20)},
      {"every one ahead", {"15:00-10", "14:00-10"}, at(2024, 3, 4, 15, 10), std::nullopt, std::nullopt},
      {"the running period", {"09:00-10", "12:00-10", "03:00-10"}, at(2024, 3, 4, 12, 10), at(2024, 3, 4, 9, 10),
       at(2024, 3, 4, 12, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList lines;
    for (const QString& p : c.periods) lines << QStringLiteral("2024/03/04,") + p + QStringLiteral(",1.0,1.0,北,0");
    const Readings r = readAll(lines);
    EXPECT_EQ(r.screenLast, c.loaded);
    EXPECT_EQ(newestRecordEnd(RecordFiles{QString(), path(QStringLiteral("aData.csv")), {}}, at(2024, 1, 1), clock),
              c.resumed);
    const QString file = windMonthFileName(path(QStringLiteral("aData.csv")), clock);
    EXPECT_EQ(windNewestEndBefore({file, path(QStringLiteral("aData2402.csv"))}, clock), c.before);
  }
}

// A month file a spreadsheet saved in UTF-8 (with or without its
// byte-order mark, with LF or CR LF, or with the program's own code page
// 932 lines appended to it since) reads its direction names as they are in
// every reader: the screen's list, the graph of ﾌｧｲﾙ(F) > 開く and the
// records the appends look at. A name whose bytes form no character is a
// line told as skipped, never a name nobody wrote.
TEST_F(WindReadersTest, AMonthFileSavedInUtf8ReadsItsDirectionNames) {
  app().ModelCode = MdlWind;
  const QStringList lines = {QStringLiteral("2024/03/04,10:00-10,2.5,1.5,北北東,0"),
                             QStringLiteral("2024/03/04,10:10-20,3.5,2.5,カーム,0"),
                             QStringLiteral("2024/03/04,10:20-30,4.5,3.5,南西,0")};
  const Readings plain = readAll(lines);
  ASSERT_EQ(plain.parsed.size(), 3u);
  EXPECT_EQ(plain.parsed[0].direction, QStringLiteral("北北東"));
  EXPECT_EQ(plain.parsed[1].direction, QStringLiteral("カーム"));
  auto utf8 = [&](const char* end, int from, int to) {
    QByteArray b;
    for (int i = from; i < to; ++i) b += lines[i].toUtf8() + end;
    return b;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8 with LF", utf8("\n", 0, 3)},
      {"UTF-8 with its byte-order mark and CR LF", "\xEF\xBB\xBF" + utf8("\r\n", 0, 3)},
      {"UTF-8 with code page 932 lines after it", utf8("\n", 0, 2) + crlfLines(lines.mid(2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Readings r = readFile(c.bytes);
    EXPECT_EQ(r.parsed, plain.parsed);
    EXPECT_EQ(r.screenRows, plain.screenRows);
    EXPECT_EQ(r.screenDamaged, 0);
    EXPECT_EQ(r.screen, plain.screen);
    EXPECT_EQ(r.graph, plain.graph);
    EXPECT_EQ(r.graphDamaged, 0);
    EXPECT_EQ(r.lastEnd, plain.lastEnd);
  }
  // Bytes that are no character in either code where the name stands.
  QByteArray broken = crlfLines(lines.mid(0, 2));
  broken += "2024/03/04,10:20-30,4.5,3.5,\x93\xFF,0\r\n";
  const Readings r = readFile(broken);
  EXPECT_EQ(r.screenRows, 2);
  EXPECT_EQ(r.screenDamaged, 1);
  EXPECT_EQ(r.graph.size(), 2u);
  EXPECT_EQ(r.graphDamaged, 1);
}
