// Speed of the wind graph and alarm-log cores:
//  - one non-leap year of 1-minute wind records (525,600) written into a
//    wind graph (list, calm fill, day index, first view), against a plain
//    copy of the same records as the floor; bytes per stored row reported,
//  - one day of 1-minute periods printed to PDF (7 sheets),
//  - an alarm log of 100,000 records sorted by a column, and a preview page,
//  - through the File menu's open path (reader, progress, window): a year of
//    1-minute wind records into a wind graph window, against a raw read of
//    the same file as the floor, and an alarm log of 100,000 records into
//    an alarm-log window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <vector>

#include "bench_files.h"
#include "common/helpers.h"
#include "graph/alarm_log_list.h"
#include "graph/wind_graph_model.h"
#include "graph/wind_graph_print.h"
#include "graph/alarm_log_window.h"
#include "graph/wind_graph_window.h"
#include "shell/file_menu.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"

using namespace tv;

namespace {

// One synthetic wind record, its fields in the order of strGraph's first seven arguments.
struct Rec {
  DateTime date;
  int16_t h, m, b;
  float peak, ave;
  QString dir;
};

// The lambda runs on the first call only, and later calls return the same const vector, so the
// floor and the graph benchmark work on identical records.
const std::vector<Rec>& year() {
  static const std::vector<Rec> recs = [] {
    std::vector<Rec> r;
    r.reserve(525600);
    const DateTime start = *DateTime::fromParts(2023, 1, 1);
    for (int i = 0; i < 525600; ++i) {
      const int t = i % 1440;
      // Drops single minutes spread over the year: i = 5, 1002, 1999 and so on, 528 in all, which
      // leaves 525,072 records.
      if (i % 997 == 5) continue;   // a few gaps to fill
      // Example: i = 1439 gives January 1, h = 23, m = 59, b = 0 (60 wraps round), peak = 11.0 and
      // ave = 4.5.
      r.push_back({start.addDays(i / 1440), int16_t(t / 60), int16_t(t % 60), int16_t((t % 60 + 1) % 60),
                   float(i % 17), float(i % 13) * 0.5f, WindDirName(i % 17)});
    }
    return r;
  }();
  return recs;
}

void BM_WindYearFloor(benchmark::State& state) {
  for (auto _ : state) {
    // Copying a QString shares its text, so the floor pays for one block of Rec and not for new
    // direction texts.
    std::vector<Rec> copy = year();
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_WindYearFloor)->Unit(benchmark::kMillisecond);

void BM_WindYearIntoGraph(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state) {
    WindGraphData g;
    // strGraph returns the row to pass to the next call. The value left after the last record goes
    // to GraphInit, which has to wait until the records are in.
    int32_t row = 1;
    for (const Rec& r : year()) {
      row = g.strGraph(r.date, r.h, r.m, r.b, r.peak, r.ave, r.dir, row);
      // A full graph ends the feed early. The rest still runs on what was stored, and the rows
      // counter shows how far it got.
      if (g.full) break;
    }
    g.GraphInit(row);
    WindGraphView v(g);
    v.redraw();
    rows = size_t(g.list.count());
    benchmark::DoNotOptimize(v.graph.items.data());
  }
  state.counters["rows"] = double(rows);
  // This is the size of the struct alone; heap memory that a row might point to would not be
  // counted.
  state.counters["bytes_per_row"] = double(sizeof(WindGraphRow));
}
BENCHMARK(BM_WindYearIntoGraph)->Unit(benchmark::kMillisecond);

void BM_WindDayPrintPdf(benchmark::State& state) {
  WindGraphData g;
  int32_t row = 1;
  const DateTime d = *DateTime::fromParts(2024, 5, 1);
  for (int t = 0; t < 1440; ++t)
    row = g.strGraph(d, int16_t(t / 60), int16_t(t % 60), int16_t((t % 60 + 1) % 60), 3.0f, 2.0f, WindDirName(t % 17),
                     row);
  g.GraphInit(row);
  WindPageSource src;
  // src only points at the list inside g, so g has to outlive the last print.
  src.list = &g.list;
  src.Tstr = g.Tstr;
  src.Tcnt = g.Tcnt;
  src.dataPrint = 1;
  src.title = QStringLiteral("one day");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("day.pdf"));
  // Each call makes a new printer on the same path, so every run writes the whole PDF again over
  // the previous one.
  auto printOnce = [&] {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return printPages(printer, windPrintPages(src));
  };
  // One print before the timed loop keeps first-use costs out of the measurement.
  printOnce();
  for (auto _ : state)
    if (!printOnce()) state.SkipWithError("print failed");
}
BENCHMARK(BM_WindDayPrintPdf)->Unit(benchmark::kMillisecond);

