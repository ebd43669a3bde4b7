/*
 * Talks to a rain gauge over a serial port and turns its stored records into hourly rows and a
 * ring of per-minute rain. waitTick drives a clock wait or a history fetch while the host's wait
 * counter is non-zero; at zero, receiveCheck hands a received line to RecvDataProc. MeaInit starts
 * a sequence that the end callbacks carry on through advance: clock, older days, recent days,
 * today. Fetched records land in store_, which HistoryHoursStore and TipsToBuffer then read. The
 * hourly conversion resumes at the host's last stored row, and the ring must get the previous days
 * before today.
 */
#include "rain/rain_gauge_link.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"

namespace tv {

using link::LinkEnd;

namespace {

constexpr int kDayMinutes = 1440;
constexpr int kHourRecordLength = 15;   // an hour's record with its delimiter
constexpr int kShortRecord = 12;        // this long or shorter: no record of a tip

SerialPort& rainPort() { return *app().RainComm; }

// The ring position of a minute of the day; -1 (the day's last minute
// before 00:00) wraps to the ring's end.
int16_t ringPos(int minuteOfDay) {
  // The remainder keeps the sign of a negative minute, so -1 stays -1 here and becomes 5759 after
  // the ring's length is added.
  int p = minuteOfDay % RainGaugeHost::kRingMinutes;
  if (p < 0) p += RainGaugeHost::kRingMinutes;
  return static_cast<int16_t>(p);
}

int64_t daysBetween(const DateTime& from, const DateTime& to) { return to.days() - from.days(); }

// A fetched tip: date 1-6, hour 8-9, minute 10-11.
struct Tip {
  DateTime date;
  int minuteOfDay = 0;
};
// Hour and minute are range-checked because the result becomes a ring index: 23:59 gives 1439, the
// last minute of a day.
std::optional<Tip> readTip(const QByteArray& rec) {
  if (rec.size() == kHourRecordLength) return std::nullopt;   // an hour's total, not a tip
  auto date = link::dateField(rec, 1);
  auto hour = link::digits(rec, 8, 2);
  auto minute = link::digits(rec, 10, 2);
  if (!date || !hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return Tip{*date, *hour * 60 + *minute};
}

}  // namespace

RainGaugeLink::RainGaugeLink(RainGaugeHost& host) : host_(host) {
  clockWait_.onLine = [this](const QByteArray& line) {
    // A reply that is no time leaves the computer's clock alone.
    clock_.setFromReply(line + link::CR, initTitle());
  };
  clockWait_.onEnd = [this](LinkEnd) { clockEnded(); };
  fetch_.onRecord = [this](const QByteArray& rec) {
    host_.progressStep();
    const QByteArray date = link::mid(rec, 1, 6);
    // The status text changes once per date, not once per record.
    if (date != shownDate_) {
      shownDate_ = date;
      const QString day = DateStrConv(QString::fromLatin1(date));
      if (!day.isEmpty()) host_.statusText(day + QStringLiteral(" Reading..."));
    }
  };
  fetch_.onRetry = [this](const QString& line) { host_.diagnostic(line); };
  fetch_.stillWanted = [this] { return host_.meaFlag(); };
  fetch_.onEnd = [this](LinkEnd why) { fetchEnded(why); };
}

QString RainGaugeLink::timeoutText() {
  return QStringLiteral("通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。");
}
QString RainGaugeLink::initTitle() { return QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ"); }

// ---- tick ----------------------------------------------------------------

bool RainGaugeLink::waitTick() {
  int16_t& wait = host_.waitTicks();
  if (wait == 0) return false;
  // The counter stops at INT16_MAX: counting on would turn it negative and in time bring it back
  // to 0, which means that no exchange is waiting.
  if (wait < INT16_MAX) ++wait;
  if (clockWait_.active()) clockWait_.tick();
  else if (fetch_.active()) fetch_.tick();
  return true;
}

void RainGaugeLink::receiveCheck() {
  if (screens().downLoad->Flag()) return;
  SerialPort& port = rainPort();
  if (port.inBufferCount() <= 0) return;
  recv_.append(port.input());
  if (recv_.hasFrame()) {
    const link::Frame line = recv_.take();
    // Bytes behind the first line are dropped with it, so one check handles one reply.
    recv_.clear();
    RecvDataProc(line.text);
  } else if (recv_.overflowed()) {
    // Bytes without end: nothing to take; the port is closed as after a reply.
    recv_.clear();
    PortClose(port);
  }
}

// ---- poll ----------------------------------------------------------------

void RainGaugeLink::DataCmdSend() {
  if (app().AnemoComm->portOpen() || screens().downLoad->Flag()) return;
  SerialPort& port = rainPort();
  if (!PortOpen(port)) {
    PortClose(port);
    return;
  }
  recv_.clear();
  host_.lastCmd() = QString::fromLatin1(link::RainDataCmd);
  link::writeCommand(port, link::RainDataCmd);
  host_.statusText(QStringLiteral("通信中....."));
}

void RainGaugeLink::RecvDataProc(const QByteArray& reply) {
  SerialPort& port = rainPort();
  if (host_.lastCmd() == QString::fromLatin1(link::TimeReadCmd)) {
    auto t = link::parseClockReply(reply);
    // Set before the time is checked, so the poll is the last command again whether or not the
    // reply held a time.
    host_.lastCmd() = QString::fromLatin1(link::RainDataCmd);
    if (!t) {
      PortClose(port);
      return;
    }
    clock_.set(*t, QStringLiteral("雨量観測"));
  }
  if (host_.minuteState() == 1) {
    // The acknowledgement goes out before the reply is parsed, so a malformed reply is
    // acknowledged too; only a parsed one moves the minute state on to 2.
    port.output(QByteArray(1, link::ACK));
    // A reply with a field that is no number is no reading: nothing changes
    // and the poll is sent again.
    if (const auto r = link::parseRainReading(reply)) {
      host_.rainNow() = r->intensity;
      // Added, not assigned: the running minute may already hold rain from an earlier reply.
      host_.minuteRain() += static_cast<float>(r->minuteMm);
      host_.minuteState() = 2;
      host_.diagnostic(QStringLiteral("Recv Data=") + link::shownText(reply) + QStringLiteral("  1h Data=") +
                       numberText(r->hourMm) + QStringLiteral("  24h Data=") + numberText(r->dayMm));
    }
  }
  PortClose(port);
}

void RainGaugeLink::ClockSyncSend() {
  if (app().AnemoComm->portOpen() || screens().downLoad->Flag()) return;
  SerialPort& port = rainPort();
  if (!PortOpen(port)) {
    PortClose(port);
    return;
  }
  host_.lastCmd() = QString::fromLatin1(link::TimeReadZ0Cmd);
  link::writeCommand(port, link::TimeReadZ0Cmd);
}

// ---- start-up --------------------------------------------------------------

void RainGaugeLink::unloadWindow() {
  // Closed once: a start-up that failed early does not close it again.
  if (unloaded_) return;
  unloaded_ = true;
  host_.unloadWindow();
}

void RainGaugeLink::MeaInit() {
  meaInitResult_.reset();
  unloaded_ = false;
  host_.hourglass();
  // The stage is set before the clock exchange starts because clockEnded goes on with the sequence
  // only in this stage. TimeAdjust called alone leaves the stage as it was, so no fetch follows
  // it.
  stage_ = Stage::Clock;
  if (!TimeAdjust()) advance(false);
}

bool RainGaugeLink::TimeAdjust() {
  SerialPort& port = rainPort();
  if (!PortOpenEx(port)) {
    unloadWindow();
    return false;
  }
  host_.minuteState() = 0;
  host_.loadText(QStringLiteral("通信中....."));
  ClockSyncSend();
  // A non-zero counter makes the following ticks run clockWait_ instead of receiveCheck, which
  // would otherwise take the reply from the port.
  host_.waitTicks() = 1;
  host_.setTimer(true);
  clockWait_.start(port, kClockWaitTicks);
  return true;
}

void RainGaugeLink::clockEnded() {
  PortClose(rainPort());
  host_.setTimer(false);
  // Goes on with true however the wait ended: a missing clock reply does not by itself stop the
  // start-up.
  if (stage_ == Stage::Clock) advance(true);
}

bool RainGaugeLink::LoggerDataRead(int mode, int days) {
  host_.loadText(QStringLiteral("通信中....."));
  QByteArray from, to;
  FetchRange(mode, from, to, days);
  SerialPort& port = rainPort();
  // A port held by another window stays open for its holder.
  if (!PortOpenEx(port)) {
    // With the flag off, advance finds at its next stage that the screen no longer observes, and
    // finishes.
    host_.setMeaFlag(false);
    host_.setTimer(false);
    return false;
  }
  host_.waitTicks() = 1;
  host_.setTimer(true);
  // store_ is filled only when the fetch ends, so until then it stays empty instead of showing the
  // previous fetch's records.
  RecClear();
  shownDate_.clear();
  const QByteArray& cmd = days == 5 ? link::RainRangeCmdG : link::RainRangeCmdF;
  fetch_.start(port, cmd + link::rangeParameter(from, to), app().CommWaitCnt);
  return true;
}

void RainGaugeLink::fetchEnded(LinkEnd why) {
  store_ = fetch_.records();
  if (why == LinkEnd::Complete) {
    host_.progressFull();
  } else if (why == LinkEnd::Timeout && host_.meaFlag()) {
    // Clearing the flag also makes 'ok' false below, so a timeout ends the start-up instead of
    // converting a partial fetch.
    host_.setMeaFlag(false);
    host_.offlineSet();
    host_.waitTicks() = 0;
    host_.message(timeoutText(), MsgIconStop, initTitle());
  }
  PortClose(rainPort());
  host_.setTimer(false);
  const bool ok = why != LinkEnd::Stopped && host_.meaFlag();
  if (stage_ != Stage::Idle && stage_ != Stage::Clock) advance(ok);
}

void RainGaugeLink::advance(bool ok) {
  // Each step runs only while the screen still observes; a step that could
  // not start goes on at once.
  for (;;) {
    // In each stage 'return' waits for the started fetch to call back, 'break' leaves the switch
    // for finishMeaInit, and 'continue' enters the next stage at once with a failed result. The
    // stage is moved on before a fetch starts, so that its end is handled by the right case.
    switch (stage_) {
      case Stage::Idle:
        return;
      case Stage::Clock:
        stage_ = Stage::FetchOld;
        if (!host_.meaFlag()) break;
        if (LoggerDataRead(-1, 5)) return;
        ok = false;
        continue;
      case Stage::FetchOld:
        // An empty reply for the older days stores nothing here. Without the count check each of
        // those hours would get a row of 0 mm, and the recent fetch could no longer fill them.
        if (ok && RecCount() > 0) HistoryHoursStore(today().addDays(-5));
        stage_ = Stage::FetchRecent;
        if (!host_.meaFlag()) break;
        if (LoggerDataRead(-1, 1)) return;
        ok = false;
        continue;
      case Stage::FetchRecent:
        if (ok) {
          HistoryHoursStore(today().addDays(-1));
          // Must come before today's conversion: mode -1 clears the whole ring, while mode 0
          // replaces only today's minutes.
          if (host_.meaFlag()) TipsToBuffer(-1);
        }
        stage_ = Stage::FetchToday;
        if (!host_.meaFlag()) break;
        if (LoggerDataRead(0, 0)) return;
        ok = false;
        continue;
      case Stage::FetchToday:
        if (ok) {
          HistoryHoursStore(today());
          if (host_.meaFlag()) TipsToBuffer(0);
        }
        break;
    }
    finishMeaInit();
    return;
  }
}

void RainGaugeLink::finishMeaInit() {
  stage_ = Stage::Idle;
  const bool ok = host_.meaFlag();
  if (ok) {
    host_.offlineSet();
    host_.waitTicks() = 0;
  } else {
    unloadWindow();
  }
  if (meaInitResult_) return;   // ended already by the screen's unload
  meaInitResult_ = ok;
  if (onMeaInitDone) onMeaInitDone(ok);
}

void RainGaugeLink::abort() {
  // Noted before the stage is cleared. Idle is set ahead of the two stops so that an end callback
  // raised by them cannot start the next step.
  const bool running = stage_ != Stage::Idle;
  stage_ = Stage::Idle;
  clockWait_.stop();
  fetch_.stop();
  host_.waitTicks() = 0;
  if (running && !meaInitResult_) {
    meaInitResult_ = false;
    if (onMeaInitDone) onMeaInitDone(false);
  }
}

void RainGaugeLink::FetchRange(int mode, QByteArray& from, QByteArray& to, int days) {
  const DateTime now = today();
  const DateTime firstOfMonth = DateTime::fromParts(now.year(), now.month(), 1).value();
  DateTime& lastDate = host_.lastRowDate();
  int16_t& lastHour = host_.lastRowHour();
  DateTime start;
  // With no rows yet, the last row is placed at hour 23 of the previous month's last day, so the
  // conversion begins at hour 0 on the 1st. This writes to the host's own values, not to copies.
  if (app().RainDataCnt == 0) {
    lastDate = firstOfMonth.addDays(-1);
    lastHour = 23;
    start = firstOfMonth;
  } else if (daysBetween(lastDate, now) > 4) {
    // A day whose hour 23 is stored is complete and is skipped: a last row on the 8th at hour 23
    // starts the fetch on the 9th, at hour 22 on the 8th.
    start = lastDate.datePart().addDays(lastHour == 23 ? 1 : 0);
  } else {
    // Goes back four days even when the hourly rows are newer, because the minute ring covers four
    // days.
    start = now.addDays(-4);
  }
  if (mode == -1) {
    const DateTime end = now.addDays(-days);
    from = link::dayText(start);
    to = link::dayText(end);
    // Both end days count: from the 1st to the 15th gives 15 * 24 = 360 steps.
    host_.progressInit(days == 5 ? (daysBetween(start, end) + 1) * 24 : 3000);
  } else {
    from = to = link::dayText(now);
    host_.progressInit(500);
  }
}

void RainGaugeLink::RecClear() { store_.clear(); }

void RainGaugeLink::setRecords(const QList<QByteArray>& records) { store_ = records; }

void RainGaugeHost::message(const QString& text, int style, const QString& title) { MsgDisp(text, style, title); }

DateTime& RainGaugeHost::lastRowDate() { return fileVars().LastDate; }
int16_t& RainGaugeHost::lastRowHour() { return fileVars().LastHour; }

QString RainGaugeHost::processingText(const DateTime& day, bool hourSum) const {
  return day.format(QStringLiteral("yyyy/MM/dd")) + (hourSum ? QStringLiteral("処理中.....") : QStringLiteral(" 処理中....."));
}

// 'index' is a cursor kept by the caller, so hours must be asked for in ascending order. Three
// tips in hour 9 give 1.5 mm and leave the cursor on the first record after that hour. An hour
// without records gives 0.
float RainGaugeLink::HourSumGet(const DateTime& date, int hour, int& index) {
  float value = 0;
  if (store_.isEmpty()) return value;
  host_.statusText(host_.processingText(date, true));
  while (index < store_.size()) {
    host_.progressStep();
    const QByteArray& rec = store_[index];
    const bool hourly = rec.size() == kHourRecordLength;
    auto d = link::dateField(rec, 1);
    auto h = link::digits(rec, hourly ? 7 : 8, 2);
    std::optional<double> mm = hourly ? link::number(rec, 10, 5) : std::optional<double>(0.5);
    if (!d || !h || *h > 23 || !mm) {
      ++index;   // not a record of the logger: passed over
      continue;
    }
    if (*d == date && *h == hour) {
      ++index;
      // An hour's record is the total itself: it ends the search and replaces any tips summed so
      // far.
      if (hourly) return static_cast<float>(*mm);
      value += 0.5f;
      continue;
    }
    // Records before the wanted hour are skipped, such as those of hours that already have a row.
    if (*d < date || (*d == date && *h < hour)) {
      ++index;
      continue;
    }
    break;
  }
  return value;
}

void RainGaugeLink::HourRowAdd(const DateTime& date, int hour, float value) {
  host_.hourListAdd(date, hour, value);
  host_.hourDataSave(date, hour, 59, value);
}

void RainGaugeLink::HistoryHoursStore(const DateTime& d) {
  host_.loadText(QStringLiteral("処理中....."));
  // The hours end at the computer's clock, and never after the program's:
  // the data file's records follow the program clock, and an hour stored
  // ahead of it would stand in the way of the screen's own hours.
  const DateTime now = std::min(host_.computerNow(), prgClock().now());
  DateTime day = d.datePart();
  if (day > now.datePart()) day = now.datePart();
  // The running hour is left out: at 14:20 'last' is 14 and today's rows end at hour 13. A past
  // day gets 24, so its rows run to hour 23.
  const int last = day == now.datePart() ? now.hour() : 24;
  DateTime& lastRowDate = host_.lastRowDate();
  int16_t& lastRowHour = host_.lastRowHour();
  // Hour 23 is rewritten as hour -1 of the next day, so the loops below can start at lastRowHour +
  // 1 = 0. The early return keeps this form, which means that no hour of that date is stored yet.
  if (lastRowHour == 23) {
    lastRowHour = -1;
    lastRowDate = lastRowDate.addDays(1);
  }
  if (lastRowDate.datePart() > day) return;
  host_.progressInit(RecCount());
  // One cursor serves all the loops, so the records are walked through once.
  int index = 0;
  auto add = [&](const DateTime& date, int h) {
    if (!host_.meaFlag()) return false;
    HourRowAdd(date, h, HourSumGet(date, h, index));
    return true;
  };
  const DateTime lastDate = lastRowDate.datePart();
  bool going = true;
  if (lastDate == day) {
    // Within one day a single loop is enough; otherwise the last day is completed, the full days
    // between follow, and then the final day up to 'last'.
    for (int h = lastRowHour + 1; going && h <= last - 1; ++h) going = add(day, h);
  } else {
    for (int h = lastRowHour + 1; going && h <= 23; ++h) going = add(lastDate, h);
    for (DateTime x = lastDate.addDays(1); going && x < day; x = x.addDays(1))
      for (int h = 0; going && h <= 23; ++h) going = add(x, h);
    for (int h = 0; going && h <= last - 1; ++h) going = add(day, h);
  }
  host_.progressFull();
  lastRowDate = day;
  lastRowHour = static_cast<int16_t>(last - 1);
  host_.statusText(QString());
}

void RainGaugeLink::TipsToBuffer(int mode) {
  host_.loadText(QStringLiteral("処理中....."));
  auto& ring = host_.minuteBuffer();
  const DateTime now = host_.computerNow();
  const DateTime day = now.datePart();
  if (mode == -1) {
    ring.fill(0.0f);
    host_.progressInit(RecCount());
    for (const QByteArray& rec : store_) {
      if (!host_.meaFlag() || rec.size() <= kShortRecord) break;
      auto tip = readTip(rec);
      host_.progressStep();
      if (!tip) continue;
      const int64_t ago = daysBetween(tip->date, day);
      // The oldest day comes first: yesterday at 10:30 goes to (4 - 1) * 1440 + 630 = 4950, and
      // the same time four days ago to 630. Each tip adds 0.5 mm, so several in one minute add up.
      if (ago >= 1 && ago <= 4) ring[static_cast<size_t>((4 - ago) * kDayMinutes + tip->minuteOfDay)] += 0.5f;
      host_.statusText(host_.processingText(tip->date, false));
    }
    return;
  }
  // The last closed minute. At 00:00 it is -1: nothing is cleared or added, and ringPos puts the
  // position at 5759, yesterday's last minute.
  const int last = now.hour() * 60 + now.minute() - 1;
  host_.progressInit(RecCount());
  host_.statusText(host_.processingText(day, false));
  // Today takes the slots of the day four days ago, so these are emptied first; later slots keep
  // that day's minutes.
  for (int m = 0; m <= last; ++m) ring[static_cast<size_t>(m)] = 0.0f;
  for (const QByteArray& rec : store_) {
    if (!host_.meaFlag() || rec.size() <= kShortRecord) break;
    auto tip = readTip(rec);
    if (!tip || tip->date != day || tip->minuteOfDay > last) continue;
    ring[static_cast<size_t>(tip->minuteOfDay)] += 0.5f;
    host_.progressStep();
  }
  host_.minutePos() = ringPos(last);
  host_.totalsShow();
  // The clock is read again because a minute may have passed during the conversion and the display
  // of the totals.
  const DateTime again = host_.computerNow();
  host_.minutePos() = ringPos(again.hour() * 60 + again.minute() - 1);
  host_.statusText(QString());
}

void RainGaugeLink::TimeBack(DateTime& date, int& hour, int& minute) {
  // Borrows from minute to hour to day: 00:00 on the 1st becomes 23:59 on the last day of the
  // month before.
  if (--minute < 0) {
    minute = 59;
    if (--hour < 0) {
      hour = 23;
      date = date.addDays(-1);
    }
  }
}

}  // namespace tv
