// Rules of the wind settings dialogs that need no window.
#include <gtest/gtest.h>

#include "wind/wind_setting_rules.h"

using namespace tv;

// Values above 90 are cut to 90.0, and there is no such limit below: -3 stays -3.0. An exact half
// rounds up, so 3.25 gives 3.3. Blank counts as zero, but a comma or a unit is refused.
TEST(WindSettingRules, ALeftThresholdBoxShowsOneDecimalUpTo90) {
  const struct {
    const char* typed;
    const char* shown;   // nullptr: refused
  } cases[] = {
      {"95", "90.0"},  {"90", "90.0"},  {"90.1", "90.0"}, {"1e3", "90.0"}, {"7", "7.0"},    {"12.34", "12.3"},
      {"0.04", "0.0"}, {"0.05", "0.1"}, {"3.25", "3.3"},  {"-3", "-3.0"},  {" 5 ", "5.0"}, {"", "0.0"},
      {"  ", "0.0"},   {"abc", nullptr}, {"1,5", nullptr}, {"5m", nullptr}, {"-", nullptr},
  };
  for (const auto& c : cases) {
    const auto t = windset::thresholdText(QString::fromUtf8(c.typed));
    if (!c.shown) {
      EXPECT_FALSE(t.has_value()) << c.typed;
    } else {
      ASSERT_TRUE(t.has_value()) << c.typed;
      EXPECT_EQ(*t, QString::fromUtf8(c.shown)) << c.typed;
    }
  }
}

// The comparison includes order and count, so a new time must be added here too.
TEST(WindSettingRules, TheAveragingTimesOffered) {
  EXPECT_EQ(windset::aveTimeTexts(), (QStringList{"1", "5", "10"}));
}
