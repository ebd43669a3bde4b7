#pragma once
// Power cuts at every write of a close: a frame that notes what a cut would
// leave on disk as each record file's write begins (the hourglass shows
// while the bytes go), and wherever the test cuts too (after each tick);
// then puts the disk back as each cut left it and starts the program's
// clock from it, as the start after a kill does.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

#include "platform/data_folder.h"
#include "platform/datetime.h"
#include "platform/settings_store.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "support/clock_runs.h"
#include "support/files.h"
#include "support/waiting_state.h"
#include "support/write_watch.h"

namespace tvtest {

class CutsAtEveryWrite : public AtEachWrite {
 public:
  // 'folder' holds the files the settings name; 'settings' keeps the
  // settings' clock.
  CutsAtEveryWrite(QString folder, tv::MemorySettingsStore& settings)
      : folder_(std::move(folder)), settings_(settings) {}
  // Once the test starts after a cut, what it checks writes too: no cut.
  void writeBegins() override {
    if (!lookingBack_) cut();
  }

  // A cut now: the data folder, the state folder and the settings' clock.
  void cut() { cuts_.push_back({filesIn(folder_), filesIn(tv::stateFolderPath()), settings_.map.value("DemoDate")}); }
  int count() const { return int(cuts_.size()); }

  // Puts the disk back as cut 'n' left it and starts after it: the start
  // takes back what waits and resumes its clock (returned). The settings
  // name the files the screens wrote.
  tv::DateTime startAfter(int n) {
    lookingBack_ = true;
    const Cut& c = cuts_[n];
    putBack(folder_, c.data);
    putBack(tv::stateFolderPath(), c.state);
    if (c.settingsClock.isNull()) settings_.map.remove("DemoDate");
    else settings_.map["DemoDate"] = c.settingsClock;
    const tv::SettingVars& v = tv::vars();
    tv::SaveFile(0, v.DataFile[0]);
    tv::SaveFile(1, v.DataFile[1]);
    tv::SaveFile(2, v.LogFile[0]);
    tv::SaveFile(3, v.LogFile[1]);
    killAndTakeBack();
    return killAndStart();
  }

 private:
  using Files = QHash<QString, QByteArray>;  // by the path within the folder
  struct Cut {
    Files data, state;
    QString settingsClock;
  };
  static Files filesIn(const QString& folder) {
    Files files;
    const QDir base(folder);
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      files.insert(base.relativeFilePath(file), readBytes(file));
    }
    return files;
  }
  static void putBack(const QString& folder, const Files& files) {
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
      const QString file = folder + u'/' + it.key();
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
      writeBytes(file, it.value());
    }
  }

  QString folder_;
  tv::MemorySettingsStore& settings_;
  QList<Cut> cuts_;
  bool lookingBack_ = false;
};

}  // namespace tvtest
