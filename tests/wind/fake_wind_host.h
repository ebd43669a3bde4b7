/*
 * Implements the host interface over plain public fields: a test sets mea, state and now before
 * driving the exchange, then reads the lists and counters that the overrides filled. Each list
 * keeps its entries in call order, so a test can check the sequence as well as the values. Nothing
 * is cleared here, so an object that is used twice still holds its earlier entries.
 */
#pragma once
// The wind screen as the wind meter exchange sees it: the command state,
// what it shows and the rows it makes, and the computer's clock, recorded
// for tests.
#include <QStringList>
#include <QVector>

#include "wind/wind_meter_link.h"

namespace tvtest {

using tv::DateTime;

inline DateTime windAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

struct WindRow {
  DateTime date;
  int hour = 0, minute = 0;
  float peak = 0, average = 0;
  int16_t dir = 0;
  // Floats are compared exactly, so an expected row needs the very value the exchange passes, not
  // a near one.
  bool operator==(const WindRow&) const = default;
};

struct WindShown {
  float speed = 0;
  int16_t dir = 0;
  bool operator==(const WindShown&) const = default;
};

class FakeWindHost : public tv::WindMeterHost {
 public:
  bool meaFlag() const override { return mea; }
  void setMeaFlag(bool on) override { mea = on; }
  int16_t& cmdState() override { return state; }
  DateTime computerNow() const override { return now; }
  void peakShow(float speed, int16_t dir) override { peaks.push_back({speed, dir}); }
  float dayMaxShown() const override { return dayMax; }
  void dayMaxShow(float speed, int16_t dir) override {
    // Kept apart from the list so that the next dayMaxShown returns this speed.
    dayMax = speed;
    maxima.push_back({speed, dir});
  }
  void aveShow(float average, int16_t dir) override { averages.push_back({average, dir}); }
  void periodRowAdd(const DateTime& date, int hour, int minute, float peak, float average, int16_t dir) override {
    rows.push_back({date, hour, minute, peak, average, dir});
  }
  void lastRecordRefresh() override { ++refreshes; }
  void statusText(const QString& t) override { status << t; }
  void progressStep() override { ++steps; }
  void diagnostic(const QString& t) override { diag << t; }
  void setTimer(bool on) override { timer = on; }
  void offlineSet() override { ++offline; }

  bool mea = true;
  int16_t state = 0;
  // The clock stands still until a test assigns a new time.
  DateTime now = windAt(2024, 3, 15, 14, 27, 40);
  float dayMax = 0;
  QVector<WindShown> peaks, maxima, averages;
  QVector<WindRow> rows;
  int refreshes = 0, steps = 0, offline = 0;
  QStringList status, diag;
  bool timer = false;
};

}  // namespace tvtest
