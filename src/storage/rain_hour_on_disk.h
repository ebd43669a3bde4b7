#pragma once
// The rain of an hour as a rain data record names it (rain_data_file.h
// reads them; the rain engine counts them).
#include <cstdint>

namespace tv {

// The start of the record's minute (seconds; the hour ends with that
// minute, "HH:59") and the hour's rain.
struct RainHourOnDisk {
  int64_t minute = 0;
  float rain = 0;
};

}  // namespace tv
