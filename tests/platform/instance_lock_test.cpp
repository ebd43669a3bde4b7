// One running copy holds the state folder's lock and the runtime folder's;
// a kill lets them go, and a program it started keeps neither.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_lock.h"

using tv::InstanceLock;
using tv::ProgramLock;
using Outcome = InstanceLock::Outcome;

namespace {

// While it lives, this thread opens no file for writing that its mode
// does not let it write, root or not: it sets aside its right to override
// a file's mode (a capability is a thread's own).
class ModesBindThisThread {
 public:
  ModesBindThisThread() {
    ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
    bound[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    ok_ = ok_ && ::syscall(SYS_capset, &header_, bound) == 0;
  }
  ~ModesBindThisThread() {
    if (ok_) ::syscall(SYS_capset, &header_, saved_);
  }
  bool ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool ok_ = false;
};

// A lock file that is there and that this user may only read.
void makeReadOnlyFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(f.setPermissions(QFile::ReadOwner));
}

// A plain file in the folder, and a path under it that cannot be made.
QString pathUnderAFile(const QTemporaryDir& dir) {
  QFile plain(dir.filePath("plain"));
  if (!plain.exists() && plain.open(QIODevice::WriteOnly)) plain.close();
  return dir.filePath("plain/running.lock");
}

}  // namespace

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
  for (const QString& path : {pathUnderAFile(dir), QString()}) {
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(path), Outcome::Unavailable) << path.toStdString();
    EXPECT_NE(lock.error(), 0) << path.toStdString();
    EXPECT_EQ(lock.path(), path);
    EXPECT_FALSE(lock.held());
  }
}

// A lock file read-only to the user (or immutable) in a folder that can be
// written still tells one copy from two.
TEST(InstanceLockTest, ALockFileThatCanOnlyBeReadIsLockedAllTheSame) {
  QTemporaryDir dir;
  const QString path = dir.filePath("running.lock");
  makeReadOnlyFile(path);
  ModesBindThisThread modes;
  ASSERT_TRUE(modes.ok());
  ASSERT_FALSE(QFile(path).open(QIODevice::ReadWrite));
  InstanceLock first, second;
  ASSERT_EQ(first.acquire(path), Outcome::Held);
  EXPECT_EQ(second.acquire(path), Outcome::OtherCopy);
  first.release();
  EXPECT_EQ(second.acquire(path), Outcome::Held);
}

// A program the running copy started (a mail sender, a restart command)
// that outlives it does not keep the next start from running.
TEST(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock) {
  struct Case { const char* file; bool readOnly; } cases[] = {{"writable", false}, {"read-only", true}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("running.lock");
    if (c.readOnly) makeReadOnlyFile(path);
    ModesBindThisThread modes;
    ASSERT_TRUE(modes.ok());
    InstanceLock holder;
    ASSERT_EQ(holder.acquire(path), Outcome::Held) << c.file;
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(started.waitForStarted()) << c.file;
    holder.release();  // the holder ends; what it started runs on
    InstanceLock next;
    EXPECT_EQ(next.acquire(path), Outcome::Held) << c.file;
    started.kill();
    started.waitForFinished();
  }
}

// Each copy takes both locks where it can, so a copy that cannot lock in
// the state folder (a file in its place; the folder or its lock file made
// unwritable while another copy runs) still meets the other in the runtime
// folder, and one that can meets one that holds only the state folder's.
TEST(InstanceLockTest, TwoCopiesMeetInWhicheverPlaceBothCanLock) {
  struct Case {
    const char* what;
    bool firstState, firstRuntime;    // the places the running copy can lock
    bool secondState, secondRuntime;  // the places the second start can lock
    Outcome second;
  } cases[] = {
      {"both places", true, true, true, true, Outcome::OtherCopy},
      {"no state folder for either", false, true, false, true, Outcome::OtherCopy},
      {"state folder lost after the first took it", true, true, false, true, Outcome::OtherCopy},
      {"no runtime folder for the first", true, false, true, true, Outcome::OtherCopy},
      {"no runtime folder for either", true, false, true, false, Outcome::OtherCopy},
      {"no state folder for the first", false, true, true, true, Outcome::OtherCopy},
      {"nowhere", false, false, false, false, Outcome::Unavailable},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString state = dir.filePath("state/running.lock");
    const QString runtime = dir.filePath("run/Tarvelo-0.lock");
    const QString none = pathUnderAFile(dir);
    ProgramLock first, second;
    const Outcome firstOutcome =
        first.acquire(c.firstState ? state : none, c.firstRuntime ? runtime : QString());
    EXPECT_EQ(firstOutcome, c.firstState || c.firstRuntime ? Outcome::Held : Outcome::Unavailable) << c.what;
    EXPECT_EQ(second.acquire(c.secondState ? state : none, c.secondRuntime ? runtime : QString()), c.second)
        << c.what;
    // A refused start holds nothing: the first, once it ends, is followed
    // by the next in both places.
    EXPECT_FALSE(second.inStateFolder().held()) << c.what;
    EXPECT_FALSE(second.inRuntimeFolder().held()) << c.what;
    first.release();
    InstanceLock inState, inRuntime;
    EXPECT_EQ(inState.acquire(state), Outcome::Held) << c.what;
    EXPECT_EQ(inRuntime.acquire(runtime), Outcome::Held) << c.what;
  }
}

// The runtime folder's lock is one per state folder, however its path is
// written.
TEST(InstanceLockTest, TheRuntimeLockIsNamedForTheStateFolderItself) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("home/.local/state"));
  ASSERT_TRUE(QFile::link(dir.filePath("home"), dir.filePath("link")));
  const QString lock = tv::runtimeLockPath(dir.filePath("home/.local/state/Tarvelo"));
  EXPECT_TRUE(lock.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/'))
      << lock.toStdString();
  for (const char* same : {"link/.local/state/Tarvelo", "home/.local/../.local/state/Tarvelo/"})
    EXPECT_EQ(tv::runtimeLockPath(dir.filePath(same)), lock) << same;
  for (const char* other : {"home/.local/state/Tarvelo2", "link/.local/Tarvelo"})
    EXPECT_NE(tv::runtimeLockPath(dir.filePath(other)), lock) << other;
}
