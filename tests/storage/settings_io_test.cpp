/*
 * Checks the load and save of the settings as a whole: SettingLoad fills vars() from the store and
 * sets the ports held in app(), and SettingSave writes both back. app().ModelCode decides whether
 * the rain half, the wind half or both take part, so it has to be set before a load. The ports
 * carry settings of their own: a save takes number and line text from the port objects. Until a
 * save has been made, a load opens the file-name dialog, so the fixture has an answer waiting for
 * it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "common/app_state.h"
#include "storage/registry.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/box_titles.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "support/printers.h"

using namespace tv;
using tvtest::kFileSetTitle;

namespace {

using FakePort = tvtest::MemoryPort;

class SettingsLoadSave : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // app() shares these two objects with the fixture, so what a load does to a port can be read
    // through `rain` and `wind`.
    app().RainComm = rain;
    app().AnemoComm = wind;
    // The first-run dialog is answered by closing it unchanged.
    modal->byTitle.append({kFileSetTitle, [](QDialog&) { return int(QDialog::Rejected); }});
  }
  // The model comes first because the load chooses its halves and its ports by it.
  void load(int16_t model) {
    app().ModelCode = model;
    SettingLoad();
  }
  // The two lines differ from each other and from the starting values of the fakes, so a port's
  // number and text show which keys it was set from.
  void storePorts() {
    store->map["Port0"] = "3";
    store->map["Com0"] = "9600,e,7,1";
    store->map["Port1"] = "4";
    store->map["Com1"] = "4800,o,8,2";
  }
  // Numbers 9 and 7 are neither defaults nor stored values: a port that still has its own was not
  // touched by the load.
  std::shared_ptr<FakePort> rain = std::make_shared<FakePort>(9, "1200,n,8,1");
  std::shared_ptr<FakePort> wind = std::make_shared<FakePort>(7, "2400,n,8,1");
};

}  // namespace

TEST_F(SettingsLoadSave, FirstRunOfTheRainModelLoadsTheRainHalfAndAsksForFileNames) {
  load(MdlRain);
  const SettingVars& v = vars();
  // Ten places for nine stored periods, regDisp0 to regDisp8; the tenth stays 0.
  EXPECT_EQ(v.DispPeriod, (std::array<int16_t, 10>{30, 60, 1440, 2880, 0, 0, 0, 0, 0, 0}));
  // Places 0 to 3 are filled and place 4 is 0, so the count is 4.
  EXPECT_EQ(v.DispPeriodCnt, 4);
  EXPECT_EQ(v.SampTime, 60);
  EXPECT_EQ(v.DataFile[0], QDir::currentPath() + "/rData.csv");
  EXPECT_EQ(v.LogFile[0], QDir::currentPath() + "/rLog.csv");
  EXPECT_EQ(v.DataTitle[0], QStringLiteral("雨量データ"));
  // All four flags default to 1 when read. The last two belong to the wind half, so here they keep
  // the 0 they had.
  EXPECT_EQ(v.AutoSave, (std::array<int16_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(v.BackColor[0], kButtonFace);
  EXPECT_EQ(v.PrnBackColor[0], 0xFFFFFFu);
  EXPECT_EQ(v.Alarm1Color[1], 0xFFFF00u);
  // The wind half is not read.
  EXPECT_EQ(v.AveTime, 0);
  // Index 0 is the rain file and index 1 the wind file. The empty text shows that the name was not
  // read, since a read would have given a default name.
  EXPECT_EQ(v.DataFile[1], "");
  EXPECT_EQ(v.DotColor, 0u);
  // Every model reads the common part.
  EXPECT_EQ(v.PrnDate, -1);
  EXPECT_EQ(v.DataPrint, 10);
  EXPECT_EQ(v.RebootTime, DateTime::fromTime(0, 0, 59));
  EXPECT_EQ(v.WaveFile[0], QDir::currentPath() + "/Alarm.wav");
  // Ports: the rain port gets Port 0 and Com 0, the wind port keeps its own.
  EXPECT_EQ(rain->number, 1);
  EXPECT_EQ(rain->text, "19200,n,8,1");
  EXPECT_EQ(wind->number, 7);
  EXPECT_EQ(wind->text, "2400,n,8,1");
  // The load only sets number and line text; opening the port is not its work.
  EXPECT_EQ(rain->opens + wind->opens, 0);
  EXPECT_EQ(modal->titles, QStringList{kFileSetTitle});
  EXPECT_TRUE(store->map.isEmpty()) << "the load-all writes nothing";
}

TEST_F(SettingsLoadSave, PeriodCountStopsAtTheFirstZero) {
  // In the first row 120 is loaded into place 5 but not counted, because place 4 is 0. In the
  // second all nine are filled, so the count is 9 and the tenth place stays 0.
  struct Case { std::array<const char*, 9> stored; int16_t cnt; std::array<int16_t, 10> want; } cases[] = {
      {{"30", "60", "1440", "2880", "0", "120", "0", "0", "0"}, 4, {30, 60, 1440, 2880, 0, 120, 0, 0, 0, 0}},
      {{"10", "20", "30", "60", "120", "180", "360", "720", "5760"}, 9, {10, 20, 30, 60, 120, 180, 360, 720, 5760, 0}},
      // A stored 0 stays 0, also among the first four.
      {{"30", "0", "1440", "2880", "0", "0", "0", "0", "0"}, 1, {30, 0, 1440, 2880, 0, 0, 0, 0, 0, 0}},
      {{"0", "60", "1440", "2880", "0", "0", "0", "0", "0"}, 0, {0, 60, 1440, 2880, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // All nine keys are written for each case, so nothing of the case before remains in the store.
    for (int n = 0; n <= 8; ++n) store->map[QStringLiteral("regDisp%1").arg(n)] = QString::fromLatin1(c.stored[n]);
    load(MdlRain);
    EXPECT_EQ(vars().DispPeriod, c.want) << c.stored[0] << "," << c.stored[1];
    EXPECT_EQ(vars().DispPeriodCnt, c.cnt) << c.stored[0] << "," << c.stored[1];
  }
}

TEST_F(SettingsLoadSave, PortObjectsByModel) {
  struct Case { int16_t model; int rainPort; const char* rainCom; int windPort; const char* windCom; } cases[] = {
      {MdlSpeed, 4, "4800,o,8,2", 4, "4800,o,8,2"},
      {MdlWind, 4, "4800,o,8,2", 4, "4800,o,8,2"},
      {MdlRain, 3, "9600,e,7,1", 7, "2400,n,8,1"},
      {MdlRainSpeed, 3, "9600,e,7,1", 4, "4800,o,8,2"},
      {MdlRainWind, 3, "9600,e,7,1", 3, "9600,e,7,1"},
  };
  for (const auto& c : cases) {
    // The fakes are reset through their pointers, so app() keeps the same objects, and a port the
    // load passes over shows its starting values again.
    store->map.clear();
    storePorts();
    *rain = FakePort(9, "1200,n,8,1");
    *wind = FakePort(7, "2400,n,8,1");
    load(c.model);
    EXPECT_EQ(rain->number, c.rainPort) << c.model;
    EXPECT_EQ(rain->text, c.rainCom) << c.model;
    EXPECT_EQ(wind->number, c.windPort) << c.model;
    EXPECT_EQ(wind->text, c.windCom) << c.model;
  }
}

TEST_F(SettingsLoadSave, SaveWritesTheHalvesOfTheModelAndThePortsAsTheyAre) {
  // Wind only: nothing under the rain keys, the wind port as it is now.
  storePorts();
  // The rain port's keys are taken out so that their absence after the save proves that it did not
  // write them.
  store->map.remove("Port0");
  store->map.remove("Com0");
  load(MdlWind);
  wind->number = 5;   // an options dialog changed the port directly
  SettingSave();
  EXPECT_FALSE(store->map.contains("Port0"));
  EXPECT_FALSE(store->map.contains("Com0"));
  EXPECT_FALSE(store->map.contains("SampTime"));
  EXPECT_FALSE(store->map.contains("regDisp0"));
  // The store held 4, so the 5 can only come from the port object.
  EXPECT_EQ(store->map.value("Port1"), "5");
  // This key was never stored: the load took the default 10 and the save writes it out.
  EXPECT_EQ(store->map.value("AveTime"), "10");
  EXPECT_EQ(store->map.value("Default"), "1");

  // Rain only: nothing under the wind keys.
  store->map.clear();
  // The store is empty again, so the values saved next are the defaults of the rain and common
  // parts.
  load(MdlRain);
  SettingSave();
  EXPECT_FALSE(store->map.contains("AveTime"));
  EXPECT_FALSE(store->map.contains("Port1"));
  EXPECT_FALSE(store->map.contains("AnemoAlarm0"));
  EXPECT_EQ(store->map.value("Port0"), "1");
  EXPECT_EQ(store->map.value("regDisp3"), "2880");
  // Periods of 0 are written too, not left out.
  EXPECT_EQ(store->map.value("regDisp4"), "0");
  EXPECT_EQ(store->map.value("RebootDate30"), "0");
  // The days run from 1 to 30; place 0 of the array has no key.
  EXPECT_FALSE(store->map.contains("RebootDate0"));
  EXPECT_EQ(store->map.value("MailFlag4"), "False");

  // Both on one line: the wind keys get the rain line.
  store->map.clear();
  storePorts();
  load(MdlRainWind);
  SettingSave();
  // Before the load Port1 was 4 and Com1 "4800,o,8,2". The load put the wind port on the rain
  // line, and the save writes that over them.
  EXPECT_EQ(store->map.value("Port1"), "3");
  EXPECT_EQ(store->map.value("Com1"), "9600,e,7,1");
}

TEST_F(SettingsLoadSave, EverySettingSurvivesSaveAndLoad) {
  // This first load gives the defaults to whatever is not set below, and it also opens the
  // file-name dialog once.
  load(MdlRainWind);
  SettingVars& v = vars();
  v.SampTime = 120;
  v.DispPeriod = {10, 60, 180, 1440, 5760, 0, 0, 0, 0, 0};
  // The count has to agree with the first 0 in DispPeriod, here at place 5, because the next load
  // works it out afresh from the stored periods.
  v.DispPeriodCnt = 5;
  v.DataFile = {"/data/r.csv", "/data/a.csv"};
  v.LogFile = {"/data/rl.csv", "/data/al.csv"};
  v.AutoSave = {0, 1, 0, 1};
  v.DataTitle = {QStringLiteral("第一観測所"), QStringLiteral("風")};
  // Each alarm limit differs by array and by index, so a mixed-up key would show: at i = 1 they
  // are 11.5, 21, 31.25 and 0.1. The two switch arrays alternate in opposite step. The multiples
  // of 0.1f also check that singles pass through text unchanged.
  for (int i = 0; i <= 9; ++i) {
    v.SekiAlarm1[i] = 10.5f + i;
    v.RenAlarm1[i] = 20.0f + i;
    v.SekiAlarm2[i] = 30.25f + i;
    v.RenAlarm2[i] = 0.1f * i;
    v.DryTime[i] = int16_t(60 + i);
    v.SekiAlarmOn[i] = int16_t(i % 2);
    v.RenAlarmOn[i] = int16_t((i + 1) % 2);
  }
  v.BarColor = {255, 0xFF00};
  v.BackColor = {kButtonFace, 0xFFFFFF};
  v.GraphBarColor = {0x123456, 0x654321};
  v.GraphBackColor = {kWindowBackground, 0};
  v.PrnBackColor = {0xFFFFFF, 0xC0C0C0};
  v.DotColor = 0xFF0000;
  v.Alarm1Color = {0xFF, 0xFF00FF, 0};
  v.Alarm2Color = {0x00FFFF, 0x0000FF, 0};
  v.AveTime = 5;
  v.AnemoAlarm = {10.5f, 20.0f, 7.5f, 15.0f, 0};
  v.AnemoColor = {255, 0xFFFF, kButtonFace, 0xFF00, 0};
  // A set flag is held as -1 and has to come back as -1, not 1, although the store keeps it as the
  // word "True".
  v.MailFlag = {-1, 0, -1, 0, -1, 0};
  v.MailName = {QStringLiteral("観測所長"), "b", "", "d", "e", ""};
  v.MailAdrs = {"a@example.org", "b@example.org", "", "", "e@example.org", ""};
  // The empty second name has to stay empty. DataFile and LogFile get no empty names here, as
  // those would come back as defaults.
  v.WaveFile = {"/snd/1.wav", ""};
  v.WaveSet = -1;
  v.WaveCnt = 1;
  v.AutoPrint = -1;
  v.PrnDate = 8;
  v.PrnMonth = 9;
  v.DataPrint = 30;
  v.RebootFlag = 2;
  v.RebootTime = DateTime::fromTime(3, 0, 30);
  v.RebootWeek = {0, -1, 0, -1, 0, 0, -1, 0};
  // Days 3, 6 and so on up to 30 are set. Place 0 is left alone, since it is not stored.
  for (int n = 1; n <= 30; ++n) v.RebootDate[n] = int16_t(n % 3 == 0 ? -1 : 0);
  // Only the rain port is changed. The wind port shares its line in this model and is expected to
  // follow after the reload.
  rain->number = 6;
  rain->text = "9600,e,7,1";
  SettingSave();

  // A copy, taken before the reset: `v` refers to the live settings, so comparing with it after
  // the reload would compare them with themselves.
  const SettingVars saved = v;
  resetVars();
  *rain = FakePort(1, "");
  *wind = FakePort(1, "");
  // Forgets the dialog of the first load, so that the check at the end sees only the second.
  modal->titles.clear();
  load(MdlRainWind);
  const SettingVars& r = vars();
  EXPECT_EQ(r.SampTime, saved.SampTime);
  EXPECT_EQ(r.DispPeriod, saved.DispPeriod);
  EXPECT_EQ(r.DispPeriodCnt, 5);
  EXPECT_EQ(r.DataFile, saved.DataFile);
  EXPECT_EQ(r.LogFile, saved.LogFile);
  EXPECT_EQ(r.AutoSave, saved.AutoSave);
  EXPECT_EQ(r.DataTitle, saved.DataTitle);
  EXPECT_EQ(r.SekiAlarm1, saved.SekiAlarm1);
  EXPECT_EQ(r.RenAlarm1, saved.RenAlarm1);
  EXPECT_EQ(r.SekiAlarm2, saved.SekiAlarm2);
  EXPECT_EQ(r.RenAlarm2, saved.RenAlarm2);
  EXPECT_EQ(r.DryTime, saved.DryTime);
  EXPECT_EQ(r.SekiAlarmOn, saved.SekiAlarmOn);
  EXPECT_EQ(r.RenAlarmOn, saved.RenAlarmOn);
  EXPECT_EQ(r.BarColor, saved.BarColor);
  EXPECT_EQ(r.BackColor, saved.BackColor);
  EXPECT_EQ(r.GraphBarColor, saved.GraphBarColor);
  EXPECT_EQ(r.GraphBackColor, saved.GraphBackColor);
  EXPECT_EQ(r.PrnBackColor, saved.PrnBackColor);
  EXPECT_EQ(r.DotColor, saved.DotColor);
  EXPECT_EQ(r.Alarm1Color, saved.Alarm1Color);
  EXPECT_EQ(r.Alarm2Color, saved.Alarm2Color);
  EXPECT_EQ(r.AveTime, saved.AveTime);
  EXPECT_EQ(r.AnemoAlarm, saved.AnemoAlarm);
  EXPECT_EQ(r.AnemoColor, saved.AnemoColor);
  EXPECT_EQ(r.MailFlag, saved.MailFlag);
  EXPECT_EQ(r.MailName, saved.MailName);
  EXPECT_EQ(r.MailAdrs, saved.MailAdrs);
  EXPECT_EQ(r.WaveFile, saved.WaveFile);
  EXPECT_EQ(r.WaveSet, saved.WaveSet);
  EXPECT_EQ(r.WaveCnt, saved.WaveCnt);
  EXPECT_EQ(r.AutoPrint, saved.AutoPrint);
  EXPECT_EQ(r.PrnDate, saved.PrnDate);
  EXPECT_EQ(r.PrnMonth, saved.PrnMonth);
  EXPECT_EQ(r.DataPrint, saved.DataPrint);
  EXPECT_EQ(r.RebootFlag, saved.RebootFlag);
  EXPECT_EQ(r.RebootTime, saved.RebootTime);
  EXPECT_EQ(r.RebootWeek, saved.RebootWeek);
  EXPECT_EQ(r.RebootDate, saved.RebootDate);
  EXPECT_EQ(rain->number, 6);
  EXPECT_EQ(rain->text, "9600,e,7,1");
  // The fake was reset to 1; the 6 comes from the rain line.
  EXPECT_EQ(wind->number, 6);
  // After the first save-all the file-name dialog never opens again.
  EXPECT_TRUE(modal->titles.isEmpty());
}

// The stored "1" is accepted with an AveTime of 5 and gives 10 with an AveTime of 10, so the load
// has to read AveTime before DataPrint.
TEST_F(SettingsLoadSave, DataPrintFollowsTheLoadedAveTime) {
  store->map["regDataPrint"] = "1";
  store->map["AveTime"] = "5";
  load(MdlWind);
  EXPECT_EQ(vars().DataPrint, 1);
  store->map["AveTime"] = "10";
  load(MdlWind);
  EXPECT_EQ(vars().DataPrint, 10);
  // The rain model does not read AveTime: the value held before decides.
  vars().AveTime = 1;
  // The store still says 10 for AveTime, but vars() holds 1. DataPrint comes out as 1, so the
  // value in vars() decided.
  load(MdlRain);
  EXPECT_EQ(vars().DataPrint, 1);
}

TEST_F(SettingsLoadSave, RealPortObjectsTakeNumberAndSettingsWithoutOpening) {
  // Real ports take the place of the fakes. They are never opened, so the test needs no hardware.
  app().RainComm = std::make_shared<CommPort>();
  app().AnemoComm = std::make_shared<CommPort>();
  storePorts();
  load(MdlRainSpeed);
  EXPECT_EQ(app().RainComm->commPort(), 3);
  EXPECT_EQ(app().RainComm->settings(), "9600,e,7,1");
  EXPECT_EQ(app().AnemoComm->commPort(), 4);
  EXPECT_EQ(app().AnemoComm->settings(), "4800,o,8,2");
  EXPECT_FALSE(app().RainComm->portOpen());
  EXPECT_FALSE(app().AnemoComm->portOpen());
  // A settings text the port refuses leaves what it had.
  store->map["Com1"] = "fast,please";
  // The same port objects are loaded a second time, so "4800,o,8,2" is what the first load left
  // and not a default.
  load(MdlRainSpeed);
  EXPECT_EQ(app().AnemoComm->settings(), "4800,o,8,2");
}

TEST_F(SettingsLoadSave, ABadSettingsFileNeverStopsTheLoad) {
  // These keys are read as numbers, flags, colours or a time, which the text below cannot be.
  // Titles, file names and line texts are not in the list.
  const char* keys[] = {"SampTime", "regDisp0", "AutoSave0", "Alarm00", "AlmTim00", "BarColor0", "BackColor4",
                        "AlarmColor1", "AveTime", "DotColor", "AnemoAlarm0", "AnemoColor0", "MailFlag0",
                        "WaveSet", "WaveCnt", "regAutoPrint", "PrnDate", "regPrnMonth", "regDataPrint",
                        "RebootFlag", "RebootTime", "RebootWeek0", "RebootDate1", "Port0", "Port1"};
  for (const char* k : keys) store->map[QString::fromLatin1(k)] = QStringLiteral("壊れた値");
  load(MdlRainWind);
  const SettingVars& v = vars();
  EXPECT_EQ(v.SampTime, 60);
  EXPECT_EQ(v.DispPeriod[0], 30);
  EXPECT_EQ(v.AutoSave[0], 1);
  EXPECT_EQ(v.BarColor[0], 0xFFFF00u);
  EXPECT_EQ(v.PrnBackColor[0], 0xFFFFFFu);
  EXPECT_EQ(v.AveTime, 10);
  EXPECT_EQ(v.PrnDate, -1);
  EXPECT_EQ(v.RebootTime, DateTime::fromTime(0, 0, 59));
  EXPECT_EQ(rain->number, 1);
  // Not 2, the default of Port1: in this model the wind port takes the rain line, whose number
  // falls back to 1.
  EXPECT_EQ(wind->number, 1);
}

TEST_F(SettingsLoadSave, AClearedFileNameReadsAsItsDefaultAfterARestart) {
  // A model with both halves, so that both indexes of each name array are saved and loaded.
  load(MdlRainWind);
  vars().DataFile = {"", ""};
  vars().LogFile = {"", ""};
  SettingSave();
  // The empty name is stored as it is; the default comes in only on reading.
  EXPECT_EQ(store->map.value("File0"), "");
  // Stands in for the restart: after it the names can come only from the store.
  resetVars();
  load(MdlRainWind);
  EXPECT_EQ(vars().DataFile[0], QDir::currentPath() + "/rData.csv");
  EXPECT_EQ(vars().DataFile[1], QDir::currentPath() + "/aData.csv");
  EXPECT_EQ(vars().LogFile[0], QDir::currentPath() + "/rLog.csv");
  EXPECT_EQ(vars().LogFile[1], QDir::currentPath() + "/aLog.csv");
}
