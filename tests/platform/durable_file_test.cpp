#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <vector>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "platform/textfile.h"
#include "support/capability.h"
#include "support/files.h"
#include "support/other_user.h"
#include "support/refused_calls.h"
#include "support/write_limit.h"

// Every flush to the disk made while a FlushWatch lives is noted (the
// program's calls land here, in place of the system library's): what was
// flushed, and what stood at the watched name at that moment.
namespace {
struct Flush {
  dev_t dev = 0;
  ino_t ino = 0;
  bool folder = false;
  ino_t atName = 0;  // 0: nothing stood at the name
};
struct FlushNotes {
  std::mutex mutex;
  QByteArray name;  // empty: no watch
  std::vector<Flush> flushes;
};
FlushNotes& flushNotes() {
  static FlushNotes notes;
  return notes;
}
void noteFlush(int fd) {
  FlushNotes& notes = flushNotes();
  std::lock_guard<std::mutex> hold(notes.mutex);
  struct stat st {}, at {};
  if (notes.name.isEmpty() || ::fstat(fd, &st) != 0) return;
  notes.flushes.push_back(
      {st.st_dev, st.st_ino, S_ISDIR(st.st_mode), ::lstat(notes.name.constData(), &at) == 0 ? at.st_ino : 0});
}
}  // namespace

extern "C" int fsync(int fd) {
  noteFlush(fd);
  return int(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  noteFlush(fd);
  return int(::syscall(SYS_fdatasync, fd));
}

using namespace tv;

namespace {

// Notes the flushes made while it lives, with what stood at 'path' at each.
class FlushWatch {
 public:
  explicit FlushWatch(const QString& path) {
    std::lock_guard<std::mutex> hold(flushNotes().mutex);
    flushNotes().name = QFile::encodeName(path);
    flushNotes().flushes.clear();
  }
  ~FlushWatch() {
    std::lock_guard<std::mutex> hold(flushNotes().mutex);
    flushNotes().name.clear();
  }
  FlushWatch(const FlushWatch&) = delete;
  FlushWatch& operator=(const FlushWatch&) = delete;
  std::vector<Flush> flushes() const {
    std::lock_guard<std::mutex> hold(flushNotes().mutex);
    return flushNotes().flushes;
  }
};

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An append that cannot be written whole is cut away again: the file holds
// its old bytes or all of the new ones, never a part (the next start reads
// every line of it).
TEST(DurableFile, AnAppendIsWrittenWholeOrNotAtAll) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("state.txt"));
  ASSERT_EQ(writeFileDurably(file, "head\n"), 0);
  EXPECT_EQ(appendFileDurably(file, "one\n"), 0);
  EXPECT_EQ(bytesOf(file), QByteArray("head\none\n"));
  {
    tvtest::WriteLimit limit(12);   // room for 3 of the 8 bytes
    EXPECT_EQ(appendFileDurably(file, "two\nthree\n"), EFBIG);
  }
  EXPECT_EQ(bytesOf(file), QByteArray("head\none\n"));
  // Only an existing file is appended to.
  EXPECT_EQ(appendFileDurably(dir.filePath(QStringLiteral("none.txt")), "x\n"), ENOENT);
  EXPECT_NE(appendFileDurably(dir.path(), "x\n"), 0);
}

