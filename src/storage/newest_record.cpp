#include "storage/newest_record.h"

#include <QDate>

#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/rain_data_file.h"
#include "storage/wind_files.h"

namespace tv {

namespace {

// The end of the last record of a file whose records name a minute, read
// back past the records that end after 'limit'.
std::optional<DateTime> minuteFileLastEnd(const QString& fileName,
                                          std::optional<int64_t> (*recordKey)(const QString& line),
                                          const DateTime& limit) {
  if (fileName.isEmpty()) return std::nullopt;
  const auto key = fileLastRecordKey(fileName, [recordKey, &limit](const QString& line) -> std::optional<int64_t> {
    const auto k = recordKey(line);
    if (k && *k + 60 <= limit.secs()) return k;
    return std::nullopt;
  });
  if (!key) return std::nullopt;
  return DateTime::fromSecs(*key + 60);
}

// The end of the last record of the newest wind month file, from the month
// of 'limit' back to the month of 'from', whose last record ends no later
// than 'limit'.
std::optional<DateTime> windFilesLastEnd(const QString& baseName, const DateTime& from, const DateTime& limit) {
  if (baseName.isEmpty() || limit < from) return std::nullopt;
  const QDate first(from.year(), from.month(), 1);
  for (QDate month(limit.year(), limit.month(), 1); month >= first; month = month.addMonths(-1)) {
    const auto end = windFileLastEnd(windMonthFileName(baseName, DateTime::fromDate(month)));
    if (end && *end <= limit) return end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DateTime> newestRecordEnd(const RecordFiles& files, const DateTime& from, const DateTime& limit) {
  std::optional<DateTime> newest;
  auto take = [&](const std::optional<DateTime>& end) {
    if (end && *end > from && (!newest || *end > *newest)) newest = end;
  };
  take(minuteFileLastEnd(files.rainData, dataRecordKey, limit));
  for (const QString& log : files.logs) take(minuteFileLastEnd(log, alarmLogRecordKey, limit));
  take(windFilesLastEnd(files.windData, from, limit));
  return newest;
}

}  // namespace tv
