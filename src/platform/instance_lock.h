#pragma once
// One running copy of the program keeps the state folder: a second copy on
// the same user's settings would write the same data files a second time
// and overwrite or remove the records the first keeps waiting. The copy
// that runs holds an exclusive lock on a file in the state folder for as
// long as it runs. The lock is the kernel's (flock): it goes with the
// process, however it ends (an exit, a kill, a crash), and no power cut or
// restart leaves it held, so a stale lock never keeps the program from
// starting.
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
  // its contents are never read or changed).
  Outcome acquire(const QString& path);
  // Lets it go (the end of the process does too).
  void release();
  bool held() const { return fd_ >= 0; }
  // The errno of an Unavailable outcome.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The lock file of the program: "running.lock" in the state folder.
QString instanceLockPath();

// The lock of this process, held until it ends.
InstanceLock& programInstanceLock();

}  // namespace tv
