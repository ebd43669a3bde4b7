// The combined screen without its window, opened as the View item opens
// it: both gap fills, the old-data question, the tick's records beside the
// rain and wind screens', one alarm text for both, the reports, the restart
// check and a week of observing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/rain_graph_link.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "shell/main_window.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "support/close_cuts.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "support/unreadable_file.h"
#include "support/write_limit.h"
#include "weather/weather_observation.h"
#include "wind/wind_engine.h"

using namespace tv;
using tvtest::at;

namespace {

class Notifier : public AlarmNotifier {
 public:
  struct On {
    AlarmSource source;
    int16_t alm;
    QString text;
    int16_t cnt;
  };
  void AlarmOn(AlarmSource source, int16_t alm, const QString& text, int16_t cnt) override {
    ons.push_back({source, alm, text, cnt});
    shown = true;
  }
  void AlarmOff(AlarmSource) override {
    ++offs;
    shown = false;
  }
  bool AlmDiap() const override { return shown; }
  void AlarmMailSend(MailSide side, const DateTime&, const QString& time, bool startEnabled) override {
    mails << (side == MailSide::Rain ? QStringLiteral("rain ") : QStringLiteral("wind ")) + time + u' ' +
                 app().AlarmMailText;
    if (!startEnabled) app().AlarmMailText.clear();
  }
  void MailLogon(MailSide) override {}
  void MailLogoff(MailSide) override {}
  QVector<On> ons;
  QStringList mails;
  int offs = 0;
  bool shown = false;
};

class Samples : public WindSource {
 public:
  std::function<WindSample(const DateTime&)> next;
  WindSample sample(const DateTime& now) override { return next ? next(now) : WindSample{}; }
};

class WeatherTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    notifier = std::make_shared<Notifier>();
    setAlarmNotifier(notifier);
    observeRainAndWind();
    installWeatherScreen();
    auto s = std::make_unique<Samples>();
    samples = s.get();
    obs().setWindSource(std::move(s));
    obs().randomIntensity = [] { return 0; };
  }
  void TearDown() override {
    if (obs().isOpen()) obs().Form_Unload();
    resetScreens();
    setAlarmNotifier(nullptr);
    ProgramTest::TearDown();
  }
  WeatherObservation& obs() { return *weatherObservation(); }
  void clockAt(const DateTime& t) { prgClock().restore(t); }
  void open() {
    MainWindow w;
    w.mnuViewMea_Click();
  }
  void runTo(const DateTime& t) {
    while (prgClock().now() < t) obs().timTime_Timer();
  }
  QStringList lines(const QString& name) { return readAllLines(path(name)); }
  void writeFile(const QString& name, const QStringList& records) {
    ASSERT_EQ(writeLinesAtomic(path(name), records), 0);
  }

  std::shared_ptr<Notifier> notifier;
  Samples* samples = nullptr;
};

TEST_F(WeatherTest, OpeningWithNoFilesFillsBothGapsOnceInOrder) {
  clockAt(at(2007, 4, 2, 1, 27, 0));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  EXPECT_EQ(obs().caption, QStringLiteral("気象観測画面 (ｵﾝﾗｲﾝ)"));
  // Rain: the hours from 00:00 of the 1st up to 00:59 of the 2nd.
  const QStringList rain = lines(QStringLiteral("rData.csv"));
  ASSERT_EQ(rain.size(), 25);
  EXPECT_EQ(rain.front(), QStringLiteral("2007/04/01,00:59,0.0,,,"));
  EXPECT_EQ(rain.back(), QStringLiteral("2007/04/02,00:59,0.0,,,"));
  EXPECT_EQ(app().RainDataCnt, 25);
  // Wind: calm periods from 00:00-10 of the 1st up to 01:10-20 of the 2nd.
  const QStringList wind = lines(QStringLiteral("aData0704.csv"));
  ASSERT_EQ(wind.size(), 144 + 8);
  EXPECT_EQ(wind.front(), QStringLiteral("2007/04/01,00:00-10,0.0,0.0,カーム,0"));
  EXPECT_EQ(wind.back(), QStringLiteral("2007/04/02,01:10-20,0.0,0.0,カーム,0"));
  EXPECT_EQ(app().AnemoDataCnt, 8);
  // A second View click only brings the window forward.
  open();
  EXPECT_EQ(lines(QStringLiteral("rData.csv")).size(), 25);
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")).size(), 152);
}

// Data files whose folders are missing: each is told with its file, once
// the screen observes (not as a file of another kind, and the opening waits
// for no button).
TEST_F(WeatherTest, MissingDataFoldersAreToldWithTheirFilesOnceTheScreenObserves) {
  vars().DataFile = {path(QStringLiteral("goneRain/rData.csv")), path(QStringLiteral("goneWind/aData.csv"))};
  clockAt(at(2007, 4, 2, 1, 27, 0));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  EXPECT_TRUE(messages->shown.isEmpty());
  tvtest::runQueuedCalls();
  QStringList told;
  for (const tvtest::ShownMessage& m : messages->shown)
    if (m.title == QStringLiteral("読み込みｴﾗｰ")) told << m.text;
  const QString missing = QStringLiteral("パスが見つかりません｡\r\n");
  const QString owed = QStringLiteral("\r\nﾌｧｲﾙを読み込めるようになったら、最後の記録から続けて書き込みます。");
  EXPECT_EQ(told,
            (QStringList{missing + QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(vars().DataFile[0]) + owed,
                         missing + QStringLiteral("風速ﾃﾞｰﾀﾌｧｲﾙ: ") +
                             QDir::toNativeSeparators(path(QStringLiteral("goneWind/aData0704.csv"))) + owed}));
  EXPECT_EQ(obs().MeaFlag(), 1);
}