// The program's own folder (the state folder, with the records that wait
// and the clock) is open to its user alone: one it makes, one made before
// with other modes, and one it makes to write a file into. The folders
// above it are made as usual. The settings folder is only closed to
// others' writing. A link at the folder's name is not followed, another
// user's folder is neither changed nor written into, and a failed change of
// modes is an error where others may write the folder.
TEST(DurableFile, AFolderOfTheProgramsOwnIsItsUsersAlone) {
  const mode_t umask = ::umask(022);
  QTemporaryDir dir;
  const auto modes = [](const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  const auto setModes = [](const QString& path, mode_t m) {
    return ::chmod(QFile::encodeName(path).constData(), m) == 0;
  };
  EXPECT_EQ(makePrivateFolder(dir.filePath("home/.local/state/Tarvelo")), 0);
  EXPECT_EQ(modes(dir.filePath("home/.local/state/Tarvelo")), 0700u);
  EXPECT_EQ(modes(dir.filePath("home/.local/state")), 0755u);
  ASSERT_TRUE(setModes(dir.filePath("home/.local/state/Tarvelo"), 0755));
  EXPECT_EQ(makePrivateFolder(dir.filePath("home/.local/state/Tarvelo")), 0);
  EXPECT_EQ(modes(dir.filePath("home/.local/state/Tarvelo")), 0700u);
  EXPECT_EQ(writeFileDurably(dir.filePath("state/records-end"), "2026/12/13 05:00:00"), 0);
  EXPECT_EQ(modes(dir.filePath("state")), 0700u);
  EXPECT_EQ(modes(dir.filePath("state/records-end")), 0600u);
  // The settings folder: its modes are the user's, but for others' writing.
  const QString settings = dir.filePath("home/.config/Tarvelo");
  ASSERT_TRUE(QDir().mkpath(settings));
  ASSERT_TRUE(setModes(settings, 0750));
  EXPECT_EQ(makeOwnFolder(settings, FolderModes::ClosedToOthersWriting), 0);
  EXPECT_EQ(modes(settings), 0750u);
  for (const mode_t open : {01777, 0775, 0757}) {
    ASSERT_TRUE(setModes(settings, open));
    EXPECT_EQ(makeOwnFolder(settings, FolderModes::ClosedToOthersWriting), 0) << open;
    EXPECT_EQ(modes(settings), 0700u) << open;
  }
  // A file in its place is no folder.
  EXPECT_EQ(makePrivateFolder(dir.filePath("state/records-end")), ENOTDIR);
  EXPECT_EQ(writeFileDurably(dir.filePath("state/records-end/x"), "x"), ENOTDIR);
  // A file farther up the way is told as what it is too, and a folder on the
  // way that cannot be written as that.
  EXPECT_EQ(makePrivateFolder(dir.filePath("state/records-end/a/b/Tarvelo")), ENOTDIR);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("home")).constData(), 0555), 0);
    EXPECT_EQ(makePrivateFolder(dir.filePath("home/data/Tarvelo")), EACCES);
    ::chmod(QFile::encodeName(dir.filePath("home")).constData(), 0755);
  }
  // A link at its name is followed only as a write follows it: another
  // user's leads nowhere, and what it leads to keeps its modes.
  const QString target = dir.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkdir(target));
  ASSERT_TRUE(setModes(target, 0755));
  ASSERT_TRUE(QFile::link(target, dir.filePath("linked")));
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(QFile::encodeName(dir.filePath("linked")).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
    EXPECT_EQ(makePrivateFolder(dir.filePath("linked")), EACCES);
    EXPECT_EQ(writeFileDurably(dir.filePath("linked/records-end"), "x"), EACCES);
    EXPECT_EQ(modes(target), 0755u);
    EXPECT_FALSE(QFile::exists(target + "/records-end"));
    ASSERT_EQ(::lchown(QFile::encodeName(dir.filePath("linked")).constData(), 0, 0), 0);
  }
  // The user's own leads on (a state folder kept on another disk).
  EXPECT_EQ(makePrivateFolder(dir.filePath("linked")), 0);
  EXPECT_EQ(modes(target), 0700u);
  // Another user's folder is neither changed nor written into; its owner
  // is told.
  if (::geteuid() == 0) {
    const QString theirs = dir.filePath("theirs");
    ASSERT_TRUE(QDir().mkdir(theirs));
    ASSERT_TRUE(setModes(theirs, 0777));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
    for (const FolderModes how : {FolderModes::Private, FolderModes::ClosedToOthersWriting}) {
      uid_t owner = 0;
      EXPECT_EQ(makeOwnFolder(theirs, how, &owner), EPERM);
      EXPECT_EQ(owner, tvtest::kOtherUser);
    }
    EXPECT_EQ(writeFileDurably(theirs + "/records-end", "x"), EPERM);
    EXPECT_EQ(modes(theirs), 0777u);
    EXPECT_FALSE(QFile::exists(theirs + "/records-end"));
    uid_t owner = 0;
    EXPECT_TRUE(otherUsersFolder(theirs, &owner));
    EXPECT_EQ(owner, tvtest::kOtherUser);
    EXPECT_FALSE(otherUsersFolder(dir.filePath("state")));
    EXPECT_EQ(userName(tvtest::kOtherUser), QStringLiteral("nobody"));
  }
  // A folder whose modes the system will not change (a file system that
  // keeps none, mounted for the user) is judged by what others may do: no
  // fault where nobody else may write it, else not taken for a private one.
  const QString fixed = dir.filePath("fixed");
  ASSERT_TRUE(QDir().mkdir(fixed));
  const struct {
    mode_t modes;
    gid_t group;  // the folder's group: this user's, or another of others
    int made;
  } fixedCases[] = {{0755, ::getegid(), 0}, {0757, ::getegid(), EPERM}, {0770, tvtest::kOtherUser, EPERM}};
  for (const auto& c : fixedCases) {
    ASSERT_TRUE(setModes(fixed, c.modes));
    if (c.group != ::getegid() && ::geteuid() != 0) continue;
    ASSERT_EQ(::chown(QFile::encodeName(fixed).constData(), ::geteuid(), c.group), 0);
    for (const FolderModes how : {FolderModes::Private, FolderModes::ClosedToOthersWriting}) {
      if (how == FolderModes::ClosedToOthersWriting && c.made == 0) continue;  // nothing to change there
      uid_t owner = 12345;
      int made = -1;
      ASSERT_TRUE(tvtest::withCallsRefused({__NR_chmod, __NR_fchmod, __NR_fchmodat}, EPERM,
                                           [&] { made = makeOwnFolder(fixed, how, &owner); }));
      EXPECT_EQ(made, c.made) << c.modes;
      EXPECT_EQ(owner, 12345u) << "its own user's: no owner told";
      EXPECT_EQ(modes(fixed), c.modes);
    }
  }
  ::umask(umask);
}

