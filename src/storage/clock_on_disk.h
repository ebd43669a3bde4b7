#pragma once
// The program's clock on disk: what it keeps of its own clock, and where a
// start resumes from. Every rule of it lives here, once.
//
//  * The settings' clock (DemoDate): saved by every observing screen at
//    least once an hour, after the hour's or period's records, and at the
//    end of a run.
//  * Its copy ("clock" in the state folder): written only while the
//    settings file cannot be written, removed at the next good save. It
//    stands in for the settings' clock and for nothing else: it names the
//    clock the settings file held when it was written, and is believed
//    only while the settings still hold that clock (nobody has set them
//    since), however far ahead it runs. A clock the operator sets in the
//    settings stands; a copy that cannot be read as such moves nothing.
//    Where the settings hold no clock, a copy naming none is believed only
//    within the resume's reach of the start's own clock.
//  * The records' end ("records-end" in the state folder): the end of the
//    newest record the program has on disk, in its file or in the state
//    folder's journal of records that wait (waiting_records.h), so that a
//    start resumes after it even when the data files cannot be read then.
//    Believed within the resume's reach of the saved clock.
//  * The resume (resumeInstant): the saved clock, moved on to the newest of
//    the records' ends (the files', those that wait, the records' end)
//    that lies within kResumeReachSeconds of it: a record farther ahead is
//    none the program wrote since it saved its clock.
//  * The order of a close: nothing of a record goes on disk before the
//    record itself. Before records are written, the clock goes to disk
//    only where they would otherwise lie beyond the reach of the clock
//    there, and then at an instant before any of them begins
//    (clockBeforeRecords); the records' end and the clock follow once the
//    records are on disk (recordsOnDisk). A cut between the two leaves the
//    clock on disk one record behind: the record's own file tells the next
//    start where it ended, and nothing is stamped over it.
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/datetime.h"

namespace tv {

// How far after the saved clock a record may end and still move the clock
// at start: one interval of the clock's saving (hourly, by every observing
// screen) and one record period (an hour at most).
inline constexpr int64_t kResumeReachSeconds = 2 * 3600;
// How far after the clock on disk records may end as they are written:
// records that end farther ahead bring it to this much before their end
// first (clockBeforeRecords), so every record written lies within the
// resume's reach of the clock on disk.
inline constexpr int64_t kRecordsAheadOfClockOnDisk = 3600;

// The program clock as it is now, saved and put on disk; false when the
// settings file could not be written (clockNotKept tells it until a save
// works).
bool KeepClockOnDisk();
// The same with the clock 'now' (the end of a run saves the clock it ends
// at). While the settings file cannot be written, the clock is kept in the
// state folder's copy instead (stateClockFile), naming the clock the
// settings file holds; once it can, the copy goes.
bool keepClockAt(const DateTime& now);
// The clock a start counts from: the settings' DemoDate, or the state
// folder's copy where the settings still hold the clock it names (the
// settings file could not be written since). Where the settings hold
// another clock (set by the operator), or the copy cannot be read as one,
// the settings' clock stands. Where they hold none (their clock reads as
// the computer's), a copy that names none is believed only within
// kResumeReachSeconds of that clock.
DateTime savedClock();
// The state folder's copy of the clock.
QString stateClockFile();

// The state folder's file that holds the end of the newest record the
// program has on disk ("records-end").
QString recordsEndFile();
// The end recordsEndFile() holds when it is no later than 'limit' (the
// resume's reach of the saved clock), else nullopt: an end farther ahead is
// none of this clock's records (a clock set back by the operator, a damaged
// or copied state folder), and the next record written replaces it
// whenever it ends. Nullopt too for a missing file, and for one that cannot
// be read or holds no time, which is told once (tellOnce).
std::optional<DateTime> recordsEndWithin(const DateTime& limit);

// The instant the program clock resumes at from 'saved': the end of the
// newest record the program can have written since it saved its clock,
// when later and no more than kResumeReachSeconds after it. The records
// are those the data files and alarm logs named in the settings hold,
// those that wait for them, and the records' end. So no period is observed
// twice and no record is stamped before one already written, and a clock
// the operator set stands: an end farther ahead moves nothing.
DateTime resumeInstant(const DateTime& saved);
// The start's clock: the program clock restored at resumeInstant of
// savedClock(), which the clock kept on disk then counts from; returns it.
DateTime resumeClock();

// The order of a close. Before records that end at 'recordEnd' are put on
// disk (in their file or the journal): when they end more than
// kRecordsAheadOfClockOnDisk after the clock last put there, the clock goes
// there at 'recordEnd' less kRecordsAheadOfClockOnDisk, which is before any
// of them begins: they lie within the resume's reach of it, and a cut
// before they are on disk resumes before them.
void clockBeforeRecords(const DateTime& recordEnd);
// After records that end at 'recordEnd' are on disk: the records' end goes
// to recordsEndFile() when it is later than the one there. A write of it
// that fails is told once (tellOnce) and tried again with the next record;
// one that fails for a file in the state folder's way is told as that
// folder's fault, and not at all where the start told it already.
void recordsOnDisk(const DateTime& recordEnd);
// Records that end at 'recordEnd' wait in the state folder's journal
// (waiting_records.h), not yet on disk: the records' end follows them at
// the next journalOnDisk().
void recordsAwaitJournal(const DateTime& recordEnd);
// The journal is on disk with every record that waits: the records' end
// follows those that awaited it (recordsOnDisk).
void journalOnDisk();

// The clock found on disk at start (the rules above count from it).
void clockOnDiskIs(const DateTime& saved);
// The start told what keeps the state folder from being made
// (stateFolderInTheWayText): the records' end tells it no more, until a
// write there works again.
void stateFolderToldAtStart();
// Forgets what the run knows of the clock on disk (a new run; tests): the
// rules then count from what the settings hold.
void forgetClockOnDisk();
// True while the clock could not be put in the settings (the last try
// failed).
bool clockNotKept();
// What a box or a note says of it: the settings file that cannot be
// written, and the clock 'clock' not saved, or kept in the state folder.
QString clockSaveFaultText(const DateTime& clock);

}  // namespace tv
