#include "support/text_fit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

#include "graph/display_list.h"

namespace tvtest {

namespace {

// Where a widget sits: its window's class and the object names down to it.
QString where(const QWidget* w, const QWidget* root) {
  QStringList names;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    if (p == root) break;
  }
  return names.join(u'/');
}

QString fault(const QWidget* w, const QWidget* root, const QString& text, int needs, int room) {
  return QStringLiteral("%1: \"%2\" needs %3 px, has %4 px").arg(where(w, root), text).arg(needs).arg(room);
}

// Shown unless hidden by code; a page of a stack is shown when the operator
// turns to it.
bool shown(const QWidget* w, const QWidget* root) {
  for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
    if (p->isWindow()) return false;
    if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget())) return false;
  }
  return true;
}

QList<QWidget*> shownWidgets(QWidget* root) {
  QList<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (shown(w, root)) out << w;
  return out;
}

// The horizontal stretch of 'local' (widget coordinates) that the widget's
// containers leave in sight, in the widget's coordinates.
QRect clipped(const QWidget* w, const QWidget* root, QRect local) {
  QRect r = local.intersected(w->rect());
  QPoint offset(0, 0);
  for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
    offset += p->pos();
    const QWidget* parent = p->parentWidget();
    if (!parent) break;
    const QRect inParent = r.translated(offset).intersected(parent->rect());
    r = inParent.translated(-offset);
  }
  return r;
}

// A text's width as drawn: lines measured one by one, '&' marking a
// mnemonic where the control shows it so; a part of a pixel counts whole
// (a display that places glyphs at fractions of a pixel needs it).
int textWidth(const QFont& font, const QString& text, bool mnemonic = false) {
  return qCeil(QFontMetricsF(font).size(mnemonic ? Qt::TextShowMnemonic : 0, text).width());
}

// Checks that a text of width 'needs' placed by 'align' inside 'room'
// (widget coordinates) is in room and in sight.
void checkRoom(QStringList& out, const QWidget* w, const QWidget* root, const QString& text, int needs, QRect room,
               Qt::Alignment align) {
  if (needs > room.width()) {
    out << fault(w, root, text, needs, room.width());
    return;
  }
  const QRect at = QStyle::alignedRect(w->layoutDirection(), align & Qt::AlignHorizontal_Mask,
                                       QSize(needs, 1), QRect(room.left(), room.top(), room.width(), 1));
  const QRect seen = clipped(w, root, QRect(at.left(), w->height() / 2, at.width(), 1));
  if (seen.width() < at.width())
    out << fault(w, root, text, needs, seen.width()) + QStringLiteral(" (its container cuts it)");
}

// The rectangle a label's text is drawn in (widget coordinates).
QRect labelTextRoom(const QLabel* l) {
  QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  int m = l->indent();
  if (m < 0 && l->frameWidth()) m = l->fontMetrics().horizontalAdvance(u'x') / 2 - l->margin();
  if (m > 0) {
    const int h = QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignLeft) cr.setLeft(cr.left() + m);
    if (h & Qt::AlignRight) cr.setRight(cr.right() - m);
  }
  return cr;
}

bool plainLabel(const QLabel* l) {
  if (l->text().isEmpty() || l->wordWrap()) return false;
  if (l->textFormat() == Qt::RichText) return false;
  if (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) return false;
  return true;
}

void checkLabel(QStringList& out, const QLabel* l, const QWidget* root) {
  if (!plainLabel(l)) return;
  checkRoom(out, l, root, l->text(), textWidth(l->font(), l->text(), l->buddy() != nullptr), labelTextRoom(l),
            l->alignment());
}

void checkButton(QStringList& out, const QAbstractButton* b, const QWidget* root) {
  if (b->text().isEmpty() || qobject_cast<const QToolButton*>(b)) return;
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  QStyle::SubElement contents;
  if (qobject_cast<const QCheckBox*>(b)) {
    contents = QStyle::SE_CheckBoxContents;
  } else if (qobject_cast<const QRadioButton*>(b)) {
    contents = QStyle::SE_RadioButtonContents;
  } else if (auto* p = qobject_cast<const QPushButton*>(b)) {
    contents = QStyle::SE_PushButtonContents;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
  } else {
    return;
  }
  QRect room = b->style()->subElementRect(contents, &opt, b);
  if (!b->icon().isNull()) room.setLeft(room.left() + b->iconSize().width() + 4);
  const Qt::Alignment align = contents == QStyle::SE_PushButtonContents ? Qt::AlignHCenter : Qt::AlignLeft;
  checkRoom(out, b, root, b->text(), textWidth(b->font(), b->text(), true), room, align);
}

// A closed list shows its current entry in the edit field the style leaves
// beside the drop arrow (drawn a pixel in from each side); every entry may
// become the current one.
void checkCombo(QStringList& out, const QComboBox* c, const QWidget* root) {
  if (c->isEditable() || c->count() == 0) return;
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = false;
  opt.frame = c->hasFrame();
  opt.subControls = QStyle::SC_All;
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  const QRect room = field.adjusted(1, 0, -1, 0);
  for (int i = 0; i < c->count(); ++i) {
    const QString t = c->itemText(i);
    if (t.isEmpty()) continue;
    const int before = int(out.size());
    checkRoom(out, c, root, t, textWidth(c->font(), t), room, Qt::AlignLeft);
    if (out.size() > before) {
      out.back() += QStringLiteral(" (entry %1 of %2)").arg(i).arg(c->count());
      // One cut entry tells the list's fault; more would repeat it.
      if (i + 1 < c->count()) out.back() += QStringLiteral(", and maybe others");
      break;
    }
  }
}

