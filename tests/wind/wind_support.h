/*
 * Lets a test run a wind observation without a window: it sets the clock, chooses the samples and
 * fires the timer, then reads back the recorded alarm calls and the files. SetUp installs the
 * notifier and settings, while the observation is created on first use by screen(), which also
 * gives it its source. A test must therefore call screen() or open() before it touches source or
 * calls runTo.
 */
#pragma once
// Helpers of the wind screen tests: a recording alarm notifier, a source of
// chosen samples and a fixture with the settings of a small station.
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "platform/textfile.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "wind/wind_engine.h"
#include "wind/wind_observation.h"

namespace tvtest {

class WindNotifier : public tv::AlarmNotifier {
 public:
  struct On {
    tv::AlarmSource source;
    int16_t alm;
    QString text;
    int16_t cnt;
  };
  void AlarmOn(tv::AlarmSource source, int16_t alm, const QString& text, int16_t cnt) override {
    ons.push_back({source, alm, text, cnt});
    shown = true;
  }
  void AlarmOff(tv::AlarmSource) override {
    ++offs;
    shown = false;
  }
  bool AlmDiap() const override { return shown; }
  // Records the mail text waiting in app() and then clears it unless startEnabled is set, in which
  // case the next record can contain it again.
  void AlarmMailSend(tv::MailSide, const tv::DateTime&, const QString&, bool startEnabled) override {
    mails << tv::app().AlarmMailText;
    if (!startEnabled) tv::app().AlarmMailText.clear();
  }
  void MailLogon(tv::MailSide) override { ++logons; }
  void MailLogoff(tv::MailSide) override { ++logoffs; }
  QVector<On> ons;
  QStringList mails;
  int offs = 0, logons = 0, logoffs = 0;
  bool shown = false;
};

// Samples chosen by the test: by a function of the instant, else calm.
class ChosenSource : public tv::WindSource {
 public:
  std::function<tv::WindSample(const tv::DateTime&)> next;
  tv::WindSample sample(const tv::DateTime& now) override {
    if (next) return next(now);
    return {};
  }
};

class WindTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    notifier = std::make_shared<WindNotifier>();
    tv::setAlarmNotifier(notifier);
    tv::app().ModelCode = tv::MdlWind;
    tv::SettingVars& v = tv::vars();
    v.DataFile[1] = path(QStringLiteral("aData.csv"));
    v.LogFile = {path(QStringLiteral("rLog.csv")), path(QStringLiteral("wLog.csv"))};
    v.AutoSave = {1, 1, 1, 1};
    v.AveTime = 10;
    v.DataTitle[1] = QStringLiteral("風速データ");
  }
  // The observation goes first, while the notifier and program state are still in place.
  void TearDown() override {
    obs.reset();
    tv::setAlarmNotifier(nullptr);
    ProgramTest::TearDown();
  }
  // A screen without a window whose samples come from 'source'.
  tv::WindObservation& screen() {
    if (!obs) {
      obs = std::make_unique<tv::WindObservation>();
      auto s = std::make_unique<ChosenSource>();
      // Taken before the move, which hands ownership to the observation.
      source = s.get();
      obs->setSource(std::move(s));
    }
    return *obs;
  }
  // Opens the screen as the View item does.
  bool open() {
    tv::WindObservation& s = screen();
    if (!s.AnemoInit()) return false;
    // The flag is read again after loading, so measuring starts only if it is still set.
    if (s.MeaFlag()) s.AnemoDataLoad();
    if (s.MeaFlag()) s.mnuFileMeaStart_Click();
    return s.MeaFlag();
  }
  void clockAt(const tv::DateTime& t) { tv::prgClock().restore(t); }
  // The timer has to advance the program clock, or this loop would not end.
  void runTo(const tv::DateTime& t) {
    while (tv::prgClock().now() < t) obs->timTime_Timer();
  }
  QStringList lines(const QString& name) { return tv::readAllLines(path(name)); }
  void writeFile(const QString& name, const QStringList& records) {
    ASSERT_EQ(tv::writeLinesAtomic(path(name), records), 0);
  }

  std::shared_ptr<WindNotifier> notifier;
  std::unique_ptr<tv::WindObservation> obs;
  ChosenSource* source = nullptr;
};

}  // namespace tvtest
