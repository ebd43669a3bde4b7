#pragma once
// The settings variables every window reads and changes, and the run-time
// variables of the file routines. Settings reach the store only through the
// save-all.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/colors.h"
#include "platform/datetime.h"

namespace tv {

struct SettingVars {
  int16_t SampTime = 0;
  std::array<int16_t, 10> DispPeriod{};
  int16_t DispPeriodCnt = 0;
  std::array<QString, 2> DataFile;
  std::array<QString, 2> LogFile;
  std::array<int16_t, 4> AutoSave{};
  std::array<QString, 2> DataTitle;
  std::array<float, 11> SekiAlarm1{}, RenAlarm1{}, SekiAlarm2{}, RenAlarm2{};
  std::array<int16_t, 11> DryTime{}, SekiAlarmOn{}, RenAlarmOn{};
  std::array<OleColor, 2> BarColor{}, BackColor{};
  std::array<OleColor, 2> GraphBarColor{}, GraphBackColor{};
  std::array<OleColor, 2> PrnBackColor{};
  OleColor DotColor = 0;
  std::array<OleColor, 3> Alarm1Color{}, Alarm2Color{};
  int16_t AveTime = 0;
  std::array<float, 5> AnemoAlarm{};
  std::array<OleColor, 5> AnemoColor{};
  std::array<int16_t, 6> MailFlag{};   // -1 True, 0 False
  std::array<QString, 6> MailName;
  std::array<QString, 6> MailAdrs;
  std::array<QString, 2> WaveFile;
  int16_t WaveSet = 0;                 // -1 True, 0 False
  int16_t WaveCnt = 0;
  int16_t AutoPrint = 0;               // -1 True, 0 False
  int16_t PrnDate = 0;
  int16_t PrnMonth = 0;
  int16_t DataPrint = 0;
  int16_t RebootFlag = 0;
  DateTime RebootTime;
  std::array<int16_t, 8> RebootWeek{};
  std::array<int16_t, 31> RebootDate{};
};

struct FileVars {
  DateTime RebootNext;
  DateTime LastDate;
  int16_t LastHour = 0;
  int16_t LastMinute = 0;
  int16_t FileBusy = 0;               // -1 while a data file is loaded or rows are appended
  std::array<int16_t, 2> AriaYear{}, AriaMonth{}, AriaDay{}, AriaHour{}, AriaMinute{};
  std::array<int32_t, 368> DayTopRow{};
  std::array<int16_t, 31> ViewPageTop{};
  int16_t GraphMode = 0;              // 0 none, 1 real-time rain graph open, 2 being filled
  std::array<int32_t, 17> HindoCnt{};
};

SettingVars& vars();

// The data file and the alarm log of the model in use: the rain gauge's
// when it has one, else the wind meter's.
const QString& modelDataFile();
const QString& modelLogFile();
FileVars& fileVars();
// FileBusy for the life of the object: set at once, and cleared only when
// the last of the holds that nest goes (a list copied in a tick that runs
// while a file loads leaves the load's mark).
class FileBusyHold {
 public:
  FileBusyHold();
  ~FileBusyHold();
  FileBusyHold(const FileBusyHold&) = delete;
  FileBusyHold& operator=(const FileBusyHold&) = delete;
};
// Back to the state before the first load (tests).
void resetVars();

}  // namespace tv
