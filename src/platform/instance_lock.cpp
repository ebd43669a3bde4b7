#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/file_open.h"

namespace tv {

namespace {

// Opens the lock file for reading and writing where it can: a network file
// system locks only through a descriptor open for writing. One that cannot
// be written (read-only to the user, immutable, on a read-only mount) is
// opened for reading: a lock on the local system needs no more. Only this
// user's own regular file is a lock: a link at its name is not followed
// (ELOOP), what is no regular file is refused (notRegularFileError()), and
// so is a file another user made there (EPERM): that user could hold a
// lock on it at will. One found open to others is made its user's alone
// (as it is made), so that no other user can open it to hold a lock. Never
// inherited by a program this one starts, which would hold the lock on
// after this copy ended. -1 with errno set when there is no lock file.
int openLockFile(const QByteArray& name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0) {
    const int writeError = errno;
    fd = ::open(name.constData(), O_RDONLY | kFlags);
    if (fd < 0) {
      errno = writeError;
      return -1;
    }
  }
  struct stat st {};
  int refusal = ::fstat(fd, &st) != 0 ? errno : 0;
  if (refusal == 0 && !S_ISREG(st.st_mode)) refusal = notRegularFileError(st.st_mode);
  if (refusal == 0 && st.st_uid != ::geteuid()) refusal = EPERM;
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  if ((st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  return fd;
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Outcome InstanceLock::acquire(const QString& path, Folder folder) {
  if (fd_ >= 0) return Outcome::Held;
  path_ = path;
  error_ = 0;
  if (path.isEmpty()) {
    error_ = ENOENT;
    return Outcome::Unavailable;
  }
  if (folder == Folder::MadePrivate) makePrivateFolder(QFileInfo(path).absolutePath());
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

PathNameLock::PathNameLock(const QString& path) : path_(path), name_(pathLockName(path)) {}

PathNameLock::~PathNameLock() { release(); }

PathNameLock::PathNameLock(PathNameLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      callers_(std::move(other.callers_)) {}

namespace {

// How often a name bound by a socket that does not listen is asked again,
// and how long apart: a copy that bound it this moment listens the next.
constexpr int kAskTries = 5;
constexpr useconds_t kAskPause = 10000;
// How long an ask waits for room in the holder's queue of callers: a copy
// lets its callers go at once, so a queue stays full only where others
// fill it faster (another user connecting in a loop) or where the holder
// never lets a caller go (no copy of this program).
constexpr std::chrono::milliseconds kFullQueueWait{2000};
// How many callers may wait to be let go.
constexpr int kCallersQueue = 64;

// Whether the socket that holds 'address' is this user's: asked, a socket
// that listens answers with the credentials of its process. One of another
// user, and one that does not answer (another program's, that never
// listens, or never lets a caller in), is none of this user's copies. A
// full queue is waited out, up to kFullQueueWait: the system lets the ask
// in as soon as the holder lets a caller go.
bool heldByThisUser(const sockaddr_un& address, socklen_t length) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + kFullQueueWait;
  for (int refused = 0;;) {
    const FileDescriptor asking(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!asking.valid()) return false;
    // The connect waits for room in the queue for as long as is left.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    const timeval wait{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
    if (::setsockopt(asking.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) return false;
    if (::connect(asking.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      ucred holder{};
      socklen_t size = sizeof holder;
      return ::getsockopt(asking.get(), SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0 && holder.uid == ::getuid();
    }
    if (errno == EAGAIN || errno == EINTR) continue;  // the queue was full all along, or a signal came
    if (errno != ECONNREFUSED || ++refused >= kAskTries) return false;
    ::usleep(kAskPause);
  }
}

}  // namespace

PathNameLock::Outcome PathNameLock::acquire() {
  if (fd_ >= 0) return Outcome::Held;
  error_ = 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A leading NUL puts the name in the abstract namespace: no file is made.
  if (static_cast<std::size_t>(name_.size()) + 1 > sizeof address.sun_path) {
    error_ = ENAMETOOLONG;
    return Outcome::Unavailable;
  }
  std::memcpy(address.sun_path + 1, name_.constData(), static_cast<std::size_t>(name_.size()));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name_.size());
  // Never inherited by a program this one starts.
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) {
    error_ = errno;
    return Outcome::Unavailable;
  }
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    error_ = errno;
    if (error_ != EADDRINUSE) return Outcome::Unavailable;
    if (heldByThisUser(address, length)) {
      error_ = 0;
      return Outcome::OtherCopy;
    }
    return Outcome::Unavailable;  // another user's name: no copy of this user's
  }
  // It listens, so that a copy can ask whose it is; a caller is let go as
  // soon as the event loop runs (it learnt what it asked when it came
  // through), so that callers never fill the queue. At most a queue's worth
  // at a time: callers that come without end (another user connecting in a
  // loop) never hold the event loop.
  if (::listen(fd.get(), kCallersQueue) != 0) {
    error_ = errno;
    return Outcome::Unavailable;
  }
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && app->thread() == QThread::currentThread()) {
    callers_ = std::make_unique<QSocketNotifier>(fd.get(), QSocketNotifier::Read);
    QObject::connect(callers_.get(), &QSocketNotifier::activated, [listening = fd.get()] {
      for (int n = 0; n < kCallersQueue; ++n) {
        const int caller = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (caller < 0) break;
        ::close(caller);
      }
    });
  }
  fd_ = fd.release();
  return Outcome::Held;
}

void PathNameLock::release() {
  callers_.reset();
  if (fd_ < 0) return;
  ::close(fd_);  // the name is free again
  fd_ = -1;
}

InstanceLock::Outcome ProgramLock::acquire(const QString& lockFile, const QString& stateFolder,
                                           const QString& settingsFile) {
  using Outcome = InstanceLock::Outcome;
  release();
  settings_.reset();
  names_.clear();
  QStringList paths = pathNames(stateFolder);
  if (!settingsFile.isEmpty()) paths += pathNames(settingsFile);
  for (const QString& path : paths)
    if (std::none_of(names_.begin(), names_.end(),
                     [&](const PathNameLock& n) { return n.name() == pathLockName(path); }))
      names_.emplace_back(path);
  // Always in this order (the state folder's lock file, the settings
  // file's, then the names by their bytes), so two copies starting together
  // never refuse each other: each takes what they share in the same order,
  // and the first to take one is the one that runs. A copy that found a
  // lock unavailable asks for it no more.
  std::vector<PathNameLock*> order;
  for (PathNameLock& name : names_) order.push_back(&name);
  std::sort(order.begin(), order.end(),
            [](const PathNameLock* a, const PathNameLock* b) { return a->name() < b->name(); });
  bool held = false;
  // True where another copy holds it: this copy then lets go of all.
  const auto otherCopy = [&](Outcome outcome) {
    held = held || outcome == Outcome::Held;
    return outcome == Outcome::OtherCopy;
  };
  bool refused = otherCopy(state_.acquire(lockFile));
  if (!refused && !settingsFile.isEmpty()) {
    // The settings file's folder is made as the settings make it (its
    // modes are the user's to choose); the lock file stands beside the file
    // the settings name, links followed.
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    settings_.emplace();
    refused = otherCopy(settings_->acquire(settingsLockPath(settingsFile), InstanceLock::Folder::AsItIs));
  }
  for (auto it = order.begin(); !refused && it != order.end(); ++it) refused = otherCopy((*it)->acquire());
  if (refused) {
    release();
    return Outcome::OtherCopy;
  }
  return held ? Outcome::Held : Outcome::Unavailable;
}

void ProgramLock::release() {
  state_.release();
  if (settings_) settings_->release();
  for (PathNameLock& name : names_) name.release();
}

QString instanceLockPath() { return stateFolderPath() + QStringLiteral("/running.lock"); }

QString settingsLockPath(const QString& settingsFile) {
  return resolvedPath(settingsFile) + QStringLiteral(".running.lock");
}

QString resolvedPath(const QString& path) {
  // The parts still to walk, and the path walked so far ("" for the root).
  QStringList rest = QDir::cleanPath(QDir::current().absoluteFilePath(path)).split(u'/', Qt::SkipEmptyParts);
  QString walked;
  int links = 0;
  while (!rest.isEmpty()) {
    const QString part = rest.takeFirst();
    if (part == u'.') continue;
    if (part == QStringLiteral("..")) {
      // What was walked is a folder as the system has it, links replaced:
      // its parent is the one ".." leads to.
      walked.truncate(std::max<qsizetype>(0, walked.lastIndexOf(u'/')));
      continue;
    }
    const QString next = walked + u'/' + part;
    const QByteArray name = QFile::encodeName(next);
    struct stat st {};
    if (links < kLinkBound && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
      const std::optional<QByteArray> target = linkText(AT_FDCWD, name.constData());
      if (target && !target->isEmpty()) {
        ++links;
        // An absolute target starts again from the root, a relative one
        // from the link's folder.
        if (target->startsWith('/')) walked.clear();
        rest = QFile::decodeName(*target).split(u'/', Qt::SkipEmptyParts) + rest;
        continue;
      }
    }
    walked = next;
  }
  return walked.isEmpty() ? QStringLiteral("/") : walked;
}

QStringList pathNames(const QString& path) {
  const QString given = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  const QString resolved = resolvedPath(given);
  return resolved == given ? QStringList{given} : QStringList{given, resolved};
}

QByteArray pathLockName(const QString& path) {
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
  return QByteArrayLiteral("Tarvelo/") + QByteArray::number(static_cast<qulonglong>(::getuid())) + '/' +
         hash.left(32);
}

ProgramLock& programLock() {
  static ProgramLock lock;
  return lock;
}

}  // namespace tv
