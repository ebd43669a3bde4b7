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
// It is a step of its own (followNamedFilesWhenChanged), taken where what
// waits may have come to differ from the files named: after the take-back
// at a start, when the settings' file names are read or set, and at the
// entry of every write and of a screen's fill. Readers of what waits (a
// count, a box's text, a list) move nothing.
void followNamedFiles();

// Follows (followNamedFiles) when the files the settings name differ from
// those what waits last followed, or records began to wait for a file
// since (namedFilesToFollow: taken back from the state file, or kept by a
// writer); else, and from within a follow, nothing. While a write holds
// records it took (waitingRecordsTaken), no follow runs: it is due, and
// runs at the next step after the write.
void followNamedFilesWhenChanged();
// Records began to wait for a file none waited for: they follow at the
// next step.
void namedFilesToFollow();

}  // namespace tv
