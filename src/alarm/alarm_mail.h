#pragma once
// Alarm mail: the sign-on ("session") objects and compose buffers of the
// rain side and the wind side, sending the queued alarm text, and the
// address look-up among the configured recipients.
#include <QString>
#include <QVector>
#include <cstdint>

#include "common/alarm_notify.h"
#include "platform/datetime.h"
#include "platform/seams.h"

namespace tv {

// A sign-on to the mail system. The system's mailer needs no log-on, so
// signing on cannot fail; the mark tells whether an observing screen holds
// the session.
class MailSession {
 public:
  bool NewSession = false;   // signed on by MailLogon
  bool DownLoadMail = true;
  bool LogonUI = false;
  int32_t SessionID = 0;     // 0 while signed off
  void SignOn();
  void SignOff();
};

// One mail being composed: subject, body, the main recipient and copies.
class MailMessages {
 public:
  int32_t SessionID = 0;
  int32_t MsgIndex = 0;
  QString MsgSubject;
  QString MsgNoteText;
  struct Recip {
    int16_t type = 1;   // 1 main recipient, 2 copy
    QString address, displayName;
  };
  QVector<Recip> recips;

  // Starts a new message (MsgIndex -1).
  void Compose();
  void setMainRecipient(const QString& name, const QString& address);
  void addCopy(const QString& name, const QString& address);
  MailMessage message() const;

  // Resolves a name among the configured recipients (MailName, MailAdrs):
  // a name or an address given in full, else the one name that contains
  // the text. True with the recipient's name and address.
  bool ResolveName(const QString& text, QString* displayName, QString* address) const;
};

struct MailObjects {
  MailSession RainMapSess, AnemoMapSess;
  MailMessages RainMapMess, AnemoMapMess;
};
MailObjects& mailObjects();

MailSession& mailSession(MailSide side);
MailMessages& mailMessages(MailSide side);

// Signs the side's session on (once) and binds its compose buffer to it.
void MailLogon(MailSide side);
void MailLogoff(MailSide side);

// Sends AlarmMailText as one mail while the screen observes (startEnabled
// False). The text is dropped once the mailer took it; lines added while
// the mail was on its way stay for the next one. A mail that cannot go out
// (no mailer, a refused recipient, a mailer that fails) keeps the text and
// is reported once, until a mail goes out again: a box of the sending
// screen's observation messages (titled mailFailureTitle(), with the
// reason; observing goes on under it), its status bar and the program's
// log. A mail that leaves older lines out (AlarmMailLeftOut) says how many
// at its head (mailLeftOutText).
void AlarmMailSend(MailSide side, const DateTime& date, const QString& timeText, bool startEnabled);

// The most alarm lines that wait for the next mail. While mail cannot go
// out (a mailer broken for days) the newest wait and the older are left
// out, each counted in AlarmMailLeftOut: a mail stays small enough for any
// mail server, and they are all in the alarm logs.
constexpr int kMailLinesKept = 100;
// Leaves out the oldest lines of AlarmMailText past kMailLinesKept.
void keepNewestMailLines();
// The line at the head of a mail that leaves 'count' older lines out.
QString mailLeftOutText(int count);

// State of the sending (tests).
struct MailSendState {
  bool inFlight = false;      // a mail is with the mailer
  bool failureShown = false;  // the current failure was reported
  QString lastFailure;        // the text reported last
  int reports = 0;            // reports made
  unsigned generation = 0;    // outcomes of an earlier generation are dropped
};
MailSendState& mailSendState();

// The text shown for a mail that could not be sent, and the title of its box.
QString mailFailureText(const QString& reason);
QString mailFailureTitle();

void resetAlarmMail();

}  // namespace tv
