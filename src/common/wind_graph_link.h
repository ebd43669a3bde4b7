#pragma once
// What the wind download's conversion uses of a wind graph window: a new
// window that takes the converted period records one by one and shows the
// last day at the end (windGraphFactory), and the download's own way in, a
// graph made whole from its period rows (loggerWindGraphFactory). The graph window installs the factory; while none is
// installed no graph window can be made and the caller does nothing.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/datetime.h"

namespace tv {

class WindGraphLink {
 public:
  virtual ~WindGraphLink() = default;
  // The graph window itself (what AnemoGraphForm refers to).
  virtual QWidget* graphWindow() = 0;
  // Writes one period record at 'row'; the row for the next one.
  virtual int32_t strGraph(const DateTime& date, int16_t hour, int16_t startMinute, int16_t endMinute, float peak,
                           float average, const QString& direction, int32_t row) = 0;
  // Registers a new day at row l (the conversion's day registration).
  virtual void LocalPointSet(int32_t l, const DateTime& date) = 0;
  // True once a day past a year was refused (the conversion stops).
  virtual bool dayScrollFull() const = 0;
  // End of the conversion: shows the last day (l is the row after the last).
  virtual void GraphInit(int32_t l) = 0;
};

// Creates and loads a new wind graph window, shown among the child windows
// with the caption "変換中....."; null when it could not be made.
using WindGraphFactory = std::function<WindGraphLink*()>;
WindGraphFactory& windGraphFactory();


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
// and made the current wind graph; null when it could not be made.
using LoggerWindGraphFactory = std::function<QWidget*(const std::vector<LoggerWindRow>& rows)>;
LoggerWindGraphFactory& loggerWindGraphFactory();

}  // namespace tv
