#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <random>
#include <set>

#include "common/app_state.h"
#include "common/gap_fill.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "rain_support.h"
#include "shell/menu_rules.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/registry.h"
#include "storage/rain_data_file.h"
#include "storage/record_append.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/write_faults.h"
#include "common/list_grid.h"
#include "support/close_cuts.h"
#include "support/files.h"
#include "support/held_box.h"
#include "support/memory_port.h"
#include "support/unreadable_file.h"
#include "support/waiting_state.h"
#include "support/write_limit.h"
#include "support/write_watch.h"

using namespace tv;
using namespace tvtest;

namespace {

QStringList fileLines(const QString& path) { return readAllLines(path); }

const QString kStop = QStringLiteral("観測を停止して観測画面を終了してもよろしいですか？");

class RainCycleTest : public tvtest::RainTest {
 protected:
  void SetUp() override {
    RainTest::SetUp();
    SettingVars& v = vars();
    v.DataFile[0] = path(QStringLiteral("rData.csv"));
    v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
    v.AutoSave = {1, 1, 1, 1};
    v.DataTitle[0] = QStringLiteral("雨量データ");
    setPeriods({10, 60});
    obs.randomIntensity = [] { return 7; };
  }
  void clockAt(const DateTime& t) { prgClock().restore(t); }
  // Loads the screen and starts observing.
  void start() {
    ASSERT_TRUE(obs.FirstDataLoad());
    obs.mnuFileMeaStart_Click();
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) obs.timRs_Timer();
  }
  // Ticks until the program clock shows t.
  void runTo(const DateTime& t) {
    while (prgClock().now() < t) obs.timRs_Timer();
  }
  void press(int n) {
    for (int i = 0; i < n; ++i) obs.cmdPals_Click();
  }
  QStringList dataLines() { return fileLines(vars().DataFile[0]); }
  QStringList logLines() { return fileLines(vars().LogFile[0]); }

  RainObservation obs;
};

TEST_F(RainCycleTest, PulsesOfAMinuteEnterTheRingAtItsClose) {
  clockAt(at(2004, 5, 1, 10, 0, 5));
  start();
  EXPECT_EQ(obs.caption, QStringLiteral("雨量観測画面 (ｵﾝﾗｲﾝ)"));
  press(1);  // before the first tick: counts for the first minute
  tick();
  EXPECT_EQ(prgClock().now(), at(2004, 5, 1, 10, 0, 10));
  press(2);
  EXPECT_EQ(obs.pulseText, QStringLiteral("1.5"));
  runTo(at(2004, 5, 1, 10, 0, 50));
  EXPECT_EQ(obs.pulseText, QStringLiteral("1.5"));
  const int before = obs.engine.MinutePos;
  tick();  // 10:01:00, the close
  EXPECT_EQ(obs.engine.MinutePos, before + 1);
  EXPECT_EQ(obs.engine.MinuteBuffer[static_cast<size_t>(obs.engine.MinutePos)], 1.5f);
  EXPECT_EQ(obs.pulseText, QStringLiteral("0.0"));
  EXPECT_EQ(obs.display.rows[1].text, QStringLiteral("1.5"));
  EXPECT_EQ(obs.display.rows[0].text, QStringLiteral("7"));
  EXPECT_EQ(obs.timeText, QStringLiteral("10:01:00"));
  EXPECT_EQ(obs.dateText, QStringLiteral("2004/05/01"));
}

TEST_F(RainCycleTest, TheHourlyRecordAtMidnightNamesTheDayThatEnded) {
  setAlarm(1, 0, 1.0f, 0.0f);
  vars().MailFlag[0] = -1;
  clockAt(at(2004, 5, 1, 23, 58, 0));
  start();
  EXPECT_EQ(notifier->logons, 1);
  dataLines();  // the fill wrote hours 0 to 22
  ASSERT_EQ(dataLines().size(), 23);
  runTo(at(2004, 5, 1, 23, 59, 10));
  press(3);
  runTo(at(2004, 5, 2, 0, 0, 0));
  ASSERT_EQ(dataLines().size(), 24);
  EXPECT_EQ(dataLines().last(), QStringLiteral("2004/05/01,23:59,1.5,,,"));
  EXPECT_EQ(obs.msfList.text(app().RainDataCnt, 3), QStringLiteral("01"));
  EXPECT_EQ(obs.msfList.text(app().RainDataCnt, 4), QStringLiteral("23"));
  // The mail of that close carries the minute that closed.
  ASSERT_EQ(notifier->mails.size(), 1);
  EXPECT_EQ(notifier->mails[0].date, at(2004, 5, 1));
  EXPECT_EQ(notifier->mails[0].time, QStringLiteral("23:59"));
  EXPECT_FALSE(notifier->mails[0].startEnabled);
  EXPECT_EQ(notifier->mails[0].text, QStringLiteral("積算1次警報  10分  1.5mm\r\n"));
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
}

TEST_F(RainCycleTest, MailIsSentAfterTheTickWhichGoesOnMeanwhile) {
  setAlarm(1, 0, 0.5f, 0.0f);
  vars().MailFlag[0] = -1;
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  int nested = 0;
  notifier->whileSending = [&] {
    const DateTime t = prgClock().now();
    obs.timRs_Timer();
    if (prgClock().now() != t) ++nested;
  };
  press(1);
  runTo(at(2004, 5, 1, 13, 1, 0));
  ASSERT_EQ(notifier->mails.size(), 1);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(notifier->mails[0].time, QStringLiteral("13:00"));
}

struct FillCase {
  const char* name;
  QString file;        // contents of the data file; "-" for no file
  DateTime clock;
  int16_t autoSave;
  QStringList added;   // records appended by the fill
  int32_t rows;        // rows of the hourly list
};

