// What the operator waits for when a file or a download becomes a window:
// from the chosen name (or the graph command of a finished download)
// through the reader, the window shown in the main window with its
// progress bar and status texts, and the events the load yields to, until
// the window's first complete paint. The figure is the CPU time of the
// whole process, as the operator's computer spends it.
//
// Beside each figure, in the same run and on the same bytes:
//  - model_ms: the same open with no main window (reader and window's
//    model only, nothing shown),
//  - read_ms: a plain line-by-line read of the same file (for a download, a
//    plain copy of the texts of its records),
// and the ratios path_x_read, model_x_read and around_x_model (what the
// path costs beyond the model, against the model and its read together).
// All figures are medians over the iterations, but first_ms: the first open
// of the run, as a freshly started program meets it when the benchmark
// runs alone (--benchmark_filter).
//
// Run it on an X display (DISPLAY set) to measure what the operator sees;
// without one it runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "bench_files.h"
#include "common/app_state.h"
#include "common/child_window.h"
#include "common/frame.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "common/rain_graph_link.h"
#include "common/wind_graph_link.h"
#include "graph/alarm_log_window.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_windows.h"
#include "logger/rain_download_window.h"
#include "logger/rain_log.h"
#include "logger/wind_download_window.h"
#include "logger/wind_log.h"
#include "platform/seams.h"
#include "platform/settings_store.h"
#include "shell/child_menus.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"

using namespace tv;

namespace {

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The file chooser answers with the name the benchmark set; every message
// is counted (none is expected on these paths).
class ChosenFile : public FileDialogSeam {
 public:
  QString name;
  QString choose(const FileRequest&) override { return name; }
};
class CountedMessages : public MessageSeam {
 public:
  int count = 0;
  QString last;
  int show(const QString& text, int style, const QString&) override {
    ++count;
    last = text;
    return (style & 7) == MsgBtnYesNo || (style & 7) == MsgBtnYesNoCancel ? MsgYes : MsgOK;
  }
};

// Sees the first paint of a window (or anything inside it) once armed.
class PaintWatch : public QObject {
 public:
  QPointer<QWidget> target;
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && target && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w == target || target->isAncestorOf(w)) painted = true;
    }
    return false;
  }
};

// The program's main window with the model 'model', as the program starts it.
struct Program {
  std::shared_ptr<ChosenFile> files = std::make_shared<ChosenFile>();
  std::shared_ptr<CountedMessages> messages = std::make_shared<CountedMessages>();
  std::unique_ptr<MainWindow> main;
  PaintWatch watch;

