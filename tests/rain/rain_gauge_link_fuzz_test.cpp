// Random byte streams on the rain port: the reply handler and the whole
// start-up sequence never crash, always end, and stay bounded.
#include <gtest/gtest.h>

#include <cmath>

#include "common/app_state.h"
#include "fake_rain_host.h"
#include "rain/rain_gauge_link.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "support/random_line.h"

using namespace tv;
using tvtest::at;
using tvtest::FakeRainHost;
using tvtest::MemoryPort;
using tvtest::RandomLine;

namespace {

// The test keeps its own handle on the port that the program uses as RainComm, so it can feed
// bytes and watch isOpen without going through the link.
class RainGaugeFuzz : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    port = std::make_shared<MemoryPort>();
    app().RainComm = port;
  }
  std::shared_ptr<MemoryPort> port;
};

TEST_F(RainGaugeFuzz, ReplyHandlerTakesAnyLine) {
  RandomLine rnd(315);
  FakeRainHost host;
  RainGaugeLink link(host);
  for (int i = 0; i < 20000; ++i) {
    if (i % 500 == 0) rnd.newStream();
    host.state = static_cast<int16_t>(rnd.below(3));
    // The handler closes the port after a line; without reopening it, later chunks would not be
    // read.
    if (!port->isOpen) port->open();
    port->arrive(rnd.chunk());
    link.receiveCheck();
    ASSERT_TRUE(std::isfinite(host.running));
    ASSERT_TRUE(host.state >= 0 && host.state <= 2);
  }
}

TEST_F(RainGaugeFuzz, StartUpEndsWhateverTheGaugeSends) {
  RandomLine rnd(20240229);
  // The clock wait, then three fetches of four attempts each at most.
  constexpr int kSilentBound = 49 + 3 * (100 + 3 * 50) + 10;
  for (int i = 0; i < 150; ++i) {
    tvtest::resetProgramState();
    app().RainComm = port;
    port->line.clear();
    port->isOpen = false;
    FakeRainHost host;
    // Hour 0 is drawn in about 36 of 100 runs (1/3 + 2/3 x 1/24), because the first minute of a
    // day wraps the ring position to the end.
    host.now = at(2024, 3, 15, rnd.below(3) == 0 ? 0 : rnd.below(24), rnd.below(60), rnd.below(60));
    RainGaugeLink link(host);
    rnd.newStream();
    link.MeaInit();
    const int noisy = rnd.below(400);
    int t = 0;
    // Random bytes stop after the noisy ticks; the 809 silent ticks that follow (49 + 3 x 250 +
    // 10) must be enough for the time-outs to end the sequence.
    for (; t < noisy + kSilentBound && !link.meaInitResult(); ++t) {
      if (t < noisy && rnd.below(10) < 6) port->arrive(rnd.chunk());
      if (app().CommWaitCnt > 0) --app().CommWaitCnt;
      if (!link.waitTick()) link.receiveCheck();
    }
    ASSERT_TRUE(link.meaInitResult().has_value()) << "stream " << i;
    EXPECT_FALSE(port->isOpen);
    // An empty store makes the history begin with the month, so at most 744 hours can be stored.
    EXPECT_LE(host.rows.size(), 31 * 24);
    EXPECT_TRUE(host.pos >= 0 && host.pos < RainGaugeHost::kRingMinutes);
    for (float v : host.ring) ASSERT_TRUE(v >= 0 && std::isfinite(v));
  }
}

}  // namespace
