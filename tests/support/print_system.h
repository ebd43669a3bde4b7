#pragma once
// Print systems on the loopback that a test starts, for the program's real
// print code (the print system's library, through Qt and the real printer
// seam) to meet in place of the computer's own:
// - one that speaks the print system's protocol (IPP over HTTP) for one
//   queue, "standin", its default: the queue takes jobs, accepts none, or
//   says it accepts them and refuses the job when it is handed over, or
//   takes jobs and refuses to list them, or answers every question at once
//   and holds the job handed over (its Create-Job, Send-Document,
//   Print-Job) until the test releases it, or makes the job and never
//   answers its document (Send-Document): the connection is dropped after
//   kDocumentSilenceMs, which the print system's library reads as it reads
//   the end of its own wait for the answer (a minute), the job left
//   waiting for its document ("job-incoming");
// - one that takes every connection and never answers (a hung print server);
// - one that is not there (every connection refused).
// Its jobs can be listed, all or those not done (Get-Jobs), with their
// state's reasons, and cancelled (Cancel-Job); a job not cancelled stays,
// as in a stopped queue. The queue is its default and in its list of
// queues unless the test says otherwise; its home may hold the user's
// printer options (.cups/lpoptions).
// While one stands, threads started after it use it (CUPS_SERVER), with a
// home of their own (no printer options of the machine's user); the test
// thread's own cached choice is reset. Taking it down closes every
// connection, so a thread still waiting in it comes back at once.
//
// Its watchdog: a test still waiting on it after 'watchdogMs' (a print
// system asked on the screens' thread, a job never released) fails by name,
// and the print system lets go: every connection is closed, new ones too,
// and held jobs are refused, so whoever waited in it comes back.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace tvtest {

class StandInPrintSystem {
 public:
  enum class Kind {
    Accepting,
    Refusing,
    RefusingAtHandOver,
    NotListingJobs,
    HoldingTheJob,
    SilentAtTheDocument,
    Silent,
    Absent
  };
  static constexpr int kWatchdogMs = 10000;
  static constexpr int kDocumentSilenceMs = 300;
  explicit StandInPrintSystem(Kind kind, int watchdogMs = kWatchdogMs);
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
  // Requests of a job being held now (HoldingTheJob), and the release of
  // those held and of all that come after: taken, or refused as by a queue
  // that stopped accepting jobs meanwhile (nothing is made of them); and
  // holding again, what comes from now on.
  int jobRequestsHeld() const { return held_; }
  void releaseJobs();
  void refuseJobs();
  void holdJobs();
  // Jobs with their document whole that were not cancelled, and the names
  // of every job made (job-name), in order.
  int jobsInQueue() const;
  int jobsCancelled() const;
  QStringList jobNames() const;
  // For every job made, in order, whether it was cancelled.
  QList<bool> cancelled() const;
  // Whether the print system names its queue as its default, and lists it
  // among its queues (it is still found by its name).
  void setServerDefault(bool named);
  void setListed(bool listed);
  // The home of the threads that use it.
  QString home() const;
  // True once the watchdog let go.
  bool watchdogFired() const { return fired_; }

 private:
  struct Server;
  Kind kind_;
  std::unique_ptr<Server> server_;
  std::atomic<int> documents_{0};
  std::atomic<int> connections_{0};
  std::atomic<int> held_{0};
  std::atomic<bool> fired_{false};
  std::atomic<bool> serverDefault_{true};
  std::atomic<bool> listed_{true};
  QByteArray oldServer_, oldHome_;
  bool hadServer_ = false, hadHome_ = false;
};

// A name for each kind, for test messages.
const char* kindName(StandInPrintSystem::Kind kind);

}  // namespace tvtest
