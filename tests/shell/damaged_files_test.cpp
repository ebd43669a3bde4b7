// Files damaged in every way a disk, a cable or another program can damage
// them, opened the way the operator opens them: through File > 開く and
// 警報ﾛｸﾞﾌｧｲﾙを開く, and as the observation screens' own files at their
// start. Whatever the bytes, the program reports or skips what it cannot
// read, shows what it can, and goes on (the sanitizer run of this test is
// where a wrong index or a runaway loop would show).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <random>

#include "common/app_state.h"
#include "common/program_clock.h"
#include "common/screens.h"
#include "platform/datetime.h"
#include "rain/rain_observation.h"
#include "rain/rain_window.h"
#include "shell/child_menus.h"
#include "shell/main_window.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"
#include "storage/wind_files.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "support/named_pipe.h"
#include "wind/wind_observation.h"
#include "wind/wind_window.h"

using namespace tv;

namespace {

// Sound files of each kind the program reads, a few records each.
QByteArray rainSample() {
  return "2024/03/04,10:59,0.5,,,\r\n2024/03/04,11:59,12.0,,,\r\n2024/03/04,12:59,0.0,,,\r\n"
         "2024/03/05,00:59,3.5,,,\r\n";
}
QByteArray windSample() {
  return "2024/03/04,10:00-10,2.5,1.5,\x96\x6b,0\r\n2024/03/04,10:10-20,12.5,8.5,\x93\x8c,0\r\n"
         "2024/03/04,10:20-30,0.0,0.0,,0\r\n2024/03/05,00:00-10,3.0,2.0,\x93\xec,0\r\n";
}
QByteArray logSample() {
  return "2024/03/04,10:59,12.0,1\x8e\x9e\x8a\xd4,1\x8e\x9f,\x90\xcf\x8eZ\r\n"
         "2024/03/04,11:00,8.5,\x95\xbd\x8b\xcf,2\x8e\x9f,\r\n";
}
QByteArray daySample() { return "\x96\x6b,25.0%, 3 \r\n\x93\x8c,75.0%, 9 \r\n12.5,\x93\x8c,10:12:30\r\n"; }

// Damages 'bytes' in one of several ways, chosen by the generator.
QByteArray damage(QByteArray bytes, std::mt19937& gen) {
  auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const char pieces[][24] = {"\0\0\0\0", "\r", "\n", ",", ",,,,,,", "-", ":", "/", "99999999999999999999",
                             "-1", "1e308", "nan", "9999/99/99", "0000/00/00", "\x81", "\xfc\xfc", "\xff",
                             "24:60", "23:59-60", " ", "2024/02/30", "\t"};
  const int rounds = 1 + pick(4);
  for (int k = 0; k < rounds; ++k) {
    const int at = bytes.isEmpty() ? 0 : pick(static_cast<int>(bytes.size()) + 1);
    switch (pick(8)) {
      case 0:  // a byte changed
        if (!bytes.isEmpty()) bytes[std::min<qsizetype>(at, bytes.size() - 1)] = static_cast<char>(gen());
        break;
      case 1:  // cut off (a power cut)
        bytes.truncate(at);
        break;
      case 2: {  // a piece put in
        const char* p = pieces[pick(static_cast<int>(std::size(pieces)))];
        bytes.insert(at, QByteArray(p, p[0] ? static_cast<qsizetype>(std::strlen(p)) : 4));
        break;
      }
      case 3:  // NUL bytes at the end, as a file system leaves them
        bytes.append(QByteArray(1 + pick(4096), '\0'));
        break;
      case 4:  // one very long line
        bytes.insert(at, QByteArray(1 + pick(20000), static_cast<char>('0' + pick(10))));
        break;
      case 5: {  // a line repeated out of order
        const QList<QByteArray> lines = bytes.split('\n');
        bytes.append(lines[pick(static_cast<int>(lines.size()))] + '\n');
        break;
      }
      case 6:  // random bytes
        for (int i = pick(64); i > 0; --i) bytes.insert(at, static_cast<char>(gen()));
        break;
      default:  // the line ends changed
        bytes.replace("\r\n", pick(2) ? "\n" : "\r");
        break;
    }
  }
  return bytes;
}

class DamagedFilesTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    store->map["Default"] = "1";
    app().ModelCode = MdlRainWind;
    // Any question is answered with its first button, any dialog cancelled.
    installMenuRules();
    main = std::make_unique<MainWindow>();
    main->load();
    main->show();
  }
  void TearDown() override {
    closeAll();
    main.reset();
    ProgramTest::TearDown();
  }
  void closeAll() {
    for (ChildWindow* w : main->children()) w->closeFor(CloseReason::Code);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void open(const QByteArray& bytes, const char* item) {
    const QString file = path(QStringLiteral("damaged.csv"));
    tvtest::writeBytes(file, bytes);
    files->answers = {file};
    main->trigger(QString::fromLatin1(item));
    QApplication::processEvents();
    closeAll();
  }
  std::unique_ptr<MainWindow> main;
};

}  // namespace

TEST_F(DamagedFilesTest, FileMenuOpensAnyBytesWithoutHarm) {
  std::mt19937 gen(20261212);
  const struct {
    QByteArray sample;
    const char* item;
  } kinds[] = {{rainSample(), "mnuFileOpen"},
               {windSample(), "mnuFileOpen"},
               {logSample(), "mnuFileOpenLog"},
               {logSample(), "mnuFileOpen"},
               {rainSample(), "mnuFileOpenLog"}};
  for (const auto& k : kinds) {
    for (int i = 0; i < 40; ++i) open(damage(k.sample, gen), k.item);
    open(QByteArray(), k.item);
  }
  // The program still opens a sound file afterwards.
  tvtest::writeBytes(path(QStringLiteral("good.csv")), rainSample());
  files->answers = {path(QStringLiteral("good.csv"))};
  main->trigger(QStringLiteral("mnuFileOpen"));
  ASSERT_NE(main->activeChild(), nullptr);
  EXPECT_EQ(main->activeChild()->kind(), WindowKind::RainGraph);
}

