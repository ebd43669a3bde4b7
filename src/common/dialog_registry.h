#pragma once
// Openers of the settings dialogs. The main window's Edit menu opens them
// editable; the observation screens' Edit handlers open them read-only
// (caption ending " (参照)"). Each subsystem installs the opener of its own
// dialog; an opener not installed does nothing.
#include <QString>
#include <functional>

namespace tv {

using DialogOpener = std::function<void(bool readOnly)>;

struct SettingsDialogs {
  DialogOpener rainAlarm;     // rain alarm settings
  DialogOpener rainOptions;   // rain options
  DialogOpener anemoAlarm;    // wind alarm settings
  DialogOpener anemoOptions;  // wind options
  DialogOpener options;       // combined options
  DialogOpener mail;          // alarm-mail properties
  DialogOpener autoPrint;     // automatic printing properties
  DialogOpener reboot;        // restart properties
  // The automatic printing properties for viewing under another caption
  // (the combined screen's).
  std::function<void(const QString& caption)> autoPrintView;
};

SettingsDialogs& settingsDialogs();

// Runs an opener when it is installed.
inline void openDialog(const DialogOpener& opener, bool readOnly) {
  if (opener) opener(readOnly);
}

}  // namespace tv
