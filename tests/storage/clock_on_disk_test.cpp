// The clock the program keeps on disk: the settings' clock, the copy kept
// beside it while the settings cannot be written, and where a start
// resumes from them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "common/app_state.h"
#include "platform/settings_store.h"
#include "storage/clock_on_disk.h"
#include "storage/registry.h"
#include "storage/write_faults.h"
#include "support/clock_runs.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::at;

namespace {

using tvtest::killAndStart;
using tvtest::UnwritableSettings;

class ClockOnDiskTest : public tvtest::ProgramTest {
 protected:
  void writeCopy(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(stateClockFile()).path()));
    tvtest::writeBytes(stateClockFile(), bytes);
  }
};

}  // namespace

// The copy stands in for the settings' clock it names, and for nothing
// else: it wins however far ahead it runs while the settings hold that
// clock; beside another clock (set by the operator), or when it cannot be
// read as a copy, the settings' clock stands. Where the settings hold no
// clock (a first start, a settings file reset: the start's own clock is
// the computer's), a copy that names none moves the clock only within the
// resume's reach of it, as a record does: one farther ahead is none of
// this clock's, and moves nothing.
TEST_F(ClockOnDiskTest, TheCopyIsBelievedOnlyWhereTheSettingsHoldTheClockItNames) {
  const QString held = at(2026, 12, 12, 10, 40).standardText();
  // The computer's clock, which a start without a clock in the settings
  // counts from (read again by it: a few seconds later at most).
  const DateTime now = DateTime::now();
  const auto namingNone = [](const DateTime& t) { return t.standardText().toUtf8() + "\n\n"; };
  struct Case {
    const char* name;
    std::optional<QString> settings;  // the settings' DemoDate; none: no such value
    QByteArray copy;
    DateTime want;
  } cases[] = {
      {"names the settings' clock", held, "2026/12/12 11:00:00\n2026/12/12 10:40:00\n", at(2026, 12, 12, 11)},
      {"days ahead, naming it", held, "2026/12/15 09:00:00\n2026/12/12 10:40:00\n", at(2026, 12, 15, 9)},
      {"names it without its line end", held, "2026/12/12 11:00:00\n2026/12/12 10:40:00", at(2026, 12, 12, 11)},
      {"2099, naming another clock", held, "2099/01/01 00:00:00\n2026/12/10 08:00:00\n", at(2026, 12, 12, 10, 40)},
      {"names another clock (the operator set it)", held, "2026/12/12 11:00:00\n2026/12/12 09:00:00\n",
       at(2026, 12, 12, 10, 40)},
      {"names no clock (the settings held none)", held, "2026/12/12 11:00:00\n\n", at(2026, 12, 12, 10, 40)},
      {"a bare time (names nothing)", held, "2099/01/01 00:00:00", at(2026, 12, 12, 10, 40)},
      {"a bare time and its line end", held, "2099/01/01 00:00:00\n", at(2026, 12, 12, 10, 40)},
      {"no time", held, "yesterday\n2026/12/12 10:40:00\n", at(2026, 12, 12, 10, 40)},
      {"bytes", held, QByteArray("\xff\x00\n\x80", 4), at(2026, 12, 12, 10, 40)},
      {"empty", held, "", at(2026, 12, 12, 10, 40)},
      {"earlier than the settings' clock", held, "2026/12/12 10:00:00\n2026/12/12 10:40:00\n",
       at(2026, 12, 12, 10, 40)},
      // The settings hold no clock.
      {"none held, naming none, an hour ahead", std::nullopt, namingNone(now.addSecs(3600)), now.addSecs(3600)},
      {"none held, naming none, at the reach", std::nullopt, namingNone(now.addSecs(kResumeReachSeconds)),
       now.addSecs(kResumeReachSeconds)},
      {"none held, naming none, past the reach", std::nullopt, namingNone(now.addSecs(kResumeReachSeconds + 60)),
       now},
      {"none held, naming none, a day ahead", std::nullopt, namingNone(now.addSecs(86400)), now},
      {"none held, naming none, 2099", std::nullopt, "2099/01/01 00:00:00\n\n", now},
      {"none held, naming a clock", std::nullopt, namingNone(now.addSecs(3600)).replace("\n\n", "\n" + held.toUtf8()),
       now},
      {"a text that is no clock held, naming it, 2099", QStringLiteral("never"), "2099/01/01 00:00:00\nnever\n",
       now},
      {"a text that is no clock held, naming it, an hour ahead", QStringLiteral("never"),
       now.addSecs(3600).standardText().toUtf8() + "\nnever\n", now.addSecs(3600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.settings) store->map["DemoDate"] = *c.settings;
    else store->map.remove("DemoDate");
    writeCopy(c.copy);
    for (const DateTime got : {savedClock(), killAndStart()}) {
      // The computer's clock moved on meanwhile.
      if (c.want == now) EXPECT_NEAR(double(got.secs()), double(now.secs()), 5.0) << got.standardText().toStdString();
      else EXPECT_EQ(got, c.want);
    }
    EXPECT_EQ(store->map.value("DemoDate"), c.settings.value_or(QString())) << "a start writes no clock";
  }
}

// The settings cannot be written for days: the copy carries the clock
// across every kill, each copy naming the clock the settings still hold.
// Once the operator sets the clock in the settings, it stands, whichever
// file is ahead; the next good save removes the copy.
TEST_F(ClockOnDiskTest, TheCopyCarriesTheClockWhileTheSettingsCannotBeWrittenAndGivesWayToAClockSet) {
  auto unwritable = std::make_shared<UnwritableSettings>();
  unwritable->map["DemoDate"] = at(2026, 12, 12, 10, 40).standardText();
  setSettingsStore(unwritable);
  DateTime clock = killAndStart();
  EXPECT_EQ(clock, at(2026, 12, 12, 10, 40));
  for (int day = 0; day < 3; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      clock = clock.addSecs(3600);
      EXPECT_FALSE(keepClockAt(clock));
    }
    // Killed; the settings file still holds the clock it held.
    unwritable->map["DemoDate"] = at(2026, 12, 12, 10, 40).standardText();
    ASSERT_EQ(killAndStart(), clock) << day;
  }
  EXPECT_EQ(clock, at(2026, 12, 15, 10, 40));
  // The operator sets the clock (the settings writable again).
  store->map["DemoDate"] = at(2026, 12, 13, 8, 0).standardText();
  setSettingsStore(store);
  EXPECT_EQ(killAndStart(), at(2026, 12, 13, 8, 0));
  EXPECT_TRUE(keepClockAt(at(2026, 12, 13, 8, 0, 10)));
  EXPECT_FALSE(QFile::exists(stateClockFile()));
}

