// The maintenance unlock, the scheduled restart (schedule, deferral, the
// restart itself through the seam) and the login window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QGuiApplication>
#include <QPointer>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "logger/logger_windows.h"
#include "platform/colors.h"
#include "platform/cp932.h"
#include "platform/seams.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/password_dialogs.h"
#include "shell/reboot.h"
#include "shell/reboot_entry.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"
#include "support/memory_port.h"
#include <sys/stat.h>
#include <unistd.h>

using namespace tv;
using tvtest::at;
using tvtest::kAck;

namespace {

// The planned restart, its calculation hook and the entry on disk outlive a single test. TearDown
// therefore takes the hook back and removes the entry, which is what RebootRunSet does with an
// empty path, before the base fixture goes.
class ShellMaintenanceTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRain;
    installRebootSchedule();
  }
  void TearDown() override {
    setRebootNextCalc(nullptr);
    RebootRunSet(QString());
    ProgramTest::TearDown();
  }
};

// One row of the schedule table: flag 1 is daily, 2 by weekday, 3 by day of the month and 0 off.
// An empty next means that no restart can be planned.
struct Sched {
  const char* name;
  int16_t flag;
  QList<int> ticked;   // weekdays (flag 2) or days of the month (flag 3)
  DateTime today;
  std::optional<DateTime> next;
};

// The result never falls on today's date, even when the time is still ahead: at 01:00 on Monday 6
// May, the 03:00:30 restart for Mondays goes to 13 May. A day that a month lacks is skipped, not
// moved to the month's end, so the 30th asked on 31 January gives 30 March.
TEST_F(ShellMaintenanceTest, NextRestartInstant) {
  const DateTime time = DateTime::fromTime(3, 0, 30);
  const Sched cases[] = {
      {"daily", 1, {}, at(2024, 5, 1, 10), at(2024, 5, 2, 3, 0, 30)},
      {"daily at year end", 1, {}, at(2024, 12, 31, 1), at(2025, 1, 1, 3, 0, 30)},
      {"Monday on a Monday", 2, {1}, at(2024, 5, 6, 1), at(2024, 5, 13, 3, 0, 30)},
      {"Monday on a Sunday", 2, {1}, at(2024, 5, 5), at(2024, 5, 6, 3, 0, 30)},
      {"no weekday", 2, {}, at(2024, 5, 5), std::nullopt},
      {"15th on the 15th", 3, {15}, at(2024, 5, 15, 1), at(2024, 6, 15, 3, 0, 30)},
      {"15th on the 20th", 3, {15}, at(2024, 5, 20), at(2024, 6, 15, 3, 0, 30)},
      {"15th on the 10th", 3, {15}, at(2024, 5, 10), at(2024, 5, 15, 3, 0, 30)},
      {"30th on 31 January", 3, {30}, at(2024, 1, 31), at(2024, 3, 30, 3, 0, 30)},
      {"30th in February", 3, {30}, at(2023, 2, 10), at(2023, 3, 30, 3, 0, 30)},
      {"29th in a common February", 3, {29}, at(2023, 2, 1), at(2023, 3, 29, 3, 0, 30)},
      {"29th in a leap February", 3, {29}, at(2024, 2, 1), at(2024, 2, 29, 3, 0, 30)},
      {"1st at the month end", 3, {1}, at(2024, 4, 30), at(2024, 5, 1, 3, 0, 30)},
      {"1st at the year end", 3, {1}, at(2024, 12, 31), at(2025, 1, 1, 3, 0, 30)},
      {"no day", 3, {}, at(2024, 5, 5), std::nullopt},
      {"off", 0, {}, at(2024, 5, 5), std::nullopt},
  };
  for (const Sched& c : cases) {
    // The ticked number is used directly as the index. Weekdays fit the eight slots, but date ends
    // at index 30, so a case in this table must not tick a higher day.
    std::array<int16_t, 8> week{};
    std::array<int16_t, 31> date{};
    for (int n : c.ticked) (c.flag == 2 ? week[n] : date[n]) = 1;
    EXPECT_EQ(RebootNextInstant(c.flag, time, week, date, c.today), c.next) << c.name;
  }
}

// Flag 2 with no weekday ticked has no next instant. RebootNextCalc then sets the flag itself to 0
// instead of leaving a schedule that can never come due.
TEST_F(ShellMaintenanceTest, EmptyScheduleSwitchesOff) {
  vars().RebootFlag = 2;
  app().clock.restore(at(2024, 5, 5, 12));
  RebootNextCalc();
  EXPECT_EQ(vars().RebootFlag, 0);
}

// As it starts out, this screen holds a restart back: it observes, and UryouChk() returns false
// for rain within the hour. A test changes one of the two to release it.
struct RainyScreen : RainScreen {
  bool observing = true, dry = false;
  bool MeaFlag() const override { return observing; }
  bool UryouChk() override { return dry; }
};
// MeaFlag() is a number here, not a bool. The value 2 does not hold a restart back although
// UryouChk() returns false; the value 1 does.
struct LoadingWeather : WeatherScreen {
  int16_t flag = 2;
  int16_t MeaFlag() const override { return flag; }
  bool UryouChk() override { return false; }
};

