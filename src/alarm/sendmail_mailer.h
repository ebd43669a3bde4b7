#pragma once
// Alarm mail through the system's sendmail-compatible mailer: the complete
// message goes to "<mailer> -t -i" on its input, which takes the recipients
// from the To and Cc fields. The mailer is /usr/sbin/sendmail unless the
// section [Mail] of the program's settings file names another
// (Sendmail=/usr/bin/msmtp). The mailer runs as a started program
// (platform/started_program.h): in a process group of its own, ended with
// everything it started when it does not answer within the time-out, its
// output kept only as far as the notice of its failure needs it.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/seams.h"
#include "platform/started_program.h"

namespace tv {

// The mailer program from the settings file, else /usr/sbin/sendmail.
QString configuredMailerProgram();

// Why a mailer that ran did not take the mail: how it ended, then its own
// last words on its standard error.
QString mailerFailureText(const QString& program, const ProgramOutcome& outcome);

class SendmailMailer : public QObject, public MailSeam {
  Q_OBJECT
 public:
  // extraArgs go before "-t -i" (a configuration file, for one).
  explicit SendmailMailer(QString program = configuredMailerProgram(), QStringList extraArgs = {});
  ~SendmailMailer() override;

  // Starts the mailer and returns; 'done' follows when it ended, failed to
  // start or ran past the time-out (then it is ended with its group), with
  // the mailer's own reason for a failure (mailerFailureText). A mailer that
  // cannot be started at all is told at once.
  void sendAsync(const MailMessage& message, std::function<void(bool ok, const QString& error)> done) override;

  QString program() const { return program_; }
  QStringList arguments() const;
  int pending() const;
  // Lets mailers still running finish (at most 'ms').
  void waitForPending(int ms);

  // A mailer that neither ends nor fails within this time is ended, with
  // everything it started.
  int timeoutMs = 60000;
  // At the program's end a mail handed over just before still gets out:
  // the end waits this long for the mailers still running (the first of its
  // steps, platform/end_of_run.h), and then ends them with their groups.
  int exitWaitMs = 10000;

 private:
  QString program_;
  QStringList extraArgs_;
  QList<QPointer<StartedProgram>> running_;
};

}  // namespace tv
