// One alarm mail all the way: through a real sendmail-compatible mailer
// (msmtp, with a configuration of this test's own) into an SMTP sink on
// the loopback interface that the test starts and stops. And the mailer as
// a started program: stand-in mailers that fail, cannot run or hang.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <optional>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "alarm/alarm_mail.h"
#include "alarm/mail_format.h"
#include "alarm/sendmail_mailer.h"
#include "common/app_state.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/stand_in.h"

using namespace tv;

namespace {

const QString kMsmtp = QStringLiteral("/usr/bin/msmtp");
const QString kPython = QStringLiteral("/usr/bin/python3");

// Binding to port 0 lets the system pick a free port, which getsockname then reads back. The
// socket is closed before the return so that the sink can bind the same number. A result of 0
// means that no port was found.
int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// A completed TCP connection is enough to show that the sink listens; it is closed again without a
// word of SMTP.
bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// The value of a header field (folded lines joined) of a printed message.
QString headerField(const QStringList& lines, const QString& name) {
  // Only the header is searched, as the first empty line ends the loop. A continuation line keeps
  // its leading blank, so "Cc: a," followed by " b" reads "a, b". If a field occurs twice, the
  // later one wins.
  QString value;
  bool in = false;
  for (const QString& l : lines) {
    if (l.isEmpty()) break;
    if (in && (l.startsWith(u' ') || l.startsWith(u'\t'))) {
      value += l;
      continue;
    }
    in = l.startsWith(name + u':', Qt::CaseInsensitive);
    if (in) value = l.mid(name.size() + 1);
  }
  return value.trimmed();
}

// Decodes a text of UTF-8 "B" encoded words.
QString decodeWords(const QString& text) {
  // The bytes of all words are joined before the UTF-8 decoding. One word that is not encoded
  // makes the function hand back the whole text as it came.
  QByteArray bytes;
  for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) {
    if (!w.startsWith(QStringLiteral("=?UTF-8?B?"), Qt::CaseInsensitive) || !w.endsWith(QStringLiteral("?=")))
      return text;
    // The opening "=?UTF-8?B?" is 10 characters and the closing "?=" 2, hence 12 off the length.
    bytes += QByteArray::fromBase64(w.mid(10, w.size() - 12).toLatin1());
  }
  return QString::fromUtf8(bytes);
}

