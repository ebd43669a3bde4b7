#pragma once
// Observation guards.
#include <QString>

namespace tv {

class MenuModel;

// True while any observation screen observes (the combined screen also
// while it loads).
bool MeaChk();
// False (after telling the operator to stop observing first, under the
// caller's title) when the loaded data belongs to an observation that runs.
bool MeaStopChk(const QString& title);
// False (after telling the operator to wait, under the caller's title)
// while a file or a download is being loaded into a window: loads do not
// nest.
bool LoadEndChk(const QString& title);
// The File items of a window that shows a file (a graph, an alarm log):
// off while a screen observes; the overwrite save also needs the file the
// window came from ('fileName' empty: none).
void FileItemsEnable(MenuModel& menus, const QString& fileName);

}  // namespace tv