// What a kill left in a folder under any of the program's names for a new
// file (the first, a numbered one of an earlier version, one no one knew
// beforehand), beside the file written or beside any other (a day file
// never written again), is cleared away at the run's first write into that
// folder, but only this user's own regular files from before this run: a
// link, a named pipe, a folder, another user's file there, a new file of
// this run (another copy's write in a shared folder) and a file under any
// other name are left as they are, and nothing is written through the link.
TEST(DurableFile, WhatAKillLeftUnderTheProgramsNamesIsClearedAndNothingElse) {
  enum Kind { File, Link, Pipe, Folder, OtherUsersFile, FileOfThisRun };
  const struct {
    const char* name;
    Kind kind;
    bool cleared;
  } cases[] = {
      {".list.csv.tarvelo-new", File, true},
      {".list.csv.tarvelo-new42", File, true},
      {".list.csv.tarvelo-newq8ZkP2xR0a", File, true},
      {".aData261212.tmp.tarvelo-newAb3dE6gH9j", File, true},
      {".other.csv.tarvelo-new", File, true},
      {".list.csv.tarvelo-new7", Link, false},
      {".list.csv.tarvelo-new8", Pipe, false},
      {".list.csv.tarvelo-new9", Folder, false},
      {".list.csv.tarvelo-new10", OtherUsersFile, false},
      {".aData261213.tmp.tarvelo-newZZZZZZZZZZ", FileOfThisRun, false},
      {".list.csv.tarvelo-new.bak", File, false},
      {".list.csv.tarvelo-newq8ZkP2xR0aB", File, false},
      {".tarvelo-new", File, false},
      {"list.csv.tarvelo-new", File, false},
  };
  QTemporaryDir dir;
  // A folder others may make files in, as a shared data folder.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
  const QString file = dir.filePath("list.csv"), other = dir.filePath("other");
  tvtest::writeBytes(other, "other\n");
  QStringList left{QStringLiteral("list.csv"), QStringLiteral("other")};
  for (const auto& c : cases) {
    const QString at = dir.filePath(c.name);
    const QByteArray native = QFile::encodeName(at);
    switch (c.kind) {
      case File:
      case FileOfThisRun: tvtest::writeBytes(at, "half\n"); break;
      case Link: ASSERT_TRUE(QFile::link(other, at)); break;
      case Pipe: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); break;
      case Folder: ASSERT_TRUE(QDir().mkdir(at)); break;
      case OtherUsersFile:
        if (::geteuid() != 0) continue;  // only the superuser plays another user
        ASSERT_TRUE(tvtest::asOtherUser([&] {
          const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
          return fd >= 0 && ::close(fd) == 0;
        }));
        break;
    }
    if (c.kind != FileOfThisRun) tvtest::madeBeforeThisRun(at);
    if (!c.cleared) left << c.name;
  }
  ASSERT_EQ(replaceFileDurably(file, "new\n", Replace::KeepingModes), 0);
  EXPECT_EQ(bytesOf(file), QByteArray("new\n"));
  EXPECT_EQ(bytesOf(other), QByteArray("other\n"));
  const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
  left.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(all, QDir::Name), left);
}

