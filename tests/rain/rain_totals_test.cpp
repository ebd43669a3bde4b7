// The totals of every slot in one pass give exactly what the window-by-window
// sums give: the reference below is the straightforward form (each window
// summed by itself, oldest first, then its alarm states), kept here to
// compare against bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>

#include "rain/rain_engine.h"
#include "rain_support.h"

using namespace tv;

namespace {

constexpr int kRing = RainEngine::kRingMinutes;

float refSeki(const std::array<float, kRing>& ring, int pos, int minutes) {
  if (minutes <= 0) return 0.0f;
  minutes = std::min(minutes, kRing);
  pos = std::clamp(pos, 0, kRing - 1);
  int i = pos - minutes + 1;
  if (i < 0) i += kRing;
  float sum = 0.0f;
  for (int n = 0; n < minutes; ++n) {
    if (ring[static_cast<size_t>(i)] != 0.0f) sum += ring[static_cast<size_t>(i)];
    if (++i == kRing) i = 0;
  }
  return sum;
}

float refRen(const std::array<float, kRing>& ring, int pos, int minutes, int dry) {
  if (minutes <= 0) return 0.0f;
  if (dry == 0) return refSeki(ring, pos, minutes);
  minutes = std::min(minutes, kRing);
  pos = std::clamp(pos, 0, kRing - 1);
  int i = pos - minutes + 1;
  if (i < 0) i += kRing;
  float sum = 0.0f;
  int count = 0;
  for (int n = 0; n < minutes; ++n) {
    const float v = ring[static_cast<size_t>(i)];
    count = v != 0.0f ? 0 : count + 1;
    if (count >= dry) sum = 0.0f;
    if (v != 0.0f) sum += v;
    if (++i == kRing) i = 0;
  }
  return sum;
}

// The reference close: per slot the cumulative total and its alarm, then the
// continuous total and its alarm.
void refUryouCalc(RainEngine& e) {
  const SettingVars& v = vars();
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const size_t i = static_cast<size_t>(k);
    const int minutes = v.DispPeriod[i - 1];
    float s = refSeki(e.MinuteBuffer, e.MinutePos, minutes);
    if (s < 0) s = 0;
    if (v.SekiAlarmOn[i] == 1) e.AlarmChk(s, v.SekiAlarm1[i], v.SekiAlarm2[i], k, AlarmKindSeki);
    e.SekiTotal[i] = s;
    float r = refRen(e.MinuteBuffer, e.MinutePos, minutes, v.DryTime[i]);
    if (r < 0) r = 0;
    if (v.RenAlarmOn[i] == 1) e.AlarmChk(r, v.RenAlarm1[i], v.RenAlarm2[i], k, AlarmKindRen);
    e.RenTotal[i] = r;
  }
}

class RainTotalsTest : public tvtest::RainTest {};

