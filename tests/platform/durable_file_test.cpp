#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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

// A file is replaced by way of a new file beside it: what a kill left
// there of an earlier write is cleared away, but what is not the program's
// (a link, another user's file) is neither removed nor written through,
// and the replacement goes on under another name.
TEST(DurableFile, WhatStandsAtTheTemporaryNameIsLeftAlone) {
  const struct {
    const char* what;
    bool link;
    uid_t owner;
    bool left;
  } cases[] = {
      {"what a kill left", false, ::geteuid(), false},
      {"a link", true, ::geteuid(), true},
      {"another user's file", false, 65534, true},
  };
  for (const auto& c : cases) {
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only the superuser plays another user
    QTemporaryDir dir;
    const QString file = dir.filePath("list.csv"), temp = dir.filePath(".list.csv.tarvelo-new"),
                  other = dir.filePath("other");
    ASSERT_EQ(writeFileDurably(other, "other\n"), 0);
    if (c.link) {
      ASSERT_TRUE(QFile::link(other, temp));
    } else {
      ASSERT_EQ(writeFileDurably(temp, "half\n"), 0);
      ASSERT_EQ(::chown(QFile::encodeName(temp).constData(), c.owner, c.owner), 0);
    }
    ASSERT_EQ(replaceFileDurably(file, "new\n", Replace::KeepingModes), 0) << c.what;
    EXPECT_EQ(bytesOf(file), QByteArray("new\n")) << c.what;
    EXPECT_EQ(bytesOf(other), QByteArray("other\n")) << c.what;
    EXPECT_EQ(QFileInfo::exists(temp) || QFileInfo(temp).isSymLink(), c.left) << c.what;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), c.left ? 3 : 2) << c.what;
  }
}

// A list saved under a name beside the station's files (a day file is
// "<name>.tmp") leaves every other file there as it was.
TEST(DurableFile, AReplacementLeavesTheFilesBesideItAlone) {
  QTemporaryDir dir;
  const QString dayFile = dir.filePath("aData261214.tmp"), list = dir.filePath("aData261214");
  ASSERT_EQ(writeFileDurably(dayFile, "day\r\n"), 0);
  ASSERT_EQ(replaceFileDurably(list, "list\r\n", Replace::KeepingModes), 0);
  EXPECT_EQ(bytesOf(dayFile), QByteArray("day\r\n"));
  EXPECT_EQ(bytesOf(list), QByteArray("list\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
