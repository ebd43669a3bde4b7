// Windows that are filled while the user interface runs: a close during the
// load, commands against the half-loaded window, and a second load asked
// meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include "common/app_state.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "common/rain_graph_link.h"
#include "common/screens.h"
#include "common/wind_graph_link.h"
#include "graph/alarm_log_window.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_windows.h"
#include "logger/rain_download_window.h"
#include "platform/seams.h"
#include "shell/child_menus.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/load_close.h"

using namespace tv;

namespace {

const QString kWaitText = QStringLiteral("ﾌｧｲﾙの読み込み中です。読み込みが終わってから行って下さい。");

// 'hours' hourly rain records from 2024/03/01 00:59 on.
QString rainLines(int hours) { return tvtest::hourlyRainLines(hours, QStringLiteral("1.5")); }

// 'count' ten-minute wind periods from 2024/03/04 00:00 on.
QString windLines(int count) { return tvtest::tenMinuteWindLines(count, QStringLiteral("2.5,1.5,北,0")); }

// Any attempt to print is counted (and fails).
struct CountingPrinters : PrinterSeam {
  int asked = 0;
  bool usable(QPrinter&) override { return ++asked, false; }
  bool admit(QPrinter&, QString*) override { return ++asked, false; }
  bool taken(QPrinter&, int, QString*) override { return ++asked, false; }
  bool useDefaultPrinter(QPrinter&) override { return ++asked, false; }
};
struct CountingPrintDialogs : PrintDialogSeam {
  int asked = 0;
  bool printDialog(QPrinter&) override { return ++asked, false; }
  bool pageSetup(QPrinter&) override { return ++asked, false; }
};

class LoadHoldTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRainWind;
    installMenuRules();
    installRainGraphs();
    installWindGraphs();
    installMaintenanceScreens();
    printers = std::make_shared<CountingPrinters>();
    printDialogs = std::make_shared<CountingPrintDialogs>();
    seams().printers = printers;
    seams().print = printDialogs;
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    main->timTime().stop();
  }
  void TearDown() override {
    resetProgressYield();
    main.reset();
    settle();
    resetScreens();
    ProgramTest::TearDown();
  }
  void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  QString fileWith(const QString& name, const QString& text) {
    const QString file = path(name);
    tvtest::writeText(file, text);
    return file;
  }
  void open(const QString& file) {
    files->answers = {file};
    main->trigger(QStringLiteral("mnuFileOpen"));
  }
  std::unique_ptr<MainWindow> main;
  std::shared_ptr<CountingPrinters> printers;
  std::shared_ptr<CountingPrintDialogs> printDialogs;
};

}  // namespace

