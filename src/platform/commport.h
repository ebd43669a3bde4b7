#pragma once
// Serial port objects. A port is named by its number; the number selects a
// device from a table the operator can edit (section "Devices" of the
// settings file, keys Port1, Port2, ...), by default /dev/ttyS{N-1}.
// The settings text is speed, parity letter, data bits and stop bits
// ("19200,n,8,1"); the parity letter reads back in lower case.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

class QSerialPort;

namespace tv {

struct PortSettings {
  int baud = 19200;
  char parity = 'n';   // n e o m s
  int dataBits = 8;    // 5..8
  QString stopBits = QStringLiteral("1");  // 1, 1.5, 2
  QString text() const;
  static bool parse(const QString& text, PortSettings& out);
};

// The operations the program uses of a serial port.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual int commPort() const = 0;
  virtual void setCommPort(int n) = 0;
  virtual QString settings() const = 0;
  // False (and nothing changed) for a text that is not a valid settings text.
  virtual bool setSettings(const QString& text) = 0;
  virtual bool portOpen() const = 0;
  // Opens the line with the current number and settings; false when it
  // cannot be opened (no such device, held by another program, ...).
  virtual bool open() = 0;
  virtual void close() = 0;
  // False when the bytes could not be written (port closed, line gone);
  // lastError() then says why.
  virtual bool output(const QByteArray& bytes) = 0;
  // Takes every byte waiting.
  virtual QByteArray input() = 0;
  // Bytes waiting; 0 on a closed port.
  virtual int inBufferCount() = 0;
  virtual QString lastError() const { return {}; }
};

// Device names by port number.
class PortDevices {
 public:
  static QString device(int n);
  static void setDevice(int n, const QString& path);  // overrides the table (tests)
  static void clearOverrides();
};

class CommPort : public SerialPort {
 public:
  CommPort();
  ~CommPort() override;
  int commPort() const override { return number_; }
  void setCommPort(int n) override;
  QString settings() const override { return settings_.text(); }
  bool setSettings(const QString& text) override;
  bool portOpen() const override;
  bool open() override;
  void close() override;
  bool output(const QByteArray& bytes) override;
  QByteArray input() override;
  int inBufferCount() override;
  QString lastError() const override { return error_; }

 private:
  void pull();
  bool applySettings();
  int number_ = 1;
  PortSettings settings_;
  std::unique_ptr<QSerialPort> port_;
  QString error_;
};

}  // namespace tv