// The instant planned on 1 May is 2 May 03:00:30. A tick at exactly that second does nothing, the
// one ten seconds later is stopped by rain, and the one at 04:00 goes. The instant stays due while
// it is deferred, so the restart is late, not lost.
TEST_F(ShellMaintenanceTest, DueRestartWaitsForAnHourWithoutRainAndGoesOnce) {
  auto rain = std::make_shared<RainyScreen>();
  screens().rain = rain;
  vars().RebootFlag = 1;
  vars().RebootTime = DateTime::fromTime(3, 0, 30);
  app().clock.restore(at(2024, 5, 1, 10));
  RebootNextCalc();
  RebootTrigger trigger;
  int calls = 0;
  // The restart reports failure, yet tick() still returns true and does not call it again. The
  // attempt uses up the instant whatever comes of it.
  trigger.reboot = [&] { ++calls; return false; };
  EXPECT_FALSE(trigger.tick(at(2024, 5, 2, 3, 0, 30)));   // not strictly past
  EXPECT_FALSE(trigger.tick(at(2024, 5, 2, 3, 0, 40)));   // rain within the hour
  rain->dry = true;
  // The program's clock is moved along with the tick, because the following instant is worked out
  // from it: from 2 May it becomes 3 May 03:00:30.
  app().clock.restore(at(2024, 5, 2, 4));
  EXPECT_TRUE(trigger.tick(at(2024, 5, 2, 4)));
  EXPECT_FALSE(trigger.tick(at(2024, 5, 2, 4, 0, 10)));   // not again for this instant
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fileVars().RebootNext, at(2024, 5, 3, 3, 0, 30));

  // The combined screen holds it back only while it observes.
  rain->observing = false;
  auto weather = std::make_shared<LoadingWeather>();
  screens().weather = weather;
  EXPECT_TRUE(RebootMayGo());
  weather->flag = 1;
  EXPECT_FALSE(RebootMayGo());
}

TEST_F(ShellMaintenanceTest, ProgramRebootWritesTheEntryFirstAndAsksNothing) {
  MainWindow w;
  w.load();
  bool entryBefore = false;
  struct System : tvtest::RecordingSystem {
    bool* seen;
    // Looks for the entry at the moment the restart is asked, before the recording base answers. A
    // check after the call could not tell which of the two came first.
    void rebootAsync(std::function<void(bool, const QString&)> done) override {
      *seen = QFile::exists(rebootEntryPath());
      tvtest::RecordingSystem::rebootAsync(std::move(done));
    }
  };
  auto sys = std::make_shared<System>();
  sys->seen = &entryBefore;
  sys->refuseReboot = true;
  seams().system = sys;
  vars().RebootFlag = 1;
  app().clock.restore(at(2024, 5, 1, 10));
  RebootNextCalc();
  // Overwrites the planned instant with one an hour before the clock, so the first timer tick
  // finds it due.
  fileVars().RebootNext = at(2024, 5, 1, 9);
  w.timTime_Timer();
  w.timTime_Timer();
  EXPECT_EQ(sys->reboots, 1);     // a failure is not repeated every tick
  EXPECT_TRUE(entryBefore);
  EXPECT_FALSE(w.unloaded());
  EXPECT_TRUE(messages->shown.isEmpty());

  // ProgramReboot is called directly now, past the schedule, and the system agrees. The window
  // unloads without its exit question, because nobody may be there to answer it.
  sys->refuseReboot = false;
  EXPECT_TRUE(w.ProgramReboot());
  EXPECT_TRUE(w.unloaded());
  EXPECT_TRUE(messages->shown.isEmpty());        // no exit question
  EXPECT_TRUE(QFile::exists(rebootEntryPath()));  // the entry stays
}

// Keeps the answer in pending, so the test can look at the window between the question and the
// reply. ProgramReboot returning true means only that the restart was asked; the window unloads
// when the reply agrees.
TEST_F(ShellMaintenanceTest, TheRestartCommandIsAnsweredBesideTheScreens) {
  // A restart command that answers when the test says.
  struct LateSystem : tvtest::RecordingSystem {
    std::function<void(bool, const QString&)> pending;
    void rebootAsync(std::function<void(bool, const QString&)> done) override {
      ++reboots;
      pending = std::move(done);
    }
  };
  // The refusal comes first and the agreement second, each with a window and a system of its own.
  for (const bool agreed : {false, true}) {
    MainWindow w;
    w.load();
    auto sys = std::make_shared<LateSystem>();
    seams().system = sys;
    EXPECT_TRUE(w.ProgramReboot());
    ASSERT_EQ(sys->reboots, 1);
    // Nothing waits for the answer: the window ticks on meanwhile.
    EXPECT_FALSE(w.runEnded());
    EXPECT_TRUE(w.timTime().isActive());
    w.timTime_Timer();
    EXPECT_FALSE(w.unloaded());

    // A refusal leaves the window loaded and puts the reason into the status bar after the fixed
    // sentence. No message box is used, since it would wait for an operator.
    sys->pending(agreed, agreed ? QString() : QStringLiteral("Failed to reboot: Access denied"));
    EXPECT_EQ(w.unloaded(), agreed) << agreed;
    EXPECT_EQ(w.rebooting(), agreed);
    if (!agreed) {
      EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("再起動できませんでした。 Failed to reboot: Access denied"));
    }
    EXPECT_TRUE(messages->shown.isEmpty());
    // The entry and both end-of-program marks are global. Left set by the agreed round, they would
    // make later windows look as if the program were already ending.
    RebootRunSet(QString());
    setProgramEnding(false);
    setProgramEnd(ProgramEnd::None);
  }
}

