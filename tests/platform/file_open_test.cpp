// What stands at a file's name steers none of the program's reads and
// writes: what is no regular file is refused without a wait, and a write
// follows only the user's own links and those of the folder's owner.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "platform/textfile.h"
#include "support/files.h"
#include "support/named_pipe.h"
#include "support/other_user.h"

using namespace tv;
using tvtest::kOtherUser;
using tvtest::readBytes;
using tvtest::writeBytes;

namespace {

mode_t modeAt(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A link at 'at' to 'to', owned by 'owner'.
void makeLink(const QString& to, const QString& at, uid_t owner) {
  ASSERT_TRUE(QFile::link(to, at)) << at.toStdString();
  ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), owner, owner), 0) << at.toStdString();
}

// Each way the program reads or writes a file by its name.
struct Use {
  enum Gives {
    ErrorNumber,  // 0 or the program's error number
    SystemError,  // 0 or the errno
    Found,        // 0 where it found a record, else -1
  };
  const char* what;
  std::function<int(const QString&)> run;
  Gives gives;
  bool writes;   // a write (follows only the links a write follows)
  bool makes;    // makes a file that is missing
  bool changes;  // changes the bytes of the file
  bool opens;    // opens the file at its name (a whole-file write renames a new one over it)
  bool ownFolder;  // first makes the folder the program's own (private)
  // What it gives where it is refused: what stands at the name is no
  // regular file ('mode'), or a write may not follow a link.
  int refused(mode_t mode) const {
    if (gives == Found) return -1;
    if (gives == SystemError) return mode != 0 ? notRegularFileError(mode) : EACCES;
    return mode != 0 ? ErrPathFileAccess : ErrPermission;
  }
  // What it gives where a write may not go into another user's file.
  int refusedOtherUsersFile() const { return gives == SystemError ? kOtherUsersFileError : ErrOtherUsersFile; }
};
const std::vector<Use>& everyUse() {
  static const std::vector<Use> uses = {
      {"a read",
       [](const QString& f) {
         int e = 0;
         readAllLines(f, &e);
         return e;
       },
       Use::ErrorNumber, false, false, false, true, false},
      {"a look at the last record",
       [](const QString& f) {
         return fileLastRecordKey(f, [](const QString&) { return std::optional<int64_t>(1); }) ? 0 : -1;
       },
       Use::Found, false, false, false, true, false},
      {"a read as a whole",
       [](const QString& f) {
         QFile file;
         return openForReading(file, f);
       },
       Use::SystemError, false, false, false, true, false},
      {"an append", [](const QString& f) { return appendLines(f, {QStringLiteral("added")}); }, Use::ErrorNumber,
       true, true, true, true, false},
      {"a look whether it can be appended to", [](const QString& f) { return appendProbe(f); }, Use::ErrorNumber,
       true, true, false, true, false},
      {"a whole-file write", [](const QString& f) { return writeLinesAtomic(f, {QStringLiteral("new")}); },
       Use::ErrorNumber, true, true, true, false, false},
      {"a durable append", [](const QString& f) { return appendFileDurably(f, "added\n"); }, Use::SystemError, true,
       false, true, true, false},
      {"a durable write", [](const QString& f) { return writeFileDurably(f, "new\n"); }, Use::SystemError, true,
       true, true, false, true},
  };
  return uses;
}

}  // namespace

