#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {
// The rename or the removal is itself on the disk only once the folder's
// own entry was flushed.
void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

int writeAllBytes(int fd, const char* p, qsizetype left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    p += n;
    left -= n;
  }
  return 0;
}

int writeFileDurably(const QString& path, const QByteArray& bytes) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return QFileInfo(folder).exists() ? ENOTDIR : EACCES;
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temp = target + ".tmp";
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int e = writeAllBytes(fd, bytes.constData(), bytes.size());
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp.constData(), target.constData()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temp.constData());
    return e;
  }
  syncFolder(QFile::encodeName(folder));
  return 0;
}

int appendFileDurably(const QString& path, const QByteArray& bytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int e = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
  if (e == 0) e = writeAllBytes(fd, bytes.constData(), bytes.size());
  if (e == 0 && ::fdatasync(fd) != 0) e = errno;
  if (e != 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, st.st_size) == 0) ::fdatasync(fd);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

int removeFileDurably(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0) return errno == ENOENT ? 0 : errno;
  syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
  return 0;
}

QString entryInPlaceOfFolder(const QString& folder) {
  // Up to the first that is there: one missing above it is made with it.
  for (QString path = QDir::cleanPath(folder); !path.isEmpty(); ) {
    const QFileInfo info(path);
    if (info.exists()) return info.isDir() ? QString() : path;
    const QString above = info.path();
    if (above == path) break;
    path = above;
  }
  return {};
}

}  // namespace tv
