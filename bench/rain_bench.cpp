// Speed and memory of rain observation:
//  - one minute close with nine periods up to 96 hours, in continuous rain
//    and in dry weather,
//  - loading ten years of hourly rain into the hourly list, with the rain
//    screen's window (offscreen) and without one, each against a raw read of
//    the same file (read it, count its lines) timed in the same run,
//  - the cost per record and the bytes per stored row for 1, 10 and 100 years,
//  - the rain screen's opening on twenty years of hours: its time and how
//    many times over it reads the file,
//  - thirty simulated days of observation: live heap and allocations per day.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

#include "bench_files.h"
#include "common/app_state.h"
#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/progress.h"
#include "common/screens.h"
#include "platform/settings_store.h"
#include "rain/rain_engine.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "shell/main_window.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"

// ---- heap accounting ----
// Live heap bytes come from the allocator itself (Qt's texts are allocated
// with malloc, not new); 'new' calls are counted here.
namespace {
std::atomic<long long> g_allocs{0};
long long liveHeap() { return static_cast<long long>(mallinfo2().uordblks); }
long long rssKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0;
}
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  ++g_allocs;
  return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace tv;

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::fromParts(y, mo, d, h, mi, s); }

void nineLongPeriods() {
  SettingVars& v = vars();
  const int16_t minutes[9] = {60, 180, 360, 720, 1440, 2880, 4320, 5040, 5760};
  for (int k = 0; k < 9; ++k) v.DispPeriod[static_cast<size_t>(k)] = minutes[k];
  v.DispPeriodCnt = 9;
  for (size_t k = 1; k <= 9; ++k) {
    v.SekiAlarm1[k] = 50;
    v.SekiAlarm2[k] = 100;
    v.RenAlarm1[k] = 50;
    v.RenAlarm2[k] = 100;
    v.SekiAlarmOn[k] = 1;
    v.RenAlarmOn[k] = 1;
    v.DryTime[k] = 60;
  }
}

// The ring: range(0) = 0 dry (no rain in four days), 1 rain in every minute
// (the slowest case).
void fillRing(RainEngine& e, bool wet) {
  for (int i = 0; i < RainEngine::kRingMinutes; ++i)
    e.MinuteBuffer[static_cast<size_t>(i)] = wet ? 0.5f : 0.0f;
}

void BM_EngineMinuteClose(benchmark::State& state) {
  resetVars();
  nineLongPeriods();
  RainEngine engine;
  fillRing(engine, state.range(0) != 0);
  for (auto _ : state) {
    engine.MinuteRain = state.range(0) ? 0.5f : 0.0f;
    engine.closeMinute();
    engine.UryouCalc();
    for (int k = 1; k <= 9; ++k) {
      benchmark::DoNotOptimize(engine.SekiAlarmChk(engine.SekiTotal[static_cast<size_t>(k)], vars().DispPeriod[static_cast<size_t>(k - 1)]));
      benchmark::DoNotOptimize(engine.RenAlarmChk(engine.RenTotal[static_cast<size_t>(k)], vars().DispPeriod[static_cast<size_t>(k - 1)]));
    }
    app().AlarmMailText.clear();
  }
}
BENCHMARK(BM_EngineMinuteClose)->Arg(0)->Arg(1)->ArgName("wet")->Unit(benchmark::kMicrosecond);

// The whole close of the screen without a window: ring, totals, display
// texts and colours, alarm window decision, alarm-log decisions.
void BM_ScreenMinuteClose(benchmark::State& state) {
  resetVars();
  resetAppState();
  nineLongPeriods();
  vars().AutoSave = {0, 0, 0, 0};
  RainObservation obs;
  obs.randomIntensity = [] { return 10; };
  prgClock().restore(at(2004, 5, 1, 12));
  obs.Form_Load();
  fillRing(obs.engine, state.range(0) != 0);
  for (auto _ : state) {
    obs.engine.MinuteRain = state.range(0) ? 0.5f : 0.0f;
    obs.MinuteProc();
    app().AlarmMailText.clear();
  }
  obs.Form_Unload();
}
BENCHMARK(BM_ScreenMinuteClose)->Arg(0)->Arg(1)->ArgName("wet")->Unit(benchmark::kMicrosecond);

class ListTarget : public RainLoadTarget {
 public:
  bool MeaFlag() const override { return true; }
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }
};

// ---- loading hourly rain ----

// A file of 'years' years of hourly records (365 days a year), written as
// the screen writes them; every seventh hour has rain.
QString hourlyFile(const QTemporaryDir& dir, int years) {
  const QString file = dir.filePath(QStringLiteral("rData%1.csv").arg(years));
  if (QFile::exists(file)) return file;
  QByteArray bytes;
  const int records = years * 8760;
  bytes.reserve(static_cast<qsizetype>(records) * 25);
  const DateTime first = at(1901, 1, 1);
  char line[64];
  QDate day;
  int64_t lastDays = -1;
  for (int i = 0; i < records; ++i) {
    const DateTime t = first.addSecs(int64_t(i) * 3600);
    if (t.days() != lastDays) {
      lastDays = t.days();
      day = t.date();
    }
    const float v = (i % 7 == 0) ? 0.5f * static_cast<float>(i % 11) : 0.0f;
    const int n = std::snprintf(line, sizeof line, "%04d/%02d/%02d,%02d:59,%.1f,,,\r\n", day.year(), day.month(),
                                day.day(), t.hour(), static_cast<double>(v));
    bytes.append(line, n);
  }
  QFile f(file);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return file;
}