TEST_F(RainTotalsTest, OnePassGivesTheWindowByWindowTotalsBitForBit) {
  std::mt19937 rng(20040501);
  auto pick = [&](auto const& pool) { return pool[rng() % std::size(pool)]; };
  const float values[] = {0.0f, -0.0f, 0.5f, 1.0f, 0.1f, 0.3f, 12.7f, -1.5f, 16777216.0f, 1e-7f, 3.4e38f};
  const int16_t periods[] = {0, -10, 1, 2, 10, 60, 180, 1440, 2880, 5759, 5760, 5761, 10000, 32767};
  const int16_t dryTimes[] = {0, -1, -60, 1, 2, 10, 60, 1440, 5760, 6000, 32767};
  RainAlarmTable refStates{}, newStates{};
  for (int round = 0; round < 400; ++round) {
    SettingVars& v = vars();
    // Rings from bone dry to rain in every minute.
    const int wetShare = static_cast<int>(rng() % 101);
    RainEngine ref(&refStates), one(&newStates);
    for (int i = 0; i < kRing; ++i) {
      float x = 0.0f;
      if (static_cast<int>(rng() % 100) < wetShare)
        x = rng() % 3 == 0 ? pick(values) : static_cast<float>(rng() % 2000) / 10.0f;
      ref.MinuteBuffer[static_cast<size_t>(i)] = one.MinuteBuffer[static_cast<size_t>(i)] = x;
    }
    ref.MinutePos = one.MinutePos = static_cast<int16_t>(rng() % kRing);
    v.DispPeriodCnt = static_cast<int16_t>(rng() % 11);  // 10 is beyond the nine slots
    for (size_t k = 0; k < 9; ++k)
      v.DispPeriod[k] = rng() % 4 == 0 ? static_cast<int16_t>(rng() % 5800) : pick(periods);
    for (size_t k = 1; k <= 9; ++k) {
      v.DryTime[k] = rng() % 4 == 0 ? static_cast<int16_t>(rng() % 200) : pick(dryTimes);
      v.SekiAlarmOn[k] = static_cast<int16_t>(rng() % 2);
      v.RenAlarmOn[k] = static_cast<int16_t>(rng() % 2);
      v.SekiAlarm1[k] = static_cast<float>(rng() % 50);
      v.SekiAlarm2[k] = static_cast<float>(rng() % 100);
      v.RenAlarm1[k] = static_cast<float>(rng() % 50);
      v.RenAlarm2[k] = static_cast<float>(rng() % 100);
    }
    app().AlarmMailText.clear();
    refUryouCalc(ref);
    const QString refMail = app().AlarmMailText;
    app().AlarmMailText.clear();
    one.UryouCalc();
    for (size_t k = 1; k <= 9; ++k) {
      EXPECT_EQ(std::bit_cast<uint64_t>(one.SekiTotal[k]), std::bit_cast<uint64_t>(ref.SekiTotal[k]))
          << "round " << round << " slot " << k << " cumulative";
      EXPECT_EQ(std::bit_cast<uint64_t>(one.RenTotal[k]), std::bit_cast<uint64_t>(ref.RenTotal[k]))
          << "round " << round << " slot " << k << " continuous, dry " << v.DryTime[k];
    }
    EXPECT_EQ(std::memcmp(&refStates, &newStates, sizeof refStates), 0) << "round " << round;
    EXPECT_EQ(app().AlarmMailText, refMail) << "round " << round;
    if (HasFailure()) break;
  }
}

TEST_F(RainTotalsTest, EdgeRingsGiveTheWindowByWindowTotals) {
  // Small rings that pin the rules: -0 counts as dry, negative minutes are
  // rain, a large value first swallows later small ones, negative or
  // oversized dry times.
  struct Case {
    const char* name;
    std::vector<float> lastMinutes;  // oldest first, ending at MinutePos
    int16_t period, dry;
  } cases[] = {
      {"minus zero is dry", {1.0f, -0.0f, -0.0f, 2.0f}, 4, 2},
      {"negative rain", {1.0f, -3.0f, 0.5f}, 3, 1},
      {"2^24 first", {16777216.0f, 1.0f, 1.0f, 1.0f}, 4, 0},
      {"2^24 last", {1.0f, 1.0f, 16777216.0f}, 3, 5},
      {"negative dry time", {1.0f, 0.0f, 2.0f, 3.0f}, 4, -1},
      {"oversized dry time", {1.0f, 0.0f, 0.0f, 2.0f}, 4, 32767},
      {"period 0", {1.0f}, 0, 1},
      {"period beyond the ring", {1.0f, 2.0f}, 10000, 1},
  };
  for (const auto& c : cases) {
    for (int16_t pos : {int16_t(1), int16_t(5759), int16_t(3000)}) {
      RainAlarmTable a{}, b{};
      RainEngine ref(&a), one(&b);
      int i = pos - static_cast<int>(c.lastMinutes.size()) + 1;
      if (i < 0) i += kRing;
      for (float x : c.lastMinutes) {
        ref.MinuteBuffer[static_cast<size_t>(i)] = one.MinuteBuffer[static_cast<size_t>(i)] = x;
        if (++i == kRing) i = 0;
      }
      ref.MinutePos = one.MinutePos = pos;
      setPeriods({c.period, 60, c.period});
      vars().DryTime[1] = c.dry;
      vars().DryTime[2] = c.dry;
      vars().DryTime[3] = 0;
      refUryouCalc(ref);
      one.UryouCalc();
      for (size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(std::bit_cast<uint64_t>(one.SekiTotal[k]), std::bit_cast<uint64_t>(ref.SekiTotal[k])) << c.name;
        EXPECT_EQ(std::bit_cast<uint64_t>(one.RenTotal[k]), std::bit_cast<uint64_t>(ref.RenTotal[k])) << c.name;
      }
    }
  }
}

