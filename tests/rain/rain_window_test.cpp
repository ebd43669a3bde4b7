#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <set>
#include <algorithm>
#include <vector>

#include "common/form_widgets.h"
#include "common/list_grid_view.h"
#include "graph/rain_graph_window.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "rain/rain_engine.h"
#include "rain/rain_window.h"
#include "rain_support.h"
#include "shell/main_window.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/rain_data_file.h"
#include "storage/waiting_records.h"
#include "support/files.h"
#include "support/held_box.h"
#include "support/load_close.h"
#include "support/print_guard.h"

using namespace tv;
using namespace tvtest;

namespace {

class RainWindowTest : public tvtest::RainScreenTest {
 protected:
  void SetUp() override {
    RainScreenTest::SetUp();
    SettingVars& v = vars();
    v.DataFile[0] = path(QStringLiteral("rData.csv"));
    v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("aLog.csv"))};
    v.AutoSave = {1, 1, 0, 0};
    v.DataTitle[0] = QStringLiteral("雨量データ");
    v.Alarm1Color = {0x00FFFFu, 0x00AAAAu, 0};
    setPeriods({10, 60, 1440});
    setAlarm(2, 0, 1.0f, 0.0f);
    prgClock().restore(at(2004, 5, 1, 13, 0, 0));
    setUpScreen();
  }
  void openAndStart() {
    main->mnuViewRainMea_Click();
    ASSERT_NE(window, nullptr);
  }
  void tickTo(const DateTime& t) {
    while (prgClock().now() < t) obs->timRs_Timer();
  }
  // Opens the screen, gives it one pulse and lets it observe until 't'.
  void openPulseOnceAndTickTo(const DateTime& t) {
    openAndStart();
    if (window == nullptr) return;
    window->cmdPals()->click();
    tickTo(t);
    runQueuedCalls();
  }
  QPalette::ColorRole bg = QPalette::Window;

};

// The first of the month with no printer: the screen's ticks hand both
// reports over and observe on, and the day's and the month's failures are
// read together in the status bar, in the room the screen's clock leaves
// (measured in the program's own type).
TEST_F(RainWindowTest, BothReportsFailuresAreReadTogetherBesideTheClock) {
  struct ProgramType {
    const QFont was = QApplication::font();
    ProgramType() { QApplication::setFont(programFont()); }
    ~ProgramType() { QApplication::setFont(was); }
  } type;
  installRainGraphs();
  seams().printers = std::make_shared<NoPrinters>();
  vars().PrnDate = 0;
  vars().PrnMonth = 0;
  prgClock().restore(at(2004, 5, 1, 0, 1, 0));
  openAndStart();
  tickTo(at(2004, 5, 1, 0, 3, 30));
  ASSERT_TRUE(settlePrints());
  EXPECT_TRUE(obs->MeaFlag());
  QLabel* note = window->statusPanel();
  EXPECT_EQ(note->text(), QStringLiteral("日報 月報 印刷ｴﾗｰ プリンタ エラーです｡"));
  auto left = [this](const QWidget* w) { return w->mapTo(window.data(), QPoint(0, 0)).x(); };
  const int noteEnd = left(note) + note->contentsRect().left() + note->fontMetrics().horizontalAdvance(note->text());
  EXPECT_LE(noteEnd, std::min(left(window->Text1()), left(window->Text2())));
}

