#pragma once
// The wind observation screen's logic: its life (load, start-up load,
// start, stop, unload), the per-second cycle on the program clock, its
// displays, graphs and layout as plain data. One object lives for the whole
// run and answers for the screen whether or not its window is open; the
// window (a WindView) only shows this state and forwards the operator's
// actions. Without a window the cycle runs all the same (tests drive it by
// calling timTime_Timer).
//
// Every 300 ms tick is one program second: the clock steps on, the engine
// takes the second's sample, and the tick carries out what the engine asks
// for: period rows into the list, records into the month's data file, the
// day file, alarm-log records, mail lines, the alarm window's lines.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/menu_model.h"
#include "common/observation_messages.h"
#include "common/observation_screen.h"
#include "common/screens.h"
#include "platform/colors.h"
#include "platform/datetime.h"
#include "storage/alarm_log_file.h"
#include "storage/wind_data_list.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "wind/wind_display.h"
#include "wind/wind_engine.h"
#include "wind/wind_graphs.h"

namespace tv {

// Places of the screen by model (twips): the direction-and-speed layout or
// the compact speed-only one.
struct WindLayout : WindPanelPlaces {
  int ListWidth = 13440, BaseWidth = 7815, FormHeight = 7560;
  int frameLeft = 120, frameTop = 120, frameWidth = 7455, frameHeight = 6615;
  int progressWidth = 1760;
  static WindLayout forModel(int16_t modelCode);
};

// The window of the screen.
class WindView {
 public:
  enum Part : int {
    Caption = 1,
    Values = 2,    // value labels, colours, directions, day maximum, frequency
    Graph = 4,     // speed graph, distribution, their labels
    Clock = 8,     // time and date boxes
    Panels = 16,   // loading panel, list, clock boxes, direction panels shown or hidden
    Layout = 32,   // size and places
    All = 63,
  };
  virtual ~WindView() = default;
  virtual ChildWindow* childWindow() = 0;
  virtual void refresh(int parts) = 0;
  virtual void setTimerActive(bool on) = 0;
  // Closes the window by code (no question); its unload calls Form_Unload.
  virtual void closeByCode() = 0;
  virtual void bringToFront() = 0;
  virtual void showWindow() = 0;
};

class WindObservation : public AnemoScreen,
                        public WindLoadTarget,
                        public WindScreenView,
                        public ObservationScreenBase<WindView> {
 public:
  using WindowFactory = std::function<WindView*(WindObservation&)>;

  explicit WindObservation(WindowFactory factory = {});
  ~WindObservation() override;

  // The screen contract.
  bool MeaFlag() const override { return meaFlag_; }
  bool isOpen() const override { return loaded_; }
  ObservationMessages* observationMessages() override { return &messages_; }
  void bringToFront() override;
  bool AnemoInit() override;
  void AnemoDataLoad() override;
  void mnuFileMeaStart_Click() override;
  void mnuFileMeaStop_Click() override;
  void mnuViewList_Click() override;

  // Window events.
  void Form_Load();
  // False keeps the window open (the operator answered No).
  bool Form_QueryUnload(CloseReason reason);
  void Form_Unload();
  void Form_Activate();
  void timTime_Timer();
  void mnuViewPeak_Click();
  void mnuViewAveGraph_Click(int index);  // 1, 5 or 10
  void mnuViewBunpu_Click();
  void mnuViewHindo_Click();
  void sbStatusBar_MouseDown(int button);
  void sbStatusBar_MouseUp(int button);
  void viewDestroyed(WindView* view);

  // Where the samples come from (the simulated source unless a test gives
  // its own).
  void setSource(std::unique_ptr<WindSource> source) { source_ = std::move(source); }

  // State of the screen.
  WindEngine engine;
  ListGrid msfList;             // the period list
  WindLayout layout;
  int FormWidth = 7815;

  // What the window shows.
  QString caption;
  QString timeText, dateText;
  bool clockVisible = false, dataLoadVisible = false, listVisible = false;
  QString loadText0, loadText1; // lblLoad(0), (1)
  QString frameCaption;         // fraMain
  // The values, graph and panels shown: WindScreenView.
  int32_t tickFaults = 0;       // faults caught at the tick boundary
  // Alarm-log records waiting for the log (a write failed), oldest first.
  QStringList unwrittenLogRecords() const { return log_.pending(); }
  // Data records waiting for the monthly data files.
  int unwrittenRecords() const { return appender_.pendingCount(); }
  // Messages waiting to be shown from the event loop (one at a time).
  size_t messagesWaiting() const { return messages_.waiting(); }


  // Pieces of the start-up, public for tests.
  // The calm rows after the last record up to the last period that ended
  // at or before 'start' (the program clock).
  void AnemoRecProc(const DateTime& start);
  // Today's averages and directions back into the day tables from the list.
  void restoreToday();

  // WindLoadTarget
  QProgressBar* pbrLoad() override;
  ChildWindow* window() override;
  int16_t aveTime() const override { return engine.AveTime(); }
  void aveTimeRefused() override;
  bool observes() const override { return true; }

 private:
  void refresh(int parts);
  void setCaption(const QString& text);
  void MenuSet();
  void AnemoOfflineSet();
  void AnemoClockStep();
  void applyTick(const WindTickResult& out);
  void showValues();
  WindSettings settingsFromVars() const;
  // The records that wait, then these; a failure is told.
  void saveRecords(const std::vector<WindRecord>& records);
  void reportFault(const QString& what);
  // Saves the program clock and puts it on disk once an hour of its time.
  void keepClockHourly();
  // A period ended with the last tick's second; its rows and record come
  // with the next tick. Nothing else of that second goes on disk before
  // the record: so a cut finds the period's record wherever it resumes.
  bool periodRecordDue() const { return engine.CmdState == 1; }
  // A failure that goes on is told again at most once an averaging period.
  int64_t recordPeriod() const { return int64_t(engine.AveTime()) * 60; }
  void unloadState(bool withUi);

  WindowFactory factory_;
  std::unique_ptr<WindSource> source_;
  WindDataAppender appender_;
  // A tick tries what waits for the wind files and log with new records, else once a period.
  RetryGate dataRetry_, logRetry_;
  AlarmLogAppender log_{1};
  // Alarm-log records of a second that ended a period, held until the
  // period's record is written (periodRecordDue).
  QStringList heldLog_;
  // Messages of the observation paths: shown from the event loop, so the
  // timer never waits for the operator.
  ObservationMessages messages_;
  WindTickResult out_;
  bool meaFlag_ = false;
  bool loaded_ = false;
  bool inTick_ = false;
  bool sendingMail_ = false;
  bool faultShown_ = false;
  bool fillAllowed_ = true;     // the loaded file may be continued
  bool owesFill_ = false;       // the file could not be read: its fill waits until it can (owed_fill.h)
  bool hasLast_ = false;        // the file gave a last record
  int64_t clockSavedHour_ = 0;  // the hour of program time the clock was last saved in
};

// Installs the wind observation screen (with its window in the main
// window's frame) as the program's wind screen.
void installWindScreen();
// The installed wind observation screen (null when none is installed).
WindObservation* windObservation();

}  // namespace tv
