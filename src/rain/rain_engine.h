#pragma once
// The arithmetic of rain observation: a four-day ring of one-minute rain
// amounts, the cumulative and continuous totals of the display periods,
// their two-level alarm states, the alarm-log decisions and the dry test.
// No input or output of its own: the observation screen closes minutes into
// the ring and runs the totals; the combined screen keeps an engine of its
// own over the same alarm-state table; the rain gauge exchange places
// fetched tips straight into MinuteBuffer and MinuteRain.
//
// Slots 1 to DispPeriodCnt are the display periods (slot k has the length
// of DispPeriod entry k - 1 and the per-slot settings of entry k); slot 0
// belongs to the intensity row and has no total.
#include <array>
#include <cstdint>

namespace tv {

// AlarmKind: which total an alarm belongs to.
enum RainAlarmKind : int16_t { AlarmKindSeki = 0, AlarmKindRen = 1 };

// Alarm states: [slot 0..9][kind][level index 0 for level 1, 1 for level 2];
// 0 clear, 1 raised, 3 raised and shown, 2 acknowledged.
using RainAlarmTable = int16_t[10][2][2];

class RainEngine {
 public:
  static constexpr int kRingMinutes = 5760;

  // states: the alarm-state table to keep; null for the shared one
  // (app().RainAlarmState).
  explicit RainEngine(RainAlarmTable* states = nullptr);

  // Ring of closed minutes (mm each), the index of the last closed one and
  // the mm of the running minute.
  std::array<float, kRingMinutes> MinuteBuffer{};
  int16_t MinutePos = 0;
  float MinuteRain = 0.0f;

  // Last totals of slot k at index k (index 0 unused).
  std::array<float, 10> SekiTotal{}, RenTotal{};
  // Alarm-log memory of slot k at index k - 1.
  std::array<float, 10> SekiPeak{}, RenPeak{};

  // Everything above to zero (MinutePos 0): the state after the window's load.
  void reset();
  // Every entry of the alarm-state table to 0.
  void clearAlarmStates();
  RainAlarmTable& states() { return *states_; }
  const RainAlarmTable& states() const { return *states_; }

  // Closes the running minute: the next ring position (5759 wraps to 0)
  // takes MinuteRain, which starts again at 0.
  void closeMinute();

  // Sum of the window of 'minutes' closed minutes ending at pos, in window
  // order (oldest first), in single precision.
  float SekiUryouCalc(int pos, int minutes) const;
  // One step of the dry-minute counter.
  static int16_t DryCount(float minuteValue, int16_t count);
  // The rain of the window since the end of its last dry run of at least
  // dryMinutes minutes (dryMinutes 0: the cumulative total).
  float RenUryouCalc(int pos, int minutes, int dryMinutes) const;

  // Updates the two states of slot and kind from the value and queues a
  // mail line for each state that leaves 0.
  void AlarmChk(float value, float t1, float t2, int slot, int kind);
  // Recomputes SekiTotal, RenTotal and the alarm states of every slot.
  void UryouCalc();

  // Alarm-log decisions: 0 nothing to log, 1 a new highest level-1 value,
  // 2 a new highest level-2 value.
  int16_t SekiAlarmChk(float value, int minutes);
  int16_t RenAlarmChk(float value, int minutes);

  // The one-hour sum of the hourly record.
  float hourSum() const { return SekiUryouCalc(MinutePos, 60); }
  // True when no rain fell in the last 60 closed minutes.
  bool UryouChk() const;

 private:
  int16_t logDecision(float value, int minutes, bool cumulative);
  RainAlarmTable* states_;
};

// Number of display slots in use (DispPeriodCnt, kept within 0..9).
int rainSlotCount();

}  // namespace tv