TEST_F(ShellMaintenanceTest, ARestartThatWouldNotStartTheProgramAgainIsNotAsked) {
  // The entry cannot be written: a folder stands in its place.
  ASSERT_TRUE(QDir().mkpath(rebootEntryPath()));
  MainWindow w;
  w.load();
  EXPECT_FALSE(w.ProgramReboot());
  // The entry is written before the system is asked, so a failed write stops the restart there and
  // the count stays at 0.
  EXPECT_EQ(system->reboots, 0);
  EXPECT_FALSE(w.unloaded());
  EXPECT_TRUE(w.statusBar()->currentMessage().startsWith(QStringLiteral("再起動できませんでした。")));
  EXPECT_TRUE(messages->shown.isEmpty());
  QDir(rebootEntryPath()).removeRecursively();
}

// Runs every dialog in an event loop of its own, as the real one does, and
// has the main window tick once inside it.
class LoopingModal : public ModalSeam {
 public:
  explicit LoopingModal(QPointer<MainWindow> w) : w_(w) {}
  // The zero timer fires only once dialog.exec() runs its loop, which puts the tick inside the
  // dialog. The dialog is the timer's context, so a dialog that is gone first takes the tick with
  // it.
  int exec(QDialog& dialog) override {
    titles << dialog.windowTitle();
    QTimer::singleShot(0, &dialog, [w = w_] {
      if (w) w->timTime_Timer();
    });
    return dialog.exec();
  }
  QStringList titles;

 private:
  // Becomes null when the window is deleted, which can happen while a dialog is still returning.
  QPointer<MainWindow> w_;
};

// A due restart must get out through a dialog's nested loop: the dialog has to end, the window has
// to close and delete itself, and the outer loop has to return 0. The three cases open the dialog
// in different ways, one of them through the exit question, which offers no cancel to fall back
// on.
TEST_F(ShellMaintenanceTest, RestartUnderAnOpenDialogEndsTheProgramCleanly) {
  struct Case {
    const char* name;
    const char* item;   // the main window's item that opens the dialog
    bool messageBox;    // the program's own message box (it has no cancel)
  };
  const Case cases[] = {
      {"the About box", "mnuHelpVersion", false},
      {"the restart settings", "mnuEditRebootPro", false},
      {"the exit question", "mnuFileExit", true},
  };
  installRebootDialog();
  const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
  // The program must end the loop by itself. With Qt's own rule left on, closing the last window
  // would end it too and hide a missing exit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  for (const Case& c : cases) {
    auto sys = std::make_shared<tvtest::RecordingSystem>();
    seams().system = sys;
    // The exit question needs the real message box, because that one runs through the modal seam
    // and so gets the tick. The recording double answers without a dialog.
    if (c.messageBox) installMessageBox();
    else seams().message = messages;
    auto* w = new MainWindow;
    // The window is deleted by its own close, so it is made with new and w must not be used after
    // the loop; the checks below ask mainWindow() instead.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->load();
    w->timTime().stop();   // ticks come from inside the dialog only
    w->show();
    auto looping = std::make_shared<LoopingModal>(w);
    seams().modal = looping;
    vars().RebootFlag = 1;
    app().clock.restore(at(2024, 5, 1, 10));
    RebootNextCalc();
    fileVars().RebootNext = at(2024, 5, 1, 9);   // due
    // Queued, not called, so the item opens its dialog from inside the loop started below, as an
    // operator's click would.
    QTimer::singleShot(0, w, [w, item = QString::fromLatin1(c.item)] { w->trigger(item); });
    // Only a program that does not end reaches this.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    // After 20 seconds the loop is left with code 3, which turns a program that hangs into a
    // failed check of rc.
    stuck.start(20000);

    const int rc = QApplication::exec();
    finishProgram();
    EXPECT_EQ(rc, 0) << c.name;
    EXPECT_EQ(looping->titles.size(), 1) << c.name;
    EXPECT_EQ(sys->reboots, 1) << c.name;
    EXPECT_EQ(mainWindow(), nullptr) << c.name;
    EXPECT_TRUE(QFile::exists(rebootEntryPath())) << c.name;
    // The exit by restart still saves the settings: the clock's time is found in the store.
    EXPECT_EQ(store->map.value(QStringLiteral("DemoDate")), app().clock.now().standardText()) << c.name;
    RebootRunSet(QString());
    setProgramEnding(false);
  }
  QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// Two layers of escaping add up. Inside the quotes a dollar sign, a back quote, a double quote and
