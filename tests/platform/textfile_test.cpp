#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"
#include "support/files.h"
#include "support/printers.h"

using namespace tv;
using namespace tvtest;

namespace {

// File permissions hold even for the superuser while this is alive: the
// file-system identity of the thread becomes an ordinary user's.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      ::setfsgid(65534);
      dropped_ = true;
    }
  }
  ~AsOrdinaryUser() {
    if (dropped_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }

 private:
  bool dropped_ = false;
};

// Files may grow to 'bytes' only while this is alive, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class LineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // Open to the ordinary user of the permission cases.
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0777);
  }
  QString path(const QString& name) const { return tmp.filePath(name); }
  QTemporaryDir tmp;
};

}  // namespace

TEST_F(LineFiles, ReadsCrLfAndLfLinesAndATruncatedLastLine) {
  writeBytes(path("a.csv"), QByteArray("2024/03/15,1\r\n\r\nlf only\n\xb1\xb2,\x81\x60\r\n2024/03/16,"));
  LineReader r;
  ASSERT_EQ(r.open(path("a.csv")), 0);
  QStringList lines;
  QString l;
  while (r.next(l)) {
    lines << l;
    if (!r.atEnd()) {
      EXPECT_TRUE(r.lastLineComplete());
    }
  }
  EXPECT_EQ(lines, QStringList({"2024/03/15,1", "", "lf only", QStringLiteral("ｱｲ,～"), "2024/03/16,"}));
  EXPECT_EQ(r.lineNumber(), 5);
  EXPECT_FALSE(r.lastLineComplete());

  writeBytes(path("b.csv"), QByteArray("x\r\n"));
  int err = -1;
  EXPECT_EQ(readAllLines(path("b.csv"), &err), QStringList({"x"}));
  EXPECT_EQ(err, 0);
  writeBytes(path("empty.csv"), QByteArray());
  EXPECT_TRUE(readAllLines(path("empty.csv"), &err).isEmpty());
  EXPECT_EQ(err, 0);
}

TEST_F(LineFiles, ReportsFailuresAsRunTimeErrorNumbers) {
  writeBytes(path("locked.csv"), QByteArray("old\r\n"));
  ::chmod(QFile::encodeName(path("locked.csv")).constData(), 0);
  QDir(tmp.path()).mkdir("dir.csv");

  struct Case { const char* what; QString file; int want; } cases[] = {
      {"missing file", path("none.csv"), ErrFileNotFound},
      {"missing folder", path("nofolder/x.csv"), ErrPathNotFound},
      {"no name", QString(), ErrBadFileName},
      {"a folder", path("dir.csv"), ErrPathFileAccess},
      {"no permission", path("locked.csv"), ErrPermission},
  };
  AsOrdinaryUser user;
  for (const auto& c : cases) {
    int err = -1;
    EXPECT_TRUE(readAllLines(c.file, &err).isEmpty()) << c.what;
    EXPECT_EQ(err, c.want) << c.what;
  }
  EXPECT_EQ(appendLines(path("nofolder/x.csv"), {"a"}), ErrPathNotFound);
  EXPECT_EQ(appendLines(path("locked.csv"), {"a"}), ErrPermission);
  EXPECT_EQ(writeLinesAtomic(path("nofolder/x.csv"), {"a"}), ErrPathNotFound);
}

TEST(FileErrors, SystemErrorsMapOntoTheMessageTable) {
  struct Case { int err; int want; } cases[] = {
      {0, 0},           {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ENOSPC, 61}, {EDQUOT, 61},
      {EFBIG, 61},      {EMFILE, 67}, {ENFILE, 67}, {EIO, 57},    {EISDIR, 75}, {ENAMETOOLONG, 75},
      {ENOTDIR, 76},    {EEXIST, 58}, {ENXIO, 68},
  };
  for (const auto& c : cases) EXPECT_EQ(fileErrorFromErrno(c.err, "/tmp/x.csv"), c.want) << c.err;
  EXPECT_EQ(fileErrorFromErrno(ENOENT, QDir::tempPath() + "/surely-missing.csv"), 53);
  EXPECT_EQ(fileErrorFromErrno(ENOENT, QDir::tempPath() + "/surely-missing/x.csv"), 76);
}

