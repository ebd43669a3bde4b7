#pragma once
// File menu routing of the main window: open a data file by its kind into a
// new window, and save the active window's data under a new name. The
// child windows forward their open and save-as items here; the toolbar's
// open and save keys come here too.
//
// Rain data files open into a rain graph window; header and error-log files
// are read by their collection window when it is the active one, which also
// saves them. The wind data files, and save-as of the wind graph and wind
// download windows, come with those windows: their branches are marked
// below and do nothing yet.
#include <QString>

namespace tv {

class RainGraphWindow;

void mnuFileOpen_Click();
void mnuFileRename_Click();

// Opens a rain data file into a new rain graph window (its caption
// "<name>のｸﾞﾗﾌ"); null when nothing was read (the window is closed again).
RainGraphWindow* openRainDataGraph(const QString& fileName);

}  // namespace tv