TEST_F(RainCycleTest, MissingHoursAreFilledUpToTheLastWholeHour) {
  const QString last21 = QStringLiteral("2004/05/03,21:59,1.0,,,\r\n");
  const FillCase cases[] = {
      {"no file, hour 3", "-", at(2004, 5, 1, 3, 10), 1,
       {"2004/05/01,00:59,0.0,,,", "2004/05/01,01:59,0.0,,,", "2004/05/01,02:59,0.0,,,"}, 3},
      {"empty file on the 1st at 00:xx", "", at(2004, 5, 1, 0, 30), 1, {}, 0},
      {"last record hour 21, clock 23:40", last21, at(2004, 5, 3, 23, 40), 1, {"2004/05/03,22:59,0.0,,,"}, 2},
      {"last record hour 22, clock 23:40", "2004/05/03,22:59,1.0,,,\r\n", at(2004, 5, 3, 23, 40), 1, {}, 1},
      {"reopened in hour 0 after hour 23", "2004/05/03,23:59,1.0,,,\r\n", at(2004, 5, 4, 0, 20), 1, {}, 1},
      {"across midnight", last21, at(2004, 5, 4, 1, 5), 1,
       {"2004/05/03,22:59,0.0,,,", "2004/05/03,23:59,0.0,,,", "2004/05/04,00:59,0.0,,,"}, 4},
      {"last month's last hour", "2004/04/30,23:59,0.5,,,\r\n", at(2004, 5, 1, 1, 0), 1,
       {"2004/05/01,00:59,0.0,,,"}, 2},
      {"saving off: the list only", last21, at(2004, 5, 4, 0, 0), 0, {}, 3},
      {"records after the clock", "2004/05/09,10:59,1.0,,,\r\n", at(2004, 5, 3, 12, 0), 1, {}, 1},
      {"a file of nothing but damaged lines is not continued", "garbage\r\nmore garbage\r\n", at(2004, 5, 3, 12, 0),
       1, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RainObservation o;
    const QString f = vars().DataFile[0];
    QFile::remove(f);
    if (c.file != QStringLiteral("-")) writeText(f, c.file);
    const QByteArray before = readBytes(f);
    vars().AutoSave[0] = c.autoSave;
    clockAt(c.clock);
    messages->clear();
    ASSERT_TRUE(o.FirstDataLoad());
    EXPECT_EQ(app().RainDataCnt, c.rows);
    QStringList added;
    const QByteArray after = readBytes(f);
    ASSERT_TRUE(after.startsWith(before));
    for (const QString& l : QString::fromLatin1(after.mid(before.size())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      added << l;
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(o.caption, QStringLiteral("雨量観測画面 (ｵﾌﾗｲﾝ)"));
    EXPECT_TRUE(o.MeaFlag());
    o.Form_Unload();
  }
}

// An opening reads its data file once: the list, the hour the fill goes on
// from, the hours the totals count and what the fill's append needs are
// learnt in the load's one read (the append then reads only the file's
// end). The fill and the totals are those of the hours on disk all the
// same: two years of hours, the last day's with 0.5 mm each, two hours to
// fill.
TEST_F(RainCycleTest, AnOpeningReadsItsDataFileOnce) {
  const DateTime first = at(2002, 5, 3);
  const DateTime lastDay = at(2004, 5, 2);
  QByteArray text;
  for (DateTime h = first; h <= lastDay.addSecs(23 * 3600); h = h.addSecs(3600))
    text += cp932::encode(rainHourRecord(h.datePart(), h.hour(), 59, h >= lastDay ? 0.5f : 0.0f)) + "\r\n";
  writeBytes(vars().DataFile[0], text);
  setPeriods({1440});
  clockAt(at(2004, 5, 3, 2, 10));
  const int64_t before = fileBytesRead();
  ASSERT_TRUE(obs.FirstDataLoad());
  const int64_t read = fileBytesRead() - before;
  EXPECT_LT(read, text.size() * 3 / 2) << "of " << text.size();
  EXPECT_EQ(dataLines().mid(dataLines().size() - 3),
            (QStringList{"2004/05/02,23:59,0.5,,,", "2004/05/03,00:59,0.0,,,", "2004/05/03,01:59,0.0,,,"}));
  obs.engine.UryouCalc();
  // The hours that end 02:59 .. 23:59 of the 2nd.
  EXPECT_FLOAT_EQ(obs.engine.SekiTotal[1], 11.0f);
}

TEST_F(RainCycleTest, EmptyFileFillsTheMonthFromItsFirstHour) {
  writeText(vars().DataFile[0], QString());
  clockAt(at(2004, 5, 3, 2, 40));
  ASSERT_TRUE(obs.FirstDataLoad());
  const QStringList lines = dataLines();
  ASSERT_EQ(lines.size(), 24 + 24 + 2);
  EXPECT_EQ(lines.first(), QStringLiteral("2004/05/01,00:59,0.0,,,"));
  EXPECT_EQ(lines.last(), QStringLiteral("2004/05/03,01:59,0.0,,,"));
  EXPECT_EQ(app().RainDataCnt, 50);
  EXPECT_EQ(obs.msfList.text(50, 4), QStringLiteral("01"));
  EXPECT_EQ(fileVars().LastDate, at(2004, 4, 30)) << "the fill does not move LastDate";
}

TEST_F(RainCycleTest, ADeferredHourlyCloseStillRecordsTheHourThatEnded) {
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  runTo(at(2004, 5, 1, 13, 30, 10));
  press(2);  // 1.0 mm in minute 13:30
  runTo(at(2004, 5, 1, 13, 59, 50));
  fileVars().FileBusy = -1;  // a file is being loaded
  tick();                    // 14:00:00: the close has to wait
  EXPECT_EQ(obs.HourPending, -1);
  EXPECT_EQ(dataLines().size(), 13);
  press(4);  // 2.0 mm in minute 14:00, which belongs to the next hour
  runTo(at(2004, 5, 1, 14, 0, 30));
  fileVars().FileBusy = 0;
  runTo(at(2004, 5, 1, 14, 1, 0));
  EXPECT_EQ(obs.HourPending, 0);
  ASSERT_EQ(dataLines().size(), 14);
  EXPECT_EQ(dataLines().last(), QStringLiteral("2004/05/01,13:59,1.0,,,"));
  // Busy across two hour ends: both hours, in order, once each.
  fileVars().FileBusy = -1;
  runTo(at(2004, 5, 1, 16, 10, 0));
  EXPECT_EQ(dataLines().size(), 14);
  fileVars().FileBusy = 0;
  tick(6);
  EXPECT_EQ(dataLines().mid(14), (QStringList{"2004/05/01,14:59,2.0,,,", "2004/05/01,15:59,0.0,,,"}));
  EXPECT_EQ(app().RainDataCnt, 16);
  runTo(at(2004, 5, 1, 17, 0, 0));
  EXPECT_EQ(dataLines().last(), QStringLiteral("2004/05/01,16:59,0.0,,,"));
}

// A file loaded elsewhere holds the hour's record back for the whole of
// its load, even when a shorter busy spell (a list copied in a tick) began
// and ended inside it.
TEST_F(RainCycleTest, AnHourEndingDuringAnotherLoadWaitsForTheWholeLoad) {
  clockAt(at(2004, 5, 1, 13, 59, 0));
  start();
  press(1);
  const int before = dataLines().size();
  QString text;
  for (int h = 0; h < 48; ++h) text += QStringLiteral("2004/04/%1,%2:59,0.0,,,\r\n").arg(29 + h / 24).arg(h % 24, 2, 10, QChar('0'));
  const QString other = path(QStringLiteral("other.csv"));
  writeText(other, text);
  struct Reader : RainLoadTarget {
    bool MeaFlag() const override { return true; }
    QProgressBar* pbrLoad() override { return nullptr; }
    ChildWindow* window() override { return nullptr; }
  } reader;
  int passes = 0;
  QList<int> linesWhileLoading;
  setProgressYield([&] {
    ++passes;
    if (passes == 1) {
      const FileBusyHold copy;
    }
    if (passes == 2) runTo(at(2004, 5, 1, 14, 0, 30));
    if (passes >= 2) linesWhileLoading << dataLines().size();
  });
  ListGrid grid;
  EXPECT_EQ(RainDataLoad(other, reader, 2, &grid), 48);
  resetProgressYield();
  ASSERT_FALSE(linesWhileLoading.isEmpty());
  for (int n : linesWhileLoading) EXPECT_EQ(n, before);
  EXPECT_EQ(obs.HourPending, -1);
  EXPECT_EQ(fileVars().FileBusy, 0);
  runTo(at(2004, 5, 1, 14, 1, 10));
  ASSERT_EQ(dataLines().size(), before + 1);
  EXPECT_EQ(dataLines().last(), QStringLiteral("2004/05/01,13:59,0.5,,,"));
}

TEST_F(RainCycleTest, ClosingWhileAnHourWaitsStillStoresIt) {
  clockAt(at(2004, 5, 1, 13, 59, 0));
  start();
  press(1);
  fileVars().FileBusy = -1;
  runTo(at(2004, 5, 1, 14, 0, 30));
  obs.Form_Unload();
  EXPECT_EQ(dataLines().last(), QStringLiteral("2004/05/01,13:59,0.5,,,"));
}

TEST_F(RainCycleTest, AlarmsShowLogAndQueueMail) {
  setPeriods({60, 10});
  setAlarm(1, 0, 12.5f, 50.0f);
  setAlarm(2, 1, 5.0f, 10.0f, 5);
  clockAt(at(2004, 5, 1, 13, 25, 0));
  start();
  press(25);  // 12.5 mm in minute 13:25
  runTo(at(2004, 5, 1, 13, 26, 0));
  EXPECT_EQ(logLines(), (QStringList{"#2004-05-01#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"",
                                     "#2004-05-01#,\"13:25\",\"12.5\",\"10分\",\"2次\",\"連続\""}));
  EXPECT_EQ(readBytes(vars().LogFile[0]).left(12), QByteArray("#2004-05-01#"));
  ASSERT_FALSE(notifier->ons.isEmpty());
  const auto& on = notifier->ons.last();
  EXPECT_EQ(on.alm, 1);
  EXPECT_EQ(on.cnt, 2);
  EXPECT_EQ(on.text, QStringLiteral("積算 1次 1時間\r\n連続 2次 10分\r\n"));
  // One mail for the minute, with both lines.
  ASSERT_EQ(notifier->mails.size(), 1);
  EXPECT_EQ(notifier->mails.last().text,
            QStringLiteral("積算1次警報  1時間  12.5mm\r\n連続2次警報  10分  12.5mm\r\n"));
  EXPECT_TRUE(app().AlarmMailText.isEmpty());
  EXPECT_EQ(obs.display.rows[1].box, vars().Alarm1Color[0]);
  // The same values again: nothing new is logged.
  tick(6);
  EXPECT_EQ(logLines().size(), 2);
  // Acknowledged alarms are not shown; when none is left the window closes.
  for (auto& slot : app().RainAlarmState)
    for (auto& kind : slot)
      for (int16_t& s : kind)
        if (s == 1) s = 2;
  const int offs = notifier->offs;
  tick(6);
  EXPECT_EQ(notifier->offs, offs + 1);
  // After five dry minutes the continuous total is 0 and its states clear.
  runTo(at(2004, 5, 1, 13, 32, 0));
  EXPECT_EQ(app().RainAlarmState[2][1][1], 0);
  EXPECT_EQ(app().RainAlarmState[1][0][0], 2);
}

TEST_F(RainCycleTest, TheLogMemoryAdvancesWhileLogSavingIsOff) {
  setPeriods({60});
  setAlarm(1, 0, 1.0f, 0.0f);
  vars().AutoSave[1] = 0;
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  press(4);
  runTo(at(2004, 5, 1, 13, 1, 0));  // 2.0: a new high, not written
  EXPECT_TRUE(logLines().isEmpty());
  vars().AutoSave[1] = 1;
  press(1);
  runTo(at(2004, 5, 1, 13, 2, 0));  // 2.5: above the remembered 2.0
  EXPECT_EQ(logLines(), (QStringList{"#2004-05-01#,\"13:01\",\"2.5\",\"1時間\",\"1次\",\"積算\""}));
}

TEST_F(RainCycleTest, StartAndStop) {
  vars().MailFlag[0] = -1;
  clockAt(at(2004, 5, 1, 13, 0, 0));
  ASSERT_TRUE(obs.FirstDataLoad());
  EXPECT_TRUE(obs.isOpen());
  EXPECT_TRUE(obs.MeaFlag());
  EXPECT_EQ(app().MeaFormBits & 1, 1);
  obs.mnuFileMeaStart_Click();
  EXPECT_FALSE(obs.menus().enabled(QStringLiteral("mnuFileMeaStart")));
  EXPECT_TRUE(obs.menus().enabled(QStringLiteral("mnuFileMeaStop")));
  EXPECT_FALSE(obs.menus().enabled(QStringLiteral("mnuFileOpen")));
  EXPECT_FALSE(toolBar().buttons[1].enabled);
  EXPECT_EQ(toolBar().buttons[15].toolTip, QStringLiteral("観測停止"));
  EXPECT_EQ(GetRainMea(), QStringLiteral("1"));
  // Asked to stop, the operator answers No: nothing changes.
  messages->answers.push_back(MsgNo);
  obs.mnuFileMeaStop_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kStop);
  EXPECT_EQ(messages->shown[0].style, 68);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("雨量観測"));
  EXPECT_TRUE(obs.MeaFlag());
  EXPECT_TRUE(obs.timerOn);
  EXPECT_EQ(notifier->logoffs, 0);
  // Yes: observing ends and the screen unloads.
  obs.mnuFileMeaStop_Click();
  EXPECT_FALSE(obs.MeaFlag());
  EXPECT_FALSE(obs.isOpen());
  EXPECT_FALSE(obs.timerOn);
  EXPECT_EQ(notifier->logoffs, 1);
  EXPECT_EQ(app().RainDataCnt, 0);
  EXPECT_EQ(app().MeaFormBits & 1, 0);
  EXPECT_TRUE(toolBar().buttons[1].enabled);
  EXPECT_EQ(GetRainMea(), QStringLiteral("0"));
  EXPECT_TRUE(obs.UryouChk()) << "a closed screen reads as idle";
}

TEST_F(RainCycleTest, CloseReasonsAndTheQuestion) {
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  messages->answers.push_back(MsgNo);
  EXPECT_FALSE(obs.Form_QueryUnload(CloseReason::User));
  EXPECT_TRUE(obs.Form_QueryUnload(CloseReason::Code));
  EXPECT_TRUE(obs.Form_QueryUnload(CloseReason::WithMain));
  EXPECT_EQ(messages->shown.size(), 1);
}

TEST_F(RainCycleTest, OpeningAgainWhileObservingOnlyBringsTheScreenForward) {
  clockAt(at(2004, 5, 1, 0, 30, 0));
  writeText(vars().DataFile[0], QString());
  start();
  EXPECT_EQ(app().RainDataCnt, 0);
  runTo(at(2004, 5, 1, 0, 40, 0));
  const int pos = obs.engine.MinutePos;
  EXPECT_FALSE(obs.FirstDataLoad());
  EXPECT_EQ(obs.engine.MinutePos, pos);
  EXPECT_TRUE(obs.MeaFlag());
}

TEST_F(RainCycleTest, ClosedWhileItsFileLoadsItStopsQuietly) {
  QStringList lines;
  for (int h = 0; h < 24; ++h) lines << QStringLiteral("2004/05/01,%1:59,0.5,,,").arg(h, 2, 10, QChar(u'0'));
  writeText(vars().DataFile[0], lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  clockAt(at(2004, 5, 3, 12, 0));
  QStringList captions;
  setProgressYield([&] {
    captions << obs.caption;
    if (captions.size() == 3) obs.Form_Unload();
  });
  EXPECT_FALSE(obs.FirstDataLoad());
  EXPECT_EQ(captions.first(), QStringLiteral("初期化中..."));
  EXPECT_FALSE(obs.isOpen());
  EXPECT_EQ(dataLines().size(), 24) << "nothing was filled";
  EXPECT_EQ(fileVars().FileBusy, 0);
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RainCycleTest, WriteFailuresShowOneMessageFromTheEventLoopAndLoseNothing) {
  clockAt(at(2004, 5, 1, 13, 0, 0));
  writeText(vars().DataFile[0], QStringLiteral("2004/05/01,12:59,1.0,,,\r\n"));
  start();
  const QByteArray stored = readBytes(vars().DataFile[0]);
  bool clockMoved = false;
  int ticksDuring = 0;
  messages->responder = [&](const tvtest::ShownMessage&) {
    // The box is shown outside the tick: a tick runs meanwhile.
    const DateTime t = prgClock().now();
    obs.timRs_Timer();
    clockMoved = prgClock().now() != t;
    ++ticksDuring;
    return int(MsgOK);
  };
  press(2);
  runTo(at(2004, 5, 1, 13, 59, 50));
  {
    tvtest::WriteLimit full(stored.size());
    tick();  // 14:00:00, the hourly close fails
  }
  EXPECT_TRUE(messages->shown.isEmpty()) << "nothing is shown from the tick";
  EXPECT_EQ(obs.messagesWaiting(), 1u);
  runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  // The message names the data file and the hour that waits.
  EXPECT_EQ(messages->shown.last().text,
            fileErrorText(61) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(vars().DataFile[0]) +
                QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2004/05/01 13:59") + stateFileFault(61));
  EXPECT_TRUE(clockMoved);
  EXPECT_EQ(ticksDuring, 1);
  EXPECT_EQ(readBytes(vars().DataFile[0]), stored);
  EXPECT_EQ(app().RainDataCnt, 2) << "the list keeps the hour";
  EXPECT_EQ(obs.unwrittenHours().size(), 1u);
  // Once the disk has room the hour that failed goes first.
  runTo(at(2004, 5, 1, 15, 0, 0));
  EXPECT_EQ(dataLines().mid(1), (QStringList{"2004/05/01,13:59,1.0,,,", "2004/05/01,14:59,0.0,,,"}));
  EXPECT_TRUE(obs.unwrittenHours().empty());
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
}

TEST_F(RainCycleTest, HoursAndAlarmRecordsOfAWriteFaultAreWrittenInOrderOnceItEnds) {
  setPeriods({60});
  setAlarm(1, 0, 1.0f, 0.0f);
  clockAt(at(2004, 5, 1, 12, 0, 0));
  writeText(vars().DataFile[0], QStringLiteral("2004/05/01,11:59,0.0,,,\r\n"));
  start();
  {
    // A full disk for three hours: no file can grow.
    tvtest::WriteLimit full(0);
    press(4);                           // 2.0 mm at 12:00: an alarm record
    runTo(at(2004, 5, 1, 12, 1, 0));
    press(2);                           // 3.0 mm at 12:01: a higher one
    runTo(at(2004, 5, 1, 15, 0, 0));    // hours 12, 13 and 14 close
  }
  EXPECT_EQ(dataLines(), QStringList{"2004/05/01,11:59,0.0,,,"});
  EXPECT_TRUE(logLines().isEmpty());
  EXPECT_EQ(obs.unwrittenHours().size(), 3u);
  EXPECT_EQ(obs.unwrittenLogRecords().size(), 2);
  EXPECT_EQ(app().RainDataCnt, 4);
  // The data file and the log are told apart, each naming what waits, and
  // each once: the retries of the same hour say nothing more. The records
  // are on disk nowhere (the state folder is full too): the records' end
  // does not claim them.
  runQueuedCalls();
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_FALSE(QFile::exists(recordsEndFile()));
  EXPECT_EQ(messages->shown[0].text, fileErrorText(61) + QStringLiteral("\r\n警報ﾛｸﾞﾌｧｲﾙ: ") +
                                         QDir::toNativeSeparators(vars().LogFile[0]) +
                                         QStringLiteral("\r\n書き込みを待っている警報ﾛｸﾞ: "
                                                        "2件 (最初 2004/05/01 12:00、最後 2004/05/01 12:01)") +
                                         stateFileFault(61));
  EXPECT_EQ(messages->shown[1].text, fileErrorText(61) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") +
                                         QDir::toNativeSeparators(vars().DataFile[0]) +
                                         QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: "
                                                        "3時間分 (最初 2004/05/01 12:59、最後 2004/05/01 14:59)") +
                                         stateFileFault(61));
  runTo(at(2004, 5, 1, 16, 0, 0));
  EXPECT_EQ(dataLines(), (QStringList{"2004/05/01,11:59,0.0,,,", "2004/05/01,12:59,3.0,,,", "2004/05/01,13:59,0.0,,,",
                                      "2004/05/01,14:59,0.0,,,", "2004/05/01,15:59,0.0,,,"}));
  EXPECT_EQ(logLines(), (QStringList{"#2004-05-01#,\"12:00\",\"2.0\",\"1時間\",\"1次\",\"積算\"",
                                     "#2004-05-01#,\"12:01\",\"3.0\",\"1時間\",\"1次\",\"積算\""}));
  EXPECT_TRUE(obs.unwrittenLogRecords().isEmpty());
}

// A screen closed while its records wait keeps them: the hour that waited
// is written with its rain once the file takes records again, and the fill
// of the reopened screen lists it with that rain and writes it once, the
// other missing hours as 0.0. Alarm-log records that waited are written
// once, in order, with the next close.
TEST_F(RainCycleTest, RecordsThatWaitedWhenTheScreenClosedAreWrittenOnceWhenItOpensAgain) {
  setPeriods({60});
  setAlarm(1, 0, 1.0f, 0.0f);
  clockAt(at(2026, 12, 12, 9, 0, 0));
  writeText(vars().DataFile[0], QStringLiteral("2026/12/12,08:59,0.0,,,\r\n"));
  start();
  {
    // Nothing can be written: the data file stays as it is, the log empty.
    tvtest::WriteLimit full(readBytes(vars().DataFile[0]).size());
    runTo(at(2026, 12, 12, 9, 30, 0));
    press(3);                                 // 1.5 mm: an alarm record at 09:30
    runTo(at(2026, 12, 12, 9, 40, 0));
    press(2);                                 // 2.5 mm in the hour: a higher one at 09:40
    runTo(at(2026, 12, 12, 10, 0, 0));        // the close makes 09:59 wait
    runQueuedCalls();
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2) << "the log's box and the data file's, answered";
    ASSERT_EQ(obs.unwrittenHours().size(), 1u);
    ASSERT_EQ(obs.unwrittenLogRecords().size(), 2);
    // Closed with the operator's agreement: the last try fails too, and
    // within the hour of the answers it is not told again.
    runTo(at(2026, 12, 12, 10, 3, 0));
    obs.mnuFileMeaStop_Click();
    ASSERT_FALSE(obs.isOpen());
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2);
  }
  EXPECT_EQ(dataLines(), QStringList{"2026/12/12,08:59,0.0,,,"});
  EXPECT_TRUE(logLines().isEmpty());
  // The closed screen's records still wait.
  ASSERT_EQ(obs.unwrittenHours().size(), 1u);
  EXPECT_EQ(obs.unwrittenHours()[0].value, 2.5f);
  EXPECT_EQ(obs.unwrittenLogRecords().size(), 2);
  // The file takes records again; the screen opens again later.
  clockAt(at(2026, 12, 12, 12, 20, 0));
  start();
  EXPECT_EQ(dataLines(), (QStringList{"2026/12/12,08:59,0.0,,,", "2026/12/12,09:59,2.5,,,", "2026/12/12,10:59,0.0,,,",
                                      "2026/12/12,11:59,0.0,,,"}));
  EXPECT_TRUE(obs.unwrittenHours().empty());
  // The list shows the hour with its rain.
  ASSERT_EQ(app().RainDataCnt, 4);
  EXPECT_EQ(obs.msfList.text(2, 4), QStringLiteral("09"));
  EXPECT_EQ(obs.msfList.text(2, 5), QStringLiteral("2.5"));
  EXPECT_EQ(obs.msfList.text(3, 5), QStringLiteral("0.0"));
  runTo(at(2026, 12, 12, 12, 21, 0));
  EXPECT_EQ(logLines(), (QStringList{"#2026-12-12#,\"09:30\",\"1.5\",\"1時間\",\"1次\",\"積算\"",
                                     "#2026-12-12#,\"09:40\",\"2.5\",\"1時間\",\"1次\",\"積算\""}));
  EXPECT_TRUE(obs.unwrittenLogRecords().isEmpty());
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2);
}

