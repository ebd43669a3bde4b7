#pragma once
// The rain observation screen as seen by its rain gauge exchange: the
// exchange works on the screen's engine (minute ring, running minute), its
// counters, its hourly list and its data file, and shows its progress in
// the screen's window.
#include <QStringList>
#include <functional>

#include "rain/rain_gauge_link.h"

namespace tv {

class RainObservation;

class RainScreenGauge : public RainGaugeHost {
 public:
  // Lines kept in the diagnostic list; the oldest go first.
  static constexpr int kListLines = 1000;

  explicit RainScreenGauge(RainObservation& screen) : s_(screen) {}

  std::array<float, kRingMinutes>& minuteBuffer() override;
  int16_t& minutePos() override;
  float& minuteRain() override;
  int16_t& minuteState() override;
  int16_t& rainNow() override;
  int16_t& waitTicks() override;
  QString& lastCmd() override;
  bool meaFlag() const override;
  void setMeaFlag(bool on) override;
  void hourListAdd(const DateTime& date, int hour, float value) override;
  void hourDataSave(const DateTime& date, int hour, int minute, float value) override;
  DateTime computerNow() const override { return clock ? clock() : DateTime::now(); }
  void statusText(const QString& text) override;
  void loadText(const QString& text) override;
  void progressInit(qint64 max) override;
  void progressStep() override;
  void progressFull() override;
  void diagnostic(const QString& line) override;
  void hourglass() override;
  void setTimer(bool on) override;
  void offlineSet() override;
  void totalsShow() override;
  void unloadWindow() override;
  void message(const QString& text, int style, const QString& title) override;

  // The diagnostic list: readings received and repeat requests.
  QStringList List1;
  // The computer's clock (tests set their own).
  std::function<DateTime()> clock;

 private:
  RainObservation& s_;
  qint64 progressMax_ = 1;
  qint64 progressPos_ = 0;
};

}  // namespace tv
