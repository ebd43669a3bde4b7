#include "link/port_helpers.h"

#include "common/msgbox.h"
#include "common/port_lists.h"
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

QString portSettingTitle() { return QStringLiteral("ﾎﾟｰﾄの設定"); }

namespace {
// The port's own reason for a failure, or the run-time error of an invalid
// property value.
QString failure(const SerialPort& port) {
  const QString error = port.lastError();
  return error.isEmpty() ? RunErrMsg(380) : error;
}

// Moves a port to another number; false (and the port back on its old
// number, open again when it was) when that fails.
bool renumberPort(SerialPort& port, int number, QString* error) {
  const int old = port.commPort();
  const bool wasOpen = port.portOpen();
  PortClose(port);
  port.setCommPort(number);
  bool ok = port.commPort() == number;
  if (ok && wasOpen) ok = port.open();
  if (ok) return true;
  *error = failure(port);
  PortClose(port);
  port.setCommPort(old);
  if (wasOpen) port.open();
  return false;
}
}  // namespace

PortChoiceResult applyPortChoice(SerialPort& port, const PortLists& lists) {
  PortChoiceResult r;
  const int number = lists.chosenNumber();
  if (number != 0 && number != port.commPort() && !renumberPort(port, number, &r.error)) {
    r.rolledBack = true;
    return r;
  }
  if (!port.setSettings(lists.chosenSettings(port.settings()))) r.error = failure(port);
  return r;
}

bool CommErrChk() { return true; }

}  // namespace tv
