// The end of the program with an observation screen observing while records
// wait for files whose folder is gone: a scheduled restart asks nobody and
// notes what waits, the operator's exit names each waiting file once in one
// box, and a screen closed on its own while the program goes on tells its
// failures as it closes. And a screen that ends in the second that closes a
// record's hour or period: the record goes to its file as observing would
// have written it.
#include <gtest/gtest.h>

#include <QDir>
#include <QStatusBar>
#include <functional>

#include "alarm/alarm_service.h"
#include "alarm/alarm_window.h"
#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "platform/seams.h"
#include "platform/textfile.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "shell/reboot.h"
#include "shell/reboot_entry.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "support/box_titles.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "weather/weather_observation.h"
#include "weather/weather_window.h"
#include "wind/wind_observation.h"
#include "wind/wind_window.h"

using namespace tv;
using tvtest::at;
using tvtest::kExitTitle;
using tvtest::kWriteTitle;

namespace {

// A wind of 5 m/s from the east every second: the alarm stays up (a
// random calm second would take it down).
class SteadyWind : public WindSource {
 public:
  WindSample sample(const DateTime&) override { return {5.0f, 4}; }
};

// An observing screen as the View menu opens it, and the tick that drives it.
struct Screen {
  const char* name;
  const char* item;   // the main window's View item
  WindowKind kind;
  std::function<void()> tick;
  int logIndex;       // the alarm log it writes: 0 rain, 1 wind
  int64_t run;        // program seconds of observing: past a record's end
};

const Screen kScreens[] = {
    {"Rain", "mnuViewRainMea", WindowKind::RainObservation, [] { rainObservation()->timRs_Timer(); }, 0, 55 * 60},
    {"Wind", "mnuViewAnemoMea", WindowKind::WindObservation, [] { windObservation()->timTime_Timer(); }, 1, 150},
    {"Combined", "mnuViewMea", WindowKind::CombinedObservation, [] { weatherObservation()->timTime_Timer(); }, 0,
     150},
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// How the screen ends.
enum class End {
  OwnClose,       // its close box while the program goes on
  OperatorExit,   // File > Exit, answered Yes
  Restart,        // the scheduled restart, from the main window's tick
};

void PrintTo(End e, std::ostream* os) {
  static const char* const names[] = {"OwnClose", "OperatorExit", "Restart"};
  *os << names[static_cast<int>(e)];
}

// The program with its main window and the three observation screens, which
// write to the folder 'station'.
class ObservingProgram : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    installMenuRules();
    installAlarmNotification();
    // The alarm window for real; its sound and mail stay the recording seams.
    seams().sound = sound;
    seams().mail = mail;
    installRebootSchedule();
    // The windows' own timers stay off: the test drives the ticks.
    screens().rain =
        std::make_shared<RainObservation>([](RainObservation& o) -> RainView* { return new RainWindow(o, false); });
    screens().anemo =
        std::make_shared<WindObservation>([](WindObservation& o) -> WindView* { return new WindWindow(o, false); });
    installWeatherScreen([](WeatherObservation& o) -> WeatherView* { return new WeatherWindow(o, false); });
    main = new MainWindow;
    main->load();
    main->show();
    main->timTime().stop();
    app().ModelCode = MdlRainWind;
    station = path(QStringLiteral("station"));
    ASSERT_TRUE(QDir().mkpath(station));
    SettingVars& v = vars();
    v.DataFile = {station + QStringLiteral("/rData.csv"), station + QStringLiteral("/aData.csv")};
    v.LogFile = {station + QStringLiteral("/rLog.csv"), station + QStringLiteral("/aLog.csv")};
    v.AutoSave = {1, 1, 1, 1};
    v.AveTime = 1;
    // Every wind speed raises an alarm: the alarm window is up (with its
    // sound) as the program ends, and its log records wait too.
    v.AnemoAlarm = {0.01f, 0.0f, 0.02f, 0.0f, 0.0f};
  }
  void TearDown() override {
    delete main.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RebootRunSet(QString());
    setRebootNextCalc(nullptr);
    resetScreens();
    setAlarmNotifier(nullptr);
    ProgramTest::TearDown();
  }