// A folder, a named pipe, a device or a socket at a file's name (or a link
// leading to one) is read and written by nobody: each use is refused at
// once, as for a folder, and what stands there stays as it was.
TEST(FileOpen, NothingButARegularFileIsReadOrWritten) {
  enum Kind { Folder, Pipe, Device, Socket, LinkToPipe };
  const struct {
    const char* what;
    Kind kind;
  } kinds[] = {{"a folder", Folder},   {"a named pipe", Pipe},       {"a device", Device},
               {"a socket", Socket}, {"a link to a named pipe", LinkToPipe}};
  for (const auto& k : kinds) {
    for (const Use& use : everyUse()) {
      QTemporaryDir dir;
      const QString name = dir.filePath(QStringLiteral("aData0704.csv"));
      std::unique_ptr<tvtest::NamedPipe> pipe;
      std::unique_ptr<tvtest::BoundSocket> socket;
      switch (k.kind) {
        case Folder: ASSERT_TRUE(QDir().mkdir(name)); break;
        case Pipe: pipe = std::make_unique<tvtest::NamedPipe>(name); break;
        case LinkToPipe:
          pipe = std::make_unique<tvtest::NamedPipe>(dir.filePath(QStringLiteral("pipe")));
          ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("pipe")), name));
          break;
        case Device:
          if (!tvtest::makeNullDevice(name)) continue;  // this user may not make one
          break;
        case Socket:
          socket = std::make_unique<tvtest::BoundSocket>(name);
          ASSERT_TRUE(socket->ok());
          break;
      }
      if (pipe) {
        ASSERT_TRUE(pipe->ok());
      }
      const mode_t before = modeAt(name);
      EXPECT_EQ(use.run(name), use.refused(k.kind == LinkToPipe ? S_IFIFO : before)) << k.what << ", " << use.what;
      if (pipe) {
        EXPECT_FALSE(pipe->waitedOn()) << k.what << ", " << use.what;
      }
      EXPECT_EQ(modeAt(name), before) << k.what << ", " << use.what;
      EXPECT_FALSE(QFile::exists(name + QStringLiteral(".tmp"))) << k.what << ", " << use.what;
    }
  }
}

// In a data folder shared with other users (open to all, with or without
// the sticky bit), another user's link at a file's name, or on the way to
// it, leads no write of the program into the file it names, a private file
// of the program's user: the write is refused as one without permission.
// The user's own links and the folder owner's lead on as ever (but a file
// of the program's own goes into no folder of another user's); a read
// follows any link.
TEST(FileOpen, AWriteFollowsOnlyTheUsersOwnLinksAndTheFolderOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user are made by the superuser";
  enum Where { AtTheName, OnTheWay, AtTheEndOfAnOwnLink, OwnLinkToAFileToBeMade };
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    Where where;
    bool followed;
  } cases[] = {
      {"another user's link in a shared folder", 0777, 0, kOtherUser, AtTheName, false},
      {"another user's link in a shared sticky folder", 01777, 0, kOtherUser, AtTheName, false},
      {"another user's link to the file's folder", 0777, 0, kOtherUser, OnTheWay, false},
      {"another user's link at the end of the user's own", 0777, 0, kOtherUser, AtTheEndOfAnOwnLink, false},
      {"the user's own link in a shared folder", 0777, 0, 0, AtTheName, true},
      {"the user's own link to the file's folder", 0777, 0, 0, OnTheWay, true},
      {"the user's own link to a file still to be made", 0777, 0, 0, OwnLinkToAFileToBeMade, true},
      {"the folder owner's link", 0755, kOtherUser, kOtherUser, AtTheName, true},
  };
  const QByteArray secret = "the user's own\r\n";
  for (const auto& c : cases) {
    for (const Use& use : everyUse()) {
      QTemporaryDir dir;
      ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("private")));
      ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("shared")));
      const QString target = dir.filePath(QStringLiteral("private/secret.csv"));
      const QString shared = dir.filePath(QStringLiteral("shared"));
      if (c.where != OwnLinkToAFileToBeMade) {
        writeBytes(target, secret);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
      }
      ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.folderOwner, c.folderOwner), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
      QString name = shared + QStringLiteral("/aLog.csv");
      switch (c.where) {
        case AtTheName:
        case OwnLinkToAFileToBeMade: makeLink(target, name, c.linkOwner); break;
        case OnTheWay:
          makeLink(dir.filePath(QStringLiteral("private")), shared + QStringLiteral("/data"), c.linkOwner);
          name = shared + QStringLiteral("/data/secret.csv");
          break;
        case AtTheEndOfAnOwnLink:
          makeLink(target, shared + QStringLiteral("/planted"), c.linkOwner);
          makeLink(shared + QStringLiteral("/planted"), dir.filePath(QStringLiteral("aLog.csv")), 0);
          name = dir.filePath(QStringLiteral("aLog.csv"));
          break;
      }
      const int got = use.run(name);
      const std::string what = std::string(c.what) + ", " + use.what;
      if (use.ownFolder && c.folderOwner != ::geteuid()) {
        // A file of the program's own goes into no folder of another
        // user's, which is left as it was.
        EXPECT_EQ(got, EPERM) << what;
        EXPECT_EQ(readBytes(target), secret) << what;
        EXPECT_EQ(modeAt(shared) & 07777, c.folderMode) << what;
        continue;
      }
      if (c.followed || !use.writes) {
        const bool fileThere = c.where != OwnLinkToAFileToBeMade;
        EXPECT_EQ(got == 0, fileThere || use.makes) << what << ": " << got;
        if (fileThere) {
          EXPECT_EQ(readBytes(target) != secret, use.changes) << what;
        } else {
          EXPECT_EQ(QFile::exists(target), use.makes) << what;
        }
      } else {
        EXPECT_EQ(got, use.refused(0)) << what;
        EXPECT_EQ(readBytes(target), secret) << what;
        EXPECT_EQ(modeAt(target) & 07777, 0600u) << what;
      }
    }
  }
}

