// The rain screen and the wind screen observing side by side, each writing
// its own files on the one program clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "common/app_state.h"
#include "platform/datetime.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "support/clock_runs.h"
#include "support/close_cuts.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "wind/wind_engine.h"
#include "wind/wind_observation.h"

using namespace tv;

namespace {

using tvtest::at;

class FiveMetres : public WindSource {
 public:
  WindSample sample(const DateTime&) override { return {5.0f, 4}; }
};

class RainBesideWindTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    observeRainAndWind(QStringLiteral("wLog.csv"));
    rain.randomIntensity = [] { return 7; };
  }
  void TearDown() override {
    if (rain.isOpen()) rain.Form_Unload();
    if (wind && wind->isOpen()) wind->Form_Unload();
    wind.reset();
    ProgramTest::TearDown();
  }
  void openRain() {
    ASSERT_TRUE(rain.FirstDataLoad());
    rain.mnuFileMeaStart_Click();
  }
  void openWind() {
    wind = std::make_unique<WindObservation>();
    wind->setSource(std::make_unique<FiveMetres>());
    ASSERT_TRUE(wind->AnemoInit());
    wind->AnemoDataLoad();
    ASSERT_TRUE(wind->MeaFlag());
    wind->mnuFileMeaStart_Click();
  }
  // The two timers as they run: three rain ticks (100 ms) to a wind
  // tick (300 ms).
  void tick() {
    for (int i = 0; i < 3; ++i) rain.timRs_Timer();
    wind->timTime_Timer();
  }
  QStringList rainLines() { return readAllLines(vars().DataFile[0]); }

  RainObservation rain;
  std::unique_ptr<WindObservation> wind;
};

// A cut at any write while the rain screen closes its hour beside the wind
// screen, whose period records and hourly clock claim the times after the
// hour: the start after it either resumes before the hour's end, or the
// rain screen's fill finds the hour with the rain observed, never a 0.0.
// Also while the rain data file is busy over the close (another window
// loads it): the wind screen writes on meanwhile.
TEST_F(RainBesideWindTest, ACutAtAnyWriteFindsTheRainHour) {
  struct Case {
    const char* name;
    DateTime busyUntil;  // the rain data file busy until then
  } cases[] = {
      {"the file free", at(2026, 12, 12, 9)},
      {"the file busy over the close", at(2026, 12, 12, 10, 1, 20)},
  };
  const QString hour = QStringLiteral("2026/12/12,09:59,1.0,,,");
  const DateTime end = at(2026, 12, 12, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (rain.isOpen()) rain.Form_Unload();
    if (wind && wind->isOpen()) wind->Form_Unload();
    QFile::remove(recordsEndFile());
    for (const char* f : {"rLog.csv", "wLog.csv", "aData2612.csv", "aData261212.tmp"})
      QFile::remove(path(QString::fromLatin1(f)));
    ASSERT_EQ(writeLinesAtomic(vars().DataFile[0], {QStringLiteral("2026/12/12,08:59,0.0,,,")}), 0);
    prgClock().restore(at(2026, 12, 12, 9, 50));
    store->map["DemoDate"] = prgClock().now().standardText();
    openRain();
    openWind();
    while (prgClock().now() < at(2026, 12, 12, 9, 59, 20)) tick();
    rain.cmdPals_Click();
    rain.cmdPals_Click();
    tvtest::CutsAtEveryWrite cuts(tmp.path(), *store);
    while (prgClock().now() < at(2026, 12, 12, 10, 2, 10)) {
      fileVars().FileBusy = prgClock().now() < c.busyUntil ? -1 : 0;
      tick();
      cuts.cut();
    }
    ASSERT_EQ(fileVars().FileBusy, 0);
    ASSERT_TRUE(rainLines().contains(hour));
    rain.Form_Unload();
    wind->Form_Unload();
    int past = 0;
    for (int n = 0; n < cuts.count(); ++n) {
      SCOPED_TRACE(n);
      if (cuts.startAfter(n) < end) continue;
      ++past;
      openRain();
      EXPECT_TRUE(rainLines().contains(hour));
      rain.Form_Unload();
    }
    EXPECT_GT(past, 0) << "a cut after the close";
  }
}

