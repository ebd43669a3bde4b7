#pragma once
// A scripted instrument on the far end of a pseudo-terminal.
//
// The program opens the terminal's device like any serial line (through a
// real CommPort); the simulator holds the other end. Tests tell it how to
// answer each command, then drive both sides by explicit calls: pump() reads
// what the program wrote, reacts, and sends what is due; the receivers'
// ticks read it. Like the real loggers, an answer made of several parts
// sends the next part only after the program's ACK and sends the same part
// again after a NAK. It can also stay silent (no answer), trickle bytes, or
// send anything raw.
//
// Waits are bounded and short: pump() waits only for bytes it knows are in
// flight (the program's writes through port(), its own writes towards the
// program).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tv {
class SerialPort;
}

namespace tvtest {

// The acknowledgement and refusal bytes of the line.
inline const QByteArray kAck(1, '\x06');
inline const QByteArray kNak(1, '\x15');

struct SimAnswer {
  // Sent one after the other.
  QList<QByteArray> parts;
  // Hold each part until the program's ACK; a NAK sends the part again.
  bool waitAck = true;
  // Trickle: 'bytesPerStep' bytes every 'pumpsPerStep' pumps (0: whole parts).
  int bytesPerStep = 0;
  int pumpsPerStep = 1;
  // Stop sending (silently) after this many parts (-1: all).
  int stopAfter = -1;
  // Parts that come out garbled the first time they are sent (a line
  // fault): part index -> the bytes sent instead. A NAK gets the true part.
  QMap<int, QByteArray> firstTry;

  // One reply line: text and CR.
  static SimAnswer line(const QByteArray& text);
  // Records each followed by ",", then the closing line (text and CR; a bare
  // CR when 'last' is empty).
  static SimAnswer records(const QList<QByteArray>& records, const QByteArray& last = {});
  SimAnswer& trickle(int bytes, int everyPumps) {
    bytesPerStep = bytes;
    pumpsPerStep = everyPumps;
    return *this;
  }
};

class InstrumentSim {
 public:
  InstrumentSim();
  ~InstrumentSim();
  InstrumentSim(const InstrumentSim&) = delete;
  InstrumentSim& operator=(const InstrumentSim&) = delete;

  bool isOpen() const { return master_ >= 0; }
  // The device the program opens.
  QString device() const { return device_; }

  // A port object of the program on this line: a real CommPort whose port
  // number is mapped to the device; the simulator learns of every write so
  // pump() can wait for it.
  std::shared_ptr<tv::SerialPort> port(int number = 1);

  // Script: the answer to a command (its text without the CR). An answer
  // is given again each time the command comes.
  void answer(const QByteArray& command, const SimAnswer& a);
  // A responder asked for every command without a scripted answer.
  void answerWith(std::function<std::optional<SimAnswer>(const QByteArray&)> f) { responder_ = std::move(f); }
  // Forget the answer in progress (the instrument falls silent).
  void hush();

  // Bytes written now, whatever the script says (garbage, unsolicited data).
  void send(const QByteArray& bytes);
  // One step of the instrument: read the program's bytes, react, send.
  void pump();
  // The program is about to have written n more bytes (called by port()).
  void expectFromProgram(int n) { *expectedShared_ += n; }

  // What the program sent.
  QByteArray received;              // every byte
  QList<QByteArray> commands;       // command texts, without the CR
  QList<QByteArray> events;         // "ACK", "NAK" and command texts, in order
  int acks = 0;
  int naks = 0;
  // What the simulator sent.
  QByteArray sent;

 private:
  void readProgram();
  void onByte(char c);
  void onCommand(const QByteArray& cmd);
  void sendDue();
  void writeRaw(const QByteArray& bytes);

  int master_ = -1;
  int slave_ = -1;   // held open so the line never hangs up
  QString device_;
  // Bytes the program wrote and we have not read (shared with its ports).
  std::shared_ptr<long long> expectedShared_;
  QByteArray cmdBuf_;

  QList<QPair<QByteArray, SimAnswer>> script_;
  std::function<std::optional<SimAnswer>(const QByteArray&)> responder_;
  std::optional<SimAnswer> current_;
  int part_ = 0;         // index of the part being sent
  int offset_ = 0;       // bytes of it sent
  bool waiting_ = false; // part sent, waiting for ACK/NAK
  int pumpCount_ = 0;
  QList<int> tried_;     // parts sent once already
};

}  // namespace tvtest
