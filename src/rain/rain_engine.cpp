#include "rain/rain_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <limits>
#include <cstring>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/helpers.h"
#include "platform/datetime.h"
#include "platform/vbtext.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

// Adds p[0..n) to acc in order. Adding 0 leaves a sum unchanged, so dry
// minutes are skipped without changing the result.
inline float addRange(const float* p, int n, float acc) {
  for (int i = 0; i < n; ++i)
    if (p[i] != 0.0f) acc += p[i];
  return acc;
}

// ---- the totals of every slot in one pass ----
// Each slot's cumulative and continuous sums are chains of single-precision
// additions in window order (oldest first); the chains of all slots run side
// by side over the ring, so their additions overlap instead of waiting for
// each other. Every chain adds exactly what its own window adds, in the same
// order, so the totals are the ones the window-by-window sums give.

constexpr int kMaxSlots = 9;

struct Chains {
  float seki[kMaxSlots] = {};   // cumulative sums
  float ren[kMaxSlots] = {};    // continuous sums
  int count[kMaxSlots] = {};    // dry minutes in a row, continuous chains
  int dry[kMaxSlots] = {};      // minutes that end a continuous run
};

// The first minute of [p, end) with rain (not 0, -0 included), or end.
inline int nextWet(const float* ring, int p, int end) {
  while (p + 8 <= end) {
    uint32_t any = 0;
    for (int j = 0; j < 8; ++j) {
      uint32_t b;
      std::memcpy(&b, ring + p + j, sizeof b);
      any |= b & 0x7FFFFFFFu;
    }
    if (any) break;
    p += 8;
  }
  while (p < end && ring[p] == 0.0f) ++p;
  return p;
}

// Minutes [p, end) of the ring into the first N chains. ResetOnWet: some
// chain has a dry time below 1, so its continuous sum starts again at every
// minute.
template <int N, bool ResetOnWet>
void runChains(const float* ring, int p, int end, Chains& c) {
  float seki[N], ren[N];
  int count[N], dry[N];
  for (int j = 0; j < N; ++j) {
    seki[j] = c.seki[j];
    ren[j] = c.ren[j];
    count[j] = c.count[j];
    dry[j] = c.dry[j];
  }
  while (p < end) {
    const int q = nextWet(ring, p, end);
    if (q > p) {
      const int zeros = q - p;
      for (int j = 0; j < N; ++j) {
        count[j] += zeros;
        if (count[j] >= dry[j]) ren[j] = 0.0f;
      }
      if (q == end) break;
    }
    // A run of wet minutes: only additions, every chain in step.
    p = q;
    do {
      const float v = ring[p];
      for (int j = 0; j < N; ++j) seki[j] += v;
      if constexpr (ResetOnWet) {
        for (int j = 0; j < N; ++j) ren[j] = dry[j] <= 0 ? 0.0f + v : ren[j] + v;
      } else {
        for (int j = 0; j < N; ++j) ren[j] += v;
      }
      ++p;
    } while (p < end && ring[p] != 0.0f);
    for (int j = 0; j < N; ++j) count[j] = 0;
  }
  for (int j = 0; j < N; ++j) {
    c.seki[j] = seki[j];
    c.ren[j] = ren[j];
    c.count[j] = count[j];
  }
}

template <int N>
void runChains(const float* ring, int p, int end, Chains& c, bool resetOnWet) {
  if (resetOnWet) runChains<N, true>(ring, p, end, c);
  else runChains<N, false>(ring, p, end, c);
}

void runChains(int n, const float* ring, int p, int end, Chains& c, bool resetOnWet) {
  switch (n) {
    case 1: return runChains<1>(ring, p, end, c, resetOnWet);
    case 2: return runChains<2>(ring, p, end, c, resetOnWet);
    case 3: return runChains<3>(ring, p, end, c, resetOnWet);
    case 4: return runChains<4>(ring, p, end, c, resetOnWet);
    case 5: return runChains<5>(ring, p, end, c, resetOnWet);
    case 6: return runChains<6>(ring, p, end, c, resetOnWet);
    case 7: return runChains<7>(ring, p, end, c, resetOnWet);
    case 8: return runChains<8>(ring, p, end, c, resetOnWet);
    case 9: return runChains<9>(ring, p, end, c, resetOnWet);
    default: return;
  }
}

