#pragma once
// File menu routing of the main window: open a data file by its kind into a
// new window, and save the active window's data under a new name. The
// child windows forward their open and save-as items here; the toolbar's
// open and save keys come here too.
//
// Rain data files open into a rain graph window, wind data files into a
// wind graph window, alarm logs into an alarm-log window. Header and
// error-log files are read by their collection windows when one of them is
// the active window; otherwise the operator is told to open it first. Save
// as of the wind download comes with that window (its branch does nothing
// yet).
#include <QString>

namespace tv {

class AlarmLogWindow;
class RainGraphWindow;
class WindGraphWindow;

void mnuFileOpen_Click();
void mnuFileOpenLog_Click();
void mnuFileRename_Click();
// Save by range ("範囲を指定して保存") of the active rain or wind list.
void mnuFileAria_Click();

// Opens a rain data file into a new rain graph window (its caption
// "<name>のｸﾞﾗﾌ"); null when nothing was read (the window is closed again).
RainGraphWindow* openRainDataGraph(const QString& fileName);
// Opens a wind data file into a new wind graph window ("<name>のｸﾞﾗﾌ");
// null when fewer than two periods were read (the window is closed again).
WindGraphWindow* openWindDataGraph(const QString& fileName);

}  // namespace tv
