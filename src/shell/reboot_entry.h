#pragma once
// The restart entry: an autostart entry in the user's config folder that
// starts the program again after a scheduled restart. An empty program
// removes it (normal exit).
#include <QString>

namespace tv {

// False when no entry that starts 'program' could be written: the file
// could not be written, or the launchers could not start that path (one
// that holds both a '%' and a '=').
bool RebootRunSet(const QString& program);
QString rebootEntryPath();

// One argument of an entry's Exec= line, as the desktop's launcher reads it
// back to the same text: quoted, with the escapes of a quoted argument and
// of a string value, '%' doubled.
QString desktopExecArgument(const QString& argument);

}  // namespace tv