TEST_F(DamagedFilesTest, ScreensStartOnAnyBytesWithoutHarm) {
  std::mt19937 gen(7);
  const DateTime now = *DateTime::fromParts(2024, 3, 5, 1, 30, 20);
  vars().AveTime = 10;
  vars().AutoSave = {1, 1, 1, 1};
  for (int i = 0; i < 12; ++i) {
    // The rain screen on a damaged data file and alarm log.
    vars().DataFile[0] = path(QStringLiteral("rData%1.csv").arg(i));
    vars().LogFile[0] = path(QStringLiteral("rLog%1.csv").arg(i));
    tvtest::writeBytes(vars().DataFile[0], damage(rainSample(), gen));
    tvtest::writeBytes(vars().LogFile[0], damage(logSample(), gen));
    prgClock().restore(now);
    auto rain = std::make_shared<RainObservation>(
        [](RainObservation& o) -> RainView* { return new RainWindow(o, /*realTimer*/ false); });
    screens().rain = rain;
    main->mnuViewRainMea_Click();
    rain->timRs_Timer();
    closeAll();

    // The wind screen on a damaged month file and day file.
    const QString base = path(QStringLiteral("aData%1.csv").arg(i));
    vars().DataFile[1] = base;
    vars().LogFile[1] = path(QStringLiteral("aLog%1.csv").arg(i));
    tvtest::writeBytes(windMonthFileName(base, now), damage(windSample(), gen));
    tvtest::writeBytes(windDayFileName(base, now), damage(daySample(), gen));
    prgClock().restore(now);
    screens().anemo = std::make_shared<WindObservation>(
        [](WindObservation& o) -> WindView* { return new WindWindow(o, /*realTimer*/ false); });
    main->mnuViewAnemoMea_Click();
    closeAll();
  }
}

// A named pipe or a device at a file's name (made there by another user of
// a shared data folder, or a device named by mistake): opened from the File
// menu or as a screen's own file, it is read by nobody and waited on by
// nobody; the alarm log's open and each screen's load tell that the file
// cannot be read, and the screens observe on.
TEST_F(DamagedFilesTest, WhatIsNoFileIsWaitedOnByNobody) {
  enum Kind { Pipe, Device };
  for (const Kind kind : {Pipe, Device}) {
    SCOPED_TRACE(kind == Pipe ? "a named pipe" : "a device");
    const QString folder = path(kind == Pipe ? QStringLiteral("pipes") : QStringLiteral("devices"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const DateTime now = *DateTime::fromParts(2024, 3, 5, 1, 30, 20);
    vars().AveTime = 10;
    vars().DataFile[0] = folder + QStringLiteral("/rData.csv");
    vars().LogFile[0] = folder + QStringLiteral("/rLog.csv");
    vars().DataFile[1] = folder + QStringLiteral("/aData.csv");
    vars().LogFile[1] = folder + QStringLiteral("/aLog.csv");
    const QStringList names = {vars().DataFile[0], vars().LogFile[0], windMonthFileName(vars().DataFile[1], now),
                               windDayFileName(vars().DataFile[1], now), vars().LogFile[1]};
    std::vector<std::unique_ptr<tvtest::NamedPipe>> pipes;
    bool made = true;
    for (const QString& name : names) {
      if (kind == Pipe) {
        pipes.push_back(std::make_unique<tvtest::NamedPipe>(name));
        ASSERT_TRUE(pipes.back()->ok());
      } else {
        made = made && tvtest::makeNullDevice(name);
      }
    }
    if (!made) continue;  // this user may not make a device

    messages->clear();
    files->answers = {names[0]};
    main->trigger(QStringLiteral("mnuFileOpen"));
    EXPECT_EQ(main->activeChild(), nullptr);
    ASSERT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("パス名が無効です｡")));
    files->answers = {names[1]};
    main->trigger(QStringLiteral("mnuFileOpenLog"));
    ASSERT_EQ(messages->count(QStringLiteral("読み込みｴﾗｰ")), 2);
    closeAll();

    for (const bool rainScreen : {true, false}) {
      messages->clear();
      prgClock().restore(now);
      if (rainScreen) {
        auto rain = std::make_shared<RainObservation>(
            [](RainObservation& o) -> RainView* { return new RainWindow(o, /*realTimer*/ false); });
        screens().rain = rain;
        main->mnuViewRainMea_Click();
        EXPECT_TRUE(rain->MeaFlag());
        rain->timRs_Timer();
      } else {
        auto wind = std::make_shared<WindObservation>(
            [](WindObservation& o) -> WindView* { return new WindWindow(o, /*realTimer*/ false); });
        screens().anemo = wind;
        main->mnuViewAnemoMea_Click();
        EXPECT_TRUE(wind->MeaFlag());
      }
      tvtest::runQueuedCalls();
      // Told as a file that cannot be read, as a folder in its place is.
      const QString told = fileErrorText(ErrPathFileAccess) + QStringLiteral("\r\n") +
                           recordFileLine(rainScreen ? names[0] : names[2],
                                          rainScreen ? RecordFile::RainData : RecordFile::WindData);
      bool named = false;
      for (const auto& m : messages->shown) named = named || m.text.startsWith(told);
      EXPECT_TRUE(named) << told.toStdString();
      closeAll();
    }
    for (const auto& pipe : pipes) {
      EXPECT_FALSE(pipe->waitedOn());
      EXPECT_TRUE(pipe->stands());
    }
  }
}