// Gives each test its own sink process on a fresh port and a mailer configuration that points to
// it. The tests are skipped, not failed, where the tools for this are not installed.
class AlarmMailDeliveryTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!QFileInfo(kMsmtp).isExecutable() || !QFileInfo(kPython).isExecutable())
      GTEST_SKIP() << "msmtp or python3 missing (scripts/deps.sh test installs them)";
    port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Python buffers its output in blocks when it writes to a pipe; without this the printed
    // message could stay in the sink until it ends.
    env.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    sink.setProcessEnvironment(env);
    sink.setProcessChannelMode(QProcess::MergedChannels);
    // The sink prints each message it receives on its standard output, which is where the test
    // reads it. The -n option keeps it from changing to another user, which an ordinary account
    // may not do.
    sink.start(kPython, {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1:%1").arg(port)});
    ASSERT_TRUE(sink.waitForStarted(5000));
    bool up = false;
    // Being started does not mean listening yet. Up to 200 tries with 50 ms between them give the
    // sink about 10 seconds, and the loop ends early once the process is seen to have stopped, for
    // example because Python lacks the module.
    for (int i = 0; i < 200 && !up; ++i) {
      up = accepts(port);
      if (!up) {
        if (sink.state() == QProcess::NotRunning) break;
        QThread::msleep(50);
      }
    }
    if (!up) GTEST_SKIP() << "the SMTP sink did not start: " << sink.readAll().toStdString();

    config = path(QStringLiteral("msmtprc"));
    // msmtp writes one line per mail here; the delivery test reads the envelope's recipients and
    // the exit code from it.
    log = path(QStringLiteral("msmtp.log"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("defaults\nauth off\ntls off\nlogfile %1\n"
                           "account default\nhost 127.0.0.1\nport %2\nfrom station@localhost\n")
                .arg(log)
                .arg(port)
                .toUtf8());
    // Closed before any mailer starts, so that the whole text is on disk when msmtp reads it.
    f.close();
    // msmtp reads only a configuration that no one else may read.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  void TearDown() override {
    // This also runs after a skip in SetUp, when the sink may never have been started. A sink that
    // ignores the polite request for 3 seconds is killed, so no process is left behind for the
    // next test.
    if (sink.state() != QProcess::NotRunning) {
      sink.terminate();
      if (!sink.waitForFinished(3000)) {
        sink.kill();
        sink.waitForFinished(3000);
      }
    }
    ProgramTest::TearDown();
  }
  int port = 0;
  QProcess sink;
  QString config, log;
  // Collects the sink's output over several reads, since a message can arrive in pieces.
  QByteArray printed;
};

TEST_F(AlarmMailDeliveryTest, TheAlarmMailArrivesThroughTheSystemMailer) {
  // The -C option makes msmtp read this test's configuration in place of the user's own.
  auto mailer = std::make_shared<SendmailMailer>(kMsmtp, QStringList{QStringLiteral("-C"), config});
  seams().mail = mailer;
  SettingVars& v = vars();
  // -1 switches a recipient on and 0 off. Entry 0 is the main recipient and the later ones are
  // copies, so this mail has one To and one Cc address.
  v.MailFlag = {-1, 0, -1, 0, 0, 0};
  v.MailName[0] = QStringLiteral("観測 太郎");
  v.MailAdrs[0] = QStringLiteral("taro@example.com");
  v.MailName[2] = QStringLiteral("Night Ops");
  v.MailAdrs[2] = QStringLiteral("night@example.com");
  app().AlarmMailText = QStringLiteral("積算2次警報  1時間  2.0mm\r\n連続1次警報  10分  5.5mm\r\n");

  MailLogon(MailSide::Rain);
  AlarmMailSend(MailSide::Rain, DateTime::fromDate(QDate(2024, 5, 1)), QStringLiteral("12:34"), false);
  // The wait runs the event loop, through which the end of the mailer process is noticed.
  ASSERT_TRUE(QTest::qWaitFor([] { return !mailSendState().inFlight; }, 30000));
  EXPECT_EQ(mailSendState().reports, 0) << mailSendState().lastFailure.toStdString();
  EXPECT_TRUE(app().AlarmMailText.isEmpty());

  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        // The mailer's success and the sink's printing are separate events, so the test waits for
        // the end marker and not just for the outcome.
        printed += sink.readAll();
        return printed.contains("------------ END MESSAGE ------------");
      },
      10000))
      << printed.constData();
  const QString all = QString::fromUtf8(printed);
  const int from = all.indexOf(QStringLiteral("---------- MESSAGE FOLLOWS ----------"));
  const int to = all.indexOf(QStringLiteral("------------ END MESSAGE ------------"));
  ASSERT_GE(from, 0);
  // The marker line itself is dropped. Carriage returns go too, as otherwise the blank line after
  // the header would not compare as empty.
  const QStringList lines = all.mid(from, to - from).split(u'\n').mid(1).replaceInStrings(QStringLiteral("\r"), QString());

  const QString toField = headerField(lines, QStringLiteral("To"));
  EXPECT_TRUE(toField.endsWith(QStringLiteral("<taro@example.com>"))) << toField.toStdString();
  // The name in Japanese travels as encoded words in front of the address, while the plain ASCII
  // name in the next check is merely quoted.
  EXPECT_EQ(decodeWords(toField.left(toField.indexOf(u'<')).trimmed()), QStringLiteral("観測 太郎"));
  EXPECT_EQ(headerField(lines, QStringLiteral("Cc")), QStringLiteral("\"Night Ops\" <night@example.com>"));
  EXPECT_EQ(decodeWords(headerField(lines, QStringLiteral("Subject"))), QStringLiteral("2024/05/01  12:34の警報ﾒｰﾙ"));
  EXPECT_EQ(headerField(lines, QStringLiteral("Content-Type")), QStringLiteral("text/plain; charset=UTF-8"));

  // The body: base64 after the blank line (the sink adds its peer line).
  const int blank = lines.indexOf(QString());
  // At 0 there would be no header at all, and below 0 no blank line to find the body by.
  ASSERT_GT(blank, 0);
  QByteArray b64;
  for (const QString& l : lines.mid(blank + 1))
    if (!l.startsWith(QStringLiteral("X-Peer:"))) b64 += l.trimmed().toLatin1();
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(b64)),
            QStringLiteral("積算2次警報  1時間  2.0mm\r\n連続1次警報  10分  5.5mm\r\n"));

  // Both recipients were on the envelope.
  QFile logFile(log);
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(logFile.readAll());
  EXPECT_TRUE(logged.contains(QStringLiteral("recipients=taro@example.com,night@example.com"))) << logged.toStdString();
  EXPECT_TRUE(logged.contains(QStringLiteral("exitcode=EX_OK"))) << logged.toStdString();
}

