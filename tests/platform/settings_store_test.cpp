#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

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
