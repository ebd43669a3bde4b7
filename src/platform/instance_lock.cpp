#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

constexpr int kLockFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens (or makes) the lock file 'name' in 'folder' for reading and writing
// where it can: a network file system locks only through a descriptor open
// for writing. One that cannot be written (read-only to the user,
// immutable, on a read-only mount) is opened for reading: a lock on the
// local system needs no more. A link at its name is not followed (ELOOP),
// and what is no regular file is refused (notRegularFileError()). -1 with
// errno set, else the descriptor, with what it is in 'st'.
int openLockName(int folder, const char* name, struct stat& st) {
  int fd = ::openat(folder, name, O_RDWR | O_CREAT | kLockFlags, 0600);
  if (fd < 0) {
    const int writeError = errno;
    fd = ::openat(folder, name, O_RDONLY | kLockFlags);
    if (fd < 0) {
      errno = writeError;
      return -1;
    }
  }
  int refusal = ::fstat(fd, &st) != 0 ? errno : 0;
  if (refusal == 0 && !S_ISREG(st.st_mode)) refusal = notRegularFileError(st.st_mode);
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

// Whether another user could have opened the lock file (to hold its lock
// on a descriptor of its own for as long as it likes): another user's
// file, or one whose modes give others any access.
bool othersCouldOpen(const struct stat& st) { return st.st_uid != ::geteuid() || (st.st_mode & 077) != 0; }

// Holds 'folder' while a lock file in it is replaced, so that two copies
// that find it so at once replace it one after the other (the second finds
// the first's own file). Another user who opened the folder before it was
// made private could hold it for good: the replacement then goes on after
// a moment without it.
void holdFolderAWhile(int folder) {
  for (int tries = 0; tries < 100; ++tries) {
    if (::flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    ::usleep(10000);
  }
}

// Opens the lock file for its lock. Only this user's own regular file,
// open to this user alone, is a lock: one that another user could have
// opened (another user's, or one open to others, made so by hand or by an
// earlier version) is replaced by a new one, made under a name no one knows
// beforehand and renamed over it, so that no descriptor opened before
// decides anything; the new one keeps the user's own modes of the old
// (0600 for another user's). Never inherited by a program this one starts,
// which would hold the lock on after this copy ended. -1 with errno set
// when there is no lock file.
int openLockFile(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray folderName = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
  const QByteArray name = path.mid(slash + 1);
  const FileDescriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return -1;
  struct stat st {};
  int fd = openLockName(folder.get(), name.constData(), st);
  if (fd < 0 || !othersCouldOpen(st)) return fd;
  ::close(fd);
  holdFolderAWhile(folder.get());
  // Looked at again now the folder is held: another copy may have
  // replaced it since.
  fd = openLockName(folder.get(), name.constData(), st);
  if (fd < 0 || !othersCouldOpen(st)) return fd;
  ::close(fd);
  const mode_t modes = st.st_uid == ::geteuid() ? st.st_mode & 0700 : 0600;
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray fresh;
  for (int n = 0; n < 100; ++n) {
    fresh = "." + name + ".tarvelo-new";
    for (int i = 0; i < 10; ++i) fresh += kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))];
    fd = ::openat(folder.get(), fresh.constData(), O_RDWR | O_CREAT | O_EXCL | kLockFlags, 0600);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return -1;
  int e = ::fchmod(fd, modes) != 0 ? errno : 0;
  if (e == 0 && ::renameat(folder.get(), fresh.constData(), folder.get(), name.constData()) != 0) e = errno;
  if (e != 0) {
    ::unlinkat(folder.get(), fresh.constData(), 0);
    ::close(fd);
    errno = e;
    return -1;
  }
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
  // The folder is this user's own, made private (or closed to others'
  // writing), before anything in it is looked at: what another user left in
  // it then decides nothing. Another user's folder is not used (EPERM);
  // a folder on a read-only mount is used as it is (no one can put
  // anything in it).
  const int e = makeOwnFolder(QFileInfo(path).absolutePath(),
                              folder == Folder::MadePrivate ? FolderModes::Private : FolderModes::ClosedToOthersWriting);
  if (e != 0 && e != EROFS) {
    error_ = e;
    return Outcome::Unavailable;
  }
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
    // The settings file's folder is made as the settings make it; the lock
    // file stands beside the file the settings name, links followed, in a
    // folder of this user's own that others may not write (its other modes
    // are the user's to choose).
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    settings_.emplace();
    refused = otherCopy(settings_->acquire(settingsLockPath(settingsFile), InstanceLock::Folder::ClosedToOthers));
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