TEST_F(AlarmMailDeliveryTest, AMailerThatFailsIsReportedAndTheTextStays) {
  // The mailer's server is gone.
  sink.terminate();
  // Waiting for the end makes sure that the port is closed before the mailer tries to connect.
  sink.waitForFinished(5000);
  seams().mail = std::make_shared<SendmailMailer>(kMsmtp, QStringList{QStringLiteral("-C"), config});
  vars().MailFlag[0] = -1;
  vars().MailAdrs[0] = QStringLiteral("taro@example.com");
  app().AlarmMailText = QStringLiteral("積算1次警報  1時間  10.0mm\r\n");
  AlarmMailSend(MailSide::Rain, DateTime::fromDate(QDate(2024, 5, 1)), QStringLiteral("12:34"), false);
  ASSERT_TRUE(QTest::qWaitFor([] { return !mailSendState().inFlight; }, 30000));
  EXPECT_EQ(mailSendState().reports, 1);
  EXPECT_FALSE(mailSendState().lastFailure.isEmpty());
  // The unsent line is back in the queue unchanged, ready for the next minute's mail.
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("積算1次警報  1時間  10.0mm\r\n"));
}

TEST(SendmailMailer, AMissingMailerIsReportedWithoutStartingAnything) {
  SendmailMailer mailer(QStringLiteral("/nonexistent/sendmail"));
  MailMessage m;
  m.toAddress = QStringLiteral("taro@example.com");
  std::optional<std::pair<bool, QString>> outcome;
  // The callback writes to a local variable by reference, which works here because it is called
  // before sendAsync returns.
  mailer.sendAsync(m, [&](bool ok, const QString& why) { outcome = std::make_pair(ok, why); });
  ASSERT_TRUE(outcome.has_value());   // told at once
  EXPECT_FALSE(outcome->first);
  EXPECT_TRUE(outcome->second.contains(QStringLiteral("/nonexistent/sendmail")));
  EXPECT_EQ(mailer.pending(), 0);
  // With no arguments given, the mailer gets the sendmail pair: -t takes the recipients from the
  // header, and -i keeps a line with a single dot from ending the message.
  EXPECT_EQ(mailer.arguments(), (QStringList{QStringLiteral("-t"), QStringLiteral("-i")}));
}

