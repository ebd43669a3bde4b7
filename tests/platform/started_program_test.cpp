// A started program: its whole process group ended at the time-out and at
// the end of the station's program, its output bounded, and how it ended
// told with its own last words.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "platform/end_of_run.h"
#include "platform/started_program.h"
#include "support/files.h"
#include "support/resident.h"
#include "support/stand_in.h"

using namespace tv;
using tvtest::processGone;
using tvtest::residentKb;
using tvtest::waitForPid;
using tvtest::writeScript;

namespace {

class StartedProgramTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  // A stand-in that hangs with a child (child.pid, self.pid).
  QString hanging() {
    const QString script = path(QStringLiteral("hang.sh"));
    writeScript(script,
                tvtest::hangingWithChild(path(QStringLiteral("child.pid")), path(QStringLiteral("self.pid"))));
    return script;
  }
  QTemporaryDir dir;
};

TEST_F(StartedProgramTest, ATimeOutEndsTheProgramWithEverythingItStarted) {
  StartedProgram p(hanging(), {});
  std::optional<ProgramOutcome> outcome;
  p.start({}, 400, [&](const ProgramOutcome& o) { outcome = o; });
  const pid_t child = waitForPid(path(QStringLiteral("child.pid")));
  ASSERT_GT(child, 0);
  EXPECT_EQ(waitForPid(path(QStringLiteral("self.pid"))), p.processId());
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 3000));
  EXPECT_EQ(outcome->end, ProgramOutcome::End::TimedOut);
  EXPECT_FALSE(outcome->ok());
  EXPECT_FALSE(outcome->errorString.isEmpty());
  EXPECT_FALSE(p.running());
  EXPECT_TRUE(processGone(child)) << "the child of a timed-out program lives on";
  EXPECT_TRUE(processGone(static_cast<pid_t>(p.processId())));
}

TEST_F(StartedProgramTest, WaitingTheWholeTimeOutEndsInIt) {
  StartedProgram p(hanging(), {});
  std::optional<ProgramOutcome> outcome;
  p.start({}, 300, [&](const ProgramOutcome& o) { outcome = o; });
  const pid_t child = waitForPid(path(QStringLiteral("child.pid")));
  EXPECT_TRUE(p.waitForEnd(300));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->end, ProgramOutcome::End::TimedOut);
  EXPECT_TRUE(processGone(child));
}

TEST_F(StartedProgramTest, TheProgramsEndEndsWhatStillRunsAfterTheWaitsBeforeIt) {
  const QString script = hanging();
  bool told = false;
  StartedProgram p(script, {});
  p.start({}, 60000, [&](const ProgramOutcome&) { told = true; });
  const pid_t child = waitForPid(path(QStringLiteral("child.pid")));
  const auto self = static_cast<pid_t>(p.processId());
  ASSERT_GT(child, 0);
  // A wait of the end, added after the program started: it still comes
  // first, while the program runs.
  QObject waiter;
  std::optional<bool> ranAtTheWait;
  atEndOfRun(EndOfRunStep::MailInFlight, &waiter, [&] { ranAtTheWait = tvtest::processRuns(child); });

  tvtest::endTheRun();
  ASSERT_TRUE(ranAtTheWait.has_value()) << "the end's wait did not run";
  EXPECT_TRUE(*ranAtTheWait) << "the program was ended before the wait";
  EXPECT_FALSE(p.running());
  EXPECT_FALSE(told);   // nobody is left to tell
  EXPECT_TRUE(processGone(child));
  EXPECT_TRUE(processGone(self));
}

