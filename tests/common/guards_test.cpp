/*
 * Checks two questions about running observations: whether any screen is observing, and whether an
 * action must be refused because the loaded data belongs to a running observation. Stub screens
 * with settable flags are registered in screens(), and set() changes them for each table row
 * before the guard is called. The refusal test also sets the data counts in app() and reads back
 * the message boxes recorded in messages.
 */
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/guards.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "support/fixture.h"

using namespace tv;

namespace {

struct Rain : RainScreen {
  bool observing = false;
  bool MeaFlag() const override { return observing; }
};
struct Anemo : AnemoScreen {
  bool observing = false;
  bool MeaFlag() const override { return observing; }
};
struct Weather : WeatherScreen {
  // A number where the other two stubs have a bool; the tables expect both 1 and 2 to count as
  // observing.
  int16_t flag = 0;
  int16_t MeaFlag() const override { return flag; }
};

class Guards : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    screens().rain = rain;
    screens().anemo = anemo;
    screens().weather = weather;
  }
  void set(bool r, bool a, int16_t w) {
    rain->observing = r;
    anemo->observing = a;
    weather->flag = w;
  }
  // Held as the stub types so that set() can write the flags that MeaFlag() returns.
  std::shared_ptr<Rain> rain = std::make_shared<Rain>();
  std::shared_ptr<Anemo> anemo = std::make_shared<Anemo>();
  std::shared_ptr<Weather> weather = std::make_shared<Weather>();
};

}  // namespace

TEST_F(Guards, MeaChkSeesAnyObservingScreen) {
  struct Case { bool rain, anemo; int16_t weather; bool want; } cases[] = {
      {false, false, 0, false}, {true, false, 0, true}, {false, true, 0, true},
      {false, false, 1, true},  {false, false, 2, true},  // loading at its start
      {true, true, 1, true},
  };
  for (const auto& c : cases) {
    set(c.rain, c.anemo, c.weather);
    EXPECT_EQ(MeaChk(), c.want) << c.rain << c.anemo << c.weather;
  }
  // Screens that were never opened read as idle.
  resetScreens();
  // The last row left all three stubs observing, so false here has to come from the reset and not
  // from idle flags.
  EXPECT_FALSE(MeaChk());
}

TEST_F(Guards, MeaStopChkRefusesOnlyForTheObservationThatOwnsTheData) {
  struct Case { int rainCnt, anemoCnt; bool rain, anemo; int16_t weather; bool allowed; } cases[] = {
      {0, 0, true, true, 1, true},      // nothing loaded: nothing refused
      {10, 0, true, false, 0, false},   // rain data, rain observing
      {10, 0, false, false, 1, false},  // rain data, combined observing
      {10, 0, false, false, 2, false},
      {10, 0, false, true, 0, true},    // rain data, only the wind observing
      {10, 5, false, true, 0, true},    // rain data decides first
      {0, 5, false, true, 0, false},    // wind data, wind observing
      {0, 5, false, false, 1, false},   // wind data, combined observing
      {0, 5, true, false, 0, true},     // wind data, only the rain observing
      {10, 0, false, false, 0, true},
  };
  for (const auto& c : cases) {
    app().RainDataCnt = c.rainCnt;
    app().AnemoDataCnt = c.anemoCnt;
    set(c.rain, c.anemo, c.weather);
    // Clears what an earlier row recorded, so that the counts below concern this call alone.
    messages->clear();
    EXPECT_EQ(MeaStopChk(QStringLiteral("名前を付けて保存")), c.allowed)
        << c.rainCnt << "/" << c.anemoCnt << " " << c.rain << c.anemo << c.weather;
    if (c.allowed) {
      EXPECT_TRUE(messages->shown.isEmpty());
    } else {
      // An ASSERT because shown[0] is read next; a failure ends the test and leaves the remaining
      // rows unrun.
      ASSERT_EQ(messages->shown.size(), 1);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("観測を停止してから行って下さい。"));
      EXPECT_EQ(messages->shown[0].style, MsgIconStop);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("名前を付けて保存"));
    }
  }
}
