#pragma once
// Serial port helpers shared by every screen that talks to an instrument.
// Every window opens and closes its port through them, so a port that
// cannot be opened, or that another window holds, is treated alike
// everywhere. A failure is told once in the message box; the caller then
// sends nothing.
#include <QString>

namespace tv {

class SerialPort;
struct PortLists;

// Title and texts of the opening messages.
QString portOpenTitle();            // "ﾎﾟｰﾄのｵｰﾌﾟﾝ"
QString portUnusableText();         // the port cannot be opened
QString portAlreadyOpenText();      // another window holds the port

// Opens a port for an exchange that may share it: a port that is already
// open counts as ready. False (after the message) when opening failed.
bool PortOpen(SerialPort& port);
// Opens a port for a window that needs it to itself: true only when this
// call opened it. A port that is already open is refused with a message
// and stays open for its holder.
bool PortOpenEx(SerialPort& port);
// Closes the port when it is open.
void PortClose(SerialPort& port);

// The port pane of an options dialog applied to its port: a new number
// first (an open port is closed, renumbered and opened again), then the
// settings text of the lists. A new number that fails puts the port back
// on its old one (open again when it was) and leaves its settings alone.
struct PortChoiceResult {
  bool rolledBack = false;   // the new number failed; nothing else changed
  QString error;             // why the number or the settings text failed; "" when all went well
};
PortChoiceResult applyPortChoice(SerialPort& port, const PortLists& lists);
// Title of the messages that tell such a failure: "ﾎﾟｰﾄの設定".
QString portSettingTitle();

// Check of a pending communication error before a screen opens; no error
// is ever pending when it is asked, so it answers true.
bool CommErrChk();

}  // namespace tv
