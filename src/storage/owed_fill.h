#pragma once
// The fill a screen owes a data file it could not read when it opened (its
// folder missing, a folder in its place, no right to read it). Such a file
// is no new file: it may hold any hour or period, so nothing is made for
// them at the opening. Once the file can be read again, the first write to
// it goes on from the file's own last record: the hours (rain) or periods
// (wind) missing since then, up to the one the screen began observing in,
// are filled by the one gap-fill rule, once, and go in time order with the
// records of that write (a period among those records is no gap: it goes
// with its values). While the file still cannot be read nothing is made
// and the fill stays owed.
//
// One store for the run, kept by file: the rain data file, or the wind data
// file's base name (its monthly files). The writers ask it just before they
// write (owedRainFill, owedWindFill) and merge the rows it gives with their
// records (mergeFillRows). A fill is owed until it is made: its rows are
// given once, and are written or wait, marked as a fill's, like any other
// record whose write fails. A write it cannot go with (the file cannot be
// read, holds another kind's records, or nothing of its own to go on from)
// leaves it owed. It follows the file the settings name now
// (followNamedOwedFills).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/datetime.h"
#include "storage/wind_files.h"

namespace tv {

class ObservationMessages;
struct RainLoadInfo;
struct WindLoadInfo;

// What a screen's opening makes of the load of its data file (the rain data
// file, or the newest monthly wind file), by the one rule of every screen.
struct OpeningLoad {
  // The file cannot be read now (anything but a file missing from a folder
  // that is there, which is a new file; a file of another kind's records is
  // told apart), and the screen saves its records: it owes the file the
  // fill from the moment it begins observing (oweRainFill, oweWindFill).
  bool owesFill = false;
  // The opening fill may be made: the file was read, and holds nothing this
  // screen could not read ('rows' loaded, or nothing else in it).
  bool fillAllowed = false;
};
// The rule, and the load's message (when left to the screen) posted on
// the screen's queue; with a fill owed, a last line says the file goes on
// from its last record once it can be read. 'rows': the rows the load
// gave; 'recordsOn': whether the screen saves records.
OpeningLoad openingLoad(ObservationMessages& messages, const RainLoadInfo& info, int rows, bool recordsOn);
OpeningLoad openingLoad(ObservationMessages& messages, const WindLoadInfo& info, int rows, bool recordsOn);

// A screen that opened at 'until' (the program clock) on a rain data file
// it could not read, and saves its hours, owes the file the hours since its
// last record. Owed again (a screen that opens on it again while it still
// cannot be read), the fill reaches the later opening.
void oweRainFill(const QString& file, const DateTime& until);
// The same for the monthly files of a wind data file's base name: periods
// of 'aveTime' minutes, filled with calm rows named 'calm'.
void oweWindFill(const QString& baseName, const DateTime& until, int aveTime, const QString& calm);
// The fills owed to a rain data file or a wind base name other than those
// the settings name now ('rainData', 'windBase') are owed to these: the
// screens write there now (followNamedFiles calls it). An empty name moves
// none.
void followNamedOwedFills(const QString& rainData, const QString& windBase);
// Whether a fill is owed (tests).
bool rainFillOwed(const QString& file);
bool windFillOwed(const QString& baseName);
// Forgets every owed fill (tests).
void forgetOwedFills();

// Just before a write of 'records' to the rain data file 'file': when a
// fill is owed to it and it can be read now (or it is missing from a
// folder that is there: a new file, filled from the first hour of the
// month of the opening), the zero records of the hours missing after its
// last record before the clock, up to the last whole hour before the
// opening, that are not among 'records'; the fill is then made, and no
// longer owed. Nothing, and the fill stays owed, while the file cannot be
// read, or holds no record of its own to go on from (another kind's, or
// only lines dated ahead or damaged).
QStringList owedRainFill(const QString& file, const QStringList& records);
// The same for the monthly files of 'baseName' in use (windFilesInUse):
// calm records, marked as a fill's, of the periods that are neither among
// 'records' nor among those that still wait.
std::vector<WindRecord> owedWindFill(const QString& baseName, const std::vector<WindRecord>& records);

// Puts the rows of a fill among 'records' in their places in time order
// (the records keep their own order).
void mergeFillRows(QStringList& records, const QStringList& fill);
void mergeFillRows(std::vector<WindRecord>& records, const std::vector<WindRecord>& fill);

}  // namespace tv