// The data file could not be written, an hour waited, the program was
// killed; the operator mended the file under another name and named that
// in the settings. At the next start the screen's fill lists the hour with
// its rain and writes it into the file named now, the first box says once
// where it went, and the name of before is written no more, at the end
// neither, whether its file was moved away or is still there.
TEST_F(RainCycleTest, HoursThatWaitedForAFileNamedBeforeGoToTheFileNamedNow) {
  setPeriods({60});
  const QString before = vars().DataFile[0], now = path(QStringLiteral("rData2026.csv"));
  const QString written = QStringLiteral("2026/12/12,09:59,0.0,,,");
  const QString waited = QStringLiteral("2026/12/12,10:59,1.5,,,");
  const QString told = QStringLiteral("設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた雨量ﾃﾞｰﾀ (1時間分) は"
                                      "次のﾌｧｲﾙに書き込みます。\r\n元のﾌｧｲﾙ: ") +
                       QDir::toNativeSeparators(before) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") +
                       QDir::toNativeSeparators(now);
  for (const bool beforeStays : {false, true}) {
    SCOPED_TRACE(beforeStays ? "the file of before still there" : "the file moved");
    QFile::remove(before);
    QFile::remove(now);
    messages->clear();
    vars().DataFile[0] = before;
    clockAt(at(2026, 12, 12, 11, 0, 0));
    writeText(before, written + QStringLiteral("\r\n"));
    waitingRecords().keep(before, RecordFile::RainData, {waited}, 61);
    waitingRecords().save();
    // Killed; the next start takes back what waited.
    waitingRecords() = WaitingRecords(waitingRecordsStateFile());
    ASSERT_TRUE(takeBackWaitingRecords().isEmpty());
    ASSERT_TRUE(beforeStays ? QFile::copy(before, now) : QFile::rename(before, now));
    vars().DataFile[0] = now;
    clockAt(at(2026, 12, 12, 12, 20, 0));
    start();
    EXPECT_EQ(fileLines(now), (QStringList{written, waited, QStringLiteral("2026/12/12,11:59,0.0,,,")}));
    EXPECT_TRUE(waitingRecords().empty());
    ASSERT_EQ(app().RainDataCnt, 3);
    EXPECT_EQ(obs.msfList.text(2, 4), QStringLiteral("10"));
    EXPECT_EQ(obs.msfList.text(2, 5), QStringLiteral("1.5"));
    runQueuedCalls();
    ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
    EXPECT_EQ(messages->shown.last().text.toStdString(), told.toStdString());
    obs.mnuFileMeaStop_Click();
    ASSERT_FALSE(obs.isOpen());
    EXPECT_TRUE(writeWaitingAtExit(true));
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1) << "told once";
    if (beforeStays) EXPECT_EQ(fileLines(before), QStringList{written});
    else EXPECT_FALSE(QFileInfo::exists(before));
  }
}

