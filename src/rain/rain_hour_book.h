#pragma once
// The hourly records of a rain observation screen on their way to the
// hourly list and the rain data file: hours closed while the data file is
// busy, hours listed whose records wait for a failed write, and the last
// hour stored or listed, so that no hour at or before it is listed again
// (the data file drops a record it holds, and is not continued while its
// last record lies after the clock). The rain screen and the combined screen each keep one book; the book writes, the screen
// tells the operator (faultText) and chooses when.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/gap_fill.h"
#include "platform/datetime.h"

namespace tv {

class ListGrid;

class RainHourBook {
 public:
  struct Hour {
    DateTime date;
    int16_t hour;
    float value;
  };

  void clear();
  // The last hour the data file holds (for a file without records the last
  // hour of the month before the clock's month).
  void setLastStored(const DateTime& date, int hour);
  // Zero hours after the last one stored up to the last whole hour before
  // 'clock', by the one gap-fill rule; listed into 'list' (the count is
  // app().RainDataCnt) and written. Returns the plan and the write error.
  GapFill fillGap(ListGrid& list, const DateTime& clock, int* error);
  // The hourly close: 'ended' (when set) is the hour that just ended and its
  // sum; while the data file is busy the hours wait and the result is
  // false. Otherwise the waiting hours are listed and every waiting record
  // written (error: the write's error).
  bool close(ListGrid& list, const std::optional<Hour>& ended, bool fileBusy, int* error);
  // The closing of the screen: hours that wait are listed and every record
  // written once more.
  int flush(ListGrid& list);
  // The message of a failed write, naming what waits.
  QString faultText(int error) const;

  const std::vector<Hour>& unwrittenHours() const { return unwritten_; }
  static QString hourRecord(const DateTime& date, int hour, int minute, float value);

 private:
  bool isNew(int64_t start) const { return !lastHour_ || start > *lastHour_; }
  void listHour(ListGrid& list, const Hour& h);
  int writeHours();

  std::vector<Hour> pending_;      // closed hours waiting for a busy file
  std::vector<Hour> unwritten_;    // listed hours whose records wait
  std::optional<int64_t> lastHour_;
};

}  // namespace tv
