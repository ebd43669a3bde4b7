// Random byte streams on the combined screen's line: the reading cycle,
// the clock setting's wait and the rain record fetch never crash, always
// end, and hold no more than their bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "common/app_state.h"
#include "fake_weather_host.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "support/random_line.h"
#include "weather/weather_stored.h"

using namespace tv;
using tvtest::FakeWeatherHost;
using tvtest::MemoryPort;
using tvtest::RandomLine;
using tvtest::wat;

namespace {

// The port is in memory and shared with app().RainComm, so a test can put bytes on the line and
// see at once whether the link opened, wrote to or closed it.
class WeatherLinkFuzz : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    port = std::make_shared<MemoryPort>();
    app().RainComm = port;
    vars().AveTime = 10;
  }
  // A wind record, a reading's reply or something near them.
  static QByteArray plausible(RandomLine& rnd) {
    // A number below max, zero-padded to w digits. The limits used below reach just past the valid
    // values: n(32, 2) can give day 00, n(61, 2) minute 60 and n(18, 2) direction 17, so near
    // misses come up along with good records.
    auto n = [&rnd](int max, int w) { return QByteArray::number(rnd.below(max)).rightJustified(w, '0'); };
    switch (rnd.below(5)) {
      case 0: return "2403" + n(32, 2) + n(25, 2) + n(61, 2) + n(61, 2) + n(10000, 4) + n(10000, 4) + n(18, 2) + ',';
      case 1: return n(10000, 4) + ' ' + n(18, 2) + '\r';
      case 2: return "2403" + n(32, 2) + ' ' + n(25, 2) + n(61, 2) + n(61, 2) + '\r';
      case 3: return "2403" + n(32, 2) + ' ' + n(25, 2) + n(61, 2) + ' ' + n(10000, 4) + ' ' + n(1000, 3) + ".5 " +
                     n(10000, 4) + ".5\r";
      default: return rnd.chunk();
    }
  }
  std::shared_ptr<MemoryPort> port;
};

TEST_F(WeatherLinkFuzz, TheReadingCycleTakesAnyStream) {
  RandomLine rnd(1708);
  FakeWeatherHost host;
  WeatherLink link(host);
  link.WeatherSendCmd("R2");
  for (int i = 0; i < 20000; ++i) {
    if (i % 500 == 0) rnd.newStream();
    // CmdState is also changed at random, so that rain requests and range collections come up even
    // when the bytes alone would not lead there.
    if (rnd.below(20) == 0) host.state = static_cast<int16_t>(rnd.below(5));
    // At 12:30:30 a reading's reply makes the link ask for the clock, at 12:30:10 it does not;
    // both paths get their share of noise.
    app().clock.restore(wat(2024, 3, 15, 12, 30, rnd.below(2) ? 30 : 10));
    host.now = wat(2024, 3, 15, 14, rnd.below(60));
    // Hour 24 is among the values because a period ending at midnight is kept that way.
    if (rnd.below(200) == 0) host.last = {wat(2024, 3, 1 + rnd.below(15)), int16_t(rnd.below(25)), 0};
    if (!port->isOpen) port->open();
    if (rnd.below(10) < 7) port->arrive(rnd.below(2) ? plausible(rnd) : rnd.chunk());
    link.tick();
    ASSERT_LE(link.RecBuf().size(), WeatherLink::kStoreSize);
    ASSERT_TRUE(link.WaitCnt() >= 0 && link.WaitCnt() <= WeatherLink::kIdleLimit + 1);
    ASSERT_TRUE(host.state >= 0 && host.state <= 4);
    if (i % 1000 == 0) port->written.clear();
  }
  // Four digits in tenths give at most 999.9, direction 17 is refused, and hour 24 is allowed for
  // a period ending at midnight.
  for (const auto& r : host.rows) {
    ASSERT_TRUE(std::isfinite(r.peak) && r.peak >= 0 && r.peak < 1000);
    ASSERT_TRUE(r.dir >= 0 && r.dir <= 16);
    ASSERT_TRUE(r.minute >= 0 && r.minute < 60 && r.hour >= 0 && r.hour <= 24);
  }
  ASSERT_TRUE(std::isfinite(host.minuteRain));
  // Replies carry a two-digit year, so a clock that was set must lie in 2000 to 2099.
  for (const DateTime& d : system->clockSets) ASSERT_TRUE(d.year() >= 2000 && d.year() <= 2099);
}

