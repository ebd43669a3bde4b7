#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

#include "platform/durable_file.h"
#include "support/write_limit.h"

using namespace tv;

namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An append that cannot be written whole is cut away again: the file holds
// its old bytes or all of the new ones, never a part (the next start reads
// every line of it).
TEST(DurableFile, AnAppendIsWrittenWholeOrNotAtAll) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("state.txt"));
  ASSERT_EQ(writeFileDurably(file, "head\n"), 0);
  EXPECT_EQ(appendFileDurably(file, "one\n"), 0);
  EXPECT_EQ(bytesOf(file), QByteArray("head\none\n"));
  {
    tvtest::WriteLimit limit(12);   // room for 3 of the 8 bytes
    EXPECT_EQ(appendFileDurably(file, "two\nthree\n"), EFBIG);
  }
  EXPECT_EQ(bytesOf(file), QByteArray("head\none\n"));
  // Only an existing file is appended to.
  EXPECT_EQ(appendFileDurably(dir.filePath(QStringLiteral("none.txt")), "x\n"), ENOENT);
  EXPECT_NE(appendFileDurably(dir.path(), "x\n"), 0);
}

// The program's own folder (the state folder, with the records that wait
// and the clock) is open to its user alone: one it makes, one made before
// with other modes, and one it makes to write a file into. The folders
// above it are made as usual.
TEST(DurableFile, AFolderOfTheProgramsOwnIsItsUsersAlone) {
  const mode_t umask = ::umask(022);
  QTemporaryDir dir;
  const auto modes = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  EXPECT_EQ(makePrivateFolder(dir.filePath("home/.local/state/Tarvelo")), 0);
  EXPECT_EQ(modes(dir.filePath("home/.local/state/Tarvelo")), 0700u);
  EXPECT_EQ(modes(dir.filePath("home/.local/state")), 0755u);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("home/.local/state/Tarvelo")).constData(), 0755), 0);
  EXPECT_EQ(makePrivateFolder(dir.filePath("home/.local/state/Tarvelo")), 0);
  EXPECT_EQ(modes(dir.filePath("home/.local/state/Tarvelo")), 0700u);
  EXPECT_EQ(writeFileDurably(dir.filePath("state/records-end"), "2026/12/13 05:00:00"), 0);
  EXPECT_EQ(modes(dir.filePath("state")), 0700u);
  EXPECT_EQ(modes(dir.filePath("state/records-end")), 0600u);
  // A file in its place is no folder.
  EXPECT_EQ(makePrivateFolder(dir.filePath("state/records-end")), ENOTDIR);
  EXPECT_EQ(writeFileDurably(dir.filePath("state/records-end/x"), "x"), ENOTDIR);
  ::umask(umask);
}

}  // namespace