TEST(SendmailMailer, AFailureTellsHowTheMailerEndedAndItsOwnWords) {
  using End = ProgramOutcome::End;
  struct Case {
    const char* name;
    ProgramOutcome outcome;
    QString text;
  };
  const QString program = QStringLiteral("/usr/local/bin/mailer");
  // An exit status of 0 gives an empty text, which means success, even if the mailer printed a
  // warning. For other ends the mailer's own words follow on a second line when there are any. The
  // system's error text is used only when the program could not be started: "Unknown error" and
  // the time-out text are left out.
  const Case cases[] = {
      {"taken", {End::Exited, 0, QStringLiteral("warning"), {}}, QString()},
      {"refused with a reason", {End::Exited, 75, QStringLiteral("cannot connect ... Connection refused"), {}},
       QStringLiteral("ﾒｰﾗｰがｴﾗｰ 75 で終了しました。\r\ncannot connect ... Connection refused")},
      {"refused without a word", {End::Exited, 1, {}, QStringLiteral("Unknown error")},
       QStringLiteral("ﾒｰﾗｰがｴﾗｰ 1 で終了しました。")},
      {"killed", {End::Crashed, 9, QStringLiteral("going"), {}}, QStringLiteral("ﾒｰﾗｰが異常終了しました。\r\ngoing")},
      {"hanging", {End::TimedOut, 0, {}, QStringLiteral("Process operation timed out")},
       QStringLiteral("ﾒｰﾗｰが応答しません。")},
      {"not runnable", {End::FailedToStart, 0, {}, QStringLiteral("execve: Permission denied")},
       QStringLiteral("ﾒｰﾗｰ /usr/local/bin/mailer を起動できません。\r\nexecve: Permission denied")},
  };
  for (const Case& c : cases) EXPECT_EQ(mailerFailureText(program, c.outcome), c.text) << c.name;
}

