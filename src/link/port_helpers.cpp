#include "link/port_helpers.h"

#include "common/msgbox.h"
#include "platform/commport.h"

namespace tv {

QString portOpenTitle() { return QStringLiteral("ﾎﾟｰﾄのｵｰﾌﾟﾝ"); }
QString portUnusableText() { return QStringLiteral("このﾎﾟｰﾄは使用できません。別のﾎﾟｰﾄに設定してください。"); }
QString portAlreadyOpenText() { return QStringLiteral("ﾎﾟｰﾄは既に開かれています。"); }

namespace {
bool openOrTell(SerialPort& port) {
  if (port.open()) return true;
  MsgDisp(portUnusableText(), MsgIconStop, portOpenTitle());
  return false;
}
}  // namespace

bool PortOpen(SerialPort& port) {
  if (port.portOpen()) return true;
  return openOrTell(port);
}

bool PortOpenEx(SerialPort& port) {
  if (port.portOpen()) {
    MsgDisp(portAlreadyOpenText(), MsgIconStop, portOpenTitle());
    return false;
  }
  return openOrTell(port);
}

void PortClose(SerialPort& port) {
  if (port.portOpen()) port.close();
}

bool CommErrChk() { return true; }

}  // namespace tv
