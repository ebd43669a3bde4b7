#pragma once
// The rain settings dialogs as the program opens them.

namespace tv {

// Installs the openers of the rain alarm settings and rain options dialogs
// (editable from the main window, read-only from the other windows).
void installRainSettingsDialogs();

}  // namespace tv