// Every path that fills a window while the user interface runs: the
// operator closes the window at a pass of the loop, and the deferred
// deletions run there and then. The window disappears at once, the load
// stops at its next pass (the error-log read goes on into its screen, which
// outlives the window), and the window goes only after the loader returned.
TEST_F(LoadHoldTest, ACloseAtAnyPassOfALoadIsTakenAndTheWindowGoesAfterIt) {
  struct Case {
    const char* name;
    WindowKind kind;
    bool stops;  // the loop ends at the pass after the close
    std::function<void()> load;
  };
  const Case cases[] = {
      {"rain file", WindowKind::RainGraph, true,
       [this] { open(fileWith(QStringLiteral("rain.csv"), rainLines(72))); }},
      {"wind file", WindowKind::WindGraph, true,
       [this] { open(fileWith(QStringLiteral("wind.csv"), windLines(80))); }},
      {"alarm log", WindowKind::AlarmLog, true,
       [this] {
         const QString file = path(QStringLiteral("alarm.csv"));
         QFile::remove(file);
         vars().LogFile[0] = file;
         QStringList records;
         for (int i = 0; i < 60; ++i)
           records << alarmLogRecord(*DateTime::fromParts(2024, 1, 1 + i / 24),
                                     QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar('0')), QStringLiteral("2.5"),
                                     QStringLiteral("1時間"), 1, 0);
         ASSERT_EQ(AlarmLogAppend(0, records), 0);
         files->answers = {file};
         main->trigger(QStringLiteral("mnuFileOpenLog"));
       }},
      {"wind download conversion", WindowKind::WindGraph, true,
       [] {
         std::vector<LoggerWindRow> rows;
         for (int i = 0; i < 60; ++i) {
           LoggerWindRow r;
           r.date = *DateTime::fromParts(2024, 3, 4);
           r.hour = static_cast<int16_t>(i / 6);
           r.startMinute = static_cast<int16_t>(i % 6 * 10);
           r.endMinute = static_cast<int16_t>((i % 6 * 10 + 10) % 60);
           r.peak = 2.5f;
           r.average = 1.5f;
           r.direction = QStringLiteral("北");
           rows.push_back(r);
         }
         EXPECT_EQ(loggerWindGraphFactory()(rows), nullptr);
       }},
      {"rain download conversion", WindowKind::RainGraph, true,
       [] {
         std::vector<LoggerRainRow> rows;
         for (int i = 0; i < 72; ++i)
           rows.push_back({2024, 3, static_cast<int16_t>(1 + i / 24), static_cast<int16_t>(i % 24),
                           i % 5 == 0 ? 1.5f : 0.0f});
         EXPECT_EQ(loggerRainGraphFactory()(rows), nullptr);
       }},
      {"error-log file", WindowKind::ErrLogCollection, false,
       [this] {
         screens().errLog->show();
         QString text = QStringLiteral("ｴﾗｰﾛｸﾞ,日付,時間,ｴﾗｰ\r\n");
         for (int i = 0; i < 60; ++i) text += QStringLiteral("2024/01/01,10:%1,E%1\r\n").arg(i % 60, 2, 10, QChar('0'));
         open(fileWith(QStringLiteral("err.csv"), text));
       }},
  };
  for (const Case& c : cases) {
    for (int at : {1, 5, 20}) {
      SCOPED_TRACE(QStringLiteral("%1, closed at pass %2").arg(QString::fromLatin1(c.name)).arg(at).toStdString());
      messages->clear();
      const auto r = tvtest::closeDuringLoad(
          at,
          [&]() -> ChildWindow* {
            ChildWindow* w = main->activeChild();
            EXPECT_TRUE(w && w->kind() == c.kind);
            return w && w->kind() == c.kind ? w : nullptr;
          },
          c.load);
      ASSERT_FALSE(r.closed.isNull()) << "never closed";
      EXPECT_TRUE(r.goneFromFrame);
      if (c.stops) {
        EXPECT_EQ(r.passes, at);
      }
      settle();
      EXPECT_TRUE(r.closed.isNull());
      EXPECT_TRUE(main->children().isEmpty());
      EXPECT_TRUE(messages->shown.isEmpty()) << qPrintable(messages->shown.value(0).text);
    }
  }
}

