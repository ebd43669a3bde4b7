// What the operator waits for when a file or a download becomes a window:
// from the chosen name (or the graph command of a finished download)
// through the reader, the window shown in the main window with its
// progress bar and status texts, and the events the load yields to, until
// the window's first complete paint. The figures are the CPU time of the
// whole process, as the operator's computer spends it.
//
// first_ms is what a freshly started program spends on its first open: the
// benchmark starts itself again as a child process that makes the main
// window, opens that one path once and reports (the file is already in the
// page cache, as after the operator's last look at it). first_rss_mb is how
// much the child's resident memory grew over that open.
//
// Beside it, medians over the iterations of this process, on the same bytes:
//  - path_ms: the same open again and again, heap and caches warm,
//  - model_ms: the same open with no main window (reader and window's
//    model only, no window shown),
//  - read_ms: a plain line-by-line read of the same file (for a download, a
//    plain copy of the texts of its records),
// and the ratios path_x_read, model_x_read and around_x_model (what the
// path costs beyond the model, against the model and its read together).
//
// Run it on an X display (DISPLAY set) to measure what the operator sees;
// without one it runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFont>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <map>
#include <optional>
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

// The resident memory of this process.
double residentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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

// One whole-path benchmark: 'file' names the file opened (written on its
// first call; none for a download), 'prepare' sets the program up before
// each open, 'open' runs the route and returns the window to wait for,
// 'modelOnly' runs the same open with no main window, 'read' is the
// reference read. 'key' names the case to a child process.
struct PathCase {
  std::string key;
  int16_t model;
  std::function<QString()> file;
  std::function<void(Program&)> prepare;
  std::function<QWidget*(Program&, const QString& file)> open;
  std::function<void(const QString& file)> modelOnly;
  std::function<void(const QString& file)> read;
};

// What one open cost a fresh process.
struct FreshOpen {
  bool ok = false;
  double cpuMs = 0, residentMb = 0;
  std::string error;
};

constexpr char kFreshArg[] = "--fresh-open=";
constexpr char kFileArg[] = "--fresh-file=";

// In the child: the program started as it starts, then the one open.
FreshOpen freshOpenHere(const PathCase& c, const QString& file) {
  FreshOpen out;
  Program p(c.model);
  if (c.prepare) c.prepare(p);
  Program::settle();
  // The main window painted and idle first: its first paint, fonts and
  // frame are the program's start, not the open.
  const bool mainPainted = p.untilPainted(p.main.get());
  const int messagesBefore = p.messages->count;
  const double m0 = residentMb();
  const double t0 = cpuMs();
  QWidget* w = c.open(p, file);
  const bool painted = w && p.untilPainted(w);
  out.cpuMs = cpuMs() - t0;
  out.residentMb = residentMb() - m0;
  out.ok = mainPainted && painted && p.messages->count == messagesBefore;
  if (!mainPainted) out.error = "the main window did not paint";
  else if (!painted) out.error = "the window did not open or paint";
  else if (!out.ok) out.error = p.messages->last.toStdString();
  return out;
}

// In the benchmark: the same open in a child process of its own (once per
// case and run).
FreshOpen freshOpen(const PathCase& c, const QString& file) {
  static std::map<std::string, FreshOpen> done;
  if (auto it = done.find(c.key); it != done.end()) return it->second;
  FreshOpen out;
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kFreshArg) + QString::fromStdString(c.key), QString::fromLatin1(kFileArg) + file});
  if (!child.waitForFinished(120000)) {
    out.error = "the child process did not finish";
  } else {
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    if (parts.size() == 3 && parts[0] == QStringLiteral("ok")) {
      out.ok = true;
      out.cpuMs = parts[1].toDouble();
      out.residentMb = parts[2].toDouble();
    } else {
      out.error = "the child process failed: " + parts.join(u' ').toStdString();
    }
  }
  done.emplace(c.key, out);
  return out;
}