// ---- exact totals ----
// Rain comes in whole gauge tips (0.5 mm, 1 mm, ...). When every minute of
// the longest window is a whole number of units of 2^-10 mm and their
// magnitudes add up to at most 2^24 units, every partial sum of every
// window is a whole number of units below 2^24, which single precision
// holds exactly: each addition of the in-order chains is exact, so the
// totals are the exact sums, whatever the order they are added in. They
// are then added as whole numbers. Any other ring takes the chains above.

constexpr float kUnitsPerMm = 1024.0f;
constexpr int64_t kExactUnits = int64_t(1) << 24;

// p[0..n) as units into out; false when a minute is no whole number of
// units (or too large). abs gets the sum of the magnitudes, zeros the
// number of dry minutes.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// One minute value as units: 'in' false for a value too large (or NaN),
// 'whole' false for one that is no whole number of units.
inline int32_t unitsOf(float v, bool& in, bool& whole) {
  const float x = v * kUnitsPerMm;  // exact: a power of two
  in = std::fabs(x) <= 16777216.0f;
  const float held = in ? x : 0.0f;
  const int32_t k = static_cast<int32_t>(held);
  whole = static_cast<float>(k) == held;
  return k;
}

inline bool toUnits(const float* p, int n, int32_t* out, int64_t& abs, int& zeros) {
  const Floats4 scale = {kUnitsPerMm, kUnitsPerMm, kUnitsPerMm, kUnitsPerMm};
  const Floats4 limit = {16777216.0f, 16777216.0f, 16777216.0f, 16777216.0f};
  Ints4 bad = {0, 0, 0, 0}, dry = {0, 0, 0, 0};
  int64_t total = 0;
  int i = 0;
  // Blocks of 64 minutes: their magnitudes (at most 2^24 units each) add
  // up within 32 bits.
  while (i + 4 <= n) {
    const int end = std::min(n & ~3, i + 64);
    Words4 sum = {0, 0, 0, 0};
    for (; i < end; i += 4) {
      Floats4 v;
      std::memcpy(&v, p + i, sizeof v);
      const Floats4 x = v * scale;
      const Ints4 magnitude = reinterpret_cast<Ints4>(x) & 0x7FFFFFFF;
      const Ints4 in = reinterpret_cast<Floats4>(magnitude) <= limit;  // all ones where held; 0 for NaN
      const Floats4 held = reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(x) & in);
      const Ints4 k = __builtin_convertvector(held, Ints4);
      const Floats4 back = __builtin_convertvector(k, Floats4);
      bad |= ~in | (back != held);
      std::memcpy(out + i, &k, sizeof k);
      const Ints4 neg = k < 0;
      sum += reinterpret_cast<Words4>((k ^ neg) - neg);
      dry -= k == 0;
    }
    uint32_t s4[4];
    std::memcpy(s4, &sum, sizeof s4);
    total += int64_t(s4[0]) + s4[1] + s4[2] + s4[3];
  }
  int32_t b4[4], d4[4];
  std::memcpy(b4, &bad, sizeof b4);
  std::memcpy(d4, &dry, sizeof d4);
  bool ok = (b4[0] | b4[1] | b4[2] | b4[3]) == 0;
  int d = d4[0] + d4[1] + d4[2] + d4[3];
  for (; i < n; ++i) {
    bool in, whole;
    const int32_t k = unitsOf(p[i], in, whole);
    ok = ok && in && whole;
    out[i] = k;
    total += k < 0 ? -int64_t(k) : int64_t(k);
    d += k == 0;
  }
  abs += total;
  zeros += d;
  return ok;
}

// Sum of u[from..to); the ring's units are below 2^24 in magnitude.
inline int64_t sumUnits(const int32_t* __restrict u, int from, int to) {
  int64_t s = 0;
  for (int b = from; b < to; b += 64) {
    const int e = std::min(to, b + 64);
    int32_t part = 0;  // at most 64 minutes of 2^24 units: within 32 bits
    for (int i = b; i < e; ++i) part += u[i];
    s += part;
  }
  return s;
}

