// Every reader of wind data files reads the items of a record by the same
// rules: a record with quoted items reads as its plain twin.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "platform/cp932.h"
#include "storage/rain_data_file.h"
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
  std::optional<DateTime> lastEnd; // windFileLastEnd
  WindFilePeriod period;           // windFilePeriod
  QStringList screen;              // the wind screen's list after its first load
  int screenRows = 0, screenDamaged = 0;
  std::vector<Read> graph;         // File > 開く
  int graphDamaged = 0;
};

class WindReadersTest : public ProgramTest {
 protected:
  Readings readAll(const QStringList& lines) {
    Readings out;
    QByteArray bytes;
    for (const QString& l : lines) {
      const QByteArray b = cp932::encode(l);
      bytes += b + "\r\n";
      if (const auto r = parseWindRecord(b))
        out.parsed.push_back({r->date, r->startHour, r->startMinute, r->endMinute, r->peak, r->average,
                              r->direction});
    }
    const QString base = path(QStringLiteral("aData.csv"));
    const QString file = windMonthFileName(base, *DateTime::fromParts(2024, 3, 4));
    writeBytes(file, bytes);
    out.lastEnd = windFileLastEnd(file);
    out.period = windFilePeriod(file);

    ListGrid grid;
    WindScreenLoad screen;
    WindLoadInfo info;
    out.screenRows = AnemoFileLoad(base, screen, grid, &info);
    out.screenDamaged = info.damagedLines;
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