// a backslash each get a backslash, and the entry's string format then doubles every backslash. So
// one backslash before the dollar sign is written as two, and a backslash in the path ends up as
// four. A percent sign is doubled because it would start a field code. The expected values are raw
// strings, so they read exactly as they stand in the file.
TEST_F(ShellMaintenanceTest, RestartEntryQuotesTheProgramPath) {
  struct Case {
    const char* program;
    const char* exec;   // the value of Exec= in the entry
  };
  const Case cases[] = {
      {"/usr/bin/tarvelo", R"("/usr/bin/tarvelo")"},
      {"/opt/my station/tarvelo", R"("/opt/my station/tarvelo")"},
      {"/opt/a\"b/tarvelo", R"("/opt/a\\"b/tarvelo")"},
      {"/opt/$HOME/tarvelo", R"("/opt/\\$HOME/tarvelo")"},
      {"/opt/`id`/tarvelo", R"("/opt/\\`id\\`/tarvelo")"},
      {"/opt/a\\b/tarvelo", R"("/opt/a\\\\b/tarvelo")"},
      // Launchers look for the first word as written: env is found, and
      // starts the path read back.
      {"/opt/100%/tarvelo", R"(/usr/bin/env "/opt/100%%/tarvelo")"},
      {"/opt/%u %%/tarvelo", R"(/usr/bin/env "/opt/%%u %%%%/tarvelo")"},
      {"/opt/it's;&|<>~*?#()/tarvelo", R"("/opt/it's;&|<>~*?#()/tarvelo")"},
      {"/opt/ｽﾃｰｼｮﾝ/tarvelo", R"("/opt/ｽﾃｰｼｮﾝ/tarvelo")"},
  };
  for (const Case& c : cases) {
    const QString program = QString::fromUtf8(c.program);
    // Each call replaces the entry of the case before, so the file read next holds this path only.
    ASSERT_TRUE(RebootRunSet(program)) << c.program;
    QFile f(rebootEntryPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.program;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + QString::fromUtf8(c.exec))) << c.program << "\n"
                                                                                    << lines.join(u'\n').toStdString();
  }
  // env would read a path with both a '%' and a '=' as a variable to set:
  // no entry, and the restart is not asked (an entry left from before goes).
  EXPECT_FALSE(RebootRunSet(QStringLiteral("/opt/a=b%/tarvelo")));
  EXPECT_FALSE(QFile::exists(rebootEntryPath()));
  // An equals sign alone is harmless, because a path without a percent sign is written without env
  // in front.
  EXPECT_TRUE(RebootRunSet(QStringLiteral("/opt/a=b/tarvelo")));
}

