#pragma once
// What the file routines show when a write fails, and what a data file's
// load tells.
#include <QString>

namespace tv {

// "ﾌｧｲﾙの書き込み" with the text of the error number (nothing for 0).
void showWriteError(int error);

// The message of a data file's load ("読み込みｴﾗｰ"), or "" when there is
// nothing to tell. A file that could not be opened or read (its folder or
// itself missing, no permission, a read that failed) gives the error's own
// text and names the file after 'kind' ("雨量ﾃﾞｰﾀﾌｧｲﾙ"); a file read whole
// that held lines of no record gives the text for a file of another kind.
// A file missing from a folder that exists is a new file: nothing to tell.
QString dataLoadMessage(int error, int damagedLines, const QString& kind, const QString& fileName);
// The text of an error number for a box that names the file itself: the
// error's own line, without the current folder a path error's text goes on
// with (the file was not looked for there).
QString fileErrorText(int error);
// The text for a file of another kind.
QString foreignFileText();

}  // namespace tv