  // The scheduled restart is due: the main window's tick runs it.
  void restartNow() {
    vars().RebootFlag = 1;
    fileVars().RebootNext = prgClock().now().addSecs(-60);
    main->timTime_Timer();
  }

  QPointer<MainWindow> main;
  QString station;
};

class EndOfProgram : public ObservingProgram, public testing::WithParamInterface<std::tuple<Screen, End>> {
 protected:
  // Opens the screen, takes the station's folder away and observes until a
  // data record has failed (its box waits to be shown); then an alarm-log
  // record fails too.
  void observeWithTheFolderGone(const Screen& s) {
    prgClock().restore(at(2026, 12, 1, 0, 10, 30));
    main->trigger(QString::fromLatin1(s.item));
    ASSERT_TRUE(childOfKind(s.kind)) << "the screen did not open";
    if (s.kind == WindowKind::WindObservation) windObservation()->setSource(std::make_unique<SteadyWind>());
    if (s.kind == WindowKind::CombinedObservation) weatherObservation()->setWindSource(std::make_unique<SteadyWind>());
    tvtest::runQueuedCalls();
    messages->clear();
    ASSERT_TRUE(QDir(station).removeRecursively());
    const DateTime until = prgClock().now().addSecs(s.run);
    while (prgClock().now() < until) s.tick();
    ASSERT_FALSE(waitingRecords().empty()) << "no data record waits";
    if (s.kind != WindowKind::RainObservation) {
      EXPECT_TRUE(frmAlarm()) << "no alarm window";
    }
    ASSERT_NE(AlarmLogAppender(static_cast<int16_t>(s.logIndex))
                  .append({alarmLogRecord(prgClock().now().datePart(), QStringLiteral("00:40"), QStringLiteral("12.5"),
                                          QStringLiteral("1時間"), 1, 0)}),
              0);
    EXPECT_TRUE(messages->shown.isEmpty()) << "the failure's box is still to be shown";
  }
  // The line of each file that still waits, and how often 'text' names it.
  std::vector<std::pair<QString, qsizetype>> namedFiles(const QString& text) const {
    std::vector<std::pair<QString, qsizetype>> out;
    for (const WaitingRecords::File& f : waitingRecords().files()) {
      const QString line = recordFileLine(f.name, f.kind);
      out.emplace_back(line, text.count(line));
    }
    return out;
  }
  bool waitsFor(RecordFile kind) const {
    for (const WaitingRecords::File& f : waitingRecords().files())
      if (f.kind == kind) return true;
    return false;
  }
};

}  // namespace

