#pragma once
// Hourly rain rows for the graph tests.
#include <vector>

#include "graph/rain_graph_model.h"
#include "platform/datetime.h"
#include "support/files.h"

namespace tv::test {

// 'count' hourly rows from 'start', each 'value' mm.
inline std::vector<RainHourRow> hourlyRows(DateTime start, int count, float value = 0.0f) {
  std::vector<RainHourRow> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows.push_back({start.addSecs(3600LL * i), value, true});
  return rows;
}

// Lists of 'count' hourly rows of 'value' mm from 'start', with their
// daily totals.
inline RainGraphLists hourlyLists(DateTime start, int count, float value = 0.0f) {
  RainGraphLists lists;
  lists.hours = hourlyRows(start, count, value);
  lists.Data24Change();
  return lists;
}

// The day used throughout: 2024/03/04, 12.5 mm at 09:00, 80.0 mm at 10:00.
inline RainGraphLists rainyDay() {
  RainGraphLists lists;
  lists.hours = hourlyRows(tvtest::at(2024, 3, 4), 24);
  lists.hours[9].value = 12.5f;
  lists.hours[10].value = 80.0f;
  lists.Data24Change();
  return lists;
}

}  // namespace tv::test
