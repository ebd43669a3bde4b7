#pragma once
// Load targets without a window, for the readers' tests: a wind graph that
// keeps every record it is given, and the wind screen's first load.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/datetime.h"
#include "storage/rain_data_file.h"
#include "storage/wind_data_list.h"

namespace tvtest {

// A wind graph window (File > 開く) that keeps each record's values as they
// are read.
class WindGraphRecorder : public tv::RainLoadTarget {
 public:
  struct Record {
    tv::DateTime date;
    int16_t hour = 0, minute = 0, endMinute = 0;
    float peak = 0, average = 0;
    QString direction;
    bool operator==(const Record&) const = default;
  };
  bool MeaFlag() const override { return true; }
  QProgressBar* pbrLoad() override { return nullptr; }
  tv::ChildWindow* window() override { return nullptr; }
  bool isWindGraph() const override { return true; }
  int32_t strGraph(const tv::DateTime& date, int16_t hour, int16_t startMinute, int16_t endMinute, float peak,
                   float average, const QString& direction, int32_t row) override {
    got.push_back({date, hour, startMinute, endMinute, peak, average, direction});
    return row + 1;
  }
  std::vector<Record> got;
};

// The wind screen's first load, without its window, at 10-minute averages.
class WindScreenLoad : public tv::WindLoadTarget {
 public:
  bool MeaFlag() const override { return true; }
  QProgressBar* pbrLoad() override { return nullptr; }
  tv::ChildWindow* window() override { return nullptr; }
  int16_t aveTime() const override { return 10; }
  void aveTimeRefused() override { refused = true; }
  bool refused = false;
};

}  // namespace tvtest
