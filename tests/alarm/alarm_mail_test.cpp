// Alarm mail: the queued lines, one mail per minute with its recipients,
// sign-on and sign-off, refused header fields and failed sends.
#include <gtest/gtest.h>

#include <QStatusBar>

#include <QLabel>
#include <QMdiSubWindow>

#include "alarm/alarm_mail.h"
#include "alarm/alarm_service.h"
#include "alarm/mail_format.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/observation_messages.h"
#include "common/screens.h"
#include "platform/datetime.h"
#include "shell/main_window.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/held_box.h"

using namespace tv;

namespace {

DateTime day(int y, int m, int d) { return DateTime::fromDate(QDate(y, m, d)); }

// The starting point of each case: mail is on for the main recipient, entries 1 to 4 have a name
// and address but are switched off, and entry 5 is empty. The sends are recorded by the fixture's
// mailer, which answers before the send returns.
class AlarmMailTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SettingVars& v = vars();
    v.MailFlag = {-1, 0, 0, 0, 0, 0};
    v.MailName = {QStringLiteral("観測 太郎"), QStringLiteral("Ops"), QStringLiteral("二番"), QStringLiteral("三番"),
                  QStringLiteral("四番"), QString()};
    v.MailAdrs = {QStringLiteral("taro@example.com"), QStringLiteral("ops@example.com"),
                  QStringLiteral("two@example.com"), QStringLiteral("three@example.com"),
                  QStringLiteral("four@example.com"), QString()};
  }
  // Queues one rain line. Kind 0 gives an accumulated alarm (積算) and kind 1 a continuous one (連続).
  // Date and time stay empty because a rain line does not show them.
  void rainAlarm(int level, const char* period, const char* value, int kind = 0) {
    AlarmMailAdd(QString::fromUtf8(value), QString::fromUtf8(period), static_cast<int16_t>(level),
                 static_cast<int16_t>(kind), DateTime(), QString());
  }
  // Each send carries the same fixed minute; startEnabled true stands for a screen that is not
  // observing.
  void sendRain(bool startEnabled = false) {
    AlarmMailSend(MailSide::Rain, day(2024, 5, 1), QStringLiteral("12:34"), startEnabled);
  }
};

TEST_F(AlarmMailTest, LinesOfRainAndWindAlarms) {
  rainAlarm(1, "1時間", "25.5");
  // The value keeps its padding: two blanks of separator and two of "  3.0" make the four blanks
  // in the expected line.
  rainAlarm(2, "10分", "  3.0", 1);
  // Kind 3 is a wind alarm, whose line has m/s as its unit and ends with the date and time.
  AlarmMailAdd(QStringLiteral(" 12.3"), QStringLiteral("瞬間"), 2, 3, day(2024, 5, 1), QStringLiteral("12:34"));
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("積算1次警報  1時間  25.5mm\r\n"
                                                "連続2次警報  10分    3.0mm\r\n"
                                                "瞬間2次警報   12.3m/s  2024/05/01  12:34\r\n"));
}

TEST_F(AlarmMailTest, NothingIsQueuedWhileMailIsOff) {
  // The main recipient's flag decides for rain and wind lines alike, already when they are queued
  // and not just at the send.
  vars().MailFlag[0] = 0;
  rainAlarm(2, "1時間", "2.0");
  AlarmMailAdd(QStringLiteral("20.0"), QStringLiteral("平均"), 1, 3, day(2024, 5, 1), QStringLiteral("12:34"));
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
}

TEST_F(AlarmMailTest, TwoAlarmsInOneMinuteGoOutAsOneMail) {
  rainAlarm(2, "1時間", "2.0");
  rainAlarm(1, "10分", "5.5", 1);
  sendRain();
  ASSERT_EQ(mail->sent.size(), 1);
  const MailMessage& m = mail->sent[0];
  EXPECT_EQ(m.subject, QStringLiteral("2024/05/01  12:34の警報ﾒｰﾙ"));
  EXPECT_EQ(m.body, QStringLiteral("積算2次警報  1時間  2.0mm\r\n連続1次警報  10分  5.5mm\r\n"));
  EXPECT_EQ(m.toName, QStringLiteral("観測 太郎"));
  EXPECT_EQ(m.toAddress, QStringLiteral("taro@example.com"));
  EXPECT_TRUE(m.ccAddresses.isEmpty());
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  // Nothing more to send the next minute.
  sendRain();
  EXPECT_EQ(mail->sent.size(), 1);
}