// The entry is replaced whole: a new one gets the usual modes (less the
// umask), one the operator set keeps them, and one made read-only is not
// replaced (no restart is asked).
TEST_F(ShellMaintenanceTest, RestartEntryKeepsItsModes) {
  // The umask can be read only by setting it, so the old value is put back at once. With a umask
  // of 022 the new entry is expected to have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const QByteArray entry = QFile::encodeName(rebootEntryPath());
  // Returns the permission bits, or 0 when the entry does not exist, so a missing file fails the
  // comparison instead of passing unnoticed.
  const auto modes = [&] {
    struct stat st {};
    return ::stat(entry.constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
  };
  const QString program = QStringLiteral("/usr/bin/tarvelo");
  const QByteArray whole = "[Desktop Entry]\nType=Application\nName=TarveloReboot\nExec=\"/usr/bin/tarvelo\"\n";
  // Removes an entry left from before; otherwise its modes would be kept and the first check would
  // not be about a new file.
  RebootRunSet(QString());
  ASSERT_TRUE(RebootRunSet(program));
  EXPECT_EQ(modes(), 0666 & ~mask) << "a new entry";
  EXPECT_EQ(tvtest::readBytes(rebootEntryPath()), whole);
  ASSERT_EQ(::chmod(entry.constData(), 0600), 0);
  // Puts other content in place, so the check of the whole text shows that the entry was really
  // rewritten while its 0600 stayed.
  tvtest::writeBytes(rebootEntryPath(), "old");
  ASSERT_TRUE(RebootRunSet(program));
  EXPECT_EQ(modes(), mode_t(0600)) << "the operator's modes";
  EXPECT_EQ(tvtest::readBytes(rebootEntryPath()), whole);
  ASSERT_EQ(::chmod(entry.constData(), 0444), 0);
  if (::access(entry.constData(), W_OK) != 0) {  // root writes it all the same
    // A refused write must leave the former entry complete, not emptied or half replaced.
    EXPECT_FALSE(RebootRunSet(QStringLiteral("/opt/other")));
    EXPECT_EQ(tvtest::readBytes(rebootEntryPath()), whole);
  }
  ::chmod(entry.constData(), 0600);
}

// The field takes hours and minutes, and the dialog adds 30 seconds: 03:00 is stored as 3 * 3600 +
// 30 = 10830 seconds of the day. At 10:00 on 1 May the next instant is therefore 2 May 03:00:30.
TEST_F(ShellMaintenanceTest, ApplyComputesTheNextInstant) {
  app().clock.restore(at(2024, 5, 1, 10));
  RebootDialog dlg;
  dlg.chkReboot->click();
  dlg.txtReboot->setText(QStringLiteral("03:00"));
  dlg.cmdApply_Click();
  EXPECT_EQ(vars().RebootFlag, 1);
  EXPECT_EQ(vars().RebootTime.secOfDay(), 3 * 3600 + 30);
  EXPECT_EQ(fileVars().RebootNext, at(2024, 5, 2, 3, 0, 30));
}

TEST_F(ShellMaintenanceTest, ApplyThenCancelKeepsWhatWasApplied) {
  // The schedule is off at start, so no instant is planned yet.
  app().clock.restore(at(2024, 5, 1, 10));
  RebootNextCalc();
  installRebootDialog();
  // Plays the operator inside the modal call: switch on, type a time, apply, then cancel. Cancel
  // drops only what was changed since the last apply, so the stored flag stays 1.
  modal->handler = [](QDialog& d) {
    auto& r = static_cast<RebootDialog&>(d);
    r.chkReboot->click();
    r.txtReboot->setText(QStringLiteral("03:00"));
    r.cmdApply->click();
    r.cmdCancel->click();
    return r.result();
  };
  MainWindow w;
  w.load();
  w.trigger(QStringLiteral("mnuEditRebootPro"));
  ASSERT_EQ(modal->titles, QStringList{QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ")});
  EXPECT_EQ(store->map.value(QStringLiteral("RebootFlag")), QStringLiteral("1"));
  EXPECT_EQ(fileVars().RebootNext, at(2024, 5, 2, 3, 0, 30));
  // Nothing is due at once.
  RebootTrigger trigger;
  int calls = 0;
  trigger.reboot = [&] { ++calls; return true; };
  // The schedule was off at the start and had no instant planned. Unless applying plans one, the
  // leftover value could lie in the past and restart the machine a second later.
  EXPECT_FALSE(trigger.tick(at(2024, 5, 1, 10, 0, 1)));
  EXPECT_EQ(calls, 0);
}

TEST_F(ShellMaintenanceTest, RestartDialogReadOnlyFromTheObservationScreens) {
  installRebootDialog();
  vars().RebootFlag = 2;
  vars().RebootTime = DateTime::fromTime(4, 15, 30);
  vars().RebootWeek[3] = 1;
  // This handler is chosen by the title, which carries the read-only suffix. If the ordinary
  // dialog opened, its title would not match and the check of titles would fail as well.
  modal->byTitle.push_back({QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ (参照)"), [](QDialog& d) {
                              auto& r = static_cast<RebootDialog&>(d);
                              EXPECT_FALSE(r.picReboot->isEnabled());
                              EXPECT_TRUE(r.chkReboot->isChecked());
                              EXPECT_TRUE(r.optReboot[1]->isChecked());
                              EXPECT_EQ(r.txtReboot->text(), QStringLiteral("04:15"));
                              EXPECT_TRUE(r.chkWeek[3]->isChecked());
                              EXPECT_TRUE(r.picWeek->isVisibleTo(r.picReboot));
                              r.chkReboot->setChecked(false);   // even a change by code is not stored
                              r.cmdOK_Click();
                              return r.result();
                            }});
  screens().rain->mnuEditRebootPro_Click();
  ASSERT_EQ(modal->titles, QStringList{QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ (参照)")});
  EXPECT_EQ(vars().RebootFlag, 2);
  // Nothing was put into the store either: OK writes no settings at all in this mode, not even
  // unchanged ones.
  EXPECT_FALSE(store->map.contains(QStringLiteral("RebootFlag")));
}

TEST_F(ShellMaintenanceTest, RestartDialogEnterChain) {
  RebootDialog d;
  d.show();
  // Gives the widget the focus, presses Enter and returns where the focus went. The dialog is
  // shown first, since focus is not given to widgets of a hidden window.
  auto enterFrom = [&](QWidget* from) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    return d.focusWidget();
  };
  EXPECT_EQ(enterFrom(d.chkReboot), d.cmdOK);   // schedule off: straight to OK
  d.chkReboot->click();
  EXPECT_EQ(enterFrom(d.chkReboot), d.optReboot[0]);
  // afterTime is where Enter leads from the time field, and afterPanel where it leads from the
  // first box of the weekday or day panel. The daily option has no panel, so its afterPanel is
  // null and that step is left out.
  struct Case { int option; QWidget* afterTime; QWidget* afterPanel; };
  const Case cases[] = {
      {0, d.cmdOK, nullptr},
      {1, d.chkWeek[0], d.cmdOK},
      {2, d.chkDate[1], d.cmdOK},
  };
  for (const Case& c : cases) {
    d.optReboot[c.option]->click();
    // Enter on the check box goes to the option that is chosen, not always to the first one.
    EXPECT_EQ(enterFrom(d.chkReboot), d.optReboot[c.option]) << c.option;
    EXPECT_EQ(enterFrom(d.optReboot[c.option]), d.txtReboot) << c.option;
    EXPECT_EQ(enterFrom(d.txtReboot), c.afterTime) << c.option;
    if (c.afterPanel) {
      EXPECT_EQ(enterFrom(c.afterTime), c.afterPanel) << c.option;
    }
  }
  // Enter moves on without ticking anything.
  EXPECT_TRUE(d.chkReboot->isChecked());
  EXPECT_FALSE(d.chkWeek[0]->isChecked());
  EXPECT_FALSE(d.chkDate[1]->isChecked());
  d.hide();
}

TEST_F(ShellMaintenanceTest, UnlockWithRightAndWrongPasswords) {
  MainWindow w;
  w.load();
  struct Case { QString typed; bool ok; };
  // The first case differs from the right entry by a trailing blank alone, so the text is compared
  // as typed, without trimming. The right one has to come last, because once unlocked the command
  // opens no dialog.
  for (const Case& c : {Case{"7591 ", false}, Case{"7592", false}, Case{"7591", true}}) {
    messages->clear();
    modal->handler = [&](QDialog& d) {
      auto& p = static_cast<PasswordDialog&>(d);
      p.txtPassword->setText(c.typed);
      p.cmdOK->click();
      // Accepted is returned for wrong entries too. PASS must therefore come from the check behind
      // the OK button, not from the dialog's result.
      return int(QDialog::Accepted);
    };
    w.mnuMaintenance_Click();
    EXPECT_EQ(w.PASS, c.ok) << c.typed.toStdString();
    if (!c.ok) {
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います。"));
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾒﾝﾃﾅﾝｽ "));
    }
  }
  // The fixture started with MdlRain, so the unlock itself has switched the model. It also
  // exchanges the menu items: the maintenance menu appears and the unlock item goes.
  EXPECT_EQ(app().ModelCode, MdlRainWind);
  EXPECT_EQ(app().PrnPageKind, 2);
  EXPECT_TRUE(mainMenus().visible(QStringLiteral("mnuMente")));
  EXPECT_FALSE(mainMenus().visible(QStringLiteral("mnuMaintenance")));
  const int dialogs = modal->titles.size();
  w.mnuMaintenance_Click();
  EXPECT_EQ(modal->titles.size(), dialogs);   // a second unlock does nothing
}

TEST_F(ShellMaintenanceTest, UnlockRefusedWhileObserving) {
  MainWindow w;
  w.load();
  // Replaced after load(), since the command looks at the screen's state when it is chosen. The
  // refusal comes before the password dialog, so no title is recorded.
  screens().rain = std::make_shared<RainyScreen>();
  w.mnuMaintenance_Click();
  EXPECT_TRUE(modal->titles.isEmpty());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力"));
  EXPECT_FALSE(w.PASS);
}

TEST_F(ShellMaintenanceTest, LoginFirstUseSetsThePassword) {
  // The marker stands for a password not yet set. A dialog made while it is there takes whatever
  // is typed as the new password and reports -1 in DlgRet.
  LoginPassword() = loginPasswordMarker();
  {
    LoginDialog d;
    EXPECT_TRUE(d.firstUse());
    d.txtPassword->setText(QStringLiteral("abc"));
    d.cmdOK_Click();
    EXPECT_EQ(app().DlgRet, -1);
  }
  // A second dialog is needed because the first was made in first-use state; this one compares
  // with the stored text.
  LoginDialog d;
  EXPECT_FALSE(d.firstUse());
  // 5 is a value used by neither outcome here, so finding it again shows that a wrong password
  // leaves DlgRet alone. Cancel then sets it to 0.
  app().DlgRet = 5;
  d.txtPassword->setText(QStringLiteral("abd"));
  d.cmdOK_Click();
  EXPECT_EQ(app().DlgRet, 5);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾛｸﾞｲﾝ"));
  d.cmdCancel_Click();
  EXPECT_EQ(app().DlgRet, 0);
}

TEST_F(ShellMaintenanceTest, SplashClosesItselfAndShowsTheVersion) {
  // The second and third numbers are written together after the point: 1, 0 and 2 give 1.02.
  EXPECT_EQ(SplashWindow::versionText(1, 0, 2), QStringLiteral("HDLQX-204  Version 1.02"));
  SplashWindow s;
  s.show();
  EXPECT_EQ(s.timStart.interval(), 2000);
  // The timer's handler is called directly, so the test does not wait out the two seconds.
  s.timStart_Timer();
  EXPECT_FALSE(s.isVisible());
}

}  // namespace

// ---- the collection windows and consoles in the main window ---------------

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file shows up as a failed
// comparison.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
// Builds the expected content as the program's files have it: code page 932, with CR and LF after
// each line including the last.
QByteArray cp932Lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += tv::cp932::encode(l) + "\r\n";
  return out;
}

class MaintenanceWindowsTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRainWind;
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
    ASSERT_TRUE(sim.isOpen());
    // The rain instrument is simulated behind a real port object, while the wind side gets a port
    // in memory only. Both are in place before the maintenance screens are installed.
    app().RainComm = sim.port(1);
    app().AnemoComm = std::make_shared<tvtest::MemoryPort>(7, QStringLiteral("19200,n,8,1"));
    installMaintenanceScreens();
    // The casts are unchecked and rely on installMaintenanceScreens having put in these very types
    // just before.
    errLog = std::static_pointer_cast<ErrLogScreen>(screens().errLog);
    header = std::static_pointer_cast<HeaderScreen>(screens().header);
  }
  // The fixture's own references go first, so resetScreens() can release the screens, and this
  // happens while the main window still exists.
  void TearDown() override {
    errLog.reset();
    header.reset();
    resetScreens();
    main.reset();
    ProgramTest::TearDown();
  }
  template <class F>
  void run(F tick, int n) {
    // The simulator is pumped before each tick, so the tick finds the answer to what the previous
    // one sent. What the last tick sends remains unread until someone pumps again.
    for (int i = 0; i < n; ++i) {
      sim.pump();
      tick();
    }
  }
  // The header kind dialog answers with this kind.
  void chooseKind(int kind) {
    // The kind is captured by value, because the handler is stored and runs long after this call
    // has returned.
    modal->handler = [kind](QDialog& d) {
      static_cast<HeaderSelectDialog&>(d).option(kind)->click();
      return int(QDialog::Accepted);
    };
  }
  std::unique_ptr<MainWindow> main;
  tvtest::InstrumentSim sim;
  std::shared_ptr<ErrLogScreen> errLog;
  std::shared_ptr<HeaderScreen> header;
};