TEST_P(EndOfProgram, EachFailureIsToldOnceAndARestartAsksNobody) {
  const auto& [screen, end] = GetParam();
  ASSERT_NO_FATAL_FAILURE(observeWithTheFolderGone(screen));
  EXPECT_TRUE(waitsFor(RecordFile::AlarmLog));
  EXPECT_TRUE(waitsFor(screen.kind == WindowKind::RainObservation ? RecordFile::RainData : RecordFile::WindData));

  switch (end) {
    case End::OwnClose: {
      // The stop question, then the screen tells what it could not write
      // as it closes.
      messages->answers = {MsgYes};
      ASSERT_TRUE(childOfKind(screen.kind)->closeFor(CloseReason::User));
      ASSERT_GE(messages->shown.size(), 2);
      EXPECT_EQ(messages->shown[0].style, MsgBtnYesNo + MsgIconInfo);
      QString told;
      for (const tvtest::ShownMessage& m : messages->shown.mid(1)) {
        EXPECT_EQ(m.title, kWriteTitle) << m.text.toStdString();
        told += m.text;
      }
      for (const auto& [line, times] : namedFiles(told)) EXPECT_GE(times, 1) << line.toStdString();
      EXPECT_FALSE(main->unloaded());
      break;
    }
    case End::OperatorExit: {
      // The exit question and one box of what still waits, each file once.
      messages->answers = {MsgYes};
      main->trigger(QStringLiteral("mnuFileExit"));
      ASSERT_TRUE(main->unloaded());
      ASSERT_EQ(messages->shown.size(), 2);
      EXPECT_EQ(messages->shown[0].title, kExitTitle);
      EXPECT_EQ(messages->shown[1].title, kWriteTitle);
      for (const auto& [line, times] : namedFiles(messages->shown[1].text)) EXPECT_EQ(times, 1) << line.toStdString();
      break;
    }
    case End::Restart: {
      // Nobody answers: a box raised would hold the restart.
      messages->responder = [](const tvtest::ShownMessage& m) {
        ADD_FAILURE() << "a box at the restart: " << m.title.toStdString() << "\n" << m.text.toStdString();
        return int(MsgOK);
      };
      testing::internal::CaptureStderr();
      restartNow();
      const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
      EXPECT_EQ(system->reboots, 1);
      ASSERT_TRUE(main->unloaded());
      EXPECT_TRUE(messages->shown.isEmpty());
      // The note of what still waits names each file once, in the status
      // bar and the program's log.
      const QString note = main->statusBar()->currentMessage();
      EXPECT_TRUE(note.startsWith(kWriteTitle)) << note.toStdString();
      for (const auto& [line, times] : namedFiles(note)) EXPECT_EQ(times, 1) << line.toStdString();
      for (const auto& [line, times] : namedFiles(log)) EXPECT_EQ(times, 1) << line.toStdString();
      break;
    }
  }
}