// In a shared sticky folder (as the system's temporary folder, or a data
// disk's common folder), another user who makes every name the new file
// beside a day file was once given (".<name>.tarvelo-new", "...new1" to
// "...new99": empty files, links, named pipes, folders) neither keeps the
// day file from being written, period after period, nor has any of them
// written into, or the files their links lead to.
TEST(DurableFile, NamesAnotherUserPlantedBesideAFileStandInNoWayOfItsWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's names are made by the superuser";
  QTemporaryDir dir;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString shared = dir.filePath("shared");
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString dayFile = shared + "/aData261212.tmp", theirs = shared + "/theirs.txt", own = dir.filePath("own.txt");
  tvtest::writeBytes(own, "own\n");
  QList<QByteArray> planted;
  for (int n = 0; n < 100; ++n)
    planted << QFile::encodeName(shared + "/.aData261212.tmp.tarvelo-new" + (n > 0 ? QString::number(n) : QString()));
  const QByteArray theirsName = QFile::encodeName(theirs), ownName = QFile::encodeName(own);
  ASSERT_TRUE(tvtest::asOtherUser([&] {
    int fd = ::open(theirsName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || ::write(fd, "theirs\n", 7) != 7 || ::fchmod(fd, 0666) != 0 || ::close(fd) != 0) return false;
    for (int n = 0; n < int(planted.size()); ++n) {
      const char* name = planted[n].constData();
      switch (n % 5) {
        case 0:
          fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
          if (fd < 0 || ::fchmod(fd, 0666) != 0 || ::close(fd) != 0) return false;
          break;
        case 1:
          if (::symlink(theirsName.constData(), name) != 0) return false;
          break;
        case 2:
          if (::symlink(ownName.constData(), name) != 0) return false;
          break;
        case 3:
          if (::mkfifo(name, 0666) != 0 || ::chmod(name, 0666) != 0) return false;
          break;
        case 4:
          if (::mkdir(name, 0777) != 0 || ::chmod(name, 0777) != 0) return false;
          break;
      }
    }
    return true;
  }));
  // What stands at each planted name, and each pipe's other end held open,
  // so that a write into one would neither wait nor go unseen.
  const auto look = [](const QByteArray& name) {
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return QByteArray("missing");
    return QByteArray::number(st.st_mode) + ' ' + QByteArray::number(st.st_uid) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qulonglong(st.st_ino));
  };
  QList<QByteArray> before;
  std::vector<FileDescriptor> pipes;
  for (const QByteArray& name : planted) {
    before << look(name);
    if (before.back().startsWith(QByteArray::number(S_IFIFO | 0666) + ' '))
      pipes.emplace_back(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  }
  ASSERT_EQ(pipes.size(), 20u);
  QStringList entries = QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  entries << QStringLiteral("aData261212.tmp");
  entries.sort();
  for (int period = 1; period <= 3; ++period) {
    const QStringList lines{QStringLiteral("period %1").arg(period)};
    ASSERT_EQ(writeLinesAtomic(dayFile, lines), 0) << period;
    EXPECT_EQ(bytesOf(dayFile), QByteArray("period ") + QByteArray::number(period) + "\r\n") << period;
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name),
              entries)
        << period;
  }
  for (int n = 0; n < int(planted.size()); ++n) EXPECT_EQ(look(planted[n]), before[n]) << planted[n].constData();
  for (const FileDescriptor& pipe : pipes) {
    char byte = 0;
    EXPECT_EQ(::read(pipe.get(), &byte, 1), 0);
  }
  EXPECT_EQ(bytesOf(theirs), QByteArray("theirs\n"));
  EXPECT_EQ(bytesOf(own), QByteArray("own\n"));
}

