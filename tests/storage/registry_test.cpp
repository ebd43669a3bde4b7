/*
 * Checks the getters and setters of the settings store, whose contents the tests see as the text
 * map `store->map`. The getters are tried with their keys absent, then with texts that convert,
 * then with texts that do not; the setters are checked by the exact text they leave under a key
 * and by reading it back. A test can put a raw text straight into the map, so a getter meets
 * values that no setter would write. The store is not the whole state: GetRegDataPrint also
 * depends on AveTime in vars().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "platform/vbtext.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;

namespace {

class Registry : public tvtest::ProgramTest {};

// The default file names lie in the current directory, so the expected path is built at run time.
QString cwdFile(const char* name) { return QDir::currentPath() + u'/' + QString::fromLatin1(name); }
// The wide parameter keeps 32-bit colours unsigned: 0x8000000F becomes "2147483663", not a
// negative number.
QString num(long long v) { return QString::number(v); }

// One getter with its result turned into text, so that numbers, flags, colours and times fit in
// one table. `what` only labels a failure.
struct SettingRead {
  const char* what;
  std::function<QString()> get;
  QString want;
};

}  // namespace

TEST_F(Registry, AnEmptyStoreGivesEveryDefault) {
  // Taken before any read, as the lower bound for GetDemoDate, which falls back to the clock.
  const DateTime before = DateTime::now();
  // The lambdas run in the loop below, not while the table is built. Within a colour family the
  // default goes with the getter: GetAlarmColor gives 16777215 (0xFFFFFF), GetAlarmColorCyan gives
  // 16776960 (0xFFFF00). File indexes 0 to 3 have default names, and 4 gives an empty text.
  const std::vector<SettingRead> reads = {
      {"Default", [] { return GetDefault(); }, ""},
      {"MainPos", [] { auto p = GetMainPos(); return QStringLiteral("%1 %2 %3 %4").arg(p.left).arg(p.top).arg(p.width).arg(p.height); },
       "4245 1550 6870 8775"},
      {"SclPos", [] { double l, t; GetSclPos(l, t); return QStringLiteral("%1 %2").arg(l).arg(t); }, "0 0"},
      {"Port0", [] { return num(GetPort(0)); }, "1"},
      {"Port1", [] { return num(GetPort(1)); }, "2"},
      {"Com0", [] { return GetCom(0); }, "19200,n,8,1"},
      {"Com1", [] { return GetCom(1); }, "19200,n,8,1"},
      {"SampTime", [] { return num(GetSampTime()); }, "60"},
      {"regDisp0..8", [] { QStringList l; for (int16_t n = 0; n <= 8; ++n) l << num(GetRegDisp(n)); return l.join(' '); },
       "30 60 1440 2880 0 0 0 0 0"},
      {"File0", [] { return GetFile(0); }, cwdFile("rData.csv")},
      {"File1", [] { return GetFile(1); }, cwdFile("aData.csv")},
      {"File2", [] { return GetFile(2); }, cwdFile("rLog.csv")},
      {"File3", [] { return GetFile(3); }, cwdFile("aLog.csv")},
      {"File4", [] { return GetFile(4); }, ""},
      {"AutoSave0..3", [] { QStringList l; for (int16_t n = 0; n <= 3; ++n) l << num(GetAutoSave(n)); return l.join(' '); }, "1 1 1 1"},
      {"Title0", [] { return GetTitle(0); }, QStringLiteral("雨量データ")},
      {"Title1", [] { return GetTitle(1); }, QStringLiteral("風速データ")},
      {"Alarm39", [] { return numberText(GetAlarm(3, 9)); }, "0"},
      {"AlmTim29", [] { return num(GetAlmTim(2, 9)); }, "0"},
      {"BarColor0..3", [] { QStringList l; for (int16_t n = 0; n <= 3; ++n) l << num(GetBarColor(n)); return l.join(' '); },
       "16776960 16776960 16776960 16776960"},
      {"BackColor0..3", [] { return num(GetBackColor(2)); }, num(0x8000000Fu)},
      {"BackColor4,5", [] { return num(GetBackColorWhite(4)) + " " + num(GetBackColorWhite(5)); }, "16777215 16777215"},
      {"AlarmColor0..3", [] { return QStringLiteral("%1 %2 %3 %4").arg(GetAlarmColor(0)).arg(GetAlarmColorCyan(1)).arg(GetAlarmColor(2)).arg(GetAlarmColorCyan(3)); },
       "16777215 16776960 16777215 16776960"},
      {"DotColor", [] { return num(GetDotColor()); }, "255"},
      {"AveTime", [] { return num(GetAveTime()); }, "10"},
      {"AnemoAlarm3", [] { return numberText(GetAnemoAlarm(3)); }, "0"},
      {"AnemoColor0", [] { return num(GetAnemoColor(0)); }, num(0x8000000Fu)},
      {"MailFlag4", [] { return boolText(GetMailFlag(4)); }, "False"},
      {"MailName0", [] { return GetMailName(0); }, ""},
      {"MailAdrs0", [] { return GetMailAdrs(0); }, ""},
      {"WaveFile0", [] { return GetWaveFile(0); }, cwdFile("Alarm.wav")},
      {"WaveFile1", [] { return GetWaveFile(1); }, cwdFile("Alarm.wav")},
      {"WaveSet", [] { return boolText(GetWaveSet()); }, "False"},
      {"WaveCnt", [] { return num(GetWaveCnt()); }, "0"},
      {"regAutoPrint", [] { return boolText(GetRegAutoPrint()); }, "False"},
      {"PrnDate", [] { return num(GetPrnDate()); }, "-1"},
      {"regPrnMonth", [] { return num(GetRegPrnMonth()); }, "-1"},
      {"regDataPrint", [] { return num(GetRegDataPrint()); }, "10"},
      {"RainMea", [] { return GetRainMea(); }, "0"},
      {"RebootFlag", [] { return num(GetRebootFlag()); }, "0"},
      {"RebootTime", [] { return GetRebootTime().standardText(); }, "0:00:59"},
      {"RebootWeek6", [] { return num(GetRebootWeek(6)); }, "0"},
      {"RebootDate30", [] { return num(GetRebootDate(30)); }, "0"},
      {"OsVer", [] { return GetOsVer(); }, ""},
  };
  for (const SettingRead& r : reads) EXPECT_EQ(r.get(), r.want) << r.what;
  EXPECT_TRUE(store->map.isEmpty()) << "reading never writes";

  // No saved program clock: the computer's date and time.
  const DateTime demo = GetDemoDate();
  // The upper bound is read after `demo`, so the pair holds however slowly the reads above ran.
  EXPECT_GE(demo, before);
  EXPECT_LE(demo, DateTime::now());
}

TEST_F(Registry, ValuesAreWrittenInTheirTextForms) {
  // `key` is the full stored key with its indexes appended: SaveAlarm(2, 5) writes "Alarm25" and
  // SaveRebootDate(30, 1) writes "RebootDate30".
  struct Write { std::function<void()> save; const char* key; QString text; };
  // Colours are stored as signed 32-bit decimals: 0x8000000F is 2147483663, less 4294967296 gives
  // -2147483633, while 0xFFFF00 stays 16776960. Singles take their short form, "0.1" and not the
  // longer digits of the nearest double. A date at midnight is written without its time.
  const std::vector<Write> writes = {
      {[] { SaveBackColor(0, 0x8000000Fu); }, "BackColor0", "-2147483633"},
      {[] { SaveBarColor(1, 0xFFFF00u); }, "BarColor1", "16776960"},
      {[] { SaveAlarmColor(3, 0xFFFFFFu); }, "AlarmColor3", "16777215"},
      {[] { SaveAlarm(2, 5, 12.5f); }, "Alarm25", "12.5"},
      {[] { SaveAlarm(0, 0, 0.0f); }, "Alarm00", "0"},
      {[] { SaveAlarm(1, 9, 0.1f); }, "Alarm19", "0.1"},
      {[] { SaveAnemoAlarm(2, 15.3f); }, "AnemoAlarm2", "15.3"},
      {[] { SaveAlmTim(2, 9, 1); }, "AlmTim29", "1"},
      {[] { SaveMailFlag(3, true); }, "MailFlag3", "True"},
      {[] { SaveWaveSet(false); }, "WaveSet", "False"},
      {[] { SavePrnDate(-1); }, "PrnDate", "-1"},
      {[] { SaveRegDisp(8, 5760); }, "regDisp8", "5760"},
      {[] { SaveRebootDate(30, 1); }, "RebootDate30", "1"},
      {[] { SaveRebootTime(DateTime::fromTime(3, 0, 30)); }, "RebootTime", "3:00:30"},
      {[] { SaveDemoDate(*DateTime::fromParts(2004, 5, 6)); }, "DemoDate", "2004/05/06"},
      {[] { SaveDemoDate(*DateTime::fromParts(2004, 5, 6, 12, 34, 56)); }, "DemoDate", "2004/05/06 12:34:56"},
      {[] { SaveCom(1, "9600,e,7,2"); }, "Com1", "9600,e,7,2"},
      {[] { SaveFile(0, ""); }, "File0", ""},
      {[] { SaveTitle(1, QStringLiteral(" ﾃﾞｰﾀ ")); }, "Title1", QStringLiteral(" ﾃﾞｰﾀ ")},
      {[] { SaveRainMea(2); }, "RainMea", "2"},
      {[] { SaveOsVer("6.1"); }, "OsVer", "6.1"},
      {[] { SaveSclPos(-120, 1000); }, "SclLeft", "-120"},
      {[] { SaveMainPos({100, 200, 6870, 8775}); }, "MainTop", "200"},
      {[] { SaveDefault(); }, "Default", "1"},
  };
  // Each text is checked straight after its own save because rows can share a key: DemoDate is
  // saved twice, and the later text is the one read back below.
  for (const Write& w : writes) {
    w.save();
    EXPECT_EQ(store->map.value(QString::fromLatin1(w.key)), w.text) << w.key;
  }
  // And they read back as the same values.
  EXPECT_EQ(GetBackColor(0), 0x8000000Fu);
  EXPECT_EQ(GetAlarm(2, 5), 12.5f);
  // An exact comparison is right here: the text "0.1" has to convert to the very same single as
  // 0.1f.
  EXPECT_EQ(GetAlarm(1, 9), 0.1f);
  EXPECT_TRUE(GetMailFlag(3));
  EXPECT_EQ(GetRebootTime(), DateTime::fromTime(3, 0, 30));
  EXPECT_EQ(GetDemoDate(), *DateTime::fromParts(2004, 5, 6, 12, 34, 56));
  EXPECT_EQ(GetCom(1), "9600,e,7,2");
  EXPECT_EQ(GetTitle(1), QStringLiteral(" ﾃﾞｰﾀ "));
  EXPECT_EQ(GetMainPos().top, 200);
  double l = 0, t = 0;
  GetSclPos(l, t);
  EXPECT_EQ(l, -120);
}

TEST_F(Registry, StoredValuesFollowTheRulesOfTheirFamily) {
  // A reference to the live map, so each text set here is what the next getter call reads.
  auto& m = store->map;
  // Period 2 has the default 1440, so this tells a stored 0 from a missing key; period 5 has the
  // default 0 anyway.
  m["regDisp2"] = "0";    // "none" chosen for a period with a default
  m["regDisp5"] = "0";
  m["regDisp6"] = "120";
  // An empty text differs by family: File1 and Title1 go back to their defaults, while WaveFile0
  // stays empty.
  m["File1"] = "";
  m["WaveFile0"] = "";
  m["Title1"] = "";
  // Flags are read from numbers as well as words: 1 and -1 are both true, 0 is false, and "false"
  // counts although the setter writes "False".
  m["MailFlag0"] = "1";
  m["MailFlag1"] = "0";
  m["MailFlag2"] = "-1";
  m["MailFlag3"] = "false";
  // 2147483663 is too large for a signed 32-bit integer but still gives 0x8000000F, the same
  // colour as the text "-2147483633".
  m["BackColor1"] = "2147483663";   // a system colour written unsigned
  m["regDataPrint"] = "1";
  m["RainMea"] = "1";
  EXPECT_EQ(GetRegDisp(2), 0);
  EXPECT_EQ(GetRegDisp(5), 0);
  EXPECT_EQ(GetRegDisp(6), 120);
  EXPECT_EQ(GetFile(1), cwdFile("aData.csv"));
  EXPECT_EQ(GetWaveFile(0), "");
  EXPECT_EQ(GetTitle(1), QStringLiteral("風速データ"));
  EXPECT_TRUE(GetMailFlag(0));
  EXPECT_FALSE(GetMailFlag(1));
  EXPECT_TRUE(GetMailFlag(2));
  EXPECT_FALSE(GetMailFlag(3));
  EXPECT_EQ(GetBackColor(1), 0x8000000Fu);
  EXPECT_EQ(GetRainMea(), "1");
  // The stored "1" does not change between the two reads; only AveTime does. With 5 the getter
  // returns 1, with 10 it returns 10.
  vars().AveTime = 5;
  EXPECT_EQ(GetRegDataPrint(), 1);
  vars().AveTime = 10;
  EXPECT_EQ(GetRegDataPrint(), 10);
}

TEST_F(Registry, TextsThatDoNotConvertReadAsTheDefault) {
  auto& m = store->map;
  m["Port0"] = "COM1";
  m["SampTime"] = "40000";        // beyond a 16-bit integer
  m["AutoSave1"] = "";
  m["regDisp1"] = "abc";
  // The decimal mark is a point: "1,5" is refused as a whole and gives the default 0, neither 1.5
  // nor 1.
  m["Alarm00"] = "1,5";
  m["AnemoAlarm0"] = "1e39";      // beyond a single
  m["BarColor0"] = "cyan";
  m["DotColor"] = "4294967296";   // beyond 32 bits
  m["WaveSet"] = "yes";
  m["RebootTime"] = "25:99";
  m["DemoDate"] = "not a date";
  m["MainLeft"] = "left";
  // A valid double, but far outside an integer's range, so `top` falls back to 1550.
  m["MainTop"] = "1e300";
  // A fraction is accepted for a position: 6000.4 gives 6000, not the default 6870. The parts of
  // the window fall back one by one, so a bad left does not spoil a good width.
  m["MainWidth"] = "6000.4";
  m["SclLeft"] = "x";
  EXPECT_EQ(GetPort(0), 1);
  EXPECT_EQ(GetSampTime(), 60);
  EXPECT_EQ(GetAutoSave(1), 1);
  EXPECT_EQ(GetRegDisp(1), 60);
  EXPECT_EQ(GetAlarm(0, 0), 0.0f);
  EXPECT_EQ(GetAnemoAlarm(0), 0.0f);
  EXPECT_EQ(GetBarColor(0), 0xFFFF00u);
  EXPECT_EQ(GetDotColor(), 255u);
  EXPECT_FALSE(GetWaveSet());
  EXPECT_EQ(GetRebootTime(), DateTime::fromTime(0, 0, 59));
  // An unreadable program date gives the computer's clock, as a missing one does, so the test can
  // only bound it.
  const DateTime before = DateTime::now();
  EXPECT_GE(GetDemoDate(), before);
  const WindowPlacement p = GetMainPos();
  EXPECT_EQ(p.left, 4245);
  EXPECT_EQ(p.top, 1550);
  EXPECT_EQ(p.width, 6000);
  double l = 0, t = 0;
  GetSclPos(l, t);
  EXPECT_EQ(l, 0);
}
