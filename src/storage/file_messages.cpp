#include "storage/file_messages.h"

#include "common/frame.h"
#include "common/msgbox.h"

namespace tv {

void showWriteError(int error) {
  if (error == 0) return;
  MsgDisp(RunErrMsg(error), MsgIconStop, QStringLiteral("ﾌｧｲﾙの書き込み"));
}

}  // namespace tv
