#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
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

// Whether 'entry' is a name the program gives the new file beside a file:
// ".<name>" and the mark and letters (random ones now, none or a number in
// earlier versions).
bool isTemporaryName(const QByteArray& entry) {
  if (!entry.startsWith('.')) return false;
  const qsizetype mark = entry.lastIndexOf(kTemporaryMark);
  if (mark <= 1) return false;
  const QByteArrayView rest = QByteArrayView(entry).sliced(mark + qsizetype(sizeof kTemporaryMark - 1));
  return rest.size() <= kRandomChars &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// When this run began: a new file of the program's older than that is one
// a kill left (a new file of this run, or of another copy writing into a
// shared folder now, is younger).
const std::chrono::system_clock::time_point kRunBegan = std::chrono::system_clock::now();

bool leftBeforeThisRun(const struct stat& st) {
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  return changed < kRunBegan;
}

}  // namespace

void removeLeftNewFiles(int folder, const std::function<bool(const QByteArray&)>& alsoLeft) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  QList<QByteArray> left;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const QByteArray entryName(entry->d_name);
    if (isTemporaryName(entryName) || (alsoLeft && alsoLeft(entryName))) left << entryName;
  }
  ::closedir(dir);
  for (const QByteArray& entryName : left) {
    struct stat st {};
    if (::fstatat(folder, entryName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && leftBeforeThisRun(st))
      ::unlinkat(folder, entryName.constData(), 0);
  }
}

namespace {

// Whether 'folder' is written into for the first time in this run: what a
// kill left there is looked for then (the folder read through), and not at
// every write of a day file into a data folder of years of files.
bool firstWriteOfThisRun(const QString& path, int folder) {
  static std::mutex mutex;
  static QSet<QString> written;
  struct stat st {};
  if (::fstat(folder, &st) != 0) return false;
  // The folder as its name was given and as the system knows it (a name
  // may be given again to another folder, a number to a new folder).
  const QString key = QFileInfo(path).absolutePath() + u'\n' + QString::number(quint64(st.st_dev)) + u':' +
                      QString::number(quint64(st.st_ino));
  const std::lock_guard<std::mutex> hold(mutex);
  if (written.contains(key)) return false;
  written.insert(key);
  return true;
}

// Makes the new file beside 'name' in 'folder' for the bytes that replace
// it, first removing what a kill left in the folder under the program's
// names at its first write of the run. The descriptor (its name in
// 'temp'), or -1 with errno set.
int makeTemporaryFile(const QString& path, int folder, const QByteArray& name, mode_t mode, QByteArray& temp) {
  if (firstWriteOfThisRun(path, folder)) removeLeftNewFiles(folder);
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
  if (e == 0 && betweenLookAndRename) betweenLookAndRename(folder, place.name.constData());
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

// The nearest of 'folder' (absolute and cleaned) and the folders above it
// that is there, and what stands there (what links lead to); with those
// missing below it, the farthest up first. One walk for making the folder and for telling what
// keeps it from being made.
struct FirstThere {
  int error = 0;     // the errno of a look that failed (but ENOENT)
  QString path;      // empty where nothing is there (or the look failed)
  struct stat st {};
  QStringList missing;
};
FirstThere firstThere(const QString& folder) {
  FirstThere out;
  for (QString path = folder;;) {
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &out.st) == 0) {
      out.path = path;
      return out;
    }
    // Missing, or below a file (ENOTDIR): the one above is looked at.
    if (errno != ENOENT && errno != ENOTDIR) {
      out.error = errno;
      return out;
    }
    out.missing.prepend(path);
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) return out;
    path = up;
  }
}

// Whether a write follows the link 'link' at 'path': this user's own, or
// the owner's of the folder it stands in.
bool writeFollows(const struct stat& link, const QString& path) {
  struct stat above {};
  const QByteArray up = QFile::encodeName(QFileInfo(path).absolutePath());
  return link.st_uid == ::geteuid() || (::stat(up.constData(), &above) == 0 && above.st_uid == link.st_uid);
}

// Whether users other than this user and the superuser may write into
// the folder 'st' (make, rename or remove an entry): another user's (its
// owner may, or may give itself the right), or one that others may write,
// or a group that is not this user's own group of this user alone.
bool othersMayWrite(const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return true;
  if ((st.st_mode & S_IWOTH) != 0) return true;
  if ((st.st_mode & S_IWGRP) == 0) return false;
  if (st.st_gid != ::getegid()) return true;
  // The user's own group, written by its members: only this user's alone.
  group entry {};
  group* found = nullptr;
  char buffer[16384];
  if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found) return true;
  const QString me = userName(::geteuid());
  for (char** member = found->gr_mem; member && *member; ++member)
    if (QString::fromLocal8Bit(*member) != me) return true;
  return false;
}

}  // namespace

