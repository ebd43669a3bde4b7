#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"

namespace tv {

int fileErrorFromErrno(int err, const QString& path) {
  switch (err) {
    case 0: return ErrNone;
    case ENOENT: {
      QFileInfo fi(path);
      QString dir = fi.absolutePath();
      if (!QFileInfo(dir).isDir()) return ErrPathNotFound;
      return ErrFileNotFound;
    }
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ErrPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrDiskFull;
    case EMFILE:
    case ENFILE: return ErrTooManyFiles;
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return ErrPathFileAccess;
    case EEXIST: return ErrFileExists;
    case ENXIO:
    case ENODEV: return ErrDeviceUnavailable;
    case EIO:
    default: return ErrDeviceIO;
  }
}

namespace {
int readWholeFile(const QString& path, QByteArray& out) {
  if (path.isEmpty()) return ErrBadFileName;
  QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fileErrorFromErrno(errno, path);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ErrPathFileAccess;
  }
  // Straight into the array, sized for the whole file (and a little more,
  // so that the read that finds the end needs no move).
  const qsizetype expected = st.st_size > 0 ? static_cast<qsizetype>(st.st_size) : 0;
  out.clear();
  out.resize(expected + 4096);
  qsizetype got = 0;
  for (;;) {
    if (got == out.size()) out.resize(got + 65536);  // the file grew meanwhile
    ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(out.size() - got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      out.clear();
      return fileErrorFromErrno(e, path);
    }
    got += n;
  }
  out.resize(got);
  ::close(fd);
  return ErrNone;
}

QByteArray encodeLines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) {
    bytes += cp932::encode(l);
    bytes += "\r\n";
  }
  return bytes;
}
}  // namespace

int LineReader::open(const QString& path) {
  pos_ = 0;
  line_ = 0;
  complete_ = true;
  return readWholeFile(path, data_);
}

bool LineReader::next(QString& line) {
  if (pos_ >= data_.size()) return false;
  qsizetype nl = data_.indexOf('\n', pos_);
  qsizetype end = nl < 0 ? data_.size() : nl;
  qsizetype len = end - pos_;
  if (len > 0 && data_[end - 1] == '\r') --len;
  line = cp932::decode(QByteArray::fromRawData(data_.constData() + pos_, len));
  complete_ = nl >= 0;
  pos_ = nl < 0 ? data_.size() : nl + 1;
  ++line_;
  return true;
}

QStringList readAllLines(const QString& path, int* error) {
  LineReader r;
  int e = r.open(path);
  if (error) *error = e;
  QStringList out;
  QString l;
  while (r.next(l)) out << l;
  return out;
}

int appendLines(const QString& path, const QStringList& lines) {
  if (path.isEmpty()) return ErrBadFileName;
  QByteArray bytes = encodeLines(lines);
  QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fileErrorFromErrno(errno, path);
  // A failed append must not leave a piece of a line behind: the next
  // record would be glued to it. Cut the file back to where it was.
  struct stat st {};
  const off_t oldSize = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  auto fail = [&](int e) {
    if (oldSize >= 0 && ::ftruncate(fd, oldSize) != 0) {
      // Nothing more can be done; the error below is what the caller reports.
    }
    ::close(fd);
    return fileErrorFromErrno(e, path);
  };
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    p += n;
    left -= n;
  }
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
  if (::close(fd) != 0) return fileErrorFromErrno(errno, path);
  return ErrNone;
}

int writeLinesAtomic(const QString& path, const QStringList& lines) {
  if (path.isEmpty()) return ErrBadFileName;
  QFileInfo fi(path);
  if (fi.isDir()) return ErrPathFileAccess;
  if (!QFileInfo(fi.absolutePath()).isDir()) return ErrPathNotFound;
  QSaveFile f(path);
  errno = 0;
  // Unbuffered: a buffered flush that falls short (a full disk) is not
  // reported by commit(), which would then replace the file with a
  // truncated one. Every write is checked here instead.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    int e = errno ? errno : EACCES;
    return fileErrorFromErrno(e, path);
  }
  QByteArray bytes = encodeLines(lines);
  const char* p = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    errno = 0;
    qint64 n = f.write(p, left);
    if (n <= 0) {
      int e = errno ? errno : ENOSPC;
      f.cancelWriting();
      return fileErrorFromErrno(e, path);
    }
    p += n;
    left -= n;
  }
  errno = 0;
  if (!f.commit()) {
    int e = errno ? errno : EIO;
    return fileErrorFromErrno(e, path);
  }
  return ErrNone;
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace tv
