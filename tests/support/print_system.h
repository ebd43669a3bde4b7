#pragma once
// Print systems on the loopback that a test starts, for the program's real
// print code (the print system's library, through Qt and the real printer
// seam) to meet in place of the computer's own:
// - one that speaks the print system's protocol (IPP over HTTP) for one
//   queue, "standin", its default: the queue takes jobs, accepts none, or
//   says it accepts them and refuses the job when it is handed over;
// - one that takes every connection and never answers (a hung print server);
// - one that is not there (every connection refused).
// While one stands, threads started after it use it (CUPS_SERVER), with a
// home of their own (no printer options of the machine's user); the test
// thread's own cached choice is reset. Taking it down closes every
// connection, so a thread still waiting in it comes back at once.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <memory>

namespace tvtest {

class StandInPrintSystem {
 public:
  enum class Kind { Accepting, Refusing, RefusingAtHandOver, Silent, Absent };
  explicit StandInPrintSystem(Kind kind);
  ~StandInPrintSystem();
  StandInPrintSystem(const StandInPrintSystem&) = delete;
  StandInPrintSystem& operator=(const StandInPrintSystem&) = delete;

  Kind kind() const { return kind_; }
  // "127.0.0.1:port".
  QByteArray server() const;
  // Documents handed over whole (a job the queue took).
  int documentsTaken() const { return documents_; }
  // Connections taken (a silent one's included).
  int connections() const { return connections_; }

 private:
  struct Server;
  Kind kind_;
  std::unique_ptr<Server> server_;
  std::atomic<int> documents_{0};
  std::atomic<int> connections_{0};
  QByteArray oldServer_, oldHome_;
  bool hadServer_ = false, hadHome_ = false;
};

// A name for each kind, for test messages.
const char* kindName(StandInPrintSystem::Kind kind);

}  // namespace tvtest
