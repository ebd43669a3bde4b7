/*
 * Sends single commands to the instruments and turns their replies into label texts. A reply
 * command gives up while its exchange still runs, while an observation is on, or when the port
 * cannot be had; otherwise it notes which command went out, starts the exchange and reports
 * waiting. tick() then drives the exchange, whose text goes to the console's decoder, and the
 * noted command tells the decoder which layout to read. The buzzer command skips the exchange: it
 * writes and closes the port at once.
 */
#include "logger/consoles.h"

#include "common/app_state.h"
#include "common/guards.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "link/port_helpers.h"
#include "logger/err_log.h"
#include "platform/commport.h"
#include "platform/vbtext.h"

namespace tv {

namespace {

const QString kStopFirst = QStringLiteral("観測を停止してから行って下さい。");

// Opens the rain-side port for a console.
SerialPort* openRainPort() {
  AppState& a = app();
  if (!a.RainComm || !MaintenancePortOpen(*a.RainComm, a.AnemoComm.get())) return nullptr;
  return a.RainComm.get();
}

// onWaiting is passed by address and looked up when the exchange ends, so a handler set or
// replaced after the start is the one called. The pointed-to member must therefore live as long as
// the exchange does.
void wireConsole(MaintenanceExchange& ex, std::function<void(const QByteArray&)> decode,
                 std::function<void(bool)>* onWaiting) {
  ex.onText = [decode = std::move(decode)](const QByteArray& text, bool) { decode(text); };
  ex.onEnd = [onWaiting](link::LinkEnd) {
    if (*onWaiting) (*onWaiting)(false);
  };
}

}  // namespace

QString consoleRefusalTitle() { return QStringLiteral("風速ｺﾏﾝﾄﾞ"); }

// ---- common console --------------------------------------------------------

void CommandConsole::cmdBeep_Click(int index) {
  SerialPort* port = openRainPort();
  if (!port) return;
  LastCmd = QStringLiteral("Z") + QString::number(index);
  port->output(LastCmd.toLatin1() + link::CR);
  PortClose(*port);
}

// The port is opened last, so a command refused because of an observation does not touch it. A
// second click during an exchange is dropped without a message.
void CommandConsole::send(const QByteArray& command) {
  if (exchange_.active()) return;
  if (MeaChk()) {
    MsgDisp(kStopFirst, MsgIconStop, consoleRefusalTitle());
    return;
  }
  SerialPort* port = openRainPort();
  if (!port) return;
  wireConsole(exchange_, [this](const QByteArray& r) { decode(r); }, &onWaiting);
  // Set before the start, because decode() chooses the reply layout by it.
  LastCmd = QString::fromLatin1(command);
  exchange_.start(*port, command, MaintenanceExchange::Mode::Console, false);
  if (onWaiting) onWaiting(true);
}

void CommandConsole::cmdModel_Click() { send(link::ModelIdCmd); }
void CommandConsole::cmdTime_Click() { send(link::TimeReadCmd); }
void CommandConsole::tick() { exchange_.tick(); }

void CommandConsole::decode(const QByteArray& reply) {
  // Any command but "ID" is read as a clock reply: date in characters 1 to 6, time from character
  // 8. An "ID" reply of "100ABC1234" gives "QM-100" and "ABC1234".
  if (LastCmd != QLatin1String("ID")) {
    lblDate = DateStrConv(QString::fromLatin1(reply.left(6)));
    lblTime = TimeStrConv(QString::fromLatin1(reply), 8, 3);
  } else {
    lblModel = QStringLiteral("QM-") + QString::fromLatin1(reply.left(3));
    lblSilNo = QString::fromLatin1(link::mid(reply, 4, 7));
  }
  if (onChanged) onChanged();
}

// ---- rain console ----------------------------------------------------------

RainConsole::Labels RainConsole::RainCmdRecv(const QByteArray& reply) {
  Labels l;
  l.date = DateStrConv(QString::fromLatin1(reply.left(6)));
  l.time = ShortTimeText(reply, 8);
  // A field that is no number is shown as it came.
  auto field = [&](int pos, int len, const char* pattern) {
    const QByteArray raw = link::mid(reply, pos, len);
    const auto v = link::number(reply, pos, len);
    return v ? Format(*v, QString::fromLatin1(pattern)) : QString::fromLatin1(raw).trimmed();
  };
  // Positions count from 1, with one character skipped between fields: date 1-6, time 8-11, then
  // 13-16, 18-22 and 24-29.
  l.kyodo = field(13, 4, "#0");
  l.h1 = field(18, 5, "#0.0");
  l.h24 = field(24, 6, "#0.0");
  // Without a valid date and time the whole set falls back to its defaults, so no figures appear
  // without their stamp.
  if (l.date.isEmpty() || l.time.isEmpty()) return Labels{};
  return l;
}

void RainConsole::cmdR_Click(int index) {
  if (exchange_.active()) return;
  if (MeaChk()) {
    MsgDisp(kStopFirst, MsgIconStop, consoleRefusalTitle());
    return;
  }
  SerialPort* port = openRainPort();
  if (!port) return;
  CmdIndex = index;
  wireConsole(exchange_, [this](const QByteArray& r) {
    // CmdIndex still belongs to this reply, as a click during the exchange returns before changing
    // it. Index 1 fills the second set, other values the first.
    labels[CmdIndex == 1 ? 1 : 0] = RainCmdRecv(r);
    if (onChanged) onChanged();
  }, &onWaiting);
  exchange_.start(*port, QByteArray("R") + QByteArray::number(index), MaintenanceExchange::Mode::Console, false);
  if (onWaiting) onWaiting(true);
}

void RainConsole::tick() { exchange_.tick(); }

// ---- wind console ----------------------------------------------------------

void AnemoConsole::command(char letter, int index) {
  if (exchange_.active()) return;
  if (screens().anemo->MeaFlag()) {
    MsgDisp(kStopFirst, MsgIconStop, consoleRefusalTitle());
    return;
  }
  AppState& a = app();
  if (!a.AnemoComm || !MaintenancePortOpen(*a.AnemoComm, a.RainComm.get())) return;
  CmdIndex = QString::number(index);
  exchange_.onText = [this](const QByteArray& text, bool) { decode(text); };
  exchange_.onEnd = [this](link::LinkEnd) {
    if (onWaiting) onWaiting(false);
  };
  const bool peak = letter == 'P';
  exchange_.start(*a.AnemoComm, QByteArray(1, letter) + QByteArray::number(index),
                  MaintenanceExchange::Mode::Console, peak);
  if (peak) {
    // Emptied only after the port was opened, so a refused command leaves the earlier records in
    // view.
    lstRecv.clear();
    lstPeak.clear();
    if (onChanged) onChanged();
  }
  if (onWaiting) onWaiting(true);
}

void AnemoConsole::cmdP_Click(int index) { command('P', index); }
void AnemoConsole::cmdR_Click(int index) { command('R', index); }
void AnemoConsole::tick() { exchange_.tick(); }

void AnemoConsole::decode(const QByteArray& text) {
  // The index alone identifies the command, since the peak buttons use 0 and 1 and the other two 2
  // and 3.
  const int which = CmdIndex.toInt();
  if (which == 2) {
    if (auto r = link::parseAnemoAveReply(text + link::CR)) {
      lblDate = r->date.format(QStringLiteral("yyyy/MM/dd"));
      lblTime = QStringLiteral("%1:%2-%3")
                    .arg(r->hour, 2, 10, QLatin1Char('0'))
                    .arg(r->startMinute, 2, 10, QLatin1Char('0'))
                    .arg(r->endMinute, 2, 10, QLatin1Char('0'));
      lblMaxDisp = Format(r->peak10 / 10.0, QStringLiteral("#0.0"));
      lblAveDisp = Format(r->average10 / 10.0, QStringLiteral("#0.0"));
      lblAveScp = WindDirName(r->dirCode);
      ScpNo[0] = r->dirCode;
      lblAve = QString::number(r->periodMinutes()) + QStringLiteral("分平均風速：");
    } else {
      lblDate.clear();
      lblTime.clear();
      // A reply that does not parse resets the panel to calm rather than leaving an old reading;
      // lblAve keeps its text.
      lblMaxDisp = lblAveDisp = QStringLiteral("0.0");
      lblAveScp = WindDirName(kCalm);
      ScpNo[0] = kCalm;
    }
  } else if (which == 3) {
    if (auto r = link::parseAnemoPeakReply(text + link::CR)) {
      // One clock reading serves both labels, so date and time cannot fall on different sides of
      // midnight.
      const DateTime now = computerNow();
      lblPeakDate = now.format(QStringLiteral("yyyy/MM/dd"));
      lblPeakTime = now.format(QStringLiteral("HH:mm:ss"));
      lblPeakDisp = Format(r->speed10 / 10.0, QStringLiteral("#0.0"));
      lblPeakScp = WindDirName(r->dirCode);
      ScpNo[1] = r->dirCode;
    } else {
      lblPeakDate.clear();
      lblPeakTime.clear();
      lblPeakDisp = QStringLiteral("0.0");
      lblPeakScp = WindDirName(kCalm);
      ScpNo[1] = kCalm;
    }
  } else if (which == 0 || which == 1) {
    const auto speed = link::parsePeakRecord(text);
    if (!speed) return;
    // Taken before the append, so numbering starts at 0: a first speed of 123 tenths gives "0:
    // 12.3". Both lists grow together, and a record that does not parse enters neither.
    const int n = static_cast<int>(lstPeak.size());
    lstRecv << QString::fromLatin1(text);
    lstPeak << QString::number(n) + QStringLiteral(": ") + Format(*speed / 10.0, QStringLiteral("#.0"));
  } else {
    return;
  }
  if (onChanged) onChanged();
}

}  // namespace tv