inline float unitsToMm(int64_t units) { return static_cast<float>(units) * (1.0f / kUnitsPerMm); }

// The totals of the first 'chains' chains (windows len[0] >= len[1] >= ...,
// all ending at pos; dry: the chains' dry minutes, INT_MAX for none) when
// the ring allows exact sums; false, and nothing set, otherwise.
bool exactTotals(const float* ring, int pos, const int* len, const int* dry, int chains, Chains& c) {
  const int longest = chains > 0 ? len[0] : 0;
  if (longest <= 0) return false;
  // No rain in the longest window: nothing to add.
  {
    const int from = pos - longest + 1;
    const bool wet = from >= 0 ? nextWet(ring, from, pos + 1) <= pos
                               : nextWet(ring, from + RainEngine::kRingMinutes, RainEngine::kRingMinutes) <
                                         RainEngine::kRingMinutes ||
                                     nextWet(ring, 0, pos + 1) <= pos;
    if (!wet) {  // every total 0
      for (int j = 0; j < chains; ++j) c.seki[j] = c.ren[j] = 0.0f;
      return true;
    }
  }
  thread_local std::array<int32_t, RainEngine::kRingMinutes> units;
  int32_t* u = units.data();  // the longest window, oldest first
  int64_t abs = 0;
  int zeros = 0;
  const int first = pos - longest + 1;
  bool ok;
  if (first >= 0) {
    ok = toUnits(ring + first, longest, u, abs, zeros);
  } else {
    const int older = -first;
    ok = toUnits(ring + first + RainEngine::kRingMinutes, older, u, abs, zeros) &&
         toUnits(ring, pos + 1, u + older, abs, zeros);
  }
  if (!ok || abs > kExactUnits) return false;
  if (zeros == longest) {  // no rain in any window
    for (int j = 0; j < chains; ++j) c.seki[j] = c.ren[j] = 0.0f;
    return true;
  }
  // The cumulative sums, shortest window first, each the next one's tail.
  int64_t seki[kMaxSlots] = {};
  int64_t tail = 0;
  int done = longest;  // u[done..longest) is summed in tail
  for (int j = chains - 1; j >= 0; --j) {
    const int start = longest - std::max(len[j], 0);
    if (start < done) {
      tail += sumUnits(u, start, done);
      done = start;
    }
    seki[j] = tail;
  }
  // The continuous sums: the rain after the newest dry run (counted from the
  // window's start) of at least the dry minutes.
  int64_t ren[kMaxSlots];
  int open[kMaxSlots], openCount = 0;
  for (int j = 0; j < chains; ++j) {
    ren[j] = seki[j];
    if (len[j] <= 0) continue;
    if (dry[j] <= 0) ren[j] = u[longest - 1];  // starts again at every minute
    else if (zeros > 0 && dry[j] != INT_MAX) open[openCount++] = j;
  }
  for (int i = longest - 1; openCount > 0 && i >= 0;) {
    while (i >= 0 && u[i] != 0) --i;
    if (i < 0) break;
    const int b = i;
    while (i >= 0 && u[i] == 0) --i;
    const int a = i + 1;
    int kept = 0;
    for (int k = 0; k < openCount; ++k) {
      const int j = open[k];
      const int start = longest - len[j];
      if (b < start) continue;  // the window has no dry run that long
      if (b - std::max(a, start) + 1 >= dry[j]) {
        ren[j] = sumUnits(u, b + 1, longest);
        continue;
      }
      open[kept++] = j;
    }
    openCount = kept;
  }
  for (int j = 0; j < chains; ++j) {
    c.seki[j] = unitsToMm(seki[j]);
    c.ren[j] = unitsToMm(ren[j]);
  }
  return true;
}

}  // namespace

int rainSlotCount() { return std::clamp<int>(vars().DispPeriodCnt, 0, 9); }

