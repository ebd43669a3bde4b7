#pragma once
// Colours are 32-bit values 0x00BBGGRR (255 is red); a value with the top
// bit set, 0x80000000 + n, names the system colour n and is drawn with the
// matching palette role. Layout is in twips: 1440 per inch, 15 per pixel.
#include <QColor>
#include <QRect>
#include <cstdint>

namespace tv {

using OleColor = uint32_t;

constexpr OleColor kButtonFace = 0x8000000Fu;
constexpr OleColor kWindowBackground = 0x80000005u;
constexpr OleColor kWindowText = 0x80000008u;
constexpr OleColor kBlack = 0x000000u;
constexpr OleColor kWhite = 0xFFFFFFu;

constexpr OleColor rgb(int r, int g, int b) {
  return static_cast<OleColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
constexpr bool isSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }

QColor toQColor(OleColor c);
OleColor fromQColor(const QColor& c);

constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
constexpr int pixelsToTwips(int px) { return px * kTwipsPerPixel; }
// A rectangle given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height) {
  return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

}  // namespace tv
