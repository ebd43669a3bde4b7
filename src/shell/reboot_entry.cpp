#include "shell/reboot_entry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/textfile.h"

namespace tv {

QString rebootEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/tarvelo-reboot.desktop");
}

void RebootRunSet(const QString& command) {
  const QString path = rebootEntryPath();
  if (command.isEmpty()) {
    QFile::remove(path);
    return;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write("[Desktop Entry]\nType=Application\nName=TarveloReboot\nExec=");
  f.write(command.toUtf8());
  f.write("\n");
}

}  // namespace tv
