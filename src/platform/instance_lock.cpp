#include "platform/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#include "platform/data_folder.h"

namespace tv {

namespace {

// Opens the lock file for reading and writing where it can: a network file
// system locks only through a descriptor open for writing. One that cannot
// be written (read-only to the user, immutable, on a read-only mount) is
// opened for reading: a lock on the local system needs no more. Never
// inherited by a program this one starts, which would hold the lock on
// after this copy ended. -1 with errno of the first open when neither
// opens.
int openLockFile(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  const int writeError = errno;
  const int readOnly = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (readOnly < 0) errno = writeError;
  return readOnly;
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire(const QString& path) {
  if (fd_ >= 0) return Outcome::Held;
  path_ = path;
  error_ = 0;
  if (path.isEmpty()) {
    error_ = ENOENT;
    return Outcome::Unavailable;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  const int fd = openLockFile(QFile::encodeName(path));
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

InstanceLock::Outcome ProgramLock::acquire(const QString& statePath, const QString& runtimePath) {
  using Outcome = InstanceLock::Outcome;
  // Always in this order, so two copies starting together never refuse
  // each other: a copy that holds only the runtime folder's lock found the
  // state folder's unavailable and asks for it no more.
  const Outcome state = state_.acquire(statePath);
  if (state == Outcome::OtherCopy) return Outcome::OtherCopy;
  const Outcome runtime = runtime_.acquire(runtimePath);
  if (runtime == Outcome::OtherCopy) {
    state_.release();
    return Outcome::OtherCopy;
  }
  return state == Outcome::Held || runtime == Outcome::Held ? Outcome::Held : Outcome::Unavailable;
}

void ProgramLock::release() {
  state_.release();
  runtime_.release();
}

QString instanceLockPath() { return stateFolderPath() + QStringLiteral("/running.lock"); }

QString runtimeLockPath(const QString& stateFolder) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  // Resolved as far as it exists (links, "..", the rest as written): the
  // state folder need not exist, nor be a folder.
  const std::filesystem::path given(QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(stateFolder)))
                                        .toStdString());
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(given, ec);
  if (ec) resolved = given;
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(resolved.string()), QCryptographicHash::Sha256).toHex();
  return folder + QStringLiteral("/Tarvelo-") + QString::fromLatin1(hash.left(32)) + QStringLiteral(".lock");
}

QString runtimeLockPath() { return runtimeLockPath(stateFolderPath()); }

ProgramLock& programLock() {
  static ProgramLock lock;
  return lock;
}

}  // namespace tv
