/*
 * Plays an instrument on the master end of a pseudo-terminal whose slave end the program opens as
 * its serial device. Ports handed out by port() add the size of their writes to a shared counter,
 * which tells pump() how many bytes to wait for. The bytes read become ACKs, NAKs or CR-ended
 * commands; a command selects an answer, and sendDue() moves it on by part, offset and waiting
 * state. No thread is involved: the line advances only inside the test's calls.
 */
#include "support/instrument_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "platform/commport.h"

namespace tvtest {

namespace {

// Upper bound of every wait for bytes in flight; reached only when the
// program did not write what it was expected to.
constexpr int kSyncLimitMs = 2000;

// The program's port: a real CommPort that tells the simulator how many
// bytes it wrote.
class TapPort : public tv::SerialPort {
 public:
  TapPort(std::shared_ptr<long long> expected) : expected_(std::move(expected)) {}
  tv::CommPort inner;
  int commPort() const override { return inner.commPort(); }
  void setCommPort(int n) override { inner.setCommPort(n); }
  QString settings() const override { return inner.settings(); }
  bool setSettings(const QString& text) override { return inner.setSettings(text); }
  bool portOpen() const override { return inner.portOpen(); }
  bool open() override { return inner.open(); }
  void close() override { inner.close(); }
  bool output(const QByteArray& bytes) override {
    // Counted only while open: bytes for a closed port do not reach the line, and pump() would
    // wait for them until its limit.
    if (inner.portOpen()) *expected_ += bytes.size();
    return inner.output(bytes);
  }
  QByteArray input() override { return inner.input(); }
  int inBufferCount() override { return inner.inBufferCount(); }
  QString lastError() const override { return inner.lastError(); }

 private:
  std::shared_ptr<long long> expected_;
};

}  // namespace

SimAnswer SimAnswer::line(const QByteArray& text) {
  SimAnswer a;
  a.parts << text + '\r';
  return a;
}

// Records "A" and "B" with an empty last give three parts, "A,", "B," and a bare CR, each needing
// its own ACK while waitAck is set.
SimAnswer SimAnswer::records(const QList<QByteArray>& records, const QByteArray& last) {
  SimAnswer a;
  for (const QByteArray& r : records) a.parts << r + ',';
  a.parts << last + '\r';
  return a;
}

InstrumentSim::InstrumentSim() : expectedShared_(std::make_shared<long long>(0)) {
  // Raw mode keeps the terminal from echoing bytes, translating CR or holding input back until a
  // line ends.
  struct termios raw {};
  cfmakeraw(&raw);
  int m = -1, s = -1;
  if (openpty(&m, &s, nullptr, &raw, nullptr) != 0) return;
  master_ = m;
  slave_ = s;
  // Reads and writes must return at once when nothing can move, or the loops below would not get
  // to their time limits.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  device_ = QString::fromLocal8Bit(ttyname(slave_));
}

InstrumentSim::~InstrumentSim() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

std::shared_ptr<tv::SerialPort> InstrumentSim::port(int number) {
  tv::PortDevices::setDevice(number, device_);
  auto p = std::make_shared<TapPort>(expectedShared_);
  p->setCommPort(number);
  return p;
}

void InstrumentSim::answer(const QByteArray& command, const SimAnswer& a) {
  for (auto& entry : script_)
    if (entry.first == command) {
      entry.second = a;
      return;
    }
  script_.append({command, a});
}

void InstrumentSim::hush() { current_.reset(); }

void InstrumentSim::send(const QByteArray& bytes) { writeRaw(bytes); }

// Reading comes first, so a command can be answered in the pump that receives it. The count rises
// last, so that pump is step 0 of a trickled answer.
void InstrumentSim::pump() {
  readProgram();
  sendDue();
  ++pumpCount_;
}

void InstrumentSim::readProgram() {
  if (master_ < 0) return;
  long long& expected = *expectedShared_;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      expected -= n;
      for (ssize_t i = 0; i < n; ++i) onByte(buf[i]);
      continue;
    }
    if (expected <= 0 || clock.elapsed() > kSyncLimitMs) break;
    struct pollfd p {master_, POLLIN, 0};
    ::poll(&p, 1, 5);
  }
  // Bytes that did not come through port() push the count below zero; carried over, that would cut
  // short the wait for the next write.
  if (expected < 0) expected = 0;
  // After a timeout the missing bytes are given up, so later pumps do not wait for them again.
  if (clock.elapsed() > kSyncLimitMs) expected = 0;
}

