// Random byte streams on the wind port: the polling receiver, the clock
// setting's wait and the start-up collection never crash, always end, and
// hold no more than their bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "common/app_state.h"
#include "fake_wind_host.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "support/random_line.h"
#include "wind/wind_meter_link.h"

using namespace tv;
using tvtest::FakeWindHost;
using tvtest::MemoryPort;
using tvtest::RandomLine;
using tvtest::windAt;

namespace {

// Feeds random bytes and almost valid meter replies to WindMeterLink through an in-memory port,
// and checks that its counters, store and results stay in range. The fixture puts the port where
// the link looks for it and sets a last record for range requests to start from. Time passes only
// through tick(), so each loop chooses how many bytes arrive between two steps. The three tests
// cover the endless polling cycle and the two exchanges that have to end: the clock wait and the
// start-up collection.
class WindMeterFuzz : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    port = std::make_shared<MemoryPort>();
    app().AnemoComm = port;
    vars().AveTime = 10;
    fileVars().LastDate = windAt(2024, 3, 15);
    // A last record ending 13:00 with 10-minute periods lies behind the host's 14:00 to 14:59, so
    // a poll in state 1 can turn into a range collection.
    fileVars().LastHour = 13;
    fileVars().LastMinute = 0;
  }
  // A wind record, a poll reply or something near them.
  static QByteArray plausible(RandomLine& rnd) {
    auto n = [&rnd](int max, int w) { return QByteArray::number(rnd.below(max)).rightJustified(w, '0'); };
    switch (rnd.below(4)) {
      // The limits reach just past the valid values: day 00, minute 60 and direction 17 occur
      // among good ones, so the field checks are tried as well as the length check.
      case 0: return "2403" + n(32, 2) + n(25, 2) + n(61, 2) + n(61, 2) + n(10000, 4) + n(10000, 4) + n(18, 2) + ',';
      case 1: return n(10000, 4) + ' ' + n(18, 2) + '\r';
      case 2: return "2403" + n(32, 2) + ' ' + n(25, 2) + n(61, 2) + n(61, 2) + '\r';
      default: return rnd.chunk();
    }
  }
  std::shared_ptr<MemoryPort> port;
};

TEST_F(WindMeterFuzz, PollingTakesAnyStream) {
  RandomLine rnd(426);
  FakeWindHost host;
  WindMeterLink link(host);
  link.AnemoSendCmd("R2");
  for (int i = 0; i < 20000; ++i) {
    if (i % 500 == 0) rnd.newStream();
    host.state = static_cast<int16_t>(rnd.below(3));
    // Second 30 of minute 30 makes a poll reply ask for the meter's clock, so about half the steps
    // can take that branch.
    app().clock.restore(windAt(2024, 3, 15, 12, 30, rnd.below(2) ? 30 : 10));
    host.now = windAt(2024, 3, 15, 14, rnd.below(60));
    if (!port->isOpen) port->open();
    if (rnd.below(10) < 7) port->arrive(rnd.below(2) ? plausible(rnd) : rnd.chunk());
    link.tick();
    ASSERT_LE(link.RecBuf().size(), WindMeterLink::kStoreSize);
    ASSERT_TRUE(link.WaitCnt() >= 0 && link.WaitCnt() <= WindMeterLink::kIdleLimit + 1);
    ASSERT_TRUE(host.state >= 0 && host.state <= 2);
    if (i % 1000 == 0) port->written.clear();
  }
  for (const auto& r : host.rows) {
    // Speeds are four digits in tenths, so 9999 gives 999.9, just under the bound.
    ASSERT_TRUE(std::isfinite(r.peak) && r.peak >= 0 && r.peak < 1000);
    ASSERT_TRUE(r.dir >= 0 && r.dir <= 16);
    // Hour 24 is legal: a record for 23:50-00 ends at hour 24, minute 0 of its own day.
    ASSERT_TRUE(r.minute >= 0 && r.minute < 60 && r.hour >= 0 && r.hour <= 24);
  }
  for (const auto& p : host.peaks) ASSERT_TRUE(p.speed >= 0 && p.speed < 1000 && p.dir <= 16);
}

TEST_F(WindMeterFuzz, ClockSettingEndsWhateverComes) {
  RandomLine rnd(1231);
  for (int i = 0; i < 300; ++i) {
    rnd.newStream();
    FakeWindHost host;
    WindMeterLink link(host);
    // All 300 links share one port, so bytes left by the last stream must go before the next wait
    // starts.
    port->line.clear();
    port->isOpen = true;
    ASSERT_TRUE(link.AnemoClockSet());
    int t = 0;
    // The cap of 60 turns a wait that never ends into a failed assertion instead of a hanging
    // test.
    for (; t < 60 && link.busy(); ++t) {
      if (rnd.below(10) < 6) port->arrive(rnd.chunk());
      link.tick();
    }
    ASSERT_FALSE(link.busy()) << "stream " << i;
    EXPECT_LE(t, WindMeterLink::kClockWaitLimit);
  }
  for (const DateTime& d : system->clockSets) ASSERT_TRUE(d.year() >= 2000 && d.year() <= 2099);
}

TEST_F(WindMeterFuzz, StartUpCollectionEndsWhateverTheMeterSends) {
  RandomLine rnd(20240315);
  // After the noise: three NAKs and the time-out at most.
  constexpr int kSilentBound = (WindMeterLink::kNakLimit + 1) * WindMeterLink::kIdleLimit;
  for (int i = 0; i < 150; ++i) {
    tvtest::resetProgramState();
    app().AnemoComm = port;
    vars().AveTime = static_cast<int16_t>(rnd.below(2) ? 10 : 1);
    fileVars().LastDate = windAt(2024, 3, 1 + rnd.below(14));
    port->line.clear();
    port->written.clear();
    port->isOpen = false;
    FakeWindHost host;
    host.now = windAt(2024, 3, 15, rnd.below(24), rnd.below(60), rnd.below(60));
    WindMeterLink link(host);
    rnd.newStream();
    link.AnemoFirstRead();
    const int noisy = rnd.below(400);
    int t = 0;
    for (; t < noisy + kSilentBound && !link.firstReadResult(); ++t) {
      if (t < noisy && rnd.below(10) < 6) port->arrive(rnd.below(3) ? rnd.chunk() : plausible(rnd));
      link.tick();
    }
    ASSERT_TRUE(link.firstReadResult().has_value()) << "stream " << i;
    EXPECT_FALSE(link.busy());
    EXPECT_LE(link.RecBuf().size(), WindMeterLink::kStoreSize);
    EXPECT_LE(link.RecMax(), link.RecCnt());
    // RecCnt counts from 0, so RecCnt + 1 records can each have cost up to three NAKs.
    EXPECT_LE(port->written.count('\x15'), 3 * (link.RecCnt() + 1));
    if (!*link.firstReadResult()) {
      EXPECT_FALSE(port->isOpen);
    }
  }
}

}  // namespace
