// The whole program started offscreen, closed, and started again with the
// settings it wrote to a real per-user settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "rain/rain_hour_book.h"
#include "shell/main_window.h"
#include "shell/reboot_entry.h"
#include "shell/startup.h"
#include "platform/data_folder.h"
#include "platform/instance_lock.h"
#include "storage/write_faults.h"
#include "storage/clock_on_disk.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/file_set_dialog.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "support/box_titles.h"
#include "support/held_box.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/other_user.h"
#include "support/printers.h"

using namespace tv;
using tvtest::kExitTitle;
using tvtest::kFileSetTitle;
using tvtest::kModelTitle;

namespace {

const QString kCaption = QStringLiteral("気象観測データ処理ソフト");
const QString kExitText = QStringLiteral("プログラムを終了してもよろしいですか？");

// The main window's bar: each menu with its items in order ("-" marks a
// separator).
struct MenuSpec {
  const char* name;
  const char* caption;
  std::vector<std::pair<const char*, const char*>> items;
};
const std::vector<MenuSpec> kBar = {
    {"mnuFile", "ﾌｧｲﾙ(&F)",
     {{"mnuFileOpen", "開く(&O)"}, {"mnuFileOpenLog", "警報ﾛｸﾞﾌｧｲﾙを開く(&G)"}, {"mnuFileClose", "閉じる(&C)"},
      {"mnuFaileBar0", "-"}, {"mnuFileSave", "上書き保存(&S)"}, {"mnuFileRename", "名前を付けて保存(&R)..."},
      {"mnuFileAria", "範囲を指定して保存(&A)..."}, {"mnuFileBar1", "-"}, {"mnuFilePrint", "印刷(&P)..."},
      {"mnuFilePrintSet", "ﾌﾟﾘﾝﾀの設定(&U)..."}, {"mnuFilePrintView", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"}, {"mnuFileBar2", "-"},
      {"mnuFileMeaStart", "観測開始(&D)"}, {"mnuFileMeaStop", "観測停止(&T)"}, {"mnuFileBar3", "-"},
      {"mnuFileLog", "ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)"}, {"mnuFileLogStop", "吸い上げ中止(&M)"}, {"mnuFileBar4", "-"},
      {"mnuFileReboot", "再起動(&B)"}, {"mnuFileExit", "終了(&X)"}}},
    {"mnuView", "表示(&V)",
     {{"mnuViewTool", "ﾂｰﾙﾊﾞｰ(&T)"}, {"mnuViewStatus", "ｽﾃｰﾀｽﾊﾞｰ(&S)"}, {"mnuViewBar0", "-"},
      {"mnuViewMea", "気象観測画面表示(&E)"}, {"mnuViewRainMea", "雨量観測画面表示(&E)"},
      {"mnuViewLoad", "雨量ﾃﾞｰﾀ収集画面表示(&R)"}, {"mnuViewGraph", "雨量ｸﾞﾗﾌ表示(&G)..."}, {"mnuViewBar1", "-"},
      {"mnuViewAnemoMea", "風速観測画面表示(&N)"}, {"mnuViewAnemoLoad", "風速ﾃﾞｰﾀ収集画面表示(&Q)"},
      {"mnuViewAnemoGraph", "風速ｸﾞﾗﾌ表示(&G)..."}, {"mnuViewBar2", "-"}, {"mnuViewList", "ﾘｽﾄ表示(&L)"},
      {"mnuViewBar3", "-"}, {"mnuViewDay", "1日表示(&D)"}, {"mnuViewWeek", "1週間表示(&W)"},
      {"mnuViewMonth", "1ヶ月表示(&M)"}, {"mnuViewBar4", "-"}, {"mnuViewHour1", "1時間雨量表示(&H)"},
      {"mnuViewHour24", "24時間雨量表示(&F)"}, {"mnuViewBar5", "-"}, {"mnuViewSeki", "積算雨量表示(&C)"},
      {"mnuViewRen", "連続雨量表示(&B)"}, {"mnuViewBar6", "-"}, {"mnuViewPeak", "瞬間風速ｸﾞﾗﾌ表示(&F)"},
      {"mnuViewAve", "平均風速ｸﾞﾗﾌ表示(&H)"}, {"mnuViewBar7", "-"}, {"mnuViewBunpu", "風向分布表示(&B)"},
      {"mnuViewHindo", "風向頻度表示(&C)"}}},
    {"mnuEdit", "編集(&E)",
     {{"mnuEditAlarm", "雨量警報設定(&A)"}, {"mnuEditAnemoAlarm", "風速警報設定(&F)"}, {"mnuEditBar0", "-"},
      {"mnuEditOption", "ｵﾌﾟｼｮﾝ(&O)..."}, {"mnuEditRainOption", "雨量ｵﾌﾟｼｮﾝ(&O)..."},
      {"mnuEditAnemoOption", "風速ｵﾌﾟｼｮﾝ(&P)..."}, {"mnuEditBar1", "-"}, {"mnuEditPropaty", "ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ(&M)..."},
      {"mnuEditBar3", "-"}, {"mnuEditAutoPrint", "印刷ﾌﾟﾛﾊﾟﾃｨ(&T)..."}, {"mnuEditRebootPro", "再起動ﾌﾟﾛﾊﾟﾃｨ(&B)"},
      {"mnuEditBar2", "-"}, {"mnuEditDoubleView", "雨量ｸﾞﾗﾌと合成(&D)"}, {"mnuEditReset", "合成解除(&R)"}}},
    {"mnuForm", "書式(&O)",
     {{"mnuFormCenter", "ﾌｫｰﾑの中央に配置(&C)"}, {"mnuFormLeft", "ﾌｫｰﾑの左上に配置(&L)"},
      {"mnuFormView", "ﾌｫｰﾑを並べて表示(&P)"}, {"mnuFormBar0", "-"}, {"mnuFormAuto", "ｸﾞﾗﾌ 自動表示(&A)"},
      {"mnuFormBig", "ｸﾞﾗﾌ 拡大表示(&B)"}, {"mnuFormSmall", "ｸﾞﾗﾌ 縮小表示(&S)"}}},
    {"mnuWindow", "ｳｲﾝﾄﾞｳ(&W)", {{"mnuWiondowCascade", "重ねて表示(&C)"}, {"mnuWindowIcon", "ｱｲｺﾝの整列(&A)"}}},
    {"mnuHelp", "ﾍﾙﾌﾟ(&H)",
     {{"mnuHelpContents", "目次(&C)..."}, {"mnuHelpTopic", "ﾄﾋﾟｯｸの検索(&S)..."}, {"mnuHelpBar0", "-"},
      {"mnuHelpOnLine", "ｵﾝﾗｲﾝ問い合わせ(&O)..."}, {"mnuHelpBar1", "-"}, {"mnuHelpVersion", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
    {"mnuMaintenance", "ﾒﾝﾃﾅﾝｽ(&M)", {}},
    {"mnuMente", "ﾒﾝﾃﾅﾝｽ(&M)",
     {{"mnuMenteErrLog", "ｴﾗｰﾛｸﾞ収集(&E)"}, {"mnuMenteHeader", "ﾍｯﾀﾞ収集(&H)"}, {"mnuMenteBar0", "-"},
      {"mnuMenteCommand", "共通ｺﾏﾝﾄﾞ(&C)"}, {"mnuMenteRain", "雨量ｺﾏﾝﾄﾞ(&R)"}, {"mnuMenteAnemo", "風速ｺﾏﾝﾄﾞ(&A)"}}},
};

class ProgramStart : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(config.isValid());
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The operator chooses the rain gauge and accepts the file names.
    modal->byTitle.append({kModelTitle, [](QDialog& d) {
                             auto& dlg = dynamic_cast<ModelSelectDialog&>(d);
                             dlg.optModel[8]->click();
                             dlg.cmdOK->click();
                             return dlg.result();
                           }});
    modal->byTitle.append({kFileSetTitle, [](QDialog& d) {
                             dynamic_cast<FileSetDialog&>(d).cmdOK->click();
                             return d.result();
                           }});
  }
  void TearDown() override {
    if (MainWindow* w = mainWindow()) delete w;
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(oldConfig));
    qputenv("XDG_CONFIG_HOME", oldConfig);
    ProgramTest::TearDown();
  }
  // A fresh process as far as the program can tell: shared state, settings
  // variables and the store object are new; the settings file stays.
  void restartProcess() {
    tvtest::resetProgramState();
    setSettingsStore(std::make_shared<QSettingsStore>());
    modal->titles.clear();
    messages->clear();
  }
  // Ends the program through its exit question, answered Yes.
  void exitProgram(MainWindow* w) {
    messages->answers = {MsgYes};
    w->trigger(QStringLiteral("mnuFileExit"));
    ASSERT_TRUE(w->unloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(mainWindow(), nullptr) << "the main window is gone once it closed";
  }
  QString iniFile() const { return config.filePath("Tarvelo/Tarvelo.ini"); }
  // A folder for the station's files, below the data folder.
  // A run that wrote the hour to 22:59 and ended at 23:00, then a run
  // whose data folder ('station') went away while 2.0 mm fell in the hour
  // to 23:59: that hour waits for the data file. The second run's main
  // window is left as a kill leaves it, and the folder stays away.
  MainWindow* runWhoseDataFolderWentAway(MainWindow* w, const QString& station) {
    vars().DataFile[0] = station + QStringLiteral("/rData.csv");
    vars().LogFile[0] = station + QStringLiteral("/rLog.csv");
    vars().AutoSave[0] = 1;
    EXPECT_EQ(DataAppendLines(vars().DataFile[0], {kHourBefore}), 0);
    prgClock().restore(DateTime::fromParts(2026, 12, 12, 23, 0, 0).value());
    exitProgram(w);
    restartProcess();
    installRainScreen();
    MainWindow* killed = Main();
    if (!killed) return nullptr;
    killed->trigger(QStringLiteral("mnuViewRainMea"));
    RainObservation* rain = rainObservation();
    if (!rain || !rain->MeaFlag()) return nullptr;
    EXPECT_TRUE(QDir().rename(station, station + QStringLiteral(".away")));
    while (prgClock().now() < DateTime::fromParts(2026, 12, 12, 23, 30, 0).value()) rain->timRs_Timer();
    for (int i = 0; i < 4; ++i) rain->cmdPals_Click();
    while (prgClock().now() < DateTime::fromParts(2026, 12, 13, 0, 5, 0).value()) rain->timRs_Timer();
    return killed;
  }
  static inline const QString kHourBefore = QStringLiteral("2026/12/12,22:59,0.0,,,");
  static inline const QString kHourThatWaits = QStringLiteral("2026/12/12,23:59,2.0,,,");
  static QString makeStation() {
    const QString station = QDir::current().filePath(QStringLiteral("station"));
    EXPECT_TRUE(QDir().mkpath(station));
    return station;
  }
  // The settings folder gives way to a file of its name: nothing can be
  // written below it, whoever runs the program (it goes with the scratch
  // folder).
  void blockSettingsFolder() {
    const QString folder = config.filePath(QStringLiteral("Tarvelo"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }

  QTemporaryDir config;
  QByteArray oldConfig;
  bool quitOnLast = true;
};

}  // namespace

TEST_F(ProgramStart, RunsClosesAndResumesWithItsSettings) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  const DateTime started = DateTime::now();
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(mainWindow(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), kCaption);
  EXPECT_EQ(modal->titles, QStringList({kModelTitle, kFileSetTitle}));
  EXPECT_EQ(app().ModelCode, MdlRain);
  EXPECT_EQ(vars().DispPeriodCnt, 4);
  EXPECT_EQ(app().RainComm->commPort(), 1);
  EXPECT_EQ(app().RainComm->settings(), "19200,n,8,1");
  EXPECT_FALSE(w->PASS);

  // The bar on screen is the main window's own, item by item.
  const QList<QAction*> tops = w->menuBar()->actions();
  ASSERT_EQ(tops.size(), qsizetype(kBar.size()));
  for (size_t m = 0; m < kBar.size(); ++m) {
    const MenuSpec& spec = kBar[m];
    EXPECT_EQ(tops[m]->text(), QString::fromUtf8(spec.caption)) << spec.name;
    QMenu* menu = tops[m]->menu();
    ASSERT_NE(menu, nullptr) << spec.name;
    EXPECT_EQ(menu->objectName(), spec.name);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), qsizetype(spec.items.size())) << spec.name;
    for (size_t i = 0; i < spec.items.size(); ++i) {
      const auto& [name, caption] = spec.items[i];
      EXPECT_EQ(items[i]->objectName(), name) << spec.name;
      if (QByteArray(caption) == "-") {
        EXPECT_TRUE(items[i]->isSeparator()) << name;
      } else {
        // The rain-only model names its options item plainly.
        const QString want = QByteArray(name) == "mnuEditRainOption" ? QStringLiteral("ｵﾌﾟｼｮﾝ(&O)...")
                                                                     : QString::fromUtf8(caption);
        EXPECT_EQ(items[i]->text(), want) << name;
      }
    }
  }
  // Set up for the rain gauge: no wind items, no maintenance menus.
  for (const char* hidden : {"mnuViewAnemoMea", "mnuViewAnemoLoad", "mnuEditAnemoAlarm", "mnuEditOption", "mnuMente"})
    EXPECT_FALSE(w->action(QString::fromLatin1(hidden))->isVisible()) << hidden;
  EXPECT_TRUE(w->action(QStringLiteral("mnuViewRainMea"))->isVisible());
  EXPECT_TRUE(w->action(QStringLiteral("mnuViewTool"))->isChecked());
  EXPECT_EQ(w->action(QStringLiteral("mnuWindowCascade")), w->action(QStringLiteral("mnuWiondowCascade")));
  ASSERT_NE(w->toolBarWidget(), nullptr);
  EXPECT_TRUE(w->toolBarWidget()->isVisibleTo(w));

  // The clock runs from the computer's time (nothing was saved yet).
  EXPECT_TRUE(w->timTime().isActive());
  EXPECT_GE(app().clock.now(), started.addSecs(-1));
  ProgramClock expected = app().clock;
  for (int i = 0; i < 7; ++i) {
    w->timTime_Timer();
    expected.idleStep();
  }
  EXPECT_EQ(app().clock.now(), expected.now());

  // No keeps everything running, the clock included.
  messages->answers = {MsgNo};
  EXPECT_FALSE(w->close());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kExitText);
  EXPECT_EQ(messages->shown[0].style, MsgBtnYesNo + MsgIconWarn);
  EXPECT_EQ(messages->shown[0].title, kExitTitle);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->unloaded());
  EXPECT_TRUE(w->timTime().isActive());
  EXPECT_EQ(GetDefault(), "") << "nothing was saved";
  w->timTime_Timer();
  expected.idleStep();
  EXPECT_EQ(app().clock.now(), expected.now());
  const QRect placement = w->geometry();
  const DateTime stoppedAt = app().clock.now();

  // Yes: the settings, the placement and the clock are written.
  exitProgram(w);
  EXPECT_EQ(messages->shown.size(), 2);
  {
    QSettings ini(iniFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/Default").toString(), "1");
    EXPECT_EQ(ini.value("Settings/DemoDate").toString(), stoppedAt.standardText());
    EXPECT_EQ(ini.value("Settings/regDisp2").toString(), "1440");
    EXPECT_EQ(ini.value("Settings/Com0").toString(), "19200,n,8,1");
    EXPECT_EQ(ini.value("Settings/OsVer").toString(), systemVersionText());
    EXPECT_FALSE(ini.contains("Settings/AveTime")) << "the rain gauge has no wind half";
    EXPECT_TRUE(ini.contains("Settings/MainWidth"));
  }
  EXPECT_FALSE(QFile::exists(rebootEntryPath()));
  EXPECT_TRUE(rebootEntryPath().startsWith(config.path()));

  // The second start: no first-run dialog, the clock resumes where it stopped.
  restartProcess();
  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(modal->titles, QStringList({kModelTitle}));
  EXPECT_EQ(app().clock.now(), stoppedAt);
  EXPECT_EQ(again->geometry(), placement);
  EXPECT_EQ(vars().DataFile[0], QDir::currentPath() + "/rData.csv");
  again->timTime_Timer();
  EXPECT_GT(app().clock.now(), stoppedAt);
  exitProgram(again);
}

