/*
 * Moves the settings between the store and the shared variables, serial ports included, depending
 * on the instrument model. Models up to 7 load only the wind half, 8 only the rain half, and
 * higher ones both; mail, sound, print and restart settings belong to every model. SettingLoad and
 * SettingSave are mirror images built on the same index numbers, so an index changed in one must
 * change in the other. Loading ends by computing the next restart through a replaceable function,
 * and the end of a run goes through SaveAtExit.
 */
#include "storage/settings_io.h"

#include <QDir>
#include <functional>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "platform/settings_store.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/file_set_dialog.h"
#include "storage/named_files.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
void loadRainHalf(SettingVars& v, SerialPort& rain) {
  v.SampTime = GetSampTime();
  v.DispPeriodCnt = 0;
  // Counts only the periods before the first 0: for 30, 60, 0, 1440 the count is 2, although the
  // 1440 is still loaded into its slot.
  bool ended = false;
  for (int16_t n = 0; n <= 8; ++n) {
    v.DispPeriod[n] = GetRegDisp(n);
    if (v.DispPeriod[n] == 0) ended = true;
    if (!ended) ++v.DispPeriodCnt;
  }
  // File indices alternate between the halves: 0 and 2 are rain data and log, 1 and 3 those of
  // wind.
  v.DataFile[0] = GetFile(0);
  v.LogFile[0] = GetFile(2);
  v.AutoSave[0] = GetAutoSave(0);
  v.AutoSave[1] = GetAutoSave(1);
  v.DataTitle[0] = GetTitle(0);
  // The first index selects the array and the second the entry, so the 0..3 and 0..2 here must
  // match the numbers in SettingSave or limits would change places after a restart.
  for (int16_t i = 0; i <= 9; ++i) {
    v.SekiAlarm1[i] = GetAlarm(0, i);
    v.RenAlarm1[i] = GetAlarm(1, i);
    v.SekiAlarm2[i] = GetAlarm(2, i);
    v.RenAlarm2[i] = GetAlarm(3, i);
    v.DryTime[i] = GetAlmTim(0, i);
    v.SekiAlarmOn[i] = GetAlmTim(1, i);
    v.RenAlarmOn[i] = GetAlmTim(2, i);
  }
  v.BarColor[0] = GetBarColor(0);
  v.BackColor[0] = GetBackColor(0);
  v.Alarm1Color[0] = GetAlarmColor(0);
  v.Alarm1Color[1] = GetAlarmColorCyan(1);
  v.Alarm2Color[0] = GetAlarmColor(2);
  v.Alarm2Color[1] = GetAlarmColorCyan(3);
  rain.setCommPort(GetPort(0));
  rain.setSettings(GetCom(0));
}

// The colours of rain graphs, drawn and printed: every model opens rain
// data files (File > 開く), so every model has them, stored or default.
void loadRainGraphColors(SettingVars& v) {
  v.GraphBarColor[0] = GetBarColor(2);
  v.GraphBackColor[0] = GetBackColor(2);
  v.PrnBackColor[0] = GetBackColorWhite(4);
}

void loadWindHalf(SettingVars& v, int16_t model, SerialPort& rain, SerialPort& wind) {
  v.AveTime = GetAveTime();
  v.DataFile[1] = GetFile(1);
  v.LogFile[1] = GetFile(3);
  v.AutoSave[2] = GetAutoSave(2);
  v.AutoSave[3] = GetAutoSave(3);
  v.DataTitle[1] = GetTitle(1);
  v.BarColor[1] = GetBarColor(1);
  v.BackColor[1] = GetBackColor(1);
  v.GraphBarColor[1] = GetBarColor(3);
  v.GraphBackColor[1] = GetBackColor(3);
  v.PrnBackColor[1] = GetBackColorWhite(5);
  v.DotColor = GetDotColor();
  for (int16_t n = 0; n <= 3; ++n) {
    v.AnemoAlarm[n] = GetAnemoAlarm(n);
    v.AnemoColor[n] = GetAnemoColor(n);
  }
  // From model 14 on, the wind port takes the entries of index 0, the same ones loadRainHalf gives
  // the rain port; lower models have their own at index 1.
  if (model < 14) {
    wind.setCommPort(GetPort(1));
    wind.setSettings(GetCom(1));
  } else {
    wind.setCommPort(GetPort(0));
    wind.setSettings(GetCom(0));
  }
  // These models skip loadRainHalf, so the rain port takes over the number and settings of the
  // wind port. This has to follow the block above, which sets them.
  if (model <= 2) {
    rain.setCommPort(wind.commPort());
    rain.setSettings(wind.settings());
  }
}
}  // namespace

