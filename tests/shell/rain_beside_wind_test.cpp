// The rain screen and the wind screen observing side by side, each writing
// its own files on the one program clock.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "common/app_state.h"
#include "platform/datetime.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "storage/clock_on_disk.h"
#include "storage/settings_vars.h"
#include "support/close_cuts.h"
#include "support/files.h"
#include "support/fixture.h"
#include "wind/wind_engine.h"
#include "wind/wind_observation.h"

using namespace tv;

namespace {

using tvtest::at;

class FiveMetres : public WindSource {
 public:
  WindSample sample(const DateTime&) override { return {5.0f, 4}; }
};

class RainBesideWindTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    observeRainAndWind(QStringLiteral("wLog.csv"));
    rain.randomIntensity = [] { return 7; };
  }
  void TearDown() override {
    if (rain.isOpen()) rain.Form_Unload();
    if (wind && wind->isOpen()) wind->Form_Unload();
    wind.reset();
    ProgramTest::TearDown();
  }
  void openRain() {
    ASSERT_TRUE(rain.FirstDataLoad());
    rain.mnuFileMeaStart_Click();
  }
  void openWind() {
    wind = std::make_unique<WindObservation>();
    wind->setSource(std::make_unique<FiveMetres>());
    ASSERT_TRUE(wind->AnemoInit());
    wind->AnemoDataLoad();
    ASSERT_TRUE(wind->MeaFlag());
    wind->mnuFileMeaStart_Click();
  }
  // The two timers as they run: three rain ticks (100 ms) to a wind
  // tick (300 ms).
  void tick() {
    for (int i = 0; i < 3; ++i) rain.timRs_Timer();
    wind->timTime_Timer();
  }
  QStringList rainLines() { return readAllLines(vars().DataFile[0]); }

  RainObservation rain;
  std::unique_ptr<WindObservation> wind;
};

// A cut at any write while the rain screen closes its hour beside the wind
// screen, whose period records and hourly clock claim the times after the
// hour: the start after it either resumes before the hour's end, or the
// rain screen's fill finds the hour with the rain observed, never a 0.0.
// Also while the rain data file is busy over the close (another window
// loads it): the wind screen writes on meanwhile.
TEST_F(RainBesideWindTest, ACutAtAnyWriteFindsTheRainHour) {
  struct Case {
    const char* name;
    DateTime busyUntil;  // the rain data file busy until then
  } cases[] = {
      {"the file free", at(2026, 12, 12, 9)},
      {"the file busy over the close", at(2026, 12, 12, 10, 1, 20)},
  };
  const QString hour = QStringLiteral("2026/12/12,09:59,1.0,,,");
  const DateTime end = at(2026, 12, 12, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (rain.isOpen()) rain.Form_Unload();
    if (wind && wind->isOpen()) wind->Form_Unload();
    QFile::remove(recordsEndFile());
    for (const char* f : {"rLog.csv", "wLog.csv", "aData2612.csv", "aData261212.tmp"})
      QFile::remove(path(QString::fromLatin1(f)));
    ASSERT_EQ(writeLinesAtomic(vars().DataFile[0], {QStringLiteral("2026/12/12,08:59,0.0,,,")}), 0);
    prgClock().restore(at(2026, 12, 12, 9, 50));
    store->map["DemoDate"] = prgClock().now().standardText();
    openRain();
    openWind();
    while (prgClock().now() < at(2026, 12, 12, 9, 59, 20)) tick();
    rain.cmdPals_Click();
    rain.cmdPals_Click();
    tvtest::CutsAtEveryWrite cuts(tmp.path(), *store);
    while (prgClock().now() < at(2026, 12, 12, 10, 2, 10)) {
      fileVars().FileBusy = prgClock().now() < c.busyUntil ? -1 : 0;
      tick();
      cuts.cut();
    }
    ASSERT_EQ(fileVars().FileBusy, 0);
    ASSERT_TRUE(rainLines().contains(hour));
    rain.Form_Unload();
    wind->Form_Unload();
    int past = 0;
    for (int n = 0; n < cuts.count(); ++n) {
      SCOPED_TRACE(n);
      if (cuts.startAfter(n) < end) continue;
      ++past;
      openRain();
      EXPECT_TRUE(rainLines().contains(hour));
      rain.Form_Unload();
    }
    EXPECT_GT(past, 0) << "a cut after the close";
  }
}

}  // namespace
