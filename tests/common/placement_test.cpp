// Where child windows placed by code land in the frame's area in view.
#include <gtest/gtest.h>

#include "common/placement.h"

using namespace tv;

TEST(ChildPlacement, AWindowStartingOutOfViewIsBroughtIntoIt) {
  // The frame's child area at its default size, about 450 x 480 pixels.
  const QRect view(0, 0, 450, 480);
  struct Case {
    const char* name;
    QRect wanted;
    QPoint placed;
  } cases[] = {
      {"inside stays", {20, 30, 200, 100}, {20, 30}},
      {"wholly inside at the far corner stays", {250, 380, 200, 100}, {250, 380}},
      {"reaching past the right edge, fits", {300, 0, 200, 100}, {250, 0}},
      {"starting in view, larger than the view", {300, 174, 660, 684}, {0, 0}},
      {"right of the view, fits", {600, 10, 200, 100}, {250, 10}},
      {"below the view, fits", {10, 700, 200, 100}, {10, 380}},
      {"centred on a wide screen, larger than the view", {630, 202, 660, 684}, {0, 0}},
      {"above and left", {-40, -12, 520, 504}, {0, 0}},
      {"left only, fits", {-40, 100, 200, 100}, {0, 100}},
      {"at the view's right edge is out", {450, 0, 100, 100}, {350, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(placeInView(c.wanted, view), c.placed) << c.name;
}
