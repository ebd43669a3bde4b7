/*
 * Keeps the shared state and screens in function-local statics, built on first use.
 */
#include "common/app_state.h"

#include "common/screens.h"

namespace tv {

namespace {
AppState& state() {
  static AppState s;
  return s;
}
Screens& screenState() {
  static Screens s;
  return s;
}
}  // namespace

AppState& app() {
  AppState& s = state();
  // A reset leaves both ports null; the next call makes new ones here.
  if (!s.RainComm) s.RainComm = std::make_shared<CommPort>();
  if (!s.AnemoComm) s.AnemoComm = std::make_shared<CommPort>();
  return s;
}

void resetAppState() { state() = AppState{}; }

Screens& screens() { return screenState(); }
void resetScreens() { screenState() = Screens{}; }

}  // namespace tv
