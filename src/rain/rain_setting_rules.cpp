/*
 * Provides the choice lists and checks as functions that keep no changing state. The period texts
 * and the no-rain times are built once, on first use, and shared by reference. The index functions
 * scan from the front and fall back to entry 0, the "none" entry. The period checks and the Enter
 * order work only on their arguments.
 */
#include "rain/rain_setting_rules.h"

#include "common/helpers.h"
#include "common/period_list.h"
#include "common/threshold_text.h"

namespace tv::rainset {

const std::array<int16_t, 19>& periodChoices() { return PeriodList; }

const QStringList& periodChoiceTexts() {
  static const QStringList t = [] {
    QStringList l{QStringLiteral("なし")};
    // Starts at 1 because "なし" already fills position 0; a text's index and its period's index
    // stay the same.
    for (size_t k = 1; k < periodChoices().size(); ++k) l << PeriodName(periodChoices()[k]);
    return l;
  }();
  return t;
}

int periodChoiceIndex(int minutes) {
  const auto& p = periodChoices();
  for (int k = 0; k < static_cast<int>(p.size()); ++k)
    if (p[k] == minutes) return k;
  return 0;
}

bool periodsDistinct(const std::array<int, 9>& choice) {
  // Compares each pair once: a 3 at positions 0 and 2 fails at n = 0, m = 2, while two zeros pass.
  for (int n = 0; n < 8; ++n)
    for (int m = n + 1; m < 9; ++m)
      if (choice[m] == choice[n] && choice[m] != 0) return false;
  return true;
}

int16_t periodCount(const std::array<int16_t, 10>& periods) {
  // {10, 60, 0, 120} counts 2, since a period behind the first 0 is not reached.
  int16_t n = 0;
  while (n < 9 && periods[n] != 0) ++n;
  return n;
}

const std::array<DryTimeEntry, 35>& dryTimeEntries() {
  static const std::array<DryTimeEntry, 35> e = [] {
    std::array<DryTimeEntry, 35> t{};
    // Fills 1 + 5 + 10 + 19 = 35 entries in rising order of minutes; the prefix that dryTimeCount
    // counts depends on that order.
    int k = 0;
    t[k++] = {QStringLiteral("なし"), 0};
    for (int m = 10; m <= 50; m += 10) t[k++] = {QStringLiteral("%1分").arg(m), static_cast<int16_t>(m)};
    for (int m = 60; m <= 330; m += 30) {
      QString s = QStringLiteral("%1時間").arg(m / 60);
      if (m % 60) s += QStringLiteral("30分");
      t[k++] = {s, static_cast<int16_t>(m)};
    }
    for (int h = 6; h <= 24; ++h) t[k++] = {QStringLiteral("%1時間").arg(h), static_cast<int16_t>(h * 60)};
    return t;
  }();
  return e;
}

int dryTimeCount(int periodMinutes) {
  int n = 0;
  for (const auto& e : dryTimeEntries())
    if (e.minutes < periodMinutes) ++n;
  return n;
}

int dryTimeIndex(int minutes) {
  const auto& e = dryTimeEntries();
  for (int k = 0; k < static_cast<int>(e.size()); ++k)
    if (e[k].minutes == minutes) return k;
  return 0;
}

std::optional<QString> thresholdText(const QString& typed) {
  static const ThresholdStyle style{QStringLiteral("0"), std::nullopt, QString()};
  return tv::thresholdText(typed, style);
}

AlarmField alarmEnterNext(const AlarmField& from, const std::array<int16_t, 10>& periods, int shownRows) {
  const AlarmField ok{AlarmField::OK, 1, 0};
  const int i = from.row;
  if (i < 1 || i > 9) return ok;
  const bool nextShown = i < 9 && i + 1 <= shownRows;
  switch (from.kind) {
    case AlarmField::Cumulative:
      // Row i is entry i-1. A 60-minute row 3 goes on to its continuous box, a 10-minute one
      // straight to row 4 if shown.
      if (periods[i - 1] > kShortPeriod) return {AlarmField::Continuous, from.level, i};
      if (nextShown) return {AlarmField::Cumulative, from.level, i + 1};
      return ok;
    case AlarmField::Continuous:
      if (nextShown) return {AlarmField::Cumulative, from.level, i + 1};
      return ok;
    case AlarmField::DryTime:
      if (nextShown) return {AlarmField::DryTime, 1, i + 1};
      return ok;
    case AlarmField::OK:
      break;
  }
  return ok;
}

}  // namespace tv::rainset
