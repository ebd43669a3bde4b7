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
//
// The ring starts empty at a screen's opening; the hours the disk holds
// from before it (takeStoredHours) are kept beside the ring, so that the
// totals of an hour or more count them as if the program had run on: each
// hour whole, at the last minute of its record, while a window reaches it.
// The shorter totals, the hour's sum and the dry test count only the
// minutes observed.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/datetime.h"
#include "storage/rain_hour_on_disk.h"

namespace tv {

// AlarmKind: which total an alarm belongs to.
enum RainAlarmKind : int16_t { AlarmKindSeki = 0, AlarmKindRen = 1 };

// Alarm states: [slot 0..9][kind][level index 0 for level 1, 1 for level 2];
// 0 clear, 1 raised, 3 raised and shown, 2 acknowledged.
using RainAlarmTable = int16_t[10][2][2];

// How a screen keeps and shows its rain alarms. The rain screen raises an
// alarm again (state 1) while its total stays above the threshold, unless
// it was acknowledged, and shows only the states 1. The combined screen
// marks what the alarm window shows (3), keeps it so, and names every
// state that is not clear in a slot's line.
enum class RainAlarmStyle { RainScreen, Combined };

// The alarm window's lines of the rain slots.
struct RainAlarmLines {
  QString text;        // one line per slot, each ended by CR LF
  int16_t count = 0;   // lines in text
  int16_t level = 0;   // highest level shown, 0 when none
};

class RainEngine {
 public:
  static constexpr int kRingMinutes = 5760;

  // states: the alarm-state table to keep; null for the shared one
  // (app().RainAlarmState).
  explicit RainEngine(RainAlarmTable* states = nullptr);

  RainAlarmStyle alarmStyle = RainAlarmStyle::RainScreen;

  // Ring of closed minutes (mm each), the index of the last closed one and
  // the mm of the running minute.
  std::array<float, kRingMinutes> MinuteBuffer{};
  int16_t MinutePos = 0;
  float MinuteRain = 0.0f;

  // Last totals of slot k at index k (index 0 unused). Double: the hours on
  // disk may hold any value a record can (a hand-edited file), and their
  // sum holds what they add up to.
  std::array<double, 10> SekiTotal{}, RenTotal{};
  // Alarm-log memory of slot k at index k - 1.
  std::array<double, 10> SekiPeak{}, RenPeak{};

  // Everything above to zero (MinutePos 0), no stored hours: the state
  // after the window's load.
  void reset();
  // The hours the disk holds from before the opening (rainHoursOnDisk), on
  // an engine just reset at the opening at 'opening' (the program clock;
  // MinutePos then holds the minute before the clock's minute). An hour
  // counts whole in the totals of an hour or more whose window holds the
  // last minute of its record (whose period its end lies in); one that
  // ends after the minute before the clock's is not counted. For the
  // continuous totals an hour with rain holds no dry minute, one without
  // (0.0, or no record) is 60 dry minutes.
  void takeStoredHours(const std::vector<RainHourOnDisk>& hours, const DateTime& opening);
  // True while a total may still reach a stored hour with rain.
  bool countsStoredHours() const { return newestStoredWet_ >= 0; }
  // The ring for an exchange that writes the gauge's own minutes into it:
  // the stored hours give way to them.
  std::array<float, kRingMinutes>& ringToReplace();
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
  void AlarmChk(double value, float t1, float t2, int slot, int kind);
  // Recomputes SekiTotal, RenTotal and the alarm states of every slot.
  void UryouCalc();

  // Alarm-log decisions: 0 nothing to log, 1 a new highest level-1 value,
  // 2 a new highest level-2 value.
  int16_t SekiAlarmChk(double value, int minutes);
  int16_t RenAlarmChk(double value, int minutes);

  // The alarm-log records of a closed minute (date and "HH:mm" name the
  // minute): the decisions of every slot whose alarm is on; records only
  // while the alarm log is saved (AutoSave(1)).
  QStringList minuteAlarmLog(const DateTime& date, const QString& time);
  // The alarm window's line of a slot of 'minutes': "積算 1次 連続 2次 10分".
  QString AlarmMsgMake(int slot, int minutes) const;
  // The lines of every slot with an alarm to show; the combined style marks
  // the raised states shown.
  RainAlarmLines alarmLines();

  // The one-hour sum of the hourly record.
  float hourSum() const { return SekiUryouCalc(MinutePos, 60); }
  // True when no rain fell in the last 60 closed minutes.
  bool UryouChk() const;

 private:
  int16_t logDecision(double value, int minutes, bool cumulative);
  // Whether the window of a slot of 'minutes' reaches a stored minute with
  // rain, and its totals counted over the stored hours and the minutes
  // observed, in window order.
  bool reachesStored(int minutes) const;
  void storedTotals(int minutes, int dryMinutes, double& seki, double& ren) const;
  template <typename Sum>
  void storedSums(int minutes, int dryMinutes, Sum& seki, Sum& ren) const;
  void forgetStoredHours();

  RainAlarmTable* states_;
  // The stored hours by minutes before the ring's position at the opening
  // (0: that minute): the rain of each hour at its last minute, and the
  // minutes of the hours with rain. Empty when none counts.
  std::vector<float> storedRain_;
  std::vector<bool> storedWet_;
  int newestStoredWet_ = -1;  // the smallest of those minutes with rain; -1 none
  int observed_ = 0;          // minutes closed since then (at most the ring's)
};

// Number of display slots in use (DispPeriodCnt, kept within 0..9).
int rainSlotCount();
// A total as the alarm log and the mail write it ("##0.0"): the same text
// as of a single-precision value for every total that is one, and the whole
// sum of one beyond it.
QString rainTotalText(double total);
// A total as a screen's value box shows it: rainTotalText up to 99999.9 mm
// (seven characters, more than any gauge gives), beyond that in the
// exponent form, whose every character a box shows ("6.0E+38"): never the
// right end of a longer number.
QString rainBoxText(double total);

}  // namespace tv