TEST_F(AlarmMailTest, CopiesGoToTheRecipientsSwitchedOn) {
  struct Case {
    std::array<int16_t, 4> flags;
    QStringList cc;
  } cases[] = {
      {{0, 0, 0, 0}, {}},
      {{-1, 0, -1, 0}, {QStringLiteral("ops@example.com"), QStringLiteral("three@example.com")}},
      {{-1, -1, -1, -1},
       {QStringLiteral("ops@example.com"), QStringLiteral("two@example.com"), QStringLiteral("three@example.com"),
        QStringLiteral("four@example.com")}},
  };
  for (const Case& c : cases) {
    // The four flags of a case belong to entries 1 to 4; entry 0 stays on, as without it nothing
    // would be queued.
    for (int i = 0; i < 4; ++i) vars().MailFlag[i + 1] = c.flags[i];
    mail->sent.clear();
    rainAlarm(1, "1時間", "10.0");
    sendRain();
    ASSERT_EQ(mail->sent.size(), 1);
    EXPECT_EQ(mail->sent[0].toAddress, QStringLiteral("taro@example.com"));
    EXPECT_EQ(mail->sent[0].ccAddresses, c.cc);
    // Names and addresses are parallel lists, so a recipient who is switched off must be missing
    // from both.
    EXPECT_EQ(mail->sent[0].ccNames.size(), c.cc.size());
  }
  EXPECT_EQ(mail->sent[0].ccNames.first(), QStringLiteral("Ops"));
}

TEST_F(AlarmMailTest, NothingIsSentWhileTheScreenDoesNotObserve) {
  rainAlarm(1, "1時間", "10.0");
  sendRain(/*startEnabled=*/true);
  EXPECT_TRUE(mail->sent.isEmpty());
  // The lines are not thrown away; they wait for a send while the screen observes.
  EXPECT_FALSE(app().AlarmMailText.isEmpty());
}

TEST_F(AlarmMailTest, LogonAndLogoffPerSide) {
  MailObjects& o = mailObjects();
  MailLogon(MailSide::Rain);
  ASSERT_TRUE(o.RainMapSess.NewSession);
  EXPECT_NE(o.RainMapSess.SessionID, 0);
  // The message object takes over the session's number at sign-on.
  EXPECT_EQ(o.RainMapMess.SessionID, o.RainMapSess.SessionID);
  const int32_t id = o.RainMapSess.SessionID;
  MailLogon(MailSide::Rain);  // signed on already
  // A second sign-on keeps the running session; a new number would show that another had been
  // opened.
  EXPECT_EQ(o.RainMapSess.SessionID, id);
  EXPECT_FALSE(o.AnemoMapSess.NewSession);

  MailLogon(MailSide::Anemo);
  EXPECT_NE(o.AnemoMapSess.SessionID, id);
  MailLogoff(MailSide::Rain);
  EXPECT_FALSE(o.RainMapSess.NewSession);
  // Each side has a session of its own, so signing rain off leaves wind signed on.
  EXPECT_TRUE(o.AnemoMapSess.NewSession);
  // Signing off twice changes nothing.
  MailLogoff(MailSide::Rain);
  EXPECT_FALSE(o.RainMapSess.NewSession);
}

TEST_F(AlarmMailTest, MailSwitchedOnWhileObservingSignsOnAtTheSend) {
  rainAlarm(1, "1時間", "10.0");
  // No sign-on was made before the send, so the session checked at the end can only come from the
  // send itself.
  ASSERT_FALSE(mailObjects().RainMapSess.NewSession);
  sendRain();
  EXPECT_EQ(mail->sent.size(), 1);
  EXPECT_TRUE(mailObjects().RainMapSess.NewSession);
}

