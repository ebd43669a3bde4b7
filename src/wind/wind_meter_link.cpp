/*
 * Runs the serial exchange with the wind meter as a small state machine stepped by tick(), where
 * mode_ decides which receiver consumes the port's bytes. In polling, each reply line is read
 * according to lastCmd_ and triggers the next command. A range reply moves the shared last-record
 * time forward, and the next range is computed from that time. Clock setting and start-up
 * collection need the tick for themselves and put mode_ back to Polling when they end. The receive
 * buffer, record store and wait counter come from the base class and are shared by polling and
 * start-up collection, while the clock setting has its own framer.
 */
#include "wind/wind_meter_link.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "link/anemo_exchange.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/seams.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"
#include "wind/wind_engine.h"

namespace tv {

void WindMeterHost::message(const QString& text, int style, const QString& title) { MsgDisp(text, style, title); }

using link::countUp;

namespace {

QByteArray two(int n) { return QByteArray::number(n).rightJustified(2, '0'); }

// Whole-number quotient rounded half to even, without leaving 64 bits.
int64_t roundedQuotient(int64_t n, int64_t d) {
  // Division truncates toward zero, so the quotient is moved one step away from zero when the
  // remainder is over half, or exactly half with an odd quotient: 25 / 10 stays 2, 35 / 10 becomes
  // 4. The divisor must not be zero; rangeFor rejects such a period first.
  int64_t q = n / d;
  const int64_t r = n % d;
  const int64_t sign = (n < 0) != (d < 0) ? -1 : 1;
  const int64_t twice = 2 * (r < 0 ? -r : r);
  const int64_t absD = d < 0 ? -d : d;
  if (twice > absD || (twice == absD && q % 2 != 0)) q += sign;
  return q;
}

}  // namespace

WindMeterLink::WindMeterLink(WindMeterHost& host) : host_(host) {}

QString WindMeterLink::timeoutText() {
  return QStringLiteral("通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。");
}
QString WindMeterLink::initTitle() { return QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ"); }
QString WindMeterLink::clockTitle() { return QStringLiteral("風速観測"); }

// The port object must exist before any exchange is started or ticked.
SerialPort& WindMeterLink::port() const { return *app().AnemoComm; }

int WindMeterLink::aveTime() const { return WindSettings::normalAveTime(vars().AveTime); }

void WindMeterLink::ack() { sendAck(port()); }

// ---- receive tick ----------------------------------------------------------

void WindMeterLink::tick() {
  switch (mode_) {
    case Mode::ClockSet: clockTick(); return;
    case Mode::FirstRead: firstReadTick(); return;
    case Mode::Polling: pollTick(); return;
  }
}

void WindMeterLink::pollTick() {
  if (!host_.meaFlag()) {
    // Not observing: only the wait is counted.
    if (waitCnt_ != 0) countUp(waitCnt_);
    return;
  }
  SerialPort& p = port();
  if (p.inBufferCount() <= 0) {
    countUp(waitCnt_);
    // Silence restarts the cycle with the instantaneous command, whichever command went
    // unanswered.
    if (waitCnt_ > kIdleLimit) AnemoSendCmd(link::AnemoPeakCmd);
    return;
  }
  recv_.append(p.input());
  // A reply line sends the next command, which drops what came after it.
  while (recv_.hasFrame()) {
    const link::Frame f = recv_.take();
    if (!f.line) {
      pollRecord(f);
      continue;
    }
    takeLine(p, f);
    AnemoRecvData(f.text);
  }
  if (recv_.overflowed()) {
    // Bytes without end: answered as silence is.
    recv_.clear();
    AnemoSendCmd(link::AnemoPeakCmd);
  }
}

void WindMeterLink::pollRecord(const link::Frame& f) {
  if (!takeRecord(port(), f)) surplus();
}

void WindMeterLink::surplus() {
  AnemoSendCmd(link::AnemoPeakCmd);
  // Gives the range up. Left at 1, the state would make the next poll reply ask for the same range
  // again.
  host_.cmdState() = 0;
  host_.statusText(QString());
}

// ---- polling cycle ---------------------------------------------------------

void WindMeterLink::AnemoSendCmd(const QByteArray& cmd) {
  // On the wind-only models the rain port names the same line.
  if (app().RainComm && app().RainComm->portOpen()) return;
  SerialPort& p = port();
  // The callback supplies the parameter and may also replace the command itself, see
  // AnemoCmdParam.
  const Sent sent = send(p, cmd, [this](QByteArray& c) { return AnemoCmdParam(c); });
  // A failed send is told once, until a send gets through again; the wait
  // goes on as after any send.
  if (sent == Sent::Written) {
    sendFailureTold_ = false;
  } else if (sent == Sent::WriteFailed && !sendFailureTold_) {
    sendFailureTold_ = true;
    host_.diagnostic(p.lastError());
    MsgDisp(RunErrMsg(ErrDeviceIO), MsgIconStop, QStringLiteral("ﾎﾟｰﾄの接続"));
  }
}

QByteArray WindMeterLink::AnemoCmdParam(QByteArray& cmd) {
  if (cmd != link::AnemoRangeCmd) return {};
  const FileVars& fv = fileVars();
  const auto range = rangeFor(fv.LastDate, fv.LastHour, fv.LastMinute, aveTime(), host_.computerNow());
  if (!range) {
    // No period is due yet: the last record is read again from the file.
    host_.lastRecordRefresh();
    cmd = link::AnemoPeakCmd;
    return {};
  }
  recMax_ = range->expected;
  return range->parameter;
}

std::optional<WindMeterLink::Range> WindMeterLink::rangeFor(const DateTime& lastDate, int lastHour, int lastMinute,
                                                            int aveTime, const DateTime& now) {
  if (aveTime <= 0) return std::nullopt;
  // The range starts at the end of the first missing period. A last record at 23:50 with 10-minute
  // periods gives minute 60, then hour 24, then 00:00 of the next day; a last record at 24:00
  // gives 00:10 of the next day. Only one hour is carried, so the period may not exceed 60
  // minutes.
  int m = lastMinute + aveTime;
  int h = lastHour;
  DateTime d = lastDate.datePart();
  if (m >= 60) {
    m -= 60;
    ++h;
  }
  if (h >= 24) {
    h -= 24;
    d = d.addDays(1);
  }
  const DateTime from = d.addSecs(int64_t(h) * 3600 + int64_t(m) * 60);
  // A period that ends exactly now is already due.
  if (from > now) return std::nullopt;
  const QByteArray fromText = link::dayText(d) + two(h) + two(m);
  const QByteArray toText = link::minuteText(now);
  // The two texts are subtracted as numbers: ten digits need 64 bits.
  const int64_t diff = toText.toLongLong() - fromText.toLongLong();
  return Range{link::rangeParameter(fromText, toText), roundedQuotient(diff, aveTime)};
}

void WindMeterLink::AnemoRecvData(const QByteArray& reply) {
  if (lastCmd_ == link::TimeReadCmd) {
    setClock(reply);
    AnemoSendCmd(link::AnemoAveCmd);
    return;
  }
  if (lastCmd_ == link::AnemoRangeCmd) {
    rangeRows();
    // Only state 1 changes the choice of the next command, so normal polling goes on while the
    // screen deals with state 2.
    host_.cmdState() = 2;
    AnemoSendCmd(link::AnemoAveCmd);
    return;
  }
  // A poll reply: the next command first.
  QByteArray afterAve, afterPeak;
  const ProgramClock& clock = app().clock;
  // A due range goes before the clock read. The clock is read only if a poll reply happens to be
  // handled within that one second of the hour.
  if (host_.cmdState() == 1) {
    afterAve = afterPeak = link::AnemoRangeCmd;
    host_.statusText(QStringLiteral("通信中....."));
  } else if (clock.PrgMinute == 30 && clock.PrgSecond == 30) {
    afterAve = afterPeak = link::TimeReadCmd;
  } else {
    afterAve = link::AnemoPeakCmd;
    afterPeak = link::AnemoAveCmd;
  }
  // The reply is decoded before the next command is sent, because its meaning depends on lastCmd_.
  // Sending then comes before showing, so the screen's work does not delay the meter.
  if (const auto r = link::anemoReading(lastCmd_, reply)) {
    if (!r->peak) {
      AnemoSendCmd(afterAve);
      host_.aveShow(r->value, r->dir);
      return;
    }
    AnemoSendCmd(afterPeak);
    host_.peakShow(r->value, r->dir);
    // A speed equal to the shown maximum does not replace it, so the earlier entry stands.
    if (host_.dayMaxShown() < r->value) host_.dayMaxShow(r->value, r->dir);
    return;
  }
  // Wrong length, fields that are no numbers, or a reply to no command.
  AnemoSendCmd(link::AnemoPeakCmd);
}

void WindMeterLink::rangeRows() {
  FileVars& fv = fileVars();
  // The loop includes index recCnt_, where a closing line that carries a record is stored. An
  // empty store gives n = -1 and no pass.
  const int n = std::min<int>(recCnt_, static_cast<int>(recBuf_.size()) - 1);
  for (int i = 0; i <= n; ++i) {
    const QByteArray& line = recBuf_[i];
    if (line == QByteArray(1, link::CR)) continue;
    // A line that is no record ends the rows; those made stand.
    const auto rec = link::parseAnemoLogRecord(line);
    if (!rec) break;
    // The last-record time moves with each row, so if a later line ends the loop, the next range
    // begins after the last good record.
    fv.LastDate = rec->date;
    fv.LastHour = static_cast<int16_t>(rec->hour);
    fv.LastMinute = static_cast<int16_t>(rec->endMinute);
    // A period ending on the full hour belongs to the next hour: hour 23 with end minute 0 becomes
    // 24:00 of the same date, which rangeFor carries into the next day.
    if (fv.LastMinute == 0) ++fv.LastHour;
    host_.periodRowAdd(fv.LastDate, fv.LastHour, fv.LastMinute, link::tenthsToMetres(rec->peak10),
                       link::tenthsToMetres(rec->average10),
                       static_cast<int16_t>(rec->dirCode));
  }
}

void WindMeterLink::setClock(const QByteArray& reply) {
  clock_.setFromReply(reply, clockTitle());
}

// ---- clock setting ---------------------------------------------------------

bool WindMeterLink::AnemoClockSet() {
  SerialPort& p = port();
  // Also refused while another exchange is running, since both would read the same port.
  if (mode_ != Mode::Polling || !p.portOpen()) return false;
  clockRecv_.clear();
  p.output(link::commandBytes(link::TimeReadCmd));
  // Starts the wait; clockTick counts only from a value other than 0.
  waitCnt_ = 1;
  mode_ = Mode::ClockSet;
  host_.setTimer(true);
  return true;
}

void WindMeterLink::clockTick() {
  if (waitCnt_ != 0) countUp(waitCnt_);
  SerialPort& p = port();
  if (p.inBufferCount() > 0) clockRecv_.append(p.input());
  if (clockRecv_.hasFrame()) {
    ack();
    // The text is taken out before clockEnd empties the framer. Ending before setClock means that
    // a message raised there finds the exchange already over.
    const QByteArray reply = clockRecv_.take().text;
    clockEnd();
    setClock(reply);
    return;
  }
  // Checked after the receive step, so a reply arriving on the last tick still counts. Running out
  // of time ends the wait silently.
  if (waitCnt_ > kClockWaitLimit || clockRecv_.overflowed()) clockEnd();
}

void WindMeterLink::clockEnd() {
  clockRecv_.clear();
  mode_ = Mode::Polling;
  host_.setTimer(false);
}

// ---- start-up collection ---------------------------------------------------

void WindMeterLink::AnemoFirstRead() {
  // Cleared first, because firstReadEnd reports only while no result is set. onFirstReadDone must
  // be assigned before this call: when no period is due or the port fails to open, it runs before
  // the call returns.
  firstReadResult_.reset();
  recv_.clear();
  recBuf_.clear();
  recCnt_ = 0;
  recMax_ = 0;
  retries_ = 0;
  shownDate_.clear();
  const FileVars& fv = fileVars();
  const auto range = rangeFor(fv.LastDate, fv.LastHour, fv.LastMinute, aveTime(), host_.computerNow());
  if (!range) {
    // Nothing stored since the last record.
    firstReadEnd(true);
    return;
  }
  SerialPort& p = port();
  if (!PortOpen(p)) {
    PortClose(p);
    host_.setMeaFlag(false);
    firstReadEnd(false);
    return;
  }
  mode_ = Mode::FirstRead;
  host_.setTimer(true);
  // The command is written directly and not through AnemoSendCmd, so the last command and the wait
  // are set by hand here.
  lastCmd_ = link::AnemoRangeCmd;
  link::writeCommand(p, link::AnemoRangeCmd, range->parameter);
  waitCnt_ = 1;
}

void WindMeterLink::firstReadTick() {
  if (!host_.meaFlag()) {
    // Stopped meanwhile: no message.
    PortClose(port());
    firstReadEnd(false);
    return;
  }
  countUp(waitCnt_);
  SerialPort& p = port();
  if (p.inBufferCount() > 0) recv_.append(p.input());
  // The mode is tested on every pass because a record that overfills the store ends the collection
  // inside the loop.
  while (mode_ == Mode::FirstRead && recv_.hasFrame()) {
    const link::Frame f = recv_.take();
    if (!f.line) {
      firstReadRecord(f);
      continue;
    }
    ack();
    if (!f.bare()) {
      recBuf_.append(f.text);
      // recMax_ becomes the index of the last record. After three records, a closing line with
      // text is stored as index 3 and gives 3, while a bare one gives 2.
      recMax_ = recCnt_;
    } else {
      // A bare closing line: the last record is the last ","-ended one.
      recMax_ = std::max(recCnt_ - 1, 0);
    }
    firstReadEnd(true);
  }
  if (mode_ != Mode::FirstRead) return;
  if (waitCnt_ >= kIdleLimit || recv_.overflowed()) firstReadRetry();
}

void WindMeterLink::firstReadRecord(const link::Frame& f) {
  // One place is kept free for the closing line.
  if (recCnt_ >= kStoreSize - 1) {
    // More records than the store holds: given up as on a time-out.
    firstReadTimeout();
    return;
  }
  ack();
  recBuf_.append(f.text);
  ++recCnt_;
  host_.progressStep();
  const QByteArray date = link::mid(f.text, 1, 6);
  if (date != shownDate_) {
    shownDate_ = date;
    const QString day = DateStrConv(QString::fromLatin1(date));
    if (!day.isEmpty()) host_.statusText(day + QStringLiteral(" 読み込み中....."));
  }
  // Each good record clears the retry count, so the NAK limit applies to failures in a row and not
  // to the whole collection.
  retries_ = 0;
  waitCnt_ = 1;
}

void WindMeterLink::firstReadRetry() {
  // Three waits in a row are answered with NAK; the fourth gives up.
  if (retries_ >= kNakLimit) {
    firstReadTimeout();
    return;
  }
  port().output(QByteArray(1, link::NAK));
  ++retries_;
  // The unfinished bytes are copied for the diagnostic before they are dropped; left in the
  // buffer, they would be joined to the repeated record.
  const QString pending = QString::fromLatin1(recv_.pending());
  recv_.clear();
  waitCnt_ = 1;
  // Built by joining: the received bytes may hold anything, "%1" included.
  host_.diagnostic(QStringLiteral("RecvData = ") + pending + QStringLiteral("  Retry = ") + QString::number(retries_));
}

void WindMeterLink::firstReadTimeout() {
  PortClose(port());
  // The timer, mode and observing flag are all put back before the message is shown, so a tick
  // arriving meanwhile finds nothing to collect and sends nothing. The result is reported after
  // the message.
  host_.setTimer(false);
  mode_ = Mode::Polling;
  recv_.clear();
  if (host_.meaFlag()) {
    host_.setMeaFlag(false);
    host_.offlineSet();
    MsgDisp(timeoutText(), MsgIconStop, initTitle());
  }
  firstReadEnd(false);
}

void WindMeterLink::firstReadEnd(bool ok) {
  mode_ = Mode::Polling;
  recv_.clear();
  host_.setTimer(false);
  // Reports at most once per collection. The result is stored before the callback, which can
  // therefore read firstReadResult(). The collected records stay in the store.
  if (firstReadResult_) return;
  firstReadResult_ = ok;
  if (onFirstReadDone) onFirstReadDone(ok);
}

void WindMeterLink::abort() {
  // Remembered before the mode is reset, since only an interrupted start-up collection is
  // reported, as false. All state is put back before the callback runs.
  const bool reading = mode_ == Mode::FirstRead;
  mode_ = Mode::Polling;
  recv_.clear();
  clockRecv_.clear();
  waitCnt_ = 0;
  if (reading && !firstReadResult_) {
    firstReadResult_ = false;
    if (onFirstReadDone) onFirstReadDone(false);
  }
}

}  // namespace tv