TEST_F(ProgramStart, EndingInTheModelDialogLeavesNoSettingsFile) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  modal->byTitle.clear();
  modal->byTitle.append({kModelTitle, [](QDialog& d) {
                           d.close();
                           return d.result();
                         }});
  EXPECT_EQ(Main(), nullptr);
  settingsStore().sync();
  EXPECT_FALSE(QFile::exists(iniFile()));
  EXPECT_EQ(mainWindow(), nullptr);
}

namespace {
// Gives back the data folder's variable and the working folder a test changed.
struct KeepDataHome {
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  const QString working = QDir::currentPath();
  ~KeepDataHome() {
    QDir::setCurrent(working);
    qputenv("XDG_DATA_HOME", dataHome);
  }
};
}  // namespace

TEST_F(ProgramStart, DataFilesLiveInTheDataFolderWhateverFolderItStartsFrom) {
  QTemporaryDir dataHome, firstStart, secondStart;
  const KeepDataHome kept;
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  const QString data = dataHome.filePath(QStringLiteral("Tarvelo"));
  ASSERT_FALSE(QFileInfo::exists(data));
  QStringList proposed;
  modal->byTitle.prepend({kFileSetTitle, [&proposed](QDialog& d) {
                            auto& dlg = dynamic_cast<FileSetDialog&>(d);
                            for (QLineEdit* box : dlg.txtFileName) proposed << box->text();
                            dlg.cmdOK->click();
                            return d.result();
                          }});

  // The first run, from one folder: the data folder is made, and the names
  // proposed lie in it.
  QDir::setCurrent(firstStart.path());
  setSettingsStore(std::make_shared<QSettingsStore>());
  ASSERT_TRUE(EnterDataFolder());
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QFileInfo(data).isDir());
  EXPECT_EQ(proposed, QStringList({data + "/rData.csv", data + "/rLog.csv", QString(), QString(), data}));
  exitProgram(w);

  // The operator stores a name without a folder; a start from another
  // folder (the autostart entry's) reads and writes it in the data folder.
  settingsStore().write(QStringLiteral("File0"), QStringLiteral("station/rain.csv"));
  settingsStore().sync();
  QDir::setCurrent(secondStart.path());
  restartProcess();
  ASSERT_TRUE(EnterDataFolder());
  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(vars().DataFile[0], QStringLiteral("station/rain.csv"));
  ASSERT_TRUE(QDir(data).mkpath(QStringLiteral("station")));
  EXPECT_EQ(DataAppendLines(vars().DataFile[0], {QStringLiteral("2024/05/01,00:59,0.5,,,")}), 0);
  EXPECT_TRUE(QFileInfo::exists(data + "/station/rain.csv"));
  EXPECT_TRUE(QDir(firstStart.path()).isEmpty());
  EXPECT_TRUE(QDir(secondStart.path()).isEmpty());
  exitProgram(again);
}

