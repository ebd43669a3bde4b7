#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_open.h"

namespace tv {

namespace {
// The rename or the removal is itself on the disk only once the folder's
// own entry was flushed. 'at' and 'name' as openat(2) takes them.
void syncFolder(int at, const char* name = ".") {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

namespace {
// The new file beside a file that is replaced is named ".<name>.tarvelo-new"
// and a part no one can know beforehand: no name planted there before (by
// another user of a shared folder) stands in its way. A name no file of the
// station's and no name an operator gives takes (a day file is
// "<name>.tmp", a list may be saved under any name).
constexpr char kTemporaryMark[] = ".tarvelo-new";
constexpr int kRandomChars = 10;
// How many names are tried: another is taken only where one was there.
constexpr int kTemporaryNames = 100;

QByteArray temporaryPrefix(const QByteArray& name) { return "." + name + kTemporaryMark; }

// Whether 'entry' is a name the program gives the new file beside 'name':
// the mark and letters (random ones now, none or a number in earlier
// versions).
bool isTemporaryName(const QByteArray& entry, const QByteArray& prefix) {
  if (!entry.startsWith(prefix)) return false;
  const QByteArrayView rest = QByteArrayView(entry).sliced(prefix.size());
  return rest.size() <= kRandomChars &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// What a kill left beside 'name' in 'folder' under the program's own names
// for the new file: this user's regular files alone are removed; anything
// else there (another user's, a link, a pipe, a folder) is left alone.
void removeLeftNewFiles(int folder, const QByteArray& name) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  const QByteArray prefix = temporaryPrefix(name);
  QList<QByteArray> left;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const QByteArray entryName(entry->d_name);
    if (isTemporaryName(entryName, prefix)) left << entryName;
  }
  ::closedir(dir);
  for (const QByteArray& entryName : left) {
    struct stat st {};
    if (::fstatat(folder, entryName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(folder, entryName.constData(), 0);
  }
}

// Whether 'path' is written for the first time in this run: what a kill
// left beside it is looked for then (the folder read through), and not at
// every write of a day file into a data folder of years of files.
bool firstWriteOfThisRun(const QString& path) {
  static std::mutex mutex;
  static QSet<QString> written;
  const std::lock_guard<std::mutex> hold(mutex);
  if (written.contains(path)) return false;
  written.insert(path);
  return true;
}

// Makes the new file beside 'path' (named 'name' in 'folder') for the
// bytes that replace it, first removing what a kill left under the
// program's names at its first write of the run. The descriptor (its name
// in 'temp'), or -1 with errno set.
int makeTemporaryFile(const QString& path, int folder, const QByteArray& name, mode_t mode, QByteArray& temp) {
  if (firstWriteOfThisRun(path)) removeLeftNewFiles(folder, name);
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int n = 1;; ++n) {
    temp = temporaryPrefix(name);
    for (int i = 0; i < kRandomChars; ++i)
      temp += kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))];
    const int fd = ::openat(folder, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST || n >= kTemporaryNames) return fd;
  }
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

int replaceFileDurably(const QString& path, const QByteArray& bytes, Replace modes) {
  FilePlace place;
  if (const int e = findFilePlace(path, Links::Trusted, place)) return e;
  if (place.exists && !S_ISREG(place.st.st_mode)) return notRegularFileError(place.st.st_mode);
  const int folder = place.folder.get();
  const bool keepModes = modes == Replace::KeepingModes;
  if (keepModes && place.exists) {
    const int probe =
        ::openat(folder, place.name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) return errno;
    ::close(probe);
  }
  // In the file's own folder, so that the rename is one step of that
  // folder.
  QByteArray temp;
  const int fd = makeTemporaryFile(path, folder, place.name, keepModes && !place.exists ? 0666 : 0600, temp);
  if (fd < 0) return errno;
  int e = 0;
  if (keepModes && place.exists && ::fchmod(fd, place.st.st_mode & 07777) != 0) e = errno;
  if (e == 0) e = writeAllBytes(fd, bytes.constData(), bytes.size());
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::renameat(folder, temp.constData(), folder, place.name.constData()) != 0) {
    e = errno;
    // A file another user made at the name since the look, in a sticky
    // folder (the system refuses the rename over it): told as such.
    FilePlace now;
    if ((e == EPERM || e == EACCES) && findFilePlace(path, Links::Trusted, now) == kOtherUsersFileError)
      e = kOtherUsersFileError;
  }
  if (e != 0) {
    ::unlinkat(folder, temp.constData(), 0);
    return e;
  }
  syncFolder(folder);
  return 0;
}

namespace {

// Makes the folders missing above 'folder' (with the usual modes), from the
// first that is there down: 0, or the errno the system gave, so a file
// anywhere on the way is ENOTDIR and a folder that cannot be written EACCES.
int makeFoldersAbove(const QString& folder) {
  QStringList missing;
  for (QString path = QFileInfo(folder).absolutePath(); path != folder;) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
      break;
    }
    if (errno != ENOENT) return errno;
    missing.prepend(path);
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) break;
    path = up;
  }
  for (const QString& path : missing)
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

int makePrivateFolder(const QString& path) {
  const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  const QByteArray name = QFile::encodeName(folder);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) {
    if (const int e = makeFoldersAbove(folder)) return e;
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return errno;
    if (::stat(name.constData(), &st) != 0) return errno;
  }
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if ((st.st_mode & 07777) != 0700) ::chmod(name.constData(), 0700);
  return 0;
}

int writeFileDurably(const QString& path, const QByteArray& bytes) {
  if (const int e = makePrivateFolder(QFileInfo(path).absolutePath())) return e;
  return replaceFileDurably(path, bytes, Replace::Private);
}

int appendFileDurably(const QString& path, const QByteArray& bytes) {
  const int fd = openRegularFile(path, O_WRONLY | O_APPEND, Links::Trusted);
  if (fd < 0) return errno;
  struct stat st {};
  int e = ::fstat(fd, &st) != 0 ? errno : 0;
  if (e == 0) e = writeAllBytes(fd, bytes.constData(), bytes.size());
  if (e == 0 && ::fdatasync(fd) != 0) e = errno;
  if (e != 0 && ::ftruncate(fd, st.st_size) == 0) ::fdatasync(fd);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

int removeFileDurably(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0) return errno == ENOENT ? 0 : errno;
  syncFolder(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData());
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
