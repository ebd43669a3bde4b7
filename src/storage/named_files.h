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
// The store's paths by role call it before they hand out or write records:
// the write of the rain data file and the alarm logs (writeAfterWaiting),
// every look at what waits for a wind base name's monthly files (the wind
// fill's, its take, the wind write), the rain fill's take; and the start
// once the settings are read, and the end of the program before its last
// try. It uses the store itself, never those paths.
void followNamedFiles();

}  // namespace tv
