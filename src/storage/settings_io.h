#pragma once
#include <functional>
// Load-all and save-all of the settings variables, by instrument model.

namespace tv {

// Reads the store for the current model, gives the two serial port objects
// their port number and settings text, computes the next restart, and on
// the very first run shows the file-name dialog before it returns.
void SettingLoad();
// Writes the variables for the current model, the port objects' number and
// settings, and last the first-run mark.
void SettingSave();

// The next scheduled restart from the restart settings; the restart
// subsystem installs the computation (until then nothing is scheduled).
void RebootNextCalc();
void setRebootNextCalc(std::function<void()> calc);

}  // namespace tv
