/*
 * Picks colours by comparing a value with the thresholds in vars(), the second level before the
 * first; a threshold of zero or less is off.
 */
#include "storage/alarm_colors.h"

#include "storage/settings_vars.h"

namespace tv {

OleColor RainAlarmColor(float value, int16_t& column, int16_t minutes, int16_t cumulative) {
  const SettingVars& v = vars();
  int k = -1;
  for (int i = 0; i <= 8; ++i)
    if (v.DispPeriod[i] == minutes) {
      k = i;
      break;
    }
  if (k >= 0) {
    const auto& t1 = cumulative ? v.SekiAlarm1 : v.RenAlarm1;
    const auto& t2 = cumulative ? v.SekiAlarm2 : v.RenAlarm2;
    const int col = column != 0 ? 1 : 0;
    // Thresholds sit one place beyond their period: a match at k = 2 reads entry 3.
    if (t2[k + 1] > 0 && value >= t2[k + 1]) {
      column = 2;
      return v.Alarm2Color[col];
    }
    if (t1[k + 1] > 0 && value >= t1[k + 1]) {
      column = 1;
      return v.Alarm1Color[col];
    }
  }
  OleColor c = column != 0 ? v.GraphBarColor[0] : 0xFFFFFFu;
  column = 0;
  return c;
}

OleColor AnemoAlarmColor(float speed, int16_t kind) {
  const SettingVars& v = vars();
  if (kind < 0 || kind > 1) return 0xFFFFFFu;
  // Entries 0 and 1 are the first level by kind, 2 and 3 the second: kind 1 tests entry 3, then 1.
  if (v.AnemoAlarm[kind + 2] > 0 && speed >= v.AnemoAlarm[kind + 2]) return v.AnemoColor[kind + 2];
  if (v.AnemoAlarm[kind] > 0 && speed >= v.AnemoAlarm[kind]) return v.AnemoColor[kind];
  return 0xFFFFFFu;
}

}  // namespace tv
