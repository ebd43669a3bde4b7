// The wind screen without its window: start-up load and gap fill, the
// cycle's records, day file and alarms, midnight and month ends, a week.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <stdexcept>

#include "common/helpers.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/record_append.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "support/close_cuts.h"
#include "support/files.h"
#include "support/held_box.h"
#include "support/resident.h"
#include "support/unreadable_file.h"
#include "support/waiting_state.h"
#include "support/write_limit.h"
#include "wind_support.h"

using namespace tv;
using namespace tvtest;

namespace {

const QString kCalm = QStringLiteral("カーム");

class WindScreenTest : public WindTest {};

TEST_F(WindScreenTest, OpeningEarlyOnTheFirstOfTheMonthWritesTheCalmRows) {
  clockAt(at(2007, 4, 1, 0, 35, 20));
  ASSERT_TRUE(open());
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")),
            (QStringList{QStringLiteral("2007/04/01,00:00-10,0.0,0.0,カーム,0"),
                         QStringLiteral("2007/04/01,00:10-20,0.0,0.0,カーム,0"),
                         QStringLiteral("2007/04/01,00:20-30,0.0,0.0,カーム,0")}));
  EXPECT_EQ(obs->msfList.rows(), 4);
  EXPECT_EQ(app().AnemoDataCnt, 3);
  EXPECT_EQ(obs->caption, QStringLiteral("風速観測画面 (ｵﾝﾗｲﾝ)"));
  EXPECT_TRUE(obs->timerOn);
  EXPECT_EQ(obs->aveTitle, QStringLiteral("平均風速 (10分平均)"));
}

TEST_F(WindScreenTest, StartAfterALastRecordFillsOnlyTheMissingPeriods) {
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,12:40-50,3.0,2.0,北,0"),
                                              QStringLiteral("2007/04/10,12:50-00,4.0,2.5,東,0")});
  clockAt(at(2007, 4, 10, 13, 27, 0));
  ASSERT_TRUE(open());
  const QStringList l = lines(QStringLiteral("aData0704.csv"));
  ASSERT_EQ(l.size(), 4);
  EXPECT_EQ(l[2], QStringLiteral("2007/04/10,13:00-10,0.0,0.0,カーム,0"));
  EXPECT_EQ(l[3], QStringLiteral("2007/04/10,13:10-20,0.0,0.0,カーム,0"));
  EXPECT_EQ(app().AnemoDataCnt, 80);
  EXPECT_EQ(fileVars().LastHour, 13);
  EXPECT_EQ(fileVars().LastMinute, 20);
  // Today's rows are back in the day tables, by their own times.
  // 12:50-00 ends 13:00, slot 78 (index 77); the fill's 13:00-10 is calm.
  EXPECT_FLOAT_EQ(obs->engine.DayAve[2][77], 2.5f);
  EXPECT_EQ(obs->engine.DayDir[2][77], 4);
  EXPECT_FLOAT_EQ(obs->engine.DayAve[2][76], 2.0f);
  EXPECT_EQ(obs->engine.DayDir[2][78], 16);
}

// A month file whose last record lies after the clock (a damaged or
// foreign line), or that holds rain records: told once when the screen
// opens, naming the file and the line; nothing filled on its account; the
// periods observed wait for it as after a failed write, the box naming the
// record in the way; once the file was mended they are written once, in
// order.
TEST_F(WindScreenTest, AMonthFileAheadOfTheClockOrOfRainRecordsIsToldAndItsPeriodsWaitUntilItIsMended) {
  struct Case {
    const char* name;
    QString line;     // the file's last line
    QString title;    // of the opening message
    int error;
  } cases[] = {
      {"a record after the clock", QStringLiteral("2007/04/10,15:50-00,4.0,2.5,東,0"), QStringLiteral("ﾌｧｲﾙの記録"),
       ErrRecordAhead},
      {"rain records", QStringLiteral("2007/04/10,12:59,1.5,,,"), QStringLiteral("読み込みｴﾗｰ"), ErrRecordKind},
  };
  const QString file = path(QStringLiteral("aData0704.csv"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obs.reset();
    messages->clear();
    writeFile(QStringLiteral("aData0704.csv"), {c.line});
    clockAt(at(2007, 4, 10, 13, 27, 0));
    ASSERT_TRUE(open());
    EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), QStringList{c.line}) << "nothing filled";
    if (c.error == ErrRecordKind) {
      EXPECT_EQ(obs->msfList.rows(), 1) << "not read";
    }
    EXPECT_TRUE(messages->shown.isEmpty()) << "told from the event loop";
    runQueuedCalls();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, c.title);
    EXPECT_TRUE(messages->shown[0].text.contains(RunErrMsg(c.error)));
    EXPECT_TRUE(messages->shown[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("最後の記録: ") + c.line));
    // Observing on: the periods wait, and the box names the record.
    runTo(at(2007, 4, 10, 13, 50, 2));
    EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), QStringList{c.line});
    EXPECT_EQ(obs->unwrittenRecords(), 3);
    runQueuedCalls();
    ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
    EXPECT_TRUE(messages->shown.last().text.startsWith(
              fileErrorText(c.error) + QStringLiteral("\r\n風速ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(file) +
                  QStringLiteral("\r\n最後の記録: ") + c.line +
                  (c.error == ErrRecordKind ? QStringLiteral(" (雨量ﾃﾞｰﾀ)") : QString()) +
                  QStringLiteral("\r\n書き込みを待っている風速ﾃﾞｰﾀ: 3件 (最初 2007/04/10 13:20-30、最後 2007/04/10 13:40-50)") +
                  QStringLiteral("\r\n最初の待っている記録: 2007/04/10,13:20-30,")))
        << messages->shown.last().text.toStdString();
    // Mended: the record before the damaged one.
    writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,13:10-20,4.0,2.5,東,0")});
    runTo(at(2007, 4, 10, 14, 0, 2));
    const QStringList l = lines(QStringLiteral("aData0704.csv"));
    ASSERT_EQ(l.size(), 5);
    for (int i = 1; i < 5; ++i)
      EXPECT_TRUE(l[i].startsWith(QStringLiteral("2007/04/10,13:%1-").arg(10 + 10 * i))) << l[i].toStdString();
    EXPECT_EQ(obs->unwrittenRecords(), 0);
  }
}

// A month file whose own records are followed by one dated ahead: the
// periods missing since its last record before the clock are filled all
// the same and wait with those observed; after the mend the file has no
// gap.
TEST_F(WindScreenTest, TheFillOfAMonthFileAheadWaitsAndLeavesNoGapAfterTheMend) {
  const QString own = QStringLiteral("2007/04/10,12:50-00,4.0,2.5,東,0");
  const QString ahead = QStringLiteral("2007/04/10,15:50-00,4.0,2.5,東,0");
  writeFile(QStringLiteral("aData0704.csv"), {own, ahead});
  clockAt(at(2007, 4, 10, 13, 27, 0));
  ASSERT_TRUE(open());
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), (QStringList{own, ahead}));
  EXPECT_EQ(obs->unwrittenRecords(), 2) << "13:00-10 and 13:10-20 wait";
  runTo(at(2007, 4, 10, 13, 40, 2));
  writeFile(QStringLiteral("aData0704.csv"), {own});
  runTo(at(2007, 4, 10, 13, 50, 2));
  const QStringList l = lines(QStringLiteral("aData0704.csv"));
  ASSERT_EQ(l.size(), 6) << l.join(u'|').toStdString();
  for (int i = 1; i < 6; ++i)
    EXPECT_TRUE(l[i].startsWith(QStringLiteral("2007/04/10,13:%1-").arg(10 * (i - 1), 2, 10, QChar(u'0'))))
        << l[i].toStdString();
  EXPECT_EQ(obs->unwrittenRecords(), 0);
}

