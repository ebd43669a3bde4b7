// Files whose lines end in CR alone, or in a mix of line ends, or that
// begin with a byte-order mark (a spreadsheet's "CSV UTF-8" save), read as
// their CR LF twins: every record, the same cells, no message.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "platform/cp932.h"
#include "storage/alarm_log_file.h"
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

// The same lines with other line ends: CR alone, and one of CR LF, LF and
// CR by turns; and behind a byte-order mark.
struct Twin {
  const char* name;
  QByteArray bytes;
};
std::vector<Twin> twins(const QStringList& lines) {
  QByteArray crlf, cr, mixed;
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray l = cp932::encode(lines[i]);
    crlf += l + "\r\n";
    cr += l + "\r";
    mixed += l + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  return {{"CR LF", crlf}, {"CR alone", cr}, {"mixed", mixed}, {"a byte-order mark", "\xEF\xBB\xBF" + crlf}};
}

class RainTarget : public RainLoadTarget {
 public:
  bool MeaFlag() const override { return true; }
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }
};

using WindTarget = WindScreenLoad;

class LogWindow : public AlarmLogTarget {
 public:
  LogWindow() {
    GridInit(grid, 32, 12);
    grid.setFormatString(QStringLiteral("^ 日付 |^ 時間 |^ 雨量ﾃﾞｰﾀ |^ 警報種類 |^ 1次／2次 |^ 積算／連続 "));
  }
  ListGrid& msfLog() override { return grid; }
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }
  ListGrid grid;
};

class LineEndsTest : public ProgramTest {};

}  // namespace

TEST_F(LineEndsTest, RainDataReadsEveryRecord) {
  QStringList lines;
  for (int h = 0; h < 40; ++h)
    lines << QStringLiteral("2004/05/%1,%2:59,%3,,,")
                 .arg(1 + h / 24, 2, 10, QChar('0'))
                 .arg(h % 24, 2, 10, QChar('0'))
                 .arg(h * 0.5, 0, 'f', 1);
  // A last record cut off by a power cut (no line end) is passed over quietly.
  const QString file = path(QStringLiteral("rData.csv"));
  for (const Twin& t : twins(lines)) {
    SCOPED_TRACE(t.name);
    writeBytes(file, t.bytes + "2004/05/02,17:5");
    ListGrid grid;
    RainTarget target;
    RainLoadInfo info;
    EXPECT_EQ(RainDataLoad(file, target, 2, &grid, &info), 40);
    EXPECT_EQ(info.records, 40);
    EXPECT_EQ(info.damagedLines, 0);
    EXPECT_EQ(grid.text(40, 4), QStringLiteral("15"));
    EXPECT_EQ(grid.text(40, 5), QStringLiteral("19.5"));
    EXPECT_EQ(fileVars().LastHour, 15);
    EXPECT_TRUE(messages->shown.isEmpty());
  }
  // A file of one record behind a byte-order mark is a rain data file: no
  // wind record goes into it.
  writeBytes(file, QByteArray("\xEF\xBB\xBF") + "2004/05/01,00:59,0.0,,,\r\n");
  EXPECT_TRUE(recordsOfAnotherKind(file, RecordKind::Wind));
}

TEST_F(LineEndsTest, WindDataReadsEveryRecord) {
  app().ModelCode = MdlWind;
  const QString base = path(QStringLiteral("aData.csv"));
  const DateTime now = *DateTime::fromParts(2004, 5, 2);
  QStringList lines;
  for (int i = 0; i < 40; ++i)
    lines << QStringLiteral("2004/05/01,%1:%2-%3,%4,1.0,北東,0")
                 .arg(i / 6, 2, 10, QChar('0'))
                 .arg(i % 6 * 10, 2, 10, QChar('0'))
                 .arg((i % 6 + 1) % 6 * 10, 2, 10, QChar('0'))
                 .arg(i * 0.5, 0, 'f', 1);
  QStringList first;
  for (const Twin& t : twins(lines)) {
    SCOPED_TRACE(t.name);
    writeBytes(windMonthFileName(base, now), t.bytes);
    ListGrid grid;
    WindTarget target;
    WindLoadInfo info;
    EXPECT_EQ(AnemoFileLoad(base, target, grid, &info), 40);
    EXPECT_EQ(info.damagedLines, 0);
    EXPECT_FALSE(target.refused);
    EXPECT_EQ(grid.text(40, 6), QStringLiteral("北東"));
    EXPECT_EQ(windNewestEndBefore({windMonthFileName(base, now)}, now), *DateTime::fromParts(2004, 5, 1, 6, 40));
    if (first.isEmpty()) first = gridCells(grid);
    EXPECT_EQ(gridCells(grid), first);
    EXPECT_TRUE(messages->shown.isEmpty());
  }
  // A file of one period behind a byte-order mark ends with that period.
  writeBytes(windMonthFileName(base, now), QByteArray("\xEF\xBB\xBF") + cp932::encode(lines[0]) + "\r\n");
  EXPECT_EQ(windNewestEndBefore({windMonthFileName(base, now)}, now), *DateTime::fromParts(2004, 5, 1, 0, 10));
}

TEST_F(LineEndsTest, AlarmLogReadsEveryRecord) {
  QStringList lines;
  for (int i = 0; i < 40; ++i)
    lines << alarmLogRecord(*DateTime::fromParts(2004, 5, 1 + i / 20), QStringLiteral("13:%1").arg(i, 2, 10, QChar('0')),
                            QStringLiteral("%1.5").arg(i), QStringLiteral("1時間"), int16_t(1 + i % 2),
                            int16_t(i % 2));
  // A line the general rules read, with blanks around its items.
  lines << QStringLiteral(" #2004-05-03# , \"09:00\" , \"7.0\" , \"10分\" , \"2次\" , \"連続\" ");
  const QString file = path(QStringLiteral("rLog.csv"));
  QStringList first;
  for (const Twin& t : twins(lines)) {
    SCOPED_TRACE(t.name);
    writeBytes(file, t.bytes);
    LogWindow w;
    AlarmLogReadInfo info;
    EXPECT_FALSE(AlarmLogRead(file, w, &info));
    EXPECT_EQ(info.records, 41);
    EXPECT_EQ(info.damagedLines, 0);
    EXPECT_EQ(w.grid.text(41, 1), QStringLiteral("09:00"));
    if (first.isEmpty()) first = gridCells(w.grid);
    EXPECT_EQ(gridCells(w.grid), first);
    EXPECT_TRUE(messages->shown.isEmpty());
  }
}