void SettingLoad() {
  SettingVars& v = vars();
  AppState& a = app();
  const int16_t model = a.ModelCode;
  if (model > 7) loadRainHalf(v, *a.RainComm);
  loadRainGraphColors(v);
  if (model != 8) loadWindHalf(v, model, *a.RainComm, *a.AnemoComm);
  for (int16_t n = 0; n <= 4; ++n) {
    // Flags are held as -1 for true and 0 for false; saving tests for nonzero, so a 1 would be
    // stored as "True" too.
    v.MailFlag[n] = GetMailFlag(n) ? -1 : 0;
    v.MailName[n] = GetMailName(n);
    v.MailAdrs[n] = GetMailAdrs(n);
  }
  v.WaveFile[0] = GetWaveFile(0);
  v.WaveFile[1] = GetWaveFile(1);
  v.WaveSet = GetWaveSet() ? -1 : 0;
  v.WaveCnt = GetWaveCnt();
  v.AutoPrint = GetRegAutoPrint() ? -1 : 0;
  v.PrnDate = GetPrnDate();
  v.PrnMonth = GetRegPrnMonth();
  // Needs AveTime in place, because GetRegDataPrint answers 10 whenever AveTime is 10. Moving it
  // ahead of loadWindHalf would judge by the previous value.
  v.DataPrint = GetRegDataPrint();
  v.RebootFlag = GetRebootFlag();
  v.RebootTime = GetRebootTime();
  for (int16_t n = 0; n <= 6; ++n) v.RebootWeek[n] = GetRebootWeek(n);
  // Days count from 1, so slot 0 is neither loaded nor saved.
  for (int16_t n = 1; n <= 30; ++n) v.RebootDate[n] = GetRebootDate(n);
  // Comes after the restart fields, so that the installed computation can work from the loaded
  // values.
  RebootNextCalc();
  if (GetDefault().isEmpty()) showFileSetDialog();
  // What waits follows the files named now.
  followNamedFilesWhenChanged();
}