// A whole-file write keeps the modes of the file it replaces (the operator
// may have opened a data file to a group, or closed it), and a new data
// file gets the usual ones; a file of the program's own is its user's
// alone.
TEST(FileOpen, AReplacedFileKeepsItsModesAndAProgramsOwnIsPrivate) {
  const mode_t umask = ::umask(022);
  const struct {
    const char* what;
    mode_t before;  // 0: no file yet
    bool own;
    mode_t after;
  } cases[] = {
      {"a data file opened to a group", 0660, false, 0660},
      {"a data file closed to others", 0600, false, 0600},
      {"a new data file", 0, false, 0644},
      {"a file of the program's own", 0644, true, 0600},
      {"a new file of the program's own", 0, true, 0600},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.csv"));
    if (c.before != 0) {
      writeBytes(file, "old\r\n");
      ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.before), 0);
    }
    ASSERT_EQ(c.own ? writeFileDurably(file, "new\r\n") : writeLinesAtomic(file, {QStringLiteral("new")}), 0)
        << c.what;
    EXPECT_EQ(readBytes(file), QByteArray("new\r\n")) << c.what;
    EXPECT_EQ(modeAt(file) & 07777, c.after) << c.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.csv")}) << c.what;
  }
  ::umask(umask);
}

// In a sticky folder others may write to (as the system's temporary folder,
// or a data disk's common folder), another user's file at a data file's
// name takes no write of the program's, also where the program runs as the
// superuser: an append (which opens without creating), a whole-file write
// (a rename over it) and every other write is refused as that user's, and
// the file stays as that user made it. The folder owner's file there is
// written as ever, and so is another user's in a folder without the sticky
// bit (a group's folder where colleagues share one file). Reads read it.
TEST(FileOpen, AWriteGoesIntoAnotherUsersFileOnlyOutsideASharedStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by the superuser";
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    gid_t folderGroup;
    bool refused;
  } cases[] = {
      {"a sticky folder open to all", 01777, 0, 0, true},
      {"a sticky folder open to a group", 01770, 0, kOtherUser, true},
      {"a folder open to all without the sticky bit", 0777, 0, 0, false},
      {"a group's folder without the sticky bit", 0770, 0, kOtherUser, false},
      {"the file owner's own sticky folder", 01777, kOtherUser, kOtherUser, false},
  };
  const QByteArray theirs = "theirs\r\n";
  for (const auto& c : cases) {
    for (const Use& use : everyUse()) {
      if (use.ownFolder) continue;  // it makes its folder private first: never a shared one
      const std::string what = std::string(c.what) + ", " + use.what;
      QTemporaryDir dir;
      ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
      const QString shared = dir.filePath(QStringLiteral("shared")), name = shared + QStringLiteral("/aLog.csv");
      ASSERT_TRUE(QDir().mkdir(shared));
      ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.folderOwner, c.folderGroup), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
      const QByteArray native = QFile::encodeName(name);
      ASSERT_TRUE(tvtest::asOtherUser([&] {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && ::write(fd, theirs.constData(), size_t(theirs.size())) == theirs.size() &&
               ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
      })) << what;
      const int got = use.run(name);
      struct stat st {};
      ASSERT_EQ(::lstat(native.constData(), &st), 0) << what;
      if (c.refused && use.writes) {
        EXPECT_EQ(got, use.refusedOtherUsersFile()) << what;
        EXPECT_EQ(readBytes(name), theirs) << what;
        EXPECT_EQ(st.st_uid, kOtherUser) << what;
      } else {
        EXPECT_EQ(got, 0) << what;
        EXPECT_EQ(readBytes(name) != theirs, use.changes) << what;
      }
    }
  }
}