// The ends of the periods a month file's lines name, each once: how many
// lines name a period another line names too.
int periodsTwice(const QStringList& lines) {
  QSet<int64_t> seen;
  int twice = 0;
  for (const QString& l : lines) {
    const auto r = parseWindRecord(cp932::encode(l));
    if (!r) continue;
    if (seen.contains(r->endTime().secs())) ++twice;
    seen.insert(r->endTime().secs());
  }
  return twice;
}

// Lines an operator typed or a spreadsheet saved again: a period typed out
// of order after newer ones, a date with dashes, an hour of one digit. The
// opening fills after the newest period at or before the clock, never one
// the file holds; the lines stay as they were typed, the list shows their
// values, and the periods observed follow: no period twice.
TEST_F(WindScreenTest, TypedOrReSavedLinesAreReadAndNoPeriodIsWrittenTwice) {
  QStringList own;
  for (int k = 0; k < 11; ++k)
    own << QStringLiteral("2026/12/05,%1:%2-%3,2.0,1.0,東,0")
               .arg(8 + k / 6, 2, 10, QChar(u'0'))
               .arg(k % 6 * 10, 2, 10, QChar(u'0'))
               .arg((k % 6 * 10 + 10) % 60, 2, 10, QChar(u'0'));
  // own: 08:00-10 .. 09:40-50
  struct Case {
    const char* name;
    QString typed;       // the file's last line
    QStringList fill;    // the periods the opening fills
  } cases[] = {
      {"a period typed out of order", QStringLiteral("2026/12/05,03:00-10,7.0,6.0,南,0"),
       {QStringLiteral("09:50-00"), QStringLiteral("10:00-10"), QStringLiteral("10:10-20")}},
      {"a date with dashes", QStringLiteral("2026-12-05,09:50-00,7.0,6.0,南,0"),
       {QStringLiteral("10:00-10"), QStringLiteral("10:10-20")}},
      {"an hour of one digit", QStringLiteral("2026/12/05,9:50-00,7.0,6.0,南,0"),
       {QStringLiteral("10:00-10"), QStringLiteral("10:10-20")}},
      {"a day of one digit with dashes", QStringLiteral("2026-12-5,9:50-00,7.0,6.0,南,0"),
       {QStringLiteral("10:00-10"), QStringLiteral("10:10-20")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obs.reset();
    messages->clear();
    waitingRecords().clear();
    const QStringList stored = own + QStringList{c.typed};
    writeFile(QStringLiteral("aData2612.csv"), stored);
    clockAt(at(2026, 12, 5, 10, 27, 0));
    ASSERT_TRUE(open());
    source->next = [](const DateTime&) { return WindSample{6.0f, 4}; };
    QStringList want = stored;
    for (const QString& f : c.fill) want << QStringLiteral("2026/12/05,") + f + QStringLiteral(",0.0,0.0,カーム,0");
    EXPECT_EQ(lines(QStringLiteral("aData2612.csv")), want);
    // The typed line's values in its row.
    ASSERT_EQ(obs->msfList.rows(), 1 + want.size());
    EXPECT_EQ(obs->msfList.text(stored.size(), 4), QStringLiteral("7.0"));
    EXPECT_EQ(obs->msfList.text(stored.size(), 5), QStringLiteral("6.0"));
    runTo(at(2026, 12, 5, 10, 40, 2));
    const QStringList l = lines(QStringLiteral("aData2612.csv"));
    ASSERT_EQ(l.size(), want.size() + 2) << l.join(u'|').toStdString();
    EXPECT_EQ(l.mid(0, want.size()), want);
    EXPECT_TRUE(l[want.size()].startsWith(QStringLiteral("2026/12/05,10:20-30,6.0,"))) << l[want.size()].toStdString();
    EXPECT_TRUE(l[want.size() + 1].startsWith(QStringLiteral("2026/12/05,10:30-40,6.0,")));
    EXPECT_EQ(periodsTwice(l), 0);
    EXPECT_EQ(obs->unwrittenRecords(), 0);
    runQueuedCalls();
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->shown.value(0).text.toStdString();
  }
}

// A month file whose averaging time was changed within the month (10-minute
// periods, then 1-minute ones up to 10:04-05), the screen observing 10
// minutes: the fill and the periods observed after it begin at the first
// whole period after the newest record's end, so that none spans a minute
// the file holds.
TEST_F(WindScreenTest, AfterAChangedAveragingTimeNoPeriodSpansAMinuteTheFileHolds) {
  QStringList stored{QStringLiteral("2026/12/05,07:50-00,2.0,1.0,東,0")};
  for (int m = 0; m < 5; ++m)
    stored << QStringLiteral("2026/12/05,10:%1-%2,2.0,1.0,東,0").arg(m, 2, 10, QChar(u'0')).arg(m + 1, 2, 10, QChar(u'0'));
  struct Case {
    const char* name;
    DateTime clock;
    QStringList fill;      // the periods the opening fills
    QStringList observed;  // then the periods written up to 10:40
  } cases[] = {
      {"periods to fill", at(2026, 12, 5, 10, 30, 0), {QStringLiteral("10:10-20"), QStringLiteral("10:20-30")},
       {QStringLiteral("10:30-40")}},
      {"none whole to fill", at(2026, 12, 5, 10, 12, 0), {},
       {QStringLiteral("10:10-20"), QStringLiteral("10:20-30"), QStringLiteral("10:30-40")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obs.reset();
    messages->clear();
    waitingRecords().clear();
    writeFile(QStringLiteral("aData2612.csv"), stored);
    clockAt(c.clock);
    ASSERT_TRUE(open());
    QStringList want = stored;
    for (const QString& f : c.fill) want << QStringLiteral("2026/12/05,") + f + QStringLiteral(",0.0,0.0,カーム,0");
    EXPECT_EQ(lines(QStringLiteral("aData2612.csv")), want);
    runTo(at(2026, 12, 5, 10, 40, 2));
    const QStringList l = lines(QStringLiteral("aData2612.csv"));
    ASSERT_EQ(l.size(), want.size() + c.observed.size()) << l.join(u'|').toStdString();
    for (qsizetype k = 0; k < c.observed.size(); ++k)
      EXPECT_TRUE(l[want.size() + k].startsWith(QStringLiteral("2026/12/05,") + c.observed[k] + u','))
          << l[want.size() + k].toStdString();
    EXPECT_EQ(obs->unwrittenRecords(), 0);
  }
}

// The newest month file holds only a period dated ahead (a slip of the
// year): the fill goes on after the newest period before the clock among
// the files in use, wherever it stands in the clock's month file.
TEST_F(WindScreenTest, ANewestMonthFileAheadGoesBackToTheNewestPeriodBeforeTheClock) {
  const QStringList stored{QStringLiteral("2026/12/05,09:30-40,2.0,1.0,東,0"),
                           QStringLiteral("2026/12/05,09:40-50,2.0,1.0,東,0"),
                           QStringLiteral("2026/12/05,03:00-10,7.0,6.0,南,0")};
  const QString ahead = QStringLiteral("2027/01/05,09:30-40,2.0,1.0,東,0");
  writeFile(QStringLiteral("aData2612.csv"), stored);
  writeFile(QStringLiteral("aData2701.csv"), {ahead});
  clockAt(at(2026, 12, 5, 10, 27, 0));
  ASSERT_TRUE(open());
  const QStringList l = lines(QStringLiteral("aData2612.csv"));
  const QStringList filled{QStringLiteral("2026/12/05,09:50-00,0.0,0.0,カーム,0"),
                           QStringLiteral("2026/12/05,10:00-10,0.0,0.0,カーム,0"),
                           QStringLiteral("2026/12/05,10:10-20,0.0,0.0,カーム,0")};
  EXPECT_EQ(l, stored + filled);
  EXPECT_EQ(periodsTwice(l), 0);
  EXPECT_EQ(lines(QStringLiteral("aData2701.csv")), QStringList{ahead});
}

// A month file with lines the load cannot take among its records: the
// records read stand and the fill goes on from them; one box, once the
// screen observes, names the file, how many lines were skipped and the
// first one's line number. A record cut off at the very end without its
// line end is a power cut's, not told; a damaged line with its line end is.
TEST_F(WindScreenTest, SkippedLinesAmongRecordsAreToldOnceWithTheFileAndTheLine) {
  const QByteArray a = "2026/12/05,09:30-40,2.0,1.0,\x93\x8c,0\r\n";   // 東
  const QByteArray b = "2026/12/05,09:40-50,2.0,1.0,\x93\x8c,0\r\n";
  const QByteArray c = "2026/12/05,09:50-00,2.0,1.0,\x93\x8c,0\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    int skipped, first;   // 0: no box
  } cases[] = {
      {"a header row", QByteArray("date,period,peak,average,direction,0\r\n") + a + b + c, 1, 1},
      {"a damaged line among them", a + "2026/12/05,09:4x-50,2.0,1.0,N,0\r\n" + c, 1, 2},
      {"two, the last at the end with its line end", a + b + "junk\r\n" + c + "2026/12/05,10:0\r\n", 2, 3},
      {"a record cut off at the end", a + b + c + "2026/12/05,10:0", 0, 0},
  };
  const QString file = path(QStringLiteral("aData2612.csv"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    obs.reset();
    messages->clear();
    writeBytes(file, k.bytes);
    clockAt(at(2026, 12, 5, 10, 27, 0));
    ASSERT_TRUE(open());
    const QStringList l = lines(QStringLiteral("aData2612.csv"));
    EXPECT_TRUE(l.contains(QStringLiteral("2026/12/05,10:10-20,0.0,0.0,カーム,0"))) << "filled on from the records";
    EXPECT_EQ(periodsTwice(l), 0);
    runQueuedCalls();
    runTo(at(2026, 12, 5, 10, 40, 2));
    runQueuedCalls();
    if (k.skipped == 0) {
      EXPECT_TRUE(messages->shown.isEmpty()) << messages->shown.value(0).text.toStdString();
      continue;
    }
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("このﾌｧｲﾙには読み込めない行があります。読み込めない行は読み飛ばしました。\r\n"
                             "風速ﾃﾞｰﾀﾌｧｲﾙ: ") +
                  QDir::toNativeSeparators(file) +
                  QStringLiteral("\r\n読み飛ばした行: %1行 (最初の行: %2行目)").arg(k.skipped).arg(k.first));
  }
}

// Every hour, after the record of the period the hour's first second
// ends, which is made a second later.
TEST_F(WindScreenTest, TheClockIsKeptOnDiskEveryHour) {
  clockAt(at(2007, 4, 10, 13, 58, 0));
  ASSERT_TRUE(open());
  store->map.remove(QStringLiteral("DemoDate"));
  runTo(at(2007, 4, 10, 14, 0, 0));
  EXPECT_FALSE(store->map.contains(QStringLiteral("DemoDate")));
  EXPECT_FALSE(lines(QStringLiteral("aData0704.csv")).last().startsWith(QStringLiteral("2007/04/10,13:50-00,")));
  runTo(at(2007, 4, 10, 14, 0, 1));
  EXPECT_TRUE(lines(QStringLiteral("aData0704.csv")).last().startsWith(QStringLiteral("2007/04/10,13:50-00,")));
  EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), QStringLiteral("2007/04/10 14:00:01"));
  runTo(at(2007, 4, 10, 15, 0, 0));
  EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), QStringLiteral("2007/04/10 14:00:01"));
  runTo(at(2007, 4, 10, 15, 0, 1));
  EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), QStringLiteral("2007/04/10 15:00:01"));
}

