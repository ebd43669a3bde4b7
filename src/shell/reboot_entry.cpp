#include "shell/reboot_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/durable_file.h"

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

bool RebootRunSet(const QString& program) {
  const QString path = rebootEntryPath();
  if (program.isEmpty()) {
    removeFileDurably(path);
    return true;
  }
  // The desktop's launchers look the program up by its Exec text before
  // they read a doubled '%' back, and find no such file: a program whose
  // path holds a '%' is started through env, which they find, and which
  // gets the path read back whole. env would take a path that also holds
  // a '=' for a variable to set.
  const bool throughEnv = program.contains(u'%');
  if (throughEnv && program.contains(u'=')) {
    removeFileDurably(path);
    return false;
  }
  QByteArray entry = "[Desktop Entry]\nType=Application\nName=TarveloReboot\nExec=";
  if (throughEnv) entry += "/usr/bin/env ";
  entry += desktopExecArgument(program).toUtf8() + '\n';
  // Whole or not at all, and on the disk before the restart is asked: the
  // entry keeps the modes it had (a new one gets the usual ones), and one
  // the operator made read-only is not replaced.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return replaceFileDurably(path, entry, Replace::KeepingModes) == 0;
}

}  // namespace tv
