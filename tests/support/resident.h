#pragma once
// The memory this test program holds.
#include <QByteArray>
#include <QFile>
#include <QList>

namespace tvtest {

// Resident memory of this process in kilobytes (0 where it cannot be read).
inline long residentKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

}  // namespace tvtest