class StandInMailerTest : public tvtest::ProgramTest {
 protected:
  // Sends one mail through 'program' (time-out 'timeoutMs'); the outcome.
  std::pair<bool, QString> sendThrough(SendmailMailer& mailer) {
    MailMessage m;
    m.toAddress = QStringLiteral("taro@example.com");
    m.subject = QStringLiteral("subject");
    m.body = QStringLiteral("body");
    std::optional<std::pair<bool, QString>> outcome;
    mailer.sendAsync(m, [&](bool ok, const QString& why) { outcome = std::make_pair(ok, why); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    // If no answer came, the fallback reports success, so that the callers' EXPECT_FALSE fails as
    // well and cannot pass by accident.
    return outcome.value_or(std::make_pair(true, QString()));
  }
};

TEST_F(StandInMailerTest, AMailerThatFailsGivesItsReasonAndExitStatus) {
  const QString script = path(QStringLiteral("mailer.sh"));
  // The script reads the whole mail before it fails, so the exit status decides the outcome and
  // not a broken pipe. The line break that echo adds is absent from the expected reason.
  tvtest::writeScript(script, "cat > /dev/null\necho 'cannot connect ... Connection refused' >&2\nexit 75");
  SendmailMailer mailer(script);
  const auto [ok, why] = sendThrough(mailer);
  EXPECT_FALSE(ok);
  EXPECT_EQ(why, QStringLiteral("ﾒｰﾗｰがｴﾗｰ 75 で終了しました。\r\ncannot connect ... Connection refused"));
}

TEST_F(StandInMailerTest, AMailerThatIsThereButCannotRunSaysSo) {
  const QString plain = path(QStringLiteral("mailer"));
  tvtest::writeBytes(plain, "#!/bin/sh\nexit 0\n");
  // A plain file and a directory both exist, so the text has to be the one for a failed start and
  // must not claim that the program was not found.
  for (const QString& program : {plain, tmp.path()}) {
    SendmailMailer mailer(program);
    const auto [ok, why] = sendThrough(mailer);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(why.startsWith(QStringLiteral("ﾒｰﾗｰ %1 を起動できません。").arg(program))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("見つかりません"))) << why.toStdString();
  }
}

TEST_F(StandInMailerTest, AHangingMailerIsEndedWithItsChildAtTheTimeOut) {
  const QString script = path(QStringLiteral("mailer.sh"));
  const QString childPid = path(QStringLiteral("child.pid"));
  tvtest::writeScript(script, tvtest::hangingWithChild(childPid));
  SendmailMailer mailer(script);
  // Far below the 3 seconds the test waits for the outcome further down.
  mailer.timeoutMs = 300;
  MailMessage m;
  m.toAddress = QStringLiteral("taro@example.com");
  std::optional<std::pair<bool, QString>> outcome;
  mailer.sendAsync(m, [&](bool ok, const QString& why) { outcome = std::make_pair(ok, why); });
  // The child's number shows that the script is running and has started its child, so there really
  // are two processes to end.
  const pid_t child = tvtest::waitForPid(childPid);
  ASSERT_GT(child, 0);
  EXPECT_EQ(mailer.pending(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 3000));
  EXPECT_FALSE(outcome->first);
  EXPECT_EQ(outcome->second, QStringLiteral("ﾒｰﾗｰが応答しません。"));
  EXPECT_EQ(mailer.pending(), 0);
  // Ending just the started program would leave its child running.
  EXPECT_TRUE(tvtest::processGone(child)) << "the mailer's child outlived its time-out";
}

TEST_F(StandInMailerTest, AtTheProgramsEndAMailOnItsWayGetsOutAndAMailerThatHangsIsEnded) {
  const QString taken = path(QStringLiteral("taken"));
  const QString childPid = path(QStringLiteral("child.pid"));
  struct Case {
    const char* name;
    QByteArray script;
    bool told;    // its outcome came (the mail got out)
    bool taken;   // the mailer read the whole mail
  };
  const Case cases[] = {
      {"a slow mailer", QStringLiteral("sleep 0.3\ncat > '%1.tmp' && mv '%1.tmp' '%1'").arg(taken).toUtf8(), true,
       true},
      {"a hanging mailer", tvtest::hangingWithChild(childPid), false, false},
  };
  for (const Case& c : cases) {
    // A file left by the slow mailer would otherwise make the hanging one look as if it had read
    // the mail.
    QFile::remove(taken);
    const QString script = path(QStringLiteral("mailer.sh"));
    tvtest::writeScript(script, c.script);
    SendmailMailer mailer(script);
    // The slow mailer's 0.3 seconds fit into this wait; the hanging one uses it up.
    mailer.exitWaitMs = 1000;
    MailMessage m;
    m.toAddress = QStringLiteral("taro@example.com");
    m.body = QStringLiteral("積算1次警報  1時間  10.0mm\r\n");
    std::optional<bool> outcome;
    mailer.sendAsync(m, [&](bool ok, const QString&) { outcome = ok; });
    ASSERT_EQ(mailer.pending(), 1) << c.name;
    // Only the hanging script writes a child's number; for the slow one there is nothing to wait
    // for.
    const pid_t child = c.taken ? 0 : tvtest::waitForPid(childPid);
    if (!c.taken) {
      ASSERT_GT(child, 0) << c.name;
    }

    QElapsedTimer ending;
    ending.start();
    // No event loop runs between the send and this call, so an outcome that is there afterwards
    // was delivered while the program was ending.
    tvtest::endTheRun();
    EXPECT_EQ(outcome.has_value(), c.told) << c.name;
    if (c.told) {
      EXPECT_TRUE(*outcome) << c.name;
    }
    // Byte for byte the formatted message, or nothing when the mailer never read it.
    EXPECT_EQ(tvtest::readBytes(taken), c.taken ? formatMailMessage(m) : QByteArray()) << c.name;
    EXPECT_EQ(mailer.pending(), 0) << c.name;
    if (!c.taken) {
      // The end waited for it, bounded, and then ended it with its child.
      EXPECT_GE(ending.elapsed(), mailer.exitWaitMs) << c.name;
      // The hanging case has to take at least 1000 ms and less than 3000 ms, which leaves 2
      // seconds for ending the processes on a slow machine.
      EXPECT_LT(ending.elapsed(), mailer.exitWaitMs + 2000) << c.name;
      EXPECT_TRUE(tvtest::processGone(child)) << c.name << ": the mailer's child outlived the end";
    }
  }
}

}  // namespace
