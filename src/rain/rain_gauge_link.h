#pragma once
// The rain screen's exchanges with the rain gauge on the rain port: the
// per-minute poll ("R0") and its reply handler, and the start-up sequence
// that sets the computer's clock from the gauge ("Z0,T") and fetches the
// gauge's stored records ("G" for the older days, "F" for the recent ones)
// into hourly rows and into the minute ring.
//
// Nothing in the program starts the poll or the start-up yet; the reply
// handler runs whenever a line arrives on the rain port while the screen
// observes. The exchanges are driven by the screen's 100 ms tick: while
// its wait counter is not 0 the tick only counts (waitTick), otherwise it
// checks the rain port (receiveCheck).
//
// Dates and times of the fetch come from the computer's clock, not from
// the program clock.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/link.h"
#include "link/link_exchange.h"
#include "platform/datetime.h"

namespace tv {

// What the exchange reads and changes of the rain screen and its engine.
class RainGaugeHost {
 public:
  static constexpr int kRingMinutes = 5760;
  virtual ~RainGaugeHost() = default;

  // The engine's minute ring, the index of its last closed minute, and the
  // mm of the running minute. The ring is asked for only to be written
  // with the gauge's own minutes (RainEngine::ringToReplace).
  virtual std::array<float, kRingMinutes>& minuteBuffer() = 0;
  virtual int16_t& minutePos() = 0;
  virtual float& minuteRain() = 0;
  // Screen state: minute state (1 poll reply awaited, 2 minute close due),
  // the intensity shown, and whether the screen observes.
  virtual int16_t& minuteState() = 0;
  virtual int16_t& rainNow() = 0;
  // The screen's exchange wait counter (non-zero: its tick only counts) and
  // its last command ("R0" after a poll, "Z0,T" after the clock command).
  virtual int16_t& waitTicks() = 0;
  virtual QString& lastCmd() = 0;
  virtual bool meaFlag() const = 0;
  virtual void setMeaFlag(bool on) = 0;
  // The hourly list: one row (number RainDataCnt + 1), counted in
  // RainDataCnt; and the hour's record in the rain data file.
  virtual void hourListAdd(const DateTime& date, int hour, float value) = 0;
  virtual void hourDataSave(const DateTime& date, int hour, int minute, float value) = 0;
  // The computer's clock (local time).
  virtual DateTime computerNow() const = 0;
  // The last hourly row stored, where the fetch's conversions start (the
  // rain screen keeps it in the shared LastDate and LastHour).
  virtual DateTime& lastRowDate();
  virtual int16_t& lastRowHour();
  // The status text while the records of 'day' are converted ('hourSum':
  // into hourly rows, else into the minute ring).
  virtual QString processingText(const DateTime& day, bool hourSum) const;

  // What the screen shows meanwhile.
  virtual void statusText(const QString&) {}
  virtual void loadText(const QString&) {}   // the loading panel's label
  virtual void progressInit(qint64) {}
  virtual void progressStep() {}
  virtual void progressFull() {}
  virtual void diagnostic(const QString&) {} // the diagnostic list
  virtual void hourglass() {}
  // The screen's timer on or off.
  virtual void setTimer(bool) {}
  // Offline state (also sets the screen's wait counter back to 0).
  virtual void offlineSet() {}
  // Shows the cumulative rows and the bar scale from the ring.
  virtual void totalsShow() {}
  // Closes the screen (its unload sets MeaFlag False).
  virtual void unloadWindow() {}
  // A message of the exchange; a screen shows it from the event loop, so
  // the tick that raised it never waits for the answer.
  virtual void message(const QString& text, int style, const QString& title);
};

class RainGaugeLink {
 public:
  static constexpr int kClockWaitTicks = 50;
  explicit RainGaugeLink(RainGaugeHost& host);

  // The tick's first step: while the wait counter is not 0, counts it, runs
  // the exchange in progress and returns true (the tick ends there).
  bool waitTick();
  // The tick's receive check: a complete line on the rain port goes to
  // RecvDataProc (not while the rain download holds the port).
  void receiveCheck();

  // The poll: "R0" (only while the wind port is closed and no rain download
  // runs).
  void DataCmdSend();
  // A reply line (with its CR). Taken only while the poll reply is awaited
  // (minute state 1); the rain port is closed in every case.
  void RecvDataProc(const QByteArray& reply);
  // The clock command "Z0,T".
  void ClockSyncSend();

  // The start-up sequence: clock, older days, recent days, today. Runs over
  // the following ticks; 'onMeaInitDone' (and meaInitResult) tell how it
  // ended: true when the screen may observe.
  void MeaInit();
  std::function<void(bool)> onMeaInitDone;
  std::optional<bool> meaInitResult() const { return meaInitResult_; }
  bool busy() const { return stage_ != Stage::Idle || clockWait_.active() || fetch_.active(); }
  // Ends any exchange at once (the screen goes away); no message. A
  // start-up in progress ends with false.
  void abort();

  // The steps, each usable alone.
  // Clock synchronisation; false when the rain port could not be opened
  // (the screen is closed then).
  bool TimeAdjust();
  // Starts a history fetch: mode -1 the days up to 'days' ago, 0 today; days 5
  // sends "G", otherwise "F". False when it could not start.
  bool LoggerDataRead(int mode, int days);
  void FetchRange(int mode, QByteArray& from, QByteArray& to, int days);
  void RecClear();
  // Records fetched by another exchange, for the conversions below.
  void setRecords(const QList<QByteArray>& records);
  // Sum of the fetched records of an hour from record 'index' on (records
  // in time order); index is left on the first later record.
  float HourSumGet(const DateTime& date, int hour, int& index);
  void HourRowAdd(const DateTime& date, int hour, float value);
  // Hourly rows from the last stored hour up to day D (today: up to the
  // hour before the computer's hour).
  void HistoryHoursStore(const DateTime& d);
  // Fetched tips into the ring: mode -1 the four previous days, 0 today.
  void TipsToBuffer(int mode);
  // One minute back, across hours and days.
  static void TimeBack(DateTime& date, int& hour, int& minute);

  // The fetched records (with their delimiters) and their count.
  const QList<QByteArray>& RecStore() const { return store_; }
  int32_t RecCount() const { return static_cast<int32_t>(store_.size()); }

  static QString timeoutText();   // "通信ﾀｲﾑｱｳﾄ発生！..."
  static QString initTitle();     // "観測ｲﾆｼｬﾗｲｽﾞ"

 private:
  enum class Stage { Idle, Clock, FetchOld, FetchRecent, FetchToday };
  void fetchEnded(link::LinkEnd why);
  void clockEnded();
  // The start-up goes on after a step: 'ok' is the step's result.
  void advance(bool ok);
  void finishMeaInit();
  void unloadWindow();
  DateTime today() const { return host_.computerNow().datePart(); }

  RainGaugeHost& host_;
  link::Framer recv_{link::Framer::LinesOnly};
  link::LineWait clockWait_;
  link::ComputerClock clock_{
      [this](const QString& text, int style, const QString& title) { host_.message(text, style, title); }};
  link::HistoryFetch fetch_;
  QList<QByteArray> store_;
  QByteArray shownDate_;
  Stage stage_ = Stage::Idle;
  std::optional<bool> meaInitResult_;
  bool unloaded_ = false;
};

}  // namespace tv