TEST_F(AlarmMailTest, AHeaderFieldWithALineBreakIsRefused) {
  struct Case {
    const char* what;
    std::function<void(SettingVars&)> set;
  } cases[] = {
      {"main name", [](SettingVars& v) { v.MailName[0] = QStringLiteral("Taro\r\nBcc: spy@example.com"); }},
      {"main address", [](SettingVars& v) { v.MailAdrs[0] = QStringLiteral("taro@example.com\nBcc: spy@example.com"); }},
      {"copy name", [](SettingVars& v) {
         // A copy's fields are put into a mail only when the copy is on, so the case switches it
         // on first. A lone carriage return counts as a line break just as a line feed does.
         v.MailFlag[2] = -1;
         v.MailName[2] = QStringLiteral("二番\r");
       }},
      {"copy address", [](SettingVars& v) {
         v.MailFlag[4] = -1;
         v.MailAdrs[4] = QStringLiteral("four@example.com\r\n");
       }},
  };
  for (const Case& c : cases) {
    // Called by hand to undo the settings and queued text of the case before; the first round
    // merely repeats what the test framework did.
    SetUp();
    c.set(vars());
    rainAlarm(1, "1時間", "10.0");
    sendRain();
    EXPECT_TRUE(mail->sent.isEmpty()) << c.what;
    EXPECT_FALSE(app().AlarmMailText.isEmpty()) << c.what;
    // The failure text has to name the line break (改行) as the reason, so that a refusal on other
    // grounds does not pass.
    EXPECT_TRUE(mailSendState().lastFailure.contains(QStringLiteral("改行"))) << c.what;
  }
}

TEST_F(AlarmMailTest, AFailedSendIsReportedOnceAndKeepsTheText) {
  // The rain screen, observing, in the frame: the notice goes to its status bar.
  auto* frame = new MainWindow;
  // The notice needs an observation window inside a main frame, as its status panel is where the
  // text has to appear.
  auto* rain = new ChildWindow(WindowKind::RainObservation);
  frame->addChild(rain);

  mail->fail = true;
  rainAlarm(1, "1時間", "10.0");
  // Captured both to check the log line and to keep it out of the test's output.
  testing::internal::CaptureStderr();
  sendRain();
  // And a line in the program's log on standard error.
  EXPECT_NE(testing::internal::GetCapturedStderr().find(mailFailureText(QStringLiteral("mailer failed")).toStdString()),
            std::string::npos);
  EXPECT_EQ(mailSendState().reports, 1);
  EXPECT_EQ(rain->statusPanel()->text(), mailFailureText(QStringLiteral("mailer failed")));
  // The clock boxes cover the end of the text: the whole reason is the tool tip.
  EXPECT_EQ(rain->statusPanel()->toolTip(), mailFailureText(QStringLiteral("mailer failed")));
  EXPECT_EQ(rain->statusBar()->toolTip(), mailFailureText(QStringLiteral("mailer failed")));
  EXPECT_TRUE(messages->shown.isEmpty());  // no message box inside the tick

  rainAlarm(2, "1時間", "20.0");
  // Two more failed sends with the mailer still broken: the count of reports stays at 1, and the
  // text keeps both lines in the order of their alarms.
  sendRain();
  sendRain();
  EXPECT_EQ(mailSendState().reports, 1);
  EXPECT_EQ(app().AlarmMailText,
            QStringLiteral("積算1次警報  1時間  10.0mm\r\n積算2次警報  1時間  20.0mm\r\n"));

  // The mailer is back: everything queued goes out, the notice goes.
  mail->fail = false;
  sendRain();
  ASSERT_EQ(mail->sent.size(), 1);
  EXPECT_EQ(mail->sent[0].body, QStringLiteral("積算1次警報  1時間  10.0mm\r\n積算2次警報  1時間  20.0mm\r\n"));
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  // A successful send clears the notice and its tool tip, so that an old failure does not stay on
  // display.
  EXPECT_TRUE(rain->statusPanel()->text().isEmpty());
  EXPECT_TRUE(rain->statusPanel()->toolTip().isEmpty());

  // A new failure is a new report.
  mail->fail = true;
  rainAlarm(1, "1時間", "10.0");
  sendRain();
  EXPECT_EQ(mailSendState().reports, 2);
  delete frame;
}

