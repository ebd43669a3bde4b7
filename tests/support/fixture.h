#pragma once
// A clean program state for each test: fresh shared state and settings
// variables, an in-memory settings store, and recording seams.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/settings_store.h"
#include "support/fakes.h"

namespace tvtest {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<tv::MemorySettingsStore> store;
  std::shared_ptr<ScriptedMessages> messages;
  std::shared_ptr<ScriptedModal> modal;
  std::shared_ptr<ScriptedFiles> files;
  std::shared_ptr<RecordingSound> sound;
  std::shared_ptr<RecordingMail> mail;
  std::shared_ptr<RecordingSystem> system;
  QTemporaryDir tmp;   // a scratch folder for files
  QString path(const QString& name) const { return tmp.filePath(name); }
  // The rain-and-wind model observing into the scratch folder: rData.csv,
  // aData.csv, rLog.csv and 'windLog', saved automatically, 10-minute wind
  // periods, rain periods of 10 and 60 minutes.
  void observeRainAndWind(const QString& windLog = QStringLiteral("aLog.csv"));
};

// Resets every piece of shared state (used by the fixture).
void resetProgramState();

}  // namespace tvtest
