/*
 * Computes window geometry, mostly in twips, and converts to pixels where Qt is asked or told
 * something. The fitting and centring functions work only on the rectangles and sizes passed in;
 * screenAreaTwips and FormCenter query the live screens. FormCenter centres the outer size, then
 * strips the frame, because setFixedSize takes the client size.
 */
#include "common/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "common/os_version.h"
#include "platform/colors.h"

namespace tv {

QSize clientSizeFromOuter(int widthTwips, int heightTwips) {
  return {twipsToPixels(widthTwips - kFrameWidthTwips), twipsToPixels(heightTwips - kFrameHeightTwips)};
}

QRect formCenterRect(int screenWidth, int screenHeight, int width, int height, double osVer) {
  // The extra 120 twips go into h alone; top still comes from height, so the added strip extends
  // downwards. Screen height 11520, height 6000, osVer 5: top 2760, h 6120.
  int h = height + (osVer >= 5 ? 120 : 0);
  int left = (screenWidth - width) / 2;
  int top = (screenHeight - height) / 2;
  return QRect(left, top, width, h);
}

namespace {

// The place nearest to the wanted one where the window lies inside the area,
// or, when it is larger than the area, starts at the area's corner.
QPoint keepInside(const QPoint& at, const QSize& size, const QRect& area) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. A width of 5000 in an area 4000 wide starting at 0 gives left 0.
  const int left = std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - size.width()));
  const int top = std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - size.height()));
  return {left, top};
}

}  // namespace

QRect fitOnScreen(const QRect& outer, const QRect& screen) {
  // The smallest window that still shows its title bar.
  constexpr int kSmallest = 1500;
  // On an area narrower than kSmallest the lower bound shrinks with it, so the bounds never cross.
  const int w = std::clamp(outer.width(), std::min(kSmallest, screen.width()), screen.width());
  const int h = std::clamp(outer.height(), std::min(kSmallest, screen.height()), screen.height());
  return QRect(keepInside(outer.topLeft(), {w, h}, screen), QSize(w, h));
}

QPoint placeInView(const QRect& outer, const QRect& view) { return keepInside(outer.topLeft(), outer.size(), view); }

QRect screenAreaTwips(const QPoint& atTwips) {
  QScreen* s = QGuiApplication::screenAt(QPoint(twipsToPixels(atTwips.x()), twipsToPixels(atTwips.y())));
  if (!s) s = QGuiApplication::primaryScreen();
  const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  return QRect(pixelsToTwips(a.left()), pixelsToTwips(a.top()), pixelsToTwips(a.width()), pixelsToTwips(a.height()));
}

void FormCenter(QWidget* window, int widthTwips, int heightTwips) {
  FormCenter(window, widthTwips, heightTwips, osVersionNumber());
}

void FormCenter(QWidget* window, int widthTwips, int heightTwips, double osVer) {
  if (!window) return;
  QRect screen(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
  QRect r = formCenterRect(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()), widthTwips, heightTwips,
                           osVer);
  QSize client = clientSizeFromOuter(r.width(), r.height());
  window->setFixedSize(client);
  // r is relative to the available area's corner, so that corner, already in pixels, is added
  // back.
  window->move(screen.left() + twipsToPixels(r.left()), screen.top() + twipsToPixels(r.top()));
}

}  // namespace tv