TEST_F(StartedProgramTest, HowItEndedWithItsOwnWords) {
  struct Case {
    const char* name;
    QByteArray body;
    ProgramOutcome::End end;
    int exitCode;
    QString tail;
  };
  const Case cases[] = {
      {"success", "cat > /dev/null\necho done", ProgramOutcome::End::Exited, 0, QString()},
      {"refusal with a reason", "echo 'cannot connect ... Connection refused' >&2\nexit 75",
       ProgramOutcome::End::Exited, 75, QStringLiteral("cannot connect ... Connection refused")},
      {"refusal without a word", "exit 1", ProgramOutcome::End::Exited, 1, QString()},
      {"killed by a signal", "echo 'going' >&2\nkill -KILL $$", ProgramOutcome::End::Crashed, 9,
       QStringLiteral("going")},
      {"many lines: the last ten", "for i in $(seq 1 30); do echo line$i >&2; done\nexit 2",
       ProgramOutcome::End::Exited, 2,
       QStringLiteral("line21\nline22\nline23\nline24\nline25\nline26\nline27\nline28\nline29\nline30")},
  };
  for (const Case& c : cases) {
    const QString script = path(QStringLiteral("case.sh"));
    writeScript(script, c.body);
    StartedProgram p(script, {});
    std::optional<ProgramOutcome> outcome;
    p.start("the input\n", 5000, [&](const ProgramOutcome& o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000)) << c.name;
    EXPECT_EQ(outcome->end, c.end) << c.name;
    if (c.end == ProgramOutcome::End::Exited) {
      EXPECT_EQ(outcome->exitCode, c.exitCode) << c.name;
    }
    EXPECT_EQ(outcome->ok(), c.end == ProgramOutcome::End::Exited && c.exitCode == 0) << c.name;
    EXPECT_EQ(outcome->errorTail, c.tail) << c.name;
  }
}

TEST_F(StartedProgramTest, AFileThatCannotBeRunFailsToStartWithTheSystemsReason) {
  const QString plain = path(QStringLiteral("not-executable"));
  {
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
  }
  for (const QString& program : {plain, dir.path()}) {
    StartedProgram p(program, {});
    std::optional<ProgramOutcome> outcome;
    p.start({}, 5000, [&](const ProgramOutcome& o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000)) << program.toStdString();
    EXPECT_EQ(outcome->end, ProgramOutcome::End::FailedToStart) << program.toStdString();
    EXPECT_FALSE(outcome->errorString.isEmpty()) << program.toStdString();
    EXPECT_FALSE(p.running());
  }
}

TEST_F(StartedProgramTest, WhatItWritesCostsNoMemory) {
  // 400 MB on its standard output and 1 MB of lines on its standard error;
  // then it waits to be let go.
  const QString script = path(QStringLiteral("loud.sh"));
  const QString said = path(QStringLiteral("said")), go = path(QStringLiteral("go"));
  writeScript(script, QStringLiteral("head -c 400000000 /dev/zero\n"
                                     "awk 'BEGIN { s = sprintf(\"%1000s\", \"\"); gsub(/ /, \"x\", s);"
                                     " for (i = 0; i < 1000; i++) print s > \"/dev/stderr\" }'\n"
                                     "touch '%1'\nwhile [ ! -e '%2' ]; do sleep 0.02; done\n"
                                     "echo 'the last word' >&2\nexit 3")
                          .arg(said, go)
                          .toUtf8());
  const long before = residentKb();
  StartedProgram p(script, {});
  std::optional<ProgramOutcome> outcome;
  p.start({}, 20000, [&](const ProgramOutcome& o) { outcome = o; });
  // While it runs, its standard error is read as it comes: nothing of it
  // waits unread (which Qt would keep, all of it, until the program ends).
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(said); }, 20000));
  auto* process = p.findChild<QProcess*>();
  ASSERT_NE(process, nullptr);
  process->setReadChannel(QProcess::StandardError);
  EXPECT_LT(process->bytesAvailable(), 64 * 1024);
  tvtest::writeBytes(go, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
  EXPECT_LT(residentKb() - before, 8 * 1024);
  EXPECT_EQ(outcome->exitCode, 3);
  // The last whole lines of its last 4 KB (none cut at the tail's start),
  // each cut to a length a box can show.
  const QStringList lines = outcome->errorTail.split(u'\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines.last(), QStringLiteral("the last word"));
  for (const QString& line : lines.mid(0, 4))
    EXPECT_EQ(line, QString(StartedProgram::kErrorLineChars, u'x') + u'…');
}

}  // namespace
