#pragma once
// The rain observation screen's logic: its life (load, first data load,
// start, stop, unload) and its measurement cycle on the program clock. One
// object lives for the whole run and answers for the screen whether or not
// its window is open; the window (a RainView) only shows this state and
// forwards the operator's actions. Without a window the cycle runs all the
// same (tests drive it by calling timRs_Timer).
//
// Every 100 ms tick moves the program clock on by ten seconds. At second 0
// the ended minute's rain enters the ring, the totals and alarm states are
// recomputed and shown, the alarm window follows, new highest alarm values
// go to the rain alarm log; at minute 0 the ended hour's sum is appended to
// the rain data file and the hourly list; queued alarm mail is then sent.
#include <QString>
#include <cstdint>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "common/child_window.h"
#include "common/gap_fill.h"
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
#include "storage/rain_data_file.h"

namespace tv {

class RainObservation;
class RainGaugeLink;
class RainScreenGauge;

// The window of the screen.
class RainView {
 public:
  enum Part : int {
    Caption = 1,
    Layout = 2,    // sizes, row visibility, titles, frame caption, colours of the bar box
    Display = 4,   // values, colours, bars, scale, view
    Pulses = 8,    // the pulse counter
    Clock = 16,    // time and date boxes
    Panels = 32,   // loading panel, pulse panel, hourly list, clock boxes shown or hidden
    All = 63,
  };
  virtual ~RainView() = default;
  virtual ChildWindow* childWindow() = 0;
  virtual void refresh(int parts) = 0;
  virtual void setTimerActive(bool on) = 0;
  // Closes the window by code (no question); its unload calls Form_Unload.
  virtual void closeByCode() = 0;
  virtual void bringToFront() = 0;
  // Shows the window once its load is done.
  virtual void showWindow() = 0;
};

class RainObservation : public RainScreen, public RainLoadTarget, public ObservationScreenBase<RainView> {
 public:
  // Creates the window at load (the window attaches itself with
  // attachView); none: the screen runs without one.
  using WindowFactory = std::function<RainView*(RainObservation&)>;

  explicit RainObservation(WindowFactory factory = {});
  ~RainObservation() override;

  // The screen contract.
  bool MeaFlag() const override { return meaFlag_; }
  bool isOpen() const override { return loaded_; }
  ObservationMessages* observationMessages() override { return &messages_; }
  void bringToFront() override;
  bool FirstDataLoad() override;
  void mnuFileMeaStart_Click() override;
  void mnuFileMeaStop_Click() override;
  bool UryouChk() override;
  // The Edit items' handlers (rain alarm settings, rain options, mail,
  // automatic printing, restart) are the screen contract's: they open the
  // settings dialogs read-only and touch nothing of the screen.

  // Window events.
  void Form_Load();
  // False keeps the window open (the operator answered No).
  bool Form_QueryUnload(CloseReason reason);
  void Form_Unload();
  void timRs_Timer();
  void cmdPals_Click();
  void mnuViewSeki_Click();
  void mnuViewRen_Click();
  // Opens the real-time rain graph of the hourly list, or brings the one
  // that exists forward.
  void mnuViewGraph_Click();
  // A double-click on the window's background shows or hides the hourly
  // list; the window widens for it.
  void Form_DblClick();
  // Double-clicks on a bar and on the bar box choose their colours.
  void lblBar_DblClick(int index);
  void picGraph_DblClick();
  // Status-bar mouse buttons (1 left, 2 right): while a restart is
  // scheduled a press shows the next restart or the program file; a
  // release clears the text.
  void sbStatusBar_MouseDown(int button);
  void sbStatusBar_MouseUp(int button);
  // The activation work of the screen itself (the child bar's activation
  // hook sets the toolbar and the maintenance menu).
  void Form_Activate();
  // The automatic daily and monthly reports: the last step of each tick.
  void AutoPrintChk();
  // The window is going away without its unload (the frame is destroyed).
  void viewDestroyed(RainView* view);