std::string caseName(const testing::TestParamInfo<std::tuple<Screen, End>>& info) {
  return testing::PrintToString(std::get<0>(info.param)) + testing::PrintToString(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Screens, EndOfProgram,
                         testing::Combine(testing::ValuesIn(kScreens),
                                          testing::Values(End::OwnClose, End::OperatorExit, End::Restart)),
                         caseName);

namespace {

// A wind of 5 m/s from the east, but 65 m/s in the second that closes the
// period: a record made from any other second's ring, or without it, shows.
class GustAtTheClose : public WindSource {
 public:
  explicit GustAtTheClose(DateTime close) : close_(close) {}
  WindSample sample(const DateTime& now) override { return {now == close_ ? 65.0f : 5.0f, 4}; }

 private:
  DateTime close_;
};

// A screen observing up to the second that closes a record, and the record
// its file has once observing has gone past that second.
struct AtAClose {
  const char* name;
  const char* item;  // the main window's View item
  WindowKind kind;
  int16_t aveTime;
  int64_t lead;  // seconds it observes before the close
  std::function<void()> tick, press;
  // The records the close writes: the wind period's (ave 6.0 over the
  // minute, 5.1 over ten; peak the gust) and the rain hour's (the presses).
  QStringList records;
};

const AtAClose kCloses[] = {
    {"Rain", "mnuViewRainMea", WindowKind::RainObservation, 1, 120,
     [] { rainObservation()->timRs_Timer(); }, [] { rainObservation()->cmdPals_Click(); },
     {"rData.csv|2026/12/01,09:59,1.5,,,"}},
    {"Wind1", "mnuViewAnemoMea", WindowKind::WindObservation, 1, 70,
     [] { windObservation()->timTime_Timer(); }, nullptr, {"aData2612.csv|2026/12/01,09:59-00,65.0,6.0,東,"}},
    {"Wind10", "mnuViewAnemoMea", WindowKind::WindObservation, 10, 610,
     [] { windObservation()->timTime_Timer(); }, nullptr, {"aData2612.csv|2026/12/01,09:50-00,65.0,5.1,東,"}},
    {"Combined", "mnuViewMea", WindowKind::CombinedObservation, 1, 70,
     [] { weatherObservation()->timTime_Timer(); }, [] { weatherObservation()->cmdPals_Click(); },
     {"aData2612.csv|2026/12/01,09:59-00,65.0,6.0,東,", "rData.csv|2026/12/01,09:59,1.5,,,"}},
};

void PrintTo(const AtAClose& c, std::ostream* os) { *os << c.name; }

// What comes after the closing second's tick.
enum class After {
  NextSecond,  // observing goes on: the records as observing writes them
  Stop,        // File > stop observing, answered Yes
  Close,       // the screen's close box, answered Yes
  Exit,        // File > Exit, answered Yes
};

void PrintTo(After a, std::ostream* os) {
  static const char* const names[] = {"NextSecond", "Stop", "Close", "Exit"};
  *os << names[static_cast<int>(a)];
}

class EndInAClosingSecond : public ObservingProgram,
                            public testing::WithParamInterface<std::tuple<AtAClose, After>> {};

std::string closeCaseName(const testing::TestParamInfo<std::tuple<AtAClose, After>>& info) {
  return testing::PrintToString(std::get<0>(info.param)) + testing::PrintToString(std::get<1>(info.param));
}

}  // namespace

// The screen ends after the tick of the second that closes an hour or a
// period and before the next: the record that second closed goes to its
// file, once, with what was observed (a wind period's record is made a
// second after its end), before the clock the end saves; the alarm lines
// of that second follow it.
TEST_P(EndInAClosingSecond, TheClosedRecordIsWrittenAsObservingWritesIt) {
  const auto& [c, after] = GetParam();
  const DateTime close = at(2026, 12, 1, 10);
  vars().AveTime = c.aveTime;
  prgClock().restore(close.addSecs(-c.lead));
  main->trigger(QString::fromLatin1(c.item));
  ASSERT_TRUE(childOfKind(c.kind)) << "the screen did not open";
  if (c.kind == WindowKind::WindObservation) windObservation()->setSource(std::make_unique<GustAtTheClose>(close));
  if (c.kind == WindowKind::CombinedObservation)
    weatherObservation()->setWindSource(std::make_unique<GustAtTheClose>(close));
  tvtest::runQueuedCalls();
  messages->clear();
  for (int i = 0; c.press && i < 3; ++i) c.press();
  while (prgClock().now() < close) c.tick();
  ASSERT_EQ(prgClock().now(), close);

  // Nothing fails: the only box is the question, answered Yes.
  messages->answers = {MsgYes};
  switch (after) {
    case After::NextSecond:
      c.tick();
      break;
    case After::Stop:
      childOfKind(c.kind)->mnuFileMeaStop_Click();
      break;
    case After::Close:
      ASSERT_TRUE(childOfKind(c.kind)->closeFor(CloseReason::User));
      break;
    case After::Exit:
      main->trigger(QStringLiteral("mnuFileExit"));
      ASSERT_TRUE(main->unloaded());
      break;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(childOfKind(c.kind) != nullptr, after == After::NextSecond) << "the screen open or closed";
  EXPECT_LE(messages->shown.size(), 1);
  for (const tvtest::ShownMessage& m : messages->shown)
    EXPECT_EQ(m.style & MsgBtnYesNo, MsgBtnYesNo) << m.title.toStdString() << "\n" << m.text.toStdString();
  for (const QString& r : c.records) {
    const QString file = r.section(u'|', 0, 0), record = r.section(u'|', 1);
    const QStringList lines = readAllLines(station + u'/' + file);
    const QString stamp = record.section(u',', 0, 1) + u',';
    const QStringList ofThePeriod = lines.filter(stamp);
    ASSERT_EQ(ofThePeriod.size(), 1) << file.toStdString() << ": " << lines.join(u'|').toStdString() << " in " << QDir(station).entryList().join(u' ').toStdString();
    EXPECT_TRUE(ofThePeriod[0].startsWith(record)) << ofThePeriod[0].toStdString();
  }
  if (c.kind != WindowKind::RainObservation) {
    const QStringList log = readAllLines(station + QStringLiteral("/aLog.csv"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("\"10:00:00\",\"65.0\""))) << log.last().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndInAClosingSecond,
                         testing::Combine(testing::ValuesIn(kCloses),
                                          testing::Values(After::NextSecond, After::Stop, After::Close, After::Exit)),
                         closeCaseName);
