/*
 * Runs one command-and-reply exchange from a window's timer: start() sends the command, tick()
 * feeds waiting bytes to the framer and passes finished texts to onText, and finish() closes the
 * port and reports through onEnd. A non-null port_ marks the exchange as running, so tick() and
 * finish() do nothing without it.
 */
#include "logger/maintenance_exchange.h"

#include <QList>

#include "link/port_helpers.h"
#include "common/msgbox.h"
#include "platform/commport.h"

namespace tv {

bool MaintenancePortOpen(SerialPort& port, SerialPort* other) {
  if (other && other != &port && other->portOpen() &&
      PortDevices::device(other->commPort()) == PortDevices::device(port.commPort())) {
    MsgDisp(portAlreadyOpenText(), MsgIconStop, portOpenTitle());
    return false;
  }
  return PortOpenEx(port);
}

void MaintenanceExchange::start(SerialPort& port, const QByteArray& command, Mode mode, bool records) {
  port_ = &port;
  mode_ = mode;
  framer_ = link::Framer(records ? link::Framer::RecordsAndLines : link::Framer::LinesOnly);
  idle_ = 0;
  result_ = link::LinkEnd::Running;
  link::writeCommand(port, command, {}, mode == Mode::Collection);
}

void MaintenanceExchange::tick() {
  if (!port_) return;
  // A port closed under the exchange (a download's end) has nothing waiting.
  if (port_->inBufferCount() <= 0) {
    if (++idle_ > kIdleLimit) finish(link::LinkEnd::Timeout);
    return;
  }
  framer_.append(port_->input());
  // Frames are gathered before they are handled because a record must look at the frame after it
  // to know whether it is the last text.
  QList<link::Frame> frames;
  while (framer_.hasFrame()) frames << framer_.take();
  const QByteArray ack(1, link::ACK);
  // onText may call stop(), which clears port_; the frames left over are then neither acknowledged
  // nor handed on.
  for (qsizetype i = 0; i < frames.size() && port_; ++i) {
    const link::Frame& f = frames[i];
    port_->output(ack);
    if (f.line) {
      if (onText) onText(f.body(), true);
      finish(link::LinkEnd::Complete);
      return;
    }
    // The record and the CR that closes the reply came in one read: one
    // text, the last.
    const bool closes = i + 1 < frames.size() && frames[i + 1].line && frames[i + 1].bare();
    if (onText) onText(f.text, closes);
    if (closes) {
      finish(link::LinkEnd::Complete);
      return;
    }
    if (mode_ == Mode::Collection) idle_ = 0;
  }
  if (port_ && framer_.overflowed()) finish(link::LinkEnd::Timeout);
}

void MaintenanceExchange::finish(link::LinkEnd why) {
  if (!port_) return;
  SerialPort* port = port_;
  // Cleared before onEnd runs, so a stop() from inside the callback finds nothing to end.
  port_ = nullptr;
  result_ = why;
  framer_.clear();
  PortClose(*port);
  if (onEnd) onEnd(why);
}

}  // namespace tv