TEST_F(ProgramStart, ADataFolderThatCannotBeMadeIsToldAndEndsTheStart) {
  QTemporaryDir scratch;
  const KeepDataHome kept;
  // A file stands where the data folder's parent should be.
  const QString blocker = scratch.filePath(QStringLiteral("blocker"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* name;
    QString dataHome;
  };
  const Case cases[] = {{"below a file", blocker}, {"a file of its name", scratch.path()}};
  {
    QFile f(scratch.filePath(QStringLiteral("Tarvelo")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (const Case& c : cases) {
    messages->clear();
    qputenv("XDG_DATA_HOME", c.dataHome.toLocal8Bit());
    EXPECT_FALSE(EnterDataFolder()) << c.name;
    ASSERT_EQ(messages->shown.size(), 1) << c.name;
    EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("ﾃﾞｰﾀﾌｫﾙﾀﾞ ") + c.dataHome + "/Tarvelo"))
        << c.name << messages->shown[0].text.toStdString();
    EXPECT_EQ(messages->shown[0].style, MsgIconStop) << c.name;
    EXPECT_EQ(QDir::currentPath(), kept.working) << c.name;
  }
}

// A run that is killed saves no clock: the next start resumes at the end of
// the newest record it wrote, not at the clock of the last clean exit.
TEST_F(ProgramStart, AKilledRunResumesAtItsNewestRecord) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  vars().DataFile[0] = path(QStringLiteral("rData.csv"));
  vars().LogFile[0] = path(QStringLiteral("rLog.csv"));
  const DateTime stoppedAt = app().clock.now();
  exitProgram(w);

  // The next run observes for some hours, keeping its clock on disk at
  // every hourly close as the observing screens do, writes the hour that
  // closed and, five minutes later, an alarm, and is killed.
  restartProcess();
  MainWindow* killed = Main();
  ASSERT_NE(killed, nullptr);
  EXPECT_EQ(app().clock.now(), stoppedAt);
  const DateTime close = DateTime::fromSecs(stoppedAt.addSecs(2 * 3600).secs() / 3600 * 3600);
  app().clock.restore(close);
  KeepClockOnDisk();
  const DateTime hour = close.addSecs(-3600);
  EXPECT_EQ(DataAppendLines(vars().DataFile[0], {RainHourBook::hourRecord(hour.datePart(), hour.hour(), 59, 0.5f)}),
            0);
  const DateTime alarm = close.addSecs(5 * 60);
  EXPECT_EQ(AlarmLogAppend(0, {alarmLogRecord(alarm.datePart(), alarm.format(QStringLiteral("HH:mm")),
                                              QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0)}),
            0);
  app().clock.restore(alarm.addSecs(40));
  delete killed;

  restartProcess();
  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(app().clock.now(), alarm.addSecs(60)) << "the end of the alarm's minute";
  {
    QSettings ini(iniFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/DemoDate").toString(), close.standardText()) << "the kill saved nothing after it";
  }
  // A clean exit keeps the clock it ran on.
  again->timTime_Timer();
  const DateTime ranOn = app().clock.now();
  EXPECT_GT(ranOn, alarm.addSecs(60));
  exitProgram(again);
  restartProcess();
  MainWindow* last = Main();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(app().clock.now(), ranOn);
  exitProgram(last);
}

TEST_F(ProgramStart, AnExitWhoseSettingsCannotBeWrittenSaysSoNamingTheFile) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(blockSettingsFolder());
  const DateTime shown = app().clock.now();
  messages->answers = {MsgYes, MsgOK};
  w->trigger(QStringLiteral("mnuFileExit"));
  ASSERT_TRUE(w->unloaded());
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(messages->shown[0].title, kExitTitle);
  const tvtest::ShownMessage& m = messages->shown[1];
  EXPECT_EQ(m.title, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_EQ(m.style, MsgIconStop);
  EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(iniFile()))) << m.text.toStdString();
  EXPECT_TRUE(m.text.contains(shown.format(QStringLiteral("yyyy/MM/dd HH:mm:ss")))) << m.text.toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(mainWindow(), nullptr);
}