// The wind side of a month file an operator edited: a header row, a period
// typed out of order in a spreadsheet's form at its end. The fill goes on
// after the newest period before the clock and writes none the file holds;
// the lines stay as typed; one box names the file and the line skipped.
TEST_F(WeatherTest, TheWindSideFillsAfterTheNewestPeriodAndTellsTheLinesItSkipped) {
  const QStringList stored{QStringLiteral("date,period,peak,average,direction,0"),
                           QStringLiteral("2026/12/05,09:30-40,2.0,1.0,東,0"),
                           QStringLiteral("2026/12/05,09:40-50,2.0,1.0,東,0"),
                           QStringLiteral("2026/12/05,09:50-00,2.0,1.0,東,0"),
                           QStringLiteral("2026-12-05,3:00-10,7.0,6.0,南,0")};
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2026/12/05,09:59,0.0,,,")});
  writeFile(QStringLiteral("aData2612.csv"), stored);
  clockAt(at(2026, 12, 5, 10, 27, 0));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  samples->next = [](const DateTime&) { return WindSample{6.0f, 4}; };
  const QStringList filled{QStringLiteral("2026/12/05,10:00-10,0.0,0.0,カーム,0"),
                           QStringLiteral("2026/12/05,10:10-20,0.0,0.0,カーム,0")};
  EXPECT_EQ(lines(QStringLiteral("aData2612.csv")), stored + filled);
  runTo(at(2026, 12, 5, 10, 40, 2));
  const QStringList wind = lines(QStringLiteral("aData2612.csv"));
  ASSERT_EQ(wind.size(), stored.size() + 4) << wind.join(u'|').toStdString();
  EXPECT_TRUE(wind[stored.size() + 2].startsWith(QStringLiteral("2026/12/05,10:20-30,6.0,")));
  EXPECT_TRUE(wind[stored.size() + 3].startsWith(QStringLiteral("2026/12/05,10:30-40,6.0,")));
  tvtest::runQueuedCalls();
  QStringList told;
  for (const tvtest::ShownMessage& m : messages->shown)
    if (m.title == QStringLiteral("読み込みｴﾗｰ")) told << m.text;
  EXPECT_EQ(told, QStringList{QStringLiteral("このﾌｧｲﾙには読み込めない行があります。読み込めない行は読み飛ばしました。\r\n"
                                             "風速ﾃﾞｰﾀﾌｧｲﾙ: ") +
                              QDir::toNativeSeparators(path(QStringLiteral("aData2612.csv"))) +
                              QStringLiteral("\r\n読み飛ばした行: 1行 (最初の行: 1行目)")});
}

// Data files that cannot be read when the screen opens (their folder not
// there yet after a restart) are no new files: nothing is made at the
// opening for the hours and periods they may hold. What is observed waits;
// once the folder is back, the next write of each side goes on from its
// file's own last record: every hour and period once, in order, with the
// values observed. Back without the files, they are new files, filled from
// the month's first hour and period.
TEST_F(WeatherTest, FilesThatCannotBeReadAtTheOpeningGoOnFromTheirLastRecordsOnceTheyCanBe) {
  const QStringList rainStored{"2026/12/12,08:59,0.0,,,"};
  const QStringList windStored{"2026/12/12,08:50-00,2.0,1.0,東,0"};
  const QStringList rainFilled{"2026/12/12,09:59,0.0,,,", "2026/12/12,10:59,0.0,,,"};
  const QStringList rainObserved{"2026/12/12,11:59,1.0,,,", "2026/12/12,12:59,0.0,,,", "2026/12/12,13:59,0.0,,,",
                                 "2026/12/12,14:59,0.0,,,"};
  // The periods of 09:00 to 11:10 calm, then those observed from 11:20 to 14:50.
  auto period = [](int minutes) {
    return QStringLiteral("2026/12/12,%1:%2-%3,")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg((minutes + 10) % 60, 2, 10, QLatin1Char('0'));
  };
  const int filledPeriods = 14, observedPeriods = 22;
  for (const bool withTheFiles : {true, false}) {
    SCOPED_TRACE(withTheFiles ? "back with the files" : "back empty");
    if (obs().isOpen()) obs().Form_Unload();
    messages->clear();
    const QString folder = withTheFiles ? QStringLiteral("data1/") : QStringLiteral("data2/");
    ASSERT_TRUE(QDir().mkpath(path(folder)));
    writeFile(folder + QStringLiteral("rData.csv"), rainStored);
    writeFile(folder + QStringLiteral("aData2612.csv"), windStored);
    vars().DataFile = {path(folder + QStringLiteral("rData.csv")), path(folder + QStringLiteral("aData.csv"))};
    tvtest::UnreadableFile hidden(vars().DataFile[0], tvtest::UnreadableFile::FolderAway);
    hidden.hide();
    clockAt(at(2026, 12, 12, 11, 20, 0));
    open();
    ASSERT_EQ(obs().MeaFlag(), 1);
    samples->next = [](const DateTime&) { return WindSample{6.0f, 4}; };
    EXPECT_TRUE(waitingRecords().empty()) << "nothing made for what the files may hold";
    tvtest::runQueuedCalls();
    ASSERT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 2);
    runTo(at(2026, 12, 12, 11, 30, 0));
    obs().cmdPals_Click();
    obs().cmdPals_Click();
    runTo(at(2026, 12, 12, 14, 0, 5));
    EXPECT_EQ(waitingRecords().records(vars().DataFile[0], RecordFile::RainData).size(), 3);
    EXPECT_EQ(
        waitingRecords().records(path(folder + QStringLiteral("aData2612.csv")), RecordFile::WindData).size(),
        16);
    tvtest::runQueuedCalls();
    for (const tvtest::ShownMessage& m : messages->shown) {
      EXPECT_FALSE(m.text.contains(QStringLiteral("2026/12/01"))) << m.text.toStdString();
      EXPECT_FALSE(m.text.contains(QStringLiteral("10:59"))) << m.text.toStdString();
      EXPECT_FALSE(m.text.contains(QStringLiteral("11:10-20"))) << m.text.toStdString();
    }
    hidden.bringBack(withTheFiles);
    runTo(at(2026, 12, 12, 15, 0, 15));
    const QStringList rain = lines(folder + QStringLiteral("rData.csv"));
    const QStringList wind = lines(folder + QStringLiteral("aData2612.csv"));
    if (withTheFiles) {
      EXPECT_EQ(rain, rainStored + rainFilled + rainObserved);
      ASSERT_EQ(wind.size(), 1 + filledPeriods + observedPeriods);
      EXPECT_EQ(wind[0], windStored[0]);
    } else {
      ASSERT_EQ(rain.size(), 11 * 24 + 11 + rainObserved.size());
      EXPECT_EQ(rain.first(), QStringLiteral("2026/12/01,00:59,0.0,,,"));
      EXPECT_EQ(rain.mid(11 * 24 + 9), rainFilled + rainObserved);
      ASSERT_EQ(wind.size(), 11 * 144 + 9 * 6 + filledPeriods + observedPeriods);
      EXPECT_EQ(wind.first(), QStringLiteral("2026/12/01,00:00-10,0.0,0.0,カーム,0"));
    }
    const qsizetype from = wind.size() - filledPeriods - observedPeriods;
    for (int i = 0; i < filledPeriods; ++i)
      EXPECT_EQ(wind[from + i], period(9 * 60 + 10 * i) + QStringLiteral("0.0,0.0,カーム,0"));
    for (int i = 0; i < observedPeriods; ++i)
      EXPECT_TRUE(wind[from + filledPeriods + i].startsWith(period(11 * 60 + 20 + 10 * i) + QStringLiteral("6.0,")))
          << wind[from + filledPeriods + i].toStdString();
    EXPECT_TRUE(waitingRecords().empty());
  }
}

