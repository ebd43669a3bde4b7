#pragma once
// Small file and date helpers of the tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/cp932.h"
#include "platform/datetime.h"

namespace tvtest {

// The bytes of a file ("" when it cannot be read).
inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Writes a text in code page 932, as the program's files are.
inline void writeText(const QString& path, const QString& text) { writeBytes(path, tv::cp932::encode(text)); }

// A calendar instant that exists.
inline tv::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *tv::DateTime::fromParts(y, mo, d, h, mi, s);
}

}  // namespace tvtest
