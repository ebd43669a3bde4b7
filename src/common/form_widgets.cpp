/*
 * Builds labels and lists at positions given in twips and widens those whose text would be cut
 * off. Fitting compares the measured text with the room the style or the label's own settings
 * leave for it. It therefore has to follow the setting of font, entries and size, and nothing
 * repeats it when one of these changes later. A closed list first gets a style with a narrower
 * arrow and is resized only for what is still missing.
 */
#include "common/form_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>

namespace tv {

void placeTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsRect(left, top, width, height));
}

QFont programFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPointSizeF(9);
  return font;
}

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
  l->setGeometry(twipsRect(left, top, width, height));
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

// findText gives -1 for a text that is not in the list, and index -1 clears the selection instead
// of keeping the old one.
void selectText(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text, Qt::MatchExactly)); }

namespace {

// The application's style with a narrower drop arrow on closed lists: the
// room the arrow gives up goes to the text.
class NarrowArrowStyle : public QProxyStyle {
 public:
  // Pixels of the narrower arrow (its separator line included).
  static constexpr int kArrow = 13;

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
    if (cc != CC_ComboBox || (sc != SC_ComboBoxArrow && sc != SC_ComboBoxEditField)) return r;
    const QRect arrow = QProxyStyle::subControlRect(cc, opt, SC_ComboBoxArrow, w);
    // Arrow and edit field are moved by the same amount, so they still meet. A 20 pixel arrow has
    // 7 to spare: its left edge and the field's right edge both move 7 to the right, mirrored for
    // right-to-left. An arrow of 13 pixels or less stays as it is.
    const int spare = arrow.width() - kArrow;
    if (spare <= 0) return r;
    const bool rtl = opt->direction == Qt::RightToLeft;
    if (sc == SC_ComboBoxArrow)
      rtl ? r.setRight(r.right() - spare) : r.setLeft(r.left() + spare);
    else
      rtl ? r.setLeft(r.left() - spare) : r.setRight(r.right() + spare);
    return r;
  }
};

QStyle* narrowArrowStyle() {
  // One style serves all fitted lists, because a widget does not own the style it is given. The
  // application owns it; once it is deleted the pointer turns null, and the next call makes a new
  // one.
  static QPointer<QStyle> style;
  if (!style) {
    style = new NarrowArrowStyle;
    style->setParent(qApp);
  }
  return style;
}

// A text's width in whole pixels, a part of a pixel counting whole (glyphs
// may be placed at fractions of a pixel).
int textPixels(const QFont& font, const QString& text) {
  return qCeil(QFontMetricsF(font).size(0, text).width());
}

int widestEntry(const QComboBox* c) {
  int widest = 0;
  for (int i = 0; i < c->count(); ++i) widest = std::max(widest, textPixels(c->font(), c->itemText(i)));
  return widest;
}

}  // namespace

int closedListTextRoom(const QComboBox* c) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  opt.frame = c->hasFrame();
  opt.subControls = QStyle::SC_All;
  return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
}

void fitClosedList(QComboBox* c) {
  const int widest = widestEntry(c);
  if (widest <= closedListTextRoom(c)) return;
  c->setStyle(narrowArrowStyle());
  // The room is measured again because the new style has changed it. With a widest entry of 90 and
  // room for 80, an arrow giving up 5 leaves 5 missing, and the box grows by those.
  if (const int missing = widest - closedListTextRoom(c); missing > 0) c->resize(c->width() + missing, c->height());
}

void fitLabelTo(QLabel* l, const QString& widest) {
  const QFontMetrics fm(l->font());
  int indent = l->indent();
  // A negative indent lets QLabel choose: half the width of an x less the margin when framed,
  // otherwise none. The same sum is made here so that the room matches what the label really
  // leaves.
  if (indent < 0 && l->frameWidth()) indent = fm.horizontalAdvance(u'x') / 2 - l->margin();
  const int room = l->contentsRect().width() - 2 * l->margin() - std::max(indent, 0);
  const int missing = textPixels(l->font(), widest) - room;
  if (missing <= 0) return;
  QRect g = l->geometry();
  const Qt::Alignment h = l->alignment() & Qt::AlignHorizontal_Mask;
  // For centred text the halves are rounded so that they never fall short: 4 missing pixels move
  // the left edge by 2 and the right by 3.
  if (h & Qt::AlignRight)
    g.setLeft(g.left() - missing);
  else if (h & Qt::AlignHCenter)
    g.adjust(-(missing + 1) / 2, 0, missing / 2 + 1, 0);
  else
    g.setRight(g.right() + missing);
  l->setGeometry(g);
}

}  // namespace tv