// A file where the state folder should be: no state file (the records'
// end, the journal of waiting records) can be kept. It is told once, as
// the folder it keeps from being made, whether it was there at the start
// or came while the screens observe, and not again by each record's save
// for as long as it stays; once it is gone, the records' end is kept
// again. Records that wait (their data folder gone too) are told in their
// own box, which names the same cause for the journal.
TEST_F(RainBesideWindTest, AFileWhereTheStateFolderShouldBeIsToldOnce) {
  // The test's own state home, and the run's journal kept there, set
  // back however the test ends.
  struct StateHome {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    ~StateHome() {
      qputenv("XDG_STATE_HOME", saved);
      waitingRecords() = WaitingRecords(waitingRecordsStateFile());
    }
  } home;
  qputenv("XDG_STATE_HOME", QFile::encodeName(path(QStringLiteral("state"))));
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("state"))));
  waitingRecords() = WaitingRecords(waitingRecordsStateFile());
  const QString data = path(QStringLiteral("data")), away = path(QStringLiteral("away"));
  ASSERT_TRUE(QDir().mkpath(data));
  vars().DataFile[0] = data + QStringLiteral("/rData.csv");
  const QString folderFault = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 同じ名前のﾌｧｲﾙがあります。")
                                  .arg(QDir::toNativeSeparators(stateFolderPath()));
  // Observes with both screens until 'until', showing the boxes as the
  // event loop would.
  const auto observe = [&](const DateTime& until) {
    while (prgClock().now() < until) {
      tick();
      tvtest::runQueuedCalls();
    }
  };
  struct Case {
    const char* name;
    bool atStart;  // the file is there when the program starts, else it comes after the screens opened
    QString after;  // what the box says after the folder's line
  } cases[] = {
      {"there at the start", true, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの時刻は、設定の時刻とﾃﾞｰﾀﾌｧｲﾙの記録から再開しました。")},
      {"come while observing", false, QStringLiteral("最新の記録の時刻 2026/12/12 10:00:00 を保存できません。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (rain.isOpen()) rain.Form_Unload();
    if (wind && wind->isOpen()) wind->Form_Unload();
    QDir(stateFolderPath()).removeRecursively();
    QFile::remove(stateFolderPath());
    for (const char* f : {"data/rData.csv", "aData2612.csv", "aData261212.tmp"}) QFile::remove(path(QString::fromLatin1(f)));
    ASSERT_EQ(writeLinesAtomic(vars().DataFile[0], {QStringLiteral("2026/12/12,08:59,0.0,,,")}), 0);
    store->map["DemoDate"] = at(2026, 12, 12, 9, 50).standardText();
    if (c.atStart) tvtest::writeBytes(stateFolderPath(), "x");
    tvtest::killAndStart();
    messages->clear();
    openRain();
    openWind();
    if (!c.atStart) {
      observe(at(2026, 12, 12, 9, 55));
      ASSERT_TRUE(messages->shown.isEmpty());
      QDir(stateFolderPath()).removeRecursively();
      tvtest::writeBytes(stateFolderPath(), "x");
    }
    // Three hours of observing: hourly closes, wind periods and days' files.
    observe(at(2026, 12, 12, 12, 58));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(folderFault + QStringLiteral("\r\n") + c.after))
        << messages->shown[0].text.toStdString();
    EXPECT_FALSE(messages->shown[0].text.contains(fileErrorText(ErrPathNotFound)));
    EXPECT_TRUE(rainLines().contains(QStringLiteral("2026/12/12,11:59,0.0,,,"))) << "the records are written";
    // Its data folder gone too: the hour waits, in a box of its own that
    // names the folder in the state folder's way as what keeps the journal
    // from being written.
    ASSERT_TRUE(QDir().rename(data, away));
    observe(at(2026, 12, 12, 13, 3));
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[1].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
    EXPECT_TRUE(messages->shown[1].text.contains(QStringLiteral("書き込みを待っているﾃﾞｰﾀを保存できません。\r\n") +
                                                 folderFault))
        << messages->shown[1].text.toStdString();
    ASSERT_TRUE(QDir().rename(away, data));
    // Moved away: the next record's end is kept, and nothing more is told.
    ASSERT_TRUE(QFile::remove(stateFolderPath()));
    observe(at(2026, 12, 12, 14, 0, 30));
    EXPECT_EQ(messages->shown.size(), 2);
    const auto kept = DateTime::parse(QString::fromUtf8(tvtest::readBytes(recordsEndFile())).trimmed());
    ASSERT_TRUE(kept.has_value());
    EXPECT_GE(*kept, at(2026, 12, 12, 14));
  }
}

}  // namespace
