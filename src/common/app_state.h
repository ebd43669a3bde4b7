#pragma once
// Shared state of the whole run: the instrument model, the program clock,
// the two serial port objects, the current-window references and the
// observation counts and alarm states that every screen reads.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "common/program_clock.h"
#include "platform/commport.h"

namespace tv {

enum ModelCodes : int16_t {
  MdlSpeed = 1,       // wind speed meter
  MdlWind = 2,        // wind direction and speed meter
  MdlRain = 8,        // rain gauge
  MdlRainSpeed = 13,  // rain gauge and wind speed meter
  MdlRainWind = 14,   // rain gauge and wind direction and speed meter
};

struct AppState {
  int16_t ModelCode = 0;
  std::array<QString, 16> ModelName;
  ProgramClock clock;
  int16_t CommWaitCnt = 0;

  // Rain-side and wind-side serial port objects.
  std::shared_ptr<SerialPort> RainComm;
  std::shared_ptr<SerialPort> AnemoComm;

  // Current rain graph, wind graph and alarm-log windows; a closed window
  // reads as none.
  QPointer<QWidget> GraphForm, AnemoGraphForm, LogForm;

  // Loaded record counts (0 while nothing is loaded) and open screens
  // (1 rain, 2 wind).
  int32_t RainDataCnt = 0;
  int32_t AnemoDataCnt = 0;
  int16_t MeaFormBits = 0;

  // Alarm states: 0 clear, 1 raised, 3 shown, 2 acknowledged.
  // RainAlarmState[slot][kind 0 cumulative / 1 continuous][level 0 / 1].
  int16_t RainAlarmState[10][2][2] = {};
  // 0 instantaneous level 1, 1 instantaneous level 2, 2 average level 1, 3 average level 2.
  std::array<int16_t, 4> AnemoAlarmState{};
  // The alarm lines that wait for the next mail (each ended by CR LF), and
  // how many older ones were left out of them (alarm/alarm_mail.h).
  QString AlarmMailText;
  int32_t AlarmMailLeftOut = 0;

  int16_t PrnPageKind = 0;
  int16_t DlgRet = 0;
};

AppState& app();
// A fresh state (tests); the port objects are recreated.
void resetAppState();

// Short names for what nearly every routine reads.
inline ProgramClock& prgClock() { return app().clock; }
inline DateTime ClockDate() { return app().clock.ClockDate(); }
inline DateTime ClockTime() { return app().clock.ClockTime(); }

}  // namespace tv
