#pragma once
// Observation guards.
#include <QString>

namespace tv {

// True while any observation screen observes (the combined screen also
// while it loads).
bool MeaChk();
// False (after telling the operator to stop observing first, under the
// caller's title) when the loaded data belongs to an observation that runs.
bool MeaStopChk(const QString& title);

}  // namespace tv
