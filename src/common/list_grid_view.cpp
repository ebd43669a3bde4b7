#include "common/list_grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <numeric>

namespace tv {

ListGridModel::ListGridModel(ListGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

int ListGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row() + 1;
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return grid_.text(r, c);
    case Qt::TextAlignmentRole: {
      int a = grid_.colAlignment(c);
      return QVariant::fromValue(Qt::AlignVCenter | (a == 0 ? Qt::AlignLeft : a == 1 ? Qt::AlignHCenter : Qt::AlignRight));
    }
    case Qt::BackgroundRole: {
      OleColor col = grid_.cellBackColor(r, c);
      if (col != ListGrid::kNoColor) return toQColor(col);
      if (c == 0) return toQColor(kButtonFace);
      return {};
    }
    default:
      return {};
  }
}

QVariant ListGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return grid_.text(0, section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

void ListGridModel::reload() {
  beginResetModel();
  rows_ = std::max(0, grid_.rows() - 1);
  cols_ = grid_.cols();
  layoutChanges_ = grid_.layoutChanges();
  endResetModel();
}

void ListGridModel::update() {
  const int rows = std::max(0, grid_.rows() - 1);
  if (grid_.layoutChanges() != layoutChanges_ || grid_.cols() != cols_ || rows < rows_) {
    reload();
    return;
  }
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  }
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

ListGridView::ListGridView(ListGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new ListGridModel(grid, this)) {
  model_->reload();
  setModel(model_);
  verticalHeader()->setVisible(false);
  // Rows all keep one height: a fixed size spares the header any work per
  // row when many rows arrive at once.
  verticalHeader()->setDefaultSectionSize(18);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  setCornerButtonEnabled(false);
  grid_.onChange = [this] { scheduleSync(); };
  sync();
}

ListGridView::~ListGridView() { grid_.onChange = nullptr; }

void ListGridView::scheduleSync() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] { sync(); });
}