// A cut at any write of a period's close, the alarm lines of its closing
// second and the hour's clock among them (the record is made a second
// later): the start after it either resumes before the period's end, or
// finds the period's record with the wind observed, never a calm row its
// fill made. Alarm thresholds so low that every second writes a line.
TEST_F(WindScreenTest, ACutAtAnyWriteOfAPeriodsCloseFindsThePeriodsRecord) {
  struct Case {
    int16_t aveTime;
    const char* before;  // the file's last record as the screen opens
    const char* period;  // the record of the period that ends at 14:00
  } cases[] = {
      {1, "2007/04/10,13:58-59,1.0,0.5,北,0", "2007/04/10,13:59-00,"},
      {10, "2007/04/10,13:40-50,1.0,0.5,北,0", "2007/04/10,13:50-00,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aveTime);
    obs.reset();
    QFile::remove(recordsEndFile());
    vars().AveTime = c.aveTime;
    vars().AnemoAlarm = {0.5f, 0.5f, 1.0f, 1.0f};
    writeFile(QStringLiteral("aData0704.csv"), {QString::fromUtf8(c.before)});
    QFile::remove(path(QStringLiteral("wLog.csv")));
    clockAt(at(2007, 4, 10, 13, 59, 30));
    store->map["DemoDate"] = prgClock().now().standardText();
    ASSERT_TRUE(open());
    // A new peak every second.
    source->next = [](const DateTime& t) { return WindSample{float(t.secs() % 1000) / 10.0f, 4}; };
    tvtest::CutsAtEveryWrite cuts(tmp.path(), *store);
    while (prgClock().now() < at(2007, 4, 10, 14, 0, 3)) {
      obs->timTime_Timer();
      cuts.cut();
    }
    const auto observed = [&] {
      for (const QString& l : lines(QStringLiteral("aData0704.csv")))
        if (l.startsWith(QString::fromUtf8(c.period))) return !l.contains(kCalm);
      return false;
    };
    ASSERT_TRUE(observed());
    ASSERT_TRUE(lines(QStringLiteral("wLog.csv")).join(u'|').contains(QStringLiteral("\"14:00:00\"")));
    int past = 0;
    for (int n = 0; n < cuts.count(); ++n) {
      SCOPED_TRACE(n);
      if (cuts.startAfter(n) < at(2007, 4, 10, 14)) continue;
      ++past;
      EXPECT_TRUE(observed());
    }
    EXPECT_GT(past, 0) << "a cut after the close";
  }
}

TEST_F(WindScreenTest, AFileOfAnotherAveragingTimeIsRefused) {
  // One record is enough to tell.
  for (const QStringList& file : {QStringList{QStringLiteral("2007/04/10,12:45-50,3.0,2.0,北,0")},
                                  QStringList{QStringLiteral("2007/04/10,12:45-50,3.0,2.0,北,0"),
                                              QStringLiteral("2007/04/10,12:55-00,3.0,2.0,北,0")}}) {
    writeFile(QStringLiteral("aData0704.csv"), file);
    clockAt(at(2007, 4, 10, 13, 27, 0));
    messages->clear();
    EXPECT_FALSE(open());
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("ﾌｧｲﾙの平均時間と平均時間設定が違います。"));
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("設定値ｴﾗｰ"));
    EXPECT_FALSE(obs->isOpen());
    EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), file);
  }
}