const QString kHeaderElsewhere = QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ﾍｯﾀﾞ収集]でﾍｯﾀﾞ収集画面を開いてから行って下さい。");
const QString kErrLogElsewhere = QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ｴﾗｰﾛｸﾞ収集]でｴﾗｰﾛｸﾞ収集画面を開いてから行って下さい。");

}  // namespace

TEST_F(MaintenanceWindowsTest, HeaderFileSavedAndReopenedThroughTheFileMenu) {
  main->mnuMenteHeader_Click();
  // The record splits into 01 03 05, 14 20, 15 and three words of four hex digits. The saved line
  // shows each word in both forms, for example 0A3F as 10 * 256 + 63 = 2623.
  sim.answer("H0", tvtest::SimAnswer::records({"0103051420150A3F10000FF0"}));
  chooseKind(0);
  main->activeChild()->trigger(QStringLiteral("mnuFileLog"));
  run([&] { header->timer.timeout(); }, 4);
  // One more pump fetches what the last tick sent; without it the second acknowledgement could be
  // missing from received.
  sim.pump();
  EXPECT_EQ(sim.received, "H0\r" + kAck + kAck);
  ASSERT_FALSE(header->Flag());

  const QString file = path(QStringLiteral("h.csv"));
  files->answers = {file};
  main->activeChild()->trigger(QStringLiteral("mnuFileRename"));
  QStringList lines{QStringLiteral("ﾍｯﾀﾞ, 0 "),
                    QStringLiteral("2001/03/05,14:20,15,&h0A3F (2623),&h1000 (4096),&h0FF0 (4080)")};
  // The grid is saved with its empty rows: one record and 26 blank lines make the 27 rows found
  // after reading back.
  for (int i = 0; i < 26; ++i) lines << QStringLiteral(",,,,,");
  EXPECT_EQ(fileBytes(file), cp932Lines(lines));

  // Another window active: the file is not read.
  header->header.lstType = 2;
  header->header.msfListInit();
  main->mnuMenteErrLog_Click();
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpen"));
  ASSERT_EQ(messages->shown.size(), 2);   // the end of the collection, then this
  EXPECT_EQ(messages->shown[1].text, kHeaderElsewhere);
  EXPECT_EQ(messages->shown[1].style, 48);
  EXPECT_EQ(messages->shown[1].title, QStringLiteral("開く"));
  EXPECT_EQ(header->header.lstType, 2);

  // The header window active: it reads the file, from its own File menu too.
  main->mnuMenteHeader_Click();
  // Opening the item again brings forward the window that exists; it does not make a second one,
  // so its grid is still of kind 2 when the file is read.
  ASSERT_EQ(main->activeChild(), header->window());
  files->answers = {file};
  header->window()->trigger(QStringLiteral("mnuFileOpen"));
  EXPECT_EQ(messages->shown.size(), 2);
  EXPECT_EQ(header->header.lstType, 0);
  EXPECT_EQ(header->grid()->columnCount(), 6);
  EXPECT_EQ(header->grid()->item(0, 5)->text(), QStringLiteral("&h0FF0 (4080)"));
  EXPECT_EQ(header->grid()->rowCount(), 27);
}

