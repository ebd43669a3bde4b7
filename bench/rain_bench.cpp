// Speed and memory of rain observation:
//  - one minute close with nine periods up to 96 hours,
//  - loading a ten-year rain data file into the hourly list,
//  - thirty simulated days of observation: live heap and allocations per day.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

#include <QList>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "common/progress.h"
#include "platform/settings_store.h"
#include "rain/rain_engine.h"
#include "rain/rain_observation.h"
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

// The ring: range(0) = 0 dry, 1 rain in every minute (the slowest case).
void fillRing(RainEngine& e, bool wet) {
  for (int i = 0; i < RainEngine::kRingMinutes; ++i)
    e.MinuteBuffer[static_cast<size_t>(i)] = wet ? 0.5f : (i % 97 == 0 ? 0.5f : 0.0f);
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

void BM_LoadTenYears(benchmark::State& state) {
  resetVars();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("rData.csv"));
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QByteArray bytes;
    DateTime d = at(1995, 1, 1);
    for (int i = 0; i < 87600; ++i) {
      const DateTime t = d.addSecs(int64_t(i) * 3600);
      const float v = (i % 7 == 0) ? 0.5f * static_cast<float>(i % 11) : 0.0f;
      bytes += dataRecord(t.datePart(), t.format(QStringLiteral("HH")) + QStringLiteral(":59"),
                          QString::number(v, 'f', 1), {}, {}, {})
                   .toLatin1() +
               "\r\n";
    }
    f.write(bytes);
  }
  vars().DispPeriod[0] = 60;
  vars().SekiAlarm1[1] = 2;
  vars().SekiAlarm2[1] = 4;
  ListTarget target;
  for (auto _ : state) {
    ListGrid grid;
    const int32_t rows = RainDataLoad(file, target, 2, &grid);
    if (rows != 87600) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(grid.rows());
  }
  state.counters["records"] = 87600;
}
BENCHMARK(BM_LoadTenYears)->Unit(benchmark::kMillisecond);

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
  QCoreApplication app(argc, argv);
  setSettingsStore(std::make_shared<MemorySettingsStore>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
