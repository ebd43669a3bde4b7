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

namespace tv {

// The data folder's path (it need not exist yet).
QString dataFolderPath();

// Creates the data folder when it is missing and makes it the working
// folder. False, with the reason in *error, when it cannot be created or
// entered.
bool enterDataFolder(QString* error);

// The state folder's path (it need not exist yet; whoever writes into it
// creates it).
QString stateFolderPath();

}  // namespace tv