TEST_F(MaintenanceWindowsTest, ErrorLogFileSavedAndReopenedThroughTheFileMenu) {
  main->mnuMenteErrLog_Click();
  // Two records of date, time and code: 010305142008 is 2001/03/05 14:20 with code 08. The second
  // one is sent as the closing record and must be kept like the first.
  sim.answer("E", tvtest::SimAnswer::records({"010305142008"}, "010306093001"));
  main->activeChild()->trigger(QStringLiteral("mnuFileLog"));
  run([&] { errLog->timer.timeout(); }, 4);
  ASSERT_FALSE(errLog->Flag());
  const QString file = path(QStringLiteral("e.csv"));
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileRename"));
  EXPECT_EQ(fileBytes(file), cp932Lines({QStringLiteral("ｴﾗｰﾛｸﾞ"), QStringLiteral("2001/03/05,14:20,ﾌﾟﾘﾝﾀｴﾗｰ"),
                                         QStringLiteral("2001/03/06,09:30,充電ON(通常充電)")}));

  main->mnuMenteHeader_Click();
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpen"));
  EXPECT_EQ(messages->shown.last().text, kErrLogElsewhere);
  // The first list holds the received texts, which a file does not carry. Two entries here
  // therefore show that the refused open changed nothing.
  EXPECT_EQ(errLog->list(0)->count(), 2);   // still the collected rows

  main->mnuMenteErrLog_Click();
  files->answers = {file};
  main->trigger(QStringLiteral("mnuFileOpen"));
  EXPECT_EQ(errLog->list(0)->count(), 0);   // a file has no received texts
  ASSERT_EQ(errLog->list(1)->count(), 2);
  EXPECT_EQ(errLog->list(1)->item(1)->text(), QStringLiteral("2001/03/06 09:30"));
  EXPECT_EQ(errLog->list(2)->item(0)->text(), QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ"));
  EXPECT_FALSE(messages->shown.last().title == QStringLiteral("ﾌｧｲﾙの書き込み"));
}

TEST_F(MaintenanceWindowsTest, CollectionStateOnTheToolbarAndTheWindowsItems) {
  main->mnuMenteErrLog_Click();
  // The same state is shown twice, by the frame's toolbar and by the window's own menu, so both
  // are read after each change.
  ChildWindow* w = errLog->window();
  const MenuModel& m = w->menus();
  EXPECT_TRUE(main->toolButton(16)->isEnabled());
  EXPECT_EQ(main->toolButton(16)->toolTip(), QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  EXPECT_FALSE(main->toolButton(3)->isEnabled());
  EXPECT_FALSE(m.enabled(QStringLiteral("mnuFileRename")));

  // Running: the key stops; a time-out leaves save-as off.
  main->toolButton(16)->trigger();
  EXPECT_TRUE(errLog->Flag());
  EXPECT_EQ(main->toolButton(16)->toolTip(), QStringLiteral("吸い上げ停止"));
  EXPECT_FALSE(m.enabled(QStringLiteral("mnuFileLog")));
  EXPECT_TRUE(m.enabled(QStringLiteral("mnuFileLogStop")));
  // The simulator is never pumped here, so no answer comes and 101 ticks are enough for the
  // collection to give up.
  for (int i = 0; i < 101; ++i) errLog->timer.timeout();
  EXPECT_FALSE(errLog->Flag());
  EXPECT_EQ(main->toolButton(16)->toolTip(), QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  EXPECT_TRUE(m.enabled(QStringLiteral("mnuFileLog")));
  EXPECT_FALSE(m.enabled(QStringLiteral("mnuFileLogStop")));
  EXPECT_FALSE(main->toolButton(3)->isEnabled());
  EXPECT_FALSE(m.enabled(QStringLiteral("mnuFileRename")));

  // A complete log turns save-as on.
  sim.answer("E", tvtest::SimAnswer::line("010305142008"));
  main->toolButton(16)->trigger();
  // The simulator answers now, and three rounds are enough to take the single line and finish.
  run([&] { errLog->timer.timeout(); }, 3);
  EXPECT_FALSE(errLog->Flag());
  EXPECT_TRUE(main->toolButton(3)->isEnabled());
  EXPECT_TRUE(m.enabled(QStringLiteral("mnuFileRename")));

  // The header window: the operator's stop turns save-as on too.
  main->mnuMenteHeader_Click();
  const MenuModel& h = header->window()->menus();
  EXPECT_FALSE(main->toolButton(3)->isEnabled());
  // The key asks for the kind of header first, so an answer must be ready before it is pressed.
  chooseKind(2);
  main->toolButton(16)->trigger();
  EXPECT_TRUE(header->Flag());
  EXPECT_EQ(main->toolButton(16)->toolTip(), QStringLiteral("吸い上げ停止"));
  main->toolButton(16)->trigger();
  EXPECT_FALSE(header->Flag());
  // Stopping by hand also has to close the port, or the next user of the instrument would find it
  // taken.
  EXPECT_FALSE(app().RainComm->portOpen());
  EXPECT_EQ(main->toolButton(16)->toolTip(), QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  EXPECT_TRUE(main->toolButton(3)->isEnabled());
  EXPECT_TRUE(h.enabled(QStringLiteral("mnuFileRename")));
}

TEST_F(MaintenanceWindowsTest, EachWindowDisablesItsOwnItemWhileActive) {
  struct Case { void (MainWindow::*open)(); const char* item; };
  const Case cases[] = {
      {&MainWindow::mnuMenteErrLog_Click, "mnuMenteErrLog"},
      {&MainWindow::mnuMenteHeader_Click, "mnuMenteHeader"},
      {&MainWindow::mnuMenteCommand_Click, "mnuMenteCommand"},
      {&MainWindow::mnuMenteRain_Click, "mnuMenteRain"},
      {&MainWindow::mnuMenteAnemo_Click, "mnuMenteAnemo"},
  };
  QList<ChildWindow*> windows;
  // Each window is created once and kept in the order of the cases, so windows[i] belongs to
  // cases[i] in the loops below.
  for (const Case& c : cases) {
    (main.get()->*c.open)();
    windows << main->activeChild();
  }
  ASSERT_EQ(main->children().size(), 5);
  for (int i = 0; i < 5; ++i) {
    (main.get()->*cases[i].open)();   // brings the window forward
    ASSERT_EQ(main->activeChild(), windows[i]);
    // All five menus are read for each active window: only the item of the active window itself
    // may be off, and it must come on again once another takes over.
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(windows[j]->menus().enabled(QString::fromLatin1(cases[j].item)), i != j)
          << cases[i].item << " active, " << cases[j].item;
    // The other maintenance items stay usable from the active window.
    EXPECT_TRUE(windows[i]->menus().enabled(QString::fromLatin1(cases[(i + 1) % 5].item)));
  }
}

TEST_F(MaintenanceWindowsTest, WindowsGoBackToTheirSizeInTheNormalState) {
  struct Case { void (MainWindow::*open)(); int width, height; };
  const Case cases[] = {
      {&MainWindow::mnuMenteErrLog_Click, 6510, 6135}, {&MainWindow::mnuMenteHeader_Click, 5630, 7395},
      {&MainWindow::mnuMenteCommand_Click, 5520, 4800}, {&MainWindow::mnuMenteRain_Click, 7920, 4320},
      {&MainWindow::mnuMenteAnemo_Click, 11040, 5280},
  };
  for (const Case& c : cases) {
    (main.get()->*c.open)();
    QMdiSubWindow* sw = main->activeChild()->subWindow();
    ASSERT_NE(sw, nullptr);
    // The sizes are outer sizes in twips: 6510 by 6135 gives 434 by 409 pixels.
    const QSize fixed(twipsToPixels(c.width), twipsToPixels(c.height));
    EXPECT_EQ(sw->size(), fixed) << c.width;
    // The window must undo a resize at once, within the call, because the size is read on the next
    // line without any events processed.
    sw->resize(fixed + QSize(80, 40));
    EXPECT_EQ(sw->size(), fixed) << c.width;
    sw->showMaximized();
    EXPECT_NE(sw->size(), fixed) << "a maximised window is left alone";
    sw->showNormal();
    EXPECT_EQ(sw->size(), fixed) << c.width;
  }
  // The header window's width follows the kind of its grid.
  main->mnuMenteHeader_Click();
  chooseKind(0);
  // Starting the collection with kind 0 sets up the grid and the window's width; the stop follows
  // directly, since no data is needed.
  header->mnuFileLog_Click();
  header->mnuFileLogStop_Click();
  QMdiSubWindow* sw = header->window()->subWindow();
  EXPECT_EQ(sw->width(), twipsToPixels(9720));
  // Both sides must return: the width to 9720 / 15 = 648 pixels for this kind of grid, not to the
  // 5630 twips the window opened with, and the height to 7395 / 15 = 493.
  sw->resize(100, 100);
  EXPECT_EQ(sw->size(), QSize(twipsToPixels(9720), twipsToPixels(7395)));
}
