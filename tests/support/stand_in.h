#pragma once
// Stand-in programs for the ones the station starts (mailer, restart
// command): small shell scripts written to a test's folder, a check that a
// process they started is gone, and the program's end as it comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <sys/types.h>

namespace tvtest {

// Writes an executable /bin/sh script of 'body' at 'path'.
inline void writeScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("#!/bin/sh\n" + body + "\n");
  f.close();
  ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The body of a stand-in that hangs: it starts a child that would sleep for
// long, writes the child's process id to 'childPid' and, where named, its
// own to 'selfPid' (each whole once there), and waits for the child.
inline QByteArray hangingWithChild(const QString& childPid, const QString& selfPid = QString()) {
  QString body = QStringLiteral("sleep 1000 &\necho $! > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(childPid);
  if (!selfPid.isEmpty()) body += QStringLiteral("echo $$ > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(selfPid);
  return (body + QStringLiteral("wait")).toUtf8();
}

// The process id a stand-in wrote to 'path' (0 while there is none).
inline pid_t pidIn(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return static_cast<pid_t>(f.readAll().trimmed().toLongLong());
}

// Whether the process runs: it exists and is not a zombie that waits for
// whoever reaps it now.
inline bool processRuns(pid_t pid) {
  if (pid <= 1 || ::kill(pid, 0) != 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.readAll();
  const qsizetype close = s.lastIndexOf(')');
  return close < 0 || close + 2 >= s.size() || s[close + 2] != 'Z';
}

// Waits at most 'ms' for the process to be gone (a killed one needs a
// moment to die); true when it is.
inline bool processGone(pid_t pid, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (processRuns(pid)) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(10);
  }
  return true;
}

// Waits at most 'ms' for a stand-in to write its pid file; the pid.
inline pid_t waitForPid(const QString& path, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  pid_t pid = 0;
  while ((pid = pidIn(path)) == 0 && t.elapsed() < ms) QThread::msleep(10);
  return pid;
}

// Ends the run as the program's run ends: the application's event loop
// runs and is left, and its aboutToQuit runs the end's steps
// (platform/end_of_run.h) before this returns.
inline void endTheRun() {
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace tvtest
