#pragma once
// A program the station starts and does not wait on (the mailer, the
// restart command). It runs in a process group of its own, so that at its
// time-out, and when the station's program ends while it still runs, it
// is ended together with everything it started. What it writes costs next
// to nothing: its standard output goes nowhere, and of its standard error
// only the last few kilobytes are kept, read as they come, for the notice
// of its failure.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;
class QTimer;

namespace tv {

// How a started program ended.
struct ProgramOutcome {
  enum class End {
    Exited,         // it ended by itself with exitCode
    Crashed,        // a signal ended it
    FailedToStart,  // it never ran
    TimedOut,       // it ran past its time-out and was ended, with its group
  };
  End end = End::Exited;
  int exitCode = 0;
  // The last of what it wrote on its standard error, trimmed: at most
  // StartedProgram::kErrorTailLines whole lines from its last
  // StartedProgram::kErrorTailBytes bytes, each cut to
  // StartedProgram::kErrorLineChars characters.
  QString errorTail;
  // The system's words for what went wrong (why it did not start, that it
  // timed out); by itself no more than "Unknown error" for a program that
  // ran.
  QString errorString;
  bool ok() const { return end == End::Exited && exitCode == 0; }
};

class StartedProgram : public QObject {
 public:
  // The most of a program's standard error kept (its last bytes).
  static constexpr qsizetype kErrorTailBytes = 4096;
  // The most of its last lines that tell its failure, and the most of each
  // line (a longer one is cut, marked by an ellipsis).
  static constexpr qsizetype kErrorTailLines = 10;
  static constexpr qsizetype kErrorLineChars = 120;
  using Done = std::function<void(const ProgramOutcome&)>;

  StartedProgram(QString program, QStringList arguments, QObject* parent = nullptr);
  // A program that still runs is ended with its group; 'done' is not called.
  ~StartedProgram() override;

  // Starts the program with 'input' on its standard input (closed after
  // it). 'done' is called once: when the program ended, did not start, or
  // ran past timeoutMs, which ends it with everything in its group. It is
  // called from the event loop, or from start() for a program that could
  // not start at all, or from waitForEnd().
  void start(const QByteArray& input, int timeoutMs, Done done);
  // Waits at most 'ms' for the outcome (blocking: for the end of the
  // station's program, and for callers that must have the answer at once);
  // true when 'done' was called. A wait that reaches the time-out ends in
  // it: waiting the whole time-out always has the outcome.
  bool waitForEnd(int ms);
  // True from start() until 'done' was called (or the program was ended).
  bool running() const;
  // Ends the program and everything in its group now, without an outcome:
  // the station's program ends (the last step of its end, platform/
  // end_of_run.h, does it for every started program).
  void end();

  // The process id the program had (0 before it started); its process group
  // has the same id. For the program's own checks and for tests.
  qint64 processId() const { return pid_; }

 private:
  void finish(ProgramOutcome outcome);
  // Ran past its time-out: ended with its group, and told so.
  void timeOut();
  // Takes what waits on its standard error into the kept tail.
  void readErrorOutput();
  QString errorText() const;
  ProgramOutcome exitOutcome();
  // Ends the program's whole group (and the program) and reaps it; its
  // outcome is no longer reported.
  void killGroup();

  QString program_;
  QStringList arguments_;
  QProcess* process_ = nullptr;
  QTimer* timer_ = nullptr;
  QDeadlineTimer deadline_;   // the time-out, for a blocking wait
  QByteArray errorTail_;
  bool errorCut_ = false;   // bytes before errorTail_ were dropped
  qint64 pid_ = 0;
  Done done_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace tv
