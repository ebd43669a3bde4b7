#pragma once
// Load-all and save-all of the settings variables, by instrument model.
#include <functional>

#include "platform/datetime.h"

namespace tv {

// Reads the store for the current model, gives the two serial port objects
// their port number and settings text, computes the next restart, and on
// the very first run shows the file-name dialog before it returns.
void SettingLoad();
// Writes the variables for the current model, the port objects' number and
// settings, and last the first-run mark.
void SettingSave();
// The end of a run: saves the program clock as the instant the next start
// resumes at and puts every setting on disk. When the settings file cannot
// be written it says so ("ﾌｧｲﾙの書き込み"), naming the file and the clock
// that is not kept, and gives false: in a box when an operator ends the
// run, as a note when nobody may be there (a scheduled restart; see
// ExitNotice).
bool SaveAtExit(const DateTime& clock, bool operatorThere);

// The next scheduled restart from the restart settings; the restart
// subsystem installs the computation (until then nothing is scheduled).
void RebootNextCalc();
void setRebootNextCalc(std::function<void()> calc);

}  // namespace tv
