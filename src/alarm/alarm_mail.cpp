#include "alarm/alarm_mail.h"

#include <QLabel>
#include <QStatusBar>

#include <cstdio>

#include "alarm/mail_format.h"
#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/frame.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "common/screens.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
MailObjects g_objects;
MailSendState g_send;
int32_t g_nextSession = 0;

// The screen that tells a side's mail: the wind screen for wind; for rain
// the rain screen, or the combined screen while it observes in its stead.
struct MailScreen {
  WindowKind kind;
  ObservationMessages* messages;
};
MailScreen mailScreen(MailSide side) {
  Screens& s = screens();
  if (side == MailSide::Anemo) return {WindowKind::WindObservation, s.anemo->observationMessages()};
  if (s.weather->MeaFlag() == 1 && !s.rain->MeaFlag())
    return {WindowKind::CombinedObservation, s.weather->observationMessages()};
  return {WindowKind::RainObservation, s.rain->observationMessages()};
}

void setStatusToolTip(ChildWindow* w, const QString& text) {
  if (w->statusPanel()) w->statusPanel()->setToolTip(text);
  if (w->statusBar()) w->statusBar()->setToolTip(text);
}

void reportFailure(MailSide side, const QString& reason) {
  MailSendState& st = g_send;
  if (st.failureShown) return;
  st.failureShown = true;
  st.lastFailure = mailFailureText(reason);
  ++st.reports;
  const MailScreen screen = mailScreen(side);
  // A box the operator sees, shown from the event loop while the screen
  // observes on; told again only after a mail went out (reportSuccess).
  if (screen.messages) screen.messages->post(st.lastFailure, MsgIconStop, mailFailureTitle(), mailFailureTitle());
  // The status bar says it on one line until the next status text; the
  // clock and date boxes cover its end, so the whole reason is the bar's
  // tool tip. And a line in the program's log.
  const QString line = noteText(st.lastFailure);
  if (ChildWindow* w = childOfKind(screen.kind)) {
    StatusTextSet(w, line);
    setStatusToolTip(w, st.lastFailure);
  }
  std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

void reportSuccess(MailSide side) {
  MailSendState& st = g_send;
  if (!st.failureShown) return;
  st.failureShown = false;
  // Take the notice down again when it is still shown.
  if (ChildWindow* w = childOfKind(mailScreen(side).kind))
    if (w->statusPanel() && w->statusPanel()->text() == noteText(st.lastFailure)) {
      StatusTextSet(w, QString());
      setStatusToolTip(w, QString());
    }
}
}  // namespace

void MailSession::SignOn() {
  DownLoadMail = false;
  SessionID = ++g_nextSession;
}

void MailSession::SignOff() { SessionID = 0; }

void MailMessages::Compose() {
  MsgIndex = -1;
  MsgSubject.clear();
  MsgNoteText.clear();
  recips.clear();
}

void MailMessages::setMainRecipient(const QString& name, const QString& address) {
  recips.prepend(Recip{1, address, name});
}

void MailMessages::addCopy(const QString& name, const QString& address) { recips.append(Recip{2, address, name}); }

MailMessage MailMessages::message() const {
  MailMessage m;
  m.subject = MsgSubject;
  m.body = MsgNoteText;
  for (const Recip& r : recips) {
    if (r.type == 1 && m.toAddress.isEmpty() && m.toName.isEmpty()) {
      m.toName = r.displayName;
      m.toAddress = r.address;
    } else {
      m.ccNames << r.displayName;
      m.ccAddresses << r.address;
    }
  }
  return m;
}

bool MailMessages::ResolveName(const QString& text, QString* displayName, QString* address) const {
  const QString key = text.trimmed();
  if (key.isEmpty()) return false;
  const SettingVars& v = vars();
  struct Entry {
    QString name, address;
  };
  QVector<Entry> book;
  for (int i = 0; i <= 4; ++i) {
    const QString a = v.MailAdrs[i].trimmed();
    if (!a.isEmpty()) book.push_back({v.MailName[i].trimmed(), a});
  }
  auto take = [&](const Entry& e) {
    if (displayName) *displayName = e.name.isEmpty() ? e.address : e.name;
    if (address) *address = e.address;
    return true;
  };
  for (const Entry& e : book)
    if (!e.name.isEmpty() && e.name.compare(key, Qt::CaseInsensitive) == 0) return take(e);
  for (const Entry& e : book)
    if (e.address.compare(key, Qt::CaseInsensitive) == 0) return take(e);
  // A part of a name: only when it names one recipient.
  const Entry* found = nullptr;
  for (const Entry& e : book) {
    if (!e.name.contains(key, Qt::CaseInsensitive)) continue;
    if (found && (found->address.compare(e.address, Qt::CaseInsensitive) != 0 || found->name != e.name)) return false;
    found = &e;
  }
  return found ? take(*found) : false;
}

