#include "storage/file_messages.h"

#include <QDir>

#include "common/frame.h"
#include "common/msgbox.h"
#include "platform/textfile.h"

namespace tv {

void showWriteError(int error) {
  if (error == 0) return;
  MsgDisp(RunErrMsg(error), MsgIconStop, QStringLiteral("ﾌｧｲﾙの書き込み"));
}

QString foreignFileText() {
  static const QString t = QStringLiteral("このﾌｧｲﾙは読み込めません。") + QStringLiteral("\r\n") +
                           QStringLiteral("警報ﾛｸﾞﾌｧｲﾙを開く時は [ﾌｧｲﾙ]－[警報ﾛｸﾞﾌｧｲﾙを開く] で読み込んでください。");
  return t;
}

QString fileErrorText(int error) { return RunErrMsg(error).section(QStringLiteral("\r\n"), 0, 0); }

QString dataLoadMessage(int error, int damagedLines, const QString& kind, const QString& fileName) {
  if (error != 0 && error != ErrFileNotFound) {
    const QString what = fileErrorText(error);
    if (!what.isEmpty()) return what + QStringLiteral("\r\n") + kind + QStringLiteral(": ") + QDir::toNativeSeparators(fileName);
    return foreignFileText();
  }
  return damagedLines > 0 ? foreignFileText() : QString();
}

}  // namespace tv