TEST_F(WeatherLinkFuzz, TheClockSettingEndsWhateverComes) {
  RandomLine rnd(3030);
  for (int i = 0; i < 300; ++i) {
    rnd.newStream();
    FakeWeatherHost host;
    WeatherLink link(host);
    // Bytes left over from the stream before must not be taken as this one's reply.
    port->line.clear();
    link.WeatherClockSet();
    int t = 0;
    // The loop's own bound lies above the limit checked below, so a wait that does not end fails
    // the test and does not hang it.
    for (; t < 60 && link.clockSetting(); ++t) {
      if (rnd.below(10) < 6) port->arrive(rnd.chunk());
      link.tick();
    }
    ASSERT_FALSE(link.clockSetting()) << "stream " << i;
    EXPECT_LE(t, WeatherLink::kIdleLimit);
    // The host started with MeaFlag 1, so this 2 is written by the end of the setting and is no
    // leftover.
    EXPECT_EQ(host.mea, 2);
    EXPECT_FALSE(port->isOpen);
  }
}

TEST_F(WeatherLinkFuzz, TheRainFetchEndsWhateverTheLoggerSends) {
  RandomLine rnd(20240315);
  // After the noise: three NAKs and the time-out at most.
  constexpr int kSilentBound = 4 * 100;
  for (int i = 0; i < 150; ++i) {
    // The port is attached again after the reset, since SetUp's assignment came before it.
    tvtest::resetProgramState();
    app().RainComm = port;
    app().RainDataCnt = rnd.below(2) * 10;
    port->line.clear();
    port->written.clear();
    port->isOpen = false;
    FakeWeatherHost host;
    host.mea = 2;
    host.now = wat(2024, 3, 15, rnd.below(24), rnd.below(60), rnd.below(60));
    // The last stored hour lies 1 to 14 days before the computer's date, so there is a range to
    // fetch in each round.
    host.rainLast = wat(2024, 3, 1 + rnd.below(14));
    host.rainLastHourValue = static_cast<int16_t>(rnd.below(24));
    WeatherLink link(host);
    WeatherStored stored(link, host);
    rnd.newStream();
    stored.LoggerDataRead(rnd.below(2) ? -1 : 0, rnd.below(2) ? 5 : 1);
    const int noisy = rnd.below(400);
    int t = 0;
    // Noise comes only in the first 'noisy' ticks; the silence after them must bring the fetch to
    // its end within the bound.
    for (; t < noisy + kSilentBound && !stored.fetchResult(); ++t) {
      if (t < noisy && rnd.below(10) < 6) port->arrive(rnd.below(3) ? rnd.chunk() : rnd.plausible());
      link.tick();
    }
    ASSERT_TRUE(stored.fetchResult().has_value()) << "stream " << i;
    EXPECT_FALSE(stored.fetching());
    EXPECT_FALSE(port->isOpen);
    EXPECT_LE(stored.RecBuf().size(), WeatherLink::kStoreSize);
    // Records are processed only after a fetch that succeeded; a failed one is a valid end too.
    if (*stored.fetchResult()) {
      host.mea = 2;
      stored.RainRecProc(host.now);
      stored.TodayMinuteFill(-1);
      stored.TodayMinuteFill(0);
      for (float v : host.ring) ASSERT_TRUE(std::isfinite(v) && v >= 0);
      // From 1 March 00:00 to the end of 15 March is 15 days, or 360 hours; the bound of 384
      // leaves one day spare.
      ASSERT_LE(host.hours.size(), 24 * 16);
    }
  }
}

}  // namespace
