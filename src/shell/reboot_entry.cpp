#include "shell/reboot_entry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tv {

QString rebootEntryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/tarvelo-reboot.desktop");
}

QString desktopExecArgument(const QString& argument) {
  // One argument, always in double quotes, where '"', '`', '$' and '\'
  // take a backslash; the entry's string value then escapes every
  // backslash again (and the line ends a value can hold), and '%' is
  // doubled so that no field code is read.
  QString quoted = QStringLiteral("\"");
  for (QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted += u'"';
  QString value;
  for (QChar c : quoted) {
    switch (c.unicode()) {
      case '\\': value += QStringLiteral("\\\\"); break;
      case '\n': value += QStringLiteral("\\n"); break;
      case '\r': value += QStringLiteral("\\r"); break;
      case '\t': value += QStringLiteral("\\t"); break;
      case '%': value += QStringLiteral("%%"); break;
      default: value += c;
    }
  }
  return value;
}

void RebootRunSet(const QString& program) {
  const QString path = rebootEntryPath();
  if (program.isEmpty()) {
    QFile::remove(path);
    return;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write("[Desktop Entry]\nType=Application\nName=TarveloReboot\nExec=");
  f.write(desktopExecArgument(program).toUtf8());
  f.write("\n");
}

}  // namespace tv