TEST_F(LineFiles, AppendWritesCodePageLinesWithCrLf) {
  ASSERT_EQ(appendLines(path("log.csv"), {QStringLiteral("\"ｱﾗｰﾑ\",1")}), 0);
  ASSERT_EQ(appendLines(path("log.csv"), {"2", QStringLiteral("～")}), 0);
  EXPECT_EQ(readBytes(path("log.csv")), QByteArray("\"\xb1\xd7\xb0\xd1\",1\r\n2\r\n\x81\x60\r\n"));
  EXPECT_EQ(appendLines(path("log.csv"), {}), 0);
  EXPECT_EQ(readBytes(path("log.csv")).size(), 17);
}

TEST_F(LineFiles, AFailedAppendLeavesNoPieceOfALine) {
  writeBytes(path("data.csv"), QByteArray("2024/03/15,01,0.5\r\n"));
  const QString longLine(200, u'9');
  {
    FileSizeLimit full(40);
    EXPECT_EQ(appendLines(path("data.csv"), {longLine}), ErrDiskFull);
  }
  EXPECT_EQ(readBytes(path("data.csv")), QByteArray("2024/03/15,01,0.5\r\n"));
  // The next record starts on a line of its own.
  ASSERT_EQ(appendLines(path("data.csv"), {"2024/03/15,02,1.0"}), 0);
  EXPECT_EQ(readAllLines(path("data.csv")), QStringList({"2024/03/15,01,0.5", "2024/03/15,02,1.0"}));
}

TEST_F(LineFiles, AtomicWriteReplacesTheWholeFileOrNothing) {
  writeBytes(path("list.csv"), QByteArray("old 1\r\nold 2\r\n"));
  ASSERT_EQ(writeLinesAtomic(path("list.csv"), {"new", QStringLiteral("ﾃﾞｰﾀ")}), 0);
  EXPECT_EQ(readBytes(path("list.csv")), QByteArray("new\r\n\xc3\xde\xb0\xc0\r\n"));

  // Disk full half way: the old file stays as it was and no temporary file is left.
  const QStringList big(500, QString(100, u'x'));
  {
    FileSizeLimit full(1000);
    EXPECT_EQ(writeLinesAtomic(path("list.csv"), big), ErrDiskFull);
  }
  EXPECT_EQ(readBytes(path("list.csv")), QByteArray("new\r\n\xc3\xde\xb0\xc0\r\n"));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"list.csv"}));

  // A folder the program may not write to: refused, the old file kept.
  QDir(tmp.path()).mkdir("ro");
  writeBytes(path("ro/list.csv"), QByteArray("kept\r\n"));
  ::chmod(QFile::encodeName(path("ro")).constData(), 0555);
  {
    AsOrdinaryUser user;
    EXPECT_EQ(writeLinesAtomic(path("ro/list.csv"), {"new"}), ErrPermission);
  }
  ::chmod(QFile::encodeName(path("ro")).constData(), 0755);
  EXPECT_EQ(readBytes(path("ro/list.csv")), QByteArray("kept\r\n"));

  // A file the operator made read-only is not replaced behind its back.
  ::chmod(QFile::encodeName(path("ro/list.csv")).constData(), 0444);
  {
    AsOrdinaryUser user;
    EXPECT_EQ(writeLinesAtomic(path("ro/list.csv"), {"new"}), ErrPermission);
  }
  EXPECT_EQ(readBytes(path("ro/list.csv")), QByteArray("kept\r\n"));
  EXPECT_TRUE(fileExists(path("ro/list.csv")));
  EXPECT_FALSE(fileExists(path("ro")));
  EXPECT_FALSE(fileExists(QString()));
}
