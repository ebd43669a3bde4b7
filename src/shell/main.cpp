#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/form_widgets.h"
#include "common/msgbox.h"
#include "common/program_icon.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_windows.h"
#include "logger/rain_download_window.h"
#include "platform/settings_store.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_observation.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/password_dialogs.h"
#include "shell/reboot.h"
#include "shell/startup.h"
#include "wind/wind_dialogs.h"
#include "weather/weather_options_dialog.h"
#include "weather/weather_window.h"
#include "wind/wind_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvelo"));
  QApplication::setOrganizationName(QStringLiteral("Tarvelo"));
  QApplication::setWindowIcon(tv::programIcon());
  QTranslator qtJa;
  if (qtJa.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtJa);
  QApplication::setFont(tv::programFont());
  tv::installMessageBox();
  // One copy runs: a second start says so and ends before it reads or
  // writes a setting, record or state file.
  if (!tv::TakeProgramLock()) return 0;
  tv::installMenuRules();
  tv::installAlarmNotification();
  tv::installRainSettingsDialogs();
  tv::installWindSettingsDialogs();
  tv::installRainScreen();
  tv::installRainGraphs();
  tv::installLoggerDownloads();
  tv::installWindGraphs();
  tv::installWindScreen();
  tv::installWeatherSettingsDialogs();
  tv::installWeatherWindow();
  tv::installMaintenanceScreens();
  tv::installRebootSchedule();
  tv::installRebootDialog();
  tv::LoadLoginPassword();
  if (!tv::EnterDataFolder()) return 1;
  if (!tv::Main()) return 0;
  // As its loop ends, the end's steps run (platform/end_of_run.h): the
  // mail in flight is let get out, then what the program started is ended.
  const int rc = app.exec();
  tv::finishProgram();
  tv::SaveLoginPassword();
  tv::settingsStore().sync();
  return rc;
}