// A scheduled restart runs in the main window's tick, with nobody at the
// station: settings that cannot be written are noted (the status bar and
// the program's log), and the restart goes on without waiting for a box.
TEST_F(ProgramStart, AScheduledRestartNotesTheSettingsAndRecordsItCannotWriteAndRestarts) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(blockSettingsFolder());
  messages->clear();
  // An alarm-log record waits for a log whose folder is gone.
  vars().LogFile[0] = QDir::current().filePath(QStringLiteral("gone/rLog.csv"));
  ASSERT_NE(AlarmLogAppender(0).append({alarmLogRecord(DateTime::fromParts(2026, 12, 12).value(),
                                                       QStringLiteral("09:40"), QStringLiteral("12.5"),
                                                       QStringLiteral("1時間"), 1, 0)}),
            0);
  vars().RebootFlag = 1;
  fileVars().RebootNext = app().clock.now().addSecs(-60);
  testing::internal::CaptureStderr();
  w->timTime_Timer();
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  const DateTime kept = app().clock.now();   // the clock the tick stepped to
  EXPECT_EQ(system->reboots, 1);
  EXPECT_TRUE(w->unloaded());
  EXPECT_TRUE(messages->shown.isEmpty()) << messages->shown[0].title.toStdString();
  // The settings are noted in the program's log...
  for (const QString& part : {QStringLiteral("ﾌｧｲﾙの書き込み"), QDir::toNativeSeparators(iniFile()),
                              kept.format(QStringLiteral("yyyy/MM/dd HH:mm:ss"))})
    EXPECT_TRUE(log.contains(part)) << log.toStdString();
  // ...once, though saved before the restart is asked for and again as the
  // windows close; then the record that still waits, noted the same way and
  // left in the status bar as the last note.
  EXPECT_EQ(log.count(QStringLiteral("ﾌｧｲﾙの書き込み")), 2) << log.toStdString();
  const QString note = w->statusBar()->currentMessage();
  for (const QString& part : {QStringLiteral("警報ﾛｸﾞﾌｧｲﾙ: ") + QDir::toNativeSeparators(vars().LogFile[0]),
                              QStringLiteral("書き込みを待っている警報ﾛｸﾞ: 2026/12/12 09:40")}) {
    EXPECT_TRUE(note.contains(part)) << note.toStdString();
    EXPECT_TRUE(log.contains(part)) << log.toStdString();
  }
  RebootRunSet(QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(mainWindow(), nullptr);
}

