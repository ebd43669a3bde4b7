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
// The program clock as it is now, saved and put on disk; false when the
// settings file could not be written (clockNotKept tells it until a save
// works). Every observing screen does it at least hourly: a power cut then
// costs at most that much.
bool KeepClockOnDisk();
// The same with the clock 'now' (the end of a run saves the clock it ends
// at). While the settings file cannot be written, the clock is kept in the
// program's state folder instead, for the next start (savedClock); once it
// can, that copy goes.
bool keepClockAt(const DateTime& now);
// The clock a start counts from: the settings' DemoDate, or when later the
// copy kept in the state folder (the settings file could not be written
// when the clock was last saved). A copy that holds no time is passed over.
// A clock the operator sets in the settings stands: the records' end
// (recordsEndWithin) and the files move the start's clock on only within
// the resume's reach of it (shell/startup.h, resumeInstant).
DateTime savedClock();
// The state folder's file that holds the end of the newest record the
// program wrote or kept waiting ("records-end"), whether or not its data
// files can be read at the next start.
QString recordsEndFile();
// The end recordsEndFile() holds when it is no later than 'limit' (the
// resume's reach of the saved clock), else nullopt: an end farther ahead
// is none of this clock's records (a clock set back by the operator, a
// damaged or copied state folder), and the next record written replaces
// it whenever it ends. Nullopt too for a missing file or one that holds no
// time.
std::optional<DateTime> recordsEndWithin(const DateTime& limit);
// What is told once when recordsEndFile() cannot be written: the end not
// kept, the error ('error', a file error number) and the file.
QString recordsEndFaultText(int error, const DateTime& recordEnd);

// The rule that keeps the program's own records believed at the next start
// (storage/newest_record.h: a record that ends more than
// kResumeReachSeconds after the saved clock is none the program wrote).
// Before records are written that end at 'recordEnd', the clock goes to
// disk when they end more than kClockKeptAhead after the clock last put
// there: so every record written ends within an hour of the saved clock,
// or within a record period of it after a save. This holds wherever the
// records come from: a screen's opening fill after the idle clock ran, the
// first records after a start that resumed past the saved clock, a screen
// that saves hourly only when it sees the hour change. And the records'
// end goes to recordsEndFile() before they are written, when it is after
// the one there, so a start never resumes behind them; a write of it that
// fails is told once (tellOnce) and tried again with the next record.
inline constexpr int64_t kClockKeptAhead = 3600;
void keepClockFor(const DateTime& recordEnd);
// The clock found on disk at start (the rule above counts from it).
void clockOnDiskIs(const DateTime& saved);
// Forgets it (a new run; tests): the rule then counts from the clock the
// settings hold.
void forgetClockOnDisk();
// True while the clock could not be put in the settings (the last try
// failed).
bool clockNotKept();
// What a box or a note says of it: the settings file that cannot be
// written, and the clock 'clock' not saved, or kept in the state folder.
QString clockSaveFaultText(const DateTime& clock);

}  // namespace tv
