#include "common/gap_fill.h"

#include <QDate>

#include "platform/datetime.h"

namespace tv {

namespace {
// Start of the period that holds t (periods counted from the epoch, which
// is midnight).
int64_t periodStart(int64_t t, int64_t period) {
  int64_t q = t / period;
  if (t % period < 0) --q;
  return q * period;
}
}  // namespace

GapFill planGapFill(std::optional<int64_t> lastStored, int64_t clock, int64_t period) {
  GapFill f;
  if (period <= 0) return f;
  const int64_t lastWhole = periodStart(clock, period) - period;
  int64_t from = 0;
  if (lastStored) {
    from = periodStart(*lastStored, period) + period;
  } else {
    const DateTime now = DateTime::fromSecs(clock);
    from = DateTime::fromDate(QDate(now.year(), now.month(), 1)).secs();
  }
  const int64_t oldest = periodStart(clock, period) - int64_t(kGapFillDays) * 86400;
  if (from < oldest) {
    from = oldest;
    f.bounded = true;
  }
  f.first = from;
  f.count = from <= lastWhole ? (lastWhole - from) / period + 1 : 0;
  if (f.count == 0) f.bounded = false;
  return f;
}

GapFill planGapFillAfter(std::optional<int64_t> lastEnd, int64_t clock, int64_t period) {
  // The record's last second lies in the last period it touches.
  return planGapFill(lastEnd ? std::optional<int64_t>(*lastEnd - 1) : std::nullopt, clock, period);
}

}  // namespace tv
