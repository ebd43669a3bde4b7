#include "common/form_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>

namespace tv {

QFont formFont(double points, bool bold) {
  QFont f = QApplication::font();
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QLabel* formLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
                  double points, bool bold, Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
  l->setFont(formFont(points, bold));
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

void formBackground(QWidget* w, OleColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, toQColor(c));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QLabel* wrappedNote(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

QComboBox* namedList(const QString& name, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  return c;
}

void selectText(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text, Qt::MatchExactly)); }

}  // namespace tv