void ListGridView::sync() {
  pending_ = false;
  // A list its window hides is not drawn: the view catches up with the rows
  // when the list is shown again (the window syncs it then), not on every
  // pass of a long load.
  const bool hidden = parentWidget() && !grid_.visible;
  if (!hidden) model_->update();
  const GridLook& l = grid_.look;
  setSelectionBehavior(l.selectionMode == 1 ? SelectRows : l.selectionMode == 2 ? SelectColumns : SelectItems);
  setSelectionMode(SingleSelection);
  setHorizontalScrollBarPolicy((l.scrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy((l.scrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  horizontalHeader()->setSectionResizeMode(l.allowUserResizing ? QHeaderView::Interactive : QHeaderView::Fixed);
  setWordWrap(l.wordWrap);
  setShowGrid(true);
  setFocusPolicy(Qt::StrongFocus);
  if (grid_.widthTwips > 0 && grid_.heightTwips > 0)
    setGeometry(twipsToPixels(grid_.leftTwips), twipsToPixels(grid_.topTwips), twipsToPixels(grid_.widthTwips),
                twipsToPixels(grid_.heightTwips));
  if (parentWidget()) setVisible(grid_.visible);
  if (!grid_.colWidthsTwips.empty()) {
    // The widths its owner gave the list, whatever the texts.
    setColumnWidthsTwips(*this, grid_.colWidthsTwips);
    if (grid_.titleHeightTwips > 0) horizontalHeader()->setFixedHeight(std::max(1, twipsToPixels(grid_.titleHeightTwips)));
  }
  if (grid_.rowHeightTwips > 0) {
    const int rowHeight = std::max(1, twipsToPixels(grid_.rowHeightTwips));
    if (verticalHeader()->defaultSectionSize() != rowHeight) {
      verticalHeader()->setMinimumSectionSize(1);
      verticalHeader()->setDefaultSectionSize(rowHeight);
    }
  }
  if (!isVisible()) return;
  if (grid_.colWidthsTwips.empty()) resizeColumnsToContents();
  if (grid_.rows() > 1) scrollTo(model_->index(std::max(0, grid_.topRow() - 1), 0), PositionAtTop);
}

// ---------------------------------------------------------------- sizes

namespace {

// Width of a title in half-width characters: ASCII and half-width kana
// count one, everything else two.
int halfWidthUnits(const QString& title) {
  int n = 0;
  for (const QChar c : title) {
    const char16_t u = c.unicode();
    n += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
  }
  return n;
}

// The room a cell keeps either side of its text: in half-width characters
// for the widths of a format string, in pixels as the cells are drawn.
constexpr int kCellMarginUnits = 2;
constexpr int kCellTextMargin = 1;
// A cell's room beside its text: the margins, the grid line and a pixel for
// a text whose width is not a whole pixel.
constexpr int kCellRoom = 2 * kCellTextMargin + 2;

// Splits span in proportion to the weights; each edge is rounded, so the
// parts add up to the span exactly.
std::vector<int> spread(const std::vector<int>& weights, int span) {
  const int64_t total = std::accumulate(weights.begin(), weights.end(), int64_t{0});
  std::vector<int> parts;
  int64_t before = 0;
  int edge = 0;
  for (int w : weights) {
    before += w;
    const int next = total > 0 ? static_cast<int>((span * before + total / 2) / total) : 0;
    parts.push_back(next - edge);
    edge = next;
  }
  return parts;
}

// Cells drawn as a grid draws them: the text a pixel from the cell's sides,
// so the columns of a list sized in twips show their texts whole.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QRect r = opt.rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(r, static_cast<int>(opt.displayAlignment), opt.fontMetrics.elidedText(text, opt.textElideMode, r.width()));
    p->restore();
  }
};

}  // namespace

std::vector<int> formatColumnWidths(const QString& format, int spanTwips) {
  std::vector<int> units;
  for (QString part : format.split(u'|')) {
    if (!part.isEmpty() && (part[0] == u'<' || part[0] == u'^' || part[0] == u'>')) part.remove(0, 1);
    units.push_back(halfWidthUnits(part) + kCellMarginUnits);
  }
  return spread(units, spanTwips);
}

std::vector<int> fitColumnWidths(const QTableView& view, const std::vector<int>& widthsTwips,
                                 const std::vector<QStringList>& texts) {
  const QFontMetrics cells = view.fontMetrics(), titles = view.horizontalHeader()->fontMetrics();
  const int titleRoom = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &view) + 1;
  std::vector<int> need;
  for (size_t c = 0; c < widthsTwips.size(); ++c) {
    int px = 0;
    const QStringList none;
    const QStringList& t = c < texts.size() ? texts[c] : none;
    for (qsizetype i = 0; i < t.size(); ++i)
      px = std::max(px, i == 0 ? titles.horizontalAdvance(t[i]) + titleRoom
                               : cells.horizontalAdvance(t[i]) + kCellRoom);
    need.push_back(pixelsToTwips(px));
  }
  const int total = std::accumulate(widthsTwips.begin(), widthsTwips.end(), 0);
  if (std::accumulate(need.begin(), need.end(), 0) >= total) return spread(need, total);
  // Columns short of room take it from those with room to spare, in
  // proportion to what each spares.
  std::vector<int> spare;
  int missing = 0;
  for (size_t c = 0; c < need.size(); ++c) {
    missing += std::max(0, need[c] - widthsTwips[c]);
    spare.push_back(std::max(0, widthsTwips[c] - need[c]));
  }
  const std::vector<int> cut = spread(spare, missing);
  std::vector<int> widths;
  for (size_t c = 0; c < need.size(); ++c) widths.push_back(std::max(widthsTwips[c], need[c]) - cut[c]);
  return widths;
}

void setColumnWidthsTwips(QTableView& view, const std::vector<int>& colWidthsTwips) {
  if (!dynamic_cast<GridCellDelegate*>(view.itemDelegate())) view.setItemDelegate(new GridCellDelegate(&view));
  QHeaderView* h = view.horizontalHeader();
  h->setMinimumSectionSize(1);
  h->setSectionResizeMode(QHeaderView::Fixed);
  int twips = 0, edge = 0;
  for (size_t c = 0; c < colWidthsTwips.size() && static_cast<int>(c) < h->count(); ++c) {
    twips += colWidthsTwips[c];
    const int next = twipsToPixels(twips);
    if (h->sectionSize(static_cast<int>(c)) != next - edge) h->resizeSection(static_cast<int>(c), next - edge);
    edge = next;
  }
}

void setListSizesTwips(QTableView& view, const std::vector<int>& colWidthsTwips, int rowHeightTwips) {
  setColumnWidthsTwips(view, colWidthsTwips);
  QHeaderView* h = view.horizontalHeader();
  const int rowHeight = std::max(1, twipsToPixels(rowHeightTwips));
  h->setFixedHeight(rowHeight);
  QHeaderView* v = view.verticalHeader();
  v->setMinimumSectionSize(1);
  v->setSectionResizeMode(QHeaderView::Fixed);
  v->setDefaultSectionSize(rowHeight);
}

}  // namespace tv
