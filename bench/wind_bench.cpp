// Speed of wind observation: one program second of the engine (sample,
// averages, frequency, alarms, slots) with the period's record texts and
// the day file's lines built when a period ends. The floor is one plain
// pass over the 600 ring speeds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench_files.h"
#include "platform/datetime.h"
#include "platform/textfile.h"
#include "storage/wind_files.h"
#include "wind/wind_engine.h"

using namespace tv;

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::fromParts(y, mo, d, h, mi, s); }

// Repeating samples: speeds 0.0 to 29.9, all sixteen directions and calm.
WindSample sampleOf(int64_t n) {
  return {static_cast<float>(n % 300) / 10.0f, static_cast<int16_t>(n % 17)};
}

// range(0): averaging minutes (a record every 1 or 10 minutes).
void BM_WindSecond(benchmark::State& state) {
  WindSettings s;
  s.AveTime = static_cast<int16_t>(state.range(0));
  s.AnemoAlarm = {10.0f, 8.0f, 20.0f, 15.0f};
  s.mailOn = true;
  WindEngine engine(s);
  DateTime now = at(2007, 4, 30, 12, 0, 0);
  engine.setLastRecord(now.datePart(), 12, 0);
  engine.setStamp(now);
  WindTickResult out;
  int64_t n = 0;
  int64_t records = 0;
  for (auto _ : state) {
    now = now.addSecs(1);
    engine.tick(now, sampleOf(n++), out);
    for (const WindRecord& r : out.records) {
      benchmark::DoNotOptimize(windRecordText(r));
      ++records;
    }
    if (out.dayFileDue) benchmark::DoNotOptimize(windDayFileLines(out.dayFile));
    for (const WindAlarmEvent& e : out.mailLines) benchmark::DoNotOptimize(e.mailLine());
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_WindSecond)->Arg(10)->Arg(1)->ArgName("AveTime")->Unit(benchmark::kMicrosecond);

// The second that ends a period: second 0 (a second averaging pass and the
// day slots), then second 1 (row, record text and day file lines).
void BM_WindPeriodEnd(benchmark::State& state) {
  WindSettings s;
  s.AveTime = 1;
  WindEngine engine(s);
  DateTime minute = at(2007, 4, 30, 12, 0, 0);
  engine.setLastRecord(minute.datePart(), 12, 0);
  WindTickResult out;
  int64_t n = 0;
  for (auto _ : state) {
    minute = minute.addSecs(60);
    engine.tick(minute, sampleOf(n++), out);
    engine.tick(minute.addSecs(1), sampleOf(n++), out);
    for (const WindRecord& r : out.records) benchmark::DoNotOptimize(windRecordText(r));
    benchmark::DoNotOptimize(windDayFileLines(out.dayFile));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_WindPeriodEnd)->Unit(benchmark::kMicrosecond);

void BM_WindAveCalc(benchmark::State& state) {
  WindEngine engine;
  for (int i = 0; i < WindEngine::kRing; ++i) {
    engine.RingSpeedBuf[size_t(i)] = sampleOf(i).speed;
    engine.RingDirBuf[size_t(i)] = sampleOf(i).dir;
  }
  for (auto _ : state) {
    engine.AnemoAveCalc(true);
    benchmark::DoNotOptimize(engine.CurAve);
  }
}
BENCHMARK(BM_WindAveCalc)->Unit(benchmark::kMicrosecond);

void BM_WindDayFileText(benchmark::State& state) {
  WindEngine engine;
  for (int i = 0; i < 17; ++i) engine.HindoCnt[size_t(i)] = 1000 + i;
  engine.SampleCnt = 17 * 1000 + 136;
  for (auto _ : state) benchmark::DoNotOptimize(windDayFileLines(engine.dayFile()));
}
BENCHMARK(BM_WindDayFileText)->Unit(benchmark::kMicrosecond);

// Floor: one pass summing the 600 ring speeds.
void BM_RingPassFloor(benchmark::State& state) {
  std::array<float, 600> ring{};
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<float>(i % 300) / 10.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ring.data());
    float sum = 0.0f;
    for (float v : ring) sum += v;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RingPassFloor)->Unit(benchmark::kMicrosecond);

}  // namespace


// ---- start-up load of a month of 1-minute records ----

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "common/progress.h"
#include "storage/settings_vars.h"
#include "wind/wind_observation.h"

