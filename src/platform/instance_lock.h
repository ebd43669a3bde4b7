#pragma once
// One running copy of the program keeps the state folder: a second copy on
// the same user's settings would write the same data files a second time
// and overwrite or remove the records the first keeps waiting. The copy
// that runs holds an exclusive lock on a file in the state folder for as
// long as it runs, and one on a file in the user's runtime folder named for
// the state folder, so that a copy still knows of another where the state
// folder cannot hold a lock (a file in its place, a folder or lock file
// that cannot be written). The locks are the kernel's (flock): they go with
// the process, however it ends (an exit, a kill, a crash), and no power cut
// or restart leaves one held, so a stale lock never keeps the program from
// starting. A program started by this one does not inherit them.
#include <QString>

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

  // Tries to take the lock on 'path' (made, with its folder, when missing;
  // one that can only be read is locked all the same; its contents are
  // never read or changed). An empty path is a lock file that cannot be
  // made.
  Outcome acquire(const QString& path);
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

// The program's lock: the state folder's lock and the runtime folder's.
class ProgramLock {
 public:
  // Takes both where each can be taken. OtherCopy when another copy holds
  // either (this copy then holds neither); Held when this copy holds at
  // least one; Unavailable when neither can be taken (no other copy can be
  // told from this one).
  InstanceLock::Outcome acquire(const QString& statePath, const QString& runtimePath);
  void release();
  const InstanceLock& inStateFolder() const { return state_; }
  const InstanceLock& inRuntimeFolder() const { return runtime_; }

 private:
  InstanceLock state_;
  InstanceLock runtime_;
};

// The lock file in the state folder: "running.lock".
QString instanceLockPath();
// The lock file in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// folder of the user's in the temporary folder) for the state folder
// 'stateFolder' (stateFolderPath() by default): named for its path as the
// file system resolves it, so every spelling of one folder meets the same
// file. Empty when the user has no runtime folder that can be used.
QString runtimeLockPath(const QString& stateFolder);
QString runtimeLockPath();

// The lock of this process, held until it ends.
ProgramLock& programLock();

}  // namespace tv
