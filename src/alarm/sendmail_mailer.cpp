/*
 * Hands each mail to an external mailer process and reports the outcome through a callback.
 * sendAsync checks the message and the program's existence, then starts a process object with the
 * formatted text as its input. The outcome comes back to a lambda, where mailerFailureText turns
 * it into operator text, empty on exit code 0. running_ holds guarded pointers to the process
 * objects, so that the end of the run can wait for them.
 */
#include "alarm/sendmail_mailer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSettings>

#include "alarm/mail_format.h"
#include "platform/end_of_run.h"

namespace tv {

QString configuredMailerProgram() {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"));
  const QString configured = s.value(QStringLiteral("Mail/Sendmail")).toString().trimmed();
  return configured.isEmpty() ? QStringLiteral("/usr/sbin/sendmail") : configured;
}

QString mailerFailureText(const QString& program, const ProgramOutcome& outcome) {
  QString what;
  QString said = outcome.errorTail;
  switch (outcome.end) {
    case ProgramOutcome::End::FailedToStart:
      what = QStringLiteral("ﾒｰﾗｰ %1 を起動できません。").arg(program);
      // No mailer ran, so the reason comes from errorString instead of the tail of its error
      // output.
      said = outcome.errorString;
      break;
    case ProgramOutcome::End::TimedOut:
      what = QStringLiteral("ﾒｰﾗｰが応答しません。");
      break;
    case ProgramOutcome::End::Crashed:
      what = QStringLiteral("ﾒｰﾗｰが異常終了しました。");
      break;
    case ProgramOutcome::End::Exited:
      if (outcome.exitCode == 0) return {};
      what = QStringLiteral("ﾒｰﾗｰがｴﾗｰ %1 で終了しました。").arg(outcome.exitCode);
      break;
  }
  return said.isEmpty() ? what : what + QStringLiteral("\r\n") + said;
}

SendmailMailer::SendmailMailer(QString program, QStringList extraArgs)
    : program_(std::move(program)), extraArgs_(std::move(extraArgs)) {
  atEndOfRun(EndOfRunStep::MailInFlight, this, [this] { waitForPending(exitWaitMs); });
}

SendmailMailer::~SendmailMailer() {
  // Done while program_ and running_ still exist; left to QObject, these children would be deleted
  // after both members.
  for (const QPointer<StartedProgram>& p : running_) delete p.data();
}

QStringList SendmailMailer::arguments() const { return extraArgs_ + QStringList{QStringLiteral("-t"), QStringLiteral("-i")}; }

int SendmailMailer::pending() const {
  int n = 0;
  for (const QPointer<StartedProgram>& p : running_)
    if (p && p->running()) ++n;
  return n;
}

void SendmailMailer::waitForPending(int ms) {
  // One deadline serves all mailers: with 10000 ms, if the first takes 4000, the second gets at
  // most 6000.
  QDeadlineTimer deadline(ms);
  for (const QPointer<StartedProgram>& p : running_)
    if (p && p->running()) p->waitForEnd(int(deadline.remainingTime()));
}

void SendmailMailer::sendAsync(const MailMessage& message, std::function<void(bool, const QString&)> done) {
  QString error;
  if (!checkMailMessage(message, &error)) {
    if (done) done(false, error);
    return;
  }
  // A file that is there but cannot be run says why when it fails to start.
  if (!QFileInfo::exists(program_)) {
    if (done) done(false, QStringLiteral("ﾒｰﾗｰ %1 が見つかりません。").arg(program_));
    return;
  }
  // Drop the entries of mailers that are gone.
  running_.removeIf([](const QPointer<StartedProgram>& q) { return q.isNull(); });
  auto* p = new StartedProgram(program_, arguments(), this);
  running_ << p;
  p->start(formatMailMessage(message), timeoutMs, [this, p, done = std::move(done)](const ProgramOutcome& o) {
    // Deletion is deferred because p is still delivering this callback. Until then its entry stays
    // in running_, which is why pending also asks running().
    p->deleteLater();
    const QString why = mailerFailureText(program_, o);
    if (done) done(o.ok(), why);
  });
}

}  // namespace tv