QString rainTotalText(double total) {
  const QString pattern = QStringLiteral("##0.0");
  if (std::fabs(total) <= double(std::numeric_limits<float>::max())) return Format(static_cast<float>(total), pattern);
  return Format(total, pattern);
}

QString rainBoxText(double total) {
  constexpr qsizetype kBoxCharacters = 7;  // "99999.9"
  QString text = rainTotalText(total);
  if (text.size() <= kBoxCharacters) return text;
  return QString::number(total, 'E', 1);
}

RainEngine::RainEngine(RainAlarmTable* states) : states_(states ? states : &app().RainAlarmState) {}

void RainEngine::reset() {
  MinuteBuffer.fill(0.0f);
  MinutePos = 0;
  MinuteRain = 0.0f;
  SekiTotal.fill(0.0f);
  RenTotal.fill(0.0f);
  SekiPeak.fill(0.0f);
  RenPeak.fill(0.0f);
  forgetStoredHours();
  observed_ = 0;
}

void RainEngine::forgetStoredHours() {
  storedRain_ = {};
  storedWet_ = {};
  newestStoredWet_ = -1;
}

void RainEngine::takeStoredHours(const std::vector<RainHourOnDisk>& hours, const DateTime& opening) {
  forgetStoredHours();
  // The start of the minute that MinutePos holds: the minute before the
  // clock's.
  const int64_t clockMinute = opening.secs() - opening.second();
  const int64_t last = clockMinute - 60;
  for (const RainHourOnDisk& h : hours) {
    // Rain only; a record of no rain is dry minutes as the empty ring is.
    if (!(h.rain > 0.0f) || !std::isfinite(h.rain) || h.minute > last) continue;
    const int64_t back = (last - h.minute) / 60;  // minutes before MinutePos
    if (back >= kRingMinutes) continue;
    if (storedRain_.empty()) {
      storedRain_.assign(kRingMinutes, 0.0f);
      storedWet_.assign(kRingMinutes, false);
    }
    const int at = static_cast<int>(back);
    storedRain_[static_cast<size_t>(at)] += h.rain;
    // The hour's minutes: its last and the 59 before it.
    for (int m = at; m < std::min(at + 60, kRingMinutes); ++m) storedWet_[static_cast<size_t>(m)] = true;
    if (newestStoredWet_ < 0 || at < newestStoredWet_) newestStoredWet_ = at;
  }
}

std::array<float, RainEngine::kRingMinutes>& RainEngine::ringToReplace() {
  forgetStoredHours();
  return MinuteBuffer;
}

bool RainEngine::reachesStored(int minutes) const {
  // The shorter totals start from what is observed.
  if (newestStoredWet_ < 0 || minutes < 60) return false;
  return std::min(minutes, int(kRingMinutes)) - 1 - observed_ >= newestStoredWet_;
}

void RainEngine::storedTotals(int minutes, int dryMinutes, double& seki, double& ren) const {
  // In single precision, as the minutes observed are added; a sum beyond it
  // (hours typed as huge values) is added again in double.
  float s = 0.0f, r = 0.0f;
  storedSums(minutes, dryMinutes, s, r);
  if (std::isfinite(s) && std::isfinite(r)) {
    seki = s;
    ren = r;
    return;
  }
  storedSums(minutes, dryMinutes, seki, ren);
}

template <typename Sum>
void RainEngine::storedSums(int minutes, int dryMinutes, Sum& seki, Sum& ren) const {
  minutes = std::min(minutes, int(kRingMinutes));
  Sum s = 0, r = 0;
  int count = 0;  // dry minutes in a row, counted from the window's start
  auto add = [&](float v, bool dry) {
    if (v != 0.0f) s += v;
    count = dry ? count + 1 : 0;
    if (count >= dryMinutes) r = 0;
    if (v != 0.0f) r += v;
  };
  // The window's minutes oldest first: those before the opening from the
  // stored hours, then those observed.
  for (int age = minutes - 1; age >= observed_; --age) {
    const size_t back = static_cast<size_t>(age - observed_);
    const float v = storedRain_[back];
    add(v, !storedWet_[back]);
  }
  const int pos = std::clamp<int>(MinutePos, 0, kRingMinutes - 1);
  for (int age = std::min(observed_, minutes) - 1; age >= 0; --age) {
    const int i = pos - age < 0 ? pos - age + kRingMinutes : pos - age;
    const float v = MinuteBuffer[static_cast<size_t>(i)];
    add(v, v == 0.0f);
  }
  seki = s;
  ren = dryMinutes == 0 ? s : r;
}

