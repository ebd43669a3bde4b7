#include "platform/file_open.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tv {

void (*betweenLookAndOpen)(int folder, const char* name) = nullptr;
void (*betweenLookAndRename)(int folder, const char* name) = nullptr;

QString systemErrorText(int error) {
  if (error == kOtherUsersFileError) return QStringLiteral("他のﾕｰｻﾞｰのﾌｧｲﾙです｡");
  char buffer[256];
  // The GNU strerror_r: the text, in the buffer or elsewhere.
  return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

FileDescriptor::~FileDescriptor() { reset(); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int FileDescriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

namespace {

// How often a name that changed between the look and the open is looked
// at again before the open gives up.
constexpr int kOpenTries = 8;

QList<QByteArray> partsOf(const QByteArray& path) {
  QList<QByteArray> parts = path.split('/');
  parts.removeAll(QByteArray());
  return parts;
}

// Whether a write may follow a link owned by 'owner' that stands in
// 'folder'.
bool linkTrusted(uid_t owner, int folder) {
  if (owner == ::geteuid()) return true;
  struct stat st {};
  return ::fstat(folder, &st) == 0 && st.st_uid == owner;
}

// Whether a write may go into the regular file 'file' that stands in
// 'folder': always, but in a sticky folder others may write to, where the
// file must be this user's own or the folder owner's.
bool fileTrusted(const struct stat& file, int folder) {
  if (file.st_uid == ::geteuid()) return true;
  struct stat st {};
  if (::fstat(folder, &st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared || file.st_uid == st.st_uid;
}

// Whether 'folder' is this user's own.
bool ownFolder(int folder) {
  struct stat st {};
  return ::fstat(folder, &st) == 0 && st.st_uid == ::geteuid();
}

// The folders refused (refuseFolder), by the system's numbers: a name given
// again to another folder, or another name of the same, changes nothing.
struct RefusedFolders {
  std::mutex mutex;
  std::vector<std::pair<dev_t, ino_t>> folders;
  std::atomic<bool> any{false};
};
RefusedFolders& refusedFolders() {
  static RefusedFolders r;
  return r;
}

bool inRefusedFolder(int folder) {
  RefusedFolders& r = refusedFolders();
  if (!r.any.load()) return false;
  struct stat st {};
  if (::fstat(folder, &st) != 0) return true;
  const std::lock_guard<std::mutex> hold(r.mutex);
  return std::find(r.folders.begin(), r.folders.end(), std::make_pair(st.st_dev, st.st_ino)) != r.folders.end();
}

}  // namespace

void refuseFolder(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return;
  RefusedFolders& r = refusedFolders();
  const std::lock_guard<std::mutex> hold(r.mutex);
  r.folders.emplace_back(st.st_dev, st.st_ino);
  r.any = true;
}

void refuseNoFolder() {
  RefusedFolders& r = refusedFolders();
  const std::lock_guard<std::mutex> hold(r.mutex);
  r.folders.clear();
  r.any = false;
}

std::optional<QByteArray> linkText(int at, const char* name) {
  QByteArray target(256, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::readlinkat(at, name, target.data(), static_cast<size_t>(target.size()));
    if (n < 0) return std::nullopt;
    if (n < target.size()) {
      target.truncate(n);
      return target;
    }
    target.resize(target.size() * 2);  // it may have been cut: read again
  }
}

int notRegularFileError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

int findFilePlace(const QString& path, Links links, FilePlace& out) {
  out = FilePlace{};
  const QByteArray native = QFile::encodeName(path);
  if (native.isEmpty()) return ENOENT;
  // Each part is opened as a place only (O_PATH): nothing is opened for
  // reading or writing on the way, and a named pipe or a device never
  // learns it was looked at.
  FileDescriptor folder(::open(native.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return errno;
  QList<QByteArray> rest = partsOf(native);
  int followed = 0;
  while (!rest.isEmpty()) {
    const QByteArray part = rest.takeFirst();
    if (part == ".") {
      if (rest.isEmpty()) return EISDIR;
      continue;
    }
    // A folder on the way is looked up as a folder, so that one mounted on
    // demand (an office's shared folder) is mounted as any open mounts it;
    // anything else (a link above all) is then looked at as it is.
    const auto look = [&](int how) {
      return ::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC | how);
    };
    FileDescriptor node(rest.isEmpty() ? -1 : look(O_DIRECTORY));
    if (!node.valid()) node.reset(look(0));
    if (!node.valid()) {
      const int e = errno;
      if (e == ENOENT && rest.isEmpty()) {
        if (inRefusedFolder(folder.get())) return EACCES;
        if (links == Links::Own && !ownFolder(folder.get())) return EPERM;
        out.folder = std::move(folder);
        out.name = part;
        return 0;  // a file still to be made
      }
      return e;
    }
    struct stat st {};
    if (::fstat(node.get(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      if (++followed > kLinkBound) return ELOOP;
      if (links != Links::Any && !linkTrusted(st.st_uid, folder.get())) {
        out.folder = std::move(folder);
        out.name = part;
        out.st = st;
        return EACCES;
      }
      const std::optional<QByteArray> text = linkText(node.get(), "");
      if (!text) return errno;
      const QByteArray& target = *text;
      if (target.isEmpty()) return ENOENT;
      // An absolute target starts again at the root; a relative one in the
      // link's folder.
      if (target.startsWith('/')) {
        folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid()) return errno;
      }
      rest = partsOf(target) + rest;
      continue;
    }
    if (rest.isEmpty()) {
      if (part == "..") return EISDIR;
      if (inRefusedFolder(folder.get())) return EACCES;
      if (links == Links::Own && !ownFolder(folder.get())) return EPERM;
      const bool refused = links == Links::Trusted && S_ISREG(st.st_mode) && !fileTrusted(st, folder.get());
      out.folder = std::move(folder);
      out.name = part;
      out.exists = true;
      out.st = st;
      return refused ? kOtherUsersFileError : 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    folder = std::move(node);
  }
  return EISDIR;
}

int openRegularFile(const QString& path, int flags, Links links, mode_t mode) {
  for (int tries = 0; tries < kOpenTries; ++tries) {
    FilePlace place;
    if (const int e = findFilePlace(path, links, place)) {
      errno = e;
      return -1;
    }
    if (place.exists && !S_ISREG(place.st.st_mode)) {
      errno = notRegularFileError(place.st.st_mode);
      return -1;
    }
    // Without blocking: what came in the file's place since the look is
    // never waited on. Not through a link: one put there since is looked
    // at (and judged) again.
    if (betweenLookAndOpen) betweenLookAndOpen(place.folder.get(), place.name.constData());
    const int fd = ::openat(place.folder.get(), place.name.constData(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
      // Something else at the name since the look (a link; nothing; a
      // named pipe without a reader, or a socket: ENXIO) is looked at again.
      if (errno == ELOOP || errno == ENXIO || (errno == ENOENT && place.exists)) continue;
      return -1;
    }
    struct stat st {};
    int e = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : notRegularFileError(st.st_mode);
    if (e == 0 && links == Links::Trusted && !fileTrusted(st, place.folder.get())) e = kOtherUsersFileError;
    if (e == 0 && links == Links::Own && st.st_uid != ::geteuid()) e = ENOENT;
    if (e == 0) {
      const int status = ::fcntl(fd, F_GETFL);
      if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) e = errno;
    }
    if (e != 0) {
      ::close(fd);
      errno = e;
      return -1;
    }
    return fd;
  }
  errno = ELOOP;
  return -1;
}

int openForReading(QFile& file, const QString& path, Links links) {
  file.close();
  const int fd = openRegularFile(path, O_RDONLY, links);
  if (fd < 0) return errno;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return EIO;
  }
  return 0;
}

}  // namespace tv