void runPath(benchmark::State& state, const PathCase& c) {
  const QString file = c.file ? c.file() : QString();
  const FreshOpen fresh = freshOpen(c, file);
  if (!fresh.ok) {
    state.SkipWithError(fresh.error.c_str());
    for (auto _ : state) {
    }
    return;
  }
  Program p(c.model);
  if (c.prepare) c.prepare(p);
  std::vector<double> path, model, read;
  for (auto _ : state) {
    state.PauseTiming();
    const double r0 = cpuMs();
    c.read(file);
    read.push_back(cpuMs() - r0);
    Frame* f = frame();
    setFrame(nullptr);
    const double m0 = cpuMs();
    c.modelOnly(file);
    model.push_back(cpuMs() - m0);
    setFrame(f);
    Program::settle();
    const int messagesBefore = p.messages->count;
    state.ResumeTiming();

    const double p0 = cpuMs();
    QWidget* w = c.open(p, file);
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
  state.counters["first_ms"] = fresh.cpuMs;
  state.counters["first_rss_mb"] = fresh.residentMb;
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

// A file opened through a File menu item: the chooser answers the file,
// the window of type W is the one waited for; 'open' is the same open with
// no main window.
template <class W>
PathCase fileOpen(const char* key, int16_t model, const QString& (*file)(), const char* item,
                  W* (*open)(const QString&)) {
  return {key,
          model,
          [file] { return file(); },
          nullptr,
          [item](Program& p, const QString& name) -> QWidget* {
            p.files->name = name;
            p.main->trigger(QString::fromLatin1(item));
            return qobject_cast<W*>(p.main->activeChild());
          },
          [open](const QString& name) { dropped(open(name)); },
          [](const QString& name) { benchmark::DoNotOptimize(tvbench::readLines(name)); }};
}

PathCase rainTenYears() {
  return fileOpen("RainTenYearsIntoGraph", MdlRain, &tvbench::rainTenYearsFile, "mnuFileOpen", &openRainDataGraph);
}
PathCase windYear() {
  return fileOpen("WindYearIntoGraph", MdlWind, &tvbench::windYearFile, "mnuFileOpen", &openWindDataGraph);
}
PathCase alarmLog100k() {
  return fileOpen("AlarmLog100kIntoList", MdlRain, &tvbench::alarmLog100kFile, "mnuFileOpenLog", &openAlarmLog);
}

void BM_PathRainTenYearsIntoGraph(benchmark::State& state) { runPath(state, rainTenYears()); }
BENCHMARK(BM_PathRainTenYearsIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathWindYearIntoGraph(benchmark::State& state) { runPath(state, windYear()); }
BENCHMARK(BM_PathWindYearIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathAlarmLog100kIntoList(benchmark::State& state) { runPath(state, alarmLog100k()); }
BENCHMARK(BM_PathAlarmLog100kIntoList)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// ---- a finished download converted into its graph (the graph command of
// the download screen), a month of hour records or of 1-minute periods.

const RainLogLists& rainMonth() { return tvbench::rainMonthDownload(); }

const AnemoLogGrid& windMonth() { return tvbench::windMonthDownload(); }

RainDownloadScreen& rainDownload() { return static_cast<RainDownloadScreen&>(*screens().downLoad); }
WindDownloadScreen& windDownload() { return static_cast<WindDownloadScreen&>(*screens().anemoDownLoad); }

PathCase rainDownloadGraph() {
  return {"RainDownloadIntoGraph", MdlRain, nullptr,
          [](Program& p) {
            if (!rainDownload().window()) p.main->trigger(QStringLiteral("mnuViewLoad"));
            if (RainDownloadWindow* w = rainDownload().window()) w->lists = rainMonth();
            rainDownload().rRealFlg = 0;
            rainDownload().dLoadFlag_ = 0;
          },
          [](Program& p, const QString&) -> QWidget* {
            RainDownloadWindow* w = rainDownload().window();
            if (!w) return nullptr;
            w->mnuViewGraph_Click();
            return qobject_cast<RainGraphWindow*>(p.main->activeChild());
          },
          [](const QString&) {
            // The graph window filled as the download's graph command fills
            // it, never shown.
            const RainLogConversion c = LogDataConvert(rainMonth());
            auto* w = new RainGraphWindow;
            w->LoggerGraphSet(c.rows);
            dropped(w);
          },
          [](const QString&) {
            const RainLogLists& l = rainMonth();
            std::vector<QString> copy;
            for (const QStringList* list : {&l.lstData, &l.lstDate, &l.lstDammy[0], &l.lstDammy[1],
                                            &l.lstDammy[2], &l.lstDammy[3], &l.lstDammy[4]})
              for (const QString& s : *list) copy.emplace_back(s.constData(), s.size());
            benchmark::DoNotOptimize(copy.data());
          }};
}

PathCase windDownloadGraph() {
  return {"WindDownloadIntoGraph", MdlWind, nullptr,
          [](Program& p) {
            if (!windDownload().window()) p.main->trigger(QStringLiteral("mnuViewAnemoLoad"));
            if (WindDownloadWindow* w = windDownload().window()) tvbench::windMonthDownloadInto(w->grid);
            windDownload().aRealFlg = 0;
            windDownload().dLoadFlag_ = 0;
          },
          [](Program& p, const QString&) -> QWidget* {
            WindDownloadWindow* w = windDownload().window();
            if (!w) return nullptr;
            w->mnuViewGraph_Click();
            return qobject_cast<WindGraphWindow*>(p.main->activeChild());
          },
          [](const QString&) {
            const auto rows = anemoGridRows(windMonth().msfList);
            if (!rows) return;
            auto* w = new WindGraphWindow;
            w->LoggerGraphSet(*rows);
            dropped(w);
          },
          [](const QString&) {
            const ListGrid& g = windMonth().msfList;
            std::vector<QString> copy;
            copy.reserve(size_t(g.rows()) * size_t(g.cols()));
            for (int32_t r = 0; r < g.rows(); ++r)
              for (int c = 0; c < g.cols(); ++c) copy.push_back(g.text(r, c));
            benchmark::DoNotOptimize(copy.data());
          }};
}

void BM_PathRainDownloadIntoGraph(benchmark::State& state) { runPath(state, rainDownloadGraph()); }
BENCHMARK(BM_PathRainDownloadIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PathWindDownloadIntoGraph(benchmark::State& state) { runPath(state, windDownloadGraph()); }
BENCHMARK(BM_PathWindDownloadIntoGraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The child process's part: the case the arguments name, opened once; its
// figures on standard output ("ok <cpu ms> <resident MB grown>").
std::optional<int> runFreshChild(int argc, char** argv) {
  std::string key;
  QString file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind(kFreshArg, 0) == 0) key = a.substr(sizeof kFreshArg - 1);
    else if (a.rfind(kFileArg, 0) == 0) file = QString::fromLocal8Bit(a.substr(sizeof kFileArg - 1));
  }
  if (key.empty()) return std::nullopt;
  for (const PathCase& c : {rainTenYears(), windYear(), alarmLog100k(), rainDownloadGraph(), windDownloadGraph()}) {
    if (c.key != key) continue;
    const FreshOpen f = freshOpenHere(c, file);
    if (!f.ok) {
      std::printf("failed %s\n", f.error.c_str());
      return 1;
    }
    std::printf("ok %.3f %.3f\n", f.cpuMs, f.residentMb);
    return 0;
  }
  std::printf("failed no case %s\n", key.c_str());
  return 1;
}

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
  if (const std::optional<int> child = runFreshChild(argc, argv)) {
    std::fflush(stdout);
    return *child;
  }
  benchmark::AddCustomContext("platform", QApplication::platformName().toStdString());
  benchmark::AddCustomContext("first_ms", "a fresh process's first open (its file already in the page cache)");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