TEST_F(WindScreenTest, ABaseNameWithoutCsvNamesEveryFileAlike) {
  vars().DataFile[1] = path(QStringLiteral("aData"));
  clockAt(at(2007, 4, 1, 0, 9, 50));
  ASSERT_TRUE(open());
  runTo(at(2007, 4, 1, 0, 10, 2));
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")).size(), 1);
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("aData070401.tmp"))));
}

TEST_F(WindScreenTest, MidnightAtTheMonthEnd) {
  clockAt(at(2007, 4, 30, 23, 45, 0));
  ASSERT_TRUE(open());
  source->next = [](const DateTime&) { return WindSample{3.0f, 2}; };
  runTo(at(2007, 4, 30, 23, 59, 59));
  runTo(at(2007, 5, 1, 0, 0, 0));
  // At second 0 the last slots of the two other periods are filed.
  EXPECT_FLOAT_EQ(obs->engine.DayAve[0][1439], 3.0f);
  EXPECT_FLOAT_EQ(obs->engine.DayAve[1][287], 3.0f);
  runTo(at(2007, 5, 1, 0, 0, 1));
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")).last(), QStringLiteral("2007/04/30,23:50-00,3.0,3.0,北東,0"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("aData0705.csv"))));
  EXPECT_FLOAT_EQ(obs->engine.DayAve[2][143], 3.0f);
  // The day file of the 30th holds its day; the new day starts empty.
  const WindDayFile day = readWindDayFile(path(QStringLiteral("aData070430.tmp")));
  // 23:45:01 to 00:00:01: the second that ends the period counts too.
  EXPECT_EQ(day.counts[2], 15 * 60 + 1);
  EXPECT_EQ(day.maxSpeed, QStringLiteral("3.0"));
  EXPECT_EQ(obs->engine.SampleCnt, 0);
  EXPECT_EQ(obs->dataText[2], QStringLiteral("0.0"));
  runTo(at(2007, 5, 1, 0, 10, 1));
  EXPECT_EQ(lines(QStringLiteral("aData0705.csv")), QStringList{QStringLiteral("2007/05/01,00:00-10,3.0,3.0,北東,0")});
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("aData070501.tmp"))));
}

TEST_F(WindScreenTest, ReopeningTheSameDayRestoresTheFrequency) {
  clockAt(at(2007, 4, 10, 9, 58, 0));
  ASSERT_TRUE(open());
  source->next = [](const DateTime& t) { return WindSample{2.0f, int16_t(t.second() % 2 ? 4 : 8)}; };
  runTo(at(2007, 4, 10, 10, 0, 1));
  const auto counts = obs->engine.HindoCnt;
  messages->answers = {MsgYes};
  obs->mnuFileMeaStop_Click();
  EXPECT_FALSE(obs->isOpen());
  EXPECT_EQ(app().AnemoDataCnt, 0);
  ASSERT_TRUE(open());
  EXPECT_EQ(obs->engine.HindoCnt, counts);
  EXPECT_EQ(obs->hindoText[4], obs->engine.hindoText(4));
  EXPECT_NE(obs->hindoText[4], QStringLiteral("0.00%"));
}

// The day's file as a spreadsheet saves it again (UTF-8, a line of titles,
// counts as numbers): the screen goes on from its counts and maximum, and
// writes it back as its own, the direction names whole.
TEST_F(WindScreenTest, ADayFileASpreadsheetSavedIsRestoredAndWrittenBackWhole) {
  QStringList day = {QStringLiteral("方位,頻度,秒数"), QStringLiteral("北,100.00%,1000.00")};
  for (int i = 1; i < 17; ++i) day << WindDirName(i) + QStringLiteral(",0.00%,0.00");
  day << QStringLiteral("09:30:15,12.3m/s,北東");
  writeBytes(path(QStringLiteral("aData070410.tmp")), day.join(u'\n').toUtf8() + "\n");
  clockAt(at(2007, 4, 10, 10, 5, 0));
  ASSERT_TRUE(open());
  EXPECT_EQ(obs->engine.HindoCnt[0], 1000);
  EXPECT_EQ(obs->engine.SampleCnt, 1000);
  EXPECT_EQ(obs->engine.DayMaxTime, QStringLiteral("09:30:15"));
  EXPECT_EQ(obs->engine.DayMaxSpeed, 12.3f);
  EXPECT_EQ(obs->engine.DayMaxDir, QStringLiteral("北東"));
  source->next = [](const DateTime&) { return WindSample{1.0f, 0}; };
  runTo(at(2007, 4, 10, 10, 10, 1));
  runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 0);
  const QByteArray bytes = readBytes(path(QStringLiteral("aData070410.tmp")));
  EXPECT_TRUE(bytes.endsWith(cp932::encode(QStringLiteral("09:30:15,12.3m/s,北東\r\n"))));
  const WindDayFile back = readWindDayFile(path(QStringLiteral("aData070410.tmp")));
  EXPECT_TRUE(back.whole());
  EXPECT_EQ(back.counts[0], 1000 + 5 * 60 + 1);
  EXPECT_EQ(back.maxDirection, QStringLiteral("北東"));
}

// A day file the screen cannot read to its end: the screen goes on from
// what it read, and the file is kept aside (told once) before the screen
// writes the day's file anew.
TEST_F(WindScreenTest, ADayFileThatCannotBeReadIsKeptAsideBeforeItIsWrittenOver) {
  QStringList day = {QStringLiteral("北, 50.00%, 1000 "), QStringLiteral("北北東, 50.00%, 1000 "),
                     QStringLiteral("北東, 0.00%, 1 000 ")};
  const QByteArray bytes = crlfLines(day);
  const QString file = path(QStringLiteral("aData070410.tmp"));
  writeBytes(file, bytes);
  clockAt(at(2007, 4, 10, 10, 5, 0));
  ASSERT_TRUE(open());
  EXPECT_EQ(obs->engine.SampleCnt, 2000);
  runQueuedCalls();
  ASSERT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1);
  EXPECT_TRUE(messages->shown.last().text.contains(nativeFilePath(file + QStringLiteral(".bad"))));
  EXPECT_EQ(readBytes(file + QStringLiteral(".bad")), bytes);
  source->next = [](const DateTime&) { return WindSample{1.0f, 0}; };
  runTo(at(2007, 4, 10, 10, 10, 1));
  EXPECT_EQ(readWindDayFile(file).counts[0], 1000 + 5 * 60 + 1);
  EXPECT_EQ(readBytes(file + QStringLiteral(".bad")), bytes);
  // Reopened, the screen reads the day's own file: nothing more to tell.
  messages->answers = {MsgYes};
  obs->mnuFileMeaStop_Click();
  ASSERT_TRUE(open());
  runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1);
}

