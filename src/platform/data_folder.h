#pragma once
// The station's data folder: where data files and alarm logs named without
// a folder live ($XDG_DATA_HOME/Tarvelo, usually ~/.local/share/Tarvelo).
// The program works in it, so the names it proposes on the first run, the
// relative names an operator stores and a start from the autostart entry
// all meet the same files, whatever folder the program was started from.
// Beside it, the program's state folder keeps what the program itself must
// find again at its next start ($XDG_STATE_HOME/Tarvelo, usually
// ~/.local/state/Tarvelo).
#include <QString>

#include "platform/durable_file.h"

namespace tv {

// The data folder's path (it need not exist yet).
QString dataFolderPath();

// Creates the data folder when it is missing and makes it the working
// folder. False, with the reason in *error, when it cannot be created or
// entered. A data folder of another user's (or another user's link at its
// name, which a write does not follow), made where the folder above lets
// others write, is entered all the same, so that the names without a
// folder lead where they always do, but no file in it is read, written or
// made for the rest of the run (refuseFolder, file_open.h): what is
// written there waits as for a folder that cannot be written.
bool enterDataFolder(QString* error);
// What the last enterDataFolder found of another user's at the data
// folder's name (none where the folder is the user's own).
OthersEntry othersDataFolder();
// Forgets it, and lets the folder it refused be used again (tests).
void forgetDataFolderEntered();

// The state folder's path (it need not exist yet; whoever writes into it
// creates it).
QString stateFolderPath();

}  // namespace tv
