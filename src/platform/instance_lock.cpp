#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/data_folder.h"

namespace tv {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire(const QString& path) {
  if (fd_ >= 0) return Outcome::Held;
  error_ = 0;
  QDir().mkpath(QFileInfo(path).absolutePath());
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = errno;
    return Outcome::Unavailable;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Outcome::OtherCopy;
    error_ = e;
    return Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Held;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor lets the lock go
  fd_ = -1;
}

QString instanceLockPath() { return stateFolderPath() + QStringLiteral("/running.lock"); }

InstanceLock& programInstanceLock() {
  static InstanceLock lock;
  return lock;
}

}  // namespace tv
