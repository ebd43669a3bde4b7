// Speed of the downloads once their records are made:
//  - a 31-day rain download (hour records) converted into a rain graph
//    window (conversion, the window's lists, daily totals and first view),
//  - a 31-day wind download of 1-minute periods (44,640 rows) written as a
//    wind data file, against a plain write of the same lines as the floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "bench_files.h"
#include "common/rain_graph_link.h"
#include "graph/rain_graph_window.h"
#include "logger/rain_log.h"
#include "logger/wind_log.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"

using namespace tv;

namespace {

const RainLogLists& rainMonth() { return tvbench::rainMonthDownload(); }

void BM_RainMonthIntoGraphWindow(benchmark::State& state) {
  const RainLogLists& l = rainMonth();
  for (auto _ : state) {
    const RainLogConversion c = LogDataConvert(l);
    QWidget* w = loggerRainGraphFactory()(c.rows);
    benchmark::DoNotOptimize(w);
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RainMonthIntoGraphWindow)->Unit(benchmark::kMillisecond);

const AnemoLogGrid& windMonth() { return tvbench::windMonthDownload(); }

void BM_WindMonthWriteFloor(benchmark::State& state) {
  const AnemoLogGrid& g = windMonth();
  QStringList lines;
  for (int r = 1; r <= g.recordCount(); ++r)
    lines << g.msfList.text(r, 2) + "," + g.msfList.text(r, 3) + "," + g.msfList.text(r, 4) + "," +
                 g.msfList.text(r, 5) + "," + g.msfList.text(r, 6) + ",0";
  QTemporaryDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(writeLinesAtomic(dir.filePath("floor.csv"), lines));
}
BENCHMARK(BM_WindMonthWriteFloor)->Unit(benchmark::kMillisecond);

void BM_WindMonthDataWrite(benchmark::State& state) {
  const AnemoLogGrid& g = windMonth();
  QTemporaryDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(anemoDataWrite(g.msfList, dir.filePath("wind.csv"), false));
  state.counters["rows"] = g.recordCount();
}
BENCHMARK(BM_WindMonthDataWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setSettingsStore(std::make_shared<MemorySettingsStore>());
  installRainGraphs();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
