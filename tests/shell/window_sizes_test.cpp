// Every window the menus open, in a fresh program with both instruments
// (rain and wind with direction): the size it is first shown at is the
// size its form gives it, it has that size again after a maximise and a
// restore, and its lists take their columns' widths. The dialogs the
// windows open are given their fixed sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <functional>

#include "alarm/alarm_service.h"
#include "alarm/alarm_window.h"
#include "common/app_state.h"
#include "common/dialog_registry.h"
#include "common/helpers.h"
#include "common/menu_state.h"
#include "common/placement.h"
#include "common/program_clock.h"
#include "common/screens.h"
#include "graph/alarm_log_window.h"
#include "graph/print_preview_window.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_windows.h"
#include "logger/rain_download_window.h"
#include "platform/colors.h"
#include "platform/datetime.h"
#include "platform/seams.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/reboot.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "weather/weather_observation.h"
#include "weather/weather_options_dialog.h"
#include "weather/weather_window.h"
#include "wind/wind_dialogs.h"
#include "wind/wind_observation.h"
#include "wind/wind_window.h"

using namespace tv;

namespace {

class WindowSizesTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    // The version a first start records on this system (5 or higher: the
    // centred windows and dialogs are 120 twips higher).
    store->map["OsVer"] = "6.1";
    app().ModelCode = MdlRainWind;
    installMenuRules();
    installAlarmNotification();
    // The alarm window for real; its sound and mail stay the recording seams.
    seams().sound = sound;
    seams().mail = mail;
    installRainSettingsDialogs();
    installWindSettingsDialogs();
    installWeatherSettingsDialogs();
    installRainGraphs();
    installWindGraphs();
    installLoggerDownloads();
    installMaintenanceScreens();
    installRebootDialog();
    // The observation screens as the program makes them, their timers
    // left to the test.
    screens().rain = std::make_shared<RainObservation>(
        [](RainObservation& o) -> RainView* { return new RainWindow(o, /*realTimer*/ false); });
    screens().anemo = std::make_shared<WindObservation>(
        [](WindObservation& o) -> WindView* { return new WindWindow(o, /*realTimer*/ false); });
    installWeatherScreen([](WeatherObservation& o) -> WeatherView* { return new WeatherWindow(o, false); });
    main = std::make_unique<MainWindow>();
    main->load();
    // The observation screens' files in the scratch folder.
    vars().DataFile[0] = path(QStringLiteral("rain.csv"));
    vars().DataFile[1] = path(QStringLiteral("wind.csv"));
    vars().LogFile[0] = path(QStringLiteral("rainlog.csv"));
    vars().LogFile[1] = path(QStringLiteral("windlog.csv"));
    prgClock().restore(*DateTime::fromParts(2024, 3, 5, 10, 30, 0));
    main->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    closeAll();
    main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramTest::TearDown();
  }
  void closeAll() {
    if (!main) return;
    for (ChildWindow* w : main->children()) w->closeFor(CloseReason::Code);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  ChildWindow* newest(WindowKind kind) const {
    ChildWindow* found = nullptr;
    for (ChildWindow* c : main->children())
      if (c->kind() == kind) found = c;
    return found;
  }
  // Opens a file through File > 開く (or the alarm-log item).
  void openFile(const QString& name, const QString& text, const char* item = "mnuFileOpen") {
    const QString file = path(name);
    tvtest::writeText(file, text);
    files->answers = {file};
    main->trigger(QString::fromLatin1(item));
    QApplication::processEvents();
  }
  std::unique_ptr<MainWindow> main;
};

QString rainRecords() {
  QString s;
  for (int h = 0; h < 24; ++h) s += QStringLiteral("2024/03/04,%1:59,0.5,,,\r\n").arg(h, 2, 10, QChar('0'));
  return s;
}

QString windRecords() {
  QString s;
  for (int i = 0; i < 30; ++i)
    s += QStringLiteral("2024/03/04,%1:%2-%3,2.5,1.5,%4,0\r\n")
             .arg(i / 6, 2, 10, QChar('0'))
             .arg(i % 6 * 10, 2, 10, QChar('0'))
             .arg((i % 6 * 10 + 10) % 60, 2, 10, QChar('0'))
             .arg(WindDirName(i % 16));
  return s;
}

// The outer size of a window in pixels from its size in twips.
QSize outerPixels(int widthTwips, int heightTwips) { return {twipsToPixels(widthTwips), twipsToPixels(heightTwips)}; }

// The window's sub-window has the size, and the window itself fills it
// below the title bar (not a title bar alone).
void expectShownAt(ChildWindow* w, const QSize& want, const QString& name, const char* when) {
  QMdiSubWindow* sw = w->subWindow();
  ASSERT_NE(sw, nullptr) << name.toStdString();
  EXPECT_EQ(sw->size(), want) << name.toStdString() << ' ' << when;
  EXPECT_EQ(w->geometry(), sw->contentsRect()) << name.toStdString() << ' ' << when;
}

}  // namespace

