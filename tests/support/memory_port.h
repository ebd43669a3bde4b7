#pragma once
// A serial port in memory: tests put bytes on its line and read what the
// program wrote. Faster than a pseudo-terminal where many exchanges run.
#include <QByteArray>
#include <QString>

#include "platform/commport.h"

namespace tvtest {

class MemoryPort : public tv::SerialPort {
 public:
  int commPort() const override { return number; }
  void setCommPort(int n) override { number = n; }
  QString settings() const override { return text; }
  bool setSettings(const QString& t) override {
    text = t;
    return true;
  }
  bool portOpen() const override { return isOpen; }
  bool open() override {
    if (failOpen) return false;
    isOpen = true;
    ++opens;
    return true;
  }
  void close() override {
    isOpen = false;
    ++closes;
  }
  void output(const QByteArray& bytes) override {
    if (isOpen) written += bytes;
  }
  QByteArray input() override {
    if (!isOpen) return {};
    QByteArray all = line;
    line.clear();
    return all;
  }
  int inBufferCount() override { return isOpen ? static_cast<int>(line.size()) : 0; }

  // Bytes arriving from the instrument (kept while the port is closed).
  void arrive(const QByteArray& bytes) { line += bytes; }

  int number = 1;
  QString text = QStringLiteral("19200,n,8,1");
  bool isOpen = false;
  bool failOpen = false;
  int opens = 0, closes = 0;
  QByteArray line;      // waiting to be read
  QByteArray written;   // everything the program wrote
};

}  // namespace tvtest