TEST_F(WindScreenTest, AlarmsRaiseAnewAndClearWithLogRecordsAndMailLines) {
  SettingVars& v = vars();
  v.AnemoAlarm = {10.0f, 0.0f, 20.0f, 0.0f, 0.0f};
  v.MailFlag[0] = -1;
  clockAt(at(2007, 4, 10, 9, 0, 10));
  ASSERT_TRUE(open());
  const float values[] = {9.9f, 10.0f, 10.0f, 12.0f, 11.0f, 20.0f, 15.0f, 9.0f};
  int n = 0;
  source->next = [&](const DateTime&) { return WindSample{values[std::min(n++, 7)], 0}; };
  for (int i = 0; i < 8; ++i) obs->timTime_Timer();
  const QStringList log = lines(QStringLiteral("wLog.csv"));
  ASSERT_EQ(log.size(), 4);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\"10.0\",\"瞬間\",\"1次\"")));
  EXPECT_TRUE(log[1].contains(QStringLiteral("\"12.0\"")));
  EXPECT_TRUE(log[2].contains(QStringLiteral("\"20.0\",\"瞬間\",\"2次\"")));
  EXPECT_TRUE(log[3].contains(QStringLiteral("\"15.0\",\"瞬間\",\"1次\"")));
  EXPECT_EQ(app().AlarmMailText.count(QStringLiteral("\r\n")), 4);
  EXPECT_TRUE(app().AlarmMailText.startsWith(QStringLiteral("瞬間1次警報"))) << app().AlarmMailText.toStdString();
  EXPECT_TRUE(app().AlarmMailText.contains(QStringLiteral("10.0m/s  2007/04/10  9:00:12")));
  // The window got the wind lines and lost them at the clear.
  ASSERT_FALSE(notifier->ons.isEmpty());
  EXPECT_EQ(notifier->ons[0].source, AlarmSource::Anemo);
  EXPECT_EQ(notifier->ons[0].text, QStringLiteral("瞬間 1次 10.0 m/s\r\n"));
  EXPECT_EQ(notifier->ons.last().text, QStringLiteral("瞬間 1次 15.0 m/s\r\n"));
  EXPECT_FALSE(notifier->shown);
  // With the log switch off nothing more is logged.
  v.AutoSave[3] = 0;
  n = 3;
  obs->timTime_Timer();
  EXPECT_EQ(lines(QStringLiteral("wLog.csv")).size(), 4);
}

TEST_F(WindScreenTest, AFaultInATickIsReportedOnceAndObservingGoesOn) {
  clockAt(at(2007, 4, 10, 9, 0, 10));
  ASSERT_TRUE(open());
  source->next = [](const DateTime&) -> WindSample { throw std::runtime_error("sensor gone"); };
  obs->timTime_Timer();
  obs->timTime_Timer();
  EXPECT_EQ(obs->tickFaults, 2);
  // Shown from the event loop, not from the tick.
  EXPECT_EQ(messages->count(QStringLiteral("風速観測")), 0);
  runQueuedCalls();
  EXPECT_EQ(messages->count(QStringLiteral("風速観測")), 1);
  source->next = {};
  const DateTime before = prgClock().now();
  obs->timTime_Timer();
  EXPECT_EQ(prgClock().now(), before.addSecs(1));
  EXPECT_TRUE(obs->MeaFlag());
}

TEST_F(WindScreenTest, StopAnsweredNoKeepsObserving) {
  clockAt(at(2007, 4, 10, 9, 0, 10));
  ASSERT_TRUE(open());
  messages->answers = {MsgNo};
  obs->mnuFileMeaStop_Click();
  EXPECT_TRUE(obs->MeaFlag());
  EXPECT_TRUE(obs->isOpen());
  messages->answers = {MsgNo};
  EXPECT_FALSE(obs->Form_QueryUnload(CloseReason::User));
  EXPECT_TRUE(obs->Form_QueryUnload(CloseReason::Code));
}

TEST_F(WindScreenTest, ADataFileThatCannotBeWrittenForTenMinutesRaisesOneBoxAPeriodAndLosesNoRecord) {
  SettingVars& v = vars();
  v.AveTime = 1;
  v.DataFile[1] = path(QStringLiteral("gone/aData.csv"));
  clockAt(at(2007, 4, 1, 0, 0, 30));
  ASSERT_TRUE(open());
  EXPECT_TRUE(messages->shown.isEmpty()) << "the opening waits for no button";
  int answered = 0;
  messages->responder = [&](const ShownMessage&) {
    ++answered;
    return int(MsgOK);
  };
  // Ten program minutes; every tick is followed by the event loop, as the
  // timer's are. Each box is answered at once.
  for (int i = 0; i < 600; ++i) {
    obs->timTime_Timer();
    runQueuedCalls();
  }
  const int boxes = messages->count(QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_LE(boxes, 10);
  EXPECT_GE(boxes, 2) << "a failure that goes on is told again";
  // The missing folder was told first, once, from the opening load.
  EXPECT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1);
  EXPECT_EQ(messages->shown.value(0).title, QStringLiteral("読み込みｴﾗｰ"));
  EXPECT_EQ(answered, boxes + 1);
  // The day file fails with the data file: one box names both, and the
  // record that waits.
  EXPECT_EQ(messages->shown.value(1).text.toStdString(),
            (fileErrorText(ErrPathNotFound) + QStringLiteral("\r\n風向頻度ﾌｧｲﾙ: ") +
             QDir::toNativeSeparators(path(QStringLiteral("gone/aData070401.tmp"))) +
             QStringLiteral("\r\n風速ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(path(QStringLiteral("gone/aData0704.csv"))) +
             QStringLiteral("\r\n書き込みを待っている風速ﾃﾞｰﾀ: 2007/04/01 00:00-01"))
                .toStdString());
  EXPECT_EQ(obs->unwrittenRecords(), 10);
  EXPECT_TRUE(obs->MeaFlag());
  // The folder comes back: every waiting record is written once, in order,
  // with the next try, a period after the last one at the latest.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
  int ticks = 0;
  for (; ticks < 120 && obs->unwrittenRecords() > 0; ++ticks) obs->timTime_Timer();
  EXPECT_EQ(obs->unwrittenRecords(), 0);
  EXPECT_LE(ticks, 60);
  runTo(at(2007, 4, 1, 0, 12, 30));
  const QStringList l = lines(QStringLiteral("gone/aData0704.csv"));
  ASSERT_EQ(l.size(), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(l[i].startsWith(QStringLiteral("2007/04/01,00:%1-").arg(i, 2, 10, QLatin1Char('0')))) << l[i].toStdString();
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), boxes);
}

