/*
 * Keeps the state of polling a wind meter over a serial port. Each send drops earlier input and
 * lines, remembers the command and starts the wait. Records and closing lines are acknowledged
 * before they are stored, and the last command decides how a reading is parsed.
 */
#include "link/anemo_exchange.h"

#include <algorithm>
#include <limits>

#include "link/link.h"
#include "link/port_helpers.h"
#include "platform/commport.h"

namespace tv::link {

void countUp(int16_t& n) {
  if (n < std::numeric_limits<int16_t>::max()) ++n;
}

void keepLine(QList<QByteArray>& buf, int32_t count, const QByteArray& text) {
  // Anything after the counted lines is dropped first: 4 lines with a count of 3 become 3, then 4
  // again.
  buf.resize(std::min<qsizetype>(buf.size(), count));
  buf.append(text);
}

bool keepRecord(QList<QByteArray>& buf, int32_t& count, int64_t expected, const QByteArray& text) {
  // A count of 60000 is refused, leaving the last of the 60001 places free.
  if (count >= kRecordStoreSize - 1) return false;
  keepLine(buf, count, text);
  ++count;
  // A surplus record is still kept and counted: with 3 expected, the fourth returns false and
  // leaves the count at 4.
  return count <= expected;
}

std::optional<AnemoReading> anemoReading(const QByteArray& lastCmd, const QByteArray& reply) {
  if (lastCmd == AnemoAveCmd && reply.size() == kAnemoAveReplyLength) {
    if (const auto ave = parseAnemoAveValue(reply))
      return AnemoReading{false, tenthsToMetres(ave->average10), static_cast<int16_t>(ave->dirCode)};
  } else if (lastCmd == AnemoPeakCmd && reply.size() == kAnemoPeakReplyLength) {
    if (const auto peak = parseAnemoPeakReply(reply))
      return AnemoReading{true, tenthsToMetres(peak->speed10), static_cast<int16_t>(peak->dirCode)};
  }
  return std::nullopt;
}

// ---- polling state ---------------------------------------------------------

MeterPoll::Sent MeterPoll::send(SerialPort& port, const QByteArray& cmd,
                                const std::function<QByteArray(QByteArray& cmd)>& parameter) {
  recv_.clear();
  if (!PortOpen(port)) {
    PortClose(port);
    lastCmd_.clear();
    waitCnt_ = 0;
    return Sent::PortClosed;
  }
  recBuf_.clear();
  recCnt_ = 0;
  QByteArray command = cmd;
  const QByteArray param = parameter(command);
  // Taken after parameter() has run, since that may replace the command.
  lastCmd_ = command;
  const bool written = writeCommand(port, command, param);
  waitCnt_ = 1;
  return written ? Sent::Written : Sent::WriteFailed;
}

bool MeterPoll::takeRecord(SerialPort& port, const Frame& f) {
  sendAck(port);
  waitCnt_ = 1;
  return keepRecord(recBuf_, recCnt_, recMax_, f.text);
}

void MeterPoll::takeLine(SerialPort& port, const Frame& f) {
  sendAck(port);
  keepLine(recBuf_, recCnt_, f.text);
}

void MeterPoll::sendAck(SerialPort& port) { port.output(QByteArray(1, ACK)); }

}  // namespace tv::link
