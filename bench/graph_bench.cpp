// Speed of the rain graph core over ten years of hourly rows (87,600):
//  - a graph opened from the rows (lists, daily totals, first view), against
//    a plain copy of the same rows as the floor,
//  - the month view redrawn (hourly and daily bars),
//  - the real-time or report copy of every row,
//  - one month page printed to PDF, fonts already loaded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <vector>

#include "graph/graph_print.h"
#include "graph/rain_graph_model.h"

using namespace tv;

namespace {

constexpr int kRows = 87600;

const std::vector<RainHourRow>& tenYears() {
  static const std::vector<RainHourRow> rows = [] {
    std::vector<RainHourRow> r;
    r.reserve(kRows);
    const DateTime start = *DateTime::fromParts(2015, 1, 1);
    for (int i = 0; i < kRows; ++i)
      r.push_back({start.addSecs(3600LL * i), (i % 37 == 0) ? 0.5f * static_cast<float>(i % 11) : 0.0f, true});
    return r;
  }();
  return rows;
}

void BM_CopyFloor(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<RainHourRow> copy = tenYears();
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);

void BM_OpenTenYears(benchmark::State& state) {
  for (auto _ : state) {
    RainGraphLists lists;
    lists.hours = tenYears();
    lists.Data24Change();
    RainGraphView view(lists);
    view.GraphDispMain(lists.hourCount() + 1);
    benchmark::DoNotOptimize(view.graph.items.size());
  }
}
BENCHMARK(BM_OpenTenYears)->Unit(benchmark::kMillisecond);

void BM_MonthViewRedraw(benchmark::State& state) {
  RainGraphLists lists;
  lists.hours = tenYears();
  lists.Data24Change();
  RainGraphView view(lists);
  view.GraphDispMain(lists.hourCount() + 1);
  view.mnuViewMonth_Click();
  if (state.range(0) == 0) view.mnuViewHour24_Click();
  view.setScrollValue(-744 * 60);
  for (auto _ : state) {
    view.GraphDispMain(view.TotalMax);
    DisplayList picture = view.picture();
    benchmark::DoNotOptimize(picture.items.size());
  }
}
BENCHMARK(BM_MonthViewRedraw)->Arg(1)->Arg(0)->ArgName("hourly")->Unit(benchmark::kMicrosecond);

void BM_RealTimeCopy(benchmark::State& state) {
  const std::vector<RainHourRow>& src = tenYears();
  for (auto _ : state) {
    RainGraphLists lists;
    benchmark::DoNotOptimize(lists.RainRowsAppend(src));
  }
}
BENCHMARK(BM_RealTimeCopy)->Unit(benchmark::kMillisecond);

void BM_PrintMonthPdf(benchmark::State& state) {
  RainGraphLists lists;
  lists.hours = tenYears();
  lists.Data24Change();
  RainGraphView view(lists);
  view.GraphDispMain(lists.hourCount() + 1);
  view.mnuViewMonth_Click();
  view.setScrollValue(-744 * 3);
  RainPageSource src = rainPageSource(view, lists);
  src.title = QStringLiteral("ten years");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("month.pdf"));
  auto printOnce = [&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return printPages(printer, {rainPrintPage(src)});
  };
  printOnce();  // fonts loaded
  for (auto _ : state) {
    if (!printOnce()) state.SkipWithError("print failed");
  }
}
BENCHMARK(BM_PrintMonthPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
