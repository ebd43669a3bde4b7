#pragma once
// Alarm colours of rain values and wind speeds.
#include <cstdint>

#include "platform/colors.h"

namespace tv {

// Colour of a rain value for the period of 'minutes' minutes. column in: 0
// the text colour, 1 the bar colour; out: the level found (0, 1 or 2).
// cumulative non-zero: the cumulative thresholds, else the continuous ones.
OleColor RainAlarmColor(float value, int16_t& column, int16_t minutes, int16_t cumulative);
// Colour of a wind speed; kind 0 instantaneous, 1 average.
OleColor AnemoAlarmColor(float speed, int16_t kind);

}  // namespace tv