// Observing screens with the queue their boxes go through.
struct MailRainScreen : RainScreen {
  // Set by each case, so that the same type can play the observing and the idle rain screen.
  bool observing = false;
  ObservationMessages queue;
  bool MeaFlag() const override { return observing; }
  ObservationMessages* observationMessages() override { return &queue; }
};
struct MailWindScreen : AnemoScreen {
  ObservationMessages queue;
  bool MeaFlag() const override { return true; }
  ObservationMessages* observationMessages() override { return &queue; }
};
struct MailCombinedScreen : WeatherScreen {
  // A number here and not a bool, as the combined screen's MeaFlag returns one.
  int16_t flag = 0;
  ObservationMessages queue;
  int16_t MeaFlag() const override { return flag; }
  ObservationMessages* observationMessages() override { return &queue; }
};

TEST_F(AlarmMailTest, AFailedMailIsABoxOfTheSendingScreenOncePerFailure) {
  struct Case {
    const char* name;
    MailSide side;
    // A rain mail belongs to the rain screen while that observes and otherwise to the combined
    // screen. The third case has the rain screen idle and the combined flag at 1, so its box is
    // expected at index 2.
    bool rainObserves;
    int16_t combined;   // the combined screen's MeaFlag
    int expected;       // 0 rain, 1 wind, 2 combined
  };
  const Case cases[] = {
      {"rain screen", MailSide::Rain, true, 0, 0},
      {"wind screen", MailSide::Anemo, false, 0, 1},
      {"combined screen", MailSide::Rain, false, 1, 2},
  };
  const QString reason = QStringLiteral("ﾒｰﾗｰがｴﾗｰ 75 で終了しました。\r\ncannot connect ... Connection refused");
  for (const Case& c : cases) {
    SetUp();
    auto rain = std::make_shared<MailRainScreen>();
    auto wind = std::make_shared<MailWindScreen>();
    auto combined = std::make_shared<MailCombinedScreen>();
    rain->observing = c.rainObserves;
    combined->flag = c.combined;
    screens().rain = rain;
    screens().anemo = wind;
    screens().weather = combined;
    // The order has to match the numbers used for 'expected'.
    ObservationMessages* queues[] = {&rain->queue, &wind->queue, &combined->queue};
    mail->fail = true;
    mail->failText = reason;
    // A line is queued before each send, because a send without waiting text does nothing. It is
    // added on the same side as the send.
    const auto failAgain = [&] {
      if (c.side == MailSide::Anemo)
        AlarmMailAdd(QStringLiteral(" 12.3"), QStringLiteral("瞬間"), 2, 3, day(2024, 5, 1), QStringLiteral("12:34"));
      else
        rainAlarm(1, "1時間", "10.0");
      AlarmMailSend(c.side, day(2024, 5, 1), QStringLiteral("12:34"), false);
    };

    testing::internal::CaptureStderr();
    failAgain();
    testing::internal::GetCapturedStderr();
    // Exactly one queue holds a box, and the other two stay empty even though their screens exist.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(queues[i]->waiting(), i == c.expected ? 1u : 0u) << c.name << i;
    // The sender only queues the box. It is shown once the queued calls run, so the observation
    // tick is not held up by a message.
    EXPECT_TRUE(messages->shown.isEmpty()) << c.name << ": not from the sender";
    tvtest::runQueuedCalls();
    ASSERT_EQ(messages->shown.size(), 1) << c.name;
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("警報ﾒｰﾙ")) << c.name;
    EXPECT_EQ(messages->shown[0].text, mailFailureText(reason)) << c.name;

    // Every mail fails: told once.
    failAgain();
    failAgain();
    tvtest::runQueuedCalls();
    EXPECT_EQ(messages->shown.size(), 1) << c.name;

    // One goes through, a later one fails: told again.
    mail->fail = false;
    // The lines kept from the failures are what this send delivers; its success also ends the
    // silence about failures.
    AlarmMailSend(c.side, day(2024, 5, 1), QStringLiteral("12:35"), false);
    EXPECT_TRUE(app().AlarmMailText.isEmpty()) << c.name;
    mail->fail = true;
    testing::internal::CaptureStderr();
    failAgain();
    testing::internal::GetCapturedStderr();
    tvtest::runQueuedCalls();
    EXPECT_EQ(messages->shown.size(), 2) << c.name;
    // Takes this case's screens out of the shared table before the next case makes its own.
    resetScreens();
  }
}

