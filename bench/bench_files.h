#pragma once
// The files the benchmarks open, written once per program into a scratch
// folder: the same bytes for the model-only figures and for the path the
// operator waits for.
#include <QString>

namespace tv {
struct RainLogLists;
class AnemoLogGrid;
}

namespace tvbench {

// Ten years of hourly rain records (87,600 lines) from 2015/01/01.
const QString& rainTenYearsFile();
inline constexpr int kRainTenYearsRows = 87600;

// One non-leap year of 1-minute wind records from 2023/01/01 with a few
// gaps (525,600 minutes, every 997th left out).
const QString& windYearFile();

// A rain alarm log of 100,000 records (written through the program's own
// alarm-log writer as log 0).
const QString& alarmLog100kFile();

// A finished download of January 2024: hour records of the rain logger,
// and 1-minute periods of the wind logger written into 'grid' (44,640 rows).
const tv::RainLogLists& rainMonthDownload();
void windMonthDownloadInto(tv::AnemoLogGrid& grid);
const tv::AnemoLogGrid& windMonthDownload();

// A plain line-by-line read of a file (the floor the readers are held to);
// the number of lines.
long long readLines(const QString& file);

// Points the program's state folder at a scratch folder for the whole run:
// records that wait for a file a benchmark fails to write are never kept in
// the operator's. Call it first thing in main().
void useScratchStateFolder();

}  // namespace tvbench