// Records that still wait for their files when the program ends are told in
// one box naming each file and its records, after a last try; the rule of
// one box a period does not hide it. The screen that closes for the end
// makes its last try but tells nothing of its own: each failure is told
// once.
TEST_F(ProgramStart, AnExitWhileRecordsStillWaitNamesEachFileAndItsRecords) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  installRainScreen();
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  const QString station = makeStation();
  SettingVars& v = vars();
  v.DataFile[0] = station + QStringLiteral("/rData.csv");
  v.LogFile[0] = station + QStringLiteral("/rLog.csv");
  v.AutoSave[0] = 1;
  ASSERT_EQ(DataAppendLines(v.DataFile[0], {QStringLiteral("2026/12/12,08:59,0.0,,,")}), 0);
  prgClock().restore(DateTime::fromParts(2026, 12, 12, 9, 0, 0).value());
  w->trigger(QStringLiteral("mnuViewRainMea"));
  RainObservation* rain = rainObservation();
  ASSERT_TRUE(rain && rain->MeaFlag());
  // The station's folder goes away while the screen observes.
  ASSERT_TRUE(QDir().rename(station, station + QStringLiteral(".away")));
  for (int i = 0; i < 5; ++i) rain->cmdPals_Click();
  while (prgClock().now() < DateTime::fromParts(2026, 12, 12, 10, 0, 0).value()) rain->timRs_Timer();
  tvtest::runQueuedCalls();
  ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1) << "the hour's box, answered";
  const QString logRecord = alarmLogRecord(DateTime::fromParts(2026, 12, 12).value(), QStringLiteral("09:40"),
                                           QStringLiteral("12.5"), QStringLiteral("1時間"), 1, 0);
  ASSERT_NE(AlarmLogAppender(0).append({logRecord}), 0);
  messages->clear();
  messages->answers = {MsgYes};
  w->trigger(QStringLiteral("mnuFileExit"));
  ASSERT_TRUE(w->unloaded());
  const QString err = fileErrorText(ErrPathNotFound);
  const QString want = QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは保存してあり、次回の起動後、"
                                      "観測画面がそのﾌｧｲﾙに書き込む時か、ﾌﾟﾛｸﾞﾗﾑの終了時に、書き込めれば書き込みます。\r\n") +
                       QStringLiteral("書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") +
                       QDir::toNativeSeparators(waitingRecordsStateFile()) + QStringLiteral("\r\n\r\n") + err + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(v.DataFile[0]) +
                       QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2026/12/12 09:59\r\n\r\n") + err +
                       QStringLiteral("\r\n警報ﾛｸﾞﾌｧｲﾙ: ") + QDir::toNativeSeparators(v.LogFile[0]) +
                       QStringLiteral("\r\n書き込みを待っている警報ﾛｸﾞ: 2026/12/12 09:40");
  // The exit question, then the box of what still waits: the screen's
  // close, whose last try fails for the data file and the log alike, leaves
  // the telling to it.
  ASSERT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(messages->shown[0].title, kExitTitle);
  EXPECT_EQ(messages->shown[1].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_EQ(messages->shown[1].style, MsgIconWarn);
  EXPECT_EQ(messages->shown[1].text.toStdString(), want.toStdString());
  QDir(station + QStringLiteral(".away")).removeRecursively();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(mainWindow(), nullptr);
}

