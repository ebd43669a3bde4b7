// ﾌｧｲﾙ(F) > 開く placing a file by its first record, and the saves of the
// graph windows over files an operator edited: the range save writes every
// hour of the range wherever it stands in the list, the overwrite tells the
// lines it will not keep, and a wind save leaves the file's gaps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/save_range.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/range_answer.h"

using namespace tv;

namespace {

class FileSavesTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRain;
    installMenuRules();
    start();
  }
  void TearDown() override {
    main.reset();
    settle();
    ProgramTest::TearDown();
  }
  // A main window of the current model.
  void start() {
    main.reset();
    settle();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // ﾌｧｲﾙ(F) > 開く (or 警報ﾛｸﾞﾌｧｲﾙを開く) of a file holding 'bytes'; the
  // window it made active.
  ChildWindow* open(const QString& name, const QByteArray& bytes, bool alarmLog = false) {
    const QString file = path(name);
    tvtest::writeBytes(file, bytes);
    files->answers = {file};
    main->trigger(alarmLog ? QStringLiteral("mnuFileOpenLog") : QStringLiteral("mnuFileOpen"));
    settle();
    return main->activeChild();
  }
  // The range dialog answered OK as it opens; its two range texts kept.
  void answerRangeAtOnce() {
    modal->byTitle.append({QStringLiteral("範囲を指定して保存"), [this](QDialog& d) {
                             auto& dlg = static_cast<AriaSaveDialog&>(d);
                             rangeShown = {dlg.lblAria(0)->text(), dlg.lblAria(1)->text()};
                             dlg.cmdOK_Click();
                             return dlg.result();
                           }});
  }
  // The range dialog answered with hours 'fromHour'..'toHour' of the days
  // 'fromDay' and 'toDay' of the existing range's month.
  void answerRange(int fromDay, int fromHour, int toDay, int toHour) {
    modal->byTitle.append(tvtest::rangeAnswer(fromDay, fromHour, toDay, toHour));
  }
  QStringList rangeShown;
  std::unique_ptr<MainWindow> main;
};

QByteArray lines(const QStringList& l) { return tvtest::crlfLines(l); }

QString rainLine(int day, int hour, const QString& value) {
  return QStringLiteral("2026/12/%1,%2:59,%3,,,").arg(day, 2, 10, QChar('0')).arg(hour, 2, 10, QChar('0')).arg(value);
}

// The hours 2026/12/10 00:59 to 12/11 23:59 as an operator edited them:
// 07:59 of the 10th deleted, 08:59 changed to 10.0, the 11th's 15:59 and
// 16:59 swapped, a correction for the 10th's 06:59 typed at the end.
QStringList handEditedRain() {
  QStringList l;
  for (int day = 10; day <= 11; ++day)
    for (int hour = 0; hour < 24; ++hour) {
      if (day == 10 && hour == 7) continue;
      const int h = day == 11 && hour == 15 ? 16 : day == 11 && hour == 16 ? 15 : hour;
      l << rainLine(day, h, day == 10 && h == 8 ? QStringLiteral("10.0") : QStringLiteral("0.5"));
    }
  l << rainLine(10, 6, QStringLiteral("2.0"));
  return l;
}

}  // namespace

