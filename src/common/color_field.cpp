/*
 * Colours label and box backgrounds through the widget palette, which shows because each
 * constructor turns on automatic background filling. The line shape keeps its colour and applies
 * it at the next paint.
 */
#include "common/color_field.h"

#include <QMouseEvent>
#include <QPainter>

namespace tv {

namespace {
void fill(QWidget* w, OleColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, toQColor(c));
  w->setPalette(p);
}
}  // namespace

ColorLabel::ColorLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  fill(this, back_);
}

void ColorLabel::setBackColor(OleColor c) {
  back_ = c;
  fill(this, c);
}

void ColorLabel::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Q_EMIT doubleClicked();
  QLabel::mouseDoubleClickEvent(e);
}

ColorBox::ColorBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  fill(this, back_);
}

void ColorBox::setBackColor(OleColor c) {
  back_ = c;
  fill(this, c);
}

LineShape::LineShape(QWidget* parent, bool bar) : QWidget(parent), bar_(bar) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::setBorderColor(OleColor c) {
  color_ = c;
  update();
}

void LineShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (bar_) {
    p.fillRect(rect(), toQColor(color_));
    return;
  }
  p.setPen(QPen(toQColor(color_), 1));
  // Without 'bar' the line is one pixel thick and runs along the middle; a square counts as
  // horizontal. A 100 by 4 widget gets y 2, from x 0 to 99, as both end points are drawn.
  if (width() >= height())
    p.drawLine(0, height() / 2, width() - 1, height() / 2);
  else
    p.drawLine(width() / 2, 0, width() / 2, height() - 1);
}

}  // namespace tv