namespace {

// May 2007 written as 44,640 one-minute records; the clock stands at its
// last minute so nothing is filled.
struct MonthFile {
  QTemporaryDir dir;
  QString base;
  QString file;
  MonthFile() {
    base = dir.filePath(QStringLiteral("aData.csv"));
    file = dir.filePath(QStringLiteral("aData0705.csv"));
    QStringList lines;
    DateTime t = at(2007, 5, 1, 0, 0, 0);
    for (int i = 0; i < 31 * 1440; ++i, t = t.addSecs(60)) {
      WindRecord r = WindRecord::fromPeriodEnd(t.datePart(), t.hour(), t.minute() + 1, 1, float(i % 250) / 10.0f,
                                               float(i % 170) / 10.0f, WindEngine::WindDirName(i % 17));
      lines << windRecordText(r);
    }
    writeLinesAtomic(file, lines);
  }
};

MonthFile& month() {
  static MonthFile m;
  return m;
}

// Reference: the same file's bytes read and cut into lines.
void BM_WindMonthRawRead(benchmark::State& state) {
  MonthFile& m = month();
  for (auto _ : state) {
    QFile f(m.file);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    qsizetype lines = 0;
    for (qsizetype p = 0; (p = b.indexOf('\n', p)) >= 0; ++p) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_WindMonthRawRead)->Unit(benchmark::kMillisecond);

// The screen's start-up: the list with its layout, the progress bar steps,
// the day tables of today, the day file.
void BM_WindMonthScreenLoad(benchmark::State& state) {
  MonthFile& m = month();
  setProgressYield([] {});
  app().ModelCode = MdlWind;
  vars().DataFile[1] = m.base;
  vars().AveTime = 1;
  vars().AutoSave = {1, 1, 1, 1};
  app().clock.restore(at(2007, 5, 31, 23, 59, 30));
  int32_t rows = 0;
  for (auto _ : state) {
    WindObservation screen;
    if (screen.AnemoInit()) screen.AnemoDataLoad();
    rows = screen.msfList.rows() - 1;
    state.PauseTiming();
    screen.Form_Unload();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  resetProgressYield();
}
BENCHMARK(BM_WindMonthScreenLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- a wind data file that cannot be written for hours ----

#include "storage/waiting_records.h"

namespace {

// range(0) one-minute records that wait for a month file whose folder is
// gone: each tick of the screen tries them again. The floor is what every
// try costs at least, the records' texts made once.
std::vector<WindRecord> waitingMinutes(int64_t n) {
  std::vector<WindRecord> records;
  DateTime t = at(2007, 5, 1, 0, 0, 0);
  for (int64_t i = 0; i < n; ++i, t = t.addSecs(60))
    records.push_back(WindRecord::fromPeriodEnd(t.datePart(), t.hour(), t.minute() + 1, 1, float(i % 250) / 10.0f,
                                                float(i % 170) / 10.0f, WindEngine::WindDirName(int(i % 17))));
  return records;
}

void BM_WindRetryFloor(benchmark::State& state) {
  const std::vector<WindRecord> records = waitingMinutes(state.range(0));
  for (auto _ : state) {
    QStringList lines;
    for (const WindRecord& r : records) lines << windRecordText(r);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_WindRetryFloor)->Arg(1440)->Arg(17280)->ArgName("waiting")->Unit(benchmark::kMillisecond);

void BM_WindRetryWhileWaiting(benchmark::State& state) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("gone/aData.csv"));
  app().clock.restore(at(2007, 5, 31, 0, 0, 0));
  waitingRecords().clear();
  WindDataAppender appender;
  if (appender.append(base, waitingMinutes(state.range(0))) == 0) state.SkipWithError("the write did not fail");
  for (auto _ : state) benchmark::DoNotOptimize(appender.append(base, {}));
  state.counters["waiting"] = appender.pendingCount();
  waitingRecords().clear();
}
BENCHMARK(BM_WindRetryWhileWaiting)->Arg(1440)->Arg(17280)->ArgName("waiting")->Unit(benchmark::kMillisecond);

// A period of the wind screen's ticks (sixty program seconds, one-minute
// records): with nothing waiting (the data folder there, each period's
// record written), and with range(0) one-minute records waiting for a
// data folder that is gone (a month: 43,200). What waits is tried with
// each new record, and a try that fails costs what it adds: the period
// costs the same however much waits.
void BM_WindPeriodWhileWaiting(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(state.range(0) > 0 ? QStringLiteral("gone") : QStringLiteral("data"));
  if (state.range(0) == 0) QDir().mkpath(folder);
  setProgressYield([] {});
  app().ModelCode = MdlWind;
  vars().DataFile[1] = folder + QStringLiteral("/aData.csv");
  vars().LogFile[1] = folder + QStringLiteral("/aLog.csv");
  vars().AveTime = 1;
  vars().AutoSave = {1, 1, 1, 1};
  waitingRecords().clear();
  app().clock.restore(at(2007, 5, 31, 0, 0, 30));
  if (state.range(0) > 0 && WindDataAppender().append(vars().DataFile[1], waitingMinutes(state.range(0))) == 0)
    state.SkipWithError("the write did not fail");
  {
    WindObservation screen;
    if (!screen.AnemoInit()) state.SkipWithError("the screen did not open");
    screen.AnemoDataLoad();
    screen.mnuFileMeaStart_Click();
    for (auto _ : state)
      for (int i = 0; i < 60; ++i) screen.timTime_Timer();
    state.counters["waiting"] = screen.unwrittenRecords();
    screen.Form_Unload();
  }
  waitingRecords().clear();
  resetProgressYield();
}
BENCHMARK(BM_WindPeriodWhileWaiting)->Arg(0)->Arg(43200)->ArgName("waiting")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  tvbench::useScratchStateFolder();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
