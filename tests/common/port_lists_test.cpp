// The port lists of the options dialogs and the settings text they stand for.
#include <gtest/gtest.h>

#include "common/port_lists.h"

using namespace tv;

// Composing four list entries gives comma-separated text with the speed trimmed and the parity cut
// to its capital initial, and splitting such text gives the entries back or no result.
TEST(PortLists, PortSettingsTextBothWays) {
  EXPECT_EQ(composePortSettings(" 19200 ", "Even", "8", "1"), QStringLiteral("19200,E,8,1"));
  EXPECT_EQ(composePortSettings("4800", "None", "7", "2"), QStringLiteral("4800,N,7,2"));
  EXPECT_EQ(composePortSettings("9600", "Even", "7", "2"), QStringLiteral("9600,E,7,2"));
  EXPECT_EQ(composePortSettings(" 19200 ", "None", "8", "1"), QStringLiteral("19200,N,8,1"));

  struct Case {
    const char* text;
    const char *speed, *parity, *data, *stop;
  };
  // The parity letter is read in either case, so "o" and "O" both give "Odd". "m" still splits but
  // leaves the parity empty.
  const Case cases[] = {{"19200,n,8,1", "19200", "None", "8", "1"},
                        {"9600,e,7,2", "9600", "Even", "7", "2"},
                        {"9600,o,7,2", "9600", "Odd", "7", "2"},
                        {"4800,O,8,1", "4800", "Odd", "8", "1"},
                        {"9600,m,8,1", "9600", "", "8", "1"},
                        {"9600,m,8,1.5", "9600", "", "8", "1.5"}};
  for (const auto& c : cases) {
    auto f = splitPortSettings(QString::fromUtf8(c.text));
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(f) << c.text;
    EXPECT_EQ(f->speed, QString::fromUtf8(c.speed));
    EXPECT_EQ(f->parity, QString::fromUtf8(c.parity)) << c.text;
    EXPECT_EQ(f->dataBits, QString::fromUtf8(c.data));
    EXPECT_EQ(f->stopBits, QString::fromUtf8(c.stop));
  }
  // Three fields, with the stop bits left out, give no result.
  EXPECT_FALSE(splitPortSettings(QStringLiteral("9600,n,8")));
}
