#pragma once
// The combined screen's exchange on its one serial line (the rain port):
// one command state machine for both instruments. Rain readings ("R0"),
// wind averages and instantaneous wind ("R2", "R3"), the hourly clock read
// ("T") and the collection of the stored wind periods ("C" from,to) follow
// each other as the replies and the screen's CmdState decide; the clock
// setting waits for its own "T" reply, and a foreground job (the rain
// record fetch of WeatherStored) can hold the line meanwhile.
//
// Nothing in the program starts the exchange yet: the combined screen runs
// on its simulated source. The exchange is driven by the receive tick
// (tick(), about every 100 ms) and talks to the screen only through
// WeatherLinkHost.
//
// Every wait is counted in ticks and ends: silence is answered after 50
// ticks, bytes without a delimiter are answered as silence is, and more
// records than expected, or than the store holds, give the collection up.
// Dates and times of the range come from the computer's clock, the hourly
// clock read from the program clock.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/anemo_exchange.h"
#include "link/link.h"
#include "platform/datetime.h"
#include "wind/wind_startup.h"

namespace tv {

class SerialPort;

// What the exchange reads and changes of the combined screen.
class WeatherLinkHost {
 public:
  virtual ~WeatherLinkHost() = default;

  // The screen's MeaFlag: 1 the exchange's tick receives, any other value
  // leaves the line to a foreground job (2 the start-up, 0 stopped).
  virtual int16_t meaFlag() const = 0;
  virtual void setMeaFlag(int16_t mode) = 0;
  // CmdState, shared with the screen's cycle: 0 idle, 1 rain due, 2 rain
  // in, 3 wind periods due, 4 periods in.
  virtual int16_t& cmdState() = 0;
  // The computer's clock (local time).
  virtual DateTime computerNow() const = 0;

  // The end of the last wind period row (LastRecDate, LastRecHour,
  // LastRecMin), and reading it again from the newest monthly wind file.
  virtual WindPeriodEnd lastRecord() const = 0;
  virtual void setLastRecord(const WindPeriodEnd& end) = 0;
  virtual void lastRecordRefresh() = 0;

  // The "R0" reply: the intensity (RainIntensity) and the mm added to the
  // running minute (MinuteRain).
  virtual void rainReading(int16_t intensity, float minuteMm) = 0;
  // The "R3" reply (PeakSpeed, PeakDir, the instantaneous scope); the day
  // maximum shown and a new one (its label, direction name and time).
  virtual void peakShow(float speed, int16_t dir) = 0;
  virtual float dayMaxShown() const = 0;
  virtual void dayMaxShow(float speed, int16_t dir) = 0;
  // The "R2" reply (CurAve and CurDir of the averaging period, the scope).
  virtual void aveShow(float average, int16_t dir) = 0;
  // One collected period record: its values become PeriodPeak, CurAve and
  // CurDir, and the row, the monthly record and the day tables of the
  // period ending at hour:minute of 'date' are made (hour 24 is midnight);
  // the last record becomes that end.
  virtual void periodRowAdd(const DateTime& date, int hour, int minute, float peak, float average, int16_t dir) = 0;

  // What the screen shows meanwhile.
  virtual void statusText(const QString&) {}
  virtual void diagnostic(const QString&) {}   // the diagnostic list (List1)
  virtual void loadText(const QString&) {}     // the loading panel's label
  // The range a collection asks for, "yymmddhhnn" each (the clock boxes
  // Text2 and Text3 show it until the clock writes Text2 again).
  virtual void rangeText(const QByteArray& /*from*/, const QByteArray& /*to*/) {}
  virtual void progressInit(qint64) {}
  virtual void progressStep() {}
  virtual void progressFull() {}
  // The receive tick (timRs) on or off.
  virtual void setRecvTimer(bool) {}
  // The screen's cycle timer on (after every instantaneous reading used).
  virtual void tickTimerOn() {}
  // The offline state (caption, loading panel hidden, status cleared).
  virtual void offlineSet() {}
  // A message of the line or its processing (the clock refused, a time-out);
  // a screen shows it from the event loop, so the receive tick that raised
  // it never waits for the answer. Without one: the message box.
  virtual void message(const QString& text, int style, const QString& title);
};

class WeatherLink : public link::MeterPoll {
 public:
  // Idle ticks after which a silent line is asked again.
  static constexpr int kIdleLimit = 50;
  // Lines the record store holds (records and the closing line).
  static constexpr int kStoreSize = link::kRecordStoreSize;

  explicit WeatherLink(WeatherLinkHost& host);

  // ---- receive tick (timRs) -----------------------------------------------
  // With MeaFlag 1 the receiver and its idle count; otherwise the wait is
  // counted and the clock setting or the foreground job runs.
  void tick();

  // ---- the command state machine ------------------------------------------
  // Sends one command on the rain port, opening it when it is closed.
  void WeatherSendCmd(const QByteArray& cmd);
  // The parameter of a command: the range of "C" ("" for the others); 'cmd'
  // becomes "R3" when no period is due yet.
  QByteArray WeatherCmdParam(QByteArray& cmd);
  // A reply line (with its CR), by the command last sent.
  void WeatherRecvData(const QByteArray& reply);
  // MeaFlag := mode, the receive tick on, the command sent.
  void WeatherCmdStart(const QByteArray& cmd, int16_t mode);
  // The port closed, the receive tick off, MeaFlag := mode.
  void WeatherCmdEnd(int16_t mode);

  // ---- clock setting ------------------------------------------------------
  // Sends "T" and waits up to 50 ticks for its reply; a valid date and time
  // sets the computer's clock. Ends with MeaFlag 2 and the port closed.
  void WeatherClockSet();
  bool clockSetting() const { return clockSet_; }

  // ---- foreground job -----------------------------------------------------
  // Called on every receive tick while MeaFlag is not 1 (the rain record
  // fetch); cleared by its owner when it ends.
  std::function<void()> foreground;

  // ---- state --------------------------------------------------------------
  SerialPort& port() const;

  static QString clockTitle();   // "雨量観測"

 private:
  void pollTick();
  void pollRecord(const link::Frame& f);
  void pollLine(const link::Frame& f);
  void resend();
  void surplus();
  void rangeRows();
  void clockTick();
  void setClock(const QByteArray& reply);
  void ack();
  int aveTime() const;

  WeatherLinkHost& host_;
  link::Framer clockRecv_{link::Framer::LinesOnly};
  bool clockSet_ = false;
  link::ComputerClock clock_{
      [this](const QString& text, int style, const QString& title) { host_.message(text, style, title); }};
};

}  // namespace tv