// Rings of whole gauge tips are summed as whole numbers; these rings stay
// within the range where that is exact, go past it, or hold one minute that
// is no whole number of units, so both ways are compared with the windows.
TEST_F(RainTotalsTest, TipRingsGiveTheWindowByWindowTotalsBitForBit) {
  std::mt19937 rng(19990815);
  const int16_t periods[] = {0, 1, 60, 180, 1440, 2880, 4320, 5040, 5760, 10000};
  const int16_t dryTimes[] = {0, -1, 1, 2, 10, 60, 1440, 6000};
  // The bound: 2^24 units of 2^-10 mm, 16384 mm in a window.
  struct RingKind {
    const char* name;
    float tip;        // every wet minute a multiple of it
    int maxTips;      // tips in a wet minute, 1 .. maxTips
    float odd;        // one minute with this value when not 0
  } kinds[] = {
      {"half millimetres", 0.5f, 4, 0.0f},
      {"one millimetre, some negative", 1.0f, 3, -2.0f},
      {"smallest unit", 1.0f / 1024.0f, 100, 0.0f},
      {"near the bound", 2.0f, 2, 0.0f},         // up to 4 mm a minute: about 23,000 mm a ring
      {"past the bound", 4096.0f, 2, 0.0f},      // chains only
      {"one tenth among tips", 0.5f, 4, 0.1f},   // chains only
      {"below one unit", 0.5f, 4, 1.0f / 2048.0f},
      {"minus zero among tips", 0.5f, 4, -0.0f},
      {"2^24 among tips", 0.5f, 4, 16777216.0f},
  };
  RainAlarmTable refStates{}, newStates{};
  for (const RingKind& kind : kinds) {
    for (int round = 0; round < 60; ++round) {
      SettingVars& v = vars();
      const int wetShare = static_cast<int>(rng() % 101);
      RainEngine ref(&refStates), one(&newStates);
      for (int i = 0; i < kRing; ++i) {
        float x = 0.0f;
        if (static_cast<int>(rng() % 100) < wetShare)
          x = kind.tip * static_cast<float>(1 + static_cast<int>(rng() % static_cast<unsigned>(kind.maxTips)));
        if (kind.tip == 1.0f && kind.odd < 0 && rng() % 5 == 0) x = -x;
        ref.MinuteBuffer[static_cast<size_t>(i)] = one.MinuteBuffer[static_cast<size_t>(i)] = x;
      }
      ref.MinutePos = one.MinutePos = static_cast<int16_t>(rng() % kRing);
      if (kind.odd != 0.0f || std::signbit(kind.odd)) {
        const size_t at = static_cast<size_t>((ref.MinutePos + kRing - static_cast<int>(rng() % 100)) % kRing);
        ref.MinuteBuffer[at] = one.MinuteBuffer[at] = kind.odd;
      }
      v.DispPeriodCnt = 9;
      for (size_t k = 0; k < 9; ++k)
        v.DispPeriod[k] = rng() % 4 == 0 ? static_cast<int16_t>(rng() % 5800) : periods[rng() % std::size(periods)];
      for (size_t k = 1; k <= 9; ++k) {
        v.DryTime[k] = rng() % 4 == 0 ? static_cast<int16_t>(rng() % 200) : dryTimes[rng() % std::size(dryTimes)];
        v.SekiAlarmOn[k] = 1;
        v.RenAlarmOn[k] = 1;
        v.SekiAlarm1[k] = static_cast<float>(rng() % 500);
        v.SekiAlarm2[k] = static_cast<float>(rng() % 1000);
        v.RenAlarm1[k] = static_cast<float>(rng() % 500);
        v.RenAlarm2[k] = static_cast<float>(rng() % 1000);
      }
      app().AlarmMailText.clear();
      refUryouCalc(ref);
      const QString refMail = app().AlarmMailText;
      app().AlarmMailText.clear();
      one.UryouCalc();
      for (size_t k = 1; k <= 9; ++k) {
        EXPECT_EQ(std::bit_cast<uint64_t>(one.SekiTotal[k]), std::bit_cast<uint64_t>(ref.SekiTotal[k]))
            << kind.name << ", round " << round << " slot " << k << " cumulative";
        EXPECT_EQ(std::bit_cast<uint64_t>(one.RenTotal[k]), std::bit_cast<uint64_t>(ref.RenTotal[k]))
            << kind.name << ", round " << round << " slot " << k << " continuous, dry " << v.DryTime[k];
      }
      EXPECT_EQ(std::memcmp(&refStates, &newStates, sizeof refStates), 0) << kind.name << ", round " << round;
      EXPECT_EQ(app().AlarmMailText, refMail) << kind.name << ", round " << round;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