void RainEngine::clearAlarmStates() {
  for (auto& slot : *states_)
    for (auto& kind : slot)
      for (int16_t& level : kind) level = 0;
}

void RainEngine::closeMinute() {
  MinutePos = static_cast<int16_t>(MinutePos >= kRingMinutes - 1 ? 0 : MinutePos + 1);
  MinuteBuffer[static_cast<size_t>(MinutePos)] = MinuteRain;
  MinuteRain = 0.0f;
  if (observed_ < kRingMinutes) ++observed_;
  // Stored hours that no window reaches any more are let go.
  if (newestStoredWet_ >= 0 && !reachesStored(kRingMinutes)) forgetStoredHours();
}

float RainEngine::SekiUryouCalc(int pos, int minutes) const {
  if (minutes <= 0) return 0.0f;
  minutes = std::min(minutes, kRingMinutes);
  pos = std::clamp(pos, 0, kRingMinutes - 1);
  const float* ring = MinuteBuffer.data();
  const int start = pos - minutes + 1;
  if (start >= 0) return addRange(ring + start, minutes, 0.0f);
  float acc = addRange(ring + start + kRingMinutes, -start, 0.0f);
  return addRange(ring, pos + 1, acc);
}

int16_t RainEngine::DryCount(float minuteValue, int16_t count) {
  return minuteValue != 0.0f ? int16_t(0) : static_cast<int16_t>(count + 1);
}

float RainEngine::RenUryouCalc(int pos, int minutes, int dryMinutes) const {
  if (minutes <= 0) return 0.0f;
  if (dryMinutes == 0) return SekiUryouCalc(pos, minutes);
  minutes = std::min(minutes, kRingMinutes);
  pos = std::clamp(pos, 0, kRingMinutes - 1);
  int start = pos - minutes + 1;
  if (start < 0) start += kRingMinutes;
  float sum = 0.0f;
  int count = 0;  // dry minutes in a row, counted from the window's start
  int i = start;
  for (int n = 0; n < minutes; ++n) {
    const float v = MinuteBuffer[static_cast<size_t>(i)];
    count = v != 0.0f ? 0 : count + 1;
    if (count >= dryMinutes) sum = 0.0f;
    if (v != 0.0f) sum += v;
    if (++i == kRingMinutes) i = 0;
  }
  return sum;
}

void RainEngine::AlarmChk(double value, float t1, float t2, int slot, int kind) {
  if (slot < 0 || slot > 9 || kind < 0 || kind > 1) return;
  int16_t& l1 = (*states_)[slot][kind][0];
  int16_t& l2 = (*states_)[slot][kind][1];
  auto queue = [&](int16_t level) {
    const int minutes = slot >= 1 ? vars().DispPeriod[static_cast<size_t>(slot - 1)] : 0;
    AlarmMailAdd(rainTotalText(value), PeriodName(minutes), level, static_cast<int16_t>(kind),
                 DateTime(), QString());
  };
  // A state above its threshold is raised again unless acknowledged; the
  // combined screen also keeps a shown state.
  const bool combined = alarmStyle == RainAlarmStyle::Combined;
  auto raise = [combined](int16_t state) { return combined ? state == 0 : state != 2; };
  if (t2 > 0 && value >= t2) {
    if (l2 == 0) queue(2);
    if (raise(l2)) l2 = 1;
  } else if (t1 > 0 && value >= t1) {
    if (l1 == 0) queue(1);
    if (raise(l1)) l1 = 1;
    l2 = 0;
  } else {
    l1 = 0;
    l2 = 0;
  }
}