TEST_F(RainWindowTest, OpensFromTheViewMenuAndObserves) {
  QStringList captions;
  bool loadPanelShown = false;
  setProgressYield([&] {
    if (window) {
      captions << window->windowTitle();
      loadPanelShown = loadPanelShown || !window->picDataLoad()->isHidden();
    }
  });
  QFile f(vars().DataFile[0]);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("2004/05/01,12:59,0.5,,,\r\n");
  f.close();
  openAndStart();
  EXPECT_EQ(captions.value(0), QStringLiteral("初期化中..."));
  EXPECT_TRUE(loadPanelShown);
  EXPECT_EQ(main->children().size(), 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("雨量観測画面 (ｵﾝﾗｲﾝ)"));
  EXPECT_TRUE(obs->MeaFlag());
  EXPECT_EQ(app().RainDataCnt, 1);
  EXPECT_TRUE(window->picDataLoad()->isHidden());
  EXPECT_FALSE(window->picPals()->isHidden());
  EXPECT_EQ(window->cmdPals()->text(), QStringLiteral("雨量ﾊﾟﾙｽ入力"));
  EXPECT_TRUE(window->msfList()->isHidden());
  EXPECT_FALSE(window->Text1()->isHidden());
  EXPECT_EQ(window->Text2()->text(), QStringLiteral("2004/05/01"));
  // Rows: intensity and three periods; the rest hidden.
  EXPECT_EQ(window->fraMain()->title(), QStringLiteral("雨量データ"));
  EXPECT_EQ(window->lblTitle(0)->text(), QStringLiteral("強度"));
  EXPECT_EQ(window->lblTitle(3)->text(), QStringLiteral("24時間"));
  EXPECT_TRUE(window->lblTitle(4)->isHidden());
  EXPECT_TRUE(window->lblBar(4)->isHidden());
  EXPECT_EQ(window->lblTani(0)->text(), QStringLiteral("mm/h"));
  EXPECT_EQ(window->lblTani(2)->text(), QStringLiteral("mm"));
  EXPECT_EQ(window->lblTani(13)->text(), QStringLiteral("100"));
  EXPECT_EQ(window->lblType()->text(), QStringLiteral("積算雨量表示"));
  EXPECT_EQ(window->lblDisp(0)->text(), QStringLiteral("0"));
  EXPECT_EQ(window->lblDisp(1)->text(), QStringLiteral("0.0"));
  // Opening it again only brings it forward.
  main->mnuViewRainMea_Click();
  EXPECT_EQ(main->children().size(), 1);
}

TEST_F(RainWindowTest, PulsesTicksAndTheViewSwitch) {
  openAndStart();
  window->cmdPals()->click();
  window->cmdPals()->click();
  EXPECT_EQ(window->lblPals()->text(), QStringLiteral("1.0"));
  tickTo(at(2004, 5, 1, 13, 1, 0));
  EXPECT_EQ(window->lblPals()->text(), QStringLiteral("0.0"));
  EXPECT_EQ(window->Text1()->text(), QStringLiteral("13:01:00"));
  EXPECT_EQ(window->lblDisp(0)->text(), QStringLiteral("3"));
  EXPECT_EQ(window->lblDisp(2)->text(), QStringLiteral("1.0"));
  EXPECT_EQ(window->lblDisp(2)->palette().color(bg), QColor(255, 255, 0)) << "level-1 colour";
  EXPECT_EQ(window->lblBar(2)->palette().color(bg), QColor(0xAA, 0xAA, 0));
  EXPECT_EQ(window->lblBar(2)->width(), twipsToPixels(1.0f * 24.6f));
  EXPECT_EQ(window->lblDisp(1)->palette().color(bg), QColor(255, 255, 255));
  EXPECT_TRUE(window->trigger(QStringLiteral("mnuViewRen")));
  EXPECT_EQ(window->lblType()->text(), QStringLiteral("連続雨量表示"));
  EXPECT_TRUE(window->menus().checked(QStringLiteral("mnuViewRen")));
  EXPECT_EQ(window->lblDisp(2)->palette().color(bg), QColor(255, 255, 255)) << "continuous alarms are off";
  EXPECT_TRUE(window->trigger(QStringLiteral("mnuViewSeki")));
  EXPECT_EQ(window->lblType()->text(), QStringLiteral("積算雨量表示"));
}

TEST_F(RainWindowTest, KeepsTheSizeItsRowsGiveIt) {
  setPeriods({1, 5, 10, 30, 60, 120, 180, 300, 360});
  openAndStart();
  QMdiSubWindow* sw = window->subWindow();
  ASSERT_NE(sw, nullptr);
  const QSize want(twipsToPixels(5775), twipsToPixels(7560));
  EXPECT_EQ(sw->size(), want);
  sw->resize(200, 200);  // a drag on the border springs back
  EXPECT_EQ(sw->size(), want);
  sw->showMaximized();   // maximising is not blocked
  EXPECT_TRUE(sw->isMaximized());
}

