/*
 * Builds the benchmarks' input data from arithmetic on a row or draw counter, so repeated runs
 * work on the same values. The rain, wind and alarm files are written to one temporary folder and
 * handed out by path, while the two January 2024 downloads stay in memory. Each of these is made
 * on first use inside a function-local static, so a caller that wants generation kept out of its
 * timing asks for the data before its loop starts.
 */
#include "bench_files.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/datetime.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "common/helpers.h"
#include "logger/rain_log.h"
#include "logger/wind_log.h"

namespace tvbench {

using namespace tv;

namespace {

QTemporaryDir& folder() {
  static QTemporaryDir d;
  return d;
}

// Opened without text mode, so the bytes and their \r\n endings reach the disk unchanged. The path
// comes back even if the open failed; a reader then finds no file.
QString written(const QString& name, const QByteArray& bytes) {
  const QString f = folder().filePath(name);
  QFile out(f);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  return f;
}

}  // namespace

const QString& rainTenYearsFile() {
  static const QString name = [] {
    QString text;
    text.reserve(kRainTenYearsRows * 24);
    const DateTime start = *DateTime::fromParts(2015, 1, 1);
    for (int i = 0; i < kRainTenYearsRows; ++i) {
      // One row in 37 carries rain, in steps of 0.5 up to 5.0. Row 37 is 2015/01/02,13:59 with 37
      // % 11 = 4, so 2.0; row 407 is a multiple of both 37 and 11 and gives 0.0.
      const float value = (i % 37 == 0) ? 0.5f * static_cast<float>(i % 11) : 0.0f;
      text += start.addSecs(3600LL * i).format(QStringLiteral("yyyy/MM/dd,HH")) + QStringLiteral(":59,") +
              QString::number(value, 'f', 1) + QStringLiteral(",,,\r\n");
    }
    return written(QStringLiteral("rain-ten-years.csv"), cp932::encode(text));
  }();
  return name;
}

const QString& windYearFile() {
  static const QString name = [] {
    QByteArray bytes;
    bytes.reserve(40 * 525600);
    const DateTime start = *DateTime::fromParts(2023, 1, 1);
    for (int i = 0; i < 525600; ++i) {
      // Times come from i, so a skipped minute leaves a hole instead of shifting later rows: 5,
      // 1002, 1999 and so on, 528 in all, leaving 525,072 lines.
      if (i % 997 == 5) continue;
      const int t = i % 1440;
      // The end minute wraps within the hour, so 00:59 is written as 00:59-00. For i = 1500 the
      // line starts 2023/01/02,01:00-01,4.0,2.5 and takes direction index 4.
      const QString line = QStringLiteral("%1,%2:%3-%4,%5,%6,%7,0\r\n")
                               .arg(start.addDays(i / 1440).format(QStringLiteral("yyyy/MM/dd")))
                               .arg(t / 60, 2, 10, QChar(u'0'))
                               .arg(t % 60, 2, 10, QChar(u'0'))
                               .arg((t % 60 + 1) % 60, 2, 10, QChar(u'0'))
                               .arg(double(i % 17), 0, 'f', 1)
                               .arg(double(i % 13) * 0.5, 0, 'f', 1)
                               .arg(WindDirName(i % 17));
      bytes += cp932::encode(line);
    }
    return written(QStringLiteral("wind2301.csv"), bytes);
  }();
  return name;
}

const QString& alarmLog100kFile() {
  static const QString name = [] {
    const QString f = folder().filePath(QStringLiteral("alarm.csv"));
    const QString kept = vars().LogFile[0];
    // The alarm log writer finds its file through this setting, so it is pointed at the scratch
    // file for the append and put back afterwards.
    vars().LogFile[0] = f;
    static const char16_t* types[] = {u"強度", u"1分", u"10分", u"1時間", u"24時間"};
    QStringList lines;
    // Fifty records share a day. r = 61 gives day 40001, time 13:01 and value 5.9. The cast to 64
    // bits comes before the multiplication because 40000 * 86400 exceeds a 32-bit int.
    for (int r = 1; r <= 100000; ++r)
      lines << alarmLogRecord(DateTime::fromSecs(int64_t(40000 + r / 50) * 86400),
                              QStringLiteral("%1:%2").arg(r % 24, 2, 10, QChar(u'0')).arg(r % 60, 2, 10, QChar(u'0')),
                              QString::number((r * 7919) % 1000 / 10.0), QString::fromUtf16(types[r % 5]), 1 + r % 2,
                              r % 2);
    AlarmLogAppend(0, lines);
    vars().LogFile[0] = kept;
    return f;
  }();
  return name;
}

const RainLogLists& rainMonthDownload() {
  static const RainLogLists lists = [] {
    RainLogLists l;
    l.clear(RainHourRecord);
    RainLogGenerator g;
    int n = 0;
    g.random = [&n] { return (n++ % 13) / 13.0; };
    g.start(*DateTime::fromParts(2024, 1, 1), *DateTime::fromParts(2024, 1, 31), RainHourRecord,
            *DateTime::fromParts(2024, 2, 1));
    g.run(l, 1 << 20);
    return l;
  }();
  return lists;
}

void windMonthDownloadInto(AnemoLogGrid& grid) {
  grid.msfListInit(false);
  AnemoLogGenerator gen;
  int n = 0;
  // The counter restarts at 0 on each call, so every refill draws the same sequence: 0, 0.37,
  // 0.74, 0.11 and on through all 100 hundredths before repeating.
  gen.random = [&n] { return ((n++ * 37) % 100) / 100.0; };
  gen.start(*DateTime::fromParts(2024, 1, 1), *DateTime::fromParts(2024, 1, 31), 1, false,
            *DateTime::fromParts(2024, 2, 1));
  gen.run(grid, 1 << 20, false);
}

const AnemoLogGrid& windMonthDownload() {
  static AnemoLogGrid grid;
  // The comma expression ties the fill to the initialisation of a static, so the grid is filled in
  // place exactly once.
  static const bool filled = (windMonthDownloadInto(grid), true);
  (void)filled;
  return grid;
}

// A blank line still holds its line break, so an empty result means the end of the file. An empty
// file gives 0, one that can't be opened -1.
long long readLines(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return -1;
  long long lines = 0;
  QByteArray line;
  while (!(line = in.readLine()).isEmpty()) ++lines;
  return lines;
}

void useScratchStateFolder() {
  // Static, so the folder lasts until the program exits; a local one would be deleted on return,
  // leaving the variable naming a removed path.
  static QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
}

}  // namespace tvbench