// A list saved under a name beside the station's files (a day file is
// "<name>.tmp") leaves every other file there as it was.
TEST(DurableFile, AReplacementLeavesTheFilesBesideItAlone) {
  QTemporaryDir dir;
  const QString dayFile = dir.filePath("aData261214.tmp"), list = dir.filePath("aData261214");
  ASSERT_EQ(writeFileDurably(dayFile, "day\r\n"), 0);
  ASSERT_EQ(replaceFileDurably(list, "list\r\n", Replace::KeepingModes), 0);
  EXPECT_EQ(bytesOf(dayFile), QByteArray("day\r\n"));
  EXPECT_EQ(bytesOf(list), QByteArray("list\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The flushes that make a write survive a power cut: a whole file's new
// bytes are flushed before the rename puts them at its name (else the name
// may lead to an empty file after the cut), and its folder after the rename
// (else the rename itself may be lost: the records' end, the clock's copy,
// the journal of waiting records and every list and day file go back to
// their old bytes); an append flushes its file, and a removal the folder.
TEST(DurableFile, EachWriteFlushesItsBytesAndItsFolderInTurn) {
  enum Op { ReplaceKeeping, ReplaceNew, OwnFile, Append, Remove };
  const struct {
    const char* what;
    Op op;
    bool before;        // a file there beforehand
    bool newFile;       // the new file flushed before it stood at the name
    bool inPlace;       // the file flushed at its name
    bool folderAfter;   // the folder flushed once its name held the outcome
  } cases[] = {
      {"a data file replaced", ReplaceKeeping, true, true, false, true},
      {"a new data file written whole", ReplaceNew, false, true, false, true},
      {"a file of the program's own", OwnFile, true, true, false, true},
      {"an append", Append, true, false, true, false},
      {"a removal", Remove, true, false, false, true},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath("state.txt");
    if (c.before) tvtest::writeBytes(file, "old\n");
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
    FlushWatch watch(file);
    switch (c.op) {
      case ReplaceKeeping:
      case ReplaceNew: ASSERT_EQ(replaceFileDurably(file, "new\n", Replace::KeepingModes), 0) << c.what; break;
      case OwnFile: ASSERT_EQ(writeFileDurably(file, "new\n"), 0) << c.what; break;
      case Append: ASSERT_EQ(appendFileDurably(file, "new\n"), 0) << c.what; break;
      case Remove: ASSERT_EQ(removeFileDurably(file), 0) << c.what; break;
    }
    struct stat now {};
    const ino_t atName = ::lstat(QFile::encodeName(file).constData(), &now) == 0 ? now.st_ino : 0;
    const std::vector<Flush> flushes = watch.flushes();
    const auto flushed = [&](auto&& which) { return std::any_of(flushes.begin(), flushes.end(), which); };
    if (c.newFile) {
      EXPECT_TRUE(flushed([&](const Flush& f) { return !f.folder && f.ino == atName && f.atName != atName; }))
          << c.what << ": the new file is not flushed before the rename";
    }
    if (c.inPlace) {
      EXPECT_TRUE(flushed([&](const Flush& f) { return !f.folder && f.ino == atName && f.atName == atName; }))
          << c.what << ": the file is not flushed";
    }
    if (c.folderAfter) {
      EXPECT_TRUE(flushed([&](const Flush& f) {
        return f.folder && f.dev == folder.st_dev && f.ino == folder.st_ino && f.atName == atName;
      })) << c.what << ": the folder is not flushed after the change of its names";
    }
  }
}

// While it lives, this thread keeps the sticky folder's rule as any user's
// program does, the superuser's too: it sets aside its right to rename over
// or remove another user's file there (a capability is a thread's own).
class StickyRuleBindsThisThread : public tvtest::CapabilitySetAside {
 public:
  StickyRuleBindsThisThread() : CapabilitySetAside(CAP_FOWNER) {}
};

// What another user puts at a whole file's name between the look at it and
// the rename over it: a file of that user's, open to all.
void otherUsersFileBetweenLookAndRename(int folder, const char* name) {
  tvtest::asOtherUser([&] {
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  });
}

// In a sticky folder others may write to (a third user's, as a data disk's
// common folder), another user's file made at a whole file's name after the
// look (where none was) is not replaced: the system refuses the rename
// over it, and the write is told as refused over another user's file, not
// as a plain refusal; the new file beside it goes again.
TEST(DurableFile, ARenameRefusedOverAnotherUsersFileIsToldAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir dir;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString shared = dir.filePath("shared");
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), tvtest::kOtherUser - 1, tvtest::kOtherUser - 1), 0);
  const struct {
    const char* what;
    std::function<int(const QString&)> write;
    int refused;
  } cases[] = {
      {"a whole file", [](const QString& f) { return replaceFileDurably(f, "new\n", Replace::KeepingModes); },
       kOtherUsersFileError},
      {"a day file", [](const QString& f) { return writeLinesAtomic(f, {QStringLiteral("period 1")}); },
       ErrOtherUsersFile},
  };
  for (const auto& c : cases) {
    const QString file = shared + "/aData261212.tmp";
    QFile::remove(file);
    betweenLookAndRename = otherUsersFileBetweenLookAndRename;
    int got = 0;
    {
      StickyRuleBindsThisThread sticky;
      ASSERT_TRUE(sticky.ok()) << c.what;
      got = c.write(file);
    }
    betweenLookAndRename = nullptr;
    EXPECT_EQ(got, c.refused) << c.what;
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0) << c.what;
    EXPECT_EQ(st.st_uid, tvtest::kOtherUser) << c.what;
    EXPECT_EQ(st.st_size, 0) << c.what;
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("aData261212.tmp")})
        << c.what;
  }
  // Its text, wherever the system's error text is made.
  EXPECT_EQ(systemErrorText(kOtherUsersFileError), QStringLiteral("他のﾕｰｻﾞｰのﾌｧｲﾙです｡"));
  EXPECT_EQ(systemErrorText(ENOENT), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

}  // namespace

