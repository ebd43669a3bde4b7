#pragma once
// The start-up work the wind screen and the combined screen share: the calm
// rows of the periods missing between the last stored wind record and the
// start (the one gap-fill rule), and today's averages read back from the
// period list into the day tables.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/datetime.h"
#include "storage/wind_files.h"

class QProgressBar;

namespace tv {

class ChildWindow;
class ListGrid;
class WindEngine;

// The end of the last stored period: its date, hour and end minute (hour
// + 1 with minute 0 for a period that ends on the hour).
struct WindPeriodEnd {
  DateTime date;
  int16_t hour = 0;
  int16_t minute = 0;
};

struct WindFillProgress {
  QProgressBar* bar = nullptr;
  ChildWindow* window = nullptr;      // for the status text
  QString statusPrefix;               // before the date of the status text
  std::function<bool()> going;        // false: the screen closed, stop at the next period
};

// Whether the last stored period 'last' of a wind data file ends after
// 'clock' with nothing to go on from. When the month files in use hold a
// record before the clock, 'last' becomes the end of the newest of them
// (wherever it stands in its file) and the fill goes on from
// it (its periods wait with those observed until the file was mended);
// false then, as for a last period not after the clock.
bool windStaysAhead(const QString& baseName, const DateTime& clock, WindPeriodEnd& last);

// Adds one calm row per missing period to 'list' and its monthly record to
// 'records' (when records are saved); 'last' moves forward to the last row
// made, never back. Returns the rows made.
int64_t fillWindGap(WindEngine& engine, ListGrid& list, WindPeriodEnd& last, bool hasLast, const DateTime& start,
                    const WindFillProgress& progress, std::vector<WindRecord>& records);

// Today's rows of the list (dated 'today', rows after the clock skipped)
// back into the engine's day table of the configured period.
void restoreWindToday(WindEngine& engine, const ListGrid& list, const DateTime& today);

}  // namespace tv