void InstrumentSim::onByte(char c) {
  received.append(c);
  // ACK and NAK are taken out wherever they arrive, so they do not become part of a command's
  // text.
  if (c == 0x06) {
    ++acks;
    events << "ACK";
    if (current_ && waiting_) {
      waiting_ = false;
      ++part_;
      offset_ = 0;
      if (part_ >= current_->parts.size()) current_.reset();
    }
  } else if (c == 0x15) {
    ++naks;
    events << "NAK";
    if (current_) {
      // The record is asked again: start it over.
      waiting_ = false;
      offset_ = 0;
    }
  } else if (c == '\r') {
    onCommand(cmdBuf_);
    cmdBuf_.clear();
  } else {
    cmdBuf_.append(c);
  }
}

void InstrumentSim::onCommand(const QByteArray& cmd) {
  commands << cmd;
  events << cmd;
  // A new command drops the answer in progress, even one still waiting for its ACK. A scripted
  // answer goes before the responder; with neither, the instrument stays silent.
  current_.reset();
  for (const auto& entry : script_)
    if (entry.first == cmd) current_ = entry.second;
  if (!current_ && responder_) current_ = responder_(cmd);
  part_ = 0;
  offset_ = 0;
  waiting_ = false;
  pumpCount_ = 0;
  tried_.clear();
}

void InstrumentSim::sendDue() {
  while (current_ && !waiting_) {
    const SimAnswer& a = *current_;
    if (part_ >= a.parts.size()) {
      current_.reset();
      return;
    }
    // The answer stays current but sends no more: with stopAfter 1, the ACK of the first part
    // brings nothing.
    if (a.stopAfter >= 0 && part_ >= a.stopAfter) return;
    QByteArray part = a.parts[part_];
    if (a.firstTry.contains(part_) && !tried_.contains(part_)) part = a.firstTry.value(part_);
    if (a.bytesPerStep > 0) {
      // With 2 bytes every 3 pumps, a 5-byte part goes out as 2, 2 and 1 bytes at counts 0, 3 and
      // 6.
      if (pumpCount_ % std::max(1, a.pumpsPerStep) != 0) return;
      QByteArray chunk = part.mid(offset_, a.bytesPerStep);
      offset_ += static_cast<int>(chunk.size());
      writeRaw(chunk);
      if (offset_ < part.size()) return;
    } else {
      writeRaw(part.mid(offset_));
      offset_ = static_cast<int>(part.size());
    }
    // Marked only once the whole part is out, so a NAK after a garbled part gets the true one,
    // while a NAK halfway through a trickle restarts the garbled bytes.
    if (!tried_.contains(part_)) tried_ << part_;
    if (a.waitAck) {
      waiting_ = true;
      return;
    }
    ++part_;
    offset_ = 0;
    if (a.bytesPerStep > 0) return;   // the next part at the next step
  }
}

// Returns once the slave's unread count has grown by what was written, so a receive tick right
// after finds the bytes: with 3 unread and 5 written it waits for 8. Writing and waiting share one
// time limit.
void InstrumentSim::writeRaw(const QByteArray& bytes) {
  if (master_ < 0 || bytes.isEmpty()) return;
  int before = 0;
  ::ioctl(slave_, FIONREAD, &before);
  QElapsedTimer clock;
  clock.start();
  qsizetype done = 0;
  while (done < bytes.size() && clock.elapsed() < kSyncLimitMs) {
    ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    struct pollfd p {master_, POLLOUT, 0};
    ::poll(&p, 1, 5);
  }
  sent.append(bytes.left(done));
  // Wait until the bytes have reached the program's side of the line.
  for (;;) {
    int now = 0;
    ::ioctl(slave_, FIONREAD, &now);
    if (now >= before + done || clock.elapsed() > kSyncLimitMs) break;
    struct pollfd p {slave_, POLLIN, 0};
    ::poll(&p, 1, 1);
  }
}

}  // namespace tvtest
