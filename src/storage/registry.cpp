/*
 * Turns typed settings into text entries of the settings store and back. A getter builds its key
 * from a family name and optional indices, fetches the text through raw, converts it and falls
 * back to a default chosen in that getter; a saver formats the value and hands it to put. Nothing
 * is cached here, so a getter asks the store again on each call. Getter and saver of a family
 * agree only through the literal key name and the text form, so both must change together.
 * GetRegDataPrint also looks at vars(), which makes the order of loading matter.
 */
#include "storage/registry.h"

#include <optional>

#include <QDir>
#include <QFile>

#include <cmath>

#include "platform/settings_store.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

QString key(const char* family) { return QString::fromLatin1(family); }
// The index follows the family name with no separator: ("Port", 1) gives "Port1".
QString key(const char* family, int n) { return QString::fromLatin1(family) + QString::number(n); }
// Both indices run together, so ("Alarm", 3, 7) gives "Alarm37". The keys stay distinct only while
// i has one digit: (1, 12) and (11, 2) would both give "Alarm112". The load and save loops keep i
// within 0..9.
QString key(const char* family, int k, int i) {
  return QString::fromLatin1(family) + QString::number(k) + QString::number(i);
}

std::optional<QString> raw(const QString& k) { return settingsStore().read(k); }
void put(const QString& k, const QString& text) { settingsStore().write(k, text); }

QString readText(const QString& k, const QString& def) { return raw(k).value_or(def); }

// An absent entry and one that does not convert end alike in def: GetSampTime gives 60 for no
// entry and also for "40000", which int16_t cannot hold.
int16_t readInt(const QString& k, int16_t def) {
  auto s = raw(k);
  if (!s) return def;
  return toInt16(*s).value_or(def);
}

OleColor readColor(const QString& k, OleColor def) {
  auto s = raw(k);
  if (!s) return def;
  auto v = toInt32(*s);
  if (!v) {
    // Also accept an unsigned text of a system colour.
    bool ok = false;
    // "2147483663" is too large for int32_t but is the unsigned form of 0x8000000F, so it is tried
    // here before the default is used.
    qulonglong u = s->trimmed().toULongLong(&ok);
    // The bound keeps the cast from silently dropping high bits of a larger number.
    if (ok && u <= 0xFFFFFFFFull) return static_cast<OleColor>(u);
    return def;
  }
  // Going through uint32_t keeps the bit pattern, which undoes colorText: "-2147483633" becomes
  // 0x8000000F again.
  return static_cast<OleColor>(static_cast<uint32_t>(*v));
}

float readSingle(const QString& k, float def) {
  auto s = raw(k);
  if (!s) return def;
  return toSingle(*s).value_or(def);
}

// Accepts the words boolText writes, in either case and with blanks around them, and then numbers:
// "-1" and "1" read true, "0" reads false, and other text gives def.
bool readBool(const QString& k, bool def) {
  auto s = raw(k);
  if (!s) return def;
  QString t = s->trimmed();
  if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  if (auto d = toDouble(t)) return *d != 0;
  return def;
}

DateTime readDate(const QString& k, const DateTime& def) {
  auto s = raw(k);
  if (!s) return def;
  return DateTime::parse(*s).value_or(def);
}

// The path is built from the process's current directory at the moment of the call, so a default
// file name moves when that directory changes.
QString currentDirFile(const char* name) { return QDir::currentPath() + u'/' + QString::fromLatin1(name); }
}  // namespace

QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
// The signed form is what readColor tries first; changing it to unsigned would still read back,
// but only through that function's second attempt.
QString colorText(OleColor c) { return QString::number(static_cast<int32_t>(c)); }

// Empty until SaveDefault has run; SettingLoad takes an empty result as the first run and shows
// the file-name dialog.
QString GetDefault() { return readText(key("Default"), QString()); }
void SaveDefault() { put(key("Default"), QStringLiteral("1")); }

// The four numbers are read independently, so one bad entry falls back alone and the other three
// keep their stored values.
WindowPlacement GetMainPos() {
  WindowPlacement p;
  auto rd = [](const char* k, int def) {
    auto s = raw(key(k));
    if (!s) return def;
    // A text that is not a number, or one no window could have, reads as
    // the default.
    auto v = toDouble(*s);
    // The limit also protects the cast below: a double outside the range of int has no defined
    // conversion, and 1e9 lies well within it.
    if (!v || std::fabs(*v) > 1e9) return def;
    // In the default rounding mode halves go to the even neighbour: "4245.5" and "4246.5" both
    // give 4246.
    return static_cast<int>(std::nearbyint(*v));
  };
  p.left = rd("MainLeft", 4245);
  p.top = rd("MainTop", 1550);
  p.width = rd("MainWidth", 6870);
  p.height = rd("MainHeight", 8775);
  return p;
}

