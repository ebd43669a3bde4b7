#pragma once
// The combined observation screen's logic: rain and wind of the models 13
// and 14 on one screen. It runs the rain engine and the wind engine of the
// rain and wind screens (in their combined styles) and adds what is its
// own: the start-up of both data files with the question about old data,
// the tick that closes the rain minute after the wind second, one line set
// in the alarm window for both, the automatic reports and the state the
// single-line exchange shares (CmdState, the last wind record).
//
// One object lives for the whole run; without a window (a WeatherView) the
// cycle runs all the same, tests drive it by calling timTime_Timer. Every
// 300 ms tick is one program second.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/menu_model.h"
#include "common/observation_messages.h"
#include "common/observation_screen.h"
#include "common/rain_graph_link.h"
#include "common/screens.h"
#include "platform/datetime.h"
#include "rain/rain_display.h"
#include "rain/rain_engine.h"
#include "rain/rain_hour_book.h"
#include "storage/alarm_log_file.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "wind/wind_display.h"
#include "wind/wind_engine.h"
#include "wind/wind_startup.h"

#include "weather/weather_link.h"
#include "weather/weather_stored.h"

namespace tv {

struct RainOpeningRead;

// The window of the screen.
class WeatherView {
 public:
  virtual ~WeatherView() = default;
  virtual ChildWindow* childWindow() = 0;
  virtual void refresh() = 0;
  // The cycle's timer (timTime, 300 ms) and the line's receive timer
  // (timRs, 100 ms).
  virtual void setTimerActive(bool on) = 0;
  virtual void setRecvTimerActive(bool on) = 0;
  // Closes the window by code (no question); its unload calls Form_Unload.
  virtual void closeByCode() = 0;
  virtual void bringToFront() = 0;
  virtual void showWindow() = 0;
};

// Places of the screen by model (twips): the wind frame beside the rain
// frame, compact for the speed-only model.
struct WeatherLayout : WindPanelPlaces {
  WeatherLayout() {
    graphTop = 3000;   // picAnemoGraph
    drawTop = 3360;    // picDraw
    scopeTop = 3000;   // picScpGraph, picScpHindo
  }
  int ListWidth = 18930, BaseWidth = 13335, FormHeight = 7560;
  int windLeft = 5640, windTop = 240, windWidth = 7455, windHeight = 6500;
  static WeatherLayout forModel(int16_t modelCode, int periods);
};

class WeatherObservation : public WeatherScreen, public ObservationScreenBase<WeatherView> {
 public:
  using WindowFactory = std::function<WeatherView*(WeatherObservation&)>;
  explicit WeatherObservation(WindowFactory factory = {});
  ~WeatherObservation() override;

  // The screen contract.
  int16_t MeaFlag() const override { return meaFlag_; }
  bool isOpen() const override { return loaded_; }
  ObservationMessages* observationMessages() override { return &messages_; }
  void bringToFront() override;
  void AnemoInit() override;
  bool UryouChk() override;
  void mnuFileMeaStart_Click() override;
  void mnuFileMeaStop_Click() override;
  void mnuViewGraph_Click() override;
  void mnuViewList_Click() override;
  void mnuEditRebootPro_Click() override;

  // Window events.
  void Form_Load();
  bool Form_QueryUnload(CloseReason reason);
  void Form_Unload();
  void timTime_Timer();
  // The line's receive tick (timRs): the one-line exchange reads and answers.
  void timRs_Timer();
  void cmdPals_Click();
  void mnuViewSeki_Click();
  void mnuViewRen_Click();
  void mnuViewPeak_Click();
  void mnuViewAveGraph_Click(int minutes);
  void mnuViewBunpu_Click();
  void mnuViewHindo_Click();
  // Settings dialogs for viewing.
  void mnuEditOption_Click() override;
  void mnuEditAlarm_Click();
  void mnuEditAutoPrint_Click();
  void mnuEditPropaty_Click() override;
  // Double-clicks: the wind frame shows or hides the wind list (the item's
  // tick stays), the rain frame the hourly rain list over the wind frame;
  // a bar or the bar box opens the palette on its colour.
  void fraAnemo_DblClick();
  void fraRain_DblClick();
  void lblBar_DblClick();
  void picRainGraph_DblClick();
  void sbStatusBar_MouseDown(int button);
  void sbStatusBar_MouseUp(int button);
  void viewDestroyed(WeatherView* view);

  // Sources of this edition: the rain intensity (0..99) and the wind
  // samples; tests give their own.
  std::function<int()> randomIntensity;
  void setWindSource(std::unique_ptr<WindSource> source) { windSource_ = std::move(source); }

  // State shared with the exchange.
  int16_t CmdState = 0;          // 0 idle, 1 rain due, 2 rain in, 3 wind rows due, 4 rows in
  DateTime StampDate, StampTime; // the minute the next close stores
  int16_t RainIntensity = 0;
  int16_t HourPending = 0;       // -1 while an hourly close waits for a busy file

