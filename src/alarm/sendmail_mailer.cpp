#include "alarm/sendmail_mailer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <memory>

#include "alarm/mail_format.h"

namespace tv {

QString configuredMailerProgram() {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"));
  const QString configured = s.value(QStringLiteral("Mail/Sendmail")).toString().trimmed();
  return configured.isEmpty() ? QStringLiteral("/usr/sbin/sendmail") : configured;
}

SendmailMailer::SendmailMailer(QString program, QStringList extraArgs)
    : program_(std::move(program)), extraArgs_(std::move(extraArgs)) {
  // A mail handed over just before the exit still gets out.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { waitForPending(10000); });
}

SendmailMailer::~SendmailMailer() {
  for (const QPointer<QProcess>& p : running_) {
    if (!p) continue;
    p->disconnect(this);
    p->kill();
    p->waitForFinished(1000);
    delete p.data();
  }
}

QStringList SendmailMailer::arguments() const { return extraArgs_ + QStringList{QStringLiteral("-t"), QStringLiteral("-i")}; }

int SendmailMailer::pending() const {
  int n = 0;
  for (const QPointer<QProcess>& p : running_)
    if (p) ++n;
  return n;
}

void SendmailMailer::waitForPending(int ms) {
  for (const QPointer<QProcess>& p : running_)
    if (p && p->state() != QProcess::NotRunning) p->waitForFinished(ms);
}

QProcess* SendmailMailer::start(const MailMessage& message, QString* error) {
  if (!checkMailMessage(message, error)) return nullptr;
  if (!QFileInfo(program_).isExecutable()) {
    if (error) *error = QStringLiteral("ﾒｰﾗｰ %1 が見つかりません。").arg(program_);
    return nullptr;
  }
  auto* p = new QProcess(this);
  p->setProgram(program_);
  p->setArguments(arguments());
  p->start(QIODevice::ReadWrite);
  p->write(formatMailMessage(message));
  p->closeWriteChannel();
  return p;
}

QString SendmailMailer::outcome(QProcess& p, bool* ok) {
  *ok = false;
  if (p.error() == QProcess::FailedToStart)
    return QStringLiteral("ﾒｰﾗｰ %1 を起動できません。").arg(p.program());
  const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  if (p.exitStatus() != QProcess::NormalExit)
    return said.isEmpty() ? QStringLiteral("ﾒｰﾗｰが異常終了しました。") : said;
  if (p.exitCode() != 0)
    return said.isEmpty() ? QStringLiteral("ﾒｰﾗｰがｴﾗｰ %1 で終了しました。").arg(p.exitCode()) : said;
  *ok = true;
  return {};
}

bool SendmailMailer::send(const MailMessage& message, QString* error) {
  std::unique_ptr<QProcess> p(start(message, error));
  if (!p) return false;
  if (!p->waitForFinished(timeoutMs)) {
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(1000);
      if (error) *error = QStringLiteral("ﾒｰﾗｰが応答しません。");
      return false;
    }
  }
  bool ok = false;
  const QString why = outcome(*p, &ok);
  if (!ok && error) *error = why;
  return ok;
}

void SendmailMailer::sendAsync(const MailMessage& message, std::function<void(bool, const QString&)> done) {
  QString error;
  QProcess* p = start(message, &error);
  if (!p) {
    if (done) done(false, error);
    return;
  }
  // Drop the entries of mailers that are gone.
  running_.removeIf([](const QPointer<QProcess>& q) { return q.isNull(); });
  running_ << p;
  auto finished = std::make_shared<bool>(false);
  auto* timer = new QTimer(p);
  timer->setSingleShot(true);
  auto finish = [p, finished, done](bool ok, const QString& why) {
    if (*finished) return;
    *finished = true;
    p->deleteLater();
    if (done) done(ok, why);
  };
  connect(p, &QProcess::finished, this, [p, finish] {
    bool ok = false;
    const QString why = outcome(*p, &ok);
    finish(ok, why);
  });
  connect(p, &QProcess::errorOccurred, this, [p, finish](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      bool ok = false;
      finish(false, outcome(*p, &ok));
    }
  });
  connect(timer, &QTimer::timeout, this, [p, finish] {
    p->kill();
    finish(false, QStringLiteral("ﾒｰﾗｰが応答しません。"));
  });
  timer->start(timeoutMs);
}

}  // namespace tv