// A mailer that answers later.
class LateMail : public MailSeam {
 public:
  // Keeps the callback and returns without an answer, so the test decides when and how a mail
  // ends. Only the latest callback is held.
  void sendAsync(const MailMessage& m, std::function<void(bool, const QString&)> done) override {
    sent.push_back(m);
    pending = std::move(done);
  }
  QVector<MailMessage> sent;
  std::function<void(bool, const QString&)> pending;
};

TEST_F(AlarmMailTest, LinesQueuedWhileAMailIsOnItsWayGoWithTheNextOne) {
  auto late = std::make_shared<LateMail>();
  seams().mail = late;
  rainAlarm(1, "1時間", "10.0");
  sendRain();
  ASSERT_EQ(late->sent.size(), 1);
  rainAlarm(2, "1時間", "20.0");
  sendRain();  // one mail at a time
  EXPECT_EQ(late->sent.size(), 1);

  // Moved out before the call, so that 'pending' is free for the callback of the next mail.
  auto done = std::move(late->pending);
  done(true, QString());
  // A success removes the lines that were in that mail, not the one queued while it was on its
  // way.
  EXPECT_EQ(app().AlarmMailText, QStringLiteral("積算2次警報  1時間  20.0mm\r\n"));
  sendRain();
  ASSERT_EQ(late->sent.size(), 2);
  EXPECT_EQ(late->sent[1].body, QStringLiteral("積算2次警報  1時間  20.0mm\r\n"));

  // An answer that comes after a reset is dropped.
  auto stale = std::move(late->pending);
  // The text is set again after the reset, so that a late success which still counted would be
  // seen to clear it.
  resetAlarmMail();
  app().AlarmMailText = QStringLiteral("積算2次警報  1時間  20.0mm\r\n");
  stale(true, QString());
  EXPECT_FALSE(app().AlarmMailText.isEmpty());
}

// Wind alarm lines, numbered: the line of 'n' shows n/10 m/s.
class MailBoundTest : public AlarmMailTest {
 protected:
  void SetUp() override {
    AlarmMailTest::SetUp();
    seams().mail = late;
  }
  // Adds the next 'count' lines; all of them in 'added', in order.
  void alarms(int count) {
    for (int i = 0; i < count; ++i) {
      const int n = int(added.size()) + 1;
      AlarmMailAdd(QString::asprintf("%5.1f", n / 10.0), QStringLiteral("瞬間"), 2, 3, day(2024, 5, 1),
                   QString::asprintf("12:%02d:%02d", n / 60 % 60, n % 60));
      // The text ends in a line break, so its last section is empty and the newest line is the one
      // before it. Reading it back works even when older lines have just been dropped.
      added << app().AlarmMailText.section(QStringLiteral("\r\n"), -2, -2);
    }
  }
  // Hands what waits to the mailer, as the wind screen does each minute.
  bool send() {
    // Compares the count of mails, since a send while another is on its way hands nothing over.
    const qsizetype before = late->sent.size();
    AlarmMailSend(MailSide::Anemo, day(2024, 5, 1), QStringLiteral("12:34"), false);
    return late->sent.size() > before;
  }
  // The body a mail of lines first..last (1-based) has, leaving 'leftOut' out.
  QString body(int leftOut, int first, int last) const {
    // Lines are numbered from 1 but stored from 0. The note about lines left out is followed by
    // one blank line.
    QString text = leftOut > 0 ? mailLeftOutText(leftOut) + QStringLiteral("\r\n\r\n") : QString();
    for (int n = first; n <= last; ++n) text += added[n - 1] + QStringLiteral("\r\n");
    return text;
  }
  std::shared_ptr<LateMail> late = std::make_shared<LateMail>();
  QStringList added;
  const QString broken = QStringLiteral("ﾒｰﾗｰがｴﾗｰ 75 で終了しました。");
  // The failures' lines in the program's log are not this test's.
  struct QuietLog {
    // As a member of the fixture it captures from before SetUp until the test object is destroyed.
    // The framework allows one capture at a time, so tests of this class cannot start their own.
    QuietLog() { testing::internal::CaptureStderr(); }
    ~QuietLog() { testing::internal::GetCapturedStderr(); }
  } quiet;
};

