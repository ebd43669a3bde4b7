#pragma once
// The wind screen's exchange with the wind meter on the wind port: the
// polling cycle that alternates the period average ("R2") and the
// instantaneous wind ("R3"), the range collection ("C" from,to) after each
// averaging period, the hourly clock read ("T"), the clock setting that
// waits for its own "T" reply, and the start-up collection of the records
// the meter stored while the program was not observing.
//
// Nothing in the program starts the exchange yet: the wind screen runs on
// its simulated source. The exchange is driven by the screen's receive
// tick (tick(), about every 100 ms) and talks to the screen only through
// WindMeterHost, which the screen implements.
//
// Every wait is counted in ticks and ends: silence is answered after 50
// ticks, the start-up collection asks a record again with NAK at most three
// times in a row, and bytes without a delimiter or more records than the
// record store holds end an exchange as a time-out does.
//
// Dates and times of the range come from the computer's clock, the hourly
// clock read from the program clock.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/anemo_exchange.h"
#include "link/link.h"
#include "platform/datetime.h"

namespace tv {

class SerialPort;

// What the exchange reads and changes of the wind screen.
class WindMeterHost {
 public:
  virtual ~WindMeterHost() = default;

  // Whether the screen observes (its MeaFlag), and setting it (the
  // start-up collection's time-out clears it).
  virtual bool meaFlag() const = 0;
  virtual void setMeaFlag(bool on) = 0;
  // The screen's command state: 0 idle, 1 an averaging period ended and
  // its records are due, 2 records received and the day file due.
  virtual int16_t& cmdState() = 0;
  // The computer's clock (local time).
  virtual DateTime computerNow() const = 0;

  // The instantaneous wind of the "R3" reply (PeakSpeed, PeakDir and the
  // instantaneous scope).
  virtual void peakShow(float speed, int16_t dir) = 0;
  // The day maximum shown, and a new one (its label, direction name and
  // the time label).
  virtual float dayMaxShown() const = 0;
  virtual void dayMaxShow(float speed, int16_t dir) = 0;
  // The period average of the "R2" reply (CurAve and CurDir of the screen's
  // averaging kind and the average scope).
  virtual void aveShow(float average, int16_t dir) = 0;
  // One collected period record: the list row, the monthly record and the
  // day tables of the period that ends at hour:minute of 'date' (hour 24
  // or minute 0 after a full hour as the last-record time names it).
  virtual void periodRowAdd(const DateTime& date, int hour, int minute, float peak, float average, int16_t dir) = 0;
  // Reads the last stored record's end from the newest monthly wind file
  // into the shared last-record time.
  virtual void lastRecordRefresh() = 0;

  // What the screen shows meanwhile.
  virtual void statusText(const QString&) {}
  virtual void progressStep() {}
  virtual void diagnostic(const QString&) {}   // the diagnostic list
  // The receive tick on or off.
  virtual void setTimer(bool) {}
  // The offline state (caption, loading panel hidden, status cleared).
  virtual void offlineSet() {}
  // A message of the line (the clock refused); a screen shows it from the
  // event loop, so the receive tick that raised it never waits for the
  // answer. Without one: the message box.
  virtual void message(const QString& text, int style, const QString& title);
};

class WindMeterLink : public link::MeterPoll {
 public:
  // Idle ticks after which a silent meter is asked again.
  static constexpr int kIdleLimit = 50;
  // Ticks the clock setting waits for its reply.
  static constexpr int kClockWaitLimit = 49;
  // NAKs in a row the start-up collection sends before it gives up.
  static constexpr int kNakLimit = 3;
  // Lines the record store holds (records and the closing line).
  static constexpr int kStoreSize = link::kRecordStoreSize;

  explicit WindMeterLink(WindMeterHost& host);

  // ---- receive tick -------------------------------------------------------
  // One run of the receive timer: the clock setting's wait, the start-up
  // collection, or the polling cycle's receiver and idle count.
  void tick();

  // ---- polling cycle ------------------------------------------------------
  // Sends a command on the wind port, opening it when it is closed; nothing
  // while the rain port is open (on the wind-only models it names the same
  // line). "C" gets its range, or becomes "R3" when no period is due yet.
  void AnemoSendCmd(const QByteArray& cmd);
  // The parameter of a command: the range of "C" ("" for the others). 'cmd'
  // becomes "R3" when no period is due yet.
  QByteArray AnemoCmdParam(QByteArray& cmd);
  // A reply line (with its CR), by the command last sent.
  void AnemoRecvData(const QByteArray& reply);

  // ---- clock setting ------------------------------------------------------
  // Sends "T" on the open wind port and waits up to 49 ticks for the reply;
  // a valid date and time sets the computer's clock. False when the port is
  // not open (nothing sent).
  bool AnemoClockSet();

  // ---- start-up collection ------------------------------------------------
  // Collects the records stored since the last record: opens the wind port,
  // sends the range and receives the records over the following ticks.
  // Ends with onFirstReadDone (and firstReadResult): true when the range
  // reply ended normally (or no period was due); false after the time-out
  // (port closed, MeaFlag False, offline, the time-out message) or when the
  // port could not be opened or the screen stopped meanwhile.
  void AnemoFirstRead();
  std::function<void(bool)> onFirstReadDone;
  std::optional<bool> firstReadResult() const { return firstReadResult_; }

  // Ends whatever runs at once (the screen stops or goes away); no message.
  // The port is left as it is: the screen closes it.
  void abort();
  bool busy() const { return mode_ != Mode::Polling; }

  // The range of the records due after a last record ending at 'lastDate'
  // 'lastHour':'lastMinute' (hour 24 is midnight) with 'aveTime'-minute
  // periods, up to 'now': "yymmddhhnn,yymmddhhnn" and the expected count;
  // nullopt when the first period after the last record ends after 'now'.
  struct Range {
    QByteArray parameter;
    int64_t expected = 0;
  };
  static std::optional<Range> rangeFor(const DateTime& lastDate, int lastHour, int lastMinute, int aveTime,
                                       const DateTime& now);

  static QString timeoutText();   // "通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。"
  static QString initTitle();     // "観測ｲﾆｼｬﾗｲｽﾞ"
  static QString clockTitle();    // "風速観測"

 private:
  enum class Mode { Polling, ClockSet, FirstRead };
  SerialPort& port() const;
  void ack();
  void pollTick();
  void pollRecord(const link::Frame& f);
  void surplus();
  void rangeRows();
  void clockTick();
  void clockEnd();
  void firstReadTick();
  void firstReadRecord(const link::Frame& f);
  void firstReadRetry();
  void firstReadTimeout();
  void firstReadEnd(bool ok);
  void setClock(const QByteArray& reply);
  int aveTime() const;

  WindMeterHost& host_;
  Mode mode_ = Mode::Polling;
  link::Framer clockRecv_{link::Framer::LinesOnly};
  QByteArray shownDate_;
  int retries_ = 0;
  link::ComputerClock clock_{
      [this](const QString& text, int style, const QString& title) { host_.message(text, style, title); }};
  bool sendFailureTold_ = false;
  std::optional<bool> firstReadResult_;
};

}  // namespace tv