void RainEngine::UryouCalc() {
  const SettingVars& v = vars();
  const int n = rainSlotCount();
  const int pos = std::clamp<int>(MinutePos, 0, kRingMinutes - 1);
  // Chains longest window first: at any age of the ring the windows that
  // reach back that far are the first ones.
  int slotOf[kMaxSlots], len[kMaxSlots];
  int chains = 0;
  for (int k = 1; k <= n; ++k) {
    const int minutes = v.DispPeriod[static_cast<size_t>(k - 1)];
    slotOf[chains] = k;
    len[chains] = minutes <= 0 ? 0 : std::min(minutes, kRingMinutes);
    ++chains;
  }
  int order[kMaxSlots];
  for (int j = 0; j < chains; ++j) order[j] = j;
  std::stable_sort(order, order + chains, [&](int a, int b) { return len[a] > len[b]; });
  Chains c;
  bool resetOnWet = false;
  for (int j = 0; j < chains; ++j) {
    const int dry = v.DryTime[static_cast<size_t>(slotOf[order[j]])];
    // Dry time 0: the continuous total is the cumulative one.
    c.dry[j] = dry == 0 ? INT_MAX : dry;
    resetOnWet = resetOnWet || dry < 0;
  }
  const float* ring = MinuteBuffer.data();
  int sortedLen[kMaxSlots];
  for (int j = 0; j < chains; ++j) sortedLen[j] = len[order[j]];
  const bool exact = exactTotals(ring, pos, sortedLen, c.dry, chains, c);
  for (int active = 1; !exact && active <= chains; ++active) {
    const int oldest = len[order[active - 1]];                  // ages oldest - 1 ..
    const int newest = active < chains ? len[order[active]] : 0;  // .. newest
    if (oldest <= newest) continue;
    int first = pos - oldest + 1, last = pos - newest;  // ring minutes, oldest first
    if (first < 0) first += kRingMinutes;
    if (last < 0) last += kRingMinutes;
    if (first <= last) {
      runChains(active, ring, first, last + 1, c, resetOnWet);
    } else {
      runChains(active, ring, first, kRingMinutes, c, resetOnWet);
      runChains(active, ring, 0, last + 1, c, resetOnWet);
    }
  }
  for (int j = 0; j < chains; ++j) {
    const size_t k = static_cast<size_t>(slotOf[order[j]]);
    double seki = c.seki[j];
    double ren = v.DryTime[k] == 0 ? c.seki[j] : c.ren[j];
    // A window that reaches stored rain is counted over it (the ring holds
    // no rain before the opening, so the others are what they are).
    if (reachesStored(len[order[j]])) storedTotals(len[order[j]], v.DryTime[k], seki, ren);
    if (len[order[j]] == 0) seki = ren = 0.0f;
    SekiTotal[k] = seki < 0 ? 0.0 : seki;
    RenTotal[k] = ren < 0 ? 0.0 : ren;
  }
  // The alarm states in slot order, cumulative before continuous, so the
  // mail lines keep their order.
  for (int k = 1; k <= n; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (v.SekiAlarmOn[i] == 1) AlarmChk(SekiTotal[i], v.SekiAlarm1[i], v.SekiAlarm2[i], k, AlarmKindSeki);
    if (v.RenAlarmOn[i] == 1) AlarmChk(RenTotal[i], v.RenAlarm1[i], v.RenAlarm2[i], k, AlarmKindRen);
  }
}

int16_t RainEngine::logDecision(double value, int minutes, bool cumulative) {
  const SettingVars& v = vars();
  const auto& alarm1 = cumulative ? v.SekiAlarm1 : v.RenAlarm1;
  const auto& alarm2 = cumulative ? v.SekiAlarm2 : v.RenAlarm2;
  auto& peak = cumulative ? SekiPeak : RenPeak;
  int16_t flag = 0;
  for (size_t i = 0; i <= 8; ++i) {
    if (v.DispPeriod[i] != minutes) continue;
    const float t1 = alarm1[i + 1];
    const float t2 = alarm2[i + 1];
    double& p = peak[i];
    if (t2 > 0 && value >= t2) {
      if (value > p) {
        p = value;
        flag = 2;
      }
    } else if (t1 <= 0 || value < t1) {
      p = 0;
      return 0;
    } else if (value > p) {
      p = value;
      flag = 1;
    } else if (p > t2) {
      p = value;
    }
  }
  return flag;
}

