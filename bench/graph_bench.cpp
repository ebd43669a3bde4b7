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

#include <QFile>
#include <QImage>
#include <QPainter>

#include "bench_files.h"
#include "common/list_grid.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "graph/rain_graph_model.h"
#include "graph/rain_graph_window.h"
#include "platform/settings_store.h"
#include "shell/file_menu.h"

using namespace tv;

namespace {

// Shared with the file generator, because the window benchmarks compare the loaded row count with
// it.
constexpr int kRows = tvbench::kRainTenYearsRows;

// The same times and values as the rows of rainTenYearsFile(), held in memory. Change both
// formulas together, or the model figures and the window figures no longer describe the same data.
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

// BM_OpenTenYears starts with this same copy, so the difference between the two is the work of the
// lists and the view. DoNotOptimize keeps the unused copy from being removed.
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
    // Run after the hours are filled and before the view is built on the lists, the order each
    // model setup here follows.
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
  // Argument 1 keeps the bars as the month view sets them, and 0 switches to daily bars; the
  // report shows them as hourly:1 and hourly:0.
  if (state.range(0) == 0) view.mnuViewHour24_Click();
  // The same position, -44,640, as in BM_WindowMonthViewPaint, so the model redraw and the window
  // paint can be compared.
  view.setScrollValue(-744 * 60);
  for (auto _ : state) {
    view.GraphDispMain(view.TotalMax);
    DisplayList picture = view.picture();
    benchmark::DoNotOptimize(picture.items.size());
  }
}
BENCHMARK(BM_MonthViewRedraw)->Arg(1)->Arg(0)->ArgName("hourly")->Unit(benchmark::kMicrosecond);

// The lists are new in each iteration, so every append starts from empty; making and destroying
// them is part of the time. The source rows are fetched before the loop to keep their construction
// out.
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
  // A new printer for each job, so its setup is timed along with the page. Each run writes to the
  // same file name, and the page source is built only once, after the view has been set and
  // scrolled.
  auto printOnce = [&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return printPages(printer, {rainPrintPage(src)});
  };
  // Untimed first print; without it the first iteration would also pay for loading the fonts.
  printOnce();  // fonts loaded
  for (auto _ : state) {
    if (!printOnce()) state.SkipWithError("print failed");
  }
}
BENCHMARK(BM_PrintMonthPdf)->Unit(benchmark::kMillisecond);

// ---- the same through the window: the File menu's open, the window's
// picture, the real-time copy from a list and the window's print job.

const QString& tenYearsFile() { return tvbench::rainTenYearsFile(); }

// Reads the whole file into memory without decoding or parsing it, the least that opening it from
// disk can cost. The name is fetched before the loop so that writing the file is not timed.
void BM_ReadFileFloor(benchmark::State& state) {
  const QString& file = tenYearsFile();
  for (auto _ : state) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll().size());
  }
}
BENCHMARK(BM_ReadFileFloor)->Unit(benchmark::kMillisecond);

void BM_OpenTenYearsFromFileMenu(benchmark::State& state) {
  const QString& file = tenYearsFile();
  for (auto _ : state) {
    RainGraphWindow* w = openRainDataGraph(file);
    // A window with fewer or more rows than the file counts as a failure, so a partial load can't
    // pass for a fast one.
    if (!w || w->lists.hourCount() != kRows) state.SkipWithError("not opened");
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTenYearsFromFileMenu)->Unit(benchmark::kMillisecond);

void BM_WindowMonthViewPaint(benchmark::State& state) {
  RainGraphWindow* w = openRainDataGraph(tenYearsFile());
  w->mnuViewMonth_Click();
  w->hsbScroll_Change(-744 * 60);
  // One image of the frame's size is reused, so its allocation stays out of the loop. render()
  // paints into it directly, without waiting for a paint event.
  QImage image(w->picFrame()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    w->picFrame()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  delete w;
}
BENCHMARK(BM_WindowMonthViewPaint)->Unit(benchmark::kMicrosecond);

void BM_WindowRealTimeCopy(benchmark::State& state) {
  ListGrid source;
  GridInit(source, 2, 6);
  int32_t n = 0;
  // Each call takes the value returned by the one before it, so the rows must be added in order,
  // after GridInit. All of this happens before timing starts.
  for (const RainHourRow& r : tenYears())
    n = RainGridAdd(n, r.time.datePart(), static_cast<int16_t>(r.time.hour()), r.value, source);
  for (auto _ : state) {
    state.PauseTiming();
    // A new window per iteration keeps the append from adding to earlier rows. Creating, checking
    // and deleting it happen with the clock stopped, so only RainRowsAppend is measured.
    auto* w = new RainGraphWindow;
    state.ResumeTiming();
    w->RainRowsAppend(source);
    state.PauseTiming();
    if (w->lists.hourCount() != kRows) state.SkipWithError("not copied");
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowRealTimeCopy)->Unit(benchmark::kMillisecond);

void BM_WindowPrintMonthPdf(benchmark::State& state) {
  QTemporaryDir dir;
  // A reference to the printer, not a copy: the PDF format and file name set here remain on it
  // after this benchmark returns.
  QPrinter& printer = graphPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("month.pdf")));
  RainGraphWindow* w = openRainDataGraph(tenYearsFile());
  w->mnuViewMonth_Click();
  w->hsbScroll_Change(-744 * 3);
  w->setPrintTitle(QStringLiteral("ten years"));
  w->PrintOutGraph(2, 1);  // fonts loaded
  for (auto _ : state) {
    w->PrintOutGraph(2, 1);
    // The outcome is read from the window's lastPrintOk after each job, as the call's own result
    // is not used here.
    if (!w->lastPrintOk) state.SkipWithError("print failed");
  }
  delete w;
}
BENCHMARK(BM_WindowPrintMonthPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when QApplication is constructed, so this has to come first. A platform
  // already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Set before any benchmark creates a window, so settings are held in memory and the operator's
  // own are left alone.
  setSettingsStore(std::make_shared<MemorySettingsStore>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
