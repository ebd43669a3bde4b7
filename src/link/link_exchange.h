#pragma once
// The receiving sides of the instrument exchanges, as state machines over a
// port and an explicit 100 ms tick. A window opens the port (PortOpen,
// PortOpenEx), starts an exchange, and calls tick() from its receive timer
// (LinkTimer below, or its own timer); the exchange writes ACK and NAK,
// hands over what it received, and closes the port when it ends.
//
// Every exchange ends: by its reply, by its time-out, by the operator's
// stop, or when the line sends more than a record's worth of bytes without a
// delimiter (that ends it as a time-out). Nothing it holds grows without
// bound.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "link/link.h"

namespace tv {

class SerialPort;

namespace link {

enum class LinkEnd {
  Running,   // not ended (or never started)
  Complete,  // the closing line arrived
  Timeout,   // the line stayed silent, or sent garbage without end
  TooMany,   // the record limit was reached
  Stopped,   // stopped by the program (operator, window closed)
};

// Common part: port, framing, end.
class Exchange {
 public:
  virtual ~Exchange() = default;
  bool active() const { return port_ != nullptr; }
  LinkEnd result() const { return result_; }
  // Called when the exchange ends (the port is closed by then).
  std::function<void(LinkEnd)> onEnd;
  // Ends the exchange now: closes the port.
  void stop() { finish(LinkEnd::Stopped); }

 protected:
  void begin(SerialPort& port, Framer::Split split);
  // Reads what the port holds into the framer; false when nothing waited.
  bool receive();
  void reply(char c);
  void finish(LinkEnd why);
  SerialPort* port_ = nullptr;
  Framer framer_;
  LinkEnd result_ = LinkEnd::Running;
};

// A command and its reply (the consoles): one line, or with 'records' a
// series of "," records closed by a line (peak buffers). Each record and
// the line are acknowledged before they are handed over. Ticks without
// characters are counted, and arriving characters do not reset the count:
// past 100 of them the exchange ends, silently.
class ReplyExchange : public Exchange {
 public:
  static constexpr int kIdleLimit = 100;
  std::function<void(const QByteArray& record)> onRecord;   // without its ","
  std::function<void(const QByteArray& line)> onLine;       // without its CR
  void start(SerialPort& port, const QByteArray& command, const QByteArray& parameter = {},
             bool records = false);
  void tick();
  int idleTicks() const { return idle_; }

 private:
  int idle_ = 0;
};

// Collections and logger downloads: records until the closing line. A
// record resets the idle count; 'idleLimit' ticks without characters end it
// as a time-out (101 for the collections and the rain download, 51 for the
// wind download); with 'maxLines' the exchange ends once that many records
// and lines have come.
class CollectionExchange : public Exchange {
 public:
  std::function<void(const QByteArray& record)> onRecord;   // without its ","
  std::function<void(const QByteArray& line)> onLine;       // without its CR
  void start(SerialPort& port, const QByteArray& command, const QByteArray& parameter, bool twoWrites,
             int idleLimit, int maxLines = 0);
  void tick();
  int idleTicks() const { return idle_; }
  int lines() const { return lines_; }

 private:
  int idle_ = 0;
  int idleLimit_ = 101;
  int maxLines_ = 0;
  int lines_ = 0;
};

// A wait for one line on a port whose command was sent already (the clock
// synchronisation): the wait counter starts at 1 and the wait ends once it
// has reached 'limit' (50, about five seconds). The line is acknowledged
// before it is handed over.
class LineWait : public Exchange {
 public:
  std::function<void(const QByteArray& line)> onLine;   // without its CR
  void start(SerialPort& port, int limit);
  void tick();

 private:
  int wait_ = 0;
  int limit_ = 50;
};

// History fetch from the rain logger ("G"/"F" and a range). The logger
// sends its records each after the program's ACK; a record not complete
// within 100 ticks of the previous one is asked again with NAK, three times
// at most; the fourth such wait ends the attempt. The shared countdown
// (lowered by the main window's tick) is set to 50 when the command is
// sent and to 100 whenever characters arrive; at 0 the attempt ends too.
// Four attempts, each sending the command again; then a time-out.
//
// Records are kept with their delimiter; a closing line that holds a record
// is kept as the last record, a bare CR is not.
class HistoryFetch : public Exchange {
 public:
  static constexpr int kWaitLimit = 100;
  static constexpr int kRepeats = 3;
  static constexpr int kAttempts = 4;
  static constexpr int16_t kCommWaitSent = 50;
  static constexpr int16_t kCommWaitReceived = 100;
  static constexpr int kStoreSize = 60001;

  std::function<void(const QByteArray& record)> onRecord;   // each "," record, with its ","
  std::function<void(const QString& line)> onRetry;        // "RecvData = ...  Retry = n"
  // Asked when an attempt has ended: false stops the fetch (the operator
  // stopped meanwhile).
  std::function<bool()> stillWanted;

  void start(SerialPort& port, const QByteArray& commandWithParameter, int16_t& commWaitCnt);
  // One attempt and no shared countdown (the combined screen's fetch): the
  // fourth wait for a record, or more records than the store holds, end it
  // as a time-out.
  void startOnce(SerialPort& port, const QByteArray& commandWithParameter);
  void tick();
  const QList<QByteArray>& records() const { return records_; }
  int attempt() const { return attempt_; }   // 0..3

 private:
  void send();
  void attemptEnded();
  int16_t* commWait_ = nullptr;
  int attempts_ = kAttempts;
  QByteArray command_;
  QList<QByteArray> records_;
  int wait_ = 0;
  int repeats_ = 0;
  int attempt_ = 0;
};

// The receive timer of a window that runs an exchange: every 100 ms it
// calls its handler; a tick that is still running (a message box shown
// from it) is not entered again.
class LinkTimer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 100;
  explicit LinkTimer(std::function<void()> handler, QObject* parent = nullptr);
  void start() { timer_.start(); }
  void stop() { timer_.stop(); }
  bool isActive() const { return timer_.isActive(); }
  int interval() const { return timer_.interval(); }
  // The timer's handler (tests call it instead of waiting).
  void timeout();

 private:
  QTimer timer_;
  std::function<void()> handler_;
  bool inTick_ = false;
};

}  // namespace link
}  // namespace tv
