#pragma once
// A download saved over the live data file, as the logger tests drive it:
// the station's files named in the settings, the save through File >
// 名前を付けて保存 as the operator makes it, and what the observation screen
// that goes on afterwards adds to the file.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "common/msgbox.h"
#include "platform/textfile.h"
#include "shell/file_menu.h"
#include "storage/settings_vars.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/held_box.h"

namespace tvtest {

// The rain data file rData.csv, the wind base name aData.csv and the two
// alarm logs in 'folder', every record written.
inline void nameStationFiles(const QTemporaryDir& folder) {
  tv::SettingVars& v = tv::vars();
  v.DataFile[0] = folder.filePath(QStringLiteral("rData.csv"));
  v.DataFile[1] = folder.filePath(QStringLiteral("aData.csv"));
  v.LogFile = {folder.filePath(QStringLiteral("rLog.csv")), folder.filePath(QStringLiteral("wLog.csv"))};
  v.AutoSave = {1, 1, 1, 1};
}

// Saves the active window's data over 'file', which holds 'oldLine': the
// file chosen, the overwrite question asked and answered yes. The lines
// the file holds then.
inline QStringList saveOverLiveFile(ScriptedMessages& messages, ScriptedFiles& files, const QString& file,
                                    const QString& oldLine) {
  writeText(file, oldLine + QStringLiteral("\r\n"));
  files.answers = {file};
  messages.answers = {tv::MsgYes};
  const int asked = messages.count(QStringLiteral("雨量ﾃﾞｰﾀの保存"));
  tv::mnuFileRename_Click();
  EXPECT_EQ(messages.count(QStringLiteral("雨量ﾃﾞｰﾀの保存")), asked + 1) << "the overwrite question";
  return tv::readAllLines(file);
}

// The file after an observation screen went on from what was saved: the
// saved lines and one record more, beginning with 'next'; nothing told.
inline void expectOneRecordMore(ScriptedMessages& messages, const QString& file, const QStringList& saved,
                                const QString& next) {
  runQueuedCalls();
  EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.front().text.toStdString();
  const QStringList after = tv::readAllLines(file);
  ASSERT_EQ(after.size(), saved.size() + 1);
  EXPECT_EQ(after.mid(0, saved.size()), saved);
  EXPECT_TRUE(after.back().startsWith(next)) << after.back().toStdString();
}

}  // namespace tvtest
