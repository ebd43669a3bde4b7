#include "common/program_icon.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tv {

namespace {

// One size of the icon, drawn on a grid of 64 x 64 units.
QPixmap drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);

  // Sky.
  QLinearGradient sky(0, 0, 0, 64);
  sky.setColorAt(0, QColor(0x3a, 0x7b, 0xc8));
  sky.setColorAt(1, QColor(0xb9, 0xdc, 0xf7));
  p.setPen(QPen(QColor(0x1f, 0x4e, 0x86), 2));
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

  // The drop falling into the funnel.
  QPainterPath drop;
  drop.moveTo(32, 5);
  drop.cubicTo(36, 12, 40, 16, 40, 20);
  drop.arcTo(QRectF(24, 12, 16, 16), 0, -180);
  drop.cubicTo(24, 16, 28, 12, 32, 5);
  p.setPen(QPen(QColor(0x0b, 0x2f, 0x6b), 1.5));
  p.setBrush(QColor(0x2f, 0x8c, 0xff));
  p.drawPath(drop);

  // The funnel and the gauge's body.
  QLinearGradient metal(16, 0, 48, 0);
  metal.setColorAt(0, QColor(0x9a, 0xa4, 0xae));
  metal.setColorAt(0.45, QColor(0xf4, 0xf7, 0xfa));
  metal.setColorAt(1, QColor(0x70, 0x7a, 0x85));
  p.setPen(QPen(QColor(0x2d, 0x33, 0x3a), 1.5));
  p.setBrush(metal);
  QPolygonF funnel;
  funnel << QPointF(14, 31) << QPointF(50, 31) << QPointF(44, 38) << QPointF(20, 38);
  p.drawPolygon(funnel);
  p.drawRect(QRectF(20, 38, 24, 20));

  // The scale on the gauge.
  p.setPen(QPen(QColor(0x2d, 0x33, 0x3a), 1.5));
  for (int y = 42; y <= 54; y += 4) p.drawLine(QPointF(23, y), QPointF(y % 8 == 2 ? 31 : 28, y));
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon programIcon() {
  // Kept for the whole run, never destroyed: pixmaps must not outlive the
  // application object, which a static would.
  static const QIcon* icon = [] {
    auto* i = new QIcon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) i->addPixmap(drawIcon(size));
    return i;
  }();
  return *icon;
}

}  // namespace tv