  RainEngine rain;
  RainDisplay display;
  WindEngine wind;
  ListGrid rainList;             // msfList(0), the hourly list
  ListGrid windList;             // msfList(1), the period list
  WeatherLayout layout;
  int FormWidth = 13335;         // BaseWidth, or ListWidth with the wind list
  WindScreenView windView;       // the wind frame's values and graphs
  QString timeText, dateText;
  QString rangeToText;           // Text3: the end of the range a collection asks for (kept hidden)
  bool palsVisible = false;      // the pulse panel, shown once the rain hours are filled
  RainReportMarks PrintDone;
  QString LastAlarmText;
  QString caption, pulseText = QStringLiteral("0.0"), loadText;

  ChildWindow* window();
  QProgressBar* pbrLoad();

  // Pieces of the start-up and the cycle, public for tests and the exchange.
  // 2 to go on, 0 when the window was closed.
  int16_t WeatherFileLoad();
  int16_t WeatherDataLoad();
  // The rain minute close; returns the minute's alarm-log records, which
  // the close writes (writeClose).
  QStringList MinuteProc();
  // The hourly close of the hour the last minute close ended (held_), or
  // of the hours that wait for a busy file.
  void HourProc();
  void WeatherAlarmDisp();
  void AutoPrintChk();
  // Records a period row (from a collection reply) and files its day slot.
  void periodRowAdd(const DateTime& date, int hour, int minute);
  WindPeriodEnd lastRecord() const;
  // The one-line exchange and the stored-record processing on this
  // screen's state; nothing starts them in this edition, tests do.
  WeatherLink& lineLink();
  WeatherStored& storedRecords();
  // The computer's clock as the exchange reads it (tests set their own).
  std::function<DateTime()> computerClock;
  // Messages waiting to be shown from the event loop (one at a time).
  size_t messagesWaiting() const { return messages_.waiting(); }
  // Alarm-log records waiting for the rain and the wind log (a write
  // failed), oldest first.
  QStringList unwrittenRainLog() const { return rainLog_.pending(); }
  QStringList unwrittenWindLog() const { return windLog_.pending(); }
  // Wind period records waiting for their monthly files.
  int unwrittenWindRecords() const { return appender_.pendingCount(); }

 private:
  class RainLoad;
  class WindLoad;
  class LineHost;
  void setCaption(const QString& text);
  void refresh();
  void MenuSet();
  void OfflineSet();
  void ClockStep();
  void applyWind(const WindTickResult& out);
  void writeDayFile();
  // The wind records that wait, then these; a failure is told.
  void saveWindRecords(const std::vector<WindRecord>& records);
  int64_t windPeriod() const { return int64_t(wind.AveTime()) * 60; }
  void unloadState(bool withUi);
  // Writes what the tick's close holds, in the order of a close: the rain
  // hour's record and the clock, then the alarm lines.
  void writeClose();

  WindowFactory factory_;
  std::unique_ptr<WindSource> windSource_;
  WindDataAppender appender_;
  // A tick tries what waits for the wind files and log with new records, else once a period.
  RetryGate windRetry_, windLogRetry_;
  RainHourBook hours_;
  AlarmLogAppender rainLog_{0}, windLog_{1};
  // What a close writes besides the wind records: held by a close that
  // ends a wind period until the period's record is written a tick later,
  // so nothing on disk claims the close's end before its records are there.
  struct HeldClose {
    std::optional<RainHourBook::Hour> endedHour;  // the hour the minute close ended
    bool hourClose = false;                       // HourProc is due
    QStringList windLog, rainLog;                 // the alarm lines of the close
  } held_;
  // Messages of the observation paths: shown from the event loop, so the
  // timers never wait for the operator.
  ObservationMessages messages_;
  WindTickResult out_;
  int16_t meaFlag_ = 0;
  bool loaded_ = false;
  bool inTick_ = false;
  bool sendingMail_ = false;
  bool rainHasLast_ = false, windHasLast_ = false, windFillAllowed_ = true, rainFillAllowed_ = true;
  // A data file that could not be read: its fill waits until it can (owed_fill.h).
  bool rainOwesFill_ = false, windOwesFill_ = false;
  DateTime rainLastDate_;
  int16_t rainLastHour_ = 0;
  // What the rain load of the opening found of the data file (rain_data_file.h).
  std::unique_ptr<RainOpeningRead> rainRead_;
  std::unique_ptr<LineHost> lineHost_;
  std::unique_ptr<WeatherLink> line_;
  std::unique_ptr<WeatherStored> stored_;
};

// Installs the combined observation screen as the program's combined screen.
void installWeatherScreen(WeatherObservation::WindowFactory factory = {});
WeatherObservation* weatherObservation();

}  // namespace tv
