// Every text of every window shows whole: each child window a menu opens
// (and the screens no menu reaches, through their handlers), and each
// dialog those windows and the main window open, walked control by control
// in the program's own font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "alarm/alarm_window.h"
#include "alarm/mail_dialogs.h"
#include "common/app_state.h"
#include "common/child_window.h"
#include "common/form_widgets.h"
#include "common/screens.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "logger/logger_windows.h"
#include "logger/rain_download_window.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_observation.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/password_dialogs.h"
#include "shell/reboot.h"
#include "shell/startup.h"
#include "storage/file_set_dialog.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/text_fit.h"
#include "weather/weather_options_dialog.h"
#include "weather/weather_window.h"
#include "wind/wind_dialogs.h"
#include "wind/wind_frame_panel.h"
#include "wind/wind_observation.h"

using namespace tv;

namespace {

QString wideRainLines(int hours) { return tvtest::hourlyRainLines(hours, QStringLiteral("12.5")); }

QString wideWindLines(int count) { return tvtest::tenMinuteWindLines(count, QStringLiteral("12.5,11.5,北北東,0")); }

class TextsWhole : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    appFont = QApplication::font();
    QApplication::setFont(programFont());
    store->map["Default"] = "1";
    app().ModelCode = MdlRainWind;
    installMenuRules();
    installRainSettingsDialogs();
    installWindSettingsDialogs();
    installRainScreen();
    installRainGraphs();
    installLoggerDownloads();
    installWindGraphs();
    installWindScreen();
    installWeatherSettingsDialogs();
    installWeatherWindow();
    installMaintenanceScreens();
    installRebootDialog();
    settingsDialogs().mail = [](bool readOnly) { showMailDialog(readOnly); };
    // Every dialog is walked, then closed (the password unlocks).
    modal->handler = [this](QDialog& d) {
      QApplication::processEvents();
      note(QStringLiteral("dialog ") + d.windowTitle(), &d);
      if (auto* p = dynamic_cast<PasswordDialog*>(&d)) {
        p->txtPassword->setText(QStringLiteral("7591"));
        p->cmdOK->click();
        return int(QDialog::Accepted);
      }
      return int(QDialog::Rejected);
    };
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    main->timTime().stop();
  }
  void TearDown() override {
    main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetScreens();
    QApplication::setFont(appFont);
    ProgramTest::TearDown();
  }
  // Walks a window or dialog and keeps what it finds.
  void note(const QString& name, QWidget* w) {
    QStringList found = tvtest::textFaults(w);
    // Graphs draw their texts from display lists (whole, not clipped to
    // their label boxes).
    if (auto* r = qobject_cast<RainGraphWindow*>(w))
      found << tvtest::displayListTextFaults(r->view.frameLabels(), QStringLiteral("frame labels"), false);
    if (auto* g = qobject_cast<WindGraphWindow*>(w))
      found << tvtest::displayListTextFaults(windFrameLabels(g->view), QStringLiteral("frame labels"), false)
            << tvtest::displayListTextFaults(windDayPanel(g->view), QStringLiteral("day panel"), false);
    for (const QString& f : found) faults << name + QStringLiteral(" · ") + f;
  }
  QString fileWith(const QString& name, const QString& text) {
    const QString file = path(name);
    tvtest::writeText(file, text);
    return file;
  }
  ChildWindow* newest(WindowKind kind) const {
    ChildWindow* found = nullptr;
    for (ChildWindow* c : main->children())
      if (c->kind() == kind) found = c;
    return found;
  }

  QFont appFont;
  std::unique_ptr<MainWindow> main;
  QStringList faults;
};

struct Opened {
  const char* name;
  WindowKind kind;
  std::function<void()> open;
  // The window's items that open dialogs or other views of it.
  std::vector<const char*> items;
};