void SaveMainPos(const WindowPlacement& p) {
  put(key("MainLeft"), QString::number(p.left));
  put(key("MainTop"), QString::number(p.top));
  put(key("MainWidth"), QString::number(p.width));
  put(key("MainHeight"), QString::number(p.height));
}

// Delivers doubles, so a stored "12.5" keeps its fraction, although SaveSclPos itself writes whole
// numbers only.
void GetSclPos(double& left, double& top) {
  // An absent or unreadable margin reads 0 (no margin): a default of 1000
  // twips would push the printed page off the sheet.
  auto rd = [](const char* k) {
    auto s = raw(key(k));
    if (!s) return 0.0;
    return toDouble(*s).value_or(0.0);
  };
  left = rd("SclLeft");
  top = rd("SclTop");
}

void SaveSclPos(int16_t left, int16_t top) {
  put(key("SclLeft"), QString::number(left));
  put(key("SclTop"), QString::number(top));
}

// The default port follows the index: 1 for n = 0 and 2 for n = 1, so two serial lines do not
// start on the same port.
int16_t GetPort(int16_t n) { return readInt(key("Port", n), static_cast<int16_t>(n + 1)); }
void SavePort(int16_t n, int16_t value) { put(key("Port", n), QString::number(value)); }
QString GetCom(int16_t n) { return readText(key("Com", n), QStringLiteral("19200,n,8,1")); }
void SaveCom(int16_t n, const QString& value) { put(key("Com", n), value); }
int16_t GetSampTime() { return readInt(key("SampTime"), 60); }
void SaveSampTime(int16_t value) { put(key("SampTime"), QString::number(value)); }

int16_t GetRegDisp(int16_t n) {
  // The first four periods have defaults; a stored 0 ("none") is the
  // operator's choice and stays 0.
  static const int16_t defaults[] = {30, 60, 1440, 2880};
  auto s = raw(key("regDisp", n));
  // Periods from index 4 on default to 0, which ends the count in loadRainHalf: an empty store
  // gives 30, 60, 1440, 2880 and a count of 4.
  int16_t def = (n >= 0 && n < 4) ? defaults[n] : 0;
  if (!s) return def;
  return toInt16(*s).value_or(def);
}
void SaveRegDisp(int16_t n, int16_t value) { put(key("regDisp", n), QString::number(value)); }

// An empty stored name counts as absent, so saving "" brings the default file back. Indices 0 and
// 1 are the data files, 2 and 3 the logs; beyond 0..3 there is no default and the result stays
// empty.
QString GetFile(int16_t n) {
  static const char* names[] = {"rData.csv", "aData.csv", "rLog.csv", "aLog.csv"};
  QString v = readText(key("File", n), QString());
  if (v.isEmpty() && n >= 0 && n < 4) return currentDirFile(names[n]);
  return v;
}
void SaveFile(int16_t n, const QString& value) { put(key("File", n), value); }
int16_t GetAutoSave(int16_t n) { return readInt(key("AutoSave", n), 1); }
void SaveAutoSave(int16_t n, int16_t value) { put(key("AutoSave", n), QString::number(value)); }

// An empty title is replaced as well, so a blank title cannot be kept; index 0 gets the rain text
// and every other index the wind text.
QString GetTitle(int16_t n) {
  QString v = readText(key("Title", n), QString());
  if (v.isEmpty()) return n == 0 ? QStringLiteral("雨量データ") : QStringLiteral("風速データ");
  return v;
}
void SaveTitle(int16_t n, const QString& value) { put(key("Title", n), value); }

float GetAlarm(int16_t k, int16_t i) { return readSingle(key("Alarm", k, i), 0.0f); }
void SaveAlarm(int16_t k, int16_t i, float value) { put(key("Alarm", k, i), numberText(value)); }
int16_t GetAlmTim(int16_t k, int16_t i) { return readInt(key("AlmTim", k, i), 0); }
void SaveAlmTim(int16_t k, int16_t i, int16_t value) { put(key("AlmTim", k, i), QString::number(value)); }

