#include "rain/rain_engine.h"

#include <algorithm>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/helpers.h"
#include "platform/datetime.h"
#include "platform/vbtext.h"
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

}  // namespace

int rainSlotCount() { return std::clamp<int>(vars().DispPeriodCnt, 0, 9); }

RainEngine::RainEngine(RainAlarmTable* states) : states_(states ? states : &app().RainAlarmState) {}

void RainEngine::reset() {
  MinuteBuffer.fill(0.0f);
  MinutePos = 0;
  MinuteRain = 0.0f;
  SekiTotal.fill(0.0f);
  RenTotal.fill(0.0f);
  SekiPeak.fill(0.0f);
  RenPeak.fill(0.0f);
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

void RainEngine::AlarmChk(float value, float t1, float t2, int slot, int kind) {
  if (slot < 0 || slot > 9 || kind < 0 || kind > 1) return;
  int16_t& l1 = (*states_)[slot][kind][0];
  int16_t& l2 = (*states_)[slot][kind][1];
  auto queue = [&](int16_t level) {
    const int minutes = slot >= 1 ? vars().DispPeriod[static_cast<size_t>(slot - 1)] : 0;
    AlarmMailAdd(Format(value, QStringLiteral("##0.0")), PeriodName(minutes), level, static_cast<int16_t>(kind),
                 DateTime(), QString());
  };
  if (t2 > 0 && value >= t2) {
    if (l2 == 0) queue(2);
    if (l2 != 2) l2 = 1;
  } else if (t1 > 0 && value >= t1) {
    if (l1 == 0) queue(1);
    if (l1 != 2) l1 = 1;
    l2 = 0;
  } else {
    l1 = 0;
    l2 = 0;
  }
}

void RainEngine::UryouCalc() {
  const SettingVars& v = vars();
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const int minutes = v.DispPeriod[static_cast<size_t>(k - 1)];
    float s = SekiUryouCalc(MinutePos, minutes);
    if (s < 0) s = 0;
    if (v.SekiAlarmOn[static_cast<size_t>(k)] == 1)
      AlarmChk(s, v.SekiAlarm1[static_cast<size_t>(k)], v.SekiAlarm2[static_cast<size_t>(k)], k, AlarmKindSeki);
    SekiTotal[static_cast<size_t>(k)] = s;
    float r = RenUryouCalc(MinutePos, minutes, v.DryTime[static_cast<size_t>(k)]);
    if (r < 0) r = 0;
    if (v.RenAlarmOn[static_cast<size_t>(k)] == 1)
      AlarmChk(r, v.RenAlarm1[static_cast<size_t>(k)], v.RenAlarm2[static_cast<size_t>(k)], k, AlarmKindRen);
    RenTotal[static_cast<size_t>(k)] = r;
  }
}

int16_t RainEngine::logDecision(float value, int minutes, bool cumulative) {
  const SettingVars& v = vars();
  const auto& alarm1 = cumulative ? v.SekiAlarm1 : v.RenAlarm1;
  const auto& alarm2 = cumulative ? v.SekiAlarm2 : v.RenAlarm2;
  auto& peak = cumulative ? SekiPeak : RenPeak;
  int16_t flag = 0;
  for (size_t i = 0; i <= 8; ++i) {
    if (v.DispPeriod[i] != minutes) continue;
    const float t1 = alarm1[i + 1];
    const float t2 = alarm2[i + 1];
    float& p = peak[i];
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

int16_t RainEngine::SekiAlarmChk(float value, int minutes) { return logDecision(value, minutes, true); }
int16_t RainEngine::RenAlarmChk(float value, int minutes) { return logDecision(value, minutes, false); }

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