// While a file loads into a graph, the commands on its data do nothing and
// show disabled, a second open is refused with a word to the operator, and
// the load goes on to its last row; afterwards the commands are back.
TEST_F(LoadHoldTest, CommandsAndASecondOpenAtAPassLeaveTheLoadAndTheFilesAlone) {
  const QString file = fileWith(QStringLiteral("rain.csv"), rainLines(400));
  const QByteArray bytes = tvtest::readBytes(file);
  const QString copy = path(QStringLiteral("copy.csv"));
  const QString other = fileWith(QStringLiteral("other.csv"), rainLines(30));
  const QString log = path(QStringLiteral("log.csv"));
  int passes = 0;
  QPointer<RainGraphWindow> loading;
  int16_t graphType = -1;
  setProgressYield([&] {
    if (++passes != 50) return;
    loading = qobject_cast<RainGraphWindow*>(main->activeChild());
    ASSERT_TRUE(loading);
    graphType = loading->view.GraphType;
    const auto asked = files->requests.size();  // the open's own
    // Shown disabled: the bar's items and the toolbar's keys.
    for (const char* item : {"mnuFileRename", "mnuFileAria", "mnuFilePrint", "mnuFilePrintView", "mnuViewWeek",
                             "mnuFormBig"})
      EXPECT_FALSE(loading->action(QString::fromLatin1(item))->isEnabled()) << item;
    for (int key : {3, 5, 6, 11, 12, 13}) EXPECT_FALSE(toolBar().buttons[size_t(key)].enabled) << key;
    EXPECT_TRUE(loading->action(QStringLiteral("mnuFileClose"))->isEnabled());
    // Save As, by the frame's item, the window's own and the toolbar's key.
    files->answers = {copy, copy, copy};
    main->trigger(QStringLiteral("mnuFileRename"));
    loading->trigger(QStringLiteral("mnuFileRename"));
    loading->trigger(QStringLiteral("mnuFileAria"));
    loading->trigger(QStringLiteral("mnuFileSave"));
    ToolBarClick(*main, 3);
    // Print, preview, views and scales.
    loading->trigger(QStringLiteral("mnuFilePrint"));
    loading->trigger(QStringLiteral("mnuFilePrintView"));
    ToolBarClick(*main, 5);
    ToolBarClick(*main, 6);
    loading->trigger(QStringLiteral("mnuViewWeek"));
    ToolBarClick(*main, 12);
    EXPECT_EQ(files->requests.size(), asked);
    EXPECT_TRUE(modal->titles.isEmpty());
    EXPECT_TRUE(messages->shown.isEmpty());
    // A second open of either kind is refused, and tells why.
    files->answers = {other};
    main->trigger(QStringLiteral("mnuFileOpen"));
    files->answers = {log};
    loading->trigger(QStringLiteral("mnuFileOpenLog"));
    EXPECT_EQ(files->requests.size(), asked);
    ASSERT_EQ(messages->shown.size(), 2);
    for (const auto& m : messages->shown) {
      EXPECT_EQ(m.text, kWaitText);
      EXPECT_EQ(m.title, QStringLiteral("ﾌｧｲﾙを開く"));
    }
    EXPECT_EQ(main->children(), QList<ChildWindow*>{loading.data()});
  });
  open(file);
  resetProgressYield();
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->lists.hourCount(), 400) << "every row arrived";
  EXPECT_EQ(loading->view.GraphType, graphType);
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(log));
  EXPECT_EQ(tvtest::readBytes(file), bytes);
  EXPECT_EQ(printers->asked + printDialogs->asked, 0);
  EXPECT_EQ(main->children().size(), 1);
  // The load over, the items are as the menu rules set them again.
  for (const char* item : {"mnuFileRename", "mnuFilePrint", "mnuViewWeek", "mnuFormBig"}) {
    const QString name = QString::fromLatin1(item);
    EXPECT_EQ(loading->action(name)->isEnabled(), loading->menus().enabled(name)) << item;
  }
  EXPECT_TRUE(loading->action(QStringLiteral("mnuFileRename"))->isEnabled());
  EXPECT_TRUE(toolBar().buttons[3].enabled);
  files->answers = {copy};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(tvtest::readBytes(copy), bytes);
}

// Another window saved onto the file being loaded: the file is not
// replaced (it is open for the load), and the load reads it whole.
TEST_F(LoadHoldTest, ASaveOntoTheFileBeingLoadedIsRefused) {
  const QString first = fileWith(QStringLiteral("first.csv"), rainLines(30));
  open(first);
  QPointer<ChildWindow> loaded = main->activeChild();
  ASSERT_TRUE(loaded);
  const QString file = fileWith(QStringLiteral("rain.csv"), rainLines(400));
  const QByteArray bytes = tvtest::readBytes(file);
  int passes = 0;
  setProgressYield([&] {
    if (++passes != 50) return;
    loaded->activateInFrame();
    ASSERT_EQ(main->activeChild(), loaded.data());
    files->answers = {file};
    messages->answers = {MsgYes};  // the overwrite question, should there be one
    main->trigger(QStringLiteral("mnuFileRename"));
  });
  open(file);
  resetProgressYield();
  EXPECT_EQ(tvtest::readBytes(file), bytes);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  RainGraphWindow* g = nullptr;
  for (ChildWindow* c : main->children())
    if (auto* r = qobject_cast<RainGraphWindow*>(c); r && r->OverWrite == file) g = r;
  ASSERT_TRUE(g);
  EXPECT_EQ(g->lists.hourCount(), 400);
}

// A conversion of a download asked while a file loads waits for it.
TEST_F(LoadHoldTest, ADownloadConversionDuringALoadIsRefused) {
  installLoggerDownloads();
  screens().anemoDownLoad->show();
  QPointer<ChildWindow> download = childOfKind(WindowKind::WindDownload);
  ASSERT_TRUE(download);
  int passes = 0;
  setProgressYield([&] {
    if (++passes != 5) return;
    download->mnuViewGraph_Click();
  });
  open(fileWith(QStringLiteral("rain.csv"), rainLines(48)));
  resetProgressYield();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kWaitText);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾃﾞｰﾀ変換"));
  EXPECT_EQ(main->children().size(), 2);
}
