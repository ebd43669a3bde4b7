#pragma once
// What the file routines show and the main window's busy pointer while
// they run.
#include <QString>

namespace tv {

// "ﾌｧｲﾙの書き込み" with the text of the error number (nothing for 0).
void showWriteError(int error);
// The main window's pointer: the hourglass while a file routine runs.
void setFilePointerBusy(bool busy);

}  // namespace tv
