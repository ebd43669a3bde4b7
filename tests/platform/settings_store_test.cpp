#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/settings_store.h"
#include "support/printers.h"

using namespace tv;

// Texts come back from the user's settings file exactly as written, key by
// key; a key never written reads as absent.
TEST(QSettingsStoreTest, KeepsEveryTextUnchanged) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  const QStringList texts = {"",
                             "19200,n,8,1",
                             "  blanks around  ",
                             "-2147483633",
                             QStringLiteral("雨量データ"),
                             QStringLiteral("ﾃﾞｰﾀ～"),
                             "/home/station/rData.csv",
                             "C:\\data\\rLog.csv",
                             "@Variant(x)",
                             "\"quoted\"",
                             "a;b=c#d"};
  {
    QSettingsStore s;
    EXPECT_EQ(s.fileName(), dir.filePath("Tarvelo/Tarvelo.ini"));
    for (int i = 0; i < texts.size(); ++i) s.write(QStringLiteral("Title%1").arg(i), texts[i]);
    s.sync();
  }
  QSettingsStore again;
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(again.read(QStringLiteral("Title%1").arg(i)), texts[i]) << i;
  EXPECT_EQ(again.read("Port0"), std::nullopt);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
}

// A sync tells whether the values reached the file. One that failed keeps
// the values, and a later sync that can write them says so (the settings
// object alone would report its first error for good).
TEST(QSettingsStoreTest, SyncTellsEachTimeWhetherTheFileWasWritten) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  const QString folder = dir.filePath("Tarvelo");
  auto block = [&] {
    QFile f(folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  {
    QSettingsStore s;
    EXPECT_EQ(s.fileName(), dir.filePath("Tarvelo/Tarvelo.ini"));
    block();
    s.write("DemoDate", "2026/12/13 5:27:00");
    EXPECT_FALSE(s.sync());
    s.write("Title0", "a");
    EXPECT_FALSE(s.sync()) << "still blocked";
    EXPECT_EQ(s.read("DemoDate"), "2026/12/13 5:27:00") << "the values wait";
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(s.sync());
    EXPECT_TRUE(s.sync());
    s.write("Title1", "b");
    EXPECT_TRUE(s.sync());
  }
  QSettingsStore again;
  EXPECT_EQ(again.read("DemoDate"), "2026/12/13 5:27:00");
  EXPECT_EQ(again.read("Title0"), "a");
  EXPECT_EQ(again.read("Title1"), "b");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
}

// The settings file holds the alarm mail's recipients and the maintenance
// password: it is read and written by its user alone, however it came to
// be (the first save, a store closed with values unsaved, a file of an
// earlier version or one put back from a copy, opened to others) and
// after every save.
TEST(QSettingsStoreTest, TheSettingsFileIsItsUsersAlone) {
  const mode_t umask = ::umask(022);
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  const QString file = dir.filePath("Tarvelo/Tarvelo.ini");
  const auto modes = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  const auto openToAll = [&] { ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0); };
  const struct {
    const char* what;
    std::function<void()> before;
    std::function<void(QSettingsStore&)> use;
  } cases[] = {
      {"the first save", [] {},
       [](QSettingsStore& s) {
         s.write("PassWord", "secret");
         EXPECT_TRUE(s.sync());
       }},
      {"a store closed with values unsaved", [&] { QFile::remove(file); },
       [](QSettingsStore& s) { s.write("PassWord", "secret"); }},
      {"the settings' own save as the event loop turns", [&] { QFile::remove(file); },
       [&](QSettingsStore& s) {
         s.write("PassWord", "secret");
         QCoreApplication::processEvents();
         EXPECT_TRUE(QFile::exists(file));
         EXPECT_EQ(modes(), 0600u);
       }},
      {"a file opened to others, then only read", openToAll, [](QSettingsStore& s) { s.read("PassWord"); }},
      {"a file opened to others, then saved again", openToAll,
       [](QSettingsStore& s) {
         s.write("MailTo", "station@example.org");
         EXPECT_TRUE(s.sync());
       }},
  };
  for (const auto& c : cases) {
    c.before();
    {
      QSettingsStore s;
      c.use(s);
    }
    EXPECT_EQ(modes(), 0600u) << c.what;
  }
  EXPECT_EQ(QSettingsStore().read("PassWord"), "secret");
  ::umask(umask);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
}

// The settings file is known before it is read (a second copy is told
// apart by it first): it is the file the store reads, wherever the
// settings are kept (the session's configuration folder, or a path set for
// them), and learning its name opens no file, nor keeps the store from
// reading its values.
TEST(QSettingsStoreTest, TheSettingsFileIsKnownBeforeItIsRead) {
  EXPECT_EQ(settingsFilePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarvelo/Tarvelo.ini");
  EXPECT_EQ(settingsFilePath(), QSettingsStore().fileName());
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  const QString file = dir.filePath("Tarvelo/Tarvelo.ini");
  // Written as by an earlier run: the settings of this process have never
  // read it.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("Tarvelo")));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nMailTo=station@example.org\n");
  }
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_OPEN), 0);
  EXPECT_EQ(settingsFilePath(), file);
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the settings file was opened";
  ::close(watch);
  EXPECT_EQ(QSettingsStore().read("MailTo"), "station@example.org");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("XDG_CONFIG_HOME"));
}