  // State of the screen, shared with the rain gauge exchange.
  RainEngine engine;
  RainDisplay display;
  ListGrid msfList;             // the hourly list
  int16_t MinuteState = 0;      // 0 nothing due, 2 minute close due
  int16_t HourPending = 0;      // -1 while hourly records wait for a busy data file
  int16_t RainNow = 0;          // intensity of the first row, mm/h
  int16_t WaitTicks = 0;        // non-zero: the tick only counts
  RainReportMarks PrintDone;    // the automatic reports of this print minute are done
  DateTime CloseDate, CloseTime;  // the minute the next close stores
  QString RecvBuf, LastCmd;

  // What the window shows besides the display.
  QString caption;
  QString pulseText = QStringLiteral("0.0");
  QString timeText, dateText;
  bool dataLoadVisible = false, palsVisible = false, clockVisible = false;
  QString loadText;             // the loading panel's label

  // The random intensity of the simulated source (0 to 99).
  std::function<int()> randomIntensity;


  // Procedures of the cycle.
  void MenuSet();
  void OfflineSet();
  // Zero records for the hours after the last stored one up to the last
  // whole hour of the program clock, within the days the gap-fill rule
  // allows; count follows the rows added, 'written' (when given) gets the
  // records the write took.
  void HourGapFill(int32_t& count, QStringList* written = nullptr);
  // What the last fill did (the status text names its first hour when
  // older hours were left unfilled).
  GapFill lastFill;
  // The record of an hour (text of the rain data file).
  static QString hourRecord(const DateTime& date, int hour, int minute, float value) {
    return RainHourBook::hourRecord(date, hour, minute, value);
  }
  void ClockStep();
  // The minute close; returns the minute's alarm-log records, which the
  // tick writes (writeAlarmLog) once the hour it may end is on disk.
  QStringList MinuteProc();
  void writeAlarmLog(const QStringList& records);
  void DispRefresh();
  void AlarmDisp();
  QString AlarmMsgMake(int slot, int minutes) const;
  // The hourly close; hourEnded: the minute just closed ended an hour.
  void HourProc(bool hourEnded);
  // A complete line from the rain port.
  virtual void RecvDataProc(const QString& reply);
  // The exchanges with the rain gauge on the rain port (poll, clock,
  // history), working on this screen's state.
  RainGaugeLink& gauge() { return *gauge_; }
  RainScreenGauge& gaugeHost() { return *gaugeHost_; }

  // RainLoadTarget
  QProgressBar* pbrLoad() override;
  ChildWindow* window() override;
  bool observes() const override { return true; }

  // Hours whose records wait for the data file (a write failed), oldest
  // first; they are written before the next hour's record, whichever
  // screen writes it.
  using PendingHour = RainHourBook::Hour;
  std::vector<PendingHour> unwrittenHours() const { return RainHourBook::unwrittenHours(); }
  // Alarm-log records waiting for the log the same way.
  QStringList unwrittenLogRecords() const { return log_.pending(); }
  // Messages waiting to be shown from the event loop (one at a time).
  size_t messagesWaiting() const { return messages_.waiting(); }

 private:
  friend class RainScreenGauge;
  void refresh(int parts);
  void setCaption(const QString& text);
  // Records of the gauge's history go to the file (after those that wait).
  void saveRecords(const QStringList& records);
  void unloadState(bool withUi);

  WindowFactory factory_;
  bool meaFlag_ = false;
  bool loaded_ = false;
  bool inTick_ = false;
  bool sendingMail_ = false;
  // Messages of the observation paths (the opening included): shown from
  // the event loop, so the timer never waits for the operator.
  ObservationMessages messages_;
  RainHourBook hours_;                      // hours on their way
  AlarmLogAppender log_{0};                 // alarm-log records on their way
  std::unique_ptr<RainScreenGauge> gaugeHost_;
  std::unique_ptr<RainGaugeLink> gauge_;
  // The alarm lines last made and what they were made from (per slot its
  // four states and its minutes).
  struct AlarmShown {
    bool known = false;
    std::array<int32_t, 9 * 5 + 1> key{};
    RainAlarmLines lines;
  } alarmShown_;
};

// Installs the rain observation screen (with its window in the main
// window's frame) as the program's rain screen.
void installRainScreen();
// The installed rain observation screen (null when none is installed).
RainObservation* rainObservation();
// Opens the real-time rain graph of an observing screen's hourly list, or
// brings the one that exists forward (one being filled out of sight cannot
// come forward: then nothing happens).
void showRealTimeRainGraph(ListGrid& hourList);

}  // namespace tv
