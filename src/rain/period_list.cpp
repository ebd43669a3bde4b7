/*
 * Holds the fixed table of rain periods and finds a label by exact match.
 */
#include "rain/period_list.h"

namespace tv {

// The header declares the size 19 too; a longer table needs both changed.
const std::array<PeriodEntry, 19> PeriodList = {{
    {0, u"強度"},     {1, u"1分"},      {5, u"5分"},      {10, u"10分"},    {30, u"30分"},
    {60, u"1時間"},   {120, u"2時間"},  {180, u"3時間"},  {300, u"5時間"},  {360, u"6時間"},
    {600, u"10時間"}, {720, u"12時間"}, {1440, u"24時間"}, {2160, u"36時間"}, {2880, u"48時間"},
    {3600, u"60時間"}, {4320, u"72時間"}, {5040, u"84時間"}, {5760, u"96時間"},
}};

QString periodLabel(int minutes) {
  for (const PeriodEntry& e : PeriodList)
    if (e.minutes == minutes) return QString::fromUtf16(e.label);
  return {};
}

}  // namespace tv
