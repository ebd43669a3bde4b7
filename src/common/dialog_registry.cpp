/*
 * Keeps one shared set of openers, created empty on first use.
 */
#include "common/dialog_registry.h"

namespace tv {

SettingsDialogs& settingsDialogs() {
  static SettingsDialogs d;
  return d;
}

}  // namespace tv
