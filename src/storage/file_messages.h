#pragma once
// What the file routines show when a write fails.
#include <QString>

namespace tv {

// "ﾌｧｲﾙの書き込み" with the text of the error number (nothing for 0).
void showWriteError(int error);

}  // namespace tv
