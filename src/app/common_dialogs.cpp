/*
 * Asks the file dialog seam for a file to open, starting in the folder last chosen from.
 */
#include "app/common_dialogs.h"

#include <QFileInfo>

#include "platform/seams.h"

namespace tv {

namespace {
QString& lastFolder() {
  static QString f;
  return f;
}
}  // namespace

QString FileOpenDlg(const QString& kind) {
  FileRequest r;
  r.mode = FileRequest::Open;
  r.title = QStringLiteral("開く");
  if (kind == u"csv") r.filter = QStringLiteral("CSV ﾌｧｲﾙ (*.csv);;すべてのﾌｧｲﾙ (*)");
  else r.filter = QStringLiteral("すべてのﾌｧｲﾙ (*)");
  r.directory = lastFolder();
  QString chosen = fileDialogSeam().choose(r);
  // A cancel keeps the folder; choosing /data/a.csv makes the next dialog start in /data.
  if (!chosen.isEmpty()) lastFolder() = QFileInfo(chosen).absolutePath();
  return chosen;
}

}  // namespace tv
