#pragma once
// Pieces the two wind exchanges (the wind screen's own line and the combined
// screen's shared line) run alike: the bounded wait count, keeping a line of
// the current reply, reading the "R2"/"R3" replies and taking the clock from
// a "T" reply, and the polling state with its sends.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/link.h"

namespace tv {
class SerialPort;
}

namespace tv::link {

// One more tick of a wait, held at the largest count.
void countUp(int16_t& n);

// Keeps 'text' after the first 'count' lines of the current reply (a line
// that followed them before is replaced).
void keepLine(QList<QByteArray>& buf, int32_t count, const QByteArray& text);

// Lines the record store holds (records and the closing line).
constexpr int kRecordStoreSize = 60001;

// Keeps a period record of the current reply and counts it. False when it
// is one too many: the store is full (room is kept for the closing line) or
// more records came than 'expected'.
bool keepRecord(QList<QByteArray>& buf, int32_t& count, int64_t expected, const QByteArray& text);

// A reading of the instrument: the reply to "R2" (the period average) or to
// "R3" (the instantaneous wind), in m/s and the direction code.
struct AnemoReading {
  bool peak = false;   // "R3"
  float value = 0;
  int16_t dir = 0;
};
// The reading in 'reply' to 'lastCmd'; nothing for a reply of the wrong
// length, with fields that are no numbers, or to another command.
std::optional<AnemoReading> anemoReading(const QByteArray& lastCmd, const QByteArray& reply);

// The polling side of a wind meter's line: what came in, the lines of the
// current reply (the records of a range collection counted against the
// count expected), the command last sent and the ticks waited for its reply.
class MeterPoll {
 public:
  const QByteArray& LastCmd() const { return lastCmd_; }
  int16_t WaitCnt() const { return waitCnt_; }
  int32_t RecCnt() const { return recCnt_; }
  int64_t RecMax() const { return recMax_; }
  // Received record lines and the closing line, with their delimiters.
  const QList<QByteArray>& RecBuf() const { return recBuf_; }

 protected:
  ~MeterPoll() = default;
  enum class Sent { PortClosed, Written, WriteFailed };
  // Sends 'cmd' on 'port', opening it first: what came in is dropped, a new
  // reply starts, 'parameter' makes the command's parameter (it may replace
  // the command, which becomes LastCmd) and the wait starts. A port that
  // will not open is closed again, with no command and no wait.
  Sent send(SerialPort& port, const QByteArray& cmd, const std::function<QByteArray(QByteArray& cmd)>& parameter);
  // A "," record of the reply: acknowledged and kept, the wait begun again;
  // false once it is one too many.
  bool takeRecord(SerialPort& port, const Frame& f);
  // The line that ends a reply: acknowledged and kept.
  void takeLine(SerialPort& port, const Frame& f);
  static void sendAck(SerialPort& port);

  Framer recv_{Framer::RecordsAndLines};
  QList<QByteArray> recBuf_;
  QByteArray lastCmd_;
  int16_t waitCnt_ = 0;
  int32_t recCnt_ = 0;
  int64_t recMax_ = 0;
};

}  // namespace tv::link
