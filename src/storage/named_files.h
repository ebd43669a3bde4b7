#pragma once
// Records that wait follow the file the settings name for them. The rain
// data file, the wind files' base name and the two alarm logs may be named
// anew (File > the file names, the screens' options, the first run) while
// records wait for the files named before, or between a run that left
// them waiting and the next: they are then written to the file named now,
// in their place among its records, and never to a file the settings no
// longer name.
namespace tv {

// Moves what waits for a file the settings no longer name to the one they
// name now for its role: rain data records to the rain data file, wind
// records to the monthly file of their month under the wind base name,
// alarm-log records to the rain log or the wind log by their kind. Records
// that join others waiting for that file go among them in time order. A
// role the settings name no file for (an empty name) leaves its records
// where they wait. What moved is told once with the next box or note of a
// write (tellOnce): from which file, to which, how many. A fill owed to a
// data file (owed_fill.h) follows it the same way.
//
// Nobody need remember to call it: the run's store of waiting records and
// the owed fills follow by themselves as they are reached
// (followNamedFilesWhenChanged), so a new screen or writer cannot forget
// it. It uses the store itself.
void followNamedFiles();

// Follows (followNamedFiles) when the files the settings name differ from
// those what waits last followed, or records began to wait for a file
// since (namedFilesToFollow: taken back from the state file, or kept by a
// writer); else, and from within a follow, nothing. The accessors of the
// run's waiting records (waitingRecordsAtNamedFiles()) and of the owed
// fills call it: every record written, listed or taken by role goes to the
// file named now, the start's and the end's included. While a write holds
// records it took (waitingRecordsTaken), no follow runs: it is due, and
// runs at the first reach after the write.
void followNamedFilesWhenChanged();
// Records began to wait for a file none waited for: they follow when the
// store is next reached.
void namedFilesToFollow();

}  // namespace tv
