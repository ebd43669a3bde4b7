// Where the program clock resumes at start: the saved clock, or the end of
// the newest record of the data files and alarm logs when a run ended
// without saving it.
#include <gtest/gtest.h>

#include <QDir>

#include "common/app_state.h"
#include "shell/startup.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;
using tvtest::at;

namespace {

// One file of the station in a folder: rData.csv (rain data), aData.csv
// (the wind data, named as aDataYYMM.csv by month), rLog.csv and aLog.csv
// (the rain and the wind alarm log).
struct FileText {
  const char* name;
  QStringList lines;
};

class ResumeClock : public tvtest::ProgramTest {
 protected:
  // The settings name the four files in 'folder'.
  void nameFilesIn(const QString& folder) {
    store->map["File0"] = folder + "/rData.csv";
    store->map["File1"] = folder + "/aData.csv";
    store->map["File2"] = folder + "/rLog.csv";
    store->map["File3"] = folder + "/aLog.csv";
  }
  static void write(const QString& folder, const FileText& f) {
    QString text;
    for (const QString& l : f.lines) text += l + QStringLiteral("\r\n");
    tvtest::writeText(folder + u'/' + QString::fromUtf8(f.name), text);
  }
};

const QString kRainHour = QStringLiteral("2026/12/13,05:59,1.5,,,");              // ends 06:00
const QString kWindPeriod = QStringLiteral("2026/12/13,05:40-50,12.3,4.5,北,0");  // ends 05:50
const QString kRainAlarm = QStringLiteral("#2026-12-13#,\"05:52\",\"12.5\",\"1時間\",\"1次\",\"積算\"");  // 05:53
const QString kWindAlarm = QStringLiteral("#2026-12-13#,\"05:50\",\"8.2\",\"平均\",\"2次\",\"\"");        // 05:51

}  // namespace

TEST_F(ResumeClock, TakesTheNewestRecordWhenItIsLaterThanTheSavedClock) {
  const DateTime saved = at(2026, 12, 13, 5, 0, 0);
  struct Case {
    const char* name;
    DateTime saved;
    std::vector<FileText> files;
    DateTime want;
  };
  const Case cases[] = {
      {"no file", saved, {}, saved},
      {"empty files", saved,
       {{"rData.csv", {}}, {"aData2612.csv", {}}, {"rLog.csv", {}}},
       saved},
      // Records older than the saved clock (a clean exit) leave it.
      {"rain data older", saved, {{"rData.csv", {"2026/12/13,03:59,0.0,,,"}}}, saved},
      {"wind data older", saved, {{"aData2612.csv", {"2026/12/13,04:50-00,3.1,1.2,南,0"}}}, saved},
      {"alarm logs older", saved,
       {{"rLog.csv", {"#2026-12-13#,\"04:59\",\"12.5\",\"1時間\",\"1次\",\"積算\""}},
        {"aLog.csv", {"#2026-12-12#,\"23:10\",\"8.2\",\"平均\",\"2次\",\"\""}}},
       saved},
      {"record ending at the saved clock", saved, {{"rData.csv", {"2026/12/13,04:59,0.0,,,"}}},
       saved},
      // Newer: the end of the record's hour, period or minute.
      {"rain data newer", saved, {{"rData.csv", {"2026/12/13,04:59,0.0,,,", kRainHour}}},
       at(2026, 12, 13, 6, 0, 0)},
      {"wind data newer", saved,
       {{"aData2612.csv", {"2026/12/13,05:30-40,9.0,4.0,北,0", kWindPeriod}}},
       at(2026, 12, 13, 5, 50, 0)},
      {"rain log newer", saved, {{"rLog.csv", {kRainAlarm}}}, at(2026, 12, 13, 5, 53, 0)},
      {"wind log newer", saved, {{"aLog.csv", {kWindAlarm}}}, at(2026, 12, 13, 5, 51, 0)},
      {"the newest of all four", saved,
       {{"rData.csv", {"2026/12/13,04:59,0.0,,,"}},
        {"aData2612.csv", {kWindPeriod}},
        {"rLog.csv", {kRainAlarm}},
        {"aLog.csv", {kWindAlarm}}},
       at(2026, 12, 13, 5, 53, 0)},
      // The wind records of a later month are in that month's file.
      {"wind data in the next month's file", at(2026, 11, 30, 23, 0, 0),
       {{"aData2611.csv", {"2026/11/30,22:50-00,3.0,1.0,北,0"}},
        {"aData2612.csv", {"2026/11/30,23:50-00,3.0,1.0,北,0", "2026/12/01,00:00-10,3.0,1.0,北,0"}}},
       at(2026, 12, 1, 0, 10, 0)},
      // A period that ends at midnight ends on the next day.
      {"wind period ending at midnight", at(2026, 12, 13, 23, 0, 0),
       {{"aData2612.csv", {"2026/12/13,23:50-00,3.0,1.0,北,0"}}}, at(2026, 12, 14, 0, 0, 0)},
      // A cut-off last line or damaged lines are passed over.
      {"cut-off rain record", saved, {{"rData.csv", {kRainHour, "2026/12/13,06:5"}}},
       at(2026, 12, 13, 6, 0, 0)},
      {"damaged files", saved,
       {{"rData.csv", {"garbage", "2026/13/45,99:99,x,,,"}},
        {"aData2612.csv", {"2026/12/13,05:40-99,1,1,北,0"}},
        {"rLog.csv", {"#2026-12-13#,\"25:70\",\"12.5\",\"1時間\",\"1次\",\"積算\""}},
        {"aLog.csv", {"not a log"}}},
       saved},
      // A record dated far beyond the saved clock is taken as damaged: the
      // clock never moves by more than a year.
      {"rain record in 2099 after a good one", saved, {{"rData.csv", {kRainHour, "2099/12/31,23:59,1.0,,,"}}},
       at(2026, 12, 13, 6, 0, 0)},
      {"alarm line in 2099 after a good one", saved,
       {{"aLog.csv", {kWindAlarm, "#2099-12-31#,\"23:59\",\"8.2\",\"平均\",\"2次\",\"\""}}},
       at(2026, 12, 13, 5, 51, 0)},
      {"wind file ending in 2099", saved, {{"aData2612.csv", {kWindPeriod, "2099/12/31,23:50-00,1,1,北,0"}}},
       saved},
      {"only 2099 records", saved,
       {{"rData.csv", {"2099/12/31,23:59,1.0,,,"}},
        {"aData9912.csv", {"2099/12/31,23:50-00,1,1,北,0"}},
        {"rLog.csv", {"#2099-12-31#,\"23:59\",\"12.5\",\"1時間\",\"1次\",\"積算\""}}},
       saved},
      {"within a year", saved, {{"rData.csv", {"2027/12/13,04:59,1.0,,,"}}}, at(2027, 12, 13, 5, 0, 0)},
      {"beyond a year", saved, {{"rData.csv", {"2027/12/14,05:59,1.0,,,"}}}, saved},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = path(QString::number(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    nameFilesIn(folder);
    for (const FileText& f : c.files) write(folder, f);
    EXPECT_EQ(resumeInstant(c.saved), c.want) << c.name;
  }
}