// Tests the model just as SettingLoad does, so the half that does not apply keeps whatever the
// store already holds.
void SettingSave() {
  const SettingVars& v = vars();
  AppState& a = app();
  const int16_t model = a.ModelCode;
  if (model > 7) {
    SaveSampTime(v.SampTime);
    for (int16_t n = 0; n <= 8; ++n) SaveRegDisp(n, v.DispPeriod[n]);
    SaveFile(0, v.DataFile[0]);
    SaveFile(2, v.LogFile[0]);
    SaveAutoSave(0, v.AutoSave[0]);
    SaveAutoSave(1, v.AutoSave[1]);
    SaveTitle(0, v.DataTitle[0]);
    for (int16_t i = 0; i <= 9; ++i) {
      SaveAlarm(0, i, v.SekiAlarm1[i]);
      SaveAlarm(1, i, v.RenAlarm1[i]);
      SaveAlarm(2, i, v.SekiAlarm2[i]);
      SaveAlarm(3, i, v.RenAlarm2[i]);
      SaveAlmTim(0, i, v.DryTime[i]);
      SaveAlmTim(1, i, v.SekiAlarmOn[i]);
      SaveAlmTim(2, i, v.RenAlarmOn[i]);
    }
    // Index 0 is the display, 2 the graph and 4 the printed background; the wind half uses the odd
    // numbers 1, 3 and 5 in the same way.
    SaveBarColor(0, v.BarColor[0]);
    SaveBackColor(0, v.BackColor[0]);
    SaveBarColor(2, v.GraphBarColor[0]);
    SaveBackColor(2, v.GraphBackColor[0]);
    SaveBackColor(4, v.PrnBackColor[0]);
    SaveAlarmColor(0, v.Alarm1Color[0]);
    SaveAlarmColor(1, v.Alarm1Color[1]);
    SaveAlarmColor(2, v.Alarm2Color[0]);
    SaveAlarmColor(3, v.Alarm2Color[1]);
    SavePort(0, static_cast<int16_t>(a.RainComm->commPort()));
    SaveCom(0, a.RainComm->settings());
  }
  if (model != 8) {
    SaveAveTime(v.AveTime);
    SaveFile(1, v.DataFile[1]);
    SaveFile(3, v.LogFile[1]);
    SaveAutoSave(2, v.AutoSave[2]);
    SaveAutoSave(3, v.AutoSave[3]);
    SaveTitle(1, v.DataTitle[1]);
    SaveBarColor(1, v.BarColor[1]);
    SaveBackColor(1, v.BackColor[1]);
    SaveBarColor(3, v.GraphBarColor[1]);
    SaveBackColor(3, v.GraphBackColor[1]);
    SaveBackColor(5, v.PrnBackColor[1]);
    SaveDotColor(v.DotColor);
    for (int16_t n = 0; n <= 3; ++n) {
      SaveAnemoAlarm(n, v.AnemoAlarm[n]);
      SaveAnemoColor(n, v.AnemoColor[n]);
    }
    SavePort(1, static_cast<int16_t>(a.AnemoComm->commPort()));
    SaveCom(1, a.AnemoComm->settings());
  }
  for (int16_t n = 0; n <= 4; ++n) {
    SaveMailFlag(n, v.MailFlag[n] != 0);
    SaveMailName(n, v.MailName[n]);
    SaveMailAdrs(n, v.MailAdrs[n]);
  }
  SaveWaveFile(0, v.WaveFile[0]);
  SaveWaveFile(1, v.WaveFile[1]);
  SaveWaveSet(v.WaveSet != 0);
  SaveWaveCnt(v.WaveCnt);
  SaveRegAutoPrint(v.AutoPrint != 0);
  SavePrnDate(v.PrnDate);
  SaveRegPrnMonth(v.PrnMonth);
  SaveRegDataPrint(v.DataPrint);
  SaveRebootFlag(v.RebootFlag);
  SaveRebootTime(v.RebootTime);
  for (int16_t n = 0; n <= 6; ++n) SaveRebootWeek(n, v.RebootWeek[n]);
  for (int16_t n = 1; n <= 30; ++n) SaveRebootDate(n, v.RebootDate[n]);
  SaveDefault();
  // Follows the last write so that it covers all entries above, the first-run mark included.
  settingsStore().sync();
}

// The result is that of keepClockAt; on failure the notice is given first and false returned,
// leaving it to the caller whether to end the run.
bool SaveAtExit(const DateTime& clock, bool operatorThere) {
  if (keepClockAt(clock)) return true;
  ExitNotice(operatorThere, clockSaveFaultText(clock), MsgIconStop, fileWriteTitle());
  return false;
}

namespace {
// Kept inside a function so that it is constructed on first use, whichever of setRebootNextCalc
// and RebootNextCalc comes first. It is empty until something is installed.
std::function<void()>& rebootNextCalc() {
  static std::function<void()> calc;
  return calc;
}
}  // namespace

// Replaces the earlier computation; an empty function brings back the case without a schedule.
// Nothing is recalculated here, so RebootNextCalc has to be called for the new one to take effect.
void setRebootNextCalc(std::function<void()> calc) { rebootNextCalc() = std::move(calc); }

// Returns nothing, so an installed computation must store its own result; without one, RebootNext
// is reset to a default DateTime.
void RebootNextCalc() {
  if (rebootNextCalc()) {
    rebootNextCalc()();
    return;
  }
  // No restart is scheduled until the restart settings are in use.
  fileVars().RebootNext = DateTime();
}

}  // namespace tv