  explicit Program(int16_t model) {
    auto store = std::make_shared<MemorySettingsStore>();
    store->map["Default"] = "1";
    setSettingsStore(store);
    seams().files = files;
    seams().message = messages;
    app().ModelCode = model;
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    settle();
    qApp->installEventFilter(&watch);
  }
  ~Program() {
    qApp->removeEventFilter(&watch);
    main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Processes events until 'w' has painted once more, then until idle;
  // false when it did not paint within a few seconds.
  bool untilPainted(QWidget* w) {
    watch.target = w;
    watch.painted = false;
    if (w) w->update();
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    watch.target = nullptr;
    return watch.painted;
  }
  // Closes the windows an open made (a download screen stays).
  void closeOpened() {
    for (ChildWindow* c : main->children())
      if (c->kind() != WindowKind::RainDownload && c->kind() != WindowKind::WindDownload) c->closeFor(CloseReason::Code);
    settle();
  }
};

// One whole-path benchmark: 'prepare' sets the program up before each
// open, 'open' runs the route and returns the window to wait for,
// 'modelOnly' runs the same open with no main window, 'read' is the
// reference read.
struct PathCase {
  std::string name;
  int16_t model;
  std::function<void(Program&)> prepare;
  std::function<QWidget*(Program&)> open;
  std::function<void()> modelOnly;
  std::function<void()> read;
};

void runPath(benchmark::State& state, const PathCase& c) {
  Program p(c.model);
  if (c.prepare) c.prepare(p);
  std::vector<double> path, model, read;
  for (auto _ : state) {
    state.PauseTiming();
    const double r0 = cpuMs();
    c.read();
    read.push_back(cpuMs() - r0);
    Frame* f = frame();
    setFrame(nullptr);
    const double m0 = cpuMs();
    c.modelOnly();
    model.push_back(cpuMs() - m0);
    setFrame(f);
    Program::settle();
    const int messagesBefore = p.messages->count;
    state.ResumeTiming();

    const double p0 = cpuMs();
    QWidget* w = c.open(p);
    const bool painted = w && p.untilPainted(w);
    path.push_back(cpuMs() - p0);

    state.PauseTiming();
    if (!painted) state.SkipWithError("the window did not open or paint");
    if (p.messages->count != messagesBefore) state.SkipWithError(qPrintable(p.messages->last));
    if (c.prepare) c.prepare(p);
    p.closeOpened();
    state.ResumeTiming();
    if (!painted) break;
  }
  const double pathMs = median(path), modelMs = median(model), readMs = median(read);
  // The very first open of the run, before any of this path's memory,
  // fonts and windows were used once.
  static std::map<std::string, double> first;
  if (!path.empty()) first.emplace(c.name, path.front());
  state.counters["first_ms"] = first.count(c.name) ? first[c.name] : 0;
  state.counters["path_ms"] = pathMs;
  state.counters["model_ms"] = modelMs;
  state.counters["read_ms"] = readMs;
  state.counters["path_x_read"] = readMs > 0 ? pathMs / readMs : 0;
  state.counters["model_x_read"] = readMs > 0 ? modelMs / readMs : 0;
  state.counters["around_x_model"] = modelMs + readMs > 0 ? (pathMs - modelMs) / (modelMs + readMs) : 0;
}

// A model-only open: the window made, filled and dropped, never shown.
template <class W>
void dropped(W* w) {
  delete w;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A file opened through a File menu item: the chooser answers 'file', the
// window of type W is the one waited for; 'open' is the same open with no
// main window.
template <class W>
PathCase fileOpen(const char* name, int16_t model, const QString& file, const char* item,
                  W* (*open)(const QString&)) {
  return {name, model, nullptr,
          [&file, item](Program& p) -> QWidget* {
            p.files->name = file;
            p.main->trigger(QString::fromLatin1(item));
            return qobject_cast<W*>(p.main->activeChild());
          },
          [&file, open] { dropped(open(file)); },
          [&file] { benchmark::DoNotOptimize(tvbench::readLines(file)); }};
}

void BM_PathRainTenYearsIntoGraph(benchmark::State& state) {
  runPath(state, fileOpen("rain ten years", MdlRain, tvbench::rainTenYearsFile(), "mnuFileOpen", &openRainDataGraph));
}
BENCHMARK(BM_PathRainTenYearsIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathWindYearIntoGraph(benchmark::State& state) {
  runPath(state, fileOpen("wind year", MdlWind, tvbench::windYearFile(), "mnuFileOpen", &openWindDataGraph));
}
BENCHMARK(BM_PathWindYearIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathAlarmLog100kIntoList(benchmark::State& state) {
  runPath(state, fileOpen("alarm log", MdlRain, tvbench::alarmLog100kFile(), "mnuFileOpenLog", &openAlarmLog));
}
BENCHMARK(BM_PathAlarmLog100kIntoList)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// ---- a finished download converted into its graph (the graph command of
// the download screen), a month of hour records or of 1-minute periods.

const RainLogLists& rainMonth() { return tvbench::rainMonthDownload(); }

const AnemoLogGrid& windMonth() { return tvbench::windMonthDownload(); }

RainDownloadScreen& rainDownload() { return static_cast<RainDownloadScreen&>(*screens().downLoad); }
WindDownloadScreen& windDownload() { return static_cast<WindDownloadScreen&>(*screens().anemoDownLoad); }

void BM_PathRainDownloadIntoGraph(benchmark::State& state) {
  runPath(state, {"rain download", MdlRain,
                  [](Program& p) {
                    if (!rainDownload().window()) p.main->trigger(QStringLiteral("mnuViewLoad"));
                    if (RainDownloadWindow* w = rainDownload().window()) w->lists = rainMonth();
                    rainDownload().rRealFlg = 0;
                    rainDownload().dLoadFlag_ = 0;
                  },
                  [](Program& p) -> QWidget* {
                    RainDownloadWindow* w = rainDownload().window();
                    if (!w) return nullptr;
                    w->mnuViewGraph_Click();
                    return qobject_cast<RainGraphWindow*>(p.main->activeChild());
                  },
                  [] {
                    const RainLogConversion c = LogDataConvert(rainMonth());
                    dropped(loggerRainGraphFactory()(c.rows));
                  },
                  [] {
                    const RainLogLists& l = rainMonth();
                    std::vector<QString> copy;
                    for (const QStringList* list : {&l.lstData, &l.lstDate, &l.lstDammy[0], &l.lstDammy[1],
                                                    &l.lstDammy[2], &l.lstDammy[3], &l.lstDammy[4]})
                      for (const QString& s : *list) copy.emplace_back(s.constData(), s.size());
                    benchmark::DoNotOptimize(copy.data());
                  }});
}
BENCHMARK(BM_PathRainDownloadIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathWindDownloadIntoGraph(benchmark::State& state) {
  runPath(state, {"wind download", MdlWind,
                  [](Program& p) {
                    if (!windDownload().window()) p.main->trigger(QStringLiteral("mnuViewAnemoLoad"));
                    if (WindDownloadWindow* w = windDownload().window()) tvbench::windMonthDownloadInto(w->grid);
                    windDownload().aRealFlg = 0;
                    windDownload().dLoadFlag_ = 0;
                  },
                  [](Program& p) -> QWidget* {
                    WindDownloadWindow* w = windDownload().window();
                    if (!w) return nullptr;
                    w->mnuViewGraph_Click();
                    return qobject_cast<WindGraphWindow*>(p.main->activeChild());
                  },
                  [] {
                    const auto rows = anemoGridRows(windMonth().msfList);
                    if (rows) dropped(loggerWindGraphFactory()(*rows));
                  },
                  [] {
                    const ListGrid& g = windMonth().msfList;
                    std::vector<QString> copy;
                    copy.reserve(size_t(g.rows()) * size_t(g.cols()));
                    for (int32_t r = 0; r < g.rows(); ++r)
                      for (int c = 0; c < g.cols(); ++c) copy.push_back(g.text(r, c));
                    benchmark::DoNotOptimize(copy.data());
                  }});
}
BENCHMARK(BM_PathWindDownloadIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // On an X display when there is one, as the operator sees it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The program's own start: its font and the windows it installs.
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPointSizeF(9);
  QApplication::setFont(font);
  installMenuRules();
  installRainGraphs();
  installWindGraphs();
  installLoggerDownloads();
  benchmark::AddCustomContext("platform", QApplication::platformName().toStdString());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