TEST_F(WindScreenTest, AlarmLogRecordsOfAFailedWriteWaitAndAreWrittenOnceInOrder) {
  // A log whose folder is missing, then made; and a full disk, then room.
  struct Case {
    const char* name;
    QString log;
    int error;
    std::function<std::unique_ptr<WriteLimit>()> fail;
    std::function<void()> mend;
  };
  const QString existing = QStringLiteral("#2007-04-10#,\"08:00:00\",\"11.0\",\"瞬間\",\"1次\",\"\"");
  std::unique_ptr<WriteLimit> limit;
  const Case cases[] = {
      {"missing folder", path(QStringLiteral("gone/wLog.csv")), ErrPathNotFound, [] { return nullptr; },
       [&] { ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone")))); }},
      {"full disk", path(QStringLiteral("wLog.csv")), ErrDiskFull,
       [&] { return std::make_unique<WriteLimit>(QFileInfo(path(QStringLiteral("wLog.csv"))).size()); },
       [&] { limit.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obs.reset();
    messages->clear();
    QFile::remove(path(QStringLiteral("wLog.csv")));
    ASSERT_TRUE(writeLinesAtomic(path(QStringLiteral("wLog.csv")), {existing}) == 0);
    SettingVars& v = vars();
    v.LogFile[1] = c.log;
    v.AnemoAlarm = {10.0f, 0.0f, 20.0f, 0.0f, 0.0f};
    clockAt(at(2007, 4, 10, 9, 0, 10));
    ASSERT_TRUE(open());
    const float values[] = {12.0f, 14.0f, 21.0f, 5.0f, 5.0f, 5.0f, 16.0f};
    int n = 0;
    source->next = [&](const DateTime&) { return WindSample{values[std::min(n++, 6)], 0}; };
    limit = c.fail();
    for (int i = 0; i < 3; ++i) obs->timTime_Timer();   // 12.0, 14.0 and 21.0 at 9:00:11-13
    runQueuedCalls();
    ASSERT_EQ(obs->unwrittenLogRecords().size(), 3);
    ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
    // The box names the log and the records that wait.
    EXPECT_EQ(messages->shown[0].text, fileErrorText(c.error) + QStringLiteral("\r\n警報ﾛｸﾞﾌｧｲﾙ: ") +
                                           QDir::toNativeSeparators(c.log) +
                                           QStringLiteral("\r\n書き込みを待っている警報ﾛｸﾞ: 3件 (最初 2007/04/10 9:00:11、"
                                                          "最後 2007/04/10 9:00:13)") +
                                           // The full disk takes the state file too.
                                           (limit ? tvtest::stateFileFault(c.error) : QString()));
    obs->timTime_Timer();   // the retry fails again, quietly
    runQueuedCalls();
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
    c.mend();
    // No new record: the waiting ones go alone, a period after the last
    // try at the latest.
    source->next = [](const DateTime&) { return WindSample{5.0f, 0}; };
    int ticks = 0;
    for (; ticks < 1200 && !obs->unwrittenLogRecords().isEmpty(); ++ticks) obs->timTime_Timer();
    EXPECT_LE(ticks, 600);
    const QStringList written = readAllLines(c.log);
    const QStringList logged = written.mid(written.value(0) == existing ? 1 : 0);
    ASSERT_EQ(logged.size(), 3);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("\"9:00:11\",\"12.0\",\"瞬間\",\"1次\"")));
    EXPECT_TRUE(logged[1].contains(QStringLiteral("\"14.0\"")));
    EXPECT_TRUE(logged[2].contains(QStringLiteral("\"21.0\",\"瞬間\",\"2次\"")));
    EXPECT_TRUE(obs->unwrittenLogRecords().isEmpty());
    source->next = [](const DateTime&) { return WindSample{16.0f, 0}; };
    obs->timTime_Timer();   // 16.0 after the clear: one more record, at once
    EXPECT_EQ(readAllLines(c.log).size(), written.size() + 1);
  }
}

// A screen closed while a period record and alarm-log records wait keeps
// them: when it opens again and the files take records, the fill lists the
// waiting period with its values and writes it once, the other missing
// periods calm; the alarm-log records go once, in order, with the next tick.
TEST_F(WindScreenTest, RecordsThatWaitedWhenTheScreenClosedAreWrittenOnceWhenItOpensAgain) {
  SettingVars& v = vars();
  v.AnemoAlarm = {5.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0")});
  clockAt(at(2007, 4, 10, 9, 0, 30));
  ASSERT_TRUE(open());
  source->next = [](const DateTime&) { return WindSample{6.0f, 2}; };
  {
    // Nothing grows: the data file, the day file and the log all fail.
    WriteLimit full(QFileInfo(path(QStringLiteral("aData0704.csv"))).size());
    runTo(at(2007, 4, 10, 9, 10, 1));      // the period 09:00-10 waits
    runQueuedCalls();
    ASSERT_EQ(obs->unwrittenRecords(), 1);
    ASSERT_FALSE(obs->unwrittenLogRecords().isEmpty());
    const int boxes = messages->count(QStringLiteral("ﾌｧｲﾙの書き込み"));
    EXPECT_GE(boxes, 1);
    // Closed with the operator's agreement: the last try fails too.
    obs->mnuFileMeaStop_Click();
    ASSERT_FALSE(obs->isOpen());
    EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), boxes) << "answered within the period";
  }
  EXPECT_EQ(obs->unwrittenRecords(), 1) << "kept with the file";
  const QStringList waitingLog = obs->unwrittenLogRecords();
  ASSERT_FALSE(waitingLog.isEmpty());
  EXPECT_TRUE(lines(QStringLiteral("wLog.csv")).isEmpty());
  const QStringList waitingData =
      waitingRecords().records(path(QStringLiteral("aData0704.csv")), RecordFile::WindData);
  ASSERT_EQ(waitingData.size(), 1);
  // The files take records again; the screen opens again later.
  source->next = [](const DateTime&) { return WindSample{0.0f, 16}; };
  clockAt(at(2007, 4, 10, 9, 35, 0));
  ASSERT_TRUE(open());
  const QStringList l = lines(QStringLiteral("aData0704.csv"));
  ASSERT_EQ(l.size(), 4);
  EXPECT_EQ(l[0], QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0"));
  EXPECT_EQ(l[1], waitingData[0]);
  EXPECT_TRUE(l[1].startsWith(QStringLiteral("2007/04/10,09:00-10,6.0,"))) << l[1].toStdString();
  EXPECT_EQ(l[2], QStringLiteral("2007/04/10,09:10-20,0.0,0.0,カーム,0"));
  EXPECT_EQ(l[3], QStringLiteral("2007/04/10,09:20-30,0.0,0.0,カーム,0"));
  EXPECT_EQ(obs->unwrittenRecords(), 0);
  // The list shows the period with its values.
  ASSERT_EQ(obs->msfList.rows(), 5);
  EXPECT_EQ(obs->msfList.text(2, 2), QStringLiteral("09:00"));
  EXPECT_EQ(obs->msfList.text(2, 4), QStringLiteral("6.0"));
  EXPECT_EQ(obs->msfList.text(3, 4), QStringLiteral("0.0"));
  obs->timTime_Timer();
  EXPECT_EQ(lines(QStringLiteral("wLog.csv")), waitingLog);
  EXPECT_TRUE(obs->unwrittenLogRecords().isEmpty());
}

// Records that waited for the month file of a base name and the wind log
// the settings named before go to those named now: the fill lists the
// period with its values and writes it to the new base name's month file,
// the next write of the log writes its record to the log named now, one
// box says where they went, and the files of before are not made.
TEST_F(WindScreenTest, RecordsThatWaitedForFilesNamedBeforeGoToTheFilesNamedNow) {
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0")});
  const QString period = QStringLiteral("2007/04/10,09:00-10,6.0,3.0,北,0");
  const QString alarm = QStringLiteral("#2007-04-10#,\"9:05:07\",\"6.0\",\"瞬間\",\"1次\",\"\"");
  waitingRecords().keep(path(QStringLiteral("aData0704.csv")), RecordFile::WindData, {period}, 61);
  waitingRecords().keep(path(QStringLiteral("wLog.csv")), RecordFile::AlarmLog, {alarm}, 61);
  waitingRecords().save();
  // The month file mended under another base name, and a new log.
  ASSERT_TRUE(QFile::rename(path(QStringLiteral("aData0704.csv")), path(QStringLiteral("aNew0704.csv"))));
  vars().DataFile[1] = path(QStringLiteral("aNew.csv"));
  vars().LogFile[1] = path(QStringLiteral("wLog2.csv"));
  screen();
  source->next = [](const DateTime&) { return WindSample{0.0f, 16}; };
  clockAt(at(2007, 4, 10, 9, 35, 0));
  ASSERT_TRUE(open());
  EXPECT_EQ(lines(QStringLiteral("aNew0704.csv")),
            (QStringList{QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0"), period,
                         QStringLiteral("2007/04/10,09:10-20,0.0,0.0,カーム,0"),
                         QStringLiteral("2007/04/10,09:20-30,0.0,0.0,カーム,0")}));
  EXPECT_EQ(obs->msfList.text(2, 2), QStringLiteral("09:00"));
  EXPECT_EQ(obs->msfList.text(2, 4), QStringLiteral("6.0"));
  obs->timTime_Timer();
  EXPECT_EQ(lines(QStringLiteral("wLog2.csv")), QStringList{alarm});
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("aData0704.csv"))));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("wLog.csv"))));
  runQueuedCalls();
  ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  const auto native = [&](const char* name) { return QDir::toNativeSeparators(path(QString::fromUtf8(name))); };
  EXPECT_EQ(messages->shown.last().text.toStdString(),
            (QStringLiteral("設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた風速ﾃﾞｰﾀ (1件) は次のﾌｧｲﾙに書き込みます。"
                            "\r\n元のﾌｧｲﾙ: ") +
             native("aData0704.csv") + QStringLiteral("\r\n風速ﾃﾞｰﾀﾌｧｲﾙ: ") + native("aNew0704.csv") +
             QStringLiteral("\r\n\r\n設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた警報ﾛｸﾞ (1件) は"
                            "次のﾌｧｲﾙに書き込みます。\r\n元のﾌｧｲﾙ: ") +
             native("wLog.csv") + QStringLiteral("\r\n警報ﾛｸﾞﾌｧｲﾙ: ") + native("wLog2.csv"))
                .toStdString());
}

