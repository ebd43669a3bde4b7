#pragma once
// What the wind download's conversion uses of a wind graph window: a new
// window made whole from the download's period rows. The graph window
// installs the factory; while none is installed no graph window can be made
// and the caller does nothing.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/datetime.h"

namespace tv {

// One averaging period of a wind download.
struct LoggerWindRow {
  DateTime date;            // day of the period's start
  int16_t hour = 0;         // start hour
  int16_t startMinute = 0;
  int16_t endMinute = 0;    // 0..59; at or before the start: the next hour
  float peak = 0.0f;        // m/s
  float average = 0.0f;     // m/s
  QString direction;        // direction name
};

// Creates a new wind graph window captioned "ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ" from these rows
// (the graph keeps at most its 365 days), shown among the child windows
// and made the current wind graph; null when it could not be made. The
// window tells the download when it closes (LoggerScreen::graphClosed).
using LoggerWindGraphFactory = std::function<QWidget*(const std::vector<LoggerWindRow>& rows)>;
LoggerWindGraphFactory& loggerWindGraphFactory();

}  // namespace tv