// Built once and handed out by reference: the sort and preview benchmarks share this list,
// including whatever order the last sort left.
AlarmLogList& bigLog() {
  static AlarmLogList l = [] {
    AlarmLogList list;
    LogGridInit(list.grid);
    const int n = 100000;
    // Records occupy rows 1 to n, hence n + 1 rows; row 0 gets no record.
    list.grid.setRows(n + 1);
    static const char16_t* types[] = {u"強度", u"1分", u"10分", u"1時間", u"24時間"};
    for (int r = 1; r <= n; ++r) {
      // Fifty consecutive records share a date, so sorting by date meets many ties. The 64-bit
      // cast is needed because 40000 * 86400 already exceeds a 32-bit int.
      const DateTime d = DateTime::fromSecs(int64_t(40000 + r / 50) * 86400);
      list.grid.setText(r, 0, d.format(QStringLiteral("yyyy/MM/dd")));
      list.grid.setText(r, 1, QStringLiteral("%1:%2").arg(r % 24, 2, 10, QChar(u'0')).arg(r % 60, 2, 10, QChar(u'0')));
      // Scatters the amounts so they do not arrive sorted: r = 1 gives 919 / 10.0 = 91.9, r = 2
      // gives 83.8. The largest product, 791,900,000, still fits an int.
      list.grid.setText(r, 2, QString::number((r * 7919) % 1000 / 10.0) + QStringLiteral("mm"));
      list.grid.setText(r, 3, QString::fromUtf16(types[r % 5]));
      list.grid.setText(r, 4, QStringLiteral("1次"));
      list.grid.setText(r, 5, QStringLiteral("積算"));
      // Columns 6 to 9 repeat date, time, amount and type as bare numbers. For r = 100 the time
      // text is 04:40 and column 7 holds 440.
      list.grid.setText(r, 6, QString::number(d.days()));
      list.grid.setText(r, 7, QString::number((r % 24) * 100 + r % 60));
      list.grid.setText(r, 8, QString::number((r * 7919) % 1000 / 10.0));
      list.grid.setText(r, 9, QString::number(r % 5));
      list.grid.setText(r, 10, QStringLiteral("1"));
      list.grid.setText(r, 11, QStringLiteral("1"));
    }
    list.resetOrder();
    return list;
  }();
  return l;
}

void BM_AlarmLogSort100k(benchmark::State& state) {
  AlarmLogList& l = bigLog();
  bool up = true;
  for (auto _ : state) {
    l.selectColumn(int(state.range(0)));
    l.sort(up);
    // Flipping the direction makes the next pass reorder the list instead of sorting one already
    // in the wanted order.
    up = !up;
  }
}
BENCHMARK(BM_AlarmLogSort100k)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_AlarmLogPreviewPage(benchmark::State& state) {
  AlarmLogList& l = bigLog();
  AlarmLogPreview p(l);
  p.start(QStringLiteral("log"));
  for (auto _ : state) {
    // Once there is no next page the preview starts over, so the loop can run for any number of
    // iterations.
    if (!p.nextEnabled) p.start(QStringLiteral("log"));
    else p.next(QStringLiteral("log"));
  }
}
BENCHMARK(BM_AlarmLogPreviewPage)->Unit(benchmark::kMicrosecond);

const QString& yearFile() { return tvbench::windYearFile(); }

void BM_WindYearFileFloor(benchmark::State& state) {
  const QString& f = yearFile();
  for (auto _ : state) benchmark::DoNotOptimize(tvbench::readLines(f));
}
BENCHMARK(BM_WindYearFileFloor)->Unit(benchmark::kMillisecond);

void BM_WindYearOpenedFromFileMenu(benchmark::State& state) {
  // Fetched before the loop, so any work to create the file is not timed.
  const QString& f = yearFile();
  size_t rows = 0, bytes = 0;
  for (auto _ : state) {
    WindGraphWindow* w = openWindDataGraph(f);
    if (!w) {
      state.SkipWithError("not opened");
      // SkipWithError does not leave a range-based loop by itself; without the break the null
      // window would be dereferenced below.
      break;
    }
    rows = size_t(w->data.list.count());
    bytes = w->data.list.bytesPerRow();
    // Closing the window is not part of opening it, so the delete is untimed. The row figures are
    // read first because they live in the window.
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
  state.counters["bytes_per_row"] = double(bytes);
}
BENCHMARK(BM_WindYearOpenedFromFileMenu)->Unit(benchmark::kMillisecond);

const QString& logFile() { return tvbench::alarmLog100kFile(); }

void BM_AlarmLogOpenedFromFileMenu(benchmark::State& state) {
  const QString& f = logFile();
  for (auto _ : state) {
    AlarmLogWindow* w = openAlarmLog(f);
    if (!w) {
      state.SkipWithError("not opened");
      break;
    }
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AlarmLogOpenedFromFileMenu)->Unit(benchmark::kMillisecond);

// Sorting the opened window's list by each column (the shortcut menu).
void BM_AlarmLogWindowSort(benchmark::State& state) {
  // Static because the function is entered again for each column and possibly for trial runs; they
  // all reuse one opened window.
  static AlarmLogWindow* w = openAlarmLog(logFile());
  bool up = true;
  for (auto _ : state) {
    // The sort commands take no column, so the press and release on it must come first to tell the
    // window which one is meant.
    w->msfLog_MouseDown(Qt::LeftButton, int(state.range(0)));
    w->msfLog_MouseUp(int(state.range(0)));
    if (up) w->mnuScutSortUp_Click();
    else w->mnuScutSortDown_Click();
    up = !up;
  }
}
BENCHMARK(BM_AlarmLogWindowSort)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed. A value already
  // set is kept, so the run can still use a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
