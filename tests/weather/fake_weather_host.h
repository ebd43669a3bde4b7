/*
 * Records what the line exchange and the stored-record processing tell the screen, and feeds them
 * what they ask of it, with no window. Results land in public lists, counters and last-value
 * fields, while inputs such as the clock, MeaFlag and CmdState are plain fields that a test sets
 * before the call. Two calls feed back into later answers: an added period row becomes the last
 * record, from which the next range starts, and a shown day maximum becomes the value the next
 * reading is compared with.
 */
#pragma once
// The combined screen as its line exchange and stored-record processing
// see it: MeaFlag, CmdState, the last wind period, what is shown, the rows
// made and the computer's clock, recorded for tests.
#include <QStringList>
#include <QVector>

#include "weather/weather_stored.h"

namespace tvtest {

using tv::DateTime;

// The parts must form a real date and time: the result is unwrapped with no fallback.
inline DateTime wat(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

// Equality compares the floats exactly, so an expected row must be written with the value the
// conversion gives, such as 10.5f for the digits 0105.
struct WeatherRow {
  DateTime date;
  int hour = 0, minute = 0;
  float peak = 0, average = 0;
  int16_t dir = 0;
  bool operator==(const WeatherRow&) const = default;
};

struct HourRow {
  DateTime date;
  int hour = 0;
  float value = 0;
  bool operator==(const HourRow&) const = default;
};

struct Shown {
  float value = 0;
  int16_t dir = 0;
  bool operator==(const Shown&) const = default;
};

class FakeWeatherHost : public tv::WeatherStoredHost {
 public:
  int16_t meaFlag() const override { return mea; }
  void setMeaFlag(int16_t mode) override { mea = mode; }
  int16_t& cmdState() override { return state; }
  DateTime computerNow() const override { return now; }
  tv::WindPeriodEnd lastRecord() const override { return last; }
  void setLastRecord(const tv::WindPeriodEnd& end) override { last = end; }
  void lastRecordRefresh() override { ++refreshes; }
  // The intensity is overwritten but the minute amounts add up, so a reply used twice would show
  // in minuteRain.
  void rainReading(int16_t intensity, float minuteMm) override {
    rainNow = intensity;
    minuteRain += minuteMm;
  }
  void peakShow(float speed, int16_t dir) override { peaks.push_back({speed, dir}); }
  float dayMaxShown() const override { return dayMax; }
  void dayMaxShow(float speed, int16_t dir) override {
    dayMax = speed;
    maxima.push_back({speed, dir});
  }
  void aveShow(float average, int16_t dir) override { averages.push_back({average, dir}); }
  // Hour 24 is kept as given for a period that ends at midnight; the link must carry it into the
  // next day itself.
  void periodRowAdd(const DateTime& date, int hour, int minute, float peak, float average, int16_t dir) override {
    rows.push_back({date, hour, minute, peak, average, dir});
    last = {date, static_cast<int16_t>(hour), static_cast<int16_t>(minute)};
  }
  void statusText(const QString& t) override { status << t; }
  void diagnostic(const QString& t) override { diag << t; }
  void loadText(const QString& t) override { load << t; }
  void rangeText(const QByteArray& from, const QByteArray& to) override { range = from + ',' + to; }
  void progressStep() override { ++steps; }
  void progressFull() override { ++fulls; }
  void setRecvTimer(bool on) override { recvTimer = on; }
  void tickTimerOn() override { ++tickTimerOns; }
  void offlineSet() override { ++offline; }

  std::array<float, tv::RainGaugeHost::kRingMinutes>& minuteBuffer() override { return ring; }
  int16_t& minutePos() override { return pos; }
  DateTime& rainLastDate() override { return rainLast; }
  int16_t& rainLastHour() override { return rainLastHourValue; }
  void hourListAdd(const DateTime& date, int hour, float value) override { hours.push_back({date, hour, value}); }
  // Saves at minutes other than 59 are dropped, which leaves the saves made at an hour's last
  // minute.
  void hourDataSave(const DateTime& date, int hour, int minute, float value) override {
    if (minute == 59) saved.push_back({date, hour, value});
  }
  void totalsShow() override { ++totals; }

  int16_t mea = 1;
  int16_t state = 0;
  // With the last period at 14:00, a range asked for now would run from 14:10 to 14:27.
  DateTime now = wat(2024, 3, 15, 14, 27, 40);
  tv::WindPeriodEnd last{wat(2024, 3, 15), 14, 0};
  int refreshes = 0, steps = 0, fulls = 0, tickTimerOns = 0, offline = 0, totals = 0;
  int16_t rainNow = 0;
  float minuteRain = 0, dayMax = 0;
  QVector<Shown> peaks, maxima, averages;
  QVector<WeatherRow> rows;
  QStringList status, diag, load;
  QByteArray range;   // the range texts shown, "from,to"
  bool recvTimer = false;
  std::array<float, tv::RainGaugeHost::kRingMinutes> ring{};
  int16_t pos = 0;
  DateTime rainLast = wat(2024, 3, 14);
  int16_t rainLastHourValue = 22;
  QVector<HourRow> hours, saved;
};

}  // namespace tvtest
