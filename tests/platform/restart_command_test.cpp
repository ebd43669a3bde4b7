// The restart request through the real system seam, with a stand-in for the
// restart command: asked beside the caller, its refusal and its time-out
// told in the system's words, nothing it started left behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <utility>

#include "platform/seams.h"
#include "support/stand_in.h"

using namespace tv;

namespace {

struct Case {
  const char* name;
  QByteArray script;
  bool ok;
  QString error;
  bool child = false;   // it starts a child that would outlive it
};

TEST(RestartCommand, AskedBesideTheCallerAndAnsweredInTheSystemsWords) {
  QTemporaryDir dir;
  const QString childPid = dir.filePath(QStringLiteral("child.pid"));
  const Case cases[] = {
      {"agreed", "exit 0", true, QString()},
      {"refused", "echo 'Failed to reboot: Access denied' >&2\nexit 1", false,
       QStringLiteral("Failed to reboot: Access denied")},
      {"hanging with a child", tvtest::hangingWithChild(childPid), false,
       QCoreApplication::translate("QProcess", "Process operation timed out"), true},
  };
  // Nothing the command started outlives its answer.
  const auto nothingLeft = [&](const Case& c) {
    ASSERT_EQ(QFile::exists(childPid), c.child) << c.name;
    if (!c.child) return;
    EXPECT_TRUE(tvtest::processGone(tvtest::pidIn(childPid))) << c.name << ": the command's child lives on";
    QFile::remove(childPid);
  };
  for (const Case& c : cases) {
    const QString command = dir.filePath(QStringLiteral("systemctl"));
    tvtest::writeScript(command, c.script);
    RealSystemSeam system;
    system.restartProgram = command;
    system.restartTimeoutMs = 500;
    std::optional<std::pair<bool, QString>> answer;
    system.rebootAsync([&](bool ok, const QString& error) { answer = std::make_pair(ok, error); });
    EXPECT_FALSE(answer.has_value()) << c.name << ": answered before the caller went on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 3000)) << c.name;
    EXPECT_EQ(answer->first, c.ok) << c.name;
    EXPECT_EQ(answer->second, c.error) << c.name;
    nothingLeft(c);
  }
}

}  // namespace
