/*
 * Runs exchanges with an instrument one tick at a time, without blocking. Starting one attaches
 * the port and a fresh framer; ticks then move waiting bytes into the framer, acknowledge whole
 * frames, hand them to callbacks and count the waiting. Every ending goes through
 * Exchange::finish, which detaches and closes the port, after which ticks do nothing. A callback
 * may itself end the exchange, so the loops test port_ again before using it.
 */
#include "link/link_exchange.h"

#include "link/port_helpers.h"
#include "platform/commport.h"

namespace tv::link {

// ---- Exchange ------------------------------------------------------------

void Exchange::begin(SerialPort& port, Framer::Split split) {
  // The port is borrowed, not owned, and must outlive the exchange.
  port_ = &port;
  framer_ = Framer(split);
  result_ = LinkEnd::Running;
}

bool Exchange::receive() {
  if (port_->inBufferCount() <= 0) return false;
  framer_.append(port_->input());
  return true;
}

void Exchange::reply(char c) { port_->output(QByteArray(1, c)); }

void Exchange::finish(LinkEnd why) {
  if (!port_) return;
  SerialPort* port = port_;
  // Detached before the close and onEnd: active() is already false there, a nested stop() does
  // nothing, and onEnd can start another exchange without this call undoing it.
  port_ = nullptr;
  result_ = why;
  framer_.clear();
  PortClose(*port);
  if (onEnd) onEnd(why);
}

// ---- ReplyExchange -------------------------------------------------------

void ReplyExchange::start(SerialPort& port, const QByteArray& command, const QByteArray& parameter,
                          bool records) {
  begin(port, records ? Framer::RecordsAndLines : Framer::LinesOnly);
  idle_ = 0;
  writeCommand(port, command, parameter);
}

void ReplyExchange::tick() {
  if (!port_) return;
  if (!receive()) {
    // Ends on the 101st empty tick in total, not in a row.
    if (++idle_ > kIdleLimit) finish(LinkEnd::Timeout);
    return;
  }
  while (port_ && framer_.hasFrame()) {
    Frame f = framer_.take();
    reply(ACK);
    if (f.line) {
      if (onLine) onLine(f.body());
      // Frames queued behind the closing line are discarded by finish().
      finish(LinkEnd::Complete);
      return;
    }
    if (onRecord) onRecord(f.body());
  }
  // Tested after the loop, so records completed before the overflow are still delivered.
  if (port_ && framer_.overflowed()) finish(LinkEnd::Timeout);
}

// ---- CollectionExchange --------------------------------------------------

void CollectionExchange::start(SerialPort& port, const QByteArray& command, const QByteArray& parameter,
                               bool twoWrites, int idleLimit, int maxLines) {
  begin(port, Framer::RecordsAndLines);
  idle_ = 0;
  idleLimit_ = idleLimit;
  maxLines_ = maxLines;
  lines_ = 0;
  writeCommand(port, command, parameter, twoWrites);
}

void CollectionExchange::tick() {
  if (!port_) return;
  if (!receive()) {
    if (++idle_ >= idleLimit_) finish(LinkEnd::Timeout);
    return;
  }
  while (port_ && framer_.hasFrame()) {
    Frame f = framer_.take();
    reply(ACK);
    ++lines_;
    if (f.line) {
      if (onLine) onLine(f.body());
      finish(LinkEnd::Complete);
      return;
    }
    if (onRecord) onRecord(f.body());
    // Only a complete record resets the count. A tick that brings just part of one neither raises
    // nor resets it.
    idle_ = 0;
    // The closing line counts too but is handled first: with a limit of 3, a third frame ending in
    // CR is Complete, while a third record gives TooMany.
    if (maxLines_ > 0 && lines_ >= maxLines_) finish(LinkEnd::TooMany);
  }
  if (port_ && framer_.overflowed()) finish(LinkEnd::Timeout);
}

// ---- LineWait ------------------------------------------------------------

void LineWait::start(SerialPort& port, int limit) {
  begin(port, Framer::LinesOnly);
  wait_ = 1;
  limit_ = limit;
}

void LineWait::tick() {
  if (!port_) return;
  // Counts every tick, with or without characters. From 1 and with limit 50, the 49th tick is the
  // last, and a line arriving in it is still taken.
  ++wait_;
  if (receive()) {
    if (framer_.hasFrame()) {
      Frame f = framer_.take();
      reply(ACK);
      if (onLine) onLine(f.body());
      finish(LinkEnd::Complete);
      return;
    }
    if (framer_.overflowed()) {
      finish(LinkEnd::Timeout);
      return;
    }
  }
  if (wait_ >= limit_) finish(LinkEnd::Timeout);
}

// ---- HistoryFetch --------------------------------------------------------

void HistoryFetch::start(SerialPort& port, const QByteArray& commandWithParameter, int16_t& commWaitCnt) {
  begin(port, Framer::RecordsAndLines);
  // The caller's counter is kept by address and must live as long as the fetch.
  commWait_ = &commWaitCnt;
  attempts_ = kAttempts;
  command_ = commandWithParameter;
  attempt_ = 0;
  send();
}

void HistoryFetch::startOnce(SerialPort& port, const QByteArray& commandWithParameter) {
  begin(port, Framer::RecordsAndLines);
  commWait_ = nullptr;
  attempts_ = 1;
  command_ = commandWithParameter;
  attempt_ = 0;
  send();
}

void HistoryFetch::send() {
  wait_ = 1;
  if (commWait_) *commWait_ = kCommWaitSent;
  framer_ = Framer(Framer::RecordsAndLines);
  // Each attempt starts from nothing, so onRecord may see the same records again after a resend.
  records_.clear();
  repeats_ = 0;
  writeCommand(*port_, command_);
}

void HistoryFetch::tick() {
  if (!port_) return;
  if (wait_ < INT16_MAX) ++wait_;
  if (port_->inBufferCount() > 0) {
    // Any bytes raise the shared countdown, but only a complete record restarts wait_.
    if (commWait_) *commWait_ = kCommWaitReceived;
    framer_.append(port_->input());
    while (port_ && framer_.hasFrame()) {
      Frame f = framer_.take();
      port_->output(QByteArray(1, ACK));
      if (f.line) {
        if (!f.bare()) records_.append(f.text);
        finish(LinkEnd::Complete);
        return;
      }
      // Holds 60000 "," records; one more, though already acknowledged, ends the attempt.
      if (records_.size() >= kStoreSize - 1) {
        // More than the store holds: the reply cannot be taken whole.
        attemptEnded();
        return;
      }
      records_.append(f.text);
      wait_ = 1;
      repeats_ = 0;
      if (onRecord) onRecord(f.text);
    }
    if (!port_) return;
    if (framer_.overflowed()) {
      attemptEnded();
      return;
    }
  }
  if (wait_ < kWaitLimit) {
    // The countdown is lowered elsewhere, so it can end the attempt before the wait limit is
    // reached.
    if (commWait_ && *commWait_ == 0) attemptEnded();
    return;
  }
  // Each wait runs from 1 to 100, which is 99 ticks. Without the countdown, a silent attempt sends
  // three NAKs and ends after 4 * 99 = 396 ticks.
  if (repeats_ >= kRepeats) {
    attemptEnded();
    return;
  }
  port_->output(QByteArray(1, NAK));
  ++repeats_;
  // Copied for the message before clear() drops it. Left in the framer, the partial record would
  // be joined to the front of its repeat.
  const QString pending = QString::fromLatin1(framer_.pending());
  framer_.clear();
  wait_ = 1;
  // Built by joining: the received bytes may hold anything, "%1" included.
  if (onRetry) onRetry(QStringLiteral("RecvData = ") + pending + QStringLiteral("  Retry = ") + QString::number(repeats_));
}

void HistoryFetch::attemptEnded() {
  // Asked before the attempts are counted, so a stop during the last attempt ends as Stopped, not
  // as Timeout.
  if (stillWanted && !stillWanted()) {
    finish(LinkEnd::Stopped);
    return;
  }
  if (attempt_ >= attempts_ - 1) {
    finish(LinkEnd::Timeout);
    return;
  }
  ++attempt_;
  send();
}


// ---- LinkTimer -----------------------------------------------------------

LinkTimer::LinkTimer(std::function<void()> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &LinkTimer::timeout);
}

void LinkTimer::timeout() {
  // A nested timeout is dropped, not made up later, so an exchange's tick counts stand still while
  // its handler is busy.
  if (inTick_ || !handler_) return;
  inTick_ = true;
  handler_();
  inTick_ = false;
}

}  // namespace tv::link