MailObjects& mailObjects() { return g_objects; }

MailSession& mailSession(MailSide side) {
  return side == MailSide::Rain ? g_objects.RainMapSess : g_objects.AnemoMapSess;
}

MailMessages& mailMessages(MailSide side) {
  return side == MailSide::Rain ? g_objects.RainMapMess : g_objects.AnemoMapMess;
}

void MailLogon(MailSide side) {
  MailSession& s = mailSession(side);
  if (s.NewSession) return;
  s.DownLoadMail = false;
  s.LogonUI = true;
  s.SignOn();
  s.NewSession = true;
  mailMessages(side).SessionID = s.SessionID;
}

void MailLogoff(MailSide side) {
  MailSession& s = mailSession(side);
  if (!s.NewSession) return;
  s.SignOff();
  s.NewSession = false;
}

QString mailFailureTitle() { return QStringLiteral("警報ﾒｰﾙ"); }

QString mailFailureText(const QString& reason) {
  return QStringLiteral("警報ﾒｰﾙを送信できませんでした: ") + reason;
}

QString mailLeftOutText(int count) {
  return QStringLiteral("送信できなかった古い警報 %1 件は省略しました。警報ﾛｸﾞﾌｧｲﾙをご覧下さい。").arg(count);
}

void keepNewestMailLines() {
  AppState& a = app();
  const QString eol = QStringLiteral("\r\n");
  qsizetype lines = a.AlarmMailText.count(eol);
  qsizetype cut = 0;
  for (; lines > kMailLinesKept; --lines) {
    cut = a.AlarmMailText.indexOf(eol, cut) + eol.size();
    ++a.AlarmMailLeftOut;
  }
  a.AlarmMailText.remove(0, cut);
}

void AlarmMailSend(MailSide side, const DateTime& date, const QString& timeText, bool startEnabled) {
  if (startEnabled) return;
  AppState& a = app();
  if (a.AlarmMailText.isEmpty()) return;
  // One mail at a time: what is queued meanwhile goes with the next one.
  if (g_send.inFlight) return;
  // A screen that switched mail on while observing has not signed on yet.
  if (!mailSession(side).NewSession) MailLogon(side);

  const SettingVars& v = vars();
  MailMessages& mess = mailMessages(side);
  mess.Compose();
  mess.MsgSubject = date.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ") + timeText +
                    QStringLiteral("の警報ﾒｰﾙ");
  mess.MsgNoteText = a.AlarmMailText;
  if (a.AlarmMailLeftOut > 0)
    mess.MsgNoteText.prepend(mailLeftOutText(a.AlarmMailLeftOut) + QStringLiteral("\r\n\r\n"));
  mess.setMainRecipient(v.MailName[0], v.MailAdrs[0]);
  for (int i = 1; i <= 4; ++i)
    if (v.MailFlag[i] != 0) mess.addCopy(v.MailName[i], v.MailAdrs[i]);
  const MailMessage m = mess.message();

  QString error;
  if (!checkMailMessage(m, &error)) {
    reportFailure(side, error);
    return;
  }
  // What the mail carries waits no longer; a mail that fails puts it back
  // ahead of the lines that came meanwhile, within the bound.
  const QString sent = a.AlarmMailText;
  const int32_t leftOut = a.AlarmMailLeftOut;
  a.AlarmMailText.clear();
  a.AlarmMailLeftOut = 0;
  const unsigned generation = g_send.generation;
  g_send.inFlight = true;
  mailSeam().sendAsync(m, [side, sent, leftOut, generation](bool ok, const QString& why) {
    if (generation != g_send.generation) return;
    g_send.inFlight = false;
    if (!ok) {
      AppState& a = app();
      a.AlarmMailText.prepend(sent);
      a.AlarmMailLeftOut += leftOut;
      keepNewestMailLines();
      reportFailure(side, why.isEmpty() ? QStringLiteral("ﾒｰﾗｰが受け付けませんでした。") : why);
      return;
    }
    reportSuccess(side);
  });
}

MailSendState& mailSendState() { return g_send; }

void resetAlarmMail() {
  g_objects = MailObjects{};
  const unsigned gen = g_send.generation + 1;
  g_send = MailSendState{};
  g_send.generation = gen;
}

}  // namespace tv
