#pragma once
// The combined screen's stored records: the start of the wind collection's
// range (AnemoRangeStart), and the rain logger's stored records fetched
// over the screen's one line ("G" for the older days, "F" for the recent
// ones and today) and turned into hourly rain rows and minute-ring minutes.
//
// Nothing in the program starts the rain fetch yet; tests do. The fetch
// holds the line as the exchange's foreground job (MeaFlag 2) and runs on
// its receive tick; the conversions are the rain screen's, working on this
// screen's own last rain row, ring and lists.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/msgbox.h"
#include "link/link_exchange.h"
#include "platform/datetime.h"
#include "rain/rain_gauge_link.h"
#include "weather/weather_link.h"

namespace tv {

// What the stored-record processing reads and changes of the combined
// screen, beyond what the exchange does.
class WeatherStoredHost : public WeatherLinkHost {
 public:
  // The rain engine's minute ring and the index of its last closed minute.
  virtual std::array<float, RainGaugeHost::kRingMinutes>& minuteBuffer() = 0;
  virtual int16_t& minutePos() = 0;
  // The last hourly rain row stored (RainLastDate, RainLastHour).
  virtual DateTime& rainLastDate() = 0;
  virtual int16_t& rainLastHour() = 0;
  // One row of the hourly list (counted in RainDataCnt), and its record in
  // the rain data file when saving is on.
  virtual void hourListAdd(const DateTime& date, int hour, float value) = 0;
  virtual void hourDataSave(const DateTime& date, int hour, int minute, float value) = 0;
  // Shows the cumulative rows and the bar scale from the ring.
  virtual void totalsShow() {}
};

class WeatherStored {
 public:
  WeatherStored(WeatherLink& link, WeatherStoredHost& host);
  ~WeatherStored();

  // The start of the wind collection's range: with no wind data the first
  // day of the program clock's month; a last record at hour 24 becomes
  // hour 0 of the next day. Always true.
  bool AnemoRangeStart();

  // The rain fetch's range (mode -1: up to 'days' ago; otherwise today).
  void RainRangeMake(int mode, QByteArray& from, QByteArray& to, int days);
  void RecBufClear();
  // Starts the fetch: "G" when days is 5, otherwise "F", with the range.
  // It ends over the following receive ticks with onFetchDone (and
  // fetchResult): true after the closing line (MeaFlag 2, line closed);
  // false after the time-out (MeaFlag 0, offline, the time-out message) or
  // when the screen stopped meanwhile.
  void LoggerDataRead(int mode, int days);
  std::function<void(bool)> onFetchDone;
  std::optional<bool> fetchResult() const { return fetchResult_; }
  bool fetching() const { return fetch_.active(); }
  // Ends a fetch at once (the screen goes away); no message.
  void abort();

  // Conversions of the fetched records.
  float HourSumGet(const DateTime& date, int hour, int& index);
  void RainRecProc(const DateTime& d);
  void TodayMinuteFill(int mode);

  // The fetched lines with their delimiters, and the index of the last.
  const QList<QByteArray>& RecBuf() const { return recBuf_; }
  int32_t RecMax() const { return recBuf_.isEmpty() ? 0 : static_cast<int32_t>(recBuf_.size()) - 1; }

  static QString timeoutText();   // "通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。"
  static QString initTitle();     // "観測ｲﾆｼｬﾗｲｽﾞ"

 private:
  class Gauge;
  void fetchEnded(link::LinkEnd why);

  WeatherLink& link_;
  WeatherStoredHost& host_;
  std::unique_ptr<Gauge> gaugeHost_;
  std::unique_ptr<RainGaugeLink> gauge_;
  link::HistoryFetch fetch_;
  QList<QByteArray> recBuf_;
  QByteArray shownDate_;
  std::optional<bool> fetchResult_;
};

}  // namespace tv