void checkGroupBox(QStringList& out, const QGroupBox* g, const QWidget* root) {
  if (g->title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(g);
  opt.text = g->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = g->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
  if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
  const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
  const int needs = textWidth(g->font(), g->title(), true);
  const QRect room = label.intersected(g->rect());
  if (label.left() < 0 || label.right() > g->rect().right() || room.width() < needs)
    out << fault(g, root, g->title(), needs, room.width());
}

void checkHeader(QStringList& out, const QHeaderView* h, const QWidget* root) {
  const QAbstractItemModel* m = h->model();
  if (!m) return;
  const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int logical = 0; logical < h->count(); ++logical) {
    if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0) continue;
    const QString t = m->headerData(logical, h->orientation(), Qt::DisplayRole).toString();
    if (t.isEmpty()) continue;
    QFont f = h->font();
    if (const QVariant v = m->headerData(logical, h->orientation(), Qt::FontRole); v.canConvert<QFont>())
      f = v.value<QFont>().resolve(f);
    const int needs = textWidth(f, t);
    // The style draws a heading inside the section less its margins.
    const int room = (h->orientation() == Qt::Horizontal ? h->sectionSize(logical) : h->width()) - 2 * margin;
    if (needs > room)
      out << fault(h, root, t, needs, room) + QStringLiteral(" (column %1)").arg(logical);
  }
}

// A read-only text box shows a text of the program's (an editable one
// scrolls the operator's text).
void checkLineEdit(QStringList& out, const QLineEdit* e, const QWidget* root) {
  if (!e->isReadOnly() || e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return;
  if (qobject_cast<const QComboBox*>(e->parentWidget())) return;
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.rect = e->contentsRect();
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
  const QMargins tm = e->textMargins();
  room = room.marginsRemoved(tm).adjusted(2, 0, -2, 0);   // the line edit's own margin
  checkRoom(out, e, root, e->text(), textWidth(e->font(), e->text()), room, e->alignment());
}

}  // namespace

QStringList cutTexts(QWidget* root) {
  // The layouts settle as the event loop lets them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QStringList out;
  for (QWidget* w : shownWidgets(root)) {
    if (auto* l = qobject_cast<QLabel*>(w)) checkLabel(out, l, root);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) checkButton(out, b, root);
    else if (auto* c = qobject_cast<QComboBox*>(w)) checkCombo(out, c, root);
    else if (auto* h = qobject_cast<QHeaderView*>(w)) checkHeader(out, h, root);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) checkLineEdit(out, e, root);
    if (auto* g = qobject_cast<QGroupBox*>(w)) checkGroupBox(out, g, root);
  }
  return out;
}

QStringList overlappingLabels(QWidget* root) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  struct Placed {
    const QLabel* label;
    QRect rect;   // painted text, in root coordinates
  };
  std::vector<Placed> placed;
  for (QWidget* w : shownWidgets(root)) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l || !plainLabel(l)) continue;
    const QFontMetrics fm(l->font());
    const QRect room = labelTextRoom(l);
    const QSize size(textWidth(l->font(), l->text(), l->buddy() != nullptr), fm.ascent());
    // The glyphs' body: the line's height less its descent and leading.
    QRect r = QStyle::alignedRect(l->layoutDirection(), l->alignment(), QSize(size.width(), fm.height()), room);
    r.setHeight(size.height());
    r = clipped(l, root, r);
    if (r.isEmpty()) continue;
    placed.push_back({l, QRect(l->mapTo(root, r.topLeft()), r.size())});
  }
  QStringList out;
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j)
      if (placed[i].rect.intersects(placed[j].rect))
        out << QStringLiteral("%1 \"%2\" overlaps %3 \"%4\"")
                   .arg(where(placed[i].label, root), placed[i].label->text(), where(placed[j].label, root),
                        placed[j].label->text());
  return out;
}

QStringList textFaults(QWidget* root) { return cutTexts(root) + overlappingLabels(root); }

QStringList displayListTextFaults(const tv::DisplayList& list, const QString& name, bool labelsClip) {
  QStringList out;
  std::vector<std::pair<const tv::DisplayItem*, QRectF>> texts;
  for (const tv::DisplayItem* it : list.all(tv::DisplayItem::Text)) {
    if (it->text.trimmed().isEmpty()) continue;
    const QRectF r = tv::paintedTextRect(list, *it);
    const QString what = QStringLiteral("%1: \"%2\"").arg(name, it->text);
    if (labelsClip && it->x2 > 0 && r.width() > it->x2 + 0.5)
      out << what + QStringLiteral(" needs %1 twips, its box has %2").arg(r.width()).arg(it->x2);
    if (list.width > 0 && list.height > 0) {
      const QRectF surface(-list.originX, -list.originY, list.width, list.height);
      if (!surface.contains(r)) out << what + QStringLiteral(" leaves the surface");
    }
    texts.emplace_back(it, r);
  }
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      // The glyphs' body: a line's descent may touch the next line's top.
      const auto body = [&](const std::pair<const tv::DisplayItem*, QRectF>& t) {
        QRectF r = t.second;
        r.setBottom(r.bottom() - r.height() / 5);
        return r;
      };
      if (body(texts[i]).intersects(body(texts[j])))
        out << QStringLiteral("%1: \"%2\" overlaps \"%3\"").arg(name, texts[i].first->text, texts[j].first->text);
    }
  return out;
}

}  // namespace tvtest
