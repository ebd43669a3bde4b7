// One running copy holds the state folder's lock; a kill lets it go.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_lock.h"

using tv::InstanceLock;
using Outcome = InstanceLock::Outcome;

TEST(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("state/running.lock");  // its folder is made
  InstanceLock first, second;
  ASSERT_EQ(first.acquire(path), Outcome::Held);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.acquire(path), Outcome::OtherCopy);
  EXPECT_FALSE(second.held());
  first.release();
  EXPECT_EQ(second.acquire(path), Outcome::Held);
}

TEST(InstanceLockTest, AKilledHolderLeavesNoLockBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath("running.lock");
  const QByteArray name = QFile::encodeName(path);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The running copy: it takes the lock, says so, and waits to be killed.
    ::close(ready[0]);
    InstanceLock lock;
    const char ok = lock.acquire(QString::fromLocal8Bit(name)) == Outcome::Held ? '1' : '0';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(ok, '1');
  InstanceLock second;
  EXPECT_EQ(second.acquire(path), Outcome::OtherCopy);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(second.acquire(path), Outcome::Held);
  // The lock file is still there: only the lock went.
  EXPECT_TRUE(QFile::exists(path));
}

TEST(InstanceLockTest, ALockFileThatCannotBeMadeIsUnavailable) {
  QTemporaryDir dir;
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  InstanceLock lock;
  EXPECT_EQ(lock.acquire(dir.filePath("plain/running.lock")), Outcome::Unavailable);
  EXPECT_NE(lock.error(), 0);
  EXPECT_FALSE(lock.held());
}