TEST_F(WeatherTest, AStartEarlyOnTheFirstWithAnEmptyRainFileAddsNoRainRow) {
  clockAt(at(2007, 4, 1, 0, 20, 0));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("rData.csv"))));
  EXPECT_EQ(app().RainDataCnt, 0);
  // The wind has its first two periods.
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")).size(), 2);
}

// A rain data file whose last record lies after the clock, a wind month
// file of rain records and a wind alarm log with a line months ahead: each
// is told once when the screen opens, naming the file and the line; nothing
// is filled or read on their account; the hours and periods observed wait
// for their files as after a failed write, and are written once, in order,
// once the files were mended.
TEST_F(WeatherTest, FilesAheadOfTheClockOrOfAnotherKindAreToldAndTheirRecordsWaitUntilMended) {
  const QString rainAhead = QStringLiteral("2007/04/10,15:59,1.0,,,");
  const QString rainInWind = QStringLiteral("2007/04/10,12:59,1.5,,,");
  const QString windAlarmAhead = alarmLogRecord(at(2007, 7, 10), QStringLiteral("9:05:07"), QStringLiteral("8.2"),
                                                QStringLiteral("平均"), 2, 2);
  writeFile(QStringLiteral("rData.csv"), {rainAhead});
  writeFile(QStringLiteral("aData0704.csv"), {rainInWind});
  writeFile(QStringLiteral("aLog.csv"), {windAlarmAhead});
  clockAt(at(2007, 4, 10, 13, 27, 0));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  EXPECT_EQ(lines(QStringLiteral("rData.csv")), QStringList{rainAhead});
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), QStringList{rainInWind});
  EXPECT_EQ(obs().windList.rows(), 1) << "the wind file is not read";
  EXPECT_TRUE(messages->shown.isEmpty()) << "told from the event loop";
  tvtest::runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 3);
  const struct {
    const char* file;
    QString line, title;
  } told[] = {{"rData.csv", rainAhead, QStringLiteral("ﾌｧｲﾙの記録")},
              {"aData0704.csv", rainInWind, QStringLiteral("読み込みｴﾗｰ")},
              {"aLog.csv", windAlarmAhead, QStringLiteral("ﾌｧｲﾙの記録")}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(messages->shown[i].title, told[i].title) << i;
    EXPECT_TRUE(messages->shown[i].text.contains(QDir::toNativeSeparators(path(QString::fromUtf8(told[i].file)))))
        << messages->shown[i].text.toStdString();
    EXPECT_TRUE(messages->shown[i].text.contains(QStringLiteral("最後の記録: ") + told[i].line)) << i;
  }
  // Observing on: the hour and the periods wait, each file's box names it.
  runTo(at(2007, 4, 10, 14, 0, 30));
  EXPECT_EQ(lines(QStringLiteral("rData.csv")), QStringList{rainAhead});
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), QStringList{rainInWind});
  tvtest::runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2);
  // Mended: the rain file loses its damaged line, the wind file goes.
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/04/10,12:59,1.0,,,")});
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("aData0704.csv"))));
  runTo(at(2007, 4, 10, 15, 0, 30));
  EXPECT_EQ(lines(QStringLiteral("rData.csv")),
            (QStringList{"2007/04/10,12:59,1.0,,,", "2007/04/10,13:59,0.0,,,", "2007/04/10,14:59,0.0,,,"}));
  const QStringList wind = lines(QStringLiteral("aData0704.csv"));
  ASSERT_EQ(wind.size(), 10);
  for (int i = 0; i < 10; ++i) {
    const DateTime from = at(2007, 4, 10, 13, 20).addSecs(600 * i);
    EXPECT_TRUE(wind[i].startsWith(from.format(QStringLiteral("yyyy/MM/dd,HH:mm-")))) << wind[i].toStdString();
  }
}

