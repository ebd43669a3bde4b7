/*
 * Gives each test program-wide state in the same starting condition and swaps the program's
 * outside contacts for fakes. SetUp resets the shared state, empties the state folder, then puts a
 * fresh settings store and fresh fakes in place. The fixture and tv::seams() share ownership of
 * those fakes, so a test scripts and inspects through its members what the program reaches through
 * the seams. TearDown ends any printing before it resets again and takes the fakes out.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFile>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "common/exit_notice.h"
#include "common/observation_messages.h"
#include "common/progress.h"
#include "common/rain_graph_link.h"
#include "common/screens.h"
#include "common/wind_graph_link.h"
#include "graph/graph_printer.h"
#include "platform/commport.h"
#include "platform/data_folder.h"
#include "platform/print_worker.h"
#include "platform/seams.h"
#include "platform/textfile.h"
#include "shell/menu_rules.h"
#include "storage/clock_on_disk.h"
#include "storage/registry.h"
#include "storage/owed_fill.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"

namespace tvtest {

void resetProgramState() {
  tv::resetAlarmNotification();
  tv::resetAppState();
  tv::resetScreens();
  tv::resetMainMenus();
  tv::resetToolBar();
  tv::settingsDialogs() = tv::SettingsDialogs{};
  tv::rainGraphFactory() = nullptr;
  tv::loggerRainGraphFactory() = nullptr;
  tv::loggerWindGraphFactory() = nullptr;
  tv::observingRainList() = nullptr;
  tv::rainAutoPrintCheck() = nullptr;
  tv::printBounds() = tv::PrintBounds{};
  tv::setRealTimeRainGraph(nullptr);
  tv::resetVars();
  tv::waitingRecords().clear();
  tv::forgetOwedFills();
  tv::forgetClockOnDisk();
  tv::forgetDataFolderEntered();
  tv::forgetAppendsEndedWhole();
  tv::PortDevices::clearOverrides();
  tv::resetCommonDialogs();
  tv::resetProgressYield();
  tv::setProgramEnding(false);
  tv::setProgramEnd(tv::ProgramEnd::None);
  tv::takeToldOnceNotices();
}

void ProgramTest::SetUp() {
  resetProgramState();
  // Nothing an earlier test left in the state folder (a state file kept
  // aside, records set aside, the end of the records written) is there
  // for this one.
  QDir(tv::stateFolderPath()).removeRecursively();
  store = std::make_shared<tv::MemorySettingsStore>();
  tv::setSettingsStore(store);
  messages = std::make_shared<ScriptedMessages>();
  modal = std::make_shared<ScriptedModal>();
  files = std::make_shared<ScriptedFiles>();
  sound = std::make_shared<RecordingSound>();
  mail = std::make_shared<RecordingMail>();
  system = std::make_shared<RecordingSystem>();
  tv::Seams& s = tv::seams();
  s.message = messages;
  s.modal = modal;
  s.files = files;
  s.sound = sound;
  s.mail = mail;
  s.system = system;
  // Printing gets no fake: its seam is left empty.
  s.print.reset();
  // A fatal failure here keeps the test body from running, while TearDown still runs.
  ASSERT_TRUE(tmp.isValid());
}

void ProgramTest::TearDown() {
  // No print a test handed over is left running into the next.
  EXPECT_TRUE(tv::endPrinting(30000)) << "a print was left in the print system";
  // The check above is an EXPECT so that a failure still reaches these steps; an ASSERT would
  // return and leave this test's fakes and store installed for the next.
  resetProgramState();
  QFile::remove(tv::recordsEndFile());
  tv::seams() = tv::Seams{};
  tv::setSettingsStore(nullptr);
}

// Sets variables only and creates no file. In DataFile and LogFile the rain file comes first and
// the wind file second. DispPeriodCnt matches the two periods filled in, 10 and 60; the other
// eight slots stay 0. The reset in TearDown undoes it.
void ProgramTest::observeRainAndWind(const QString& windLog) {
  tv::app().ModelCode = tv::MdlRainWind;
  tv::SettingVars& v = tv::vars();
  v.DataFile = {path(QStringLiteral("rData.csv")), path(QStringLiteral("aData.csv"))};
  v.LogFile = {path(QStringLiteral("rLog.csv")), path(windLog)};
  v.AutoSave = {1, 1, 1, 1};
  v.AveTime = 10;
  v.DispPeriod = {10, 60, 0, 0, 0, 0, 0, 0, 0, 0};
  v.DispPeriodCnt = 2;
}

}  // namespace tvtest