TEST_F(WindowSizesTest, EveryWindowOpensAtItsSizeAndKeepsItAfterMaximiseAndRestore) {
  const int periods = vars().DispPeriodCnt;
  struct Case {
    const char* name;
    std::function<void()> open;
    WindowKind kind;
    int width, height;   // outer size, twips
  };
  const Case cases[] = {
      {"rain screen", [&] { main->mnuViewRainMea_Click(); }, WindowKind::RainObservation, 5775,
       600 * (periods - 1) + 2760},
      {"wind screen", [&] { main->mnuViewAnemoMea_Click(); }, WindowKind::WindObservation, 7815, 7560},
      {"combined screen", [&] { main->mnuViewMea_Click(); }, WindowKind::CombinedObservation, 13335, 7560},
      {"rain download", [&] { main->mnuViewLoad_Click(); }, WindowKind::RainDownload, 4575, 7560},
      // Opened at 9900 wide, the window takes the grid's width + 860 when
      // it is first shown (and at every resize in the normal state).
      {"wind download", [&] { main->mnuViewAnemoLoad_Click(); }, WindowKind::WindDownload, 8110 + 860, 7560},
      {"error-log collection", [&] { main->mnuMenteErrLog_Click(); }, WindowKind::ErrLogCollection, 6510, 6135},
      {"header collection", [&] { main->mnuMenteHeader_Click(); }, WindowKind::HeaderCollection, 5630, 7395},
      {"command console", [&] { main->mnuMenteCommand_Click(); }, WindowKind::Console, 5520, 4800},
      {"rain console", [&] { main->mnuMenteRain_Click(); }, WindowKind::Console, 7920, 4320},
      {"wind console", [&] { main->mnuMenteAnemo_Click(); }, WindowKind::Console, 11040, 5280},
      {"rain graph", [&] { openFile(QStringLiteral("rain2403.csv"), rainRecords()); }, WindowKind::RainGraph, 10095,
       7305},
      {"wind graph", [&] { openFile(QStringLiteral("wind2403.csv"), windRecords()); }, WindowKind::WindGraph, 14940,
       7305},
      {"alarm-log list",
       [&] {
         openFile(QStringLiteral("alarm.csv"), QStringLiteral("2024/03/04,10:59,12.0,1時間,1次,積算\r\n"),
                  "mnuFileOpenLog");
       },
       WindowKind::AlarmLog, 6060, 8160},
      {"alarm window", [] { loadAlarmWindow(); }, WindowKind::Other, 4215, 3300},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    c.open();
    QApplication::processEvents();
    ChildWindow* w = newest(c.kind);
    ASSERT_NE(w, nullptr) << c.name;
    const QSize want = outerPixels(c.width, c.height);
    expectShownAt(w, want, name, "when first shown");
    QMdiSubWindow* sw = w->subWindow();
    sw->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(sw->isMaximized()) << c.name;
    sw->showNormal();
    QApplication::processEvents();
    expectShownAt(w, want, name, "after maximise and restore");
    // A drag of its border is undone in the normal state.
    sw->resize(want + QSize(45, 30));
    QApplication::processEvents();
    expectShownAt(w, want, name, "after a resize");
    closeAll();
  }
}

TEST_F(WindowSizesTest, WindDownloadGridTakesItsColumnWidthsInBothModes) {
  // Column 0 first, twips; the NG count column only in maintenance mode.
  const std::vector<int> plain = {600, 2520, 1200, 840, 960, 960, 960};
  for (bool maintenance : {false, true}) {
    mainMenus().setVisible(QStringLiteral("mnuMente"), maintenance);
    main->mnuViewAnemoLoad_Click();
    QApplication::processEvents();
    ChildWindow* w = newest(WindowKind::WindDownload);
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<QTableView*>(QStringLiteral("msfList"));
    ASSERT_NE(grid, nullptr);
    std::vector<int> widths = plain;
    if (maintenance) widths.push_back(960);
    QHeaderView* h = grid->horizontalHeader();
    ASSERT_EQ(h->count(), static_cast<int>(widths.size())) << maintenance;
    for (size_t c = 0; c < widths.size(); ++c)
      EXPECT_EQ(h->sectionSize(static_cast<int>(c)), twipsToPixels(widths[c])) << "column " << c << ' ' << maintenance;
    // The heading row is 300 twips high and the heading of the received
    // records shows whole.
    EXPECT_EQ(h->height(), twipsToPixels(300));
    const QString heading = grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    EXPECT_EQ(heading, QStringLiteral("受信ﾃﾞｰﾀ"));
    EXPECT_LE(h->fontMetrics().horizontalAdvance(heading), h->sectionSize(1) - 4);
    // The grid lies inside the window and shows its 23 empty rows whole,
    // without scroll bars.
    EXPECT_TRUE(w->rect().contains(grid->geometry())) << maintenance;
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << maintenance;
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << maintenance;
    // The window is the grid's width + 860 twips.
    EXPECT_EQ(w->subWindow()->width(), twipsToPixels((maintenance ? 9075 : 8110) + 860)) << maintenance;
    closeAll();
  }
}

