// Margin conversions of the printed graphs.
#include "graph/print_margins.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/vbtext.h"

namespace tv {

// Turns the printer's stored page origin into four whole-millimetre margins, lets one margin be
// edited at a time, and turns the left and top ones back into an origin. marginsFromOrigin builds
// the state through compute and checks it with inRange; applyMarginText reads a box's text and
// moves the margins through setMargin; originFromMargins makes the origin again. An edit keeps the
// sum of two opposite margins, which is also their upper limit.
int MarginState::get(MarginSide side) const {
  switch (side) {
    case MarginSide::Left: return MarginLeft;
    case MarginSide::Top: return MarginTop;
    case MarginSide::Right: return MarginRight;
    case MarginSide::Bottom: return MarginBottom;
  }
  return 0;
}

namespace {

MarginState compute(double scaleLeft, double scaleTop, const MarginPage& page) {
  MarginState m;
  m.MarginLeft = CInt(-scaleLeft / kTwipsPerMarginMm);
  m.MarginTop = CInt(-scaleTop / kTwipsPerMarginMm);
  // Worked out from the rounded left margin, so the two share the free width. A page 11906 wide, a
  // view 5670 wide and a left margin of 20 give (11906 - 9854.46) / 54 - 20 - 10 = 7.99, so 8, and
  // a horizontal limit of 28.
  m.MarginRight = CInt((page.pageWidth - page.viewWidth * 1.738) / kTwipsPerMarginMm - m.MarginLeft - 10);
  m.MarginBottom = CInt((page.pageHeight - page.viewHeight * 1.49) / kTwipsPerMarginMm - m.MarginTop - 10);
  // A page smaller than the printed area leaves no room to move it.
  m.maxHorizontal = std::max(0, m.MarginLeft + m.MarginRight);
  m.maxVertical = std::max(0, m.MarginTop + m.MarginBottom);
  return m;
}

bool inRange(const MarginState& m) {
  auto ok = [](int v, int max) { return v >= 0 && v <= max; };
  return ok(m.MarginLeft, m.maxHorizontal) && ok(m.MarginRight, m.maxHorizontal) &&
         ok(m.MarginTop, m.maxVertical) && ok(m.MarginBottom, m.maxVertical);
}

int& slot(MarginState& m, MarginSide side) {
  switch (side) {
    case MarginSide::Left: return m.MarginLeft;
    case MarginSide::Top: return m.MarginTop;
    case MarginSide::Right: return m.MarginRight;
    case MarginSide::Bottom: return m.MarginBottom;
  }
  return m.MarginLeft;
}

MarginSide opposite(MarginSide side) {
  switch (side) {
    case MarginSide::Left: return MarginSide::Right;
    case MarginSide::Right: return MarginSide::Left;
    case MarginSide::Top: return MarginSide::Bottom;
    case MarginSide::Bottom: return MarginSide::Top;
  }
  return MarginSide::Right;
}

int maxOf(const MarginState& m, MarginSide side) {
  return side == MarginSide::Left || side == MarginSide::Right ? m.maxHorizontal : m.maxVertical;
}

}  // namespace

MarginState marginsFromOrigin(double scaleLeft, double scaleTop, const MarginPage& page) {
  MarginState m = compute(scaleLeft, scaleTop, page);
  if (inRange(m)) return m;
  // One axis out of range sets both back to 0, the good one included.
  m = compute(0, 0, page);
  m.reset = true;
  // At origin 0 an axis fails when it has no room. Its limit is then 0 and both its margins become
  // 0; an axis with room passes through unchanged.
  if (!inRange(m)) {
    // No room at all: every margin is 0.
    m.MarginLeft = std::clamp(m.MarginLeft, 0, m.maxHorizontal);
    m.MarginRight = m.maxHorizontal - m.MarginLeft;
    m.MarginTop = std::clamp(m.MarginTop, 0, m.maxVertical);
    m.MarginBottom = m.maxVertical - m.MarginTop;
  }
  return m;
}

void setMargin(MarginState& m, MarginSide side, int value) {
  int& mine = slot(m, side);
  int& other = slot(m, opposite(side));
  // The opposite needs the old value, so it is set first: left 20, right 8 and a new left of 25
  // give right 20 - 25 + 8 = 3. The range is the caller's to check.
  other = mine - value + other;
  mine = value;
}

QString marginText(int mm) { return QString::number(mm) + QStringLiteral("mm"); }

std::optional<int> parseMarginText(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d*)?)\\s*(?:mm)?\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = re.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const std::optional<double> v = toDouble(match.captured(1));
  // Numbers outside 16 bits count as unreadable, before CInt sees them. A minus sign is read, so
  // "-5mm" gives -5 and applyMarginText refuses it.
  if (!v || *v > 32767 || *v < -32768) return std::nullopt;
  return CInt(*v);
}

QString applyMarginText(MarginState& m, MarginSide side, const QString& typed) {
  const int current = m.get(side);
  const std::optional<int> v = parseMarginText(typed);
  if (!v || *v == current) return marginText(current);
  // With left at 20 and a limit of 28, "40" comes back as "40" and the margin stays 20, while "25"
  // comes back as "25mm".
  if (*v < 0 || *v > maxOf(m, side)) return typed;
  setMargin(m, side, *v);
  return marginText(*v);
}

PrinterOrigin originFromMargins(const MarginState& m) {
  PrinterOrigin o;
  // The cap keeps the cast in range: 606 * 54 = 32724 fits 16 bits, 607 * 54 = 32778 does not.
  o.scaleLeft = static_cast<int16_t>(-std::min(m.MarginLeft, kMaxOriginMarginMm) * kTwipsPerMarginMm);
  o.scaleTop = static_cast<int16_t>(-std::min(m.MarginTop, kMaxOriginMarginMm) * kTwipsPerMarginMm);
  return o;
}

int16_t originFromSetting(const std::optional<QString>& stored) {
  if (!stored) return 0;
  if (const std::optional<int16_t> v = toInt16(*stored)) return *v;
  // Text that toInt16 turns down is tried as a double, and the bounds are checked before rounding.
  if (const std::optional<double> d = toDouble(*stored); d && *d >= -32768 && *d <= 32767) return CInt(*d);
  return 0;
}

QString originToSetting(double scale) { return QString::number(CInt(scale)); }

// Offsets are a quarter of the margin in twips: 20 mm is 1080 twips, drawn at 270.
MarginPictureRect printedAreaPicture(const MarginState& m, const MarginPage& page) {
  return {m.MarginLeft * kTwipsPerMarginMm / 4.0, m.MarginTop * kTwipsPerMarginMm / 4.0,
          page.viewWidth * 1.738 / 4 + 95, page.viewHeight * 1.49 / 4 + 110};
}

MarginDialogSize marginDialogSize(const MarginPage& page) {
  return {page.pageWidth / 4 + 2460, page.pageHeight / 4 + 1620};
}

}  // namespace tv
