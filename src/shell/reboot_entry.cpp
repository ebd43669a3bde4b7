#include "shell/reboot_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

bool RebootRunSet(const QString& program) {
  const QString path = rebootEntryPath();
  if (program.isEmpty()) {
    QFile::remove(path);
    return true;
  }
  // The desktop's launchers look the program up by its Exec text before
  // they read a doubled '%' back, and find no such file: a program whose
  // path holds a '%' is started through env, which they find, and which
  // gets the path read back whole. env would take a path that also holds
  // a '=' for a variable to set.
  const bool throughEnv = program.contains(u'%');
  if (throughEnv && program.contains(u'=')) {
    QFile::remove(path);
    return false;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("[Desktop Entry]\nType=Application\nName=TarveloReboot\nExec=");
  if (throughEnv) f.write("/usr/bin/env ");
  f.write(desktopExecArgument(program).toUtf8());
  f.write("\n");
  return f.commit();
}

}  // namespace tv