// Records that wait outlive a killed run: the hour that could not be
// written is kept on disk, the next start takes it back before any screen
// opens, and the rain screen opened on the mended file lists and writes it
// with its rain, once, never as 0.0.
TEST_F(ProgramStart, AnHourThatWaitedWhenTheRunWasKilledIsWrittenWithItsRainAtTheNextStart) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  installRainScreen();
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  const QString station = makeStation();
  // The station's folder goes away; 2.0 mm fall in the hour, whose close
  // makes 23:59 wait.
  MainWindow* killed = runWhoseDataFolderWentAway(w, station);
  ASSERT_NE(killed, nullptr);
  const QString before = kHourBefore, hour = kHourThatWaits;
  ASSERT_EQ(waitingRecords().records(vars().DataFile[0], RecordFile::RainData), QStringList{hour});
  // Killed: nothing of the run is left but its files; the state file is
  // one of them.
  const QByteArray state = tvtest::readBytes(waitingRecordsStateFile());
  ASSERT_TRUE(state.contains(hour.toUtf8())) << state.toStdString();
  const QString dataFile = vars().DataFile[0];
  // The killed run's windows go with the process (and the state file is
  // put back as the kill left it).
  delete killed;
  restartProcess();
  installRainScreen();
  tvtest::writeBytes(waitingRecordsStateFile(), state);
  ASSERT_TRUE(QDir().rename(station + QStringLiteral(".away"), station));

  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(waitingRecords().records(dataFile, RecordFile::RainData), QStringList{hour})
      << "taken back before any screen opens";
  EXPECT_TRUE(again->statusBar()->currentMessage().isEmpty()) << "nothing to tell of the state file";
  again->trigger(QStringLiteral("mnuViewRainMea"));
  ASSERT_NE(rainObservation(), nullptr);
  const QStringList lines = readAllLines(dataFile);
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], before);
  EXPECT_EQ(lines[1], hour);
  EXPECT_EQ(lines.filter(QStringLiteral("2026/12/12,23:59")).size(), 1) << lines.join(u'|').toStdString();
  EXPECT_TRUE(waitingRecords().empty());
  EXPECT_FALSE(QFileInfo::exists(waitingRecordsStateFile())) << "nothing waits any more";
  exitProgram(again);
}

// A state folder another user made before the start (where the folder
// above it let others write) is neither read nor written: a journal left
// there, with an hour "waiting" for the rain data file, puts nothing into
// it, the start tells once that the state folder cannot be made, naming it
// and its owner, and observing goes on.
TEST_F(ProgramStart, AStateFolderOfAnotherUsersPutsNothingIntoTheDataFileAndIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  setSettingsStore(std::make_shared<QSettingsStore>());
  installRainScreen();
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  // A station folder of its own: the data folder is the same for every test.
  const QString station = QDir::current().filePath(QStringLiteral("station-of-another-users-state"));
  ASSERT_TRUE(QDir(station).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(station));
  // A journal in the form the program writes, an hour of 2.0 mm waiting
  // for the data file: made by a run whose data folder went away.
  MainWindow* killed = runWhoseDataFolderWentAway(w, station);
  ASSERT_NE(killed, nullptr);
  const QString before = kHourBefore, hour = kHourThatWaits;
  const QByteArray journal = tvtest::readBytes(waitingRecordsStateFile());
  ASSERT_TRUE(journal.contains(hour.toUtf8())) << journal.toStdString();
  const QString dataFile = vars().DataFile[0];
  delete killed;
  restartProcess();
  installRainScreen();
  ASSERT_TRUE(QDir().rename(station + QStringLiteral(".away"), station));
  // The other user's state folder, holding that journal.
  const QString folder = stateFolderPath();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(folder));
  tvtest::writeBytes(waitingRecordsStateFile(), journal);
  for (const QString& path : {folder, waitingRecordsStateFile()})
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

  messages->clear();
  ASSERT_TRUE(TakeProgramLock());
  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(waitingRecords().empty()) << "nothing taken from another user's folder";
  again->trigger(QStringLiteral("mnuViewRainMea"));
  ASSERT_NE(rainObservation(), nullptr);
  const QStringList lines = readAllLines(dataFile);
  EXPECT_TRUE(lines.filter(hour).isEmpty()) << lines.join(u'|').toStdString();
  EXPECT_EQ(lines.value(0), before);
  QStringList told = takeToldOnce();
  for (const auto& shown : messages->shown) told << shown.text;
  const QString cause = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 他のﾕｰｻﾞｰ (nobody) のﾌｫﾙﾀﾞです。")
                            .arg(QDir::toNativeSeparators(folder));
  EXPECT_EQ(told.filter(cause).size(), 1) << told.join(QStringLiteral(" / ")).toStdString();
  // The folder and what is in it are as the other user left them.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("waiting-records.txt")});
  EXPECT_EQ(tvtest::readBytes(waitingRecordsStateFile()), journal);
  EXPECT_EQ(QFileInfo(folder).ownerId(), tvtest::kOtherUser);
  EXPECT_EQ(QFileInfo(folder).permissions() & QFile::ReadOther, QFile::ReadOther);
  programLock().release();
  exitProgram(again);
  ASSERT_TRUE(QDir(folder).removeRecursively());
}