TEST_F(MailBoundTest, AMailerBrokenForHoursHoldsTheNewestLinesAndTheMailSaysHowManyItLeavesOut) {
  // Every copy on: the largest header.
  for (int i = 1; i <= 4; ++i) vars().MailFlag[i] = -1;
  // Eight hours of a mailer that fails, alarms most minutes.
  for (int minute = 0; minute < 480; ++minute) {
    // Four minutes out of five bring 40 alarms: 384 x 40 = 15360 lines over the 480 minutes.
    alarms(minute % 5 == 4 ? 0 : 40);
    ASSERT_LE(app().AlarmMailText.count(QStringLiteral("\r\n")), kMailLinesKept) << minute;
    if (!send()) continue;
    const MailMessage& m = late->sent.last();
    EXPECT_LE(formatMailMessage(m).size(), 12 * 1024) << minute;
    // The two extra line breaks are those of the note and of the blank line after it.
    EXPECT_LE(m.body.count(QStringLiteral("\r\n")), kMailLinesKept + 2) << minute;
    auto done = std::move(late->pending);
    // Each failure is delivered before the next minute; a mail still on its way would block all
    // further sends.
    done(false, broken);
  }
  EXPECT_EQ(mailSendState().reports, 1);
  const int all = int(added.size());
  ASSERT_GT(all, kMailLinesKept);

  // Mended: the newest lines go, with the count of those left out at the
  // head; the next mail leaves nothing out.
  ASSERT_TRUE(send());
  EXPECT_EQ(late->sent.last().body, body(all - kMailLinesKept, all - kMailLinesKept + 1, all));
  // The sentence is written out here because body() builds its note with the program's own
  // function and would follow a change of wording unnoticed.
  const QString note = QStringLiteral("送信できなかった古い警報 %1 件は省略しました。").arg(all - kMailLinesKept);
  EXPECT_TRUE(late->sent.last().body.startsWith(note));
  auto done = std::move(late->pending);
  done(true, QString());
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  // The count goes with the mail that told it, so the following mail starts without a note.
  EXPECT_EQ(app().AlarmMailLeftOut, 0);
  alarms(1);
  ASSERT_TRUE(send());
  EXPECT_EQ(late->sent.last().body, body(0, all + 1, all + 1));
}

TEST_F(MailBoundTest, AFailedMailsLinesComeBackAheadOfTheNewWithinTheBound) {
  struct Case {
    const char* name;
    int before;      // lines added before the mail went
    int meanwhile;   // lines added while it was on its way
    bool ok;         // the mailer took it
    int leftOut, first, last;   // the next mail
  };
  // In the third case 120 lines leave 21 to 120 waiting and a count of 20. The failure brings them
  // back ahead of the 10 new ones, 110 in all, so 10 more are dropped: 30 left out, 31 to 130
  // sent. When the mail was taken, its lines and its count are both done with.
  const Case cases[] = {
      {"failed, all within the bound", 60, 30, false, 0, 1, 90},
      {"failed, past the bound", 60, 70, false, 30, 31, 130},
      {"failed, a count carried", 120, 10, false, 30, 31, 130},
      {"taken: only the new wait, none left out", 60, 70, true, 0, 61, 130},
      {"taken with a count: it was told", 120, 10, true, 0, 121, 130},
  };
  for (const Case& c : cases) {
    SetUp();
    late->sent.clear();
    // The numbering starts at 1 again, as the numbers in the table are counted per case.
    added.clear();
    alarms(c.before);
    ASSERT_TRUE(send()) << c.name;
    alarms(c.meanwhile);
    auto done = std::move(late->pending);
    done(c.ok, broken);
    ASSERT_TRUE(send()) << c.name;
    // The queue is judged by the next mail, which shows the order, the bound and the note
    // together.
    EXPECT_EQ(late->sent.last().body, body(c.leftOut, c.first, c.last)) << c.name;
    // The second mail never gets an answer. The SetUp of the next case has to clear its in-flight
    // state, or that case's first send would hand nothing over.
    late->pending = nullptr;
  }
}