TEST_F(RainWindowTest, ThePulsePanelLiesUnderTheBarsWhollyInTheWindow) {
  // The panel's place follows the window height, which follows the rows.
  const std::vector<std::vector<int16_t>> periodSets = {
      {}, {60}, {10, 60, 1440}, {1, 5, 10, 30, 60, 120, 180, 300, 360}};
  for (const auto& periods : periodSets) {
    vars().DispPeriod.fill(0);
    for (size_t k = 0; k < periods.size(); ++k) vars().DispPeriod[k] = periods[k];
    vars().DispPeriodCnt = static_cast<int16_t>(periods.size());
    openAndStart();
    QApplication::processEvents();
    const int n = int(periods.size());
    auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(window.data(), QPoint(0, 0)), w->size()); };
    const QRect panel = inWindow(window->picPals());
    const QRect bars = inWindow(window->picGraph());
    EXPECT_FALSE(panel.intersects(bars)) << n << " slots: the panel covers the bars";
    // Where the rows end: left 3000, top = window height - 1050 (twips).
    EXPECT_EQ(panel.topLeft(), QPoint(twipsToPixels(3000), twipsToPixels(600 * (n - 1) + 2760 - 1050))) << n;
    EXPECT_EQ(panel.size(), QSize(twipsToPixels(2295), twipsToPixels(375))) << n;
    // Nothing of it is cut off by the window or by the widget holding it.
    EXPECT_TRUE(window->rect().contains(panel)) << n;
    EXPECT_TRUE(inWindow(window->picPals()->parentWidget()).contains(panel)) << n;
    // Nor does it hide the clock on the status line.
    EXPECT_FALSE(panel.intersects(inWindow(window->Text1()))) << n;
    EXPECT_FALSE(panel.intersects(inWindow(window->Text2()))) << n;
    ASSERT_TRUE(window->closeFor(CloseReason::Code));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(RainWindowTest, CloseBoxAsksCloseByCodeDoesNot) {
  openAndStart();
  messages->answers.push_back(MsgNo);
  EXPECT_FALSE(window->closeFor(CloseReason::User));
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(obs->MeaFlag());
  EXPECT_TRUE(window->closeFor(CloseReason::User));  // answered Yes
  EXPECT_FALSE(obs->isOpen());
  EXPECT_FALSE(obs->MeaFlag());
  EXPECT_EQ(notifier->logoffs, 0) << "the close box does not sign off from mail";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());

  // Opened again, File > Close closes without the question.
  messages->clear();
  openAndStart();
  EXPECT_TRUE(window->closeFor(CloseReason::Code));
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_FALSE(obs->isOpen());
}

