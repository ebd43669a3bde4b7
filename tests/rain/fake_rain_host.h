/*
 * Implements the host interface of the rain gauge exchange on plain public members, so that a test
 * can preset them and look at them afterwards. Accessors that return references hand out the
 * members themselves, so what the exchange writes lands here at once. Texts and rows are appended
 * in call order, and other calls are merely counted or kept as a flag.
 */
#pragma once
// The rain screen as the rain gauge exchange sees it: the ring, the running
// minute, the hourly list and the computer's clock, recorded for tests.
#include <QStringList>
#include <QVector>

#include "common/app_state.h"
#include "rain/rain_gauge_link.h"
#include "support/files.h"

namespace tvtest {

using tv::DateTime;

struct Row {
  DateTime date;
  int hour = 0;
  float value = 0;
  bool operator==(const Row& o) const { return date == o.date && hour == o.hour && value == o.value; }
};

class FakeRainHost : public tv::RainGaugeHost {
 public:
  std::array<float, kRingMinutes>& minuteBuffer() override { return ring; }
  int16_t& minutePos() override { return pos; }
  float& minuteRain() override { return running; }
  int16_t& minuteState() override { return state; }
  int16_t& rainNow() override { return intensity; }
  int16_t& waitTicks() override { return wait; }
  QString& lastCmd() override { return command; }
  bool meaFlag() const override { return mea; }
  void setMeaFlag(bool on) override { mea = on; }
  // Also raises the shared counter in app(), which outlives this object, so a test that relies on
  // the count has to reset it.
  void hourListAdd(const DateTime& date, int hour, float value) override {
    rows.push_back({date, hour, value});
    ++tv::app().RainDataCnt;
  }
  // Packs the time into the hour field: 10:30 is kept as 10 * 100 + 30 = 1030.
  void hourDataSave(const DateTime& date, int hour, int minute, float value) override {
    saved.push_back({date, hour * 100 + minute, value});
  }
  DateTime computerNow() const override { return now; }
  void statusText(const QString& t) override { status << t; }
  void loadText(const QString& t) override { load << t; }
  void diagnostic(const QString& t) override { diag << t; }
  void hourglass() override { ++hourglasses; }
  void setTimer(bool on) override { timer = on; }
  void offlineSet() override {
    ++offline;
    wait = 0;
  }
  void totalsShow() override { ++totals; }
  // Dropping mea makes meaFlag() answer false from here on.
  void unloadWindow() override {
    ++unloads;
    mea = false;
  }

  std::array<float, kRingMinutes> ring{};
  int16_t pos = 0;
  float running = 0;
  int16_t state = 0;
  int16_t intensity = 0;
  int16_t wait = 0;
  QString command;
  bool mea = true;
  QVector<Row> rows, saved;
  DateTime now = at(2024, 3, 15, 10, 30, 20);
  QStringList status, load, diag;
  int hourglasses = 0, offline = 0, totals = 0, unloads = 0;
  bool timer = false;
};

}  // namespace tvtest
