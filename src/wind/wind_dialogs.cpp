/*
 * Points the two wind entries of the shared dialog registry at their openers, replacing earlier
 * values.
 */
#include "wind/wind_dialogs.h"

#include "common/dialog_registry.h"
#include "wind/wind_alarm_dialog.h"
#include "wind/wind_options_dialog.h"

namespace tv {

void installWindSettingsDialogs() {
  SettingsDialogs& d = settingsDialogs();
  d.anemoAlarm = openWindAlarmDialog;
  d.anemoOptions = openWindOptionsDialog;
}

}  // namespace tv