namespace {

// What comes in a file's place between the look at its name and its open
// (betweenLookAndOpen): the file there is taken away and this put there.
enum class Swap { NamedPipe, OtherUsersFile };
Swap swapIn = Swap::NamedPipe;
void swapBetweenLookAndOpen(int folder, const char* name) {
  ::unlinkat(folder, name, 0);
  if (swapIn == Swap::NamedPipe) {
    ::mkfifoat(folder, name, 0666);
    return;
  }
  tvtest::asOtherUser([&] {
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  });
}

// Sets the swap for as long as it lives.
class SwapBetweenLookAndOpen {
 public:
  explicit SwapBetweenLookAndOpen(Swap swap) {
    swapIn = swap;
    betweenLookAndOpen = swapBetweenLookAndOpen;
  }
  ~SwapBetweenLookAndOpen() { betweenLookAndOpen = nullptr; }
  SwapBetweenLookAndOpen(const SwapBetweenLookAndOpen&) = delete;
  SwapBetweenLookAndOpen& operator=(const SwapBetweenLookAndOpen&) = delete;
};

// Runs 'work' in a child process, so that one that waits (on a named pipe's
// other end) can be ended: what it gave, or nothing where it still ran
// after 'limit'.
std::optional<int> resultWithin(const std::function<int()>& work, std::chrono::milliseconds limit) {
  int result[2];
  if (::pipe2(result, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    const int got = work();
    ::_exit(::write(result[1], &got, sizeof got) == sizeof got ? 0 : 1);
  }
  ::close(result[1]);
  std::optional<int> out;
  pollfd ready{result[0], POLLIN, 0};
  int got = 0;
  if (child > 0 && ::poll(&ready, 1, int(limit.count())) == 1 && ::read(result[0], &got, sizeof got) == sizeof got)
    out = got;
  ::close(result[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return out;
}

}  // namespace

// A named pipe put in a file's place after the look at its name and before
// its open is opened without a wait and then refused on the open file: no
// read or write waits on it, none reads or writes it. Another user's file
// made at a name that was free at the look, in a shared sticky folder, is
// refused on the open file as it would be at the look.
TEST(FileOpen, WhatComesInTheFilesPlaceBetweenTheLookAndTheOpenIsRefusedThere) {
  const struct {
    const char* what;
    Swap swap;
    bool fileBefore;
  } cases[] = {
      {"a named pipe for the file", Swap::NamedPipe, true},
      {"another user's file where none was", Swap::OtherUsersFile, false},
  };
  for (const auto& c : cases) {
    if (c.swap == Swap::OtherUsersFile && ::geteuid() != 0) continue;  // only the superuser plays another user
    for (const Use& use : everyUse()) {
      if (!use.opens || (c.swap == Swap::OtherUsersFile && !use.writes)) continue;
      const std::string what = std::string(c.what) + ", " + use.what;
      QTemporaryDir dir;
      ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
      const QString name = dir.filePath(QStringLiteral("aData0704.csv"));
      if (c.fileBefore) writeBytes(name, "2007/04/01,00:59,0.0,,,\r\n");
      SwapBetweenLookAndOpen swap(c.swap);
      const std::optional<int> got = resultWithin([&] { return use.run(name); }, std::chrono::seconds(3));
      ASSERT_TRUE(got.has_value()) << what << ": waited on what came in the file's place";
      if (c.swap == Swap::NamedPipe) {
        EXPECT_EQ(*got, use.refused(S_IFIFO)) << what;
        EXPECT_TRUE(S_ISFIFO(modeAt(name))) << what;
      } else {
        EXPECT_EQ(*got, use.refusedOtherUsersFile()) << what;
        EXPECT_EQ(readBytes(name), QByteArray()) << what;
      }
    }
  }
}