TEST_F(RainWindowTest, StopCommandUnloadsTheWindow) {
  openAndStart();
  EXPECT_TRUE(window->trigger(QStringLiteral("mnuFileMeaStop")));
  EXPECT_EQ(messages->shown.size(), 1);
  EXPECT_FALSE(obs->isOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(main->children().isEmpty());
}

TEST_F(RainWindowTest, ClosingWithTheMainWindowAsksNothing) {
  openAndStart();
  main->close();  // the exit question is answered Yes
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの終了"));
  EXPECT_FALSE(obs->isOpen());
}

TEST_F(RainWindowTest, TheScreenOutlivesItsWindow) {
  openAndStart();
  main.reset();  // the frame goes away with the window in it
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(obs->isOpen());
  EXPECT_FALSE(obs->MeaFlag());
  EXPECT_EQ(obs->view(), nullptr);
  EXPECT_TRUE(obs->UryouChk());
}

// A start at 09:00 after a day that held 3.0 mm in the hour ending 23:59,
// with a day's level-1 alarm at 2.0 mm: one press of the pulse button, and
// the day's total counts the hour on disk as if the screen had observed on.
// The alarm rises once at the first close (window, log line, mail), the
// totals under an hour count only the press, and the next hour's record
// holds only what was observed. A file that cannot be read leaves the
// totals to what is observed, told by its one box.
TEST_F(RainWindowTest, TheDaysTotalAndItsAlarmCountTheHoursOnDiskFromBeforeTheOpening) {
  enum Unreadable { Readable, FolderInItsPlace, FolderMissing };
  struct Case {
    const char* name;
    QString data;        // the data file's lines ("" none)
    Unreadable unreadable;  // else 3.0 mm of 23:59 waits for it (observed before a restart)
    float threshold;     // the day's level-1 alarm
    QString dayShown;    // the day's row after the first close
    QString logValue;    // the alarm log's value ("" no line)
  };
  const QString before = QStringLiteral("2004/05/01,22:59,0.0,,,\r\n2004/05/01,23:59,3.0,,,\r\n");
  const Case cases[] = {
      {"the hour on disk", before, Readable, 2.0f, QStringLiteral("3.5"), QStringLiteral("3.5")},
      {"no rain on disk", QStringLiteral("2004/05/01,23:59,0.0,,,\r\n"), Readable, 0.5f, QStringLiteral("0.5"),
       QStringLiteral("0.5")},
      // The hours that wait for a file that cannot be read count all the
      // same: this is when that rain is nowhere else.
      {"a data file that cannot be read", QString(), FolderInItsPlace, 2.0f, QStringLiteral("3.5"),
       QStringLiteral("3.5")},
      {"the data file's folder missing", QString(), FolderMissing, 2.0f, QStringLiteral("3.5"),
       QStringLiteral("3.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingVars& v = vars();
    const QString name = QString::fromUtf8(c.name).replace(u' ', u'_').replace(u'\'', u'_');
    v.DataFile[0] = c.unreadable == FolderMissing ? path(name + QStringLiteral("/disk/rData.csv"))
                                                  : path(name + QStringLiteral(".csv"));
    v.LogFile[0] = path(name + QStringLiteral(".log"));
    v.SekiAlarmOn[2] = 0;
    setAlarm(3, 0, c.threshold, 0.0f);
    if (c.unreadable != Readable) {
      if (c.unreadable == FolderInItsPlace) {
        ASSERT_TRUE(QDir().mkdir(v.DataFile[0]));
      }
      waitingRecords().keep(v.DataFile[0], RecordFile::RainData, {QStringLiteral("2004/05/01,23:59,3.0,,,")},
                            c.unreadable == FolderInItsPlace ? ErrPathFileAccess : ErrPathNotFound);
    } else {
      writeText(v.DataFile[0], c.data);
    }
    notifier->ons.clear();
    notifier->mails.clear();
    messages->shown.clear();
    prgClock().restore(at(2004, 5, 2, 9, 0, 0));
    openPulseOnceAndTickTo(at(2004, 5, 2, 9, 5, 0));
    EXPECT_EQ(window->lblDisp(1)->text(), QStringLiteral("0.5")) << "10 minutes";
    EXPECT_EQ(window->lblDisp(2)->text(), QStringLiteral("0.5")) << "the hour before was dry";
    EXPECT_EQ(window->lblDisp(3)->text(), c.dayShown);
    const QStringList log = readAllLines(v.LogFile[0]);
    EXPECT_EQ(log, QStringList{QStringLiteral("#2004-05-02#,\"09:00\",\"") + c.logValue +
                               QStringLiteral("\",\"24時間\",\"1次\",\"積算\"")});
    ASSERT_FALSE(notifier->ons.isEmpty());
    EXPECT_EQ(notifier->ons.front().text, QStringLiteral("積算 1次 24時間\r\n"));
    ASSERT_EQ(notifier->mails.size(), 1);
    EXPECT_EQ(notifier->mails[0].text,
              QStringLiteral("積算1次警報  24時間  ") + c.logValue + QStringLiteral("mm\r\n"));
    if (c.unreadable != Readable) {
      // Told by its one box; the hour waits on.
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
      tickTo(at(2004, 5, 2, 10, 0, 0));
      EXPECT_EQ(readAllLines(v.DataFile[0]).last(), QStringLiteral("2004/05/02,09:59,0.5,,,"));
    }
    obs->mnuFileMeaStop_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(obs->isOpen());
    if (c.unreadable != Readable) waitingRecords().clear();
  }
}

// A last line without its line end at the opening can be the program's
// own write cut short: it counts nowhere, and the opening's fill keeps it
// aside and tells it, with its text, once. A correction the operator types
// at the end while the screen observes (its writes ended whole) is the
// operator's line: the next hour ends it and keeps it.
TEST_F(RainWindowTest, ALastLineCutShortIsKeptAsideAndToldAndOneTypedWhileObservingIsKept) {
  QStringList hours;  // 12/11 00:59 .. 12/12 07:59
  for (int h = 0; h < 32; ++h)
    hours << rainHourRecord(day(2026, 12, 11).addSecs(int64_t(h / 24) * 86400), h % 24, 59, h == 23 ? 3.0f : 0.0f);
  SettingVars& v = vars();
  v.DataFile[0] = path(QStringLiteral("rData.csv"));
  v.LogFile[0] = path(QStringLiteral("rLog.csv"));
  v.SekiAlarmOn[2] = 0;
  setAlarm(3, 0, 2.0f, 0.0f);
  const QString cut = QStringLiteral("2026/12/12,08:59,1.5");
  writeBytes(v.DataFile[0], crlfLines(hours) + cut.toLatin1());
  prgClock().restore(at(2026, 12, 12, 9, 0, 0));
  openPulseOnceAndTickTo(at(2026, 12, 12, 9, 5, 0));
  EXPECT_EQ(window->lblDisp(3)->text(), QStringLiteral("3.5")) << "the cut line counts nowhere";
  const QString filled = QStringLiteral("2026/12/12,08:59,0.0,,,");
  EXPECT_EQ(readAllLines(v.DataFile[0]), hours + QStringList{filled});
  auto toldCut = [&] {
    int n = 0;
    for (const auto& m : messages->shown) n += m.text.contains(QStringLiteral("除いた行: ") + cut) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(toldCut(), 1);
  const QString correction = QStringLiteral("2026/12/12,07:59,0.5");
  writeBytes(v.DataFile[0], readBytes(v.DataFile[0]) + correction.toLatin1());
  tickTo(at(2026, 12, 12, 10, 0, 0));
  runQueuedCalls();
  EXPECT_EQ(readAllLines(v.DataFile[0]),
            hours + QStringList({filled, correction, QStringLiteral("2026/12/12,09:59,0.5,,,")}));
  EXPECT_EQ(toldCut(), 1) << "told once";
  obs->mnuFileMeaStop_Click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Files as operators edit them: hours up to 12/12 08:59, 3.0 mm in the hour
// ending 12/11 23:59, a day's level-1 alarm at 2.0 mm and one press after a
// start at 09:00. Every hour on disk counts once wherever and however it
// stands (a past hour typed at the end or in the middle, a last line typed
// without its trailing fields, a spreadsheet's times and dates, a file
// sorted newest first, a header row, times with seconds, texts quoted in a
// line of three items, a byte-order mark), the alarm rises once with the
// right value, and neither the opening's fill nor the next hour writes an
// hour the file holds. A header row, and an hour of less than no rain, are
// told by the box of a load that skipped lines, once, and the file is
// written on soundly.
TEST_F(RainWindowTest, EveryHourOnDiskCountsOnceWhereverAndHoweverItStands) {
  QStringList hours;  // 12/11 00:59 .. 12/12 08:59
  for (int h = 0; h < 33; ++h)
    hours << rainHourRecord(day(2026, 12, 11).addSecs(int64_t(h / 24) * 86400), h % 24, 59, h == 23 ? 3.0f : 0.0f);
  auto edited = [&](const std::function<void(QStringList&)>& edit) {
    QStringList lines = hours;
    edit(lines);
    return lines;
  };
  const QString typed = QStringLiteral("2026/11/01,10:59,0.0,,,");
  struct Case {
    const char* name;
    QStringList lines;
    QString hourShown, dayShown;
    QString box;  // the start of the one box shown ("" none)
    bool bom = false;  // the file begins with a UTF-8 byte-order mark
  };
  const QString skipped = QStringLiteral("このﾌｧｲﾙには読み込めない行があります。");
  const Case cases[] = {
      {"a past hour typed at the end", edited([&](QStringList& l) { l << typed; }), "0.5", "3.5", {}},
      {"a past hour typed in the middle", edited([&](QStringList& l) { l.insert(24, typed); }), "0.5", "3.5", {}},
      {"a last line typed without its trailing fields",
       edited([](QStringList& l) { l.last() = QStringLiteral("2026/12/12,08:59,1.5"); }), "2.0", "5.0", {}},
      {"times and dates as a spreadsheet saves them", edited([](QStringList& l) {
         for (QString& line : l) {
           line.replace(QRegularExpression(QStringLiteral(",0(\\d):")), QStringLiteral(",\\1:"));
           line.replace(u'/', u'-');
         }
       }),
       "0.5", "3.5", {}},
      {"a file sorted newest first", edited([](QStringList& l) { std::reverse(l.begin(), l.end()); }), "0.5", "3.5",
       {}},
      {"a header row", edited([](QStringList& l) { l.prepend(QStringLiteral("日付,時刻,雨量,,,")); }), "0.5", "3.5",
       skipped},
      {"times with seconds as a spreadsheet saves them", edited([](QStringList& l) {
         l.last() = QStringLiteral("2026/12/12,08:59,1.5,,,");
         for (QString& line : l) line.replace(QStringLiteral(":59,"), QStringLiteral(":59:00,"));
       }),
       "2.0", "5.0", {}},
      {"three items with the texts quoted", edited([](QStringList& l) {
         for (QString& line : l) {
           const QStringList f = line.split(u',');
           line = u'"' + f[0] + QStringLiteral("\",\"") + f[1] + QStringLiteral("\",") + f[2];
         }
       }),
       "0.5", "3.5", {}},
      {"a byte-order mark before the hour of 3.0 mm", edited([](QStringList& l) {
         l.last() = QStringLiteral("2026/12/12,08:59,1.5,,,");
         l.move(23, 0);
       }),
       "2.0", "5.0", {}, true},
      {"an hour of less than no rain",
       edited([](QStringList& l) { l.prepend(QStringLiteral("2026/12/10,23:59,-1.0,,,")); }), "0.5", "3.5", skipped},
  };
  auto noHourTwice = [](const QStringList& lines) {
    std::set<int64_t> seen;
    for (const QString& l : lines)
      if (const auto k = dataRecordKey(l)) {
        EXPECT_TRUE(seen.insert(*k).second) << "twice: " << l.toStdString();
      }
    return seen.size();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingVars& v = vars();
    const QString name = QString::fromUtf8(c.name).replace(u' ', u'_');
    v.DataFile[0] = path(name + QStringLiteral(".csv"));
    v.LogFile[0] = path(name + QStringLiteral(".log"));
    v.SekiAlarmOn[2] = 0;
    setAlarm(3, 0, 2.0f, 0.0f);
    ASSERT_EQ(writeLinesAtomic(v.DataFile[0], c.lines), 0);
    if (c.bom) writeBytes(v.DataFile[0], "\xEF\xBB\xBF" + readBytes(v.DataFile[0]));
    notifier->ons.clear();
    notifier->mails.clear();
    messages->shown.clear();
    prgClock().restore(at(2026, 12, 12, 9, 0, 0));
    openPulseOnceAndTickTo(at(2026, 12, 12, 9, 5, 0));
    EXPECT_EQ(window->lblDisp(2)->text(), c.hourShown) << "an hour";
    EXPECT_EQ(window->lblDisp(3)->text(), c.dayShown) << "a day";
    EXPECT_EQ(readAllLines(v.LogFile[0]), QStringList{QStringLiteral("#2026-12-12#,\"09:00\",\"") + c.dayShown +
                                                      QStringLiteral("\",\"24時間\",\"1次\",\"積算\"")});
    EXPECT_EQ(notifier->mails.size(), 1);
    // Nothing filled: the file holds every hour up to the start.
    EXPECT_EQ(readAllLines(v.DataFile[0]), c.lines);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(messages->shown.isEmpty());
    } else {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_TRUE(messages->shown[0].text.startsWith(c.box)) << messages->shown[0].text.toStdString();
      EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("読み飛ばした行: 1行 (最初の行: 1行目)")));
    }
    // The next hour goes on after the newest, once.
    tickTo(at(2026, 12, 12, 10, 0, 0));
    runQueuedCalls();
    const QStringList after = readAllLines(v.DataFile[0]);
    EXPECT_EQ(after, c.lines + QStringList{QStringLiteral("2026/12/12,09:59,0.5,,,")});
    EXPECT_EQ(noHourTwice(after), 34 + (c.lines.size() > 33 && c.box.isEmpty() ? 1 : 0));
    EXPECT_EQ(messages->shown.size(), c.box.isEmpty() ? 0 : 1) << "told once";
    obs->mnuFileMeaStop_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(obs->isOpen());
  }
}

// Totals beyond what a value box holds: the box shows every character of
// its number, in the exponent form beyond 99999.9 mm and in a smaller type
// where the number is wider than the box, never the right end of a longer
// one; the alarm log takes the whole sum and reads it back, so no alarm
// line waits for it and none reads 0.0.
TEST_F(RainWindowTest, ATotalWiderThanItsBoxIsShownWholeAndItsAlarmLinesReachTheLog) {
  struct ProgramType {
    const QFont was = QApplication::font();
    ProgramType() { QApplication::setFont(programFont()); }
    ~ProgramType() { QApplication::setFont(was); }
  } type;
  struct Case {
    const char* name;
    QString hour;      // the value of the hours 07:59 and 08:59
    QString dayShown;  // the day's box
    QString dayLog;    // the day's value in the alarm log
  };
  const Case cases[] = {
      {"two hours typed as 3E38", QStringLiteral("3E38"), QStringLiteral("6.0E+38"),
       rainTotalText(2 * double(3e38f) + 0.5)},
      {"a heavy rain", QStringLiteral("617.0"), QStringLiteral("1234.5"), QStringLiteral("1234.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingVars& v = vars();
    const QString name = QString::fromUtf8(c.name).replace(u' ', u'_');
    v.DataFile[0] = path(name + QStringLiteral(".csv"));
    v.LogFile[0] = path(name + QStringLiteral(".log"));
    setAlarm(3, 0, 10.0f, 1000.0f);
    ASSERT_EQ(writeLinesAtomic(v.DataFile[0], {QStringLiteral("2026/12/12,07:59,") + c.hour + QStringLiteral(",,,"),
                                               QStringLiteral("2026/12/12,08:59,") + c.hour + QStringLiteral(",,,")}),
              0);
    messages->shown.clear();
    prgClock().restore(at(2026, 12, 12, 9, 0, 0));
    openPulseOnceAndTickTo(at(2026, 12, 12, 9, 5, 0));
    EXPECT_EQ(window->lblDisp(3)->text(), c.dayShown);
    for (int k = 1; k <= 3; ++k) {
      QLabel* box = window->lblDisp(k);
      const QFontMetrics m(box->font());
      EXPECT_LE(m.horizontalAdvance(box->text()), box->contentsRect().width() - m.horizontalAdvance(u'x') / 2)
          << "row " << k << ": " << box->text().toStdString();
    }
    const QStringList log = readAllLines(v.LogFile[0]);
    EXPECT_TRUE(log.contains(QStringLiteral("#2026-12-12#,\"09:00\",\"") + c.dayLog +
                             QStringLiteral("\",\"24時間\",\"2次\",\"積算\"")))
        << log.join(u'\n').toStdString();
    for (const QString& line : log) {
      EXPECT_EQ(alarmLogRecordLog(line), std::optional<int16_t>(0)) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("\"0.0\""))) << line.toStdString();
    }
    EXPECT_TRUE(waitingRecords().records(v.LogFile[0], RecordFile::AlarmLog).isEmpty()) << "no alarm line waits";
    EXPECT_TRUE(messages->shown.isEmpty());
    obs->mnuFileMeaStop_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(obs->isOpen());
    // The next opening finds nothing waiting and tells nothing.
    messages->shown.clear();
    openAndStart();
    runQueuedCalls();
    EXPECT_TRUE(messages->shown.isEmpty());
    obs->mnuFileMeaStop_Click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(obs->isOpen());
  }
}

// The real timer, with a box held open as a real one is: the message of a
// failed write is shown from the event loop, and the screen observes on
// under it (clock, totals, alarm checks), then goes on after the answer.
class RainUnderABoxTest : public RainWindowTest {
 protected:
  void SetUp() override {
    realTimer = true;
    RainWindowTest::SetUp();
  }
  // The largest of the totals shown (the day's, here).
  float dayTotal() const { return *std::max_element(obs->engine.SekiTotal.begin(), obs->engine.SekiTotal.end()); }
};

TEST_F(RainUnderABoxTest, TheScreenObservesOnWhileAWriteFailureWaitsForItsAnswer) {
  // The data file's folder is there when the screen opens (the file holds
  // the hour before: nothing to fill, nothing to tell) and is taken away a
  // minute before the hourly close: the first box is that close's.
  const QString folder = path(QStringLiteral("data")), away = path(QStringLiteral("away"));
  ASSERT_TRUE(QDir().mkpath(folder));
  vars().DataFile[0] = folder + QStringLiteral("/rData.csv");
  writeText(vars().DataFile[0], QStringLiteral("2004/05/01,12:59,0.0,,,\r\n"));
  prgClock().restore(at(2004, 5, 1, 13, 59, 0));
  main->timTime().stop();
  DateTime raisedAt, clockBefore, clockAfter;
  std::vector<RainObservation::PendingHour> waitingAtBox;
  bool timerRan = false;
  float sumBefore = -1, sumAfter = -1;
  qsizetype alarmsBefore = -1, alarmsAfter = -1, shownBefore = -1;
  QString timeBefore, timeAfter;
  int boxes = 0;
  bool observedUnder = false, answered = false;
  messages->responder = [&](const ShownMessage& m) {
    if (m.title != QStringLiteral("ﾌｧｲﾙの書き込み")) return int(MsgOK);
    if (++boxes > 1) return int(MsgOK);
    raisedAt = clockBefore = prgClock().now();
    waitingAtBox = obs->unwrittenHours();
    timerRan = window->timRs().isActive();
    shownBefore = messages->shown.size() - 1;
    sumBefore = dayTotal();
    alarmsBefore = notifier->ons.size();
    timeBefore = window->Text1()->text();
    // Pulses while the box waits: enough rain for the hour's alarm. Held
    // until the screen has observed on under it: its clock shown, the
    // minutes closed with their rain, the alarm checks run.
    observedUnder = holdBoxUntil(
        [&] {
          return prgClock().now().secs() - clockBefore.secs() > 120 && window->Text1()->text() != timeBefore &&
                 dayTotal() > sumBefore && notifier->ons.size() > alarmsBefore;
        },
        kHoldWatchdogMs, [&] {
          for (int i = 0; i < 4; ++i) window->cmdPals()->click();
        });
    clockAfter = prgClock().now();
    sumAfter = dayTotal();
    alarmsAfter = notifier->ons.size();
    timeAfter = window->Text1()->text();
    answered = true;
    return int(MsgOK);
  };
  openAndStart();
  EXPECT_TRUE(messages->shown.isEmpty()) << "the opening raised nothing";
  ASSERT_TRUE(QDir().rename(folder, away));
  window->timRs().setInterval(1);
  ASSERT_TRUE(holdBoxUntil([&] { return answered; })) << "no box of a failed write was answered";
  EXPECT_TRUE(observedUnder) << "the screen did not observe on under the box";
  // The box was the first one, raised by the hourly close the timer ran:
  // the hour that ended waits for the folder.
  EXPECT_EQ(shownBefore, 0);
  EXPECT_TRUE(timerRan);
  EXPECT_GE(raisedAt, at(2004, 5, 1, 14, 0, 0));
  ASSERT_EQ(waitingAtBox.size(), 1u);
  EXPECT_EQ(waitingAtBox[0].date, at(2004, 5, 1));
  EXPECT_EQ(waitingAtBox[0].hour, 13);
  // Observing went on under it.
  EXPECT_GT(clockAfter.secs() - clockBefore.secs(), 120) << "the clock ran under the box";
  EXPECT_NE(timeAfter, timeBefore) << "the window showed it";
  EXPECT_GT(sumAfter, sumBefore) << "the minutes closed with their rain";
  EXPECT_GT(alarmsAfter, alarmsBefore) << "the alarm checks ran";
  EXPECT_TRUE(obs->MeaFlag());
  EXPECT_FALSE(obs->unwrittenHours().empty());
  // An hour's retries raise no new box within the hour of the answer.
  ASSERT_TRUE(holdBoxUntil([&] { return prgClock().now().secs() - clockAfter.secs() > 1800; }))
      << "the screen did not observe on after the answer";
  EXPECT_LE(boxes, 1 + int((prgClock().now().secs() - clockAfter.secs()) / 3600));
  // The folder comes back: the hours that waited are written once, in
  // order, after the hour the file held, the box's hour with its rain.
  ASSERT_TRUE(QDir().rename(away, folder));
  window->timRs().stop();
  const DateTime next = DateTime::fromSecs(prgClock().now().secs() / 3600 * 3600 + 3600);
  while (prgClock().now() <= next) obs->timRs_Timer();
  EXPECT_TRUE(obs->unwrittenHours().empty());
  const QStringList l = readAllLines(vars().DataFile[0]);
  ASSERT_GE(l.size(), 3);
  EXPECT_EQ(l[0], QStringLiteral("2004/05/01,12:59,0.0,,,"));
  EXPECT_EQ(l[1], QStringLiteral("2004/05/01,13:59,0.0,,,"));
  EXPECT_TRUE(l[2].startsWith(QStringLiteral("2004/05/01,14:59,")));
  EXPECT_NE(l[2], QStringLiteral("2004/05/01,14:59,0.0,,,")) << "the rain of the box's hour";
  for (int i = 1; i < l.size(); ++i) {
    const QString expected = at(2004, 5, 1, 12, 59, 0).addSecs(3600 * i).format(QStringLiteral("yyyy/MM/dd,HH:mm,"));
    EXPECT_TRUE(l[i].startsWith(expected)) << "once each, in order: " << l[i].toStdString();
  }
}

}  // namespace

// The first data loads while the user interface runs: the operator's close
// at a pass of the load is taken at once and ends the load, the window goes
// after it (even with the deferred deletions run at that pass), and the
// data file is left as it was.
TEST_F(RainWindowTest, ACloseWhileTheFirstDataLoadsEndsTheLoad) {
  QString text;
  for (int h = 0; h < 48; ++h)
    text += QStringLiteral("2004/04/%1,%2:59,0.5,,,\r\n").arg(29 + h / 24).arg(h % 24, 2, 10, QChar('0'));
  for (int closeAt : {1, 5, 20}) {
    SCOPED_TRACE(closeAt);
    writeText(vars().DataFile[0], text);
    const QByteArray bytes = readBytes(vars().DataFile[0]);
    const auto r = tvtest::closeDuringLoad(closeAt, [&] { return window.data(); }, [&] { main->mnuViewRainMea_Click(); });
    ASSERT_FALSE(r.closed.isNull());
    EXPECT_EQ(r.passes, closeAt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.closed.isNull());
    EXPECT_TRUE(main->children().isEmpty());
    EXPECT_FALSE(obs->MeaFlag());
    EXPECT_EQ(app().RainDataCnt, 0);
    EXPECT_EQ(readBytes(vars().DataFile[0]), bytes);
  }
}
