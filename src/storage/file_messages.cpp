#include "storage/file_messages.h"

#include "app/main_window.h"
#include "app/msgbox.h"

namespace tv {

void showWriteError(int error) {
  if (error == 0) return;
  MsgDisp(RunErrMsg(error), MsgIconStop, QStringLiteral("ﾌｧｲﾙの書き込み"));
}

void setFilePointerBusy(bool busy) {
  if (MainWindow* m = mainWindow()) m->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

}  // namespace tv
