#pragma once
// A data file that cannot be read for a while, as when a network or USB
// mount is not ready yet after a restart: its folder away, or a folder in
// its place; and how it comes back: as it was, or without the file (its
// folder there, empty).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/textfile.h"

namespace tvtest {

class UnreadableFile {
 public:
  enum How { FolderAway, FolderInItsPlace };

  UnreadableFile(const QString& file, How how) : file_(file), how_(how) {}

  void hide() {
    if (how_ == FolderAway) {
      ASSERT_TRUE(QDir().rename(folder(), folder() + QStringLiteral(".away")));
    } else {
      ASSERT_TRUE(QFile::rename(file_, folder() + QStringLiteral(".kept")));
      ASSERT_TRUE(QDir().mkdir(file_));
    }
  }
  void bringBack(bool withTheFile) {
    if (how_ == FolderAway) {
      if (withTheFile) {
        ASSERT_TRUE(QDir().rename(folder() + QStringLiteral(".away"), folder()));
      } else {
        ASSERT_TRUE(QDir().mkpath(folder()));
      }
    } else {
      ASSERT_TRUE(QDir().rmdir(file_));
      if (withTheFile) {
        ASSERT_TRUE(QFile::rename(folder() + QStringLiteral(".kept"), file_));
      }
    }
  }
  // The error a load of the file gives meanwhile.
  int loadError() const { return how_ == FolderAway ? tv::ErrPathNotFound : tv::ErrPathFileAccess; }

 private:
  QString folder() const { return QFileInfo(file_).absolutePath(); }

  QString file_;
  How how_;
};

}  // namespace tvtest
