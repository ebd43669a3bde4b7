#pragma once
// Helpers of the rain tests: a recording alarm notifier and the settings of
// a small station.
#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>

#include <QApplication>
#include <QPointer>

#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/screens.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "shell/main_window.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

namespace tvtest {

class RecordingNotifier : public tv::AlarmNotifier {
 public:
  struct On {
    int16_t alm;
    QString text;
    int16_t cnt;
    tv::AlarmSource source = tv::AlarmSource::Rain;
  };
  struct Mail {
    tv::DateTime date;
    QString time;
    bool startEnabled;
    QString text;
  };
  void AlarmOn(tv::AlarmSource source, int16_t alm, const QString& text, int16_t cnt) override {
    ons.push_back({alm, text, cnt, source});
    shown = true;
  }
  void AlarmOff(tv::AlarmSource) override {
    ++offs;
    shown = false;
  }
  bool AlmDiap() const override { return shown; }
  void AlarmMailSend(tv::MailSide, const tv::DateTime& date, const QString& time, bool startEnabled) override {
    mails.push_back({date, time, startEnabled, tv::app().AlarmMailText});
    if (whileSending) whileSending();
    if (!startEnabled) tv::app().AlarmMailText.clear();
  }
  void MailLogon(tv::MailSide) override { ++logons; }
  void MailLogoff(tv::MailSide) override { ++logoffs; }

  std::function<void()> whileSending;  // e.g. a tick while the mail system works
  QVector<On> ons;
  QVector<Mail> mails;
  int offs = 0, logons = 0, logoffs = 0;
  bool shown = false;
};

// A test with a recording notifier installed.
class RainTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    notifier = std::make_shared<RecordingNotifier>();
    tv::setAlarmNotifier(notifier);
    // Alarm mail on: mail lines are queued only then.
    tv::vars().MailFlag[0] = -1;
  }
  void TearDown() override {
    tv::setAlarmNotifier(nullptr);
    ProgramTest::TearDown();
  }
  // Display periods (minutes), slot 1 first.
  static void setPeriods(std::initializer_list<int16_t> minutes) {
    tv::SettingVars& v = tv::vars();
    v.DispPeriod.fill(0);
    int k = 0;
    for (int16_t m : minutes) v.DispPeriod[static_cast<size_t>(k++)] = m;
    v.DispPeriodCnt = static_cast<int16_t>(k);
  }
  // Cumulative (kind 0) or continuous (kind 1) thresholds of a slot, switched on.
  static void setAlarm(int slot, int kind, float level1, float level2, int16_t dry = 0) {
    tv::SettingVars& v = tv::vars();
    const size_t k = static_cast<size_t>(slot);
    if (kind == 0) {
      v.SekiAlarm1[k] = level1;
      v.SekiAlarm2[k] = level2;
      v.SekiAlarmOn[k] = 1;
    } else {
      v.RenAlarm1[k] = level1;
      v.RenAlarm2[k] = level2;
      v.RenAlarmOn[k] = 1;
    }
    v.DryTime[k] = dry;
  }

  std::shared_ptr<RecordingNotifier> notifier;
};

// A frame and the rain screen, whose window opens in that frame.
// Tests set their settings first, then call setUpScreen().
class RainScreenTest : public RainTest {
 protected:
  void setUpScreen() {
    main = std::make_unique<tv::MainWindow>();
    main->show();
    obs = std::make_shared<tv::RainObservation>([this](tv::RainObservation& o) -> tv::RainView* {
      window = new tv::RainWindow(o, realTimer);
      return window;
    });
    obs->randomIntensity = [] { return 3; };
    tv::screens().rain = obs;
  }
  void TearDown() override {
    main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    obs.reset();
    RainTest::TearDown();
  }
  std::unique_ptr<tv::MainWindow> main;
  std::shared_ptr<tv::RainObservation> obs;
  QPointer<tv::RainWindow> window;
  bool realTimer = false;   // the window's timer runs (tests that hold a box open)
};

}  // namespace tvtest
