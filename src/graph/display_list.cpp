// Building display lists and painting them on any QPainter.
#include "graph/display_list.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/seams.h"

namespace tv {

namespace {
bool sameTag(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
}  // namespace

void DisplayList::line(double x1, double y1, double x2, double y2, OleColor color, double penWidth, bool dashed) {
  DisplayItem it;
  it.kind = DisplayItem::Line;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  it.color = color;
  it.penWidth = penWidth;
  it.dashed = dashed;
  items.push_back(std::move(it));
}

void DisplayList::circle(double cx, double cy, double radius, OleColor color, double penWidth, bool dashed) {
  DisplayItem it;
  it.kind = DisplayItem::Circle;
  it.x1 = cx;
  it.y1 = cy;
  it.x2 = radius;
  it.color = color;
  it.penWidth = penWidth;
  it.dashed = dashed;
  items.push_back(std::move(it));
}

void DisplayList::box(double x1, double y1, double x2, double y2, OleColor color, double penWidth, bool dashed) {
  DisplayItem it;
  it.kind = DisplayItem::Box;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  it.color = color;
  it.penWidth = penWidth;
  it.dashed = dashed;
  items.push_back(std::move(it));
}

void DisplayList::fill(double x1, double y1, double x2, double y2, OleColor color, const char* tag, int index) {
  DisplayItem it;
  it.kind = DisplayItem::FilledBox;
  it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
  it.color = color;
  it.tag = tag;
  it.index = index;
  items.push_back(std::move(it));
}

void DisplayList::text(double x, double y, const QString& text, TextAlign align, double points, OleColor color,
                       const char* tag, int index) {
  DisplayItem it;
  it.kind = DisplayItem::Text;
  it.x1 = x, it.y1 = y;
  it.align = align;
  it.fontPoints = points;
  it.color = color;
  it.tag = tag;
  it.index = index;
  it.text = text;
  items.push_back(std::move(it));
}

void DisplayList::label(double x, double y, double boxWidth, const QString& text, TextAlign align, double points,
                        const char* tag, int index, OleColor color) {
  DisplayItem it;
  it.kind = DisplayItem::Text;
  it.x1 = x, it.y1 = y, it.x2 = boxWidth;
  it.align = align;
  it.fontPoints = points;
  it.color = color;
  it.tag = tag;
  it.index = index;
  it.text = text;
  items.push_back(std::move(it));
}

void DisplayList::append(const DisplayList& other, double dx, double dy) {
  items.reserve(items.size() + other.items.size());
  for (DisplayItem it : other.items) {
    it.x1 += dx;
    it.y1 += dy;
    if (it.kind != DisplayItem::Text && it.kind != DisplayItem::Circle) {
      it.x2 += dx;
      it.y2 += dy;
    }
    items.push_back(std::move(it));
  }
}

const DisplayItem* DisplayList::find(const char* tag, int index) const {
  for (const DisplayItem& it : items)
    if (sameTag(it.tag, tag) && (index < 0 || it.index == index)) return &it;
  return nullptr;
}

std::vector<const DisplayItem*> DisplayList::all(DisplayItem::Kind kind) const {
  std::vector<const DisplayItem*> out;
  for (const DisplayItem& it : items)
    if (it.kind == kind) out.push_back(&it);
  return out;
}

std::vector<const DisplayItem*> DisplayList::tagged(const char* tag) const {
  std::vector<const DisplayItem*> out;
  for (const DisplayItem& it : items)
    if (sameTag(it.tag, tag)) out.push_back(&it);
  return out;
}

const DisplayItem* DisplayList::findText(const QString& text) const {
  for (const DisplayItem& it : items)
    if (it.kind == DisplayItem::Text && it.text == text) return &it;
  return nullptr;
}

DisplayList paperSheet(const PaperPlacement& place) {
  DisplayList p;
  p.hasBackground = true;
  p.background = 0xFFFFFF;
  placeOnSheet(p, place);
  return p;
}

void placeOnSheet(DisplayList& p, const PaperPlacement& place) {
  p.width = place.pageWidth;
  p.height = place.pageHeight;
  p.originX = place.printableLeft - place.sclLeft;
  p.originY = place.printableTop - place.sclTop;
}

QPen displayPen(const DisplayItem& it, double dotsPerInch) {
  QPen pen(toQColor(it.color));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  const bool cosmetic = it.penWidth <= 0;
  pen.setCosmetic(cosmetic);
  pen.setWidthF(cosmetic ? std::max(1, it.penDots) : it.penWidth);
  if (it.dashed) {
    // A dash pattern counts in pen widths: in device dots for a thin pen,
    // so it is set from the device's dots per twip to keep its length.
    const double unit = cosmetic ? pen.widthF() * 1440.0 / dotsPerInch : pen.widthF();
    pen.setDashPattern({kDashTwips / unit, kDashGapTwips / unit});
  }
  return pen;
}

QString displayFontFamily() { return QStringLiteral("IPAPGothic"); }

namespace {
int fontPixels(double points) { return std::max(1, static_cast<int>(std::lround(points * 20))); }
}  // namespace

QFont displayFont(const DisplayList& list, double points) {
  QFont font;
  font.setFamilies({list.fontFamily.isEmpty() ? displayFontFamily() : list.fontFamily, QStringLiteral("IPAGothic"),
                    QStringLiteral("Noto Sans CJK JP")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(fontPixels(points));
  return font;
}

namespace {

QRectF textRectOfWidth(const QFontMetricsF& fm, const DisplayItem& it, double w) {
  double x = it.x1;
  if (it.x2 > 0) {
    if (it.align == TextAlign::Right) x = it.x1 + it.x2 - w;
    else if (it.align == TextAlign::Center) x = it.x1 + (it.x2 - w) / 2;
  } else {
    if (it.align == TextAlign::Right) x = it.x1 - w;
    else if (it.align == TextAlign::Center) x = it.x1 - w / 2;
  }
  return QRectF(x, it.y1, w, fm.ascent() + fm.descent());
}

QRectF textRectIn(const QFontMetricsF& fm, const DisplayItem& it) {
  return textRectOfWidth(fm, it, fm.horizontalAdvance(it.text));
}

}  // namespace

QRectF paintedTextRect(const DisplayList& list, const DisplayItem& item) {
  return textRectIn(QFontMetricsF(displayFont(list, item.fontPoints)), item);
}

void fitTableType(std::vector<DisplayList>& pages, std::initializer_list<const char*> tags, double gap) {
  struct Cell {
    size_t page;
    DisplayItem* item;
  };
  std::vector<Cell> cells;
  double points = 0;
  for (size_t p = 0; p < pages.size(); ++p)
    for (DisplayItem& it : pages[p].items) {
      if (it.kind != DisplayItem::Text || it.text.isEmpty()) continue;
      bool inTable = false;
      for (const char* tag : tags) inTable = inTable || sameTag(it.tag, tag);
      if (!inTable) continue;
      cells.push_back({p, &it});
      points = std::max(points, it.fontPoints);
    }
  if (cells.empty()) return;
  // Lines: the cells of one page and one y, in order.
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.page != b.page ? a.page < b.page : a.item->y1 < b.item->y1;
  });
  double pitch = 0;
  for (size_t i = 1; i < cells.size(); ++i)
    if (cells[i].page == cells[i - 1].page && cells[i].item->y1 > cells[i - 1].item->y1) {
      const double d = cells[i].item->y1 - cells[i - 1].item->y1;
      pitch = pitch > 0 ? std::min(pitch, d) : d;
    }
  auto fits = [&](double size) {
    const QFontMetricsF fm(displayFont(pages[cells.front().page], size));
    if (pitch > 0 && fm.ascent() + fm.descent() > pitch) return false;
    // A long log repeats its dates and times: each text is measured once.
    QHash<QString, double> widths;
    auto widthOf = [&](const QString& text) {
      auto found = widths.constFind(text);
      if (found != widths.constEnd()) return *found;
      return *widths.insert(text, fm.horizontalAdvance(text));
    };
    std::vector<QRectF> line;
    auto lineApart = [&]() {
      std::sort(line.begin(), line.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
      for (size_t i = 1; i < line.size(); ++i)
        if (line[i - 1].right() + gap > line[i].left()) return false;
      return true;
    };
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0 && (cells[i].page != cells[i - 1].page || cells[i].item->y1 != cells[i - 1].item->y1)) {
        if (!lineApart()) return false;
        line.clear();
      }
      const DisplayItem& it = *cells[i].item;
      const QRectF r = textRectOfWidth(fm, it, widthOf(it.text));
      if (it.x2 > 0 && r.width() > it.x2) return false;
      line.push_back(r);
    }
    return lineApart();
  };
  // Quarter points down to a floor below which no type can be read.
  constexpr double kStep = 0.25, kFloor = 2.0;
  double size = std::floor(points / kStep) * kStep;
  while (size > kFloor && !fits(size)) size -= kStep;
  for (Cell& c : cells) c.item->fontPoints = size;
}

void fitTableType(DisplayList& page, std::initializer_list<const char*> tags, double gap) {
  std::vector<DisplayList> one{std::move(page)};
  fitTableType(one, tags, gap);
  page = std::move(one.front());
}

namespace {

QRectF boxRect(const DisplayItem& it) {
  return QRectF(QPointF(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                QPointF(std::max(it.x1, it.x2), std::max(it.y1, it.y2)));
}

}  // namespace

void paintDisplayList(QPainter& painter, const DisplayList& list, double dotsPerInch, bool clipLabels) {
  painter.save();
  const double k = dotsPerInch / 1440.0;
  painter.scale(k, k);
  if (list.width > 0 && list.height > 0) {
    painter.setClipRect(QRectF(0, 0, list.width, list.height), Qt::IntersectClip);
    if (list.hasBackground) painter.fillRect(QRectF(0, 0, list.width, list.height), toQColor(list.background));
  }
  painter.translate(list.originX, list.originY);
  if (list.scale != 1) painter.scale(list.scale, list.scale);

  double fontPoints = -1;
  QFontMetricsF fm(painter.font());
  for (const DisplayItem& it : list.items) {
    switch (it.kind) {
      case DisplayItem::Line:
        painter.setPen(displayPen(it, dotsPerInch));
        painter.drawLine(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
        break;
      case DisplayItem::Box:
        painter.setPen(displayPen(it, dotsPerInch));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(boxRect(it));
        break;
      case DisplayItem::FilledBox: {
        // A box of no width or height still shows as a thin line (a month
        // view's hourly bar is one line per hour).
        const QRectF r = boxRect(it);
        if (r.width() <= 0 || r.height() <= 0) {
          QPen pen(toQColor(it.color));
          pen.setCosmetic(true);
          painter.setPen(pen);
          painter.drawLine(r.topLeft(), r.bottomRight());
        } else {
          painter.fillRect(r, toQColor(it.color));
        }
        break;
      }
      case DisplayItem::Circle:
        painter.setPen(displayPen(it, dotsPerInch));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(it.x1, it.y1), it.x2, it.x2);
        break;
      case DisplayItem::Text: {
        if (it.text.isEmpty()) break;
        if (it.fontPoints != fontPoints) {
          painter.setFont(displayFont(list, it.fontPoints));
          fm = QFontMetricsF(painter.font());
          fontPoints = it.fontPoints;
        }
        const QRectF r = textRectIn(fm, it);
        painter.setPen(QPen(toQColor(it.color)));
        if (it.x2 > 0 && clipLabels) {
          // A preview cell shows what fits its box.
          painter.save();
          painter.setClipRect(QRectF(it.x1, r.top(), it.x2, r.height()), Qt::IntersectClip);
          painter.drawText(QPointF(r.left(), it.y1 + fm.ascent()), it.text);
          painter.restore();
        } else {
          painter.drawText(QPointF(r.left(), it.y1 + fm.ascent()), it.text);
        }
        break;
      }
    }
  }
  painter.restore();
}

namespace {

// Measures the texts of a job: one set of metrics per type size, each text
// measured once (a long log repeats its dates, times and values).
class TextMeasure {
 public:
  QRectF rect(const DisplayList& list, const DisplayItem& it) {
    Sized& s = sized(list, it.fontPoints);
    auto found = s.widths.constFind(it.text);
    const double w = found != s.widths.constEnd() ? *found : *s.widths.insert(it.text, s.fm.horizontalAdvance(it.text));
    return textRectOfWidth(s.fm, it, w);
  }