TEST_F(WeatherTest, DataOlderThanThirtyDaysAsksFirst) {
  for (const int answer : {MsgYes, MsgNo}) {
    SCOPED_TRACE(answer);
    writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/03/10,12:59,0.0,,,")});
    QFile::remove(path(QStringLiteral("aData0704.csv")));
    clockAt(at(2007, 4, 10, 12, 30, 0));
    messages->clear();
    messages->answers = {answer};
    open();
    ASSERT_EQ(messages->count(QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの読み込み")), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("最終測定日時から1ヶ月以上経過しています\r\n")));
    if (answer == MsgYes) {
      EXPECT_EQ(obs().MeaFlag(), 1);
      EXPECT_GT(lines(QStringLiteral("rData.csv")).size(), 1);
      obs().Form_Unload();
    } else {
      EXPECT_FALSE(obs().isOpen());
      EXPECT_EQ(obs().MeaFlag(), 0);
      EXPECT_EQ(lines(QStringLiteral("rData.csv")).size(), 1);
      EXPECT_FALSE(QFile::exists(path(QStringLiteral("aData0704.csv"))));
    }
  }
  // Exactly 30 days old does not ask.
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/03/11,12:59,0.0,,,")});
  messages->clear();
  open();
  EXPECT_EQ(messages->count(QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの読み込み")), 0);
}

TEST_F(WeatherTest, OneMinuteCloseWritesTheRecordsOfBothSides) {
  clockAt(at(2007, 4, 10, 12, 55, 0));
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/04/10,11:59,0.0,,,")});
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,12:40-50,0.0,0.0,カーム,0")});
  open();
  samples->next = [](const DateTime&) { return WindSample{3.0f, 4}; };
  runTo(at(2007, 4, 10, 12, 59, 30));
  obs().cmdPals_Click();
  obs().cmdPals_Click();
  runTo(at(2007, 4, 10, 13, 0, 1));
  // The hour 12 with its 1.0 mm, stamped at its last minute.
  EXPECT_EQ(lines(QStringLiteral("rData.csv")).back(), QStringLiteral("2007/04/10,12:59,1.0,,,"));
  // The period 12:50-00 at second 1, as the wind screen writes it.
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")).back(), QStringLiteral("2007/04/10,12:50-00,3.0,1.5,東,0"));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("aData070410.tmp"))));
  EXPECT_EQ(obs().CmdState, 0);
  EXPECT_FALSE(obs().UryouChk());
}

// A cut at any write of a close that ends the rain hour and a wind period
// at once: the wind period's record is made a second later, and nothing
// else of the close (the hour's record, the clock, the alarm lines of the
// closing second and minute) goes on disk before it. The start after a cut
// either resumes before the close's end, or finds the period's record with
// the wind observed, and the screen's fill the hour's with its rain. Only
// the cut between the two records, as the hour's write begins, loses the
// hour, as a cut in any record's write loses it: nothing but the wind
// record claims the close then. Also while the rain data file is busy over
// the close (another window loads it): the hour's record waits for the
// file from the close on, and the wind records and alarm lines after it go
// on meanwhile.
TEST_F(WeatherTest, ACutAtAnyWriteOfACloseFindsItsRecords) {
  struct Case {
    int16_t aveTime;
    const char* before;  // the wind file's last record as the screen opens
    const char* period;  // the record of the period that ends at 13:00
    DateTime busyUntil;  // the rain data file busy until then
    DateTime until;      // the close's records are written by then
  } cases[] = {
      {1, "2007/04/10,12:58-59,1.0,0.5,北,0", "2007/04/10,12:59-00,", at(2007, 4, 10), at(2007, 4, 10, 13, 0, 3)},
      {10, "2007/04/10,12:40-50,1.0,0.5,北,0", "2007/04/10,12:50-00,", at(2007, 4, 10), at(2007, 4, 10, 13, 0, 3)},
      {1, "2007/04/10,12:58-59,1.0,0.5,北,0", "2007/04/10,12:59-00,", at(2007, 4, 10, 13, 1, 20),
       at(2007, 4, 10, 13, 2, 10)},
  };
  const QString hour = QStringLiteral("2007/04/10,12:59,1.0,,,");
  const DateTime end = at(2007, 4, 10, 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aveTime);
    SCOPED_TRACE(c.busyUntil.standardText().toStdString());
    if (obs().isOpen()) obs().Form_Unload();
    QFile::remove(recordsEndFile());
    for (const char* f : {"rLog.csv", "aLog.csv", "aData070410.tmp"}) QFile::remove(path(QString::fromLatin1(f)));
    SettingVars& v = vars();
    v.AveTime = c.aveTime;
    v.SekiAlarmOn[1] = 1;
    v.SekiAlarm1[1] = 0.5f;
    v.SekiAlarm2[1] = 5.0f;
    v.AnemoAlarm = {0.5f, 0.5f, 1.0f, 1.0f, 0.0f};
    writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/04/10,11:59,0.0,,,")});
    writeFile(QStringLiteral("aData0704.csv"), {QString::fromUtf8(c.before)});
    clockAt(at(2007, 4, 10, 12, 59, 30));
    store->map["DemoDate"] = prgClock().now().standardText();
    open();
    ASSERT_EQ(obs().MeaFlag(), 1);
    // A new peak every second.
    samples->next = [](const DateTime& t) { return WindSample{float(t.secs() % 1000) / 10.0f, 4}; };
    obs().cmdPals_Click();
    obs().cmdPals_Click();
    tvtest::CutsAtEveryWrite cuts(tmp.path(), *store);
    while (prgClock().now() < c.until) {
      fileVars().FileBusy = prgClock().now() < c.busyUntil ? -1 : 0;
      obs().timTime_Timer();
      cuts.cut();
    }
    ASSERT_EQ(fileVars().FileBusy, 0);
    const auto periodObserved = [&] {
      for (const QString& l : lines(QStringLiteral("aData0704.csv")))
        if (l.startsWith(QString::fromUtf8(c.period))) return !l.contains(QStringLiteral("カーム"));
      return false;
    };
    const auto logsOfTheClose = [&] {
      return lines(QStringLiteral("rLog.csv")).join(u'|').contains(QStringLiteral("\"12:59\"")) ||
             lines(QStringLiteral("aLog.csv")).join(u'|').contains(QStringLiteral("\"13:00:00\""));
    };
    // The hour's record in the data file, or waiting for it.
    const auto hourKept = [&] {
      return lines(QStringLiteral("rData.csv")).contains(hour) ||
             waitingRecords().records(v.DataFile[0], RecordFile::RainData).contains(hour);
    };
    ASSERT_TRUE(periodObserved());
    ASSERT_TRUE(lines(QStringLiteral("rData.csv")).contains(hour));
    ASSERT_TRUE(lines(QStringLiteral("rLog.csv")).join(u'|').contains(QStringLiteral("\"12:59\"")));
    ASSERT_TRUE(lines(QStringLiteral("aLog.csv")).join(u'|').contains(QStringLiteral("\"13:00:00\"")));
    obs().Form_Unload();
    int past = 0, between = 0;
    for (int n = 0; n < cuts.count(); ++n) {
      SCOPED_TRACE(n);
      if (cuts.startAfter(n) < end) continue;
      ++past;
      EXPECT_TRUE(periodObserved());
      if (!hourKept()) {
        ++between;
        EXPECT_FALSE(logsOfTheClose());
        EXPECT_LT(GetDemoDate(), end);
        continue;
      }
      open();
      EXPECT_TRUE(lines(QStringLiteral("rData.csv")).contains(hour));
      obs().Form_Unload();
    }
    EXPECT_GT(past, 0) << "a cut after the close";
    EXPECT_LE(between, 1);
  }
}

// The rain side counts the hours on disk from before the opening as the rain
// screen does: 3.0 mm in the hour ending 23:59, a day's level-1 alarm at
// 2.0 mm, one press at 09:00: the alarm rises once at the first close.
// The rain side counts every hour on disk once, wherever and however it
// stands, as the rain screen does: a past hour typed at the end, a file
// sorted newest first, a header row (told once by the box of a load that
// skipped lines), and the hour that waits for a file whose folder is away
// (told by its box). The fill writes no hour the file holds.
TEST_F(WeatherTest, TheRainSidesLongerTotalsCountTheHoursOnDiskFromBeforeTheOpening) {
  SettingVars& v = vars();
  v.DispPeriod = {10, 60, 1440, 0, 0, 0, 0, 0, 0, 0};
  v.DispPeriodCnt = 3;
  v.SekiAlarmOn[3] = 1;
  v.SekiAlarm1[3] = 2.0f;
  v.SekiAlarm2[3] = 0.0f;
  v.MailFlag[0] = -1;
  QStringList hours = {QStringLiteral("2007/04/10,22:59,0.0,,,"), QStringLiteral("2007/04/10,23:59,3.0,,,")};
  for (int h = 0; h <= 8; ++h) hours << rainHourRecord(at(2007, 4, 11), h, 59, 0.0f);
  QStringList reversed = hours;
  std::reverse(reversed.begin(), reversed.end());
  const QString typed = QStringLiteral("2007/03/01,10:59,0.0,,,");
  const struct {
    const char* name;
    QStringList lines;
    bool folderAway;  // the hour of 23:59 waits for the file instead
    QString box;      // the start of the one box ("" none)
  } cases[] = {
      {"the hours on disk", hours, false, {}},
      {"a past hour typed at the end", hours + QStringList{typed}, false, {}},
      {"a file sorted newest first", reversed, false, {}},
      {"a header row", QStringList{QStringLiteral("日付,時刻,雨量,,,")} + hours, false,
       QStringLiteral("このﾌｧｲﾙには読み込めない行があります。")},
      {"the data file's folder away", {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name).replace(u' ', u'_').replace(u'\'', u'_');
    v.DataFile[0] = c.folderAway ? path(name + QStringLiteral("/rData.csv")) : path(name + QStringLiteral(".csv"));
    v.LogFile[0] = path(name + QStringLiteral(".log"));
    clockAt(at(2007, 4, 11, 9, 0, 0));
    if (c.folderAway)
      waitingRecords().keep(v.DataFile[0], RecordFile::RainData, {QStringLiteral("2007/04/10,23:59,3.0,,,")},
                            ErrPathNotFound);
    else
      ASSERT_EQ(writeLinesAtomic(v.DataFile[0], c.lines), 0);
    writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/11,08:50-00,0.0,0.0,カーム,0")});
    notifier->ons.clear();
    notifier->mails.clear();
    messages->clear();
    open();
    ASSERT_EQ(obs().MeaFlag(), 1);
    obs().cmdPals_Click();
    runTo(at(2007, 4, 11, 9, 3, 1));
    tvtest::runQueuedCalls();
    EXPECT_FLOAT_EQ(obs().rain.SekiTotal[1], 0.5f);
    EXPECT_FLOAT_EQ(obs().rain.SekiTotal[2], 0.5f);
    EXPECT_FLOAT_EQ(obs().rain.SekiTotal[3], 3.5f);
    EXPECT_EQ(readAllLines(v.LogFile[0]),
              QStringList{QStringLiteral("#2007-04-11#,\"09:00\",\"3.5\",\"24時間\",\"1次\",\"積算\"")});
    ASSERT_FALSE(notifier->ons.isEmpty());
    EXPECT_EQ(notifier->ons.back().text, QStringLiteral("積算 1次 24時間\r\n"));
    EXPECT_EQ(notifier->mails, QStringList{QStringLiteral("rain 09:00 積算1次警報  24時間  3.5mm\r\n")});
    if (c.folderAway) {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    } else {
      // Nothing filled: the file holds every hour up to the start.
      EXPECT_EQ(readAllLines(v.DataFile[0]), c.lines);
      ASSERT_EQ(messages->shown.size(), c.box.isEmpty() ? 0 : 1);
      if (!c.box.isEmpty()) {
        EXPECT_TRUE(messages->shown[0].text.startsWith(c.box));
        EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("(最初の行: 1行目)")));
      }
    }
    obs().Form_Unload();
    waitingRecords().clear();
  }
}

TEST_F(WeatherTest, AlarmTextJoinsRainAndWindAndKeepsAcknowledgedStates) {
  SettingVars& v = vars();
  v.SekiAlarmOn[1] = 1;
  v.SekiAlarm1[1] = 1.0f;
  v.SekiAlarm2[1] = 2.0f;
  v.AnemoAlarm = {20.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  clockAt(at(2007, 4, 10, 12, 55, 30));
  open();
  for (int i = 0; i < 4; ++i) obs().cmdPals_Click();
  // The minute closes at second 0; the alarm window follows at the next
  // second.
  runTo(at(2007, 4, 10, 12, 56, 1));
  ASSERT_FALSE(notifier->ons.isEmpty());
  EXPECT_EQ(notifier->ons.back().source, AlarmSource::Weather);
  EXPECT_EQ(notifier->ons.back().text, QStringLiteral("積算 2次 10分\r\n"));
  EXPECT_EQ(notifier->ons.back().alm, 1);
  EXPECT_EQ(app().RainAlarmState[1][0][1], 3);
  // A wind alarm beside it: both lines, one call.
  samples->next = [](const DateTime&) { return WindSample{25.0f, 0}; };
  obs().timTime_Timer();
  EXPECT_EQ(notifier->ons.back().text, QStringLiteral("積算 2次 10分\r\n瞬間 1次 25.0 m/s\r\n"));
  EXPECT_EQ(notifier->ons.back().cnt, 2);
  // Acknowledged: the states stay 2 while the values stay high, the lines go.
  runAlarmAcknowledgeHooks();
  for (auto& slot : app().RainAlarmState)
    for (auto& kind : slot)
      for (int16_t& level : kind)
        if (level == 1 || level == 3) level = 2;
  const int ons = notifier->ons.size();
  runTo(at(2007, 4, 10, 12, 57, 5));
  EXPECT_EQ(app().RainAlarmState[1][0][1], 2);
  EXPECT_EQ(obs().wind.AnemoAlarmState[0], 2);
  EXPECT_EQ(notifier->ons.size(), ons);
  EXPECT_FALSE(notifier->shown) << notifier->offs << " " << obs().LastAlarmText.toStdString();
}

TEST_F(WeatherTest, AlarmLogRecordsOfBothSidesWaitForAFailedWriteAndAreWrittenOnceInOrder) {
  SettingVars& v = vars();
  v.SekiAlarmOn[1] = 1;
  v.SekiAlarm1[1] = 1.0f;
  v.SekiAlarm2[1] = 2.0f;
  v.AnemoAlarm = {20.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  v.LogFile = {path(QStringLiteral("gone/rLog.csv")), path(QStringLiteral("gone/aLog.csv"))};
  clockAt(at(2007, 4, 10, 12, 55, 30));
  open();
  for (int i = 0; i < 4; ++i) obs().cmdPals_Click();
  runTo(at(2007, 4, 10, 12, 56, 1));            // the rain minute 12:55: a record
  samples->next = [](const DateTime&) { return WindSample{25.0f, 0}; };
  obs().timTime_Timer();                         // a wind record
  samples->next = [](const DateTime&) { return WindSample{27.0f, 0}; };
  obs().timTime_Timer();                         // a higher one
  EXPECT_EQ(obs().unwrittenRainLog().size(), 1);
  EXPECT_EQ(obs().unwrittenWindLog().size(), 2);
  tvtest::runQueuedCalls();
  // One box for each log, naming it and what waits.
  ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2);
  EXPECT_TRUE(messages->shown[0].text.contains(QDir::toNativeSeparators(v.LogFile[0])));
  EXPECT_TRUE(messages->shown[0].text.endsWith(QStringLiteral("書き込みを待っている警報ﾛｸﾞ: 2007/04/10 12:55")));
  EXPECT_TRUE(messages->shown[1].text.contains(QDir::toNativeSeparators(v.LogFile[1])));
  EXPECT_TRUE(messages->shown[1].text.contains(QStringLiteral("書き込みを待っている警報ﾛｸﾞ: 2件 (最初 ")));
  // The folder comes back: the rain record goes with the next minute's
  // close, the wind records with the next try, a wind period (ten minutes)
  // after the last one at the latest; each once, in order.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
  runTo(at(2007, 4, 10, 12, 57, 5));
  EXPECT_TRUE(obs().unwrittenRainLog().isEmpty());
  runTo(at(2007, 4, 10, 13, 6, 5));
  EXPECT_TRUE(obs().unwrittenRainLog().isEmpty());
  EXPECT_TRUE(obs().unwrittenWindLog().isEmpty());
  const QStringList rainLog = lines(QStringLiteral("gone/rLog.csv"));
  const QStringList windLog = lines(QStringLiteral("gone/aLog.csv"));
  ASSERT_EQ(rainLog.size(), 1);
  EXPECT_TRUE(rainLog[0].startsWith(QStringLiteral("#2007-04-10#,\"12:55\"")));
  ASSERT_EQ(windLog.size(), 2);
  EXPECT_TRUE(windLog[0].contains(QStringLiteral("\"25.0\"")));
  EXPECT_TRUE(windLog[1].contains(QStringLiteral("\"27.0\"")));
  tvtest::runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2);
}

// The rain screen and the combined screen write the same rain data file
// and rain log: what waited when the rain screen closed is written by the
// combined screen, once, in order; its fill lists the waiting hour with its
// rain.
TEST_F(WeatherTest, RecordsTheRainScreenLeftWaitingAreWrittenByTheCombinedScreen) {
  SettingVars& v = vars();
  v.SekiAlarmOn[1] = 1;
  v.SekiAlarm1[1] = 1.0f;
  v.SekiAlarm2[1] = 5.0f;
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2026/12/12,08:59,0.0,,,")});
  writeFile(QStringLiteral("aData2612.csv"), {QStringLiteral("2026/12/12,10:00-10,1.0,1.0,北,0")});
  clockAt(at(2026, 12, 12, 9, 0, 0));
  {
    RainObservation rain;
    rain.randomIntensity = [] { return 0; };
    ASSERT_TRUE(rain.FirstDataLoad());
    rain.mnuFileMeaStart_Click();
    tvtest::WriteLimit full(QFileInfo(v.DataFile[0]).size());
    while (prgClock().now() < at(2026, 12, 12, 9, 30, 0)) rain.timRs_Timer();
    for (int i = 0; i < 5; ++i) rain.cmdPals_Click();   // 2.5 mm in ten minutes: an alarm record at 09:30
    while (prgClock().now() < at(2026, 12, 12, 10, 0, 0)) rain.timRs_Timer();
    tvtest::runQueuedCalls();
    ASSERT_EQ(rain.unwrittenHours().size(), 1u);
    ASSERT_EQ(rain.unwrittenLogRecords().size(), 1);
    rain.mnuFileMeaStop_Click();
    ASSERT_FALSE(rain.isOpen());
  }
  EXPECT_EQ(lines(QStringLiteral("rData.csv")), QStringList{"2026/12/12,08:59,0.0,,,"});
  clockAt(at(2026, 12, 12, 10, 20, 30));
  open();
  ASSERT_EQ(obs().MeaFlag(), 1);
  EXPECT_EQ(lines(QStringLiteral("rData.csv")),
            (QStringList{"2026/12/12,08:59,0.0,,,", "2026/12/12,09:59,2.5,,,"}));
  EXPECT_EQ(obs().rainList.text(2, 4), QStringLiteral("09"));
  EXPECT_EQ(obs().rainList.text(2, 5), QStringLiteral("2.5"));
  runTo(at(2026, 12, 12, 10, 21, 15));   // the first minute's close
  EXPECT_EQ(lines(QStringLiteral("rLog.csv")).join(u'|').toStdString(),
            QStringLiteral("#2026-12-12#,\"09:30\",\"2.5\",\"10分\",\"1次\",\"積算\"").toStdString());
  EXPECT_TRUE(obs().unwrittenRainLog().isEmpty());
}

TEST_F(WeatherTest, AlarmMessageLinesCountAcknowledgedStates) {
  RainEngine e;
  e.alarmStyle = RainAlarmStyle::Combined;
  e.clearAlarmStates();
  struct Case {
    int16_t s1, s2, r1, r2;
    int minutes;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 60, "積算 2次 1時間\r\n"},
      {1, 0, 0, 1, 10, "積算 1次 連続 2次 10分\r\n"},
      {0, 1, 0, 3, 30, "積算 連続 2次 30分\r\n"},
      {2, 0, 1, 0, 90, "積算 連続 1次 1.5時間\r\n"},
  };
  for (const Case& c : cases) {
    e.states()[1][0][0] = c.s1;
    e.states()[1][0][1] = c.s2;
    e.states()[1][1][0] = c.r1;
    e.states()[1][1][1] = c.r2;
    EXPECT_EQ(e.AlarmMsgMake(1, c.minutes), QString::fromUtf8(c.text));
  }
  // The rain screen names raised states only.
  e.alarmStyle = RainAlarmStyle::RainScreen;
  EXPECT_EQ(e.AlarmMsgMake(1, 90), QStringLiteral("連続 1次 1.5時間\r\n"));
  e.clearAlarmStates();
}

TEST_F(WeatherTest, AnAcknowledgedOrShownStateIsKeptByTheCombinedStyle) {
  vars().DispPeriod = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  vars().DispPeriodCnt = 1;
  for (const RainAlarmStyle style : {RainAlarmStyle::RainScreen, RainAlarmStyle::Combined}) {
    RainEngine e;
    e.alarmStyle = style;
    e.clearAlarmStates();
    e.states()[1][0][1] = 3;
    e.AlarmChk(5.0f, 1.0f, 2.0f, 1, 0);
    EXPECT_EQ(e.states()[1][0][1], style == RainAlarmStyle::Combined ? 3 : 1);
    e.clearAlarmStates();
  }
}

TEST_F(WeatherTest, ReportsPrintThroughTheGraphSideAndAFailureLeavesObserving) {
  int checks = 0;
  rainAutoPrintCheck() = [&](const ListGrid&, ChildWindow*, RainReportMarks& marks) {
    ++checks;
    marks.daily = false;
    throw 1;  // a print that fails
  };
  clockAt(at(2007, 4, 10, 8, 1, 58));
  open();
  EXPECT_ANY_THROW(obs().timTime_Timer());
  rainAutoPrintCheck() = [&](const ListGrid&, ChildWindow*, RainReportMarks&) { ++checks; };
  runTo(at(2007, 4, 10, 8, 2, 10));
  EXPECT_EQ(obs().MeaFlag(), 1);
  EXPECT_GT(checks, 5);
  rainAutoPrintCheck() = {};
}

TEST_F(WeatherTest, StopAnsweredNoKeepsObservingAndYesCloses) {
  clockAt(at(2007, 4, 10, 12, 0, 0));
  open();
  messages->answers = {MsgNo};
  obs().mnuFileMeaStop_Click();
  EXPECT_EQ(obs().MeaFlag(), 1);
  EXPECT_TRUE(obs().timerOn);
  messages->answers = {MsgYes};
  obs().mnuFileMeaStop_Click();
  EXPECT_FALSE(obs().isOpen());
  EXPECT_EQ(app().RainDataCnt, 0);
  EXPECT_EQ(app().AnemoDataCnt, 0);
  EXPECT_EQ(messages->shown.back().title, QStringLiteral("雨量観測"));
}

TEST_F(WeatherTest, UryouChkLooksAtTheLastSixtyMinutes) {
  clockAt(at(2007, 4, 10, 12, 0, 30));
  open();
  EXPECT_TRUE(obs().UryouChk());
  obs().cmdPals_Click();
  runTo(at(2007, 4, 10, 12, 1, 0));
  EXPECT_FALSE(obs().UryouChk());
  runTo(at(2007, 4, 10, 12, 59, 59));
  EXPECT_FALSE(obs().UryouChk());
  runTo(at(2007, 4, 10, 13, 1, 0));
  EXPECT_TRUE(obs().UryouChk());
}

TEST_F(WeatherTest, WeekSoakWritesEveryHourAndPeriodOnceInOrder) {
  SettingVars& v = vars();
  v.SekiAlarmOn[1] = 1;
  v.SekiAlarm1[1] = 1.0f;
  v.AnemoAlarm = {0.0f, 0.0f, 30.0f, 0.0f, 0.0f};
  writeFile(QStringLiteral("rData.csv"), {QStringLiteral("2007/04/27,23:59,0.0,,,")});
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/27,23:50-00,0.0,0.0,カーム,0")});
  clockAt(at(2007, 4, 28, 0, 0, 30));
  open();
  samples->next = [](const DateTime& t) {
    return WindSample{t.hour() == 12 && t.minute() < 5 ? 35.0f : 2.0f, int16_t(t.minute() % 16)};
  };
  const DateTime end = at(2007, 5, 5, 0, 0, 30);
  int raisedRain = 0;
  while (prgClock().now() < end) {
    const DateTime now = prgClock().now();
    if (now.hour() == 6 && now.minute() == 0 && now.second() == 30) {
      for (int i = 0; i < 4; ++i) obs().cmdPals_Click();
      ++raisedRain;
    }
    obs().timTime_Timer();
  }
  EXPECT_EQ(obs().MeaFlag(), 1);
  // Hourly rain records: 24 per day for 7 days, in order, each once.
  const QStringList rain = lines(QStringLiteral("rData.csv"));
  ASSERT_EQ(rain.size(), 1 + 7 * 24);
  for (int i = 1; i < rain.size(); ++i) ASSERT_LT(rain[i - 1].left(16), rain[i].left(16)) << i;
  // Wind periods: April's file and May's, 6 per hour, in order, each once.
  const QStringList april = lines(QStringLiteral("aData0704.csv"));
  const QStringList may = lines(QStringLiteral("aData0705.csv"));
  EXPECT_EQ(april.size() + may.size(), 1 + 7 * 144);
  for (const QStringList& f : {april, may})
    for (int i = 1; i < f.size(); ++i) ASSERT_LT(f[i - 1].left(16), f[i].left(16)) << i;
  // Alarms raised and cleared on both sides, through the one source.
  int rainLines = 0, windLines = 0;
  for (const Notifier::On& o : notifier->ons) {
    EXPECT_EQ(o.source, AlarmSource::Weather);
    rainLines += o.text.contains(QStringLiteral("積算")) ? 1 : 0;
    windLines += o.text.contains(QStringLiteral("瞬間")) ? 1 : 0;
  }
  EXPECT_EQ(rainLines, raisedRain);
  EXPECT_GE(windLines, 7);
  EXPECT_FALSE(notifier->shown);
  EXPECT_EQ(lines(QStringLiteral("aLog.csv")).isEmpty(), false);
}

}  // namespace
