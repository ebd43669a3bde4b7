#pragma once
// The program clock: the program's notion of the present. Every stamp,
// comparison and schedule reads it; it is restored at start, advanced by
// ticks and saved at exit.
#include <cstdint>

#include "platform/datetime.h"

namespace tv {

struct ProgramClock {
  DateTime PrgDate;       // the calendar day, time part zero
  DateTime PrgTime;       // time of day, date part zero
  int16_t PrgHour = 0;
  int16_t PrgMinute = 0;
  int16_t PrgSecond = 0;

  DateTime ClockDate() const { return PrgDate; }
  DateTime ClockTime() const { return PrgTime; }
  DateTime now() const { return DateTime::fromSecs(PrgDate.secs() + PrgTime.secs()); }

  // Sets the clock to an instant (seconds, minutes, hour, time, then day).
  void restore(const DateTime& instant);
  // Rebuilds PrgTime from the three integers.
  void rebuildTime() { PrgTime = DateTime::fromTime(PrgHour, PrgMinute, PrgSecond); }
  // The idle step of the main window: on to the next whole ten seconds,
  // carrying into minutes, hours and the next day.
  void idleStep();
  // Carries seconds >= 60 into minutes, hours and days, then rebuilds the time.
  void normalize();
};

}  // namespace tv
