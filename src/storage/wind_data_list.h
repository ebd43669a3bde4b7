#pragma once
// The wind data file and the period lists: the newest monthly file loaded
// into an observation screen's period list (AnemoFileLoad) and a wind
// graph's list written out as a data file (AnemoListSave).
#include <QString>
#include <cstdint>

#include "platform/datetime.h"

class QProgressBar;

namespace tv {

class ChildWindow;
class ListGrid;

// The screen that receives the file.
class WindLoadTarget {
 public:
  virtual ~WindLoadTarget() = default;
  // False once the screen was closed (the load then ends with 0 rows).
  virtual bool MeaFlag() const = 0;
  virtual QProgressBar* pbrLoad() = 0;   // may be null
  virtual ChildWindow* window() = 0;     // may be null
  // The combined screen names the data in its status text and places its
  // list further right.
  virtual bool isWeather() const { return false; }
  // The averaging time the screen observes with.
  virtual int16_t aveTime() const = 0;
  // Called when the file's averaging time differs, after the message: the
  // screen closes.
  virtual void aveTimeRefused() = 0;
  // An observation screen shows the load's message itself once it
  // observes (WindLoadInfo::messageDue), so its opening does not wait for it.
  virtual bool observes() const { return false; }
};

struct WindLoadInfo {
  QString fileName;         // the monthly file read
  int error = 0;            // error number of the file itself (53 missing, 76 its folder missing)
  int damagedLines = 0;     // lines skipped as damaged (reported once)
  int firstDamagedLine = 0; // the first of them (its line number, from 1); 0 when none
  int records = 0;          // records taken
  bool refused = false;     // its averaging time differs from the screen's
  bool hasLast = false;     // a record was taken: LastDate, LastHour, LastMinute set
  bool otherKind = false;   // the file holds records of another kind: not read (the screen tells it)
  QString message;          // the load's message ("読み込みｴﾗｰ"), "" when it has none
  bool messageDue = false;  // the load's message was left to the screen
};

// Shapes the list for the model (rows 28 or 26, columns 7 or 6, placed for
// the wind or the combined screen), reads the newest monthly file of
// 'baseName' into it and leaves in LastDate, LastHour (24 for a record
// 23:50-00) and LastMinute the end of the newest record whose period begins
// at or before the program clock, wherever it stands in the file (the
// newest of all when none does): the period a fill goes on from. The averaging time is
// checked once, from the period the first record carries: a file of
// another averaging time shows "ﾌｧｲﾙの平均時間と平均時間設定が違います。"
// ("設定値ｴﾗｰ") and loads nothing. A file of another kind's records (rain
// records) is not read: otherKind, nothing shown. A missing or empty file
// gives 0 rows quietly (a missing folder, or a file that cannot be read, is
// told by its error and name); a damaged line is skipped and reported once;
// the rows read are kept. Returns the rows loaded (0 when the screen was closed meanwhile).
int32_t AnemoFileLoad(const QString& baseName, WindLoadTarget& target, ListGrid& grid, WindLoadInfo* info = nullptr);

// Writes rows firstRow..lastRow of a wind graph's list (column 1 date,
// 2 hour, 3 start minute, 5 end minute, 6 peak, 7 average, 8 direction) as
// a new wind data file; rows without a date are skipped. The old file is
// replaced only when the whole new one was written. 0 or the error number
// (shown once, "ﾌｧｲﾙの書き込み").
int AnemoListSave(const QString& fileName, const ListGrid& grid, int32_t firstRow, int32_t lastRow,
                  QProgressBar* bar = nullptr, ChildWindow* window = nullptr);

}  // namespace tv
