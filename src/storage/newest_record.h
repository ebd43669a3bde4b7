#pragma once
// The newest record the program wrote to its data files and alarm logs, by
// the end of the period or minute it names: when the program ended without
// saving its clock (killed, a power cut), the clock resumes there, so the
// next period observed is the one after it and no record is stamped before
// one already written.
//
//   rain data file     2026/12/13,05:59,1.5,,,            06:00:00, the end of its minute
//   wind monthly files 2026/12/13,05:40-50,12.3,4.5,北,0  05:50:00, the end of its period
//   alarm logs         #2026-12-13#,"05:50","12.5",...    05:51:00, the end of its minute
//
// The data files are read by the readers their appenders use to keep the
// records in order (so the clock and the appenders agree on the last
// record), the alarm logs by the rules their reader reads a record by.
#include <QString>
#include <array>
#include <optional>

#include "platform/datetime.h"

namespace tv {

struct RecordFiles {
  QString rainData;              // the rain data file
  QString windData;              // the wind data file name the monthly files are named from
  std::array<QString, 2> logs;   // the rain and the wind alarm log
};

// The latest record end among the files that lies within from..limit
// (a month file is looked for from the month of 'from' to the month of
// 'limit'). A record that ends after 'limit' is taken as damaged: the rain
// data file and the alarm logs are read back to the last record before
// it, a wind month file that ends with one is passed over. Missing,
// unreadable and empty files and names give nothing; nullopt when no file
// gives a record end after 'from'.
std::optional<DateTime> newestRecordEnd(const RecordFiles& files, const DateTime& from, const DateTime& limit);

}  // namespace tv
