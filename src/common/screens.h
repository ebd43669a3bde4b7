#pragma once
// What the shell and the other screens use of the observation, download,
// collection and console screens. Each screen has one state object that
// lives for the whole run; a screen that is not open reads as idle (not
// observing, nothing loaded). The subsystems install their real screens at
// start; until then (and in tests) the idle defaults below answer.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "common/dialog_registry.h"

namespace tv {

class ObservationMessages;

// Rain observation screen.
class RainScreen {
 public:
  virtual ~RainScreen() = default;
  virtual bool MeaFlag() const { return false; }
  virtual bool isOpen() const { return false; }
  virtual void bringToFront() {}
  // Opens the screen and loads its data; true when it may start observing.
  virtual bool FirstDataLoad() { return false; }
  virtual void mnuFileMeaStart_Click() {}
  virtual void mnuFileMeaStop_Click() {}
  // True when the last 60 minutes of the screen's minute ring are all 0.
  virtual bool UryouChk() { return true; }
  // Where the screen tells what goes wrong beside its ticks (alarm mail
  // that could not go out): a box shown while it observes on. None while
  // the screen has none.
  virtual ObservationMessages* observationMessages() { return nullptr; }
  // Settings dialogs, read-only (opened from a child window's Edit menu).
  // They touch nothing of the screen, so they work while it is not open.
  virtual void mnuEditAlarm_Click() { openDialog(settingsDialogs().rainAlarm, true); }
  virtual void mnuEditRainOption_Click() { openDialog(settingsDialogs().rainOptions, true); }
  virtual void mnuEditPropaty_Click() { openDialog(settingsDialogs().mail, true); }
  virtual void mnuEditAutoPrint_Click() { openDialog(settingsDialogs().autoPrint, true); }
  virtual void mnuEditRebootPro_Click() { openDialog(settingsDialogs().reboot, true); }
};

// Wind observation screen.
class AnemoScreen {
 public:
  virtual ~AnemoScreen() = default;
  virtual bool MeaFlag() const { return false; }
  virtual bool isOpen() const { return false; }
  virtual void bringToFront() {}
  virtual bool AnemoInit() { return false; }
  virtual void AnemoDataLoad() {}
  virtual void mnuFileMeaStart_Click() {}
  virtual void mnuFileMeaStop_Click() {}
  virtual void mnuViewList_Click() {}
  // Where the screen tells what goes wrong beside its ticks (alarm mail
  // that could not go out): a box shown while it observes on. None while
  // the screen has none.
  virtual ObservationMessages* observationMessages() { return nullptr; }
  // Read-only settings dialogs (" (参照)"); they work while the screen is
  // not open.
  virtual void mnuEditAnemoAlarm_Click() { openDialog(settingsDialogs().anemoAlarm, true); }
  virtual void mnuEditAnemoOption_Click() { openDialog(settingsDialogs().anemoOptions, true); }
  // Editable settings dialogs, owned by the main window.
  virtual void showAlarmSettings() {}
  virtual void showOptions() {}
};

// Combined observation screen.
class WeatherScreen {
 public:
  virtual ~WeatherScreen() = default;
  // 0 not observing, 1 observing, 2 loading at its start.
  virtual int16_t MeaFlag() const { return 0; }
  virtual bool isOpen() const { return false; }
  virtual void bringToFront() {}
  virtual void AnemoInit() {}
  virtual bool UryouChk() { return true; }
  virtual void mnuFileMeaStart_Click() {}
  virtual void mnuFileMeaStop_Click() {}
  virtual void mnuViewGraph_Click() {}
  virtual void mnuViewList_Click() {}
  // Where the screen tells what goes wrong beside its ticks (alarm mail
  // that could not go out): a box shown while it observes on. None while
  // the screen has none.
  virtual ObservationMessages* observationMessages() { return nullptr; }
  // Read-only settings dialogs; they work while the screen is not open.
  virtual void mnuEditOption_Click() { openDialog(settingsDialogs().options, true); }
  virtual void mnuEditRebootPro_Click() { openDialog(settingsDialogs().reboot, true); }
  virtual void mnuEditPropaty_Click() { openDialog(settingsDialogs().mail, true); }
  virtual void showOptions() {}
};

// Logger download, collection and console screens.
class LoggerScreen {
 public:
  virtual ~LoggerScreen() = default;
  virtual bool isOpen() const { return false; }
  virtual void show() {}
  // True while a download or collection runs.
  virtual bool Flag() const { return false; }
  // Rain download: 0 nothing converted, 1 converted and not saved, 2 saved.
  // Wind download: 0 loaded, 5 downloading, 3 downloaded, 1 converted,
  // 2 saved.
  virtual int16_t dLoadFlag() const { return 0; }
  virtual void setDLoadFlag(int16_t) {}
  virtual void mnuFileLog_Click() {}
  virtual void mnuFileLogStop_Click() {}
  virtual void mnuViewGraph_Click() {}
  // Wind download: writes its grid as a wind data file (the main window's
  // save-as).
  virtual void DataWrite(const QString&) {}
  // A download's graph (rRealFlg of the rain download, aRealFlg of the
  // wind download): 2 while the graph window made from it exists, else 0.
  virtual int16_t RealFlg() const { return 0; }
  // True for the graph window this download's conversion made (while it
  // exists).
  virtual bool ownsGraph(const QWidget*) const { return false; }
  // Every rain or wind graph window calls this as it closes; the download
  // forgets the window (and clears its RealFlg) when it was its own.
  virtual void graphClosed(const QWidget*) {}
  // Error-log and header files: read into the window (File > Open, when
  // the file's kind matches and this window is the active one) and written
  // from it (save as). False when the window does not take such a file or
  // the file routine failed (after its message).
  virtual bool ErrLogRead(const QString&) { return false; }
  virtual bool ErrLogWrite(const QString&) { return false; }
  virtual bool HeaderRead(const QString&) { return false; }
  virtual bool HeaderWrite(const QString&) { return false; }
};

struct Screens {
  std::shared_ptr<RainScreen> rain = std::make_shared<RainScreen>();
  std::shared_ptr<AnemoScreen> anemo = std::make_shared<AnemoScreen>();
  std::shared_ptr<WeatherScreen> weather = std::make_shared<WeatherScreen>();
  std::shared_ptr<LoggerScreen> downLoad = std::make_shared<LoggerScreen>();       // rain download
  std::shared_ptr<LoggerScreen> anemoDownLoad = std::make_shared<LoggerScreen>();  // wind download
  std::shared_ptr<LoggerScreen> errLog = std::make_shared<LoggerScreen>();
  std::shared_ptr<LoggerScreen> header = std::make_shared<LoggerScreen>();
  std::shared_ptr<LoggerScreen> command = std::make_shared<LoggerScreen>();
  std::shared_ptr<LoggerScreen> commandRain = std::make_shared<LoggerScreen>();
  std::shared_ptr<LoggerScreen> commandAnemo = std::make_shared<LoggerScreen>();
};

Screens& screens();
void resetScreens();

}  // namespace tv
