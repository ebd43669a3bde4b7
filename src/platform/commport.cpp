/*
 * Drives a serial line through a QSerialPort that open creates and close discards. Number and
 * settings are kept as plain values, so they can be set before there is a line; open looks the
 * device up by the number and then applies the settings. Reading polls the line through pull and
 * so does not wait on an event loop. A read or resource error closes the line from within the
 * error handler, which is why portOpen is asked again after a pull.
 */
#include "platform/commport.h"

#include <QSerialPort>
#include <QSettings>

namespace tv {

QString PortSettings::text() const {
  return QStringLiteral("%1,%2,%3,%4").arg(baud).arg(QChar::fromLatin1(parity)).arg(dataBits).arg(stopBits);
}

// 'out' is written only once all four parts have passed, so a refused text leaves it as it was.
// "9600, E ,7,1.5" gives 9600, 'e', 7 and "1.5".
bool PortSettings::parse(const QString& text, PortSettings& out) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 4) return false;
  bool ok = false;
  int baud = parts[0].trimmed().toInt(&ok);
  if (!ok || baud <= 0) return false;
  QString p = parts[1].trimmed().toLower();
  if (p.size() != 1 || !QStringLiteral("neoms").contains(p)) return false;
  int bits = parts[2].trimmed().toInt(&ok);
  if (!ok || bits < 5 || bits > 8) return false;
  QString stop = parts[3].trimmed();
  if (stop != u"1" && stop != u"1.5" && stop != u"2") return false;
  out.baud = baud;
  out.parity = static_cast<char>(p[0].toLatin1());
  out.dataBits = bits;
  out.stopBits = stop;
  return true;
}

namespace {
QMap<int, QString>& overrides() {
  static QMap<int, QString> m;
  return m;
}
}  // namespace

QString PortDevices::device(int n) {
  // An override wins even when its path is empty; then comes the settings file, then the default,
  // where port 1 is /dev/ttyS0. A number below 1 has no default, and open reports the empty name
  // as an error.
  if (overrides().contains(n)) return overrides().value(n);
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"));
  QString configured = s.value(QStringLiteral("Devices/Port%1").arg(n)).toString();
  if (!configured.isEmpty()) return configured;
  return n >= 1 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
}

void PortDevices::setDevice(int n, const QString& path) { overrides()[n] = path; }
void PortDevices::clearOverrides() { overrides().clear(); }

CommPort::CommPort() = default;
CommPort::~CommPort() { close(); }

void CommPort::setCommPort(int n) {
  // The number of an open line cannot change; the caller closes it first.
  if (portOpen()) return;
  number_ = n;
}

bool CommPort::setSettings(const QString& text) {
  PortSettings s;
  if (!PortSettings::parse(text, s)) return false;
  settings_ = s;
  if (portOpen()) applySettings();
  return true;
}

bool CommPort::portOpen() const { return port_ && port_->isOpen(); }

bool CommPort::applySettings() {
  QSerialPort& p = *port_;
  bool ok = p.setBaudRate(settings_.baud);
  // The call stands left of the && so that it is made even when an earlier setting was refused.
  ok = p.setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits)) && ok;
  QSerialPort::Parity par = QSerialPort::NoParity;
  switch (settings_.parity) {
    case 'e': par = QSerialPort::EvenParity; break;
    case 'o': par = QSerialPort::OddParity; break;
    case 'm': par = QSerialPort::MarkParity; break;
    case 's': par = QSerialPort::SpaceParity; break;
    default: break;
  }
  ok = p.setParity(par) && ok;
  QSerialPort::StopBits sb = settings_.stopBits == u"2" ? QSerialPort::TwoStop
                             : settings_.stopBits == u"1.5" ? QSerialPort::OneAndHalfStop
                                                             : QSerialPort::OneStop;
  ok = p.setStopBits(sb) && ok;
  p.setFlowControl(QSerialPort::NoFlowControl);
  return ok;
}

bool CommPort::open() {
  if (portOpen()) return true;
  error_.clear();
  QString dev = PortDevices::device(number_);
  if (dev.isEmpty()) {
    error_ = QStringLiteral("no device for port %1").arg(number_);
    return false;
  }
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(dev);
  if (!port_->open(QIODevice::ReadWrite)) {
    error_ = port_->errorString();
    port_.reset();
    return false;
  }
  // A line that accepts only some settings still opens; the settings that
  // the device refuses are kept as values.
  applySettings();
  // Connected only after the settings are applied, so a refused setting does not reach it. The
  // port is closed here but not destroyed, since it is still emitting the signal; close or the
  // next open discards it.
  QObject::connect(port_.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    // A hung-up or vanished line would otherwise report errors endlessly.
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) {
      error_ = port_ ? port_->errorString() : QString();
      if (port_) port_->close();
    }
  });
  return true;
}

void CommPort::close() {
  if (!port_) return;
  if (port_->isOpen()) {
    // Gives bytes still queued up to 100 ms to leave.
    port_->flush();
    port_->waitForBytesWritten(100);
    port_->close();
  }
  port_.reset();
}

bool CommPort::output(const QByteArray& bytes) {
  if (!portOpen()) {
    error_ = QStringLiteral("port %1 is not open").arg(number_);
    return false;
  }
  // flush is false when it had nothing to send, so an empty queue counts as success too.
  const bool ok = port_->write(bytes) == bytes.size() && (port_->flush() || port_->bytesToWrite() == 0) &&
                  port_->error() == QSerialPort::NoError;
  if (!ok) {
    error_ = port_->errorString();
    // An error left standing would fail the next output, which tests error().
    port_->clearError();
  }
  return ok;
}

// Stops at the first poll that brings nothing, and after 64 at the latest, so a line that sends
// without pause cannot hold the caller.
void CommPort::pull() {
  if (!portOpen()) return;
  // Take what the line holds without waiting for the event loop.
  for (int i = 0; i < 64 && port_ && port_->isOpen() && port_->waitForReadyRead(0); ++i) {
  }
  // The poll that found nothing leaves a timeout error, which output would take for its own.
  if (port_ && port_->isOpen()) port_->clearError();
}

QByteArray CommPort::input() {
  if (!portOpen()) return {};
  pull();
  if (!portOpen()) return {};
  return port_->readAll();
}

int CommPort::inBufferCount() {
  if (!portOpen()) return 0;
  pull();
  if (!portOpen()) return 0;
  return static_cast<int>(port_->bytesAvailable());
}

}  // namespace tv