// A month file that cannot be read when the screen opens (its folder not
// there yet after a restart, a folder in its place) is no new file: no calm
// row is made at the opening for periods it may hold, and the opening box
// names the file and its error. The periods observed wait; once the file can
// be read, the next write goes on from its own last record: every period
// once, in order, with the values observed. Back without the file, it is a
// new file, filled from the month's first period.
TEST_F(WindScreenTest, AMonthFileThatCannotBeReadAtTheOpeningGoesOnFromItsLastRecordOnceItCanBe) {
  struct Case {
    const char* name;
    UnreadableFile::How how;
    bool withTheFile;  // it comes back as it was, else its folder without it
  } cases[] = {
      {"its folder away, then back", UnreadableFile::FolderAway, true},
      {"a folder in its place, then the file", UnreadableFile::FolderInItsPlace, true},
      {"its folder away, then back empty", UnreadableFile::FolderAway, false},
  };
  const QStringList stored{"2026/12/12,08:40-50,1.0,0.5,北,0", "2026/12/12,08:50-00,2.0,1.0,東,0"};
  const QStringList filled{"2026/12/12,09:00-10,0.0,0.0,カーム,0", "2026/12/12,09:10-20,0.0,0.0,カーム,0"};
  const QStringList observed{"09:20-30", "09:30-40", "09:40-50", "09:50-00"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obs.reset();
    messages->clear();
    const QString folder = QStringLiteral("data%1/").arg(++n);
    ASSERT_TRUE(QDir().mkpath(path(folder)));
    writeFile(folder + QStringLiteral("aData2612.csv"), stored);
    vars().DataFile[1] = path(folder + QStringLiteral("aData.csv"));
    UnreadableFile hidden(path(folder + QStringLiteral("aData2612.csv")), c.how);
    hidden.hide();
    clockAt(at(2026, 12, 12, 9, 27, 0));
    ASSERT_TRUE(open());
    source->next = [](const DateTime&) { return WindSample{6.0f, 4}; };
    EXPECT_EQ(obs->unwrittenRecords(), 0) << "nothing made for the periods the file may hold";
    runQueuedCalls();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    EXPECT_EQ(messages->shown[0].text,
              fileErrorText(hidden.loadError()) + QStringLiteral("\r\n風速ﾃﾞｰﾀﾌｧｲﾙ: ") +
                  QDir::toNativeSeparators(path(folder + QStringLiteral("aData2612.csv"))) +
                  QStringLiteral("\r\nﾌｧｲﾙを読み込めるようになったら、最後の記録から続けて書き込みます。"));
    runTo(at(2026, 12, 12, 9, 50, 2));
    EXPECT_EQ(obs->unwrittenRecords(), 3);
    EXPECT_EQ(obs->msfList.rows(), 4) << "the periods observed are listed";
    runQueuedCalls();
    for (const tvtest::ShownMessage& m : messages->shown) {
      EXPECT_FALSE(m.text.contains(QStringLiteral("2026/12/01"))) << m.text.toStdString();
      EXPECT_FALSE(m.text.contains(QStringLiteral("09:10-20"))) << m.text.toStdString();
    }
    hidden.bringBack(c.withTheFile);
    runTo(at(2026, 12, 12, 10, 0, 2));
    const QStringList l = lines(folder + QStringLiteral("aData2612.csv"));
    const qsizetype before = c.withTheFile ? stored.size() + filled.size() : 11 * 144 + 56;
    ASSERT_EQ(l.size(), before + observed.size()) << l.mid(0, 8).join(u'|').toStdString();
    if (c.withTheFile) {
      EXPECT_EQ(l.mid(0, before), stored + filled);
    } else {
      EXPECT_EQ(l.first(), QStringLiteral("2026/12/01,00:00-10,0.0,0.0,カーム,0"));
      EXPECT_EQ(l[before - 1], filled.last());
    }
    for (qsizetype i = 0; i < observed.size(); ++i)
      EXPECT_TRUE(l[before + i].startsWith(QStringLiteral("2026/12/12,") + observed[i] + QStringLiteral(",6.0,")))
          << l[before + i].toStdString();
    EXPECT_EQ(obs->unwrittenRecords(), 0);
    EXPECT_TRUE(waitingRecords().empty());
  }
}

