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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <csignal>
#include <memory>
#include <mutex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/file_open.h"
#include "platform/instance_lock.h"
#include "support/capability.h"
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
class ModesBindThisThread : public tvtest::CapabilitySetAside {
 public:
  ModesBindThisThread() : CapabilitySetAside(CAP_DAC_OVERRIDE) {}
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
  Outcome take(ProgramLock& lock, const QString& settings = QString()) const {
    return lock.acquire(lockFile(), folder, settings);
  }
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

// Calls 'free' should it live for 20 seconds (a take that waits on where
// it should have given up), and tells so.
class Watchdog {
 public:
  explicit Watchdog(std::function<void()> free)
      : thread_([this, free = std::move(free)] {
          std::unique_lock<std::mutex> hold(mutex_);
          if (!wake_.wait_for(hold, std::chrono::seconds(20), [this] { return done_; })) {
            fired_ = true;
            free();
          }
        }) {}
  ~Watchdog() { stop(); }
  // True where it had to free what it watched.
  bool stop() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

// What a take gave, and whether the watchdog had to end it.
struct Take {
  Outcome outcome = Outcome::Unavailable;
  bool late = false;
};

// The running copy's take, on this thread (its names let their callers go
// from this thread's event loop).
Take takeWatched(const std::function<Outcome()>& take, const std::function<void()>& free) {
  Watchdog watchdog(free);
  Take result;
  result.outcome = take();
  result.late = watchdog.stop();
  return result;
}

// Another copy's take, on a thread of its own while this thread's event
// loop runs as the running copy's does, letting the callers of its names
// go between the other work of its turns (a few milliseconds of drawing
// and observing).
Take takeBeside(const std::function<Outcome()>& take, const std::function<void()>& free) {
  Watchdog watchdog(free);
  Take result;
  std::atomic<bool> done{false};
  std::thread thread([&] {
    result.outcome = take();
    done = true;
  });
  while (!done) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  thread.join();
  result.late = watchdog.stop();
  return result;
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

// Only the user's own regular file is a lock, whatever stands at its name
// (in a folder others may write to, another user could put anything
// there): a link is not followed, and neither a folder nor a named pipe is
// locked or waited on. Another user's file, and the user's own found open
// to others (made so by hand, or by an earlier version), are replaced by
// one of the user's alone, so that no other user can hold its lock; one
// made read-only stays so.
TEST(InstanceLockTest, OnlyTheUsersOwnRegularFileIsALockAndItIsTheUsersAlone) {
  const struct {
    const char* what;
    std::function<bool(const QString& at, const QString& elsewhere)> put;  // false where it cannot be played
    Outcome outcome;
    int error;
    mode_t modes;  // of the lock file after the take, where it is a file
  } cases[] = {
      {"none", [](const QString&, const QString&) { return true; }, Outcome::Held, 0, 0600},
      {"the user's own, open to others",
       [](const QString& at, const QString&) {
         QFile f(at);
         return f.open(QIODevice::WriteOnly) && ::chmod(QFile::encodeName(at).constData(), 0644) == 0;
       },
       Outcome::Held, 0, 0600},
      {"the user's own, read-only to all",
       [](const QString& at, const QString&) {
         QFile f(at);
         return f.open(QIODevice::WriteOnly) && ::chmod(QFile::encodeName(at).constData(), 0444) == 0;
       },
       Outcome::Held, 0, 0400},
      {"another user's, open to all",
       [](const QString& at, const QString&) {
         QFile f(at);
         return ::geteuid() == 0 && f.open(QIODevice::WriteOnly) &&
                ::chmod(QFile::encodeName(at).constData(), 0666) == 0 &&
                ::chown(QFile::encodeName(at).constData(), tvtest::kOtherUser, tvtest::kOtherUser) == 0;
       },
       Outcome::Held, 0, 0600},
      {"a link to a file of the user's",
       [](const QString& at, const QString& elsewhere) {
         QFile f(elsewhere);
         return f.open(QIODevice::WriteOnly) && QFile::link(elsewhere, at);
       },
       Outcome::Unavailable, ELOOP, 0},
      {"a link to nothing", [](const QString& at, const QString& elsewhere) { return QFile::link(elsewhere, at); },
       Outcome::Unavailable, ELOOP, 0},
      {"a folder", [](const QString& at, const QString&) { return QDir().mkdir(at); }, Outcome::Unavailable, EISDIR,
       0},
      {"a named pipe",
       [](const QString& at, const QString&) { return ::mkfifo(QFile::encodeName(at).constData(), 0666) == 0; },
       Outcome::Unavailable, EINVAL, 0},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("running.lock"), elsewhere = dir.filePath("elsewhere");
    if (!c.put(path, elsewhere)) {
      EXPECT_NE(::geteuid(), 0u) << c.what << ": only another user cannot be played without the superuser";
      continue;
    }
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(path), c.outcome) << c.what;
    EXPECT_EQ(lock.error(), c.error) << c.what;
    struct stat st {};
    if (c.modes != 0) {
      ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << c.what;
      EXPECT_EQ(st.st_mode & 07777, c.modes) << c.what;
    }
    if (c.outcome == Outcome::Held) {
      EXPECT_EQ(st.st_uid, ::geteuid()) << c.what;
    }
    // What a link leads to is neither made nor changed.
    EXPECT_FALSE(::stat(QFile::encodeName(elsewhere).constData(), &st) == 0 && (st.st_mode & 07777) == 0600)
        << c.what;
  }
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
// and still meets its own copies, on its state folder or on its settings
// file with another state folder (at the lock files, which no other user
// can take); where the other user holds every name and no lock file can
// be taken, nothing tells a copy apart, as where no socket can be made.
TEST(InstanceLockTest, ANameAnotherUserHoldsIsNoCopyOfThisUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  enum Held { StateFolderName, SettingsFileName, EveryName };
  const struct {
    const char* what;
    Held held;
    bool listens;
    bool lockFiles;
    Outcome outcome;
  } cases[] = {
      {"the state folder's name, listening", StateFolderName, true, true, Outcome::Held},
      {"the state folder's name, not listening", StateFolderName, false, true, Outcome::Held},
      {"the settings file's name", SettingsFileName, true, true, Outcome::Held},
      {"every name", EveryName, true, true, Outcome::Held},
      {"every name, not listening", EveryName, false, true, Outcome::Held},
      {"every name, without the lock files", EveryName, true, false, Outcome::Unavailable},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder state{dir.filePath("state")}, another{dir.filePath("state2")};
    const QString settings =
        c.lockFiles ? dir.filePath("config/Tarvelo/Tarvelo.ini") : pathUnderAFile(dir) + "/Tarvelo/Tarvelo.ini";
    const QString lockFile = c.lockFiles ? state.lockFile() : pathUnderAFile(dir);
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
    if (c.outcome == Outcome::Held) {
      // The station's own second copy still meets it, on the same state
      // folder, and on the same settings file with another state folder.
      ProgramLock second, onTheSettings;
      EXPECT_EQ(second.acquire(lockFile, state.folder, settings), Outcome::OtherCopy) << c.what;
      EXPECT_EQ(another.take(onTheSettings, settings), Outcome::OtherCopy) << c.what;
      EXPECT_TRUE(holdsNothing(onTheSettings)) << c.what;
    }
  }
}

// Another user connecting again and again to a name keeps its holder's
// queue of callers full but for a moment after each time the holder lets
// them go: a copy asking whose the name is waits for that moment, so it
// still learns that its own copy holds it (also where the names alone tell
// copies apart), and a name another user holds and floods costs a start
// no more than that wait. Each take runs beside the running copy's event
// loop, as it would, under a watchdog that ends the other user's programs
// should a take wait on.
TEST(InstanceLockTest, AnotherUsersFloodOfCallersKeepsNoCopyFromMeetingItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  const struct {
    const char* what;
    bool otherUserHoldsTheNames;  // else the running copy holds them
    bool lockFiles;               // both copies can take the lock files
  } cases[] = {
      {"the running copy's settings name flooded, the names alone telling copies apart", false, false},
      {"the running copy's settings name flooded", false, true},
      {"every name held and flooded by the other user", true, true},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const StateFolder one{dir.filePath("state")}, two{dir.filePath("state2")};
    const QString settings =
        c.lockFiles ? dir.filePath("config/Tarvelo/Tarvelo.ini") : pathUnderAFile(dir) + "/Tarvelo/Tarvelo.ini";
    const QString none = pathUnderAFile(dir);
    const auto take = [&](ProgramLock& lock, const StateFolder& state) {
      return lock.acquire(c.lockFiles ? state.lockFile() : none, state.folder, settings);
    };
    std::vector<std::unique_ptr<tvtest::OtherUsersProgram>> others;
    const QStringList flooded =
        c.otherUserHoldsTheNames ? QStringList{one.folder, settings} : QStringList{settings};
    for (const QString& path : flooded) {
      if (c.otherUserHoldsTheNames) {
        others.push_back(std::make_unique<tvtest::OtherUsersName>(tv::pathLockName(path), true));
        ASSERT_TRUE(others.back()->ok()) << c.what;
      }
    }
    ProgramLock running;
    const auto floodNow = [&] {
      for (const QString& path : flooded) {
        others.push_back(std::make_unique<tvtest::OtherUsersCallers>(tv::pathLockName(path)));
        ASSERT_TRUE(others.back()->ok()) << c.what;
      }
    };
    const auto endTheOthers = [&] {
      for (auto& other : others) other->end();
    };
    if (c.otherUserHoldsTheNames) floodNow();
    // The take waits for each name of the other user's to be judged (one
    // wait for room at most each), and ends without the watchdog.
    const Take first = takeWatched([&] { return take(running, one); }, endTheOthers);
    EXPECT_FALSE(first.late) << c.what;
    ASSERT_EQ(first.outcome, Outcome::Held) << c.what;
    for (const PathNameLock& name : running.names()) {
      const bool others = c.otherUserHoldsTheNames && flooded.contains(name.path());
      EXPECT_EQ(name.held(), !others) << c.what << ": " << name.path().toStdString();
      EXPECT_EQ(name.error(), others ? EADDRINUSE : 0) << c.what << ": " << name.path().toStdString();
    }
    if (!c.otherUserHoldsTheNames) floodNow();
    for (int start = 0; start < 10; ++start) {
      ProgramLock second;
      const Take refused = takeBeside([&] { return take(second, two); }, endTheOthers);
      EXPECT_FALSE(refused.late) << c.what << ", start " << start;
      EXPECT_EQ(refused.outcome, Outcome::OtherCopy) << c.what << ", start " << start;
      EXPECT_TRUE(holdsNothing(second)) << c.what << ", start " << start;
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

namespace {

// The other user's program that opened 'path' (for reading, as its modes
// let anybody) and holds a lock on that descriptor.
std::unique_ptr<tvtest::OtherUsersProgram> otherUserHoldingALockOn(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  return std::make_unique<tvtest::OtherUsersProgram>(
      [native] {
        const int fd = ::open(native.constData(), O_RDONLY);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      },
      [] {
        for (;;) ::pause();
      });
}

ino_t inodeAt(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

mode_t modesAt(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// A lock file another user could open (the user's own open to others, or
// another user's own in a state folder others may write) and that the
// other user opened then and holds a lock on keeps nothing from starting:
// the start replaces it by a file of the user's alone, in the state folder
// made private again, and locks that; the station's own second copy still
// meets it there, and the other user's descriptor decides nothing.
TEST(InstanceLockTest, ALockFileAnotherUserOpenedWhileItCouldKeepsNothingFromStarting) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  const struct {
    const char* what;
    mode_t folderModes;
    bool othersFile;  // the other user made the lock file; else the user's own, 0644
  } cases[] = {
      {"the user's own, open to others, in a folder others may read", 0755, false},
      {"the other user's own, in a folder others may write", 01777, true},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);  // the other user reaches in
    const StateFolder state{dir.filePath("state")};
    ASSERT_TRUE(QDir().mkpath(state.folder)) << c.what;
    ASSERT_EQ(::chmod(QFile::encodeName(state.folder).constData(), c.folderModes), 0) << c.what;
    const QByteArray lockFile = QFile::encodeName(state.lockFile());
    if (c.othersFile) {
      ASSERT_TRUE(tvtest::asOtherUser([&] {
        const int fd = ::open(lockFile.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::close(fd) == 0;
      })) << c.what;
    } else {
      QFile f(state.lockFile());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.what;
      f.close();
      ASSERT_EQ(::chmod(lockFile.constData(), 0644), 0) << c.what;
    }
    const ino_t old = inodeAt(state.lockFile());
    const auto holder = otherUserHoldingALockOn(state.lockFile());
    ASSERT_TRUE(holder->ok()) << c.what;
    ProgramLock station;
    EXPECT_EQ(state.take(station), Outcome::Held) << c.what;
    EXPECT_TRUE(station.inStateFolder().held()) << c.what;
    EXPECT_NE(inodeAt(state.lockFile()), old) << c.what;
    EXPECT_EQ(modesAt(state.lockFile()), 0600u) << c.what;
    EXPECT_EQ(modesAt(state.folder), 0700u) << c.what;
    // The replacement leaves nothing beside it.
    EXPECT_EQ(QDir(state.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("running.lock")})
        << c.what;
    // The station's own second copy meets it at the lock file alone.
    InstanceLock second;
    EXPECT_EQ(second.acquire(state.lockFile()), Outcome::OtherCopy) << c.what;
  }
}

// Another user who made its own lock file beside the settings file in a
// settings folder others may write, before the first start, and holds
// every name of the station's: the start makes the folder private again
// and replaces that file by its own, so a second copy on the same settings
// file (another state folder) still meets the first there and ends.
TEST(InstanceLockTest, AnotherUsersLockFileInASettingsFolderOthersMayWriteKeepsNoCopyFromMeetingItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir dir;
  const StateFolder one{dir.filePath("state")}, two{dir.filePath("state2")};
  const QString folder = dir.filePath("config/Tarvelo"), settings = folder + "/Tarvelo.ini";
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& above : {dir.path(), dir.filePath("config")})
    ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0755), 0);  // the other user reaches in
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
  const QString lockFile = tv::settingsLockPath(settings);
  const QByteArray native = QFile::encodeName(lockFile);
  ASSERT_TRUE(tvtest::asOtherUser([&] {
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
  }));
  const auto holder = otherUserHoldingALockOn(lockFile);
  ASSERT_TRUE(holder->ok());
  std::vector<std::unique_ptr<tvtest::OtherUsersName>> names;
  for (const QString& path : {one.folder, two.folder, settings}) {
    names.push_back(std::make_unique<tvtest::OtherUsersName>(tv::pathLockName(path), true));
    ASSERT_TRUE(names.back()->ok());
  }
  ProgramLock first, second;
  ASSERT_EQ(one.take(first, settings), Outcome::Held);
  ASSERT_NE(first.besideSettings(), nullptr);
  EXPECT_TRUE(first.besideSettings()->held());
  EXPECT_EQ(modesAt(folder), 0700u);
  struct stat st {};
  ASSERT_EQ(::lstat(native.constData(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(two.take(second, settings), Outcome::OtherCopy);
  EXPECT_TRUE(holdsNothing(second));
}

// A folder of another user's at the state folder's name is neither used
// nor changed: no lock file is made in it, and its modes stay.
TEST(InstanceLockTest, AStateFolderOfAnotherUsersIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir dir;
  const StateFolder state{dir.filePath("state")};
  ASSERT_TRUE(QDir().mkpath(state.folder));
  ASSERT_EQ(::chmod(QFile::encodeName(state.folder).constData(), 0777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(state.folder).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  InstanceLock lock;
  EXPECT_EQ(lock.acquire(state.lockFile()), Outcome::Unavailable);
  EXPECT_EQ(lock.error(), EPERM);
  EXPECT_FALSE(QFile::exists(state.lockFile()));
  EXPECT_EQ(modesAt(state.folder), 0777u);
}

// A copy lets the callers of its names go a queue's worth (64) at each turn
// of its event loop, so that callers coming without end never hold the
// loop, and those left over are let go at the next turns.
TEST(InstanceLockTest, ANamesHolderLetsItsCallersGoAQueuesWorthATurn) {
  QTemporaryDir dir;
  PathNameLock name(dir.filePath("state"));
  ASSERT_EQ(name.acquire(), Outcome::Held);
  sockaddr_un address;
  const socklen_t length = tvtest::abstractAddress(name.name(), address);
  // Callers until the queue is full (the system lets one more than its
  // length in).
  std::vector<tv::FileDescriptor> callers;
  while (callers.size() < 200) {
    tv::FileDescriptor caller(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(caller.valid());
    if (::connect(caller.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) break;
    callers.push_back(std::move(caller));
  }
  ASSERT_GT(callers.size(), 64u);
  // A caller let go finds its connection closed.
  const auto letGo = [&] {
    std::size_t n = 0;
    for (const tv::FileDescriptor& caller : callers) {
      char byte = 0;
      if (::recv(caller.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) ++n;
    }
    return n;
  };
  EXPECT_EQ(letGo(), 0u);
  QCoreApplication::processEvents();
  EXPECT_EQ(letGo(), 64u) << "one turn";
  for (int turn = 0; turn < 10 && letGo() < callers.size(); ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(letGo(), callers.size());
}
