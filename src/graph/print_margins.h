#pragma once
// Page margins of the printed graphs, kept as the printer's scale origin.
//
// The left and top margins in whole millimetres are the origin's negative
// (54 twips per millimetre): an origin of (-1080, -540) is 20 mm left and
// 10 mm top. The right and bottom margins are what the page leaves beside
// the printed graph area; moving a margin moves its opposite the other way.
// The margin dialog shows and edits a MarginState; the stored settings
// "SclLeft" and "SclTop" hold the origin.
#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

constexpr int kTwipsPerMarginMm = 54;
// The largest margin an origin can hold (16-bit twips).
constexpr int kMaxOriginMarginMm = 606;

enum class MarginSide { Left, Top, Right, Bottom };

struct MarginState {
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  int maxHorizontal = 0;  // spin range of left and right: 0 .. left + right
  int maxVertical = 0;    // spin range of top and bottom
  bool reset = false;     // the stored origin was out of range and set back to 0

  int get(MarginSide side) const;
};

// The page and the printed area the margins are measured on (twips): the
// printer's page and the graph preview window, whose size stands for the
// printed area (width × 1.738, height × 1.49).
struct MarginPage {
  double pageWidth = 0, pageHeight = 0;
  double viewWidth = 0, viewHeight = 0;
};

// Margins of an origin. An origin whose margins fall outside the spin
// ranges is set back to (0, 0) (reset); a page too small for the printed
// area gives ranges of 0 and margins of 0.
MarginState marginsFromOrigin(double scaleLeft, double scaleTop, const MarginPage& page);

// A spin moved to 'value' (already within its range): the margin takes it,
// its opposite keeps the sum.
void setMargin(MarginState& m, MarginSide side, int value);

// The text of a margin box: "25mm".
QString marginText(int mm);

// A margin box left after typing: a whole number with or without a
// trailing "mm" sets the margin when it lies within the spin range; the
// result is the text the box shows afterwards. Empty or unreadable text
// keeps the margin and shows it again; a number out of range is refused
// and the box keeps the typed text. A box left without typing (unchanged
// text) changes nothing.
QString applyMarginText(MarginState& m, MarginSide side, const QString& typed);
// The number a box's text stands for, if any.
std::optional<int> parseMarginText(const QString& text);

// The origin the dialog leaves on closing (minus 54 twips per mm).
struct PrinterOrigin {
  int16_t scaleLeft = 0, scaleTop = 0;
};
PrinterOrigin originFromMargins(const MarginState& m);

// Stored origin values: absent or unreadable keys read 0; an origin is
// stored rounded to a 16-bit number of twips.
int16_t originFromSetting(const std::optional<QString>& stored);
QString originToSetting(double scale);

// The printed area inside the quarter-size page picture (twips): left,
// top, width, height; and the dialog's size.
struct MarginPictureRect {
  double left, top, width, height;
};
MarginPictureRect printedAreaPicture(const MarginState& m, const MarginPage& page);
struct MarginDialogSize {
  double width, height;
};
MarginDialogSize marginDialogSize(const MarginPage& page);

}  // namespace tv
