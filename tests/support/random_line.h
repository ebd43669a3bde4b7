#pragma once
// Random bytes for a serial line (fixed seeds in tests): chunks biased
// towards digits, blanks and the protocol's delimiters and control bytes.
#include <QByteArray>
#include <random>

namespace tvtest {

class RandomLine {
 public:
  explicit RandomLine(unsigned seed) : rng_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // What a stream holds: every kind of byte, no CR (records that never
  // close), no delimiter at all, or nothing but near-records.
  enum Profile { Mixed, NoCr, NoDelimiter, Records };
  void newStream() { profile_ = static_cast<Profile>(below(4)); }
  // A chunk biased towards what the protocol looks at.
  QByteArray chunk() {
    QByteArray b;
    if (profile_ == Records) {
      for (int i = below(6); i > 0; --i) b += plausible();
      return b;
    }
    const int n = below(4) == 0 ? below(600) : below(40);
    if (below(3) == 0) b += plausible();
    for (int i = 0; i < n; ++i) {
      const int k = below(100);
      char c;
      if (k < 35) c = static_cast<char>('0' + below(10));
      else if (k < 45) c = ',';
      else if (k < 52) c = '\r';
      else if (k < 57) c = ' ';
      else if (k < 60) c = below(2) ? '\x06' : '\x15';
      else c = static_cast<char>(below(256));
      if ((profile_ != Mixed && c == '\r') || (profile_ == NoDelimiter && c == ',')) c = 'x';
      b.append(c);
    }
    return b;
  }
  // Something close to a record: a date around the middle of March 2024, a
  // time (not always valid), sometimes an hour's value.
  QByteArray plausible() {
    auto two = [this](int max) { return QByteArray::number(below(max)).rightJustified(2, '0'); };
    QByteArray r = "2403" + two(40);
    if (below(2)) r += two(30) + " " + QByteArray::number(below(1000) / 10.0, 'f', 1).rightJustified(5, '0');
    else r += " " + two(30) + two(70) + two(60);
    return r + (below(4) == 0 ? '\r' : ',');
  }

 private:
  std::mt19937 rng_;
  Profile profile_ = Mixed;
};

}  // namespace tvtest
