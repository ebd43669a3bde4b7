// Records that wait for their file, whichever screen wrote them, and what
// the boxes of a failed write and of the program's end say of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"
#include "storage/write_faults.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/held_box.h"
#include "support/other_user.h"

using namespace tv;
using tvtest::at;

namespace {

class WriteFaultsTest : public tvtest::ProgramTest {
 protected:
  QString native(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
};

TEST_F(WriteFaultsTest, EveryBoxNamesTheFileAndTheRecordsThatWaitForIt) {
  WaitingRecords& store = waitingRecords();
  store.keep(path("rData.csv"), RecordFile::RainData, {"2026/12/12,09:59,2.5,,,"}, 61);
  store.keep(path("rThree.csv"), RecordFile::RainData,
             {"2026/12/12,09:59,2.5,,,", "2026/12/12,10:59,0.0,,,", "2026/12/12,11:59,1.0,,,"}, 61);
  store.keep(path("aData2612.csv"), RecordFile::WindData,
             {"2026/12/12,09:50-00,6.0,4.5,北東,0", "2026/12/12,10:00-10,7.0,5.0,北,0"}, 61);
  store.keep(path("rLog.csv"), RecordFile::AlarmLog,
             {"#2026-12-12#,\"09:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"",
              "#2026-12-12#,\"09:40\",\"30.0\",\"1時間\",\"2次\",\"積算\""},
             61);
  store.keep(path("aLog.csv"), RecordFile::AlarmLog, {"#2026-12-12#,\"9:05:07\",\"21.0\",\"瞬間\",\"1次\",\"\""}, 61);
  const QString head = fileErrorText(61) + QStringLiteral("\r\n");
  const QString wind = QStringLiteral("風速ﾃﾞｰﾀﾌｧｲﾙ: ") + native("aData2612.csv") +
                       QStringLiteral("\r\n書き込みを待っている風速ﾃﾞｰﾀ: 2件 (最初 2026/12/12 09:50-00、最後 2026/12/12 10:00-10)");
  struct Case {
    const char* name;
    QString file;
    RecordFile kind;
    QString text;
  } cases[] = {
      {"one rain hour", path("rData.csv"), RecordFile::RainData,
       head + QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + native("rData.csv") +
           QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2026/12/12 09:59")},
      {"three rain hours", path("rThree.csv"), RecordFile::RainData,
       head + QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + native("rThree.csv") +
           QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 3時間分 (最初 2026/12/12 09:59、最後 2026/12/12 11:59)")},
      {"a rain file nothing waits for", path("other/rData.csv"), RecordFile::RainData,
       head + QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + native("other/rData.csv")},
      {"wind records", path("aData2612.csv"), RecordFile::WindData, head + wind},
      // The day file's failure counts as the wind data file's: its box
      // names the wind records that wait too.
      {"the day file", path("aData261212.tmp"), RecordFile::WindDay,
       head + QStringLiteral("風向頻度ﾌｧｲﾙ: ") + native("aData261212.tmp") + QStringLiteral("\r\n") + wind},
      {"rain alarm log", path("rLog.csv"), RecordFile::AlarmLog,
       head + QStringLiteral("警報ﾛｸﾞﾌｧｲﾙ: ") + native("rLog.csv") +
           QStringLiteral("\r\n書き込みを待っている警報ﾛｸﾞ: 2件 (最初 2026/12/12 09:05、最後 2026/12/12 09:40)")},
      {"wind alarm log", path("aLog.csv"), RecordFile::AlarmLog,
       head + QStringLiteral("警報ﾛｸﾞﾌｧｲﾙ: ") + native("aLog.csv") +
           QStringLiteral("\r\n書き込みを待っている警報ﾛｸﾞ: 2026/12/12 9:05:07")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(writeFaultText(61, c.file, c.kind).toStdString(), c.text.toStdString()) << c.name;
  // A name without a folder is shown as the file it names.
  EXPECT_EQ(recordFileLine(QStringLiteral("rData.csv"), RecordFile::RainData),
            QStringLiteral("雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + QDir::toNativeSeparators(QDir::current().filePath("rData.csv")));
}

// One file of each kind of record the screens write, in 'folder' (the
// settings name the alarm logs there): a first write to it and a second,
// each by a fresh writer, and the records the file holds after both.
struct RecordFileCase {
  const char* name;
  QString file;
  RecordFile kind;
  std::function<int()> first, second;
  QStringList written;
};
std::vector<RecordFileCase> recordFileCases(const QString& folder) {
  vars().LogFile = {folder + "/rLog.csv", folder + "/aLog.csv"};
  const QString rainRecord = "#2026-12-12#,\"09:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"";
  const QString laterRecord = "#2026-12-12#,\"09:06\",\"14.0\",\"1時間\",\"1次\",\"積算\"";
  const QString windRecord = "#2026-12-12#,\"9:05:07\",\"21.0\",\"瞬間\",\"1次\",\"\"";
  const QString laterWindRecord = "#2026-12-12#,\"9:06:30\",\"22.5\",\"瞬間\",\"1次\",\"\"";
  const auto windAt = [](int h, int m) {
    return WindRecord::fromPeriodEnd(at(2026, 12, 12), h, m, 10, 6.0f, 4.5f, QStringLiteral("北東"));
  };
  return {
      {"rain data", folder + "/rData.csv", RecordFile::RainData,
       [=] { return appendDataRecords(folder + "/rData.csv", {"2026/12/12,09:59,2.5,,,"}); },
       [=] { return appendDataRecords(folder + "/rData.csv", {"2026/12/12,10:59,0.0,,,"}); },
       {"2026/12/12,09:59,2.5,,,", "2026/12/12,10:59,0.0,,,"}},
      {"wind data", folder + "/aData2612.csv", RecordFile::WindData,
       [=] { return WindDataAppender().append(folder + "/aData.csv", {windAt(9, 60)}); },
       [=] { return WindDataAppender().append(folder + "/aData.csv", {windAt(10, 10)}); },
       {"2026/12/12,09:50-00,6.0,4.5,北東,0", "2026/12/12,10:00-10,6.0,4.5,北東,0"}},
      {"rain alarm log", folder + "/rLog.csv", RecordFile::AlarmLog,
       [=] { return AlarmLogAppender(0).append({rainRecord}); },
       [=] { return AlarmLogAppender(0).append({laterRecord}); }, {rainRecord, laterRecord}},
      {"wind alarm log", folder + "/aLog.csv", RecordFile::AlarmLog,
       [=] { return AlarmLogAppender(1).append({windRecord}); },
       [=] { return AlarmLogAppender(1).append({laterWindRecord}); }, {windRecord, laterWindRecord}},
  };
}

// Two screens write one file (the rain screen and the combined screen the
// rain data file and the rain log, the wind screen and the combined screen
// the wind files and the wind log): what failed for one is written first,
// once, in order, by the next write of the other.
TEST_F(WriteFaultsTest, RecordsThatWaitBelongToTheFileNotToTheWriter) {
  const QString folder = path("station");
  for (const RecordFileCase& c : recordFileCases(folder)) {
    SCOPED_TRACE(c.name);
    QDir(folder).removeRecursively();
    EXPECT_EQ(c.first(), ErrPathNotFound);
    EXPECT_EQ(waitingRecords().records(c.file, c.kind).size(), 1);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(c.second(), 0);
    EXPECT_EQ(readAllLines(c.file), c.written);
    EXPECT_TRUE(waitingRecords().records(c.file, c.kind).isEmpty());
  }
  EXPECT_TRUE(waitingRecords().empty());
}

// In a data folder shared with other users, another user's link at the
// name of a file the station writes leads none of its records into the
// file the link names (a private file of the station's user): the write is
// refused as one without permission and the records wait, as for any file
// that cannot be written. Once the link is gone they go, once, in order,
// to a file of the station's own at that name. The day file's whole-file
// write is refused alike.
TEST_F(WriteFaultsTest, AnotherUsersLinkInASharedFolderIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user are made by the superuser";
  const QString folder = path("shared"), secret = path("private.csv");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
  const QByteArray secretBytes = "the station user's own\r\n";
  const auto plantLink = [&](const QString& at) {
    tvtest::writeBytes(secret, secretBytes);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(secret, at));
    ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  };
  for (const RecordFileCase& c : recordFileCases(folder)) {
    SCOPED_TRACE(c.name);
    plantLink(c.file);
    EXPECT_EQ(c.first(), ErrPermission);
    EXPECT_EQ(waitingRecords().records(c.file, c.kind).size(), 1);
    EXPECT_EQ(tvtest::readBytes(secret), secretBytes);
    ASSERT_TRUE(QFile::remove(c.file));  // the operator takes the link away
    EXPECT_EQ(c.second(), 0);
    EXPECT_FALSE(QFileInfo(c.file).isSymLink());
    EXPECT_EQ(readAllLines(c.file), c.written);
    EXPECT_TRUE(waitingRecords().records(c.file, c.kind).isEmpty());
    EXPECT_EQ(tvtest::readBytes(secret), secretBytes);
  }
  const QString day = folder + "/aData261212.tmp";
  plantLink(day);
  EXPECT_EQ(writeWindDayFile(day, WindDayFile{}), ErrPermission);
  EXPECT_EQ(tvtest::readBytes(secret), secretBytes);
}

namespace {
// A shared sticky folder (as the system's temporary folder) in the test's
// scratch folder, and another user's empty file, open to all, at 'name'
// there.
QString sharedStickyFolder(const QString& scratch) {
  const QString folder = scratch + "/shared";
  EXPECT_EQ(::chmod(QFile::encodeName(scratch).constData(), 0755), 0);
  EXPECT_TRUE(QDir().mkpath(folder));
  EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
  return folder;
}
bool plantOtherUsersFile(const QString& name) {
  const QByteArray native = QFile::encodeName(name);
  return tvtest::asOtherUser([&] {
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  });
}
uid_t ownerOf(const QString& name) {
  struct stat st {};
  return ::lstat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}
}  // namespace

// In a shared sticky folder, another user's file at the name of a file the
// station writes (made before the station's first write, empty and open to
// all) takes none of its records: the box says the file is another user's,
// and the records wait; once that user removes it they go, once, in order,
// to a file of the station's own at that name. The day file's whole-file
// write (a rename over it) is refused and told alike.
TEST_F(WriteFaultsTest, AnotherUsersFileInASharedStickyFolderTakesNoRecord) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by the superuser";
  const QString folder = sharedStickyFolder(path(""));
  const QString told = RunErrMsg(ErrOtherUsersFile) + QStringLiteral("\r\n");
  for (const RecordFileCase& c : recordFileCases(folder)) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(plantOtherUsersFile(c.file));
    EXPECT_EQ(c.first(), ErrOtherUsersFile);
    EXPECT_EQ(waitingRecords().records(c.file, c.kind).size(), 1);
    EXPECT_TRUE(writeFaultText(ErrOtherUsersFile, c.file, c.kind).startsWith(told));
    EXPECT_EQ(tvtest::readBytes(c.file), QByteArray());
    const QByteArray native = QFile::encodeName(c.file);
    ASSERT_TRUE(tvtest::asOtherUser([&] { return ::unlink(native.constData()) == 0; }));
    EXPECT_EQ(c.second(), 0);
    EXPECT_EQ(readAllLines(c.file), c.written);
    EXPECT_EQ(ownerOf(c.file), ::geteuid());
    EXPECT_TRUE(waitingRecords().records(c.file, c.kind).isEmpty());
  }
  const QString day = folder + "/aData261212.tmp";
  ASSERT_TRUE(plantOtherUsersFile(day));
  EXPECT_EQ(writeWindDayFile(day, WindDayFile{}), ErrOtherUsersFile);
  EXPECT_EQ(tvtest::readBytes(day), QByteArray());
  EXPECT_EQ(ownerOf(day), tvtest::kOtherUser);
}

// The alarm log named in a shared sticky folder where another user made an
// empty file of its own under that name: not one alarm line goes into it,
// each box says the file is another user's, and the lines wait until the
// operator names another file; they are then written to it once, in order,
// before the next.
TEST_F(WriteFaultsTest, AlarmLinesWaitForTheFileNamedInPlaceOfAnotherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by the superuser";
  const QString folder = sharedStickyFolder(path(""));
  const QString planted = folder + "/aLog.csv", named = folder + "/aLog-station.csv";
  vars().LogFile = {folder + "/rLog.csv", planted};
  ASSERT_TRUE(plantOtherUsersFile(planted));
  const QStringList lines = {"#2026-12-12#,\"9:05:07\",\"21.0\",\"瞬間\",\"1次\",\"\"",
                             "#2026-12-12#,\"9:05:40\",\"22.0\",\"瞬間\",\"1次\",\"\"",
                             "#2026-12-12#,\"9:06:30\",\"22.5\",\"瞬間\",\"2次\",\"\""};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(AlarmLogAppender(1).append({lines[i]}), ErrOtherUsersFile) << i;
    EXPECT_EQ(tvtest::readBytes(planted), QByteArray()) << i;
  }
  EXPECT_EQ(waitingRecords().records(planted, RecordFile::AlarmLog), lines.mid(0, 2));
  const QString box = writeFaultText(ErrOtherUsersFile, planted, RecordFile::AlarmLog);
  EXPECT_TRUE(box.startsWith(QStringLiteral("他のﾕｰｻﾞｰのﾌｧｲﾙには書き込みできません｡"))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("書き込みを待っている警報ﾛｸﾞ: 2件"))) << box.toStdString();
  vars().LogFile = {folder + "/rLog.csv", named};  // the operator names another file
  EXPECT_EQ(AlarmLogAppender(1).append({lines[2]}), 0);
  EXPECT_EQ(readAllLines(named), lines);
  EXPECT_EQ(tvtest::readBytes(planted), QByteArray());
  EXPECT_TRUE(waitingRecords().empty());
}

// The end of the program: one last try for every file; what still cannot
// be written is told in one box, file by file (kept on disk, to be written
// at the next start), and nothing that was written is named.
// A tick tries what waits with new records, else once a period of program
// time; a clock set back makes it due.
TEST_F(WriteFaultsTest, WhatWaitsIsTriedWithNewRecordsElseOnceAPeriod) {
  struct Step {
    int64_t advance;  // program seconds before the tick
    bool newRecords;
    bool due;
  } steps[] = {
      {0, false, true},     // the first tick tries
      {1, false, false},    {58, false, false}, {1, false, true},  // a period after the try
      {1, true, true},      // new records: at once
      {30, false, false},   {30, false, true},
      {-600, false, true},  // the clock went back
      {1, false, false},
  };
  prgClock().restore(at(2026, 12, 12, 9, 0, 0));
  RetryGate gate;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    prgClock().restore(prgClock().now().addSecs(s.advance));
    EXPECT_EQ(gate.due(s.newRecords, true, 60), s.due);
  }
  prgClock().restore(prgClock().now().addSecs(600));
  EXPECT_FALSE(gate.due(false, false, 60)) << "nothing to write";
}

TEST_F(WriteFaultsTest, AtTheEndWhatStillWaitsIsToldFileByFileAfterALastTry) {
  vars().LogFile = {path("logs/rLog.csv"), path("logs/aLog.csv")};
  const QString rainRecord = "#2026-12-12#,\"09:05\",\"12.5\",\"1時間\",\"1次\",\"積算\"";
  ASSERT_EQ(appendDataRecords(path("gone/rData.csv"), {"2026/12/12,09:59,2.5,,,", "2026/12/12,10:59,0.0,,,"}),
            ErrPathNotFound);
  ASSERT_EQ(WindDataAppender().append(path("gone/aData.csv"),
                                      {WindRecord::fromPeriodEnd(at(2026, 12, 12), 9, 60, 10, 6.0f, 4.5f, "北東")}),
            ErrPathNotFound);
  ASSERT_EQ(AlarmLogAppender(0).append({rainRecord}), ErrPathNotFound);
  // Nothing waits: nothing is said.
  {
    WaitingRecords kept = waitingRecords();
    waitingRecords().clear();
    EXPECT_TRUE(writeWaitingAtExit(true));
    EXPECT_TRUE(messages->shown.isEmpty());
    waitingRecords() = kept;
  }
  // The log's folder is back by the end; the data folder is not.
  ASSERT_TRUE(QDir().mkpath(path("logs")));
  EXPECT_FALSE(writeWaitingAtExit(true));
  EXPECT_EQ(readAllLines(vars().LogFile[0]), QStringList{rainRecord});
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_EQ(messages->shown[0].style, MsgIconWarn);
  const QString err = fileErrorText(ErrPathNotFound);
  EXPECT_EQ(messages->shown[0].text.toStdString(),
            (QStringLiteral("次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは保存してあり、次回の起動後、"
                            "観測画面がそのﾌｧｲﾙに書き込む時か、ﾌﾟﾛｸﾞﾗﾑの終了時に、書き込めれば書き込みます。\r\n") +
             QStringLiteral("書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") +
             QDir::toNativeSeparators(waitingRecordsStateFile()) + QStringLiteral("\r\n\r\n") + err +
             QStringLiteral("\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: ") + native("gone/rData.csv") +
             QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: 2時間分 (最初 2026/12/12 09:59、最後 2026/12/12 10:59)\r\n\r\n") +
             err + QStringLiteral("\r\n風速ﾃﾞｰﾀﾌｧｲﾙ: ") + native("gone/aData2612.csv") +
             QStringLiteral("\r\n書き込みを待っている風速ﾃﾞｰﾀ: 2026/12/12 09:50-00"))
                .toStdString());
}

TEST_F(WriteFaultsTest, AtARestartTheNoteKeepsTheStateFileApartFromTheNextFilesError) {
  // Read as one line, "…保存ﾌｧｲﾙ: …/waiting-records.txt 書き込みできません｡"
  // would tell that the state file could not be written: the box's lines
  // stay apart on the note, in the status bar and the program's log alike.
  ASSERT_EQ(appendDataRecords(path("gone/rData.csv"), {"2026/12/12,09:59,2.5,,,"}), ErrPathNotFound);
  QStringList notes;
  setNoteSink([&notes](const QString& text) { notes << text; });
  testing::internal::CaptureStderr();
  EXPECT_FALSE(writeWaitingAtExit(false));
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  setNoteSink(nullptr);
  EXPECT_TRUE(messages->shown.isEmpty()) << "no box at an unattended end";
  const QString line =
      QStringLiteral("ﾌｧｲﾙの書き込み: 次のﾌｧｲﾙに書き込めなかったﾃﾞｰﾀは保存してあり、次回の起動後、"
                     "観測画面がそのﾌｧｲﾙに書き込む時か、ﾌﾟﾛｸﾞﾗﾑの終了時に、書き込めれば書き込みます。 / ") +
      QStringLiteral("書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") + QDir::toNativeSeparators(waitingRecordsStateFile()) +
      QStringLiteral(" / ") + fileErrorText(ErrPathNotFound) + QStringLiteral(" / 雨量ﾃﾞｰﾀﾌｧｲﾙ: ") +
      native("gone/rData.csv") + QStringLiteral(" / 書き込みを待っている雨量ﾃﾞｰﾀ: 2026/12/12 09:59");
  EXPECT_EQ(notes, QStringList{line});
  EXPECT_EQ(log.toStdString(), (line + u'\n').toStdString());
}

// A notice told once (records set aside, records that followed a file
// named anew) is posted on a screen's queue with its next write. When that
// screen's box never shows it, it is not lost: the end of the program
// tells it, once, in its box or its note.
TEST_F(WriteFaultsTest, ANoticeToldOnceThatNoBoxShowedIsToldAtTheEnd) {
  const QString notice = QStringLiteral("別に保存しました。");
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<ObservationMessages>&)> meanwhile;  // while another box is open
    bool operatorThere;
  } cases[] = {
      {"the screen closed, then a restart", [](auto& screen) { screen->screenClosed(true); }, false},
      {"the screen closed, then the operator ends it", [](auto& screen) { screen->screenClosed(true); }, true},
      {"the screen's window went first", [](auto& screen) { screen->screenClosed(false); }, false},
      {"the screen opened anew", [](auto& screen) { screen->clear(); }, false},
      {"the screen went", [](auto& screen) { screen.reset(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->shown.clear();
    setProgramEnd(ProgramEnd::None);
    auto screen = std::make_unique<ObservationMessages>();
    tellOnce(notice, MsgIconInfo);
    QStringList notes;
    setNoteSink([&notes](const QString& text) { notes << text; });
    {
      // Another screen's box is open (nothing is shown under it) until the
      // program ends.
      const ObservationMessages::Hold box;
      postWriteFault(*screen, 0, path("rData.csv"), RecordFile::RainData, 3600);
      EXPECT_EQ(screen->waiting(), 1u);
      c.meanwhile(screen);
      setProgramEnd(c.operatorThere ? ProgramEnd::Operator : ProgramEnd::Unattended);
      EXPECT_TRUE(writeWaitingAtExit(c.operatorThere));
    }
    tvtest::runQueuedCalls();
    if (screen) screen->showNow();
    setNoteSink(nullptr);
    if (c.operatorThere) {
      EXPECT_TRUE(notes.isEmpty());
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].text, notice);
    } else {
      EXPECT_TRUE(messages->shown.isEmpty());
      EXPECT_EQ(notes, QStringList{fileWriteTitle() + QStringLiteral(": ") + notice});
    }
    EXPECT_TRUE(takeToldOnce().isEmpty()) << "told once";
  }
}

}  // namespace