namespace {
// The start's boxes ("起動") shown so far.
QStringList startBoxes(const tvtest::ScriptedMessages& messages) {
  QStringList texts;
  for (const auto& shown : messages.shown)
    if (shown.title == QStringLiteral("起動")) texts << shown.text;
  return texts;
}
QStringList entriesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}  // namespace

// The default data folder, made by another user before the first start
// where the folder above lets others write it, with a rain data file of
// its own holding a day of 40.0 mm hours: the settings name no data file,
// so the first run proposes that folder. None of its files is read or
// written: the start tells once that the folder is another user's, naming
// it and its owner; the rain screen counts none of those hours (no total
// of 960.0, no alarm from them), and the hour it closes waits as for a
// folder that cannot be written; nothing of the station's is made there.
TEST_F(ProgramStart, ADefaultDataFolderOfAnotherUsersIsNeitherReadNorWrittenAndIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir dataHome;
  const KeepDataHome kept;
  ASSERT_EQ(::chmod(QFile::encodeName(dataHome.path()).constData(), 01777), 0);
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  const QString data = dataHome.filePath(QStringLiteral("Tarvelo"));
  ASSERT_TRUE(QDir().mkpath(data));
  const DateTime clock = DateTime::fromParts(2026, 12, 12, 9, 0, 0).value();
  QByteArray forged;
  for (int h = 24; h >= 1; --h)
    forged += clock.addSecs(-3600 * h + 3540).format(QStringLiteral("yyyy/MM/dd,HH:mm")).toLatin1() + ",40.0,,,\r\n";
  const QString forgedFile = data + QStringLiteral("/rData.csv");
  tvtest::writeBytes(forgedFile, forged);
  for (const QString& path : {data, forgedFile})
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);

  setSettingsStore(std::make_shared<QSettingsStore>());
  SaveDemoDate(clock);
  ASSERT_TRUE(settingsStore().sync());
  installRainScreen();
  messages->clear();
  ASSERT_TRUE(EnterDataFolder());
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  const QStringList told = startBoxes(*messages);
  ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" / ")).toStdString();
  EXPECT_TRUE(told[0].startsWith(
      QStringLiteral("ﾃﾞｰﾀﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰ (nobody) のﾌｫﾙﾀﾞのため、その中のﾌｧｲﾙは読み書きしません。").arg(data)))
      << told[0].toStdString();
  EXPECT_TRUE(told[0].contains(QStringLiteral("このﾌｫﾙﾀﾞの名前を変えてから、"))) << told[0].toStdString();
  ASSERT_EQ(vars().DataFile[0], forgedFile);
  EXPECT_EQ(prgClock().now(), clock) << "the forged hours moved no clock";

  w->trigger(QStringLiteral("mnuViewRainMea"));
  RainObservation* rain = rainObservation();
  ASSERT_TRUE(rain && rain->MeaFlag());
  const DateTime after = DateTime::fromParts(2026, 12, 12, 10, 1, 0).value();
  while (prgClock().now() < after) rain->timRs_Timer();
  for (double total : rain->engine.SekiTotal) EXPECT_LT(total, 40.0);
  for (double total : rain->engine.RenTotal) EXPECT_LT(total, 40.0);
  EXPECT_TRUE(waitingRecords().records(forgedFile, RecordFile::RainData).contains(
      QStringLiteral("2026/12/12,09:59,0.0,,,")));
  // The folder holds what the other user left, as it left it.
  EXPECT_EQ(entriesIn(data), QStringList{QStringLiteral("rData.csv")});
  EXPECT_EQ(QString::fromLatin1(tvtest::readBytes(forgedFile)), QString::fromLatin1(forged));
  EXPECT_EQ(startBoxes(*messages).size(), 1) << "told once";
  exitProgram(w);
  EXPECT_EQ(entriesIn(data), QStringList{QStringLiteral("rData.csv")});
}