TEST_F(TextsWhole, EveryWindowAndDialogShowsItsTextsWhole) {
  const std::vector<Opened> windows = {
      {"気象観測画面", WindowKind::CombinedObservation, [this] { main->trigger(QStringLiteral("mnuViewMea")); },
       {"mnuViewAve", "mnuViewHindo", "mnuViewPeak", "mnuViewBunpu"}},
      {"雨量観測画面", WindowKind::RainObservation, [this] { main->trigger(QStringLiteral("mnuViewRainMea")); }, {}},
      {"風速観測画面", WindowKind::WindObservation, [this] { main->trigger(QStringLiteral("mnuViewAnemoMea")); },
       {"mnuViewAve", "mnuViewHindo", "mnuViewPeak", "mnuViewBunpu"}},
      {"雨量ﾃﾞｰﾀ収集", WindowKind::RainDownload, [this] { main->trigger(QStringLiteral("mnuViewLoad")); },
       {"mnuFileLog"}},
      {"風速ﾃﾞｰﾀ収集", WindowKind::WindDownload, [this] { main->trigger(QStringLiteral("mnuViewAnemoLoad")); },
       {"mnuFileLog"}},
      {"雨量ｸﾞﾗﾌ", WindowKind::RainGraph,
       [this] {
         files->answers = {fileWith(QStringLiteral("rain.csv"), wideRainLines(24 * 40))};
         main->trigger(QStringLiteral("mnuFileOpen"));
       },
       {"mnuFileAria", "mnuViewWeek", "mnuViewMonth", "mnuViewHour24", "mnuViewSeki", "mnuViewRen", "mnuViewList"}},
      {"風速ｸﾞﾗﾌ", WindowKind::WindGraph,
       [this] {
         files->answers = {fileWith(QStringLiteral("wind.csv"), wideWindLines(300))};
         main->trigger(QStringLiteral("mnuFileOpen"));
       },
       {"mnuFileAria", "mnuViewAve", "mnuViewList"}},
      {"警報ﾛｸﾞ", WindowKind::AlarmLog,
       [this] {
         files->answers = {fileWith(QStringLiteral("alarm.csv"),
                                        QStringLiteral("#2024-12-31#,\"23:59\",\"1234.5\",\"96時間\",2,1\r\n"))};
         main->trigger(QStringLiteral("mnuFileOpenLog"));
       },
       {"mnuFileAria"}},
      {"警報", WindowKind::Other, [] { loadAlarmWindow(); }, {}},
      // The maintenance unlock (its dialog walked) shows the maintenance
      // windows, and the wind download's extra column.
      {"ﾒﾝﾃﾅﾝｽ: 風速ﾃﾞｰﾀ収集", WindowKind::WindDownload,
       [this] {
         main->trigger(QStringLiteral("mnuMaintenance"));
         ASSERT_TRUE(main->PASS);
         main->trigger(QStringLiteral("mnuViewAnemoLoad"));
       },
       {}},
      {"ｴﾗｰﾛｸﾞ収集", WindowKind::ErrLogCollection, [this] { main->trigger(QStringLiteral("mnuMenteErrLog")); }, {}},
      {"ﾍｯﾀﾞ収集", WindowKind::HeaderCollection, [this] { main->trigger(QStringLiteral("mnuMenteHeader")); }, {}},
      {"共通ｺﾏﾝﾄﾞ", WindowKind::Console, [this] { main->trigger(QStringLiteral("mnuMenteCommand")); }, {}},
      {"雨量ｺﾏﾝﾄﾞ", WindowKind::Console, [this] { main->trigger(QStringLiteral("mnuMenteRain")); }, {}},
      {"風速ｺﾏﾝﾄﾞ", WindowKind::Console, [this] { main->trigger(QStringLiteral("mnuMenteAnemo")); }, {}},
  };
  for (const Opened& o : windows) {
    SCOPED_TRACE(o.name);
    o.open();
    QApplication::processEvents();
    ChildWindow* w = o.kind == WindowKind::Other ? frmAlarm() : newest(o.kind);
    ASSERT_NE(w, nullptr);
    // The wind download's outer size is set by another part of the
    // program's work; until then it is given its size here, so that its
    // texts are seen in the room it has.
    if (o.kind == WindowKind::WindDownload) {
      w->setOuterSizeTwips(9900, 7560);
      QApplication::processEvents();
    }
    const QString name = QString::fromUtf8(o.name);
    note(name, w);
    // A wind frame with the longest values its labels take: a gust of
    // 99.9 m/s, a direction of three characters, a day whose seconds all
    // blew from one direction (any direction may take every second).
    WindFramePanel* panel = nullptr;
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
      if (auto* p = dynamic_cast<WindFramePanel*>(g)) panel = p;
    if (panel) {
      WindScreenView v;
      v.dataText.fill(QStringLiteral("99.9"));
      v.dirText.fill(QStringLiteral("北北東"));
      v.maxTimeText = QStringLiteral("23:59:59");
      v.aveTitle = QStringLiteral("平均風速 (10分平均)");
      v.hindoText.fill(QStringLiteral("100.00%"));
      for (bool bunpu : {true, false}) {
        panel->showValues(v);
        panel->showDirectionPanel(false, bunpu);
        note(name + (bunpu ? QStringLiteral(" 風向分布, longest values") : QStringLiteral(" 風向頻度, longest values")),
             w);
      }
    }
    for (const char* item : o.items) {
      w->trigger(QString::fromLatin1(item));
      QApplication::processEvents();
      // A view may open in a window of its own (a list).
      ChildWindow* now = main->activeChild();
      note(name + QStringLiteral(" ") + QString::fromLatin1(item), now ? now : w);
    }
    for (ChildWindow* c : main->children()) c->closeFor(CloseReason::Code);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The main window's own dialogs: settings, properties, the About box.
  for (const char* item : {"mnuEditAlarm", "mnuEditAnemoAlarm", "mnuEditOption", "mnuEditRainOption",
                           "mnuEditAnemoOption", "mnuEditPropaty", "mnuEditAutoPrint", "mnuEditRebootPro",
                           "mnuHelpVersion"})
    main->trigger(QString::fromLatin1(item));
  note(QStringLiteral("main window"), main.get());
  // The first start's dialogs.
  {
    ModelSelectDialog model;
    model.show();
    QApplication::processEvents();
    note(model.windowTitle(), &model);
    FileSetDialog files;
    files.show();
    QApplication::processEvents();
    note(files.windowTitle(), &files);
  }

  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  // The dialogs walked.
  for (const char* title : {"ﾊﾟｽﾜｰﾄﾞの入力", "ﾛｶﾞｰ吸い上げ選択", "範囲を指定して保存", "雨量警報設定", "風速警報設定",
                            "ｵﾌﾟｼｮﾝ", "雨量ｵﾌﾟｼｮﾝ", "風速ｵﾌﾟｼｮﾝ", "ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ", "印刷ﾌﾟﾛﾊﾟﾃｨ", "再起動ﾌﾟﾛﾊﾟﾃｨ",
                            "気象観測データ処理ソフトのﾊﾞｰｼﾞｮﾝ情報"})
    EXPECT_TRUE(modal->titles.contains(QString::fromUtf8(title))) << title;
}

}  // namespace