 private:
  struct Sized {
    double points;
    QString family;
    QFontMetricsF fm;
    QHash<QString, double> widths;
  };
  Sized& sized(const DisplayList& list, double points) {
    for (const std::unique_ptr<Sized>& s : sizes_)
      if (s->points == points && s->family == list.fontFamily) return *s;
    sizes_.push_back(std::make_unique<Sized>(Sized{points, list.fontFamily, QFontMetricsF(displayFont(list, points)), {}}));
    return *sizes_.back();
  }
  std::vector<std::unique_ptr<Sized>> sizes_;
};

QRectF boundsOf(const DisplayList& list, TextMeasure& measure) {
  QRectF out;
  auto add = [&out](const QRectF& r) { out = out.isNull() ? r : out.united(r); };
  for (const DisplayItem& it : list.items) {
    const double half = it.penWidth > 0 ? it.penWidth / 2 : 0;
    switch (it.kind) {
      case DisplayItem::Line:
      case DisplayItem::Box:
        add(boxRect(it).adjusted(-half, -half, half, half));
        break;
      case DisplayItem::FilledBox:
        add(boxRect(it));
        break;
      case DisplayItem::Circle: {
        const double r = it.x2 + half;
        add(QRectF(it.x1 - r, it.y1 - r, 2 * r, 2 * r));
        break;
      }
      case DisplayItem::Text:
        if (!it.text.isEmpty()) add(measure.rect(list, it));
        break;
    }
  }
  return out;
}

}  // namespace

QRectF paintedBounds(const DisplayList& list) {
  TextMeasure measure;
  return boundsOf(list, measure);
}

QRectF printableAreaTwips(QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Point);
  const QRectF sheet = layout.fullRect(QPageLayout::Point);
  const QMarginsF least = layout.minimumMargins();
  const QRectF area = sheet.marginsRemoved(least);
  return QRectF(area.left() * 20, area.top() * 20, area.width() * 20, area.height() * 20);
}

void fitPagesToArea(std::vector<DisplayList>& pages, const QRectF& area) {
  if (area.width() <= 0 || area.height() <= 0) return;
  TextMeasure measure;
  std::vector<QRectF> bounds;
  bounds.reserve(pages.size());
  // The largest scale at which each page's drawing fits the area at all.
  double sizeScale = 1;
  for (const DisplayList& p : pages) {
    const QRectF b = boundsOf(p, measure);
    bounds.push_back(b);
    if (b.isNull()) continue;
    if (b.width() > 0) sizeScale = std::min(sizeScale, area.width() / b.width());
    if (b.height() > 0) sizeScale = std::min(sizeScale, area.height() / b.height());
  }
  // The origin at scale s on one axis: where the page puts it, moved
  // inward as far as a drawing that begins before it needs.
  auto inward = [](double origin, double lo, double s, double low) { return std::max(origin, lo - s * low); };
  // Whether every page fits at scale s with its origin only moved inward.
  auto fits = [&](double s) {
    constexpr double kSlack = 1e-6;
    for (size_t i = 0; i < pages.size(); ++i) {
      const QRectF& b = bounds[i];
      if (b.isNull()) continue;
      if (inward(pages[i].originX, area.left(), s, b.left()) + s * b.right() > area.right() + kSlack) return false;
      if (inward(pages[i].originY, area.top(), s, b.top()) + s * b.bottom() > area.bottom() + kSlack) return false;
    }
    return true;
  };
  double s = sizeScale;
  if (!fits(s)) {
    // The largest scale that fits, by halving: the room a page needs grows
    // with its scale.
    double lo = 0, hi = s;
    for (int k = 0; k < 40; ++k) {
      const double mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    s = std::max(lo, sizeScale / 2);
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    DisplayList& p = pages[i];
    const QRectF& b = bounds[i];
    if (b.isNull()) continue;
    p.scale = s;
    // An origin that still leaves too little room moves back just as far as needed.
    auto place = [&](double origin, double lo, double hi, double low, double high) {
      return std::min(inward(origin, lo, s, low), std::max(lo - s * low, hi - s * high));
    };
    p.originX = place(p.originX, area.left(), area.right(), b.left(), b.right());
    p.originY = place(p.originY, area.top(), area.bottom(), b.top(), b.bottom());
  }
}

bool printPages(QPrinter& printer, std::vector<DisplayList> pages, QString* error, const PrintCall& call) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  PrinterSeam& printers = call.printers ? *call.printers : printerSeam();
  const QString notWanted = QStringLiteral("The print system did not take the job in time.");
  if (call.turn && call.turn->late()) return fail(notWanted);
  QString refused;
  if (!printers.admit(printer, &refused)) return fail(refused);
  // What the queue holds before: a job taken back is only one this job made.
  int mark = 0;
  if (!printers.markJobs(printer, &mark, &refused)) return fail(refused);
  // Pages are laid out on the whole sheet: a page layout set since (a print
  // dialog, a page set-up) must not move the device's origin into its margins.
  printer.setFullPage(true);
  fitPagesToArea(pages, printableAreaTwips(printer));
  // Told as failed already: nothing is handed over. A painter that began
  // hands its job over at its end, whatever became of it (aborting the
  // printer does not stop it), so the hand-over is claimed before.
  if (call.turn && !call.turn->beginHandOver()) return fail(notWanted);
  QPainter painter;
  if (!painter.begin(&printer)) return fail(QStringLiteral("The printer could not start the job."));
  const double dpi = printer.resolution();
  QString broken;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0 && !printer.newPage()) {
      broken = QStringLiteral("The printer could not start a new page.");
      break;
    }
    paintDisplayList(painter, pages[i], dpi);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
      broken = QStringLiteral("The printer reported an error.");
      break;
    }
  }
  // The hand-over: the print system is asked several times over.
  const bool ended = painter.end() && printer.printerState() != QPrinter::Error;
  const bool taken = ended && printers.taken(printer, mark, &refused);
  // A job told as failed is taken back from the print system: one with a
  // broken page, one the print system did not take or whose document it
  // did not confirm (a job made before its document failed to follow),
  // still within the hand-over's bound (a print system that does not
  // answer then has the job told as not back), and whatever the print
  // system made of a hand-over whose bound passed meanwhile, once it lets
  // the thread go.
  const bool failed = !taken || !broken.isEmpty();
  if (failed) printers.withdraw(printer, mark);
  const bool inTime = !call.turn || call.turn->endHandOver();
  if (!inTime && !failed) printers.withdraw(printer, mark);
  if (!broken.isEmpty()) return fail(broken);
  if (!inTime) return fail(notWanted);
  if (!ended) return fail(QStringLiteral("The printer could not finish the job."));
  if (!taken) return fail(refused);
  return true;
}

}  // namespace tv
