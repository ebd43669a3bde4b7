#include "storage/settings_vars.h"

namespace tv {

namespace {
SettingVars g_vars;
FileVars g_fileVars;
}  // namespace

SettingVars& vars() { return g_vars; }
FileVars& fileVars() { return g_fileVars; }

void resetVars() {
  g_vars = SettingVars{};
  g_fileVars = FileVars{};
}

}  // namespace tv
