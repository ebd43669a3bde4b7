#include "common/list_grid_view.h"

#include <QHeaderView>
#include <QTimer>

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
  if (!isVisible()) return;
  resizeColumnsToContents();
  if (grid_.rows() > 1) scrollTo(model_->index(std::max(0, grid_.topRow() - 1), 0), PositionAtTop);
}

}  // namespace tv