// The floor: read the whole file and count its lines.
double rawReadMs(const QString& file, int64_t* lines = nullptr) {
  const auto t0 = std::chrono::steady_clock::now();
  const QByteArray name = QFile::encodeName(file);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buf;
  int64_t n = 0;
  if (fd >= 0) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    buf.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < buf.size()) {
      const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    ::close(fd);
    n = std::count(buf.begin(), buf.end(), '\n');
  }
  benchmark::DoNotOptimize(n);
  if (lines) *lines = n;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void loadSettings() {
  resetVars();
  vars().DispPeriod[0] = 60;
  vars().SekiAlarm1[1] = 2;
  vars().SekiAlarm2[1] = 4;
  vars().AutoSave = {0, 0, 0, 0};
}

QTemporaryDir& benchDir() {
  static QTemporaryDir dir;
  return dir;
}

// Without a window: the file into a list, range(0) years. Reports the raw
// read of the same file, the ratio, the cost per record and the bytes per
// stored row.
void BM_LoadHourlyList(benchmark::State& state) {
  loadSettings();
  const int years = static_cast<int>(state.range(0));
  const QString file = hourlyFile(benchDir(), years);
  const int records = years * 8760;
  ListTarget target;
  std::vector<double> raw, load;
  double bytesPerRow = 0, heapPerRow = 0;
  for (auto _ : state) {
    raw.push_back(rawReadMs(file));
    const long long heap0 = liveHeap();
    const auto t0 = std::chrono::steady_clock::now();
    ListGrid grid;
    const int32_t rows = RainDataLoad(file, target, 2, &grid);
    load.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (rows != records) state.SkipWithError("rows missing");
    bytesPerRow = static_cast<double>(grid.storedBytes()) / rows;
    heapPerRow = static_cast<double>(liveHeap() - heap0) / rows;
    benchmark::DoNotOptimize(grid.rows());
  }
  const double r = median(raw), l = median(load);
  state.counters["records"] = records;
  state.counters["raw_ms"] = r;
  state.counters["load_ms"] = l;
  state.counters["ratio"] = l / r;
  state.counters["ns_per_record"] = l * 1e6 / records;
  state.counters["stored_B_per_row"] = bytesPerRow;
  state.counters["heap_B_per_row"] = heapPerRow;
}
BENCHMARK(BM_LoadHourlyList)->Arg(1)->Arg(10)->Arg(100)->ArgName("years")->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// With the rain screen's window (offscreen, status bar and progress bar on,
// the list view attached), ten years. Two figures per run:
//  - load_ms: the file read into the hourly list of the open window, its
//    progress bar and status text going, until the window is drawn with the
//    list (RainDataLoad as the screen calls it at its open, then one pass of
//    the event loop); ratio is this against the raw read;
//  - open_ms: the whole open from the menu's point of view (the window made
//    and shown, the load, the drawing).
void BM_LoadHourlyWindow(benchmark::State& state) {
  loadSettings();
  resetAppState();
  const QString file = hourlyFile(benchDir(), 10);
  vars().DataFile[0] = file;
  const int records = 10 * 8760;
  // The clock stands in the hour after the last record: nothing to fill.
  const DateTime last = at(1901, 1, 1).addSecs(int64_t(records - 1) * 3600);
  auto main = std::make_unique<MainWindow>();
  main->show();
  std::vector<double> raw, load, open;
  for (auto _ : state) {
    prgClock().restore(last.addSecs(3600));
    QPointer<RainWindow> window;
    auto obs = std::make_shared<RainObservation>([&](RainObservation& o) -> RainView* {
      window = new RainWindow(o, /*realTimer*/ false);
      window->menus().setChecked(QStringLiteral("mnuViewStatus"), true);
      return window;
    });
    obs->randomIntensity = [] { return 3; };
    screens().rain = obs;
    raw.push_back(rawReadMs(file));
    auto t0 = std::chrono::steady_clock::now();
    obs->FirstDataLoad();
    QApplication::processEvents();
    open.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (app().RainDataCnt != records) state.SkipWithError("rows missing");
    raw.push_back(rawReadMs(file));
    t0 = std::chrono::steady_clock::now();
    const int32_t rows = RainDataLoad(file, *obs, 2, &obs->msfList);
    QApplication::processEvents();
    load.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (rows != records) state.SkipWithError("rows missing");
    state.PauseTiming();
    if (window) window->closeFor(CloseReason::Code);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screens().rain.reset();
    obs.reset();
    state.ResumeTiming();
  }
  main.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double r = median(raw), l = median(load);
  state.counters["records"] = records;
  state.counters["raw_ms"] = r;
  state.counters["load_ms"] = l;
  state.counters["ratio"] = l / r;
  state.counters["open_ms"] = median(open);
}
BENCHMARK(BM_LoadHourlyWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bytes this process has read from files so far (the system's count:
// every read, whichever reader made it).
long long bytesReadSoFar() {
  QFile f(QStringLiteral("/proc/self/io"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return 0;
}

// The rain screen's opening without its window (the load, the fill, the
// hours the totals count, the notices) on twenty years of hours (175,200
// lines, 4.4 MB), the clock in the hour after the last record (nothing to
// fill) or a day later (24 hours to fill), records saved. The time is the
// opening's; read_x is how many times over it read the file (the bytes it
// read against the file's size).
void BM_OpenRainScreen(benchmark::State& state) {
  loadSettings();
  resetAppState();
  vars().AutoSave = {1, 0, 0, 0};
  const int years = 20;
  const QString source = hourlyFile(benchDir(), years);
  const QString file = benchDir().filePath(QStringLiteral("rDataOpen.csv"));
  vars().DataFile[0] = file;
  const DateTime last = at(1901, 1, 1).addSecs(int64_t(years) * 8760 * 3600 - 3600);
  const int64_t fill = state.range(0);
  const double size = static_cast<double>(QFileInfo(source).size());
  std::vector<double> readX;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(file);
    QFile::copy(source, file);
    prgClock().restore(last.addSecs((fill + 1) * 3600 + 600));
    auto obs = std::make_unique<RainObservation>();
    const long long before = bytesReadSoFar();
    state.ResumeTiming();
    obs->FirstDataLoad();
    state.PauseTiming();
    readX.push_back(static_cast<double>(bytesReadSoFar() - before) / size);
    if (app().RainDataCnt != years * 8760 + fill) state.SkipWithError("rows missing");
    obs->Form_Unload();
    obs.reset();
    resetAppState();
    state.ResumeTiming();
  }
  state.counters["read_x"] = median(readX);
}
BENCHMARK(BM_OpenRainScreen)->Arg(0)->Arg(24)->ArgName("fill_hours")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Thirty simulated days of the headless screen with rain every day: the live
// heap after each day and the allocations made per day. The hourly list
// grows by 24 rows a day by design; everything else stays flat.
void BM_SoakThirtyDays(benchmark::State& state) {
  for (auto _ : state) {
    resetVars();
    resetAppState();
    QTemporaryDir dir;
    SettingVars& v = vars();
    v.DataFile[0] = dir.filePath(QStringLiteral("rData.csv"));
    v.LogFile = {dir.filePath(QStringLiteral("rLog.csv")), dir.filePath(QStringLiteral("aLog.csv"))};
    v.AutoSave = {1, 1, 0, 0};
    nineLongPeriods();
    for (size_t k = 1; k <= 9; ++k) v.SekiAlarm1[k] = 2;
    RainObservation obs;
    obs.randomIntensity = [] { return 10; };
    prgClock().restore(at(2004, 5, 1));
    obs.FirstDataLoad();
    obs.mnuFileMeaStart_Click();
    long long liveDay1 = 0, allocsDay1 = 0, rssDay1 = 0;
    const long long allocsStart = g_allocs;
    long long allocsDay2Start = 0;
    for (int day = 1; day <= 30; ++day) {
      const DateTime end = at(2004, 5, 1).addDays(day);
      while (prgClock().now() < end) {
        obs.timRs_Timer();
        const ProgramClock& c = prgClock();
        if (c.PrgSecond == 0 && c.PrgHour % 6 == 0 && c.PrgMinute < 10) obs.cmdPals_Click();
      }
      app().AlarmMailText.clear();  // the mail would have taken it
      if (day == 1) {
        liveDay1 = liveHeap();
        rssDay1 = rssKb();
        allocsDay1 = g_allocs - allocsStart;
        allocsDay2Start = g_allocs;
      }
    }
    const long long liveDay30 = liveHeap();
    state.counters["rss_kB_day1"] = static_cast<double>(rssDay1);
    state.counters["rss_kB_day30"] = static_cast<double>(rssKb());
    state.counters["live_kB_day1"] = static_cast<double>(liveDay1) / 1024.0;
    state.counters["live_kB_day30"] = static_cast<double>(liveDay30) / 1024.0;
    state.counters["live_growth_B_per_day"] = static_cast<double>(liveDay30 - liveDay1) / 29.0;
    state.counters["list_rows"] = app().RainDataCnt;
    state.counters["new_calls_day1"] = static_cast<double>(allocsDay1);
    state.counters["new_calls_per_day_2_30"] = static_cast<double>(g_allocs - allocsDay2Start) / 29.0;
    obs.Form_Unload();
  }
}
BENCHMARK(BM_SoakThirtyDays)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  tvbench::useScratchStateFolder();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setSettingsStore(std::make_shared<MemorySettingsStore>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
