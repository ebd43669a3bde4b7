#pragma once
// Small file and date helpers of the tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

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

// Dates what stands at 'path' (not through a link) an hour back: made
// before this run.
inline void madeBeforeThisRun(const QString& path) {
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
      << path.toStdString();
}

// Writes a text in code page 932, as the program's files are.
inline void writeText(const QString& path, const QString& text) { writeBytes(path, tv::cp932::encode(text)); }

// The lines in code page 932, each ended by CR LF.
inline QByteArray crlfLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += tv::cp932::encode(l) + "\r\n";
  return out;
}

// A calendar instant that exists.
inline tv::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *tv::DateTime::fromParts(y, mo, d, h, mi, s);
}

// The start of a calendar day that exists.
inline tv::DateTime day(int y, int mo, int d) { return at(y, mo, d); }

// 'hours' hourly rain records from 2024/03/01 00:59 on: every fifth hour
// 'wet' mm, the others 0.0.
inline QString hourlyRainLines(int hours, const QString& wet) {
  QString s;
  for (int i = 0; i < hours; ++i)
    s += QStringLiteral("2024/03/%1,%2:59,%3,,,\r\n")
             .arg(1 + i / 24, 2, 10, QChar('0'))
             .arg(i % 24, 2, 10, QChar('0'))
             .arg(i % 5 == 0 ? wet : QStringLiteral("0.0"));
  return s;
}

// 'count' ten-minute wind periods from 2024/03/04 00:00 on, each ending in
// 'values' (peak, average, direction, flag).
inline QString tenMinuteWindLines(int count, const QString& values) {
  QString s;
  for (int i = 0; i < count; ++i) {
    const int start = i * 10, h = (start / 60) % 24, m = start % 60;
    s += QStringLiteral("2024/03/%1,%2:%3-%4,%5\r\n")
             .arg(4 + start / 1440, 2, 10, QChar('0'))
             .arg(h, 2, 10, QChar('0'))
             .arg(m, 2, 10, QChar('0'))
             .arg((m + 10) % 60, 2, 10, QChar('0'))
             .arg(values);
  }
  return s;
}

}  // namespace tvtest