TEST_F(RainCycleTest, OpeningMessagesWaitUntilTheScreenObservesAndItsTimerRunsUnderThem) {
  // A damaged line in the file, and no room for the fill.
  const QByteArray stored = "garbage\r\n2004/05/01,09:59,0.0,,,\r\n";
  writeBytes(vars().DataFile[0], stored);
  clockAt(at(2004, 5, 1, 13, 20, 0));
  int ticksDuring = 0;
  bool clockMoved = false;
  messages->responder = [&](const tvtest::ShownMessage&) {
    EXPECT_TRUE(obs.timerOn);
    const DateTime t = prgClock().now();
    obs.timRs_Timer();
    clockMoved = clockMoved || prgClock().now() != t;
    ++ticksDuring;
    return int(MsgOK);
  };
  {
    tvtest::WriteLimit full(stored.size());
    start();
    EXPECT_TRUE(messages->shown.isEmpty()) << "nothing waits for a button while the screen opens";
    EXPECT_TRUE(obs.timerOn);
    EXPECT_EQ(obs.messagesWaiting(), 2u);
    runQueuedCalls();
  }
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
  EXPECT_EQ(messages->shown[1].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_TRUE(messages->shown[1].text.endsWith(QStringLiteral("3時間分 (最初 2004/05/01 10:59、最後 2004/05/01 12:59)") +
                                               stateFileFault(61)));
  EXPECT_EQ(ticksDuring, 2);
  EXPECT_TRUE(clockMoved);
  // The filled hours reach the file with the next hourly close.
  runTo(at(2004, 5, 1, 14, 0, 0));
  EXPECT_EQ(dataLines().mid(2), (QStringList{"2004/05/01,10:59,0.0,,,", "2004/05/01,11:59,0.0,,,",
                                             "2004/05/01,12:59,0.0,,,", "2004/05/01,13:59,0.0,,,"}));
}

// A clock behind the file (its last hour begins after the clock): the hours
// observed again are listed no second time and none is written out of
// order nor dropped: they wait while the file is ahead of the clock; once
// the clock reached it, those the file holds otherwise are kept aside and
// told, and the hours after them are written.
TEST_F(RainCycleTest, AClockBehindTheFileListsNoHourTwiceAndKeepsItsHoursAside) {
  const QStringList file{"2004/05/01,12:59,1.0,,,", "2004/05/01,13:59,2.0,,,"};
  writeText(vars().DataFile[0], file.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  QFile::remove(setAsideFilePath());
  clockAt(at(2004, 5, 1, 11, 30, 0));
  start();
  EXPECT_EQ(app().RainDataCnt, 2);
  runTo(at(2004, 5, 1, 12, 30, 0));  // closes hour 11: the file is ahead
  EXPECT_EQ(obs.unwrittenHours().size(), 1u);
  runTo(at(2004, 5, 1, 15, 0, 0));  // closes hours 12 to 14
  EXPECT_EQ(app().RainDataCnt, 3) << "a row for hour 14 only";
  EXPECT_EQ(obs.msfList.text(3, 4), QStringLiteral("14"));
  EXPECT_EQ(dataLines(), file + QStringList{"2004/05/01,14:59,0.0,,,"});
  EXPECT_TRUE(obs.unwrittenHours().empty());
  runQueuedCalls();
  QString told;
  for (const auto& m : messages->shown) told += m.text;
  for (const char* hour : {"2004/05/01,11:59,0.0,,,", "2004/05/01,12:59,0.0,,,", "2004/05/01,13:59,0.0,,,"})
    EXPECT_TRUE(told.contains(QStringLiteral("観測した記録: ") + QLatin1String(hour))) << hour;
  QFile aside(setAsideFilePath());
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_TRUE(aside.readAll().contains("2004/05/01,12:59,0.0,,,"));
}

// A data file whose last record lies after the clock (the issue's
// 2028/06/01 line), or that holds wind records: told once when the screen
// opens, naming the file and the line; nothing filled on its account; every
// new hour waits for it as after a failed write, the box naming the record
// in the way; once the file was mended the hours are written once, in order.
TEST_F(RainCycleTest, ADataFileAheadOfTheClockOrOfWindRecordsIsToldAndItsHoursWaitUntilItIsMended) {
  struct Case {
    const char* name;
    QString line;      // the data file's last line
    QString log;       // the alarm log's, "" for none
    QString title;     // of the data file's opening message
    int error;
  } cases[] = {
      {"a record in 2028", QStringLiteral("2028/06/01,10:59,0.0,,,"),
       alarmLogRecord(at(2027, 6, 30), QStringLiteral("10:00"), QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0),
       QStringLiteral("ﾌｧｲﾙの記録"), ErrRecordAhead},
      {"wind records", QStringLiteral("2026/12/13,10:00-01,1.2,3.4,北,3"), QString(), QStringLiteral("読み込みｴﾗｰ"),
       ErrRecordKind},
  };
  const QString file = QDir::toNativeSeparators(vars().DataFile[0]);
  const QString mended = QStringLiteral("2026/12/12,10:59,0.0,,,");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RainObservation o;
    messages->clear();
    writeText(vars().DataFile[0], mended + QStringLiteral("\r\n") + c.line + QStringLiteral("\r\n"));
    QFile::remove(vars().LogFile[0]);
    if (!c.log.isEmpty()) writeText(vars().LogFile[0], c.log + QStringLiteral("\r\n"));
    clockAt(at(2026, 12, 12, 11, 57, 0));
    ASSERT_TRUE(o.FirstDataLoad());
    o.mnuFileMeaStart_Click();
    EXPECT_EQ(dataLines(), (QStringList{mended, c.line})) << "nothing filled";
    EXPECT_EQ(app().RainDataCnt, c.error == ErrRecordKind ? 0 : 2);
    EXPECT_TRUE(messages->shown.isEmpty()) << "told from the event loop";
    runQueuedCalls();
    ASSERT_EQ(messages->shown.size(), c.log.isEmpty() ? 1 : 2);
    EXPECT_EQ(messages->shown[0].title, c.title);
    EXPECT_TRUE(messages->shown[0].text.contains(RunErrMsg(c.error)));
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("ﾌｧｲﾙ: ") + file));
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("最後の記録: ") + c.line));
    if (!c.log.isEmpty()) {
      EXPECT_TRUE(messages->shown[1].text.contains(QDir::toNativeSeparators(vars().LogFile[0])));
      EXPECT_TRUE(messages->shown[1].text.contains(QStringLiteral("最後の記録: ") + c.log));
    }
    // Observing on: each new hour waits, and the box names the record.
    while (prgClock().now() < at(2026, 12, 12, 13, 0, 0)) o.timRs_Timer();
    EXPECT_EQ(dataLines(), (QStringList{mended, c.line}));
    EXPECT_EQ(o.unwrittenHours().size(), 2u);
    runQueuedCalls();
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
    EXPECT_EQ(messages->shown.last().text,
              fileErrorText(c.error) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + file +
                  (c.error == ErrRecordKind ? QStringLiteral("\r\n最初の記録: ") + mended + QStringLiteral(" (雨量ﾃﾞｰﾀ)")
                                            : QString()) +
                  QStringLiteral("\r\n最後の記録: ") + c.line +
                  (c.error == ErrRecordKind ? QStringLiteral(" (風速ﾃﾞｰﾀ)") : QString()) +
                  QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2時間分 (最初 2026/12/12 11:59、最後 2026/12/12 12:59)") +
                  QStringLiteral("\r\n最初の待っている記録: 2026/12/12,11:59,0.0,,,"));
    // Mended: the waiting hours arrive once, in order, with the next close.
    writeText(vars().DataFile[0], mended + QStringLiteral("\r\n"));
    while (prgClock().now() < at(2026, 12, 12, 14, 0, 0)) o.timRs_Timer();
    EXPECT_EQ(dataLines(), (QStringList{mended, "2026/12/12,11:59,0.0,,,", "2026/12/12,12:59,0.0,,,",
                                        "2026/12/12,13:59,0.0,,,"}));
    EXPECT_TRUE(o.unwrittenHours().empty());
    o.Form_Unload();
  }
}