// The order of a close, and the reach: before records that end more than
// an hour after the clock on disk, the clock goes there an hour before
// their end (before any of them begins), never later; records within the
// hour leave it. After them, the records' end, when later.
TEST_F(ClockOnDiskTest, TheClockGoesBeforeRecordsOnlyWhereTheyWouldLieBeyondItsReach) {
  store->map["DemoDate"] = at(2026, 12, 12, 10).standardText();
  killAndStart();
  struct Case {
    DateTime end;      // of the records about to be written
    DateTime settings;  // the clock on disk after clockBeforeRecords
  } cases[] = {
      {at(2026, 12, 12, 10, 30), at(2026, 12, 12, 10)},
      {at(2026, 12, 12, 11), at(2026, 12, 12, 10)},
      {at(2026, 12, 12, 11, 0, 1), at(2026, 12, 12, 10, 0, 1)},
      {at(2026, 12, 12, 15), at(2026, 12, 12, 14)},
      {at(2026, 12, 12, 15, 10), at(2026, 12, 12, 14, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end.standardText().toStdString());
    clockBeforeRecords(c.end);
    EXPECT_EQ(store->map.value("DemoDate"), c.settings.standardText());
    EXPECT_FALSE(QFile::exists(recordsEndFile())) << "nothing claims the records before they are on disk";
  }
  recordsOnDisk(at(2026, 12, 12, 15, 10));
  recordsOnDisk(at(2026, 12, 12, 15));
  EXPECT_EQ(tvtest::readBytes(recordsEndFile()), QByteArray("2026/12/12 15:10:00"));
  EXPECT_EQ(killAndStart(), at(2026, 12, 12, 15, 10));
}