// The kind of a file comes from its first record's own line, as the
// readers read it; a file the open cannot place is told, never dropped.
TEST_F(FileSavesTest, OpenPlacesAFileByItsFirstRecordAndTellsOneItCannotPlace) {
  const QByteArray three = lines({"2026/12/10,0:59,0", "2026/12/10,1:59,0", "2026/12/10,2:59,1.5"});
  const QByteArray wind =
      lines({QStringLiteral("2026/12/10,00:00-10,2.5,1.5,北,0"), QStringLiteral("2026/12/10,00:10-20,2.5,1.5,北,0")});
  struct Case {
    const char* name;
    int16_t model;
    QByteArray bytes;
    const char* window;   // the kind of window opened, or nullptr
    const char* told;     // the start of the box shown, nullptr for none, "" not looked at
  } cases[] = {
      {"three fields on the rain model", MdlRain, three, "RainGraphWindow", nullptr},
      {"three fields on the rain and wind model", MdlRainWind, three, "RainGraphWindow", nullptr},
      {"a header row before the records", MdlRainWind, lines({QStringLiteral("日付,時刻,雨量")}) + three, "RainGraphWindow", ""},
      {"quoted records", MdlRain,
       lines({"\"2026/12/10\",\"00:59\",\"0.0\",\"\",\"\",\"\"", "\"2026/12/10\",\"01:59\",\"1.0\",\"\",\"\",\"\""}),
       "RainGraphWindow", nullptr},
      {"a wind file on the rain and wind model", MdlRainWind, wind, "WindGraphWindow", nullptr},
      {"a wind file on the rain model", MdlRain, wind, nullptr, "このﾌｧｲﾙは読み込めません。\r\nﾃﾞｰﾀﾌｧｲﾙの記録の種類"},
      {"an alarm log", MdlRain, lines({QStringLiteral("#2026-12-10#,\"13:25\",\"12.5\",\"1時間\",\"1次\",\"積算\"")}), nullptr,
       "このﾌｧｲﾙは読み込めません。\r\n警報ﾛｸﾞﾌｧｲﾙを開く時は"},
      {"no record at all", MdlRain, lines({"a,b,c,d", "e,f"}), nullptr, "このﾌｧｲﾙは読み込めません。"},
      {"an empty file", MdlRain, "", nullptr, "このﾌｧｲﾙは読み込めません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().ModelCode = c.model;
    start();
    messages->clear();
    ChildWindow* w = open(QStringLiteral("three.csv"), c.bytes);
    if (c.window) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("tv::") + QLatin1String(c.window));
      EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("three.csvのｸﾞﾗﾌ"))) << w->windowTitle().toStdString();
    } else {
      EXPECT_TRUE(main->children().isEmpty());
    }
    if (c.told && *c.told) {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_TRUE(messages->shown[0].text.startsWith(QString::fromUtf8(c.told))) << messages->shown[0].text.toStdString();
      EXPECT_TRUE(messages->shown[0].text.contains(QDir::toNativeSeparators(path(QStringLiteral("three.csv")))));
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("読み込みｴﾗｰ"));
    } else if (!c.told) {
      EXPECT_TRUE(messages->shown.isEmpty());
    }
  }
}

