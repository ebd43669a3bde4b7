#pragma once
// The hourly records of a rain observation screen on their way to the
// hourly list and the rain data file: hours closed while the data file is
// busy (listed once it is free), and the last hour stored or listed, so
// that no hour at or before it is listed again (the data file drops a
// record it holds, and is not continued while its last record lies after
// the clock). Hours whose records wait for a failed write or a busy file
// wait for the data file itself (waiting_records.h), not for the book: the
// rain screen and the combined screen write the same file, and a screen
// that closes and opens again finds them there. The rain screen and the
// combined screen each keep one book; the book writes, the screen tells
// the operator (write_faults.h) and chooses when.
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/gap_fill.h"
#include "platform/datetime.h"

namespace tv {

class ListGrid;
class RainEngine;
struct RainOpeningRead;

class RainHourBook {
 public:
  struct Hour {
    DateTime date;
    int16_t hour;
    float value;
  };

  // Forgets the busy-file hours and the last hour (a screen that opens);
  // the records that wait for the data file stay waiting.
  void clear();
  // The last hour the data file holds (for a file without records the last
  // hour of the month before the clock's month).
  void setLastStored(const DateTime& date, int hour);
  // The last hour stored is the newest hour the data file holds at or
  // before 'clock', wherever it stands in the file (not its last line: a
  // line typed out of order, a file sorted newest first, a line dated
  // ahead), so the fill goes on after it and writes no hour the file holds
  // already. A file that ends with a line dated ahead is not continued: the
  // fill's hours wait with those observed until it was mended. Unchanged
  // when the file holds no such hour. The start of that hour, empty when
  // none.
  std::optional<DateTime> goOnFromNewest(const QString& file, const DateTime& clock);
  // The same from what the opening's load found, read through (the file
  // is read again only where the load did not read it through).
  std::optional<DateTime> goOnFromNewest(const QString& file, const RainOpeningRead& read);
  // The hours after the last one stored up to the last whole hour before
  // 'clock', by the one gap-fill rule, listed into 'list' (the count is
  // app().RainDataCnt) and written: an hour whose record waits for the data
  // file is listed with its rain and written once (with the waiting
  // records), every other hour with 0.0. Returns the plan and the write
  // error; 'records' (when given) gets the records the write took.
  GapFill fillGap(ListGrid& list, const DateTime& clock, int* error, QStringList* records = nullptr);
  // The hourly close: 'ended' (when set) is the hour that just ended and its
  // sum; while the data file is busy the hours wait to be listed, their
  // records wait for the file (on disk at once, waitForBusyFile), and the
  // result is false. Otherwise the waiting hours are listed and every
  // waiting record written (error: the write's error).
  bool close(ListGrid& list, const std::optional<Hour>& ended, bool fileBusy, int* error);
  // The closing of the screen: hours that wait for a busy file are listed
  // and every record written once more; what fails still waits for the
  // file.
  int flush(ListGrid& list);

  // The hours whose records wait for the data file, oldest first.
  static std::vector<Hour> unwrittenHours();
  static QString hourRecord(const DateTime& date, int hour, int minute, float value);
  // Writes 'records' to the rain data file the settings name, after the
  // records that wait for it (those that waited for a file named before
  // among them); 'filled': those of them a fill made. 0 or the error
  // number; on a failure they wait.
  static int writeHours(const QStringList& records, const QSet<QString>& filled = {});

 private:
  bool isNew(int64_t start) const { return !lastHour_ || start > *lastHour_; }
  // Lists the hour; its record joins 'records' (when records are saved).
  void listHour(ListGrid& list, const Hour& h, QStringList* records);

  std::vector<Hour> pending_;      // closed hours waiting for a busy file
  std::optional<int64_t> lastHour_;
};

// At a screen's opening, once its fill is made, the engine (just reset)
// takes the hours on disk within the ring's reach of the program clock
// 'clock': the data file's records and those that wait for it, fill rows
// among them (rainHoursOnDisk, RainEngine::takeStoredHours). Whatever the
// state of the data file: of a file that cannot be read, the hours that
// wait for it count. With 'read' (the opening's load, its clock the same)
// and the records written since ('written': the fill's), the file is not
// read again where the load read it through.
void takeHoursOnDisk(RainEngine& engine, const DateTime& clock, const RainOpeningRead* read = nullptr,
                     const QStringList& written = {});
// What an opening at 'clock' asks of its load (RainDataLoad): the records
// within the reach of takeHoursOnDisk among them.
RainOpeningRead rainOpeningRead(const DateTime& clock);

}  // namespace tv
