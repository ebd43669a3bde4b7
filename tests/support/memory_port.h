#pragma once
// A serial port in memory: tests put bytes on its line and read what the
// program wrote. Faster than a pseudo-terminal where many exchanges run.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/commport.h"

namespace tvtest {

class MemoryPort : public tv::SerialPort {
 public:
  MemoryPort() = default;
  MemoryPort(int n, QString settingsText) : number(n), text(std::move(settingsText)) {}

  int commPort() const override { return number; }
  // As on a real line, the number of an open port does not change.
  void setCommPort(int n) override {
    if (!isOpen) number = n;
  }
  QString settings() const override { return text; }
  // Takes only a valid settings text and hands it back with the parity
  // letter in lower case, as the real port object does.
  bool setSettings(const QString& t) override {
    applied << t;
    tv::PortSettings s;
    if (refuseSettings || !tv::PortSettings::parse(t, s)) {
      error = QStringLiteral("settings refused");
      return false;
    }
    text = s.text();
    return true;
  }
  bool portOpen() const override { return isOpen; }
  bool open() override {
    ++opens;
    if (failOpen || refuseOpen.contains(number)) {
      error = QStringLiteral("port %1 is held by another program").arg(number);
      return false;
    }
    isOpen = true;
    return true;
  }
  void close() override {
    isOpen = false;
    ++closes;
  }
  bool output(const QByteArray& bytes) override {
    if (!isOpen || failWrite) {
      error = QStringLiteral("write failed");
      return false;
    }
    written += bytes;
    return true;
  }
  QByteArray input() override {
    if (!isOpen) return {};
    QByteArray all = line;
    line.clear();
    return all;
  }
  int inBufferCount() override { return isOpen ? static_cast<int>(line.size()) : 0; }
  QString lastError() const override { return error; }

  // Bytes arriving from the instrument (kept while the port is closed).
  void arrive(const QByteArray& bytes) { line += bytes; }

  int number = 1;
  QString text = QStringLiteral("19200,n,8,1");
  bool isOpen = false;
  bool failOpen = false;          // every open fails
  bool failWrite = false;         // every write fails
  QSet<int> refuseOpen;           // numbers that cannot be opened
  bool refuseSettings = false;
  int opens = 0, closes = 0;      // attempts to open, closes
  QStringList applied;            // settings texts given, in order
  QString error;
  QByteArray line;      // waiting to be read
  QByteArray written;   // everything the program wrote
};

}  // namespace tvtest