// What another user could change of the program's own places is told once
// as the program starts, also where no screen ever opens: another user's
// state folder, another user's link at its name (as a link, with its
// owner, and no promise of a save that cannot be), a folder above that
// others may write and that is not sticky; each names what is in the way,
// its owner and what the operator can do. A sticky folder above tells
// nothing.
TEST_F(ProgramStart, WhatAnotherUserCouldChangeOfTheProgramsPlacesIsToldOnceAtTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  const QString folder = stateFolderPath();
  const QString stateHome = QFileInfo(folder).absolutePath();
  QTemporaryDir elsewhere;
  const QString native = QDir::toNativeSeparators(folder);
  const struct {
    const char* what;
    std::function<void()> make;
    QStringList told;  // the lines of the one box, in order; none: no box
  } cases[] = {
      {"another user's state folder",
       [&] {
         ASSERT_TRUE(QDir().mkpath(folder));
         ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
       },
       {QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 他のﾕｰｻﾞｰ (nobody) のﾌｫﾙﾀﾞです。").arg(native),
        QStringLiteral("このﾌｫﾙﾀﾞの名前を変えてから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動し直してください。")}},
      {"another user's link at its name",
       [&] {
         ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
         ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
       },
       {QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 他のﾕｰｻﾞｰ (nobody) が作成したﾘﾝｸです。")
            .arg(native),
        QStringLiteral("このﾘﾝｸを削除してから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動し直してください。")}},
      {"a folder above that others may write",
       [&] { ASSERT_EQ(::chmod(QFile::encodeName(stateHome).constData(), 0777), 0); },
       {QStringLiteral("ﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰも書き込みできるﾌｫﾙﾀﾞのため、その中の %2 を他のﾕｰｻﾞｰが置き換えることができます。")
            .arg(QDir::toNativeSeparators(stateHome), native),
        QStringLiteral("このﾌｫﾙﾀﾞを他のﾕｰｻﾞｰが書き込みできないようにしてください (chmod go-w %1)。")
            .arg(QDir::toNativeSeparators(stateHome))}},
      {"a sticky folder above",
       [&] { ASSERT_EQ(::chmod(QFile::encodeName(stateHome).constData(), 01777), 0); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restartProcess();
    QFile::remove(folder);  // a link goes, not what it leads to
    ASSERT_TRUE(QDir(folder).removeRecursively());
    c.make();
    MainWindow* w = Main();
    ASSERT_NE(w, nullptr);
    const QStringList told = startBoxes(*messages);
    if (c.told.isEmpty()) {
      EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    } else {
      ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" / ")).toStdString();
      EXPECT_EQ(told[0].split(QStringLiteral("\r\n")), c.told);
    }
    // Not again, at the clock's resume or at any write.
    const QStringList later = takeToldOnce();
    for (const QString& line : c.told)
      EXPECT_TRUE(later.filter(line).isEmpty()) << later.join(QStringLiteral(" / ")).toStdString();
    exitProgram(w);
    EXPECT_TRUE(entriesIn(elsewhere.path()).isEmpty()) << "nothing written through the link";
    ASSERT_EQ(::chmod(QFile::encodeName(stateHome).constData(), 0700), 0);
    QFile::remove(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
  }
}

// The same hour when the operator mended the file under another name and
// named that in the settings before the next start: the start takes it to
// the file named now once the settings are read, the rain screen writes it
// there with its rain, its first box says once where it went, and the name
// of before is written no more, at the exit neither.
TEST_F(ProgramStart, AnHourThatWaitedForAFileNamedAnewGoesToTheFileNamedNow) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  installRainScreen();
  MainWindow* w = Main();
  ASSERT_NE(w, nullptr);
  const QString station = makeStation();
  const QString before = station + QStringLiteral("/rData.csv"), now = station + QStringLiteral("/rData2026.csv");
  // The station's folder outlives the test: no file of another test's.
  QFile::remove(before);
  QFile::remove(now);
  vars().DataFile[0] = before;
  vars().LogFile[0] = station + QStringLiteral("/rLog.csv");
  vars().AutoSave[0] = 1;
  const QString written = QStringLiteral("2026/12/12,09:59,0.0,,,");
  ASSERT_EQ(DataAppendLines(before, {written}), 0);
  prgClock().restore(DateTime::fromParts(2026, 12, 12, 11, 0, 0).value());
  exitProgram(w);

  restartProcess();
  installRainScreen();
  // A run killed while 10:59 waited left it in the state file.
  const QString hour = QStringLiteral("2026/12/12,10:59,1.5,,,");
  waitingRecords().keep(before, RecordFile::RainData, {hour}, 61);
  waitingRecords().save();
  waitingRecords() = WaitingRecords(waitingRecordsStateFile());
  ASSERT_TRUE(QFile::rename(before, now));
  SaveFile(0, now);
  MainWindow* again = Main();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(waitingRecords().records(now, RecordFile::RainData), QStringList{hour})
      << "moved once the settings were read";
  EXPECT_EQ(waitingRecords().files().size(), 1u);
  again->trigger(QStringLiteral("mnuViewRainMea"));
  ASSERT_NE(rainObservation(), nullptr);
  EXPECT_EQ(readAllLines(now), (QStringList{written, hour}));
  EXPECT_TRUE(waitingRecords().empty());
  tvtest::runQueuedCalls();
  ASSERT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  const auto box = std::find_if(messages->shown.begin(), messages->shown.end(), [](const tvtest::ShownMessage& m) {
    return m.title == QStringLiteral("ﾌｧｲﾙの書き込み");
  });
  EXPECT_EQ(box->text.toStdString(),
            (QStringLiteral("設定のﾌｧｲﾙ名が変わったため、書き込みを待っていた雨量ﾃﾞｰﾀ (1時間分) は次のﾌｧｲﾙに書き込みます。"
                            "\r\n元のﾌｧｲﾙ: ") +
             QDir::toNativeSeparators(before) + QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(now))
                .toStdString());
  exitProgram(again);
  EXPECT_EQ(messages->count(QStringLiteral("ﾌｧｲﾙの書き込み")), 1);
  EXPECT_FALSE(QFileInfo::exists(before));
}

// A state file that cannot be read whole does not stop the start: what
// reads waits again, the rest is noted once in the status bar and the
// program's log, and the file is kept aside.
TEST_F(ProgramStart, ADamagedStateFileIsNotedAndTheStartGoesOn) {
  setSettingsStore(std::make_shared<QSettingsStore>());
  const QString file = QDir::current().filePath(QStringLiteral("rData.csv"));
  const QString hour = QStringLiteral("2026/12/12,23:59,2.0,,,");
  QDir().mkpath(QFileInfo(waitingRecordsStateFile()).absolutePath());
  tvtest::writeBytes(waitingRecordsStateFile(), "Tarvelo waiting records 1\nfile RainData 61 " +
                                                    QFile::encodeName(file) + "\nrecord " + hour.toUtf8() +
                                                    "\nrecord 2026/12/13,00:5");
  testing::internal::CaptureStderr();
  MainWindow* w = Main();
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(waitingRecords().records(file, RecordFile::RainData), QStringList{hour});
  const QString note = w->statusBar()->currentMessage();
  const QString aside = QDir::toNativeSeparators(waitingRecordsStateFile() + QStringLiteral(".bad"));
  EXPECT_TRUE(note.contains(aside)) << note.toStdString();
  EXPECT_EQ(log.count(aside), 1) << log.toStdString();
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(waitingRecordsStateFile() + QStringLiteral(".bad")));
  exitProgram(w);
}
