// The maintenance unlock, the scheduled restart (schedule, deferral, the
// restart itself through the seam) and the login window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "common/app_state.h"
#include "common/menu_state.h"
#include "common/screens.h"
#include "shell/main_window.h"
#include "shell/password_dialogs.h"
#include "shell/reboot.h"
#include "shell/reboot_entry.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

using namespace tv;

namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::fromParts(y, mo, d, h, mi, s); }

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

struct Sched {
  const char* name;
  int16_t flag;
  QList<int> ticked;   // weekdays (flag 2) or days of the month (flag 3)
  DateTime today;
  std::optional<DateTime> next;
};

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
    std::array<int16_t, 8> week{};
    std::array<int16_t, 31> date{};
    for (int n : c.ticked) (c.flag == 2 ? week[n] : date[n]) = 1;
    EXPECT_EQ(RebootNextInstant(c.flag, time, week, date, c.today), c.next) << c.name;
  }
}

TEST_F(ShellMaintenanceTest, EmptyScheduleSwitchesOff) {
  vars().RebootFlag = 2;
  app().clock.restore(at(2024, 5, 5, 12));
  RebootNextCalc();
  EXPECT_EQ(vars().RebootFlag, 0);
}

struct RainyScreen : RainScreen {
  bool observing = true, dry = false;
  bool MeaFlag() const override { return observing; }
  bool UryouChk() override { return dry; }
};
struct LoadingWeather : WeatherScreen {
  int16_t flag = 2;
  int16_t MeaFlag() const override { return flag; }
  bool UryouChk() override { return false; }
};

TEST_F(ShellMaintenanceTest, DueRestartWaitsForAnHourWithoutRainAndGoesOnce) {
  auto rain = std::make_shared<RainyScreen>();
  screens().rain = rain;
  vars().RebootFlag = 1;
  vars().RebootTime = DateTime::fromTime(3, 0, 30);
  app().clock.restore(at(2024, 5, 1, 10));
  RebootNextCalc();
  RebootTrigger trigger;
  int calls = 0;
  trigger.reboot = [&] { ++calls; return false; };
  EXPECT_FALSE(trigger.tick(at(2024, 5, 2, 3, 0, 30)));   // not strictly past
  EXPECT_FALSE(trigger.tick(at(2024, 5, 2, 3, 0, 40)));   // rain within the hour
  rain->dry = true;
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
    bool ok = true;
    bool reboot(QString* e) override {
      *seen = QFile::exists(rebootEntryPath());
      return tvtest::RecordingSystem::reboot(e) && ok;
    }
  };
  auto sys = std::make_shared<System>();
  sys->seen = &entryBefore;
  sys->ok = false;
  seams().system = sys;
  vars().RebootFlag = 1;
  app().clock.restore(at(2024, 5, 1, 10));
  RebootNextCalc();
  fileVars().RebootNext = at(2024, 5, 1, 9);
  w.timTime_Timer();
  w.timTime_Timer();
  EXPECT_EQ(sys->reboots, 1);     // a failure is not repeated every tick
  EXPECT_TRUE(entryBefore);
  EXPECT_FALSE(w.unloaded());
  EXPECT_TRUE(messages->shown.isEmpty());

  sys->ok = true;
  EXPECT_TRUE(w.ProgramReboot());
  EXPECT_TRUE(w.unloaded());
  EXPECT_TRUE(messages->shown.isEmpty());        // no exit question
  EXPECT_TRUE(QFile::exists(rebootEntryPath()));  // the entry stays
}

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

TEST_F(ShellMaintenanceTest, UnlockWithRightAndWrongPasswords) {
  MainWindow w;
  w.load();
  struct Case { QString typed; bool ok; };
  for (const Case& c : {Case{"7591 ", false}, Case{"7592", false}, Case{"7591", true}}) {
    messages->clear();
    modal->handler = [&](QDialog& d) {
      auto& p = static_cast<PasswordDialog&>(d);
      p.txtPassword->setText(c.typed);
      p.cmdOK->click();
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
  screens().rain = std::make_shared<RainyScreen>();
  w.mnuMaintenance_Click();
  EXPECT_TRUE(modal->titles.isEmpty());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力"));
  EXPECT_FALSE(w.PASS);
}

TEST_F(ShellMaintenanceTest, LoginFirstUseSetsThePassword) {
  LoginPassword() = loginPasswordMarker();
  {
    LoginDialog d;
    EXPECT_TRUE(d.firstUse());
    d.txtPassword->setText(QStringLiteral("abc"));
    d.cmdOK_Click();
    EXPECT_EQ(app().DlgRet, -1);
  }
  LoginDialog d;
  EXPECT_FALSE(d.firstUse());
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
  EXPECT_EQ(SplashWindow::versionText(1, 0, 2), QStringLiteral("HDLQX-204  Version 1.02"));
  SplashWindow s;
  s.show();
  EXPECT_EQ(s.timStart.interval(), 2000);
  s.timStart_Timer();
  EXPECT_FALSE(s.isVisible());
}

}  // namespace
