#include "common/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/os_version.h"
#include "platform/colors.h"

namespace tv {

QSize clientSizeFromOuter(int widthTwips, int heightTwips) {
  return {twipsToPixels(widthTwips - kFrameWidthTwips), twipsToPixels(heightTwips - kFrameHeightTwips)};
}

QRect formCenterRect(int screenWidth, int screenHeight, int width, int height, double osVer) {
  int h = height + (osVer >= 5 ? 120 : 0);
  int left = (screenWidth - width) / 2;
  int top = (screenHeight - height) / 2;
  return QRect(left, top, width, h);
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
  window->move(screen.left() + twipsToPixels(r.left()), screen.top() + twipsToPixels(r.top()));
}

}  // namespace tv