int makeOwnFolder(const QString& path, FolderModes modes, uid_t* owner) {
  const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  const QByteArray name = QFile::encodeName(folder);
  const FirstThere there = firstThere(folder);
  if (there.error != 0) return there.error;
  if (there.path != folder) {
    // Made from the first that is there down: a file anywhere on the way
    // is ENOTDIR, a folder that cannot be written EACCES. The folders above
    // get the usual modes, the folder its user's alone.
    if (!there.path.isEmpty() && !S_ISDIR(there.st.st_mode)) return ENOTDIR;
    for (const QString& above : there.missing)
      if (above != folder && ::mkdir(QFile::encodeName(above).constData(), 0777) != 0 && errno != EEXIST) return errno;
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return errno;
  }
  // The folder itself, through a link at its name only where a write
  // follows it (the user's own link, or the owner's of the folder it stands
  // in; another's is EACCES), and a file there is no folder (ENOTDIR). What
  // follows is done on the folder opened, not by its name again.
  struct stat link {};
  if (::lstat(name.constData(), &link) != 0) return errno;
  bool follow = false;
  if (S_ISLNK(link.st_mode)) {
    if (!writeFollows(link, folder)) return EACCES;
    follow = true;
  }
  const FileDescriptor fd(
      ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (!fd.valid()) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (st.st_uid != ::geteuid()) {
    if (owner) *owner = st.st_uid;
    return EPERM;
  }
  const mode_t now = st.st_mode & 07777;
  const bool change = modes == FolderModes::Private ? now != 0700 : (now & (S_IWGRP | S_IWOTH)) != 0;
  if (change && ::fchmod(fd.get(), 0700) != 0) {
    // What others can do decides, not whether the modes changed: a file
    // system that keeps no modes (mounted for this user) shows the same
    // ones whatever is asked, and where they let nobody else write, the
    // folder is this user's alone.
    const int e = errno;
    if (::fstat(fd.get(), &st) != 0 || othersMayWrite(st)) return e;
  }
  return 0;
}

int makePrivateFolder(const QString& path) { return makeOwnFolder(path, FolderModes::Private); }

bool otherUsersFolder(const QString& folder, uid_t* owner) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid == ::geteuid())
    return false;
  if (owner) *owner = st.st_uid;
  return true;
}

OthersEntry othersEntryAt(const QString& folder) {
  OthersEntry out;
  out.path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  const QByteArray name = QFile::encodeName(out.path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return out;
  if (S_ISLNK(st.st_mode)) {
    if (!writeFollows(st, out.path)) {
      out.kind = OthersEntry::Kind::Link;
      out.owner = st.st_uid;
      return out;
    }
    if (::stat(name.constData(), &st) != 0) return out;
  }
  if (S_ISDIR(st.st_mode) && st.st_uid != ::geteuid()) {
    out.kind = OthersEntry::Kind::Folder;
    out.owner = st.st_uid;
  }
  return out;
}

QStringList foldersOthersMayChangeAbove(const QString& folder) {
  const QString home = QDir::cleanPath(QDir::homePath());
  QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  const bool belowHome = home != QStringLiteral("/") && path.startsWith(home + u'/');
  QStringList found;
  while (!(belowHome && path == home)) {
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) break;
    path = up;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // A sticky folder of this user's or the superuser's keeps each entry
    // its owner's: nobody else renames the program's folder in it.
    const bool keepsEntries = (st.st_mode & S_ISVTX) != 0 && (st.st_uid == ::geteuid() || st.st_uid == 0);
    if (!keepsEntries && othersMayWrite(st)) found << path;
  }
  return found;
}

QString userName(uid_t user) {
  passwd entry {};
  passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(user);
}

int writeFileDurably(const QString& path, const QByteArray& bytes) {
  if (const int e = makePrivateFolder(QFileInfo(path).absolutePath())) return e;
  return replaceFileDurably(path, bytes, Replace::Private);
}

int appendFileDurably(const QString& path, const QByteArray& bytes, Links links) {
  const int fd = openRegularFile(path, O_WRONLY | O_APPEND, links);
  if (fd < 0) return errno;
  struct stat st {};
  int e = ::fstat(fd, &st) != 0 ? errno : 0;
  if (e == 0) e = writeAllBytes(fd, bytes.constData(), bytes.size());
  if (e == 0 && ::fdatasync(fd) != 0) e = errno;
  if (e != 0 && ::ftruncate(fd, st.st_size) == 0) ::fdatasync(fd);
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

int removeFileDurably(const QString& path, Links links) {
  if (links == Links::Own) {
    FilePlace place;
    if (const int e = findFilePlace(path, Links::Own, place)) return e == ENOENT ? 0 : e;
    if (!place.exists) return 0;
    if (::unlinkat(place.folder.get(), place.name.constData(), 0) != 0) return errno == ENOENT ? 0 : errno;
    syncFolder(place.folder.get());
    return 0;
  }
  if (::unlink(QFile::encodeName(path).constData()) != 0) return errno == ENOENT ? 0 : errno;
  syncFolder(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData());
  return 0;
}

QString entryInPlaceOfFolder(const QString& folder) {
  // The first that is there: one missing above it is made with it.
  const FirstThere there = firstThere(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
  if (there.error != 0 || there.path.isEmpty() || S_ISDIR(there.st.st_mode)) return {};
  return there.path;
}

}  // namespace tv
