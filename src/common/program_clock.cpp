/*
 * Keeps the clock's day, its three integers and PrgTime in step. Both stepping methods carry the
 * integers upwards, move PrgDate on at midnight and rebuild PrgTime last, since now() reads only
 * PrgDate and PrgTime.
 */
#include "common/program_clock.h"

namespace tv {

void ProgramClock::restore(const DateTime& instant) {
  PrgSecond = static_cast<int16_t>(instant.second());
  PrgMinute = static_cast<int16_t>(instant.minute());
  PrgHour = static_cast<int16_t>(instant.hour());
  PrgTime = instant.timePart();
  PrgDate = instant.datePart();
}

void ProgramClock::normalize() {
  while (PrgSecond >= 60) {
    PrgSecond = static_cast<int16_t>(PrgSecond - 60);
    ++PrgMinute;
  }
  while (PrgMinute >= 60) {
    PrgMinute = static_cast<int16_t>(PrgMinute - 60);
    ++PrgHour;
  }
  while (PrgHour > 23) {
    PrgHour = static_cast<int16_t>(PrgHour - 24);
    PrgDate = PrgDate.addDays(1);
  }
  rebuildTime();
}

void ProgramClock::idleStep() {
  // Integer division drops the units: 0 and 7 both become 10, while 50 to 59 become 60 and carry
  // below.
  PrgSecond = static_cast<int16_t>((PrgSecond + 10) / 10 * 10);
  if (PrgSecond >= 60) {
    PrgSecond = 0;
    ++PrgMinute;
    if (PrgMinute >= 60) {
      PrgMinute = static_cast<int16_t>(PrgMinute - 60);
      ++PrgHour;
      if (PrgHour > 23) {
        PrgHour = 0;
        PrgDate = PrgDate.addDays(1);
      }
    }
  }
  rebuildTime();
}

}  // namespace tv
