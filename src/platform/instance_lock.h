#pragma once
// One running copy of the program keeps the state folder and the settings
// file: a second copy on the same user's settings would write the same
// data files a second time and overwrite or remove the records the first
// keeps waiting. The copy that runs holds, for as long as it runs, an
// exclusive lock on a file in the state folder and on a file beside the
// settings file (so that two copies on one settings file meet whatever
// their state folders), and names of the system's own for the state
// folder and for the settings file (sockets bound in the abstract socket
// namespace, made of the user and the path), so that a copy still knows of
// another where a folder cannot hold a lock (a file in its place, a folder
// or lock file that cannot be written). The names depend on no setting of
// the session (a copy started from the desktop and one started by a remote
// login or a schedule meet), and a path reached through a link is named
// both as reached and as the link leads, so a copy started through the
// link after its target went away still meets the one started before. All
// are the kernel's: they go with the process, however it ends (an exit, a
// kill, a crash), and no power cut or restart leaves one held, so a stale
// lock never keeps the program from starting. A program started by this
// one does not inherit them.
//
// A lock file is the user's own, open to the user alone, in a folder of
// the user's own: no other user can take or hold its lock (one another user
// could have opened is replaced before it is taken). A name in the abstract namespace is anybody's to
// take: another local user can bind the station's names, or fill the queue
// of a name's holder by connecting to it again and again. A name's holder
// is asked whose it is (the copy that holds one listens on it, and its
// credentials answer; a full queue is waited out for a moment), and a name
// held by another user, or by a socket that does not answer, is no copy of
// this user's program: the station starts all the same, and its own copies
// still meet it at the lock files.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace tv {

class InstanceLock {
 public:
  enum class Outcome {
    Held,         // this copy holds the lock now
    OtherCopy,    // another running copy holds it
    Unavailable,  // the lock file cannot be made or opened (error())
  };
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Where the lock file's folder comes from.
  enum class Folder {
    MadePrivate,     // open to this user alone (makeOwnFolder, FolderModes::Private)
    ClosedToOthers,  // closed to others' writing (FolderModes::ClosedToOthersWriting)
  };
  // Tries to take the lock on 'path' (made when missing, open to this user
  // alone; one that can only be read is locked all the same; its contents
  // are never read or changed). Its folder is made where missing and must
  // be this user's own (else Unavailable with makeOwnFolder's error: EPERM
  // for another user's). A lock file another user could have opened
  // (another user's, or one open to others) is replaced by a new one of
  // this user's alone before it is locked. A link and what is no regular
  // file are Unavailable (ELOOP, notRegularFileError()). An empty path is a
  // lock file that cannot be made.
  Outcome acquire(const QString& path, Folder folder = Folder::MadePrivate);
  // Lets it go (the end of the process does too).
  void release();
  bool held() const { return fd_ >= 0; }
  // The file last tried.
  const QString& path() const { return path_; }
  // The errno of an Unavailable outcome.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  QString path_;
};

// The lock on a path's name: a socket bound to pathLockName(path) in the
// abstract socket namespace. Only one socket can hold a name at a time
// (among the programs that share the system's network namespace, as every
// program of a desktop session and of a remote login does); it needs no
// file and no folder.
class PathNameLock {
 public:
  using Outcome = InstanceLock::Outcome;
  explicit PathNameLock(const QString& path);
  ~PathNameLock();
  PathNameLock(PathNameLock&& other) noexcept;
  PathNameLock& operator=(PathNameLock&&) = delete;
  PathNameLock(const PathNameLock&) = delete;
  PathNameLock& operator=(const PathNameLock&) = delete;

  // OtherCopy where a socket of this user holds the name; Unavailable,
  // with the errno in error(), where no socket can be made or bound, and
  // with EADDRINUSE where another user's socket, or one that does not
  // answer, holds it.
  Outcome acquire();
  void release();
  bool held() const { return fd_ >= 0; }
  // The path the name is made of.
  const QString& path() const { return path_; }
  // The name (without the leading NUL of the abstract namespace).
  const QByteArray& name() const { return name_; }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  QString path_;
  QByteArray name_;
  // Lets go of the copies that asked whose the name is.
  std::unique_ptr<QSocketNotifier> callers_;
};

// The program's lock: the state folder's lock file, the settings file's
// lock file, the state folder's names and the settings file's.
class ProgramLock {
 public:
  // Takes the lock file 'lockFile', then the settings file's lock file
  // (settingsLockPath(); the settings file's folder made when missing),
  // then each name of 'stateFolder' and of 'settingsFile' (pathNames(); no
  // lock file and no name for an empty one), always in the same order,
  // where each can be taken. OtherCopy when another copy holds any of them
  // (this copy then holds none); Held when this copy holds at least one;
  // Unavailable when none can be taken (no other copy can be told from
  // this one). What this copy held before is let go first.
  InstanceLock::Outcome acquire(const QString& lockFile, const QString& stateFolder,
                                const QString& settingsFile = QString());
  void release();
  const InstanceLock& inStateFolder() const { return state_; }
  // The settings file's lock file, once the last acquire tried it.
  const InstanceLock* besideSettings() const { return settings_ ? &*settings_ : nullptr; }
  // The names of the last acquire, as pathNames() gives them, the state
  // folder's first (each path as given before it as resolved; a name
  // once).
  const std::vector<PathNameLock>& names() const { return names_; }

 private:
  InstanceLock state_;
  std::optional<InstanceLock> settings_;
  std::vector<PathNameLock> names_;
};

// The lock file in the state folder: "running.lock".
QString instanceLockPath();
// The lock file of a settings file: beside the file the settings file's
// path leads to (resolvedPath()), its name with ".running.lock" added. In
// the user's own configuration folder, where no other user can make or
// remove a file.
QString settingsLockPath(const QString& settingsFile);
// 'path' made absolute and cleaned, then with every link in it replaced by
// what it names, as far as the path goes: a link whose target is missing
// (a mount not there) is still followed to the path it names, and what
// does not exist is kept as written. Links are followed up to a bound (a
// loop of links is kept as reached).
QString resolvedPath(const QString& path);
// The paths a state folder or a file is locked by: as given (absolute and
// cleaned) and, where that differs, as resolved (resolvedPath()).
QStringList pathNames(const QString& path);
// The abstract socket name of a path for this user:
// "Tarvelo/<user id>/<hash of the path>".
QByteArray pathLockName(const QString& path);

// The lock of this process, held until it ends.
ProgramLock& programLock();

}  // namespace tv
