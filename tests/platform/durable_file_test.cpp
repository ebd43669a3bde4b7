#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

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

}  // namespace
