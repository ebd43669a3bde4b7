#pragma once
// Accessors of the settings store, one Get/Save pair per key family. This is
// the one place that knows the keys, their text forms and their defaults.
// A stored text that does not convert to its kind (or overflows it) reads
// as the key's default.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include <QStringList>

#include "common/os_version.h"
#include "platform/colors.h"
#include "platform/datetime.h"
#include "platform/settings_store.h"

namespace tv {

// Text forms.
QString boolText(bool v);               // "True" / "False"
QString colorText(OleColor c);          // signed decimal: 0x8000000F -> "-2147483633"

struct WindowPlacement {
  int left = 4245, top = 1550, width = 6870, height = 8775;  // twips
};

QString GetDefault();
void SaveDefault();
WindowPlacement GetMainPos();
void SaveMainPos(const WindowPlacement& p);
void GetSclPos(double& left, double& top);
void SaveSclPos(int16_t left, int16_t top);
int16_t GetPort(int16_t n);
void SavePort(int16_t n, int16_t value);
QString GetCom(int16_t n);
void SaveCom(int16_t n, const QString& value);
int16_t GetSampTime();
void SaveSampTime(int16_t value);
int16_t GetRegDisp(int16_t n);
void SaveRegDisp(int16_t n, int16_t value);
QString GetFile(int16_t n);
void SaveFile(int16_t n, const QString& value);
int16_t GetAutoSave(int16_t n);
void SaveAutoSave(int16_t n, int16_t value);
QString GetTitle(int16_t n);
void SaveTitle(int16_t n, const QString& value);
float GetAlarm(int16_t k, int16_t i);
void SaveAlarm(int16_t k, int16_t i, float value);
int16_t GetAlmTim(int16_t k, int16_t i);
void SaveAlmTim(int16_t k, int16_t i, int16_t value);
OleColor GetBarColor(int16_t n);
void SaveBarColor(int16_t n, OleColor value);
OleColor GetBackColor(int16_t n);
OleColor GetBackColorWhite(int16_t n);
void SaveBackColor(int16_t n, OleColor value);
OleColor GetAlarmColor(int16_t n);
OleColor GetAlarmColorCyan(int16_t n);
void SaveAlarmColor(int16_t n, OleColor value);
OleColor GetDotColor();
void SaveDotColor(OleColor value);
int16_t GetAveTime();
void SaveAveTime(int16_t value);
float GetAnemoAlarm(int16_t n);
void SaveAnemoAlarm(int16_t n, float value);
OleColor GetAnemoColor(int16_t n);
void SaveAnemoColor(int16_t n, OleColor value);
bool GetMailFlag(int16_t n);
void SaveMailFlag(int16_t n, bool value);
QString GetMailName(int16_t n);
void SaveMailName(int16_t n, const QString& value);
QString GetMailAdrs(int16_t n);
void SaveMailAdrs(int16_t n, const QString& value);
QString GetWaveFile(int16_t n);
void SaveWaveFile(int16_t n, const QString& value);
bool GetWaveSet();
void SaveWaveSet(bool value);
int16_t GetWaveCnt();
void SaveWaveCnt(int16_t value);
bool GetRegAutoPrint();
void SaveRegAutoPrint(bool value);
int16_t GetPrnDate();
void SavePrnDate(int16_t value);
int16_t GetRegPrnMonth();
void SaveRegPrnMonth(int16_t value);
int16_t GetRegDataPrint();
void SaveRegDataPrint(int16_t value);
QString GetRainMea();
void SaveRainMea(int16_t kind);
int16_t GetRebootFlag();
void SaveRebootFlag(int16_t value);
DateTime GetRebootTime();
void SaveRebootTime(const DateTime& value);
int16_t GetRebootWeek(int16_t n);
void SaveRebootWeek(int16_t n, int16_t value);
int16_t GetRebootDate(int16_t n);
void SaveRebootDate(int16_t n, int16_t value);
DateTime GetDemoDate();
void SaveDemoDate(const DateTime& value);
// The text the settings hold for DemoDate as it stands, "" when none: what
// the clock's copy in the state folder names (storage/clock_on_disk.h).
QString GetDemoDateText();

}  // namespace tv
