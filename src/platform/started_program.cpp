// A started program in a process group of its own, with its output bounded
// and its group ended at a time-out and at the end of the station's program.
#include "platform/started_program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <climits>

#include <signal.h>
#include <unistd.h>

#include "platform/end_of_run.h"

namespace tv {

StartedProgram::StartedProgram(QString program, QStringList arguments, QObject* parent)
    : QObject(parent), program_(std::move(program)), arguments_(std::move(arguments)) {
  // Still running at the program's end, after the waits for what may yet
  // finish: ended with its group.
  atEndOfRun(EndOfRunStep::StartedPrograms, this, [this] { end(); });
}

StartedProgram::~StartedProgram() { end(); }

void StartedProgram::start(const QByteArray& input, int timeoutMs, Done done) {
  if (started_) return;
  started_ = true;
  done_ = std::move(done);
  process_ = new QProcess(this);
  process_->setProgram(program_);
  process_->setArguments(arguments_);
  process_->setStandardOutputFile(QProcess::nullDevice());
  // A group of its own: whatever it starts can be ended with it.
  process_->setChildProcessModifier([] { ::setpgid(0, 0); });
  connect(process_, &QProcess::readyReadStandardError, this, [this] { readErrorOutput(); });
  connect(process_, &QProcess::finished, this, [this] { finish(exitOutcome()); });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    ProgramOutcome o;
    o.end = ProgramOutcome::End::FailedToStart;
    o.errorString = process_->errorString();
    finish(o);
  });
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { timeOut(); });
  timer_->start(timeoutMs);
  deadline_.setRemainingTime(timeoutMs);
  process_->start(QIODevice::ReadWrite);
  if (finished_) return;
  pid_ = process_->processId();
  if (!input.isEmpty()) process_->write(input);
  process_->closeWriteChannel();
}

bool StartedProgram::waitForEnd(int ms) {
  if (!started_ || finished_) return finished_;
  const int left = int(std::clamp<qint64>(deadline_.remainingTime(), 0, INT_MAX));
  if (!process_->waitForFinished(std::min(ms, left)) && !finished_ && left <= ms) timeOut();
  return finished_;
}

void StartedProgram::timeOut() {
  if (finished_) return;
  ProgramOutcome o;
  o.end = ProgramOutcome::End::TimedOut;
  readErrorOutput();
  o.errorTail = errorText();
  // The words the system gives a wait that ran out.
  o.errorString = QCoreApplication::translate("QProcess", "Process operation timed out");
  killGroup();
  finish(o);
}

bool StartedProgram::running() const { return started_ && !finished_; }

void StartedProgram::end() {
  if (!started_ || finished_) return;
  finished_ = true;
  done_ = nullptr;
  if (timer_) timer_->stop();
  killGroup();
}

void StartedProgram::finish(ProgramOutcome outcome) {
  if (finished_) return;
  finished_ = true;
  timer_->stop();
  // 'done' may let go of this object (deleteLater).
  const Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(outcome);
}

void StartedProgram::readErrorOutput() {
  if (!process_) return;
  errorTail_ += process_->readAllStandardError();
  if (errorTail_.size() > kErrorTailBytes) {
    errorTail_.remove(0, errorTail_.size() - kErrorTailBytes);
    errorCut_ = true;
  }
}

QString StartedProgram::errorText() const {
  QByteArray bytes = errorTail_;
  // The first line of a tail that was cut is a part of a line.
  if (errorCut_) {
    const qsizetype nl = bytes.indexOf('\n');
    if (nl >= 0 && nl + 1 < bytes.size()) bytes.remove(0, nl + 1);
  }
  QStringList lines = QString::fromLocal8Bit(bytes).trimmed().split(u'\n');
  if (lines.size() > kErrorTailLines) lines = lines.mid(lines.size() - kErrorTailLines);
  // A notice of a few lines, each that fits a box on the screen.
  for (QString& line : lines)
    if (line.size() > kErrorLineChars) line = line.left(kErrorLineChars) + u'…';
  return lines.join(u'\n').trimmed();
}

ProgramOutcome StartedProgram::exitOutcome() {
  readErrorOutput();
  ProgramOutcome o;
  o.end = process_->exitStatus() == QProcess::CrashExit ? ProgramOutcome::End::Crashed
                                                         : ProgramOutcome::End::Exited;
  o.exitCode = process_->exitCode();
  o.errorTail = errorText();
  o.errorString = process_->errorString();
  return o;
}

void StartedProgram::killGroup() {
  if (!process_) return;
  // Its outcome is no longer wanted.
  process_->disconnect(this);
  if (process_->state() == QProcess::NotRunning) return;
  if (process_->state() == QProcess::Starting) process_->waitForStarted(1000);
  const qint64 pid = process_->processId();
  if (pid > 1) {
    // The id of its group stays taken while the program is not reaped, and
    // the QProcess reaps it only below: the group signalled is surely its.
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    // One that had no time yet to make its group.
    ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
  process_->waitForFinished(1000);
}

}  // namespace tv
