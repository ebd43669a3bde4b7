/*
 * Owns the single settings and file-variable objects, lent out by reference, and counts the holds
 * behind FileBusy.
 */
#include "storage/settings_vars.h"

#include "common/app_state.h"

namespace tv {

namespace {
SettingVars g_vars;
FileVars g_fileVars;
}  // namespace

SettingVars& vars() { return g_vars; }
FileVars& fileVars() { return g_fileVars; }

namespace {
int g_fileBusyHolds = 0;
}  // namespace

FileBusyHold::FileBusyHold() {
  ++g_fileBusyHolds;
  g_fileVars.FileBusy = -1;
}

FileBusyHold::~FileBusyHold() {
  // Two nested holds count 2, 1, 0; only reaching 0 clears FileBusy.
  if (--g_fileBusyHolds <= 0) {
    g_fileBusyHolds = 0;
    g_fileVars.FileBusy = 0;
  }
}

namespace {
// Index 0 for codes from MdlRain up, else 1.
size_t modelSide() { return app().ModelCode >= MdlRain ? 0 : 1; }
}  // namespace

const QString& modelDataFile() { return g_vars.DataFile[modelSide()]; }
const QString& modelLogFile() { return g_vars.LogFile[modelSide()]; }

void resetVars() {
  // Assigned in place, so references already handed out stay valid.
  g_vars = SettingVars{};
  g_fileVars = FileVars{};
}

}  // namespace tv
