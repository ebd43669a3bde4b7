// Test entry point: an offscreen application whose user settings, data,
// state and runtime folders live in scratch folders, so windows can be built
// and driven without a display and no test touches the operator's settings
// or files (nor the records an earlier run left waiting),
// and whose printing goes into files only (a job for a real printer fails
// its test) with no print system of the computer's in reach.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "shell/child_menus.h"
#include "support/print_guard.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config, data, state, runtime;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  // No test reaches the computer's print system: every print system call
  // goes to a socket that is not there, unless a test stands one in
  // (support/print_system.h). Set before the first call, which keeps it.
  qputenv("CUPS_SERVER", (runtime.path() + QStringLiteral("/no-print-system")).toLocal8Bit());
  qunsetenv("PRINTER");
  qunsetenv("LPDEST");
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  // As the program does: names without a folder land in the data folder.
  QString error;
  if (!tv::enterDataFolder(&error)) {
    fprintf(stderr, "no data folder: %s\n", qPrintable(error));
    return 1;
  }
  tv::installMenuRules();
  tvtest::installPrintGuards();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
