#pragma once
// The one rule by which an observation screen, when it opens, fills the
// periods (rain: hours; wind: averaging periods) missing between its data
// file's last record and the program clock. Plain arithmetic on instants in
// seconds: the screen writes the zero records and list rows it names.
//
//  * Only after the last stored period, never at or before it.
//  * Up to the last whole period before the clock's period.
//  * With no stored period, from the first day of the clock's month.
//  * Never more than the kGapFillDays days before the clock: a record dated
//    long ago (a typing slip in an edited file) or a clock set far ahead
//    must not fill a century. Older missing periods stay missing.
#include <cstdint>
#include <optional>

namespace tv {

inline constexpr int kGapFillDays = 366;

struct GapFill {
  int64_t first = 0;     // start (seconds) of the first period to fill
  int64_t count = 0;     // periods to fill, one after another; 0: none
  bool bounded = false;  // older missing periods were left unfilled
};

// lastStored: start of the file's last period, nullopt when it holds none;
// clock: the program clock (seconds); period: its length in seconds (a
// divisor of a day).
GapFill planGapFill(std::optional<int64_t> lastStored, int64_t clock, int64_t period);
// The same after a record that ends at 'lastEnd' (seconds), whatever its own
// length (a file whose averaging time was changed): the fill starts at the
// first whole period that begins at or after that end, so no filled period
// spans a minute the file holds.
GapFill planGapFillAfter(std::optional<int64_t> lastEnd, int64_t clock, int64_t period);

}  // namespace tv
