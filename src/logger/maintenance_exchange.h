#pragma once
// The maintenance windows' exchange with an instrument: the error-log and
// header collections and the command consoles send one command, then read
// the reply from their 100 ms receive tick, acknowledge each record (ended
// by ",") and the closing line (ended by CR) with ACK, hand them over and
// close the port when the reply is complete, when the window stops, or
// after more than 100 silent ticks.
//
// A collection counts silence from its last record; a console counts every
// silent tick of the exchange. A record and its closing CR that arrive
// together are handed over once, as the last text, with one ACK. The bytes
// waiting for a delimiter are bounded: a line that never ends ends the
// exchange as silence does.
#include <QByteArray>
#include <functional>

#include "link/link.h"
#include "link/link_exchange.h"

namespace tv {

class SerialPort;

// Opens a port for a maintenance window. On the model with both
// instruments the rain-side and wind-side port objects name one line: a line
// that the other object holds counts as already open (and is refused with
// the same message).
bool MaintenancePortOpen(SerialPort& port, SerialPort* other);

class MaintenanceExchange {
 public:
  enum class Mode {
    Collection,   // command and CR in two writes; a record resets the silence count
    Console,      // command and CR in one write; silence counts over the whole exchange
  };
  static constexpr int kIdleLimit = 100;   // the 101st silent tick ends the exchange

  // One received text: a record with its "," (last false), or the text
  // that closed the reply, without its CR (last true; a record whose CR came
  // with it keeps its ","). The closing text may be empty (a bare CR).
  std::function<void(const QByteArray& text, bool last)> onText;
  // The exchange ended (the port is closed by then).
  std::function<void(link::LinkEnd)> onEnd;

  // Sends the command on an open port. 'records' splits the reply at ","
  // as well (a console whose reply is one line leaves it off).
  void start(SerialPort& port, const QByteArray& command, Mode mode, bool records = true);
  void tick();
  // Ends the exchange now (the operator's stop, the window closes).
  void stop() { finish(link::LinkEnd::Stopped); }

  bool active() const { return port_ != nullptr; }
  link::LinkEnd result() const { return result_; }
  int idleTicks() const { return idle_; }

 private:
  void finish(link::LinkEnd why);
  SerialPort* port_ = nullptr;
  Mode mode_ = Mode::Console;
  link::Framer framer_;
  int idle_ = 0;
  link::LinkEnd result_ = link::LinkEnd::Running;
};

}  // namespace tv