TEST_F(WindowSizesTest, DialogsOfTheWindowsHaveTheirFixedSizes) {
  // Outer sizes in twips as the forms give them, by caption; each is
  // centred on the screen, which adds 120 to the height on the version
  // recorded here. A dialog a dialog opens is opened from inside it.
  struct Shown {
    QString title;
    int width, height;
    bool grows = false;   // at least that size: the texts need more room
  };
  struct Case {
    const char* name;
    std::function<void()> open;
    QList<Shown> dialogs;
    std::function<void(QDialog&)> inside;   // acts on the first dialog
  };
  SettingsDialogs& d = settingsDialogs();
  const QString preview = QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"), title = QStringLiteral("ﾀｲﾄﾙ変更");
  const auto retitle = [](QDialog& dlg) {
    if (auto* p = qobject_cast<PrintPreviewWindow*>(&dlg)) p->mnuTitle_Click();
    if (auto* p = qobject_cast<AlarmLogPreviewWindow*>(&dlg)) p->mnuTitle_Click();
  };
  const Case cases[] = {
      {"rain alarm settings", [&] { d.rainAlarm(true); }, {{QString(), 6255, 7380}}, {}},
      {"rain options", [&] { d.rainOptions(true); }, {{QString(), 6270, 6420}}, {}},
      {"wind alarm settings", [&] { d.anemoAlarm(true); }, {{QString(), 6255, 6180}}, {}},
      {"wind options", [&] { d.anemoOptions(true); }, {{QString(), 6270, 7500}}, {}},
      {"combined options", [&] { d.options(true); }, {{QString(), 8175, 7275}}, {}},
      {"alarm mail", [&] { d.mail(true); }, {{QString(), 6255, 4980}}, {}},
      {"automatic printing", [&] { d.autoPrint(true); }, {{QString(), 5415, 5460}}, {}},
      {"restart properties", [&] { d.reboot(true); }, {{QString(), 6270, 6420}}, {}},
      {"password", [&] { main->mnuMaintenance_Click(); }, {{QString(), 3870, 1995}}, {}},
      {"about box", [&] { main->trigger(QStringLiteral("mnuHelpVersion")); }, {{QString(), 5985, 4035}}, {}},
      {"download kind (wind)",
       [&] {
         main->mnuViewAnemoLoad_Click();
         newest(WindowKind::WindDownload)->trigger(QStringLiteral("mnuFileLog"));
       },
       {{QString(), 5055, 3060}},
       {}},
      {"download kind (rain)",
       [&] {
         main->mnuViewLoad_Click();
         newest(WindowKind::RainDownload)->trigger(QStringLiteral("mnuFileLog"));
       },
       {{QString(), 5055, 3060}},
       {}},
      {"header kind",
       [&] {
         main->mnuMenteHeader_Click();
         newest(WindowKind::HeaderCollection)->trigger(QStringLiteral("mnuFileLog"));
       },
       {{QString(), 4455, 3660}},
       {}},
      {"save by range",
       [&] {
         openFile(QStringLiteral("rain2403.csv"), rainRecords());
         main->trigger(QStringLiteral("mnuFileAria"));
       },
       {{QString(), 4335, 3540, true}},
       {}},
      {"rain graph preview and its title",
       [&] {
         openFile(QStringLiteral("rain2403.csv"), rainRecords());
         newest(WindowKind::RainGraph)->mnuFilePrintView_Click();
       },
       {{preview, 5670, 6645}, {title, 3855, 1980}},
       retitle},
      {"wind graph preview",
       [&] {
         openFile(QStringLiteral("wind2403.csv"), windRecords());
         newest(WindowKind::WindGraph)->mnuFilePrintView_Click();
       },
       {{preview, 6360, 10920}},
       {}},
      {"alarm-log preview and its title",
       [&] {
         openFile(QStringLiteral("alarm.csv"), QStringLiteral("2024/03/04,10:59,12.0,1時間,1次,積算\r\n"),
                  "mnuFileOpenLog");
         newest(WindowKind::AlarmLog)->mnuFilePrintView_Click();
       },
       {{QString(), 6375, 9000}, {title, 3855, 1980}},
       retitle},
  };
  for (const Case& c : cases) {
    QList<Shown> shown;
    bool first = true;
    modal->handler = [&](QDialog& dlg) {
      shown.append({dlg.windowTitle(), dlg.width(), dlg.height()});
      if (first && c.inside) {
        first = false;
        c.inside(dlg);
      }
      return int(QDialog::Rejected);
    };
    c.open();
    modal->handler = nullptr;
    ASSERT_EQ(shown.size(), c.dialogs.size()) << c.name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const Shown& want = c.dialogs[i];
      if (!want.title.isEmpty()) {
        EXPECT_EQ(shown[i].title, want.title) << c.name;
      }
      const QSize size(shown[i].width, shown[i].height), part = clientSizeFromOuter(want.width, want.height + 120);
      if (want.grows) {
        EXPECT_TRUE(size.width() >= part.width() && size.height() >= part.height()) << c.name;
      } else {
        EXPECT_EQ(size, part) << c.name << ": " << shown[i].title.toStdString();
      }
    }
    closeAll();
  }
}
