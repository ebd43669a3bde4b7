#pragma once
// The common ground of the serial exchanges' tests: a scripted instrument on
// a pseudo-terminal, the exchange under test with its fake screen, and the
// receive tick that lets the instrument answer before the exchange reads.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/commport.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"

namespace tvtest {

// A stored period record: yymmdd (March 2024), hour, start and end minute,
// peak and average in tenths of m/s, direction code.
inline QByteArray periodRecord(int day, int hour, int start, int end, int peak, int ave, int dir) {
  auto n = [](int v, int w) { return QByteArray::number(v).rightJustified(w, '0'); };
  return "2403" + n(day, 2) + n(hour, 2) + n(start, 2) + n(end, 2) + n(peak, 4) + n(ave, 4) + n(dir, 2);
}

// 'Host' is the fake screen, 'Link' the exchange built on it. A derived
// fixture puts the instrument's port where the exchange looks (attach()).
template <class Host, class Link>
class LinkTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    tv::vars().AveTime = 10;
    attach();
  }
  // The instrument's port in place of the exchange's, and the clocks set.
  virtual void attach() = 0;
  // One receive tick: the instrument answers, then the exchange reads.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      sim.pump();
      link.tick();
    }
  }
  InstrumentSim sim;
  Host host;
  Link link{host};
};

}  // namespace tvtest
