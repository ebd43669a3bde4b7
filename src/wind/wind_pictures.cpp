/*
 * Paints from display lists owned elsewhere: both graph widgets keep only a reference, so the
 * WindGraphPicture must outlive them, and whoever changes it has to request the repaint. Their
 * coordinates stay in twips, and the painter's scale turns them into pixels. The scope instead
 * draws in pixels from its own code.
 */
#include "wind/wind_pictures.h"

#include <QPainter>
#include <cmath>

#include "common/placement.h"

namespace tv {

namespace {

QPen penOf(OleColor c, bool dotted) {
  QPen p(toQColor(c));
  p.setWidth(1);
  if (dotted) p.setStyle(Qt::DotLine);
  return p;
}

void drawLines(QPainter& p, const std::vector<WindLine>& lines) {
  for (const WindLine& l : lines) {
    p.setPen(penOf(l.color, l.dotted));
    p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  }
}

}  // namespace

WindSpeedPicture::WindSpeedPicture(const WindGraphPicture& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
  setObjectName(QStringLiteral("picDraw"));
}

void WindSpeedPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  drawLines(p, graph_.speedLines);
}

WindCompassPicture::WindCompassPicture(const WindGraphPicture& graph, QWidget* parent)
    : QWidget(parent), graph_(graph) {
  setObjectName(QStringLiteral("picScpGraph"));
}

void WindCompassPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  for (const WindCircle& c : WindGraphs::compassCircles()) {
    p.setPen(penOf(0, c.dotted));
    p.drawEllipse(QPoint(c.cx, c.cy), c.r, c.r);
  }
  drawLines(p, WindGraphs::compassLines());
  // Drawn last so the dots lie over the compass lines; the radius of 45 is in twips too.
  for (const WindDot& d : graph_.dots) {
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(d.color));
    p.drawEllipse(QPoint(d.x, d.y), 45, 45);
  }
}

void WindScope::setCode(int code) {
  if (code_ == code) return;
  code_ = code;
  update();
}

void WindScope::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(width() / 2.0, height() / 2.0);
  const double r = std::min(width(), height()) / 2.0 - 2;
  p.setPen(QPen(Qt::black, 1));
  p.drawEllipse(c, r, r);
  // A code outside 0 to 15, such as the initial 16, gets the inner ring and no pointer.
  if (code_ < 0 || code_ > 15) {
    p.drawEllipse(c, r / 3, r / 3);
    return;
  }
  // Codes step 22.5 degrees clockwise from the top; y grows downward, hence the minus on the
  // cosine. Code 4 gives 90 degrees, a tip at the right edge.
  const double a = code_ * 22.5 * 3.14159265358979 / 180;
  const QPointF tip(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
  p.setPen(QPen(Qt::blue, 3));
  p.drawLine(c, tip);
}

}  // namespace tv