// The month file could not be written when the screen opened: the fill's
// calm periods (nothing observed) waited, marked so on disk, and the
// program was killed. The operator typed in a period of them. At the next
// opening the fill's periods give way to the file's own: no box, nothing
// set aside.
TEST_F(WindScreenTest, FilledPeriodsThatWaitedGiveWayToAPeriodTheFileGainedMeanwhile) {
  QStringList stored;
  for (int k = 1; k <= 54; ++k)
    stored << windRecordText(WindRecord::fromPeriodEnd(at(2007, 4, 10), 0, k * 10, 10, 1.0f, 1.0f, QStringLiteral("北")));
  ASSERT_EQ(stored.back(), QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0"));
  writeFile(QStringLiteral("aData0704.csv"), stored);
  const QString month = path(QStringLiteral("aData0704.csv"));
  clockAt(at(2007, 4, 10, 9, 25, 0));
  {
    // The month file takes nothing; the state file is far smaller.
    WriteLimit full(readBytes(month).size());
    ASSERT_TRUE(open());
    EXPECT_EQ(waitingRecords().records(month, RecordFile::WindData).size(), 2);
    obs.reset();
  }
  const QByteArray state = readBytes(waitingRecordsStateFile());
  EXPECT_TRUE(state.contains(QStringLiteral("filled 2007/04/10,09:00-10,0.0,0.0,カーム,0").toUtf8()))
      << state.toStdString();
  // A kill: the next start takes them back from the state file.
  ASSERT_EQ(tvtest::killAndTakeBack(), QString());
  const QString typed = QStringLiteral("2007/04/10,09:10-20,3.0,2.0,北,0");
  ASSERT_EQ(appendLines(month, {typed}), 0);
  const qsizetype boxes = messages->count(fileWriteTitle());
  clockAt(at(2007, 4, 10, 9, 27, 0));
  ASSERT_TRUE(open());
  runQueuedCalls();
  EXPECT_EQ(lines(QStringLiteral("aData0704.csv")), stored + QStringList{typed});
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_EQ(messages->count(fileWriteTitle()), boxes) << "no box";
  EXPECT_FALSE(QFileInfo::exists(setAsideFilePath())) << "nothing set aside";
}

// The fill lets the user interface run while it lists its periods: a write
// from elsewhere meanwhile (another screen's) writes the records that wait
// first, in their place, and nothing the fill lists is lost behind it.
TEST_F(WindScreenTest, AWriteDuringTheFillWritesTheWaitingRecordsFirst) {
  writeFile(QStringLiteral("aData0704.csv"), {QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0")});
  const QString month = path(QStringLiteral("aData0704.csv"));
  const QStringList waiting = {QStringLiteral("2007/04/10,09:00-10,6.0,3.0,北,0"),
                               QStringLiteral("2007/04/10,09:10-20,7.5,4.0,東,0")};
  waitingRecords().keep(month, RecordFile::WindData, waiting, 76);
  clockAt(at(2007, 4, 10, 9, 35, 0));
  const WindRecord observed =
      WindRecord::fromPeriodEnd(at(2007, 4, 10, 0, 0, 0), 9, 30, 10, 2.0f, 1.5f, QStringLiteral("南"));
  const QString elsewhere = windRecordText(observed);
  ASSERT_EQ(elsewhere, QStringLiteral("2007/04/10,09:20-30,2.0,1.5,南,0"));
  bool written = false;
  setProgressYield([&] {
    // Once the fill has listed its first period.
    if (written || obs->msfList.rows() < 3) return;
    written = true;
    WindDataAppender other;
    EXPECT_EQ(other.append(vars().DataFile[1], {observed}), 0);
  });
  const bool opened = open();
  resetProgressYield();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(written);
  const QStringList l = lines(QStringLiteral("aData0704.csv"));
  ASSERT_GE(l.size(), 4);
  EXPECT_EQ(l.mid(0, 4), (QStringList{QStringLiteral("2007/04/10,08:50-00,1.0,1.0,北,0"), waiting[0], waiting[1],
                                      elsewhere}));
  // The list shows the periods that waited with their values.
  EXPECT_EQ(obs->msfList.text(2, 4), QStringLiteral("6.0"));
  EXPECT_EQ(obs->msfList.text(3, 4), QStringLiteral("7.5"));
  for (const QString& w : waitingRecords().records(month, RecordFile::WindData))
    EXPECT_FALSE(waiting.contains(w)) << w.toStdString();
}

// A window that goes without its unload (the frame is destroyed) gives the
// alarm-log records that wait a last try, and what still fails stays
// waiting for the log.
TEST_F(WindScreenTest, AWindowDestroyedWithoutItsUnloadGivesWaitingRecordsALastTry) {
  SettingVars& v = vars();
  v.AnemoAlarm = {5.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (const bool mended : {true, false}) {
    SCOPED_TRACE(mended);
    obs.reset();
    QDir(path(QStringLiteral("gone"))).removeRecursively();
    v.LogFile[1] = path(QStringLiteral("gone/wLog.csv"));
    clockAt(at(2007, 4, 10, 9, 0, 30));
    ASSERT_TRUE(open());
    source->next = [](const DateTime&) { return WindSample{6.0f, 2}; };
    obs->timTime_Timer();
    const QStringList waiting = obs->unwrittenLogRecords();
    ASSERT_EQ(waiting.size(), 1);
    if (mended) {
      ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
    }
    obs->viewDestroyed(nullptr);
    ASSERT_FALSE(obs->isOpen());
    EXPECT_EQ(readAllLines(v.LogFile[1]), mended ? waiting : QStringList());
    EXPECT_EQ(obs->unwrittenLogRecords(), mended ? QStringList() : waiting);
    waitingRecords().clear();
  }
}

// A week at program speed: every period once, a day file per day, the
// memory flat.
TEST_F(WindScreenTest, SevenDaysAtProgramSpeed) {
  clockAt(at(2007, 4, 27, 0, 0, 30));
  ASSERT_TRUE(open());
  source->next = [](const DateTime& t) { return WindSample{float(t.minute() % 13), int16_t(t.hour() % 17)}; };
  runTo(at(2007, 4, 29, 0, 0, 30));
  const long early = residentKb();
  runTo(at(2007, 5, 4, 0, 0, 30));
  const long late = residentKb();
  QStringList all = lines(QStringLiteral("aData0704.csv")) + lines(QStringLiteral("aData0705.csv"));
  // The gap fill from the first of the month, then the week.
  ASSERT_EQ(all.size(), 33 * 144);
  DateTime expect = at(2007, 4, 1, 0, 0, 0);
  for (const QString& line : all) {
    const auto r = parseWindRecord(line.toUtf8());
    ASSERT_TRUE(r.has_value()) << line.toStdString();
    // In order, none doubled or missing.
    EXPECT_EQ(r->date.datePart().addSecs(r->startHour * 3600 + r->startMinute * 60), expect) << line.toStdString();
    expect = expect.addSecs(600);
  }
  for (int d = 27; d <= 30; ++d)
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("aData0704%1.tmp").arg(d)))) << d;
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(QFile::exists(path(QStringLiteral("aData07050%1.tmp").arg(d)))) << d;
  EXPECT_EQ(obs->msfList.rows(), 33 * 144 + 1);
#if !defined(__SANITIZE_ADDRESS__)
  // (The address sanitizer keeps freed memory in quarantine: resident size
  // says nothing there.)
  if (early > 0) {
    EXPECT_LT(late - early, 4096) << early << " " << late;
  }
#else
  (void)early;
  (void)late;
#endif
}

}  // namespace
