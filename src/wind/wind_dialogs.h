#pragma once
// The wind settings dialogs as the program opens them.

namespace tv {

// Installs the openers of the wind alarm settings and wind options dialogs
// (editable from the main window, read-only from the other windows).
void installWindSettingsDialogs();

}  // namespace tv