// An OleColor holds blue in the high byte and red in the low one, so 0xFFFF00 is cyan, not yellow,
// and the 255 of GetDotColor is red.
OleColor GetBarColor(int16_t n) { return readColor(key("BarColor", n), 0xFFFF00u); }
void SaveBarColor(int16_t n, OleColor value) { put(key("BarColor", n), colorText(value)); }
OleColor GetBackColor(int16_t n) { return readColor(key("BackColor", n), kButtonFace); }
// Shares its keys with GetBackColor and differs only in the default. The caller must pick the
// right one for the index: loading uses this one for 4 and 5, the printed backgrounds.
OleColor GetBackColorWhite(int16_t n) { return readColor(key("BackColor", n), 0xFFFFFFu); }
void SaveBackColor(int16_t n, OleColor value) { put(key("BackColor", n), colorText(value)); }
OleColor GetAlarmColor(int16_t n) { return readColor(key("AlarmColor", n), 0xFFFFFFu); }
// Same keys as GetAlarmColor with a cyan default; loading uses it for indices 1 and 3.
OleColor GetAlarmColorCyan(int16_t n) { return readColor(key("AlarmColor", n), 0xFFFF00u); }
void SaveAlarmColor(int16_t n, OleColor value) { put(key("AlarmColor", n), colorText(value)); }
OleColor GetDotColor() { return readColor(key("DotColor"), 255u); }
void SaveDotColor(OleColor value) { put(key("DotColor"), colorText(value)); }
int16_t GetAveTime() { return readInt(key("AveTime"), 10); }
void SaveAveTime(int16_t value) { put(key("AveTime"), QString::number(value)); }
float GetAnemoAlarm(int16_t n) { return readSingle(key("AnemoAlarm", n), 0.0f); }
void SaveAnemoAlarm(int16_t n, float value) { put(key("AnemoAlarm", n), numberText(value)); }
OleColor GetAnemoColor(int16_t n) { return readColor(key("AnemoColor", n), kButtonFace); }
void SaveAnemoColor(int16_t n, OleColor value) { put(key("AnemoColor", n), colorText(value)); }
bool GetMailFlag(int16_t n) { return readBool(key("MailFlag", n), false); }
void SaveMailFlag(int16_t n, bool value) { put(key("MailFlag", n), boolText(value)); }
QString GetMailName(int16_t n) { return readText(key("MailName", n), QString()); }
void SaveMailName(int16_t n, const QString& value) { put(key("MailName", n), value); }
QString GetMailAdrs(int16_t n) { return readText(key("MailAdrs", n), QString()); }
void SaveMailAdrs(int16_t n, const QString& value) { put(key("MailAdrs", n), value); }
// Only an absent entry gets the default here; unlike in GetFile, an empty text from the store is
// returned as it is.
QString GetWaveFile(int16_t n) { return readText(key("WaveFile", n), currentDirFile("Alarm.wav")); }
void SaveWaveFile(int16_t n, const QString& value) { put(key("WaveFile", n), value); }
bool GetWaveSet() { return readBool(key("WaveSet"), false); }
void SaveWaveSet(bool value) { put(key("WaveSet"), boolText(value)); }
int16_t GetWaveCnt() { return readInt(key("WaveCnt"), 0); }
void SaveWaveCnt(int16_t value) { put(key("WaveCnt"), QString::number(value)); }
bool GetRegAutoPrint() { return readBool(key("regAutoPrint"), false); }
void SaveRegAutoPrint(bool value) { put(key("regAutoPrint"), boolText(value)); }
int16_t GetPrnDate() { return readInt(key("PrnDate"), -1); }
void SavePrnDate(int16_t value) { put(key("PrnDate"), QString::number(value)); }
int16_t GetRegPrnMonth() { return readInt(key("regPrnMonth"), -1); }
void SaveRegPrnMonth(int16_t value) { put(key("regPrnMonth"), QString::number(value)); }

// While vars().AveTime is 10 the stored value is ignored: a stored 60 reads as 10, but as 60 when
// AveTime is 1. AveTime must therefore be loaded before this is called.
int16_t GetRegDataPrint() {
  int16_t v = readInt(key("regDataPrint"), 10);
  return vars().AveTime == 10 ? int16_t(10) : v;
}
void SaveRegDataPrint(int16_t value) { put(key("regDataPrint"), QString::number(value)); }

// Returned as text without conversion, so content that is not a number reaches the caller
// unchanged, although the saver takes an integer.
QString GetRainMea() { return readText(key("RainMea"), QStringLiteral("0")); }
void SaveRainMea(int16_t kind) { put(key("RainMea"), QString::number(kind)); }
int16_t GetRebootFlag() { return readInt(key("RebootFlag"), 0); }
void SaveRebootFlag(int16_t value) { put(key("RebootFlag"), QString::number(value)); }
DateTime GetRebootTime() { return readDate(key("RebootTime"), DateTime::fromTime(0, 0, 59)); }
void SaveRebootTime(const DateTime& value) { put(key("RebootTime"), value.standardText()); }
int16_t GetRebootWeek(int16_t n) { return readInt(key("RebootWeek", n), 0); }
void SaveRebootWeek(int16_t n, int16_t value) { put(key("RebootWeek", n), QString::number(value)); }
int16_t GetRebootDate(int16_t n) { return readInt(key("RebootDate", n), 0); }
void SaveRebootDate(int16_t n, int16_t value) { put(key("RebootDate", n), QString::number(value)); }
// With no readable entry the result is the current time, so two calls can differ; GetDemoDateText
// lets a caller tell that case from a stored date.
DateTime GetDemoDate() { return readDate(key("DemoDate"), DateTime::now()); }
void SaveDemoDate(const DateTime& value) { put(key("DemoDate"), value.standardText()); }
QString GetDemoDateText() { return readText(key("DemoDate"), QString()); }

}  // namespace tv