// OK at once saves every row of the list: the range runs from the earliest
// hour to the latest, whatever the order of the file; a part of it holds
// every row of its hours, a correction typed at the end included, in the
// list's order.
TEST_F(FileSavesTest, RangeSaveOfAHandEditedFileWritesEveryRowOfTheRange) {
  const QStringList edited = handEditedRain();
  auto* g = qobject_cast<RainGraphWindow*>(open(QStringLiteral("edited.csv"), lines(edited)));
  ASSERT_NE(g, nullptr);

  answerRangeAtOnce();
  files->answers = {path(QStringLiteral("all.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_EQ(rangeShown, (QStringList{QStringLiteral("2026/12/10 0:00:00"), QStringLiteral("2026/12/11 23:00:00")}));
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("all.csv"))), lines(edited)) << "all 47 hours, as the file held them";

  modal->byTitle.clear();
  answerRange(10, 5, 10, 9);
  files->answers = {path(QStringLiteral("part.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("part.csv"))),
            lines({rainLine(10, 5, QStringLiteral("0.5")), rainLine(10, 6, QStringLiteral("0.5")),
                   rainLine(10, 8, QStringLiteral("10.0")), rainLine(10, 9, QStringLiteral("0.5")),
                   rainLine(10, 6, QStringLiteral("2.0"))}));
}

// An overwrite never loses a line of the file without a word: the question
// says how many lines the window does not hold, the first of them, and that
// they will not be kept. A file the window holds whole is asked as ever.
TEST_F(FileSavesTest, OverwriteTellsTheLinesItWillNotKeep) {
  app().ModelCode = MdlRainWind;
  start();
  QStringList rain;
  for (int hour = 0; hour < 24; ++hour) rain << rainLine(10, hour, QStringLiteral("0.5"));
  const QStringList whole = rain;
  rain.insert(5, QStringLiteral("2026/12/10,05:59,3.O,,,"));   // a value mistyped
  rain << QStringLiteral("2026/12/11,00:59,1.O,,,");
  // Wind periods of 10 minutes, one of them typed again after a later one.
  QStringList wind;
  for (int i = 0; i < 12; ++i)
    wind << QStringLiteral("26/12/10,%1:%2-%3,2.5,1.5,北,0")
                .arg(i / 6, 2, 10, QChar('0'))
                .arg(i % 6 * 10, 2, 10, QChar('0'))
                .arg((i % 6 * 10 + 10) % 60, 2, 10, QChar('0'));
  QStringList windRepeat = wind;
  windRepeat << wind[3];
  // Wind beyond the year a graph holds: two periods a day from 2024/01/01
  // for 367 days; the graph takes 365 days.
  QStringList windYears;
  for (int d = 0; d < 367; ++d)
    for (const char* period : {"00:00-10", "00:10-20"})
      windYears << tvtest::at(2024, 1, 1).addDays(d).format(QStringLiteral("yy/MM/dd,")) + QLatin1String(period) +
                       QStringLiteral(",2.5,1.5,北,0");
  // An alarm log with a value mistyped.
  QStringList log;
  for (int i = 0; i < 4; ++i)
    log << alarmLogRecord(*DateTime::fromParts(2026, 12, 10), QStringLiteral("1%1:25").arg(i),
                          i == 2 ? QStringLiteral("1.O") : QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0);
  struct Case {
    const char* name;
    QStringList file;
    const char* leftOut;   // the question's line of the lines not kept, or nullptr
    bool alarmLog = false;
  } cases[] = {
      {"rain, two lines skipped", rain, "読み込まなかった行: 2行 (最初の行: 6行目)"},
      {"rain, read whole", whole, nullptr},
      {"wind, a period passed over", windRepeat, "読み込まなかった行: 1行 (最初の行: 13行目)"},
      {"wind, beyond the graph's year", windYears, "読み込まなかった行: 4行 (最初の行: 731行目)"},
      {"alarm log, a line skipped", log, "読み込まなかった行: 1行 (最初の行: 3行目)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("over.csv"));
    ChildWindow* w = open(QStringLiteral("over.csv"), lines(c.file), c.alarmLog);
    ASSERT_NE(w, nullptr);
    QPointer<ChildWindow> guard(w);
    messages->clear();
    messages->answers = {MsgNo};
    EXPECT_TRUE(w->trigger(QStringLiteral("mnuFileSave")));
    ASSERT_EQ(messages->shown.size(), 1);
    const tvtest::ShownMessage asked = messages->shown[0];
    EXPECT_EQ(asked.title, QStringLiteral("上書き保存"));
    if (c.leftOut) {
      EXPECT_EQ(asked.text, QStringLiteral("このﾌｧｲﾙには、読み込まなかった行があります。上書きすると、これらの行は残りません。\r\n") +
                                QString::fromUtf8(c.leftOut) + QStringLiteral("\r\n上書きしますがよろしいですか?"));
    } else {
      EXPECT_EQ(asked.text, QStringLiteral("上書きしますがよろしいですか?"));
    }
    EXPECT_EQ(tvtest::readBytes(file), lines(c.file)) << "no written without a yes";
    ASSERT_TRUE(guard);
    guard->closeFor(CloseReason::Code);
    settle();
  }
}

// A wind month file with a gap: the graph shows the gap as calm, a save
// writes the records the file held and leaves the gap.
TEST_F(FileSavesTest, WindSavesLeaveTheFilesGaps) {
  app().ModelCode = MdlRainWind;
  start();
  QStringList file;
  for (int m = 0; m < 12; ++m) {
    if (m == 5) continue;   // 00:05-06 deleted by the operator
    file << QStringLiteral("07/04/01,00:%1-%2,2.5,1.5,北,0").arg(m, 2, 10, QChar('0')).arg(m + 1, 2, 10, QChar('0'));
  }
  auto* w = qobject_cast<WindGraphWindow*>(open(QStringLiteral("wind0704.csv"), lines(file)));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->data.list.count(), 12);
  EXPECT_EQ(w->data.list.text(6, 8), QStringLiteral("カーム")) << "the graph shows the gap as calm";

  files->answers = {path(QStringLiteral("copy.csv"))};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("copy.csv"))), lines(file));

  answerRangeAtOnce();
  files->answers = {path(QStringLiteral("range.csv"))};
  main->trigger(QStringLiteral("mnuFileAria"));
  EXPECT_EQ(tvtest::readBytes(path(QStringLiteral("range.csv"))), lines(file));

  const QString over = path(QStringLiteral("wind0704.csv"));
  QPointer<WindGraphWindow> guard(w);
  messages->answers = {MsgYes};
  w->mnuFileSave_Click();
  settle();
  EXPECT_FALSE(guard);
  EXPECT_EQ(tvtest::readBytes(over), lines(file));
}
