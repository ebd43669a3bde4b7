// Test entry point: an offscreen application whose user settings live in a
// scratch folder, so windows can be built and driven without a display and
// no test touches the operator's settings, and whose printing goes into
// files only (a job for a real printer fails its test).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/child_menus.h"
#include "support/print_guard.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
  tv::installMenuRules();
  tvtest::installPrintGuards();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