int16_t RainEngine::SekiAlarmChk(double value, int minutes) { return logDecision(value, minutes, true); }
int16_t RainEngine::RenAlarmChk(double value, int minutes) { return logDecision(value, minutes, false); }

QStringList RainEngine::minuteAlarmLog(const DateTime& date, const QString& time) {
  const SettingVars& v = vars();
  const bool save = v.AutoSave[1] == 1;
  QStringList records;
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const size_t i = static_cast<size_t>(k);
    const int minutes = v.DispPeriod[i - 1];
    if (v.SekiAlarmOn[i] == 1) {
      const int16_t f = SekiAlarmChk(SekiTotal[i], minutes);
      if (save && f != 0)
        records << alarmLogRecord(date, time, rainTotalText(SekiTotal[i]), PeriodName(minutes), f,
                                  AlarmKindSeki);
    }
    if (v.RenAlarmOn[i] == 1) {
      const int16_t f = RenAlarmChk(RenTotal[i], minutes);
      if (save && f != 0)
        records << alarmLogRecord(date, time, rainTotalText(RenTotal[i]), PeriodName(minutes), f,
                                  AlarmKindRen);
    }
  }
  return records;
}

QString RainEngine::AlarmMsgMake(int slot, int minutes) const {
  const RainAlarmTable& st = *states_;
  // The rain screen names the raised states, the combined screen every
  // state that is not clear.
  const bool combined = alarmStyle == RainAlarmStyle::Combined;
  auto on = [&](int kind, int level) {
    const int16_t s = st[slot][kind][level];
    return combined ? s != 0 : s == 1;
  };
  QString s;
  int mark = 0;
  if (on(0, 1)) {
    s += QStringLiteral("積算 ");
    mark = 2;
  } else if (on(0, 0)) {
    s += QStringLiteral("積算 ");
    mark = 1;
  }
  if (on(1, 1)) {
    if (mark == 1) s += QStringLiteral("1次 ");
    s += QStringLiteral("連続 ");
    mark = 2;
  } else if (on(1, 0)) {
    if (mark == 2) s += QStringLiteral("2次 ");
    s += QStringLiteral("連続 ");
    mark = 1;
  }
  if (mark == 1) s += QStringLiteral("1次 ");
  else if (mark == 2) s += QStringLiteral("2次 ");
  if (minutes < 60) s += QString::number(minutes) + QStringLiteral("分");
  else s += numberText(minutes / 60.0) + QStringLiteral("時間");
  return s + QStringLiteral("\r\n");
}

RainAlarmLines RainEngine::alarmLines() {
  RainAlarmLines out;
  const bool combined = alarmStyle == RainAlarmStyle::Combined;
  // A slot is shown while a state is raised (the combined screen: raised
  // or shown).
  auto showing = [combined](int16_t s) { return combined ? (s == 1 || s == 3) : s == 1; };
  RainAlarmTable& st = *states_;
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const int minutes = vars().DispPeriod[static_cast<size_t>(k - 1)];
    int level = 0;
    if (showing(st[k][0][1]) || showing(st[k][1][1])) level = 2;
    else if (showing(st[k][0][0]) || showing(st[k][1][0])) level = 1;
    if (level == 0) continue;
    out.text += AlarmMsgMake(k, minutes);
    ++out.count;
    out.level = static_cast<int16_t>(std::max<int>(out.level, level));
    if (combined)
      for (int kind = 0; kind < 2; ++kind)
        if (st[k][kind][level - 1] == 1) st[k][kind][level - 1] = 3;
  }
  return out;
}

bool RainEngine::UryouChk() const {
  int start = MinutePos - 59;
  int i = start < 0 ? start + kRingMinutes : start;
  for (int n = 0; n < 60; ++n) {
    if (MinuteBuffer[static_cast<size_t>(i)] != 0.0f) return false;
    if (++i == kRingMinutes) i = 0;
  }
  return true;
}

}  // namespace tv
