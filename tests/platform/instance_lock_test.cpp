// One running copy holds the state folder's lock file and the state
// folder's names; a kill lets them go, and a program it started keeps none.
// Two ProgramLock objects of this process stand for two copies: each lock
// is held by a descriptor or socket of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <memory>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_lock.h"
#include "support/no_sockets.h"
#include "support/other_user.h"

using tv::PathNameLock;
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

// The state folder and its lock file at 'folder' (their places need not
// exist).
struct StateFolder {
  QString folder;
  QString lockFile() const { return folder + QStringLiteral("/running.lock"); }
  Outcome take(ProgramLock& lock) const { return lock.acquire(lockFile(), folder); }
};

// What a refused start holds: nothing.
bool holdsNothing(const ProgramLock& lock) {
  if (lock.inStateFolder().held()) return false;
  for (const PathNameLock& name : lock.names())
    if (name.held()) return false;
  return true;
}

// What a start holds where it can lock everything: the file and each name.
bool holdsAll(const ProgramLock& lock) {
  if (!lock.inStateFolder().held() || lock.names().empty()) return false;
  for (const PathNameLock& name : lock.names())
    if (!name.held()) return false;
  return true;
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

// A running copy that is killed leaves nothing held: its lock file where
// the state folder can hold one, its name where a file stands in the state
// folder's place.
TEST(InstanceLockTest, AKilledHolderLeavesNoLockBehind) {
  struct Case { const char* what; bool fileInTheFoldersPlace; } cases[] = {
      {"the state folder", false}, {"a file in the state folder's place", true}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder state{dir.filePath("state")};
    if (c.fileInTheFoldersPlace) {
      QFile plain(state.folder);
      ASSERT_TRUE(plain.open(QIODevice::WriteOnly)) << c.what;
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The running copy: it takes the lock, says so, and waits to be killed.
      ::close(ready[0]);
      ProgramLock lock;
      const char ok = state.take(lock) == Outcome::Held ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1) << c.what;
    ::close(ready[0]);
    EXPECT_EQ(ok, '1') << c.what;
    ProgramLock second;
    EXPECT_EQ(state.take(second), Outcome::OtherCopy) << c.what;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(state.take(second), Outcome::Held) << c.what;
    EXPECT_EQ(second.inStateFolder().held(), !c.fileInTheFoldersPlace) << c.what;
    // The lock file is still there: only the lock went.
    EXPECT_EQ(QFile::exists(state.lockFile()), !c.fileInTheFoldersPlace) << c.what;
  }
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
// that outlives it does not keep the next start from running, whichever
// lock the copy held.
TEST(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock) {
  enum Folder { Writable, ReadOnlyLockFile, FileInItsPlace };
  struct Case { const char* what; Folder folder; } cases[] = {
      {"the lock file and the names", Writable},
      {"a read-only lock file and the names", ReadOnlyLockFile},
      {"the names alone", FileInItsPlace},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder state{dir.filePath("state")};
    if (c.folder == FileInItsPlace) {
      QFile plain(state.folder);
      ASSERT_TRUE(plain.open(QIODevice::WriteOnly)) << c.what;
    } else {
      ASSERT_TRUE(QDir().mkpath(state.folder));
      if (c.folder == ReadOnlyLockFile) makeReadOnlyFile(state.lockFile());
    }
    ModesBindThisThread modes;
    ASSERT_TRUE(modes.ok());
    ProgramLock holder;
    ASSERT_EQ(state.take(holder), Outcome::Held) << c.what;
    ASSERT_EQ(holder.inStateFolder().held(), c.folder != FileInItsPlace) << c.what;
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(started.waitForStarted()) << c.what;
    holder.release();  // the holder ends; what it started runs on
    ProgramLock next;
    EXPECT_EQ(state.take(next), Outcome::Held) << c.what;
    EXPECT_EQ(next.inStateFolder().held(), c.folder != FileInItsPlace) << c.what;
    for (const PathNameLock& name : next.names()) EXPECT_TRUE(name.held()) << c.what;
    started.kill();
    started.waitForFinished();
  }
}

// Each copy takes the lock file and the names where it can, so a copy that
// cannot lock in the state folder (a file in its place; the folder or its
// lock file made unwritable while another copy runs) still meets the other
// by name, and one the system makes no socket for (a sandbox) meets the
// other at the lock file. Only where nothing can be locked is a copy alone.
TEST(InstanceLockTest, TwoCopiesMeetInWhicheverPlaceBothCanLock) {
  struct Case {
    const char* what;
    bool firstFile, firstNames;    // what the running copy can lock
    bool secondFile, secondNames;  // what the second start can lock
    Outcome first, second;
  } cases[] = {
      {"everything", true, true, true, true, Outcome::Held, Outcome::OtherCopy},
      {"no state folder for either", false, true, false, true, Outcome::Held, Outcome::OtherCopy},
      {"state folder lost after the first took it", true, true, false, true, Outcome::Held, Outcome::OtherCopy},
      {"no state folder for the first", false, true, true, true, Outcome::Held, Outcome::OtherCopy},
      {"no sockets for the first", true, false, true, true, Outcome::Held, Outcome::OtherCopy},
      {"no sockets for the second", true, true, true, false, Outcome::Held, Outcome::OtherCopy},
      {"no sockets for either", true, false, true, false, Outcome::Held, Outcome::OtherCopy},
      {"nothing for the first", false, false, true, true, Outcome::Unavailable, Outcome::Held},
      {"nothing for either", false, false, false, false, Outcome::Unavailable, Outcome::Unavailable},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder state{dir.filePath("state")};
    const QString none = pathUnderAFile(dir);
    const auto take = [&](ProgramLock& lock, bool file, bool names) {
      Outcome outcome = Outcome::Held;
      const auto acquire = [&] { outcome = lock.acquire(file ? state.lockFile() : none, state.folder); };
      if (names) {
        acquire();
      } else {
        EXPECT_TRUE(tvtest::withoutSockets(EACCES, acquire)) << c.what;
      }
      return outcome;
    };
    ProgramLock first, second;
    EXPECT_EQ(take(first, c.firstFile, c.firstNames), c.first) << c.what;
    EXPECT_EQ(take(second, c.secondFile, c.secondNames), c.second) << c.what;
    if (c.second == Outcome::OtherCopy) {
      EXPECT_TRUE(holdsNothing(second)) << c.what;  // a refused start holds nothing
    }
    if (c.second == Outcome::Unavailable) {
      // Each lock tried, and why it failed.
      EXPECT_EQ(second.inStateFolder().path(), none) << c.what;
      EXPECT_EQ(second.inStateFolder().error(), ENOTDIR) << c.what;
      ASSERT_EQ(second.names().size(), 1u) << c.what;
      EXPECT_EQ(second.names()[0].error(), EACCES) << c.what;
    }
    // Once both end, the next start holds everything.
    first.release();
    second.release();
    ProgramLock next;
    EXPECT_EQ(take(next, true, true), Outcome::Held) << c.what;
    EXPECT_TRUE(holdsAll(next)) << c.what;
  }
}

// Links as the name of the state folder follows them: the target of a link
// whose target is missing (a mount not there) is still the path the link
// names; what is not there is kept as written; a loop of links ends.
TEST(InstanceLockTest, AFoldersPathIsResolvedThroughLinksWhoseTargetIsMissing) {
  QTemporaryDir dir;
  const QString root = dir.path();
  ASSERT_TRUE(QDir(root).mkpath("mnt/live"));
  struct Link { const char* at; const char* to; } links[] = {
      {"live", "mnt/live"},          // relative, its target there
      {"gone", "/nowhere/state"},    // absolute, its target missing
      {"up", "mnt/../away/state"},   // relative with "..", missing
      {"chain", "gone"},             // a link to a link whose target is missing
      {"loop", "loop2"}, {"loop2", "loop"},
  };
  for (const auto& l : links) ASSERT_TRUE(QFile::link(QString::fromUtf8(l.to), dir.filePath(l.at))) << l.at;
  struct Case { const char* path; QString resolved; } cases[] = {
      {"live/Tarvelo", root + "/mnt/live/Tarvelo"},
      {"gone/Tarvelo", "/nowhere/state/Tarvelo"},
      {"up/Tarvelo", root + "/away/state/Tarvelo"},
      {"chain/Tarvelo", "/nowhere/state/Tarvelo"},
      {"missing/Tarvelo", root + "/missing/Tarvelo"},
      {"mnt/./live/../live/Tarvelo", root + "/mnt/live/Tarvelo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tv::resolvedPath(dir.filePath(c.path)), c.resolved) << c.path;
    const QStringList names = tv::pathNames(dir.filePath(c.path));
    const QString given = QDir::cleanPath(dir.filePath(c.path));
    EXPECT_EQ(names, given == c.resolved ? QStringList{given} : QStringList({given, c.resolved})) << c.path;
  }
  EXPECT_FALSE(tv::resolvedPath(dir.filePath("loop/Tarvelo")).isEmpty());  // it ends
}

// Two copies that reach one state folder by two of its names meet, also
// where the second reaches it through a link whose target went away after
// the first started (a mount gone): the first holds the name as it reached
// the folder and as the folder resolved, the second as it reaches it and as
// the link names its target. Two folders are two.
TEST(InstanceLockTest, TwoNamesOfOneStateFolderMeet) {
  enum Change { Nothing, TargetGone, TargetBack, LinkTurned };
  struct Case {
    const char* what;
    const char* link;  // the link "home/.local/state" leads to, as written
    const char* first;
    Change between;
    const char* second;
    Outcome outcome;
  } cases[] = {
      {"the link, then the link with its target gone", "mnt/state", "home/.local/state/Tarvelo", TargetGone,
       "home/.local/state/Tarvelo", Outcome::OtherCopy},
      {"the target, then the link with its target gone", "mnt/state", "mnt/state/Tarvelo", TargetGone,
       "home/.local/state/Tarvelo", Outcome::OtherCopy},
      {"the target, then a link by an absolute path with its target gone", "@/mnt/state", "mnt/state/Tarvelo",
       TargetGone, "home/.local/state/Tarvelo", Outcome::OtherCopy},
      {"the link with its target gone, then the target come back", "mnt/state", "home/.local/state/Tarvelo",
       TargetBack, "mnt/state/Tarvelo", Outcome::OtherCopy},
      {"the link, then the link turned to another folder", "mnt/state", "home/.local/state/Tarvelo", LinkTurned,
       "home/.local/state/Tarvelo", Outcome::OtherCopy},
      {"the target, then the link", "mnt/state", "mnt/state/Tarvelo", Nothing, "home/.local/state/Tarvelo",
       Outcome::OtherCopy},
      {"another folder through the same link", "mnt/state", "home/.local/state/Tarvelo", Nothing,
       "home/.local/state/Tarvelo2", Outcome::Held},
      {"another folder beside the target, its target gone", "mnt/state", "mnt/state/Tarvelo", TargetGone,
       "home/.local/state/Tarvelo2", Outcome::Held},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("home/.local"));
    ASSERT_TRUE(root.mkpath("other"));
    // Relative to the link's folder (home/.local), or absolute in the
    // scratch folder where it starts with '@'.
    const QString link = dir.filePath("home/.local/state");
    const QString to = QString::fromUtf8(c.link);
    const QString target = to.startsWith(u'@') ? dir.path() + to.mid(1) : QStringLiteral("../../") + to;
    ASSERT_TRUE(QFile::link(target, link)) << c.what;
    if (c.between != TargetBack) {
      ASSERT_TRUE(root.mkpath("mnt/state")) << c.what;
    }
    ProgramLock first, second;
    const StateFolder one{dir.filePath(c.first)}, two{dir.filePath(c.second)};
    ASSERT_NE(one.take(first), Outcome::OtherCopy) << c.what;
    switch (c.between) {
      case Nothing: break;
      case TargetGone: ASSERT_TRUE(QDir(dir.filePath("mnt")).removeRecursively()) << c.what; break;
      case TargetBack: ASSERT_TRUE(root.mkpath("mnt/state")) << c.what; break;
      case LinkTurned:
        ASSERT_TRUE(QFile::remove(link)) << c.what;
        ASSERT_TRUE(QFile::link(dir.filePath("other"), link)) << c.what;
        break;
    }
    EXPECT_EQ(two.take(second), c.outcome) << c.what;
    if (c.outcome == Outcome::OtherCopy) {
      EXPECT_TRUE(holdsNothing(second)) << c.what;
      // Once the first ends, the second takes every name it has.
      first.release();
      EXPECT_NE(two.take(second), Outcome::OtherCopy) << c.what;
      for (const PathNameLock& name : second.names()) EXPECT_TRUE(name.held()) << c.what;
    }
  }
}

// A name is made of the user and the folder's path, and fits the socket
// address it is bound to.
TEST(InstanceLockTest, AFoldersNameIsTheUsersAndThePaths) {
  const QByteArray name = tv::pathLockName(QStringLiteral("/home/station/.local/state/Tarvelo"));
  EXPECT_TRUE(name.startsWith("Tarvelo/" + QByteArray::number(::getuid()) + '/')) << name.toStdString();
  EXPECT_LT(name.size(), 100);
  EXPECT_NE(tv::pathLockName(QStringLiteral("/home/station/.local/state/Tarvelo2")), name);
  EXPECT_EQ(tv::pathLockName(QStringLiteral("/home/station/.local/state/Tarvelo")), name);
}

// Another local user can bind the station's names (they are known to
// anyone): a name held by another user's socket, listening or not, is no
// copy of this user's program. The station starts, holding what it can,
// and still meets its own copies; where the other user holds every name
// and the lock file cannot be taken, nothing tells a copy apart, as where
// no socket can be made.
TEST(InstanceLockTest, ANameAnotherUserHoldsIsNoCopyOfThisUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  enum Held { StateFolderName, SettingsFileName, EveryName };
  const struct {
    const char* what;
    Held held;
    bool listens;
    bool lockFile;
    Outcome outcome;
  } cases[] = {
      {"the state folder's name, listening", StateFolderName, true, true, Outcome::Held},
      {"the state folder's name, not listening", StateFolderName, false, true, Outcome::Held},
      {"the settings file's name", SettingsFileName, true, true, Outcome::Held},
      {"every name, without the lock file", EveryName, true, false, Outcome::Unavailable},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder state{dir.filePath("state")};
    const QString settings = dir.filePath("config/Tarvelo/Tarvelo.ini");
    const QString lockFile = c.lockFile ? state.lockFile() : pathUnderAFile(dir);
    QStringList taken;
    if (c.held != SettingsFileName) taken << state.folder;
    if (c.held != StateFolderName) taken << settings;
    std::vector<std::unique_ptr<tvtest::OtherUsersName>> holders;
    for (const QString& path : taken) {
      holders.push_back(std::make_unique<tvtest::OtherUsersName>(tv::pathLockName(path), c.listens));
      ASSERT_TRUE(holders.back()->ok()) << c.what;
    }
    ProgramLock station;
    EXPECT_EQ(station.acquire(lockFile, state.folder, settings), c.outcome) << c.what;
    ASSERT_EQ(station.names().size(), 2u) << c.what;
    for (const PathNameLock& name : station.names()) {
      const bool other = taken.contains(name.path());
      EXPECT_EQ(name.held(), !other) << c.what << ": " << name.path().toStdString();
      EXPECT_EQ(name.error(), other ? EADDRINUSE : 0) << c.what << ": " << name.path().toStdString();
    }
    // The station's own second copy still meets it.
    if (c.outcome == Outcome::Held) {
      ProgramLock second;
      EXPECT_EQ(second.acquire(lockFile, state.folder, settings), Outcome::OtherCopy) << c.what;
    }
  }
}

// Two copies on one settings file (reached as it is, or through a link)
// meet whatever their state folders: each would write the data files the
// settings name. Two settings files are two stations.
TEST(InstanceLockTest, TwoCopiesOnOneSettingsFileMeetWhateverTheirStateFolders) {
  const struct {
    const char* what;
    const char* secondSettings;
    Outcome outcome;
  } cases[] = {
      {"the same settings file", "config/Tarvelo/Tarvelo.ini", Outcome::OtherCopy},
      {"a link to it", "linked/Tarvelo/Tarvelo.ini", Outcome::OtherCopy},
      {"another settings file", "config2/Tarvelo/Tarvelo.ini", Outcome::Held},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/Tarvelo"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("linked/Tarvelo"));
    ASSERT_TRUE(QFile::link(dir.filePath("config/Tarvelo/Tarvelo.ini"), dir.filePath("linked/Tarvelo/Tarvelo.ini")));
    const StateFolder one{dir.filePath("state")}, two{dir.filePath("state2")};
    ProgramLock first, second;
    ASSERT_EQ(first.acquire(one.lockFile(), one.folder, dir.filePath("config/Tarvelo/Tarvelo.ini")), Outcome::Held)
        << c.what;
    EXPECT_EQ(second.acquire(two.lockFile(), two.folder, dir.filePath(c.secondSettings)), c.outcome) << c.what;
    if (c.outcome == Outcome::OtherCopy) {
      EXPECT_TRUE(holdsNothing(second)) << c.what;
    }
  }
}

// A copy that asked whose a name is is let go by the holder's event loop:
// however many starts were refused while it runs, the next one is still
// answered (a queue of callers never accepted would fill and leave the
// names unanswered).
TEST(InstanceLockTest, EveryRefusedStartIsAnswered) {
  QTemporaryDir dir;
  const StateFolder state{dir.filePath("state")};
  const QString none = pathUnderAFile(dir);  // the names alone tell the copies apart
  ProgramLock holder;
  ASSERT_EQ(holder.acquire(none, state.folder), Outcome::Held);
  ASSERT_FALSE(holder.inStateFolder().held());
  for (int start = 0; start < 300; ++start) {
    ProgramLock next;
    ASSERT_EQ(next.acquire(none, state.folder), Outcome::OtherCopy) << start;
    QCoreApplication::processEvents();
  }
}