// The hours missing since the file's last record before a line dated ahead
// are filled all the same: they wait with the hours observed, with their
// rain, and after the mend the file has no gap.
TEST_F(RainCycleTest, TheFillOfADataFileAheadWaitsAndLeavesNoGapAfterTheMend) {
  const QString own = QStringLiteral("2026/12/12,08:59,0.5,,,");
  const QString ahead = QStringLiteral("2028/06/01,10:59,0.0,,,");
  writeText(vars().DataFile[0], own + QStringLiteral("\r\n") + ahead + QStringLiteral("\r\n"));
  clockAt(at(2026, 12, 12, 11, 57, 0));
  start();
  EXPECT_EQ(dataLines(), (QStringList{own, ahead}));
  EXPECT_EQ(obs.unwrittenHours().size(), 2u) << "09:59 and 10:59 wait";
  writeText(vars().DataFile[0], own + QStringLiteral("\r\n"));
  runTo(at(2026, 12, 12, 12, 0, 0));
  EXPECT_EQ(dataLines(), (QStringList{own, "2026/12/12,09:59,0.0,,,", "2026/12/12,10:59,0.0,,,",
                                      "2026/12/12,11:59,0.0,,,"}));
  EXPECT_TRUE(obs.unwrittenHours().empty());
}

TEST_F(RainCycleTest, TheClockIsKeptOnDiskWithEveryHourlyClose) {
  clockAt(at(2004, 5, 1, 13, 59, 0));
  start();
  store->map.remove(QStringLiteral("DemoDate"));
  runTo(at(2004, 5, 1, 14, 0, 0));
  EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), QStringLiteral("2004/05/01 14:00:00"));
  runTo(at(2004, 5, 1, 14, 30, 0));
  EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), QStringLiteral("2004/05/01 14:00:00"));
}