// The folders above a folder of the program's in which another user could
// put a folder of its own in the place of the program's: from the nearest
// up to the home folder (not above it), those that users other than this
// user and the superuser may write and that are not sticky, another
// user's, and those a group of others may write.
TEST(DurableFile, TheFoldersAboveThatOthersMayChangeAreFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir dir;
  const QByteArray savedHome = qgetenv("HOME");
  const QString home = dir.filePath("home");
  qputenv("HOME", QFile::encodeName(home));
  const QString folder = home + "/.local/state/Tarvelo";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString local = home + "/.local", state = local + "/state";
  const auto set = [](const QString& path, mode_t modes, uid_t owner = 0, gid_t group = 0) {
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), modes) == 0;
  };
  const struct {
    const char* what;
    mode_t stateModes;
    uid_t stateOwner;
    gid_t stateGroup;
    mode_t homeModes;
    QStringList found;
  } cases[] = {
      {"none open", 0755, 0, 0, 0755, {}},
      {"others may write", 0777, 0, 0, 0755, {state}},
      {"sticky", 01777, 0, 0, 0755, {}},
      {"another user's", 0755, tvtest::kOtherUser, 0, 0755, {state}},
      {"another user's, sticky", 01777, tvtest::kOtherUser, 0, 0755, {state}},
      {"a group of others may write", 0775, 0, tvtest::kOtherUser, 0755, {state}},
      {"the home folder too", 0777, 0, 0, 0777, {state, home}},
  };
  ASSERT_TRUE(set(local, 0755));
  ASSERT_TRUE(set(dir.path(), 0777));  // above the home folder: not looked at
  for (const auto& c : cases) {
    ASSERT_TRUE(set(state, c.stateModes, c.stateOwner, c.stateGroup)) << c.what;
    ASSERT_TRUE(set(home, c.homeModes)) << c.what;
    EXPECT_EQ(foldersOthersMayChangeAbove(folder), c.found) << c.what;
  }
  ASSERT_TRUE(set(dir.path(), 0700));
  qputenv("HOME", savedHome);
}
