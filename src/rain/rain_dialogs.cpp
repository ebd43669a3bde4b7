/*
 * Stores the openers of the two rain dialogs in the shared table settingsDialogs() returns.
 */
#include "rain/rain_dialogs.h"

#include "common/dialog_registry.h"
#include "rain/rain_alarm_dialog.h"
#include "rain/rain_options_dialog.h"

namespace tv {

void installRainSettingsDialogs() {
  SettingsDialogs& d = settingsDialogs();
  d.rainAlarm = openRainAlarmDialog;
  d.rainOptions = openRainOptionsDialog;
}

}  // namespace tv