TEST(MailFormat, TheMessageAsTheMailerReadsIt) {
  MailMessage m;
  m.toName = QStringLiteral("観測 太郎");
  m.toAddress = QStringLiteral("taro@example.com");
  // One name has quotes that need escaping, and the other is empty, which leaves a bare address
  // without angle brackets.
  m.ccNames = {QStringLiteral("Ops \"night\""), QString()};
  m.ccAddresses = {QStringLiteral("ops@example.com"), QStringLiteral("x@example.com")};
  m.subject = QStringLiteral("2024/05/01  12:34の警報ﾒｰﾙ");
  m.body = QStringLiteral("積算2次警報  1時間  2.0mm\r\n連続1次警報  10分  5.5mm\r\n");
  QString error;
  ASSERT_TRUE(checkMailMessage(m, &error)) << error.toStdString();
  // Header lines end in a plain line feed, and a second copy goes to a continuation line that
  // starts with a blank. The body is base64 in lines of 76 characters, which keeps the carriage
  // returns of the original text inside the encoding.
  EXPECT_EQ(formatMailMessage(m),
            QByteArray("To: =?UTF-8?B?6Kaz5risIOWkqumDjg==?= <taro@example.com>\n"
                       "Cc: \"Ops \\\"night\\\"\" <ops@example.com>,\n x@example.com\n"
                       "Subject: =?UTF-8?B?MjAyNC8wNS8wMSAgMTI6MzTjga7orabloLHvvpLvvbDvvpk=?=\n"
                       "MIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=UTF-8\n"
                       "Content-Transfer-Encoding: base64\n"
                       "\n"
                       "56mN566XMuasoeitpuWgsSAgMeaZgumWkyAgMi4wbW0NCumAo+e2mjHmrKHorabloLEgIDEw5YiG\n"
                       "ICA1LjVtbQ0K\n"));
}

TEST(MailFormat, LongTextsSplitIntoEncodedWordsBetweenCharacters) {
  // Long enough to need several words. The symbol at the end takes two UTF-16 units and four UTF-8
  // bytes, so a split by units could cut it in half.
  const QString text = QStringLiteral("観測所の警報ﾒｰﾙ、雨量計と風向風速計の二次警報が同時に発生しました。確認して下さい。🌧");
  const QByteArray encoded = encodedHeaderText(text);
  QByteArray decoded;
  for (const QByteArray& line : encoded.split('\n')) {
    const QByteArray word = line.trimmed();
    // An encoded word may have at most 75 characters. Taking off 12 for the frame leaves 63, of
    // which base64 can use 60, so a word holds up to 45 bytes or 15 characters of three bytes.
    ASSERT_LE(word.size(), 75);
    ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
    const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
    // Every word holds whole characters.
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
    decoded += bytes;
  }
  EXPECT_EQ(QString::fromUtf8(decoded), text);
  // Text in plain ASCII stays readable and is not encoded.
  EXPECT_EQ(encodedHeaderText(QStringLiteral("plain subject")), QByteArray("plain subject"));
}

TEST(MailFormat, AddressesAreCheckedBeforeAnythingIsSent) {
  // The refused forms are those that a mailer could take for something else than one address: a
  // comma starts a second recipient, a leading dash looks like an option, and a line break starts
  // a new header field. Blanks inside an address and characters outside ASCII are refused too.
  struct Case {
    QString address;
    bool ok;
  } cases[] = {
      {QStringLiteral("taro@example.com"), true},
      {QStringLiteral("root"), true},                      // a local mailbox
      {QStringLiteral(" taro@example.com "), true},        // blanks around are dropped
      {QString(), false},
      {QStringLiteral("   "), false},
      {QStringLiteral("taro @example.com"), false},
      {QStringLiteral("a@b.c, evil@example.com"), false},
      {QStringLiteral("Taro <taro@example.com>"), false},
      {QStringLiteral("-oQ/tmp"), false},
      {QStringLiteral("太郎@example.com"), false},
      {QStringLiteral("taro@example.com\r\nBcc: x@y"), false},
  };
  for (const Case& c : cases) {
    MailMessage m;
    m.toAddress = c.address;
    QString error;
    EXPECT_EQ(checkMailMessage(m, &error), c.ok) << c.address.toStdString();
    // The error text is filled exactly when the address is refused, so callers can go by either.
    EXPECT_EQ(error.isEmpty(), c.ok) << c.address.toStdString();
  }
  MailMessage subject;
  subject.toAddress = QStringLiteral("taro@example.com");
  subject.subject = QStringLiteral("a\nb");
  // The subject is checked for line breaks as well, and the caller may pass null when the reason
  // does not matter.
  EXPECT_FALSE(checkMailMessage(subject, nullptr));
}

}  // namespace
