// Whatever arrives on the line, every exchange ends, within a bounded number
// of ticks once the line falls silent, and holds a bounded amount. Many
// random byte streams (fixed seed) go to every kind of exchange.
#include <gtest/gtest.h>

#include "link/link_exchange.h"
#include "support/memory_port.h"
#include "support/random_line.h"

using namespace tv;
using namespace tv::link;
using tvtest::MemoryPort;
using tvtest::RandomLine;

namespace {

struct Outcome {
  int ticks = 0;
  bool ended = false;
};

// Random chunks for a random number of ticks, then silence until the
// exchange ends or the bound is passed.
template <class X>
Outcome drive(RandomLine& rnd, MemoryPort& port, X& x, int silentBound, const std::function<void()>& each = {}) {
  Outcome o;
  rnd.newStream();
  const int noisy = rnd.below(300);
  for (int t = 0; t < noisy && x.active(); ++t) {
    if (rnd.below(10) < 6) port.arrive(rnd.chunk());
    x.tick();
    if (each) each();
    ++o.ticks;
  }
  for (int t = 0; t < silentBound && x.active(); ++t) {
    x.tick();
    if (each) each();
    ++o.ticks;
  }
  o.ended = !x.active();
  return o;
}

constexpr int kStreams = 400;

TEST(LinkFuzz, ReplyExchangesEndWhateverArrives) {
  RandomLine rnd(20240315);
  for (int i = 0; i < kStreams; ++i) {
    MemoryPort port;
    port.open();
    ReplyExchange x;
    int records = 0;
    x.onRecord = [&](const QByteArray& r) {
      ++records;
      EXPECT_FALSE(r.contains(',') || r.contains('\r'));
    };
    x.start(port, PeakBuf30Cmd, {}, i % 2 == 0);
    Outcome o = drive(rnd, port, x, ReplyExchange::kIdleLimit + 1);
    ASSERT_TRUE(o.ended) << "stream " << i;
    EXPECT_FALSE(port.isOpen);
    // The program wrote its command and one ACK per record or line.
    EXPECT_LE(port.written.size(), 4 + records + 1);
  }
}

TEST(LinkFuzz, CollectionsEndWhateverArrives) {
  RandomLine rnd(7);
  for (int i = 0; i < kStreams; ++i) {
    MemoryPort port;
    port.open();
    CollectionExchange x;
    x.start(port, ErrLogCmd, {}, true, i % 2 ? 101 : 51, i % 3 == 0 ? 50 : 0);
    Outcome o = drive(rnd, port, x, 101);
    ASSERT_TRUE(o.ended) << "stream " << i;
    EXPECT_FALSE(port.isOpen);
  }
}

TEST(LinkFuzz, LineWaitEndsWithinItsLimit) {
  RandomLine rnd(11);
  for (int i = 0; i < kStreams; ++i) {
    MemoryPort port;
    port.open();
    LineWait x;
    x.start(port, 50);
    Outcome o = drive(rnd, port, x, 50);
    ASSERT_TRUE(o.ended);
    EXPECT_LE(o.ticks, 49);
  }
}

TEST(LinkFuzz, HistoryFetchEndsAndKeepsAtMostItsStore) {
  RandomLine rnd(42);
  for (int i = 0; i < kStreams; ++i) {
    MemoryPort port;
    port.open();
    HistoryFetch x;
    int16_t commWait = 0;
    x.start(port, "F240315,240315", commWait);
    size_t most = 0;
    Outcome o = drive(rnd, port, x, 100 + 3 * 50 + 1, [&] {
      if (commWait > 0) --commWait;
      most = std::max<size_t>(most, static_cast<size_t>(x.records().size()));
    });
    ASSERT_TRUE(o.ended) << "stream " << i;
    EXPECT_LE(most, static_cast<size_t>(HistoryFetch::kStoreSize));
    EXPECT_FALSE(port.isOpen);
    EXPECT_LE(port.written.count("F240315,240315\r"), HistoryFetch::kAttempts);
  }
}

TEST(LinkFuzz, HistoryFetchRefusesMoreRecordsThanItsStore) {
  MemoryPort port;
  port.open();
  HistoryFetch x;
  int16_t commWait = 0;
  x.start(port, "G240301,240310", commWait);
  port.arrive(QByteArray("24031509 001.5,").repeated(HistoryFetch::kStoreSize));
  x.tick();
  EXPECT_TRUE(x.records().isEmpty());   // the attempt ended; the next one starts empty
  EXPECT_EQ(x.attempt(), 1);
  x.stop();
}

}  // namespace