struct FarCase {
  const char* name;
  QString last;     // the file's last record
  DateTime clock;
};

TEST_F(RainCycleTest, TheFillCoversAtMostAYearBeforeTheClock) {
  const FarCase cases[] = {
      {"a record 126 years old", "1900/12/11,10:59,1.0,,,", at(2026, 12, 12, 5, 30)},
      {"a record in the year 1000", "1000/01/01,00:59,1.0,,,", at(2026, 12, 12, 5, 30)},
      {"a clock typed as 2099", "2026/12/11,10:59,1.0,,,", at(2099, 12, 12, 5, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RainObservation o;
    writeText(vars().DataFile[0], c.last + QStringLiteral("\r\n"));
    clockAt(c.clock);
    const DateTime lastBefore = fileVars().LastDate;
    (void)lastBefore;
    ASSERT_TRUE(o.FirstDataLoad());
    const int hours = 366 * 24;
    EXPECT_EQ(app().RainDataCnt, 1 + hours);
    const QStringList lines = fileLines(vars().DataFile[0]);
    ASSERT_EQ(lines.size(), 1 + hours);
    const DateTime first = c.clock.datePart().addSecs(5 * 3600 - int64_t(366) * 86400);
    EXPECT_EQ(lines[1], first.format(QStringLiteral("yyyy/MM/dd,HH:59,0.0,,,")));
    EXPECT_EQ(lines.last(), c.clock.datePart().addSecs(4 * 3600).format(QStringLiteral("yyyy/MM/dd,HH:59,0.0,,,")));
    EXPECT_TRUE(o.lastFill.bounded);
    EXPECT_EQ(o.lastFill.first, first.secs());
    // The last-record memory stays at the file's last record.
    EXPECT_EQ(fileVars().LastDate.format(QStringLiteral("yyyy/MM/dd")), c.last.left(10));
    o.Form_Unload();
  }
}

TEST(GapFillRule, PeriodsAfterTheLastRecordWithinAYear) {
  const int64_t h = 3600;
  const int64_t day = 86400;
  const DateTime clock = at(2004, 5, 3, 13, 40);
  const int64_t now = clock.secs();
  const int64_t hour13 = at(2004, 5, 3, 13).secs();
  struct Case {
    const char* name;
    std::optional<int64_t> last;
    int64_t period;
    int64_t first, count;
    bool bounded;
  } cases[] = {
      {"two hours missing", hour13 - 3 * h, h, hour13 - 2 * h, 2, false},
      {"the hour before the clock's is stored", hour13 - h, h, hour13, 0, false},
      {"the clock's own hour is stored", hour13, h, hour13 + h, 0, false},
      {"a record after the clock", hour13 + 30 * h, h, hour13 + 31 * h, 0, false},
      {"no record: from the first of the month", std::nullopt, h, at(2004, 5, 1).secs(), 2 * 24 + 13, false},
      {"a year and a day missing", hour13 - 367 * day, h, hour13 - 366 * day, 366 * 24, true},
      {"ten-minute periods", at(2004, 5, 3, 13, 0).secs(), 600, at(2004, 5, 3, 13, 10).secs(), 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GapFill f = planGapFill(c.last, now, c.period);
    EXPECT_EQ(f.count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(f.first, c.first);
    }
    EXPECT_EQ(f.bounded, c.bounded);
  }
}

// A power cut at a random moment, again and again: the file cut off
// somewhere in its last record (or grown by NUL bytes), the clock restarted
// from the last hourly close.
TEST_F(RainCycleTest, PowerCutsLeaveWholeRecordsEachHourOnceInOrder) {
  std::mt19937 random(20261212);
  const QString f = vars().DataFile[0];
  clockAt(at(2026, 12, 1, 8, 20, 0));
  SaveDemoDate(prgClock().now());
  for (int cut = 0; cut < 20; ++cut) {
    SCOPED_TRACE(cut);
    // Now and then the clock comes back hours behind the file (a clock
    // kept only at a normal exit).
    prgClock().restore(GetDemoDate().addSecs(random() % 3 == 0 ? -3600 * int64_t(1 + random() % 5) : 0));
    {
      RainObservation o;
      o.randomIntensity = [] { return 7; };
      ASSERT_TRUE(o.FirstDataLoad());
      o.mnuFileMeaStart_Click();
      const int ticks = 6 * 60 * int(random() % 5) + int(random() % 400);
      for (int i = 0; i < ticks; ++i) {
        if (i % 7 == 0) o.cmdPals_Click();
        o.timRs_Timer();
      }
      // Killed: no unload runs.
    }
    QByteArray bytes = readBytes(f);
    switch (random() % 3) {
      case 0:  // the last record cut off
        if (bytes.size() > 10) bytes.chop(1 + int(random() % 20));
        break;
      case 1:  // the file grew, its data never written
        bytes += QByteArray(int(random() % 4096) + 1, '\0');
        break;
      default:
        break;
    }
    writeBytes(f, bytes);
    forgetAppendsEndedWhole();  // the next run knows nothing of this one's writes
  }
  // The restart after the last cut, until it has written an hour.
  prgClock().restore(GetDemoDate());
  RainObservation o;
  o.randomIntensity = [] { return 7; };
  messages->clear();
  ASSERT_TRUE(o.FirstDataLoad());
  o.mnuFileMeaStart_Click();
  for (int i = 0; i < 6 * 60 * 6; ++i) o.timRs_Timer();
  EXPECT_TRUE(messages->shown.isEmpty());
  const QStringList lines = fileLines(f);
  ASSERT_GT(lines.size(), 20);
  std::optional<int64_t> previous;
  for (const QString& l : lines) {
    const auto key = dataRecordKey(l);
    ASSERT_TRUE(key.has_value()) << l.toStdString();
    if (previous) {
      EXPECT_EQ(*key, *previous + 3600) << l.toStdString();
    }
    previous = key;
  }
  EXPECT_FALSE(readBytes(f).contains('\0'));
}


TEST_F(RainCycleTest, ReceivedLinesAreDroppedAndThePortClosed) {

  auto port = std::make_shared<tvtest::MemoryPort>();
  port->isOpen = true;
  port->arrive("040501130000");
  app().RainComm = port;
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  tick();
  EXPECT_EQ(port->closes, 0) << "no line end yet";
  port->arrive("12345\r");
  tick();
  EXPECT_EQ(port->closes, 1);
  EXPECT_TRUE(port->written.isEmpty()) << "not acknowledged";
  EXPECT_TRUE(obs.RecvBuf.isEmpty());
}

TEST_F(RainCycleTest, ViewSwitchShowsTheOtherTotals) {
  setPeriods({60});
  vars().DryTime[1] = 2;
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  press(2);
  runTo(at(2004, 5, 1, 13, 5, 0));
  EXPECT_EQ(obs.display.rows[1].text, QStringLiteral("1.0"));
  obs.randomIntensity = [] { return 42; };
  tick();
  obs.mnuViewRen_Click();
  EXPECT_EQ(obs.display.typeText, QStringLiteral("連続雨量表示"));
  EXPECT_EQ(obs.display.rows[1].text, QStringLiteral("0.0"));
  EXPECT_EQ(obs.display.rows[0].text, QStringLiteral("42"));
  EXPECT_TRUE(obs.menus().checked(QStringLiteral("mnuViewRen")));
  EXPECT_FALSE(obs.menus().checked(QStringLiteral("mnuViewSeki")));
  obs.mnuViewSeki_Click();
  EXPECT_EQ(obs.display.typeText, QStringLiteral("積算雨量表示"));
  EXPECT_EQ(obs.display.rows[1].text, QStringLiteral("1.0"));
}

TEST_F(RainCycleTest, UryouChkAsksTheRing) {
  clockAt(at(2004, 5, 1, 13, 0, 0));
  start();
  EXPECT_TRUE(obs.UryouChk());
  press(1);
  runTo(at(2004, 5, 1, 13, 1, 0));
  EXPECT_FALSE(obs.UryouChk());
  runTo(at(2004, 5, 1, 14, 0, 0));
  EXPECT_FALSE(obs.UryouChk());
  runTo(at(2004, 5, 1, 14, 1, 0));
  EXPECT_TRUE(obs.UryouChk());
}

}  // namespace

// The screen's first load with its data file missing: in a folder that
// exists it is a new file, started without a word; without its folder the
// operator is told that and which file (not that the file is of another
// kind), once observing runs, and nothing is made for the hours the file
// may hold.
TEST_F(RainCycleTest, AMissingDataFolderIsToldWithTheFileAndANewFileIsQuiet) {
  struct Case {
    const char* name;
    QString file;
    bool told;
  } cases[] = {
      {"a new file in its folder", path(QStringLiteral("new.csv")), false},
      {"the folder missing", path(QStringLiteral("gone/rData.csv")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    RainObservation o;
    vars().DataFile[0] = c.file;
    clockAt(at(2004, 5, 1, 12, 20, 0));
    ASSERT_TRUE(o.FirstDataLoad());
    o.mnuFileMeaStart_Click();
    EXPECT_TRUE(messages->shown.isEmpty()) << "nothing waits for a button while the screen opens";
    runQueuedCalls();
    EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), c.told ? 1 : 0);
    EXPECT_EQ(QFile::exists(c.file), !c.told);
    if (c.told) {
      const tvtest::ShownMessage& m = messages->shown[0];
      EXPECT_EQ(m.title, QStringLiteral("読み込みｴﾗｰ"));
      EXPECT_EQ(m.text, QStringLiteral("パスが見つかりません｡\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(c.file) +
                            QStringLiteral("\r\nﾌｧｲﾙを読み込めるようになったら、最後の記録から続けて書き込みます。"));
      EXPECT_TRUE(o.unwrittenHours().empty());
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
      EXPECT_EQ(fileLines(c.file).size(), 12) << "the fill from the month's first hour";
    }
    o.Form_Unload();
  }
}

namespace {
// The hours of a rain screen that opens on a file an operator mended by
// hand while an hour waited (its write failed, the program was killed):
// the operator's line stands, the hours after it are filled and observed
// as ever, and the hour that waited, if it differs, is kept aside and told
// once.
TEST_F(RainCycleTest, AHandTypedHourThatDiffersFromAWaitingOneStandsAndTheLaterHoursFollow) {
  const QString& f = vars().DataFile[0];
  const QString typed = QStringLiteral("2026/12/12,10:59,2.0,,,");
  const QString waited = QStringLiteral("2026/12/12,10:59,1.5,,,");
  writeText(f, QStringLiteral("2026/12/12,09:59,0.0,,,\r\n") + typed + QStringLiteral("\r\n"));
  QFile::remove(setAsideFilePath());
  waitingRecords().keep(f, RecordFile::RainData, {waited}, ErrPermission);
  waitingRecords().save();
  clockAt(at(2026, 12, 12, 13, 30, 0));
  start();
  runQueuedCalls();
  EXPECT_EQ(dataLines(), (QStringList{"2026/12/12,09:59,0.0,,,", typed, "2026/12/12,11:59,0.0,,,",
                                      "2026/12/12,12:59,0.0,,,"}));
  EXPECT_TRUE(waitingRecords().empty()) << "nothing waits behind the disputed hour";
  ASSERT_EQ(messages->count(fileWriteTitle()), 1);
  const QString box = messages->shown.last().text;
  EXPECT_TRUE(box.contains(QStringLiteral("ﾌｧｲﾙの記録: ") + typed)) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("観測した記録: ") + waited)) << box.toStdString();
  EXPECT_TRUE(tvtest::readBytes(setAsideFilePath()).contains(waited.toUtf8()));
  // The next hours go on; the box is not shown again.
  press(4);
  runTo(at(2026, 12, 12, 15, 0, 0));
  runQueuedCalls();
  EXPECT_EQ(dataLines().mid(4), (QStringList{"2026/12/12,13:59,2.0,,,", "2026/12/12,14:59,0.0,,,"}));
  EXPECT_EQ(messages->count(fileWriteTitle()), 1);
}

// The data file could not be written when the screen opened: the fill's
// hours (0.0, nothing observed) waited, marked so on disk, and the program
// was killed. The operator typed in an hour of them. At the next opening
// the fill's hours give way to the file's own: no box, nothing set aside.
TEST_F(RainCycleTest, FilledHoursThatWaitedGiveWayToAHourTheFileGainedMeanwhile) {
  setPeriods({60});
  const QString& f = vars().DataFile[0];
  QString stored;
  for (int h = 0; h < 32; ++h)
    stored += at(2026, 12, 11).addSecs(int64_t(h) * 3600).format(QStringLiteral("yyyy/MM/dd,HH:59,0.0,,,\r\n"));
  writeText(f, stored);
  ASSERT_TRUE(stored.endsWith(QStringLiteral("2026/12/12,07:59,0.0,,,\r\n")));
  clockAt(at(2026, 12, 12, 10, 20, 0));
  {
    // The data file takes nothing; the state file is far smaller.
    tvtest::WriteLimit full(readBytes(f).size());
    start();
    runQueuedCalls();
    ASSERT_EQ(obs.unwrittenHours().size(), 2u);
    obs.mnuFileMeaStop_Click();
  }
  const QByteArray state = readBytes(waitingRecordsStateFile());
  EXPECT_TRUE(state.contains("filled 2026/12/12,08:59,0.0,,,")) << state.toStdString();
  // A kill: the next start takes them back from the state file.
  ASSERT_EQ(tvtest::killAndTakeBack(), QString());
  const QString typed = QStringLiteral("2026/12/12,09:59,3.0,,,");
  ASSERT_EQ(appendLines(f, {typed}), 0);
  const qsizetype boxes = messages->count(fileWriteTitle());
  clockAt(at(2026, 12, 12, 10, 30, 0));
  start();
  runQueuedCalls();
  EXPECT_EQ(dataLines().mid(31), (QStringList{"2026/12/12,07:59,0.0,,,", typed}));
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_EQ(messages->count(fileWriteTitle()), boxes) << "no box";
  EXPECT_FALSE(QFileInfo::exists(setAsideFilePath())) << "nothing set aside";
}

// An observed hour that met another record of its hour typed in by hand,
// while the set-aside file could not be written: it waited, and the program
// was killed. The next start can set it aside: it tells so, once.
TEST_F(RainCycleTest, AnHourThatWaitedForTheSetAsideFileIsToldWhenALaterStartSetsItAside) {
  setPeriods({60});
  const QString& f = vars().DataFile[0];
  writeText(f, QStringLiteral("2026/12/12,11:59,0.0,,,\r\n"));
  clockAt(at(2026, 12, 12, 12, 10, 0));
  start();
  press(3);
  const QString typed = QStringLiteral("2026/12/12,12:59,9.0,,,");
  ASSERT_EQ(appendLines(f, {typed}), 0);
  QFile::remove(setAsideFilePath());
  ASSERT_TRUE(QDir().mkpath(setAsideFilePath()));
  runTo(at(2026, 12, 12, 13, 0, 5));
  runQueuedCalls();
  ASSERT_EQ(obs.unwrittenHours().size(), 1u);
  obs.mnuFileMeaStop_Click();
  // A kill; the set-aside file can be written at the next start.
  ASSERT_EQ(tvtest::killAndTakeBack(), QString());
  ASSERT_TRUE(QDir(setAsideFilePath()).removeRecursively());
  takeToldOnce();
  messages->clear();
  clockAt(at(2026, 12, 12, 13, 20, 0));
  RainObservation next;
  ASSERT_TRUE(next.FirstDataLoad());
  next.mnuFileMeaStart_Click();
  runQueuedCalls();
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_TRUE(readBytes(setAsideFilePath()).contains("2026/12/12,12:59,1.5,,,"));
  const QStringList left = takeToldOnce();
  ASSERT_EQ(messages->shown.size() + left.size(), 1) << "told once";
  const QString told = messages->shown.isEmpty() ? left.front() : messages->shown.front().text;
  EXPECT_TRUE(told.contains(QStringLiteral("観測した記録: 2026/12/12,12:59,1.5,,,"))) << told.toStdString();
}

// A data file that cannot be read when the screen opens (its folder not
// there yet after a restart, a folder in its place) is no new file: nothing
// is made at the opening for the hours it may hold, and the opening box
// names the file and its error and no hour. The hours observed wait; once
// the file can be read, the next write goes on from its own last record:
// every hour once, in order, with the rain observed. Back without the
// file, it is a new file, filled from the month's first hour.
TEST_F(RainCycleTest, AFileThatCannotBeReadAtTheOpeningGoesOnFromItsLastRecordOnceItCanBe) {
  struct Case {
    const char* name;
    UnreadableFile::How how;
    bool withTheFile;  // it comes back as it was, else its folder without it
  } cases[] = {
      {"its folder away, then back", UnreadableFile::FolderAway, true},
      {"a folder in its place, then the file", UnreadableFile::FolderInItsPlace, true},
      {"its folder away, then back empty", UnreadableFile::FolderAway, false},
      {"a folder in its place, then nothing", UnreadableFile::FolderInItsPlace, false},
  };
  const QStringList stored{"2026/12/12,07:59,0.5,,,", "2026/12/12,08:59,0.0,,,"};
  const QStringList filled{"2026/12/12,09:59,0.0,,,", "2026/12/12,10:59,0.0,,,"};
  const QStringList observed{"2026/12/12,11:59,1.0,,,", "2026/12/12,12:59,0.5,,,", "2026/12/12,13:59,0.0,,,",
                             "2026/12/12,14:59,0.0,,,"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    const QString file = path(QStringLiteral("data%1/rData.csv").arg(++n));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    writeText(file, stored.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    vars().DataFile[0] = file;
    UnreadableFile hidden(file, c.how);
    hidden.hide();
    clockAt(at(2026, 12, 12, 11, 20, 0));
    RainObservation o;
    o.randomIntensity = [] { return 7; };
    auto runTo = [&](const DateTime& t) {
      while (prgClock().now() < t) o.timRs_Timer();
    };
    ASSERT_TRUE(o.FirstDataLoad());
    o.mnuFileMeaStart_Click();
    EXPECT_EQ(app().RainDataCnt, 0);
    EXPECT_TRUE(o.unwrittenHours().empty()) << "nothing made for the hours the file may hold";
    runQueuedCalls();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    EXPECT_EQ(messages->shown[0].text,
              fileErrorText(hidden.loadError()) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(file) +
                  QStringLiteral("\r\nﾌｧｲﾙを読み込めるようになったら、最後の記録から続けて書き込みます。"));
    // Rain in hours 11 and 12; the hours wait for the file.
    runTo(at(2026, 12, 12, 11, 30, 0));
    o.cmdPals_Click();
    o.cmdPals_Click();
    runTo(at(2026, 12, 12, 12, 10, 0));
    o.cmdPals_Click();
    runTo(at(2026, 12, 12, 14, 0, 0));
    ASSERT_EQ(o.unwrittenHours().size(), 3u);
    EXPECT_EQ(o.unwrittenHours()[0].value, 1.0f);
    EXPECT_EQ(app().RainDataCnt, 3) << "the hours observed are listed";
    runQueuedCalls();
    for (const tvtest::ShownMessage& m : messages->shown) {
      EXPECT_FALSE(m.text.contains(QStringLiteral("2026/12/01"))) << m.text.toStdString();
      EXPECT_FALSE(m.text.contains(QStringLiteral("10:59"))) << m.text.toStdString();
    }
    hidden.bringBack(c.withTheFile);
    runTo(at(2026, 12, 12, 15, 0, 0));
    const QStringList l = fileLines(file);
    if (c.withTheFile) {
      EXPECT_EQ(l, stored + filled + observed);
    } else {
      ASSERT_EQ(l.size(), 11 * 24 + 11 + observed.size());
      EXPECT_EQ(l.first(), QStringLiteral("2026/12/01,00:59,0.0,,,"));
      EXPECT_EQ(l[11 * 24 + 10], filled.last());
      EXPECT_EQ(l.mid(11 * 24 + 11), observed);
    }
    EXPECT_TRUE(o.unwrittenHours().empty());
    EXPECT_TRUE(waitingRecords().empty());
    o.Form_Unload();
  }
}
}  // namespace

// An hour's close puts its record on disk first, and only then the
// records' end and the clock: a power cut the moment either changes finds
// the hour written with its rain, never a clock past an hour not written.
TEST_F(RainCycleTest, AnHoursRecordIsOnDiskBeforeTheClockThatClosesIt) {
  setPeriods({60});
  clockAt(at(2026, 12, 12, 9, 50, 0));
  writeText(vars().DataFile[0], QStringLiteral("2026/12/12,08:59,0.0,,,\r\n"));
  start();
  runTo(at(2026, 12, 12, 9, 55, 0));
  press(4);  // 2.0 mm
  tvtest::WriteWatch watch;
  runTo(at(2026, 12, 12, 10, 0, 5));
  ASSERT_EQ(watch.seen.size(), 1) << "the hour's record";
  EXPECT_NE(watch.seen[0].settingsClock, QStringLiteral("2026/12/12 10:00:00"));
  EXPECT_NE(watch.seen[0].recordsEnd, QStringLiteral("2026/12/12 10:00:00"));
  EXPECT_EQ(dataLines(), (QStringList{"2026/12/12,08:59,0.0,,,", "2026/12/12,09:59,2.0,,,"}));
  EXPECT_EQ(GetDemoDateText(), QStringLiteral("2026/12/12 10:00:00"));
  EXPECT_EQ(readBytes(recordsEndFile()), QByteArray("2026/12/12 10:00:00"));
}

// A cut at any write of an hour's close, the alarm line of its last minute
// among them (it claims the minute's end, which is the hour's): the start
// after it either resumes before the hour's end, or its screen finds the
// hour's record with the rain observed, never a 0.0 its fill made. Also
// while the data file is busy over the close (another window loads it):
// the hour's record waits for the file from the close on, and the alarm
// lines after it go on meanwhile.
TEST_F(RainCycleTest, ACutAtAnyWriteOfAnHoursCloseFindsTheHoursRecord) {
  struct Case {
    const char* name;
    DateTime busyUntil;  // the data file busy from 09:59 until then
    DateTime until;      // the hour's record is written by then
  } cases[] = {
      {"the file free", at(2026, 12, 12, 9, 59), at(2026, 12, 12, 10, 0, 20)},
      {"the file busy over the close", at(2026, 12, 12, 10, 1, 20), at(2026, 12, 12, 10, 2, 10)},
  };
  setPeriods({10, 60});
  setAlarm(1, 0, 0.5f, 5.0f);
  const QString hour = QStringLiteral("2026/12/12,09:59,1.5,,,");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (obs.isOpen()) obs.Form_Unload();
    QFile::remove(recordsEndFile());
    QFile::remove(vars().LogFile[0]);
    clockAt(at(2026, 12, 12, 9, 50, 0));
    store->map["DemoDate"] = prgClock().now().standardText();
    writeText(vars().DataFile[0], QStringLiteral("2026/12/12,08:59,0.0,,,\r\n"));
    start();
    runTo(at(2026, 12, 12, 9, 57, 0));
    press(1);
    runTo(at(2026, 12, 12, 9, 59, 0));
    press(2);
    tvtest::CutsAtEveryWrite cuts(tmp.path(), *store);
    while (prgClock().now() < c.until) {
      fileVars().FileBusy = prgClock().now() < c.busyUntil ? -1 : 0;
      obs.timRs_Timer();
      cuts.cut();
    }
    ASSERT_EQ(fileVars().FileBusy, 0);
    ASSERT_TRUE(dataLines().contains(hour));
    ASSERT_TRUE(logLines().join(u'|').contains(QStringLiteral("#2026-12-12#,\"09:59\","))) << "the close's alarm line";
    obs.Form_Unload();
    int past = 0;
    for (int n = 0; n < cuts.count(); ++n) {
      SCOPED_TRACE(n);
      if (cuts.startAfter(n) < at(2026, 12, 12, 10)) continue;
      ++past;
      start();
      EXPECT_TRUE(dataLines().contains(hour));
      obs.Form_Unload();
    }
    EXPECT_GT(past, 0) << "a cut after the close";
  }
}
