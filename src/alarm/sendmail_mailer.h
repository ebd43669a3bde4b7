#pragma once
// Alarm mail through the system's sendmail-compatible mailer: the complete
// message goes to "<mailer> -t -i" on its input, which takes the recipients
// from the To and Cc fields. The mailer is /usr/sbin/sendmail unless the
// section [Mail] of the program's settings file names another
// (Sendmail=/usr/bin/msmtp).
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/seams.h"

class QProcess;

namespace tv {

// The mailer program from the settings file, else /usr/sbin/sendmail.
QString configuredMailerProgram();

class SendmailMailer : public QObject, public MailSeam {
  Q_OBJECT
 public:
  // extraArgs go before "-t -i" (a configuration file, for one).
  explicit SendmailMailer(QString program = configuredMailerProgram(), QStringList extraArgs = {});
  ~SendmailMailer() override;

  // Waits for the mailer (at most the time-out) and reports its outcome.
  bool send(const MailMessage& message, QString* error) override;
  // Starts the mailer and returns; 'done' follows when it ended, failed to
  // start or ran past the time-out (then it is stopped).
  void sendAsync(const MailMessage& message, std::function<void(bool ok, const QString& error)> done) override;

  QString program() const { return program_; }
  QStringList arguments() const;
  int pending() const;
  // Lets mailers still running finish (at most 'ms'); used at exit.
  void waitForPending(int ms);

  // A mailer that neither ends nor fails within this time is stopped.
  int timeoutMs = 60000;

 private:
  QProcess* start(const MailMessage& message, QString* error);
  static QString outcome(QProcess& p, bool* ok);

  QString program_;
  QStringList extraArgs_;
  QList<QPointer<QProcess>> running_;
};

}  // namespace tv
