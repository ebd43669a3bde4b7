// Margins kept as the printer origin: read back, edited, stored.
#include <gtest/gtest.h>

#include "graph/print_margins.h"
#include "support/printers.h"

using namespace tv;

namespace {
// A4 portrait under a day page's preview (5670 × 6645).
const MarginPage kA4{11906, 16838, 5670, 6645};
}  // namespace

// An origin is the negated margin at 54 units per millimetre, so -1080 reads as 20 mm. -1100 is
// about 20.4 mm, rounds to 20 and comes back as -1080.
TEST(PrintMargins, OriginRoundTrip) {
  struct Case {
    double left, top;
    int mLeft, mTop, mRight, mBottom;
    bool reset;
    int16_t backLeft, backTop;
  } cases[] = {
      {-1080, -540, 20, 10, 8, 108, false, -1080, -540},
      {-1100, -540, 20, 10, 8, 108, false, -1080, -540},  // rounded to whole millimetres
      {0, 0, 0, 0, 28, 118, false, 0, 0},
      {1000, 1000, 0, 0, 28, 118, true, 0, 0},            // -19 mm: set back to 0
      {-3000, 0, 0, 0, 28, 118, true, 0, 0},              // 56 mm leaves no room on the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
    const MarginState m = marginsFromOrigin(c.left, c.top, kA4);
    EXPECT_EQ(m.MarginLeft, c.mLeft);
    EXPECT_EQ(m.MarginTop, c.mTop);
    EXPECT_EQ(m.MarginRight, c.mRight);
    EXPECT_EQ(m.MarginBottom, c.mBottom);
    EXPECT_EQ(m.reset, c.reset);
    // Opposite margins share a fixed total: 20 + 8 and 0 + 28 both use up this page's 28 mm.
    EXPECT_EQ(m.maxHorizontal, m.MarginLeft + m.MarginRight);
    const PrinterOrigin o = originFromMargins(m);
    EXPECT_EQ(o.scaleLeft, c.backLeft);
    EXPECT_EQ(o.scaleTop, c.backTop);
  }
}

// 8000 exceeds both 5670 and 6645, yet no room is left, so the range is not the plain difference
// of these sizes. The 10 mm asked for by -540 falls to 0 on the left.
TEST(PrintMargins, PageSmallerThanThePrintedAreaGivesZeroRanges) {
  const MarginState m = marginsFromOrigin(-540, -540, MarginPage{8000, 8000, 5670, 6645});
  EXPECT_EQ(m.maxHorizontal, 0);
  EXPECT_EQ(m.maxVertical, 0);
  EXPECT_EQ(m.MarginLeft, 0);
  EXPECT_EQ(m.MarginRight, 0);
  EXPECT_EQ(m.MarginBottom, 0);
}

TEST(PrintMargins, SpinMovesTheOpposite) {
  MarginState m = marginsFromOrigin(-1080, -540, kA4);
  setMargin(m, MarginSide::Left, 21);
  EXPECT_EQ(m.MarginLeft, 21);
  EXPECT_EQ(m.MarginRight, 7);
  // The vertical total is 10 + 108 = 118, so a bottom margin of 100 leaves 18 at the top.
  setMargin(m, MarginSide::Bottom, 100);
  EXPECT_EQ(m.MarginTop, 18);
  EXPECT_EQ(m.MarginBottom, 100);
  const MarginPictureRect r = printedAreaPicture(m, kA4);
  EXPECT_DOUBLE_EQ(r.left, 21 * 54 / 4.0);
}

// Starting from 20 and 8, a number within 0 to 28 is rounded and applied. Empty or non-numeric
// text brings back the current margin, while a number out of range, such as 29 or -1, changes no
// margin but stays in the box as typed.
TEST(PrintMargins, TypedTexts) {
  struct Case {
    const char* typed;
    int left, right;
    const char* shown;
  } cases[] = {
      {"25mm", 25, 3, "25mm"}, {"25", 25, 3, "25mm"},   {" 25 MM", 25, 3, "25mm"}, {"24.6", 25, 3, "25mm"},
      {"", 20, 8, "20mm"},     {"abc", 20, 8, "20mm"},  {"20mm", 20, 8, "20mm"},   {"29", 20, 8, "29"},
      {"-1", 20, 8, "-1"},     {"0", 0, 28, "0mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MarginState m = marginsFromOrigin(-1080, -540, kA4);
    EXPECT_EQ(applyMarginText(m, MarginSide::Left, QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown));
    EXPECT_EQ(m.MarginLeft, c.left);
    EXPECT_EQ(m.MarginRight, c.right);
  }
}

// Setting one margin rewrites its opposite, so reapplying a box's own text must give the same
// whole millimetres or the pair would drift.
TEST(PrintMargins, TabbingThroughAllBoxesChangesNothing) {
  MarginState m = marginsFromOrigin(-1080, -540, kA4);
  const MarginState before = m;
  for (MarginSide s : {MarginSide::Top, MarginSide::Left, MarginSide::Right, MarginSide::Bottom})
    applyMarginText(m, s, marginText(m.get(s)));
  EXPECT_EQ(m.MarginLeft, before.MarginLeft);
  EXPECT_EQ(m.MarginTop, before.MarginTop);
  EXPECT_EQ(m.MarginRight, before.MarginRight);
  EXPECT_EQ(m.MarginBottom, before.MarginBottom);
}

TEST(PrintMargins, StoredOrigin) {
  EXPECT_EQ(originFromSetting(std::nullopt), 0);
  EXPECT_EQ(originFromSetting(QStringLiteral("-1080")), -1080);
  EXPECT_EQ(originFromSetting(QStringLiteral("junk")), 0);
  EXPECT_EQ(originToSetting(-1079.6), QStringLiteral("-1080"));
  // The largest margin an origin can hold.
  MarginState m;
  // 700 * 54 = 37800 does not fit a signed 16-bit origin; 606 * 54 = 32724 is the last whole
  // millimetre that does.
  m.MarginLeft = 700;
  EXPECT_EQ(originFromMargins(m).scaleLeft, -606 * 54);
}
