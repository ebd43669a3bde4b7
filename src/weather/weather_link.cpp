#include "weather/weather_link.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "link/anemo_exchange.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/seams.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"
#include "wind/wind_engine.h"
#include "wind/wind_meter_link.h"

namespace tv {

void WeatherLinkHost::message(const QString& text, int style, const QString& title) { MsgDisp(text, style, title); }

using link::countUp;

namespace {

const QString& busyText() {
  static const QString t = QStringLiteral("通信中.....");
  return t;
}

}  // namespace

WeatherLink::WeatherLink(WeatherLinkHost& host) : host_(host) {}

QString WeatherLink::clockTitle() { return QStringLiteral("雨量観測"); }

// Both instruments share the rain port.
SerialPort& WeatherLink::port() const { return *app().RainComm; }

int WeatherLink::aveTime() const { return WindSettings::normalAveTime(vars().AveTime); }

void WeatherLink::ack() { sendAck(port()); }

// ---- receive tick ------------------------------------------------------------

void WeatherLink::tick() {
  if (clockSet_) {
    clockTick();
    return;
  }
  if (host_.meaFlag() == 1) {
    pollTick();
    return;
  }
  // The line belongs to a foreground job: only the wait is counted.
  if (waitCnt_ != 0) countUp(waitCnt_);
  if (foreground) {
    // The job may end, and clear itself, inside its own run.
    const std::function<void()> job = foreground;
    job();
  }
}

void WeatherLink::pollTick() {
  SerialPort& p = port();
  if (p.inBufferCount() <= 0) {
    countUp(waitCnt_);
    if (waitCnt_ > kIdleLimit) resend();
    return;
  }
  recv_.append(p.input());
  // A reply line sends the next command, which drops what came after it.
  while (recv_.hasFrame()) {
    const link::Frame f = recv_.take();
    if (f.line) pollLine(f);
    else pollRecord(f);
  }
  if (recv_.overflowed()) {
    // Bytes without end: answered as silence is.
    recv_.clear();
    resend();
  }
}

void WeatherLink::resend() {
  if (host_.cmdState() == 1) {
    host_.statusText(QStringLiteral("ﾘﾄﾗｲ中..."));
    WeatherSendCmd(link::RainDataCmd);
  } else {
    WeatherSendCmd(link::AnemoPeakCmd);
  }
}

void WeatherLink::pollLine(const link::Frame& f) {
  takeLine(port(), f);
  WeatherRecvData(f.text);
}

void WeatherLink::pollRecord(const link::Frame& f) {
  if (!takeRecord(port(), f)) surplus();
}

void WeatherLink::surplus() {
  WeatherSendCmd(link::AnemoPeakCmd);
  host_.cmdState() = 0;
  host_.statusText(QString());
}

// ---- the command state machine -------------------------------------------------

void WeatherLink::WeatherSendCmd(const QByteArray& cmd) {
  send(port(), cmd, [this](QByteArray& c) { return WeatherCmdParam(c); });
}

QByteArray WeatherLink::WeatherCmdParam(QByteArray& cmd) {
  if (cmd != link::AnemoRangeCmd) return {};
  const WindPeriodEnd last = host_.lastRecord();
  const auto range = WindMeterLink::rangeFor(last.date, last.hour, last.minute, aveTime(), host_.computerNow());
  if (!range) {
    // No period is due yet: the last record is read again from the file.
    host_.lastRecordRefresh();
    cmd = link::AnemoPeakCmd;
    return {};
  }
  recMax_ = range->expected;
  const qsizetype comma = range->parameter.indexOf(',');
  host_.rangeText(range->parameter.left(comma), range->parameter.mid(comma + 1));
  return range->parameter;
}

void WeatherLink::WeatherRecvData(const QByteArray& reply) {
  if (lastCmd_ == link::TimeReadCmd) {
    setClock(reply);
    WeatherSendCmd(link::AnemoAveCmd);
    return;
  }
  if (lastCmd_ == link::RainDataCmd) {
    // A reply with a field that is no number is no reading: the rain stays
    // due and the next reading's reply asks for it again.
    const auto r = link::parseRainReading(reply);
    if (!r) {
      WeatherSendCmd(link::AnemoPeakCmd);
      return;
    }
    host_.rainReading(r->intensity, static_cast<float>(r->minuteMm));
    host_.diagnostic(QStringLiteral("Recv Data=") + link::shownText(reply) + QStringLiteral("  1h Data=") +
                     numberText(r->hourMm) + QStringLiteral("  24h Data=") + numberText(r->dayMm));
    host_.cmdState() = 2;
    WeatherSendCmd(link::AnemoAveCmd);
    return;
  }
  if (lastCmd_ == link::AnemoRangeCmd) {
    rangeRows();
    host_.cmdState() = 4;
    WeatherSendCmd(link::AnemoAveCmd);
    return;
  }
  // A reading's reply: the next command first.
  QByteArray afterAve, afterPeak;
  const ProgramClock& clock = app().clock;
  const int16_t state = host_.cmdState();
  if (state == 1) {
    afterAve = afterPeak = link::RainDataCmd;
    host_.statusText(busyText());
  } else if (state == 3) {
    afterAve = afterPeak = link::AnemoRangeCmd;
    host_.statusText(busyText());
  } else if (clock.PrgMinute == 30 && clock.PrgSecond == 30) {
    afterAve = afterPeak = link::TimeReadCmd;
  } else {
    afterAve = link::AnemoPeakCmd;
    afterPeak = link::AnemoAveCmd;
  }
  if (const auto r = link::anemoReading(lastCmd_, reply)) {
    if (!r->peak) {
      WeatherSendCmd(afterAve);
      host_.aveShow(r->value, r->dir);
      return;
    }
    WeatherSendCmd(afterPeak);
    host_.peakShow(r->value, r->dir);
    if (host_.dayMaxShown() < r->value) host_.dayMaxShow(r->value, r->dir);
    host_.tickTimerOn();
    return;
  }
  // Wrong length, fields that are no numbers, or a reply to no command.
  WeatherSendCmd(link::AnemoPeakCmd);
}

void WeatherLink::rangeRows() {
  const int n = std::min<int>(recCnt_, static_cast<int>(recBuf_.size()) - 1);
  for (int i = 0; i <= n; ++i) {
    // The first line that is no record (normally the closing line) ends
    // the rows; those made stand.
    const auto rec = link::parseAnemoLogRecord(recBuf_[i]);
    if (!rec) break;
    WindPeriodEnd end{rec->date, static_cast<int16_t>(rec->hour), static_cast<int16_t>(rec->endMinute)};
    // A period ending at the full hour names the hour that follows (24 at
    // midnight).
    if (end.minute == 0) ++end.hour;
    host_.periodRowAdd(end.date, end.hour, end.minute, link::tenthsToMetres(rec->peak10),
                       link::tenthsToMetres(rec->average10), static_cast<int16_t>(rec->dirCode));
  }
}

void WeatherLink::WeatherCmdStart(const QByteArray& cmd, int16_t mode) {
  host_.setMeaFlag(mode);
  host_.setRecvTimer(true);
  WeatherSendCmd(cmd);
}

void WeatherLink::WeatherCmdEnd(int16_t mode) {
  PortClose(port());
  host_.setRecvTimer(false);
  host_.setMeaFlag(mode);
  recv_.clear();
  clockRecv_.clear();
}

void WeatherLink::setClock(const QByteArray& reply) {
  clock_.setFromReply(reply, clockTitle());
}

// ---- clock setting ---------------------------------------------------------------

void WeatherLink::WeatherClockSet() {
  clockRecv_.clear();
  clockSet_ = true;
  WeatherCmdStart(link::TimeReadCmd, 1);
  if (lastCmd_.isEmpty()) {
    // The port could not be opened: nothing to wait for.
    clockSet_ = false;
    WeatherCmdEnd(2);
  }
}

void WeatherLink::clockTick() {
  countUp(waitCnt_);
  SerialPort& p = port();
  if (p.inBufferCount() > 0) clockRecv_.append(p.input());
  if (clockRecv_.hasFrame()) {
    ack();
    const QByteArray reply = clockRecv_.take().text;
    clockSet_ = false;
    WeatherCmdEnd(2);
    setClock(reply);
    return;
  }
  if (waitCnt_ > kIdleLimit || clockRecv_.overflowed()) {
    // No reply: nothing is set.
    clockSet_ = false;
    WeatherCmdEnd(2);
  }
}

}  // namespace tv
