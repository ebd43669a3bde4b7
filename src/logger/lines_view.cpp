/*
 * Shows a list of lines that other code fills. shown_ is the number of lines the view has been
 * told of; after the list changes, appendNew() or resetAll() must run to bring the two together
 * again.
 */
#include "logger/lines_view.h"

#include <QScrollBar>

namespace tv {

QVariant LinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_ || index.row() >= lines_.size()) return {};
  if (role == Qt::DisplayRole) return lines_.at(index.row());
  return {};
}

void LinesModel::appendNew() {
  const qsizetype n = lines_.size();
  // A shorter list cannot be announced as an insertion, so the model is reset.
  if (n < shown_) {
    resetAll();
    return;
  }
  if (n == shown_) return;
  // The last row is inclusive: growing from 3 to 5 lines inserts rows 3 to 4.
  beginInsertRows({}, static_cast<int>(shown_), static_cast<int>(n - 1));
  shown_ = n;
  endInsertRows();
}

void LinesModel::resetAll() {
  beginResetModel();
  shown_ = lines_.size();
  endResetModel();
}

LinesView::LinesView(const QStringList& lines, QWidget* parent) : QListView(parent), model_(new LinesModel(lines, this)) {
  setModel(model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Q_EMIT topLineChanged(topLine()); });
}

int LinesView::topLine() const {
  const QModelIndex i = indexAt(QPoint(1, 1));
  // With no line under that point the scroll bar's value stands in.
  return i.isValid() ? i.row() : verticalScrollBar()->value();
}

void LinesView::setTopLine(int line) {
  if (line < 0 || line >= model_->rowCount()) return;
  scrollTo(model_->index(line), QAbstractItemView::PositionAtTop);
}

int LinesView::selectedLine() const {
  const QModelIndex i = currentIndex();
  // A current line that is not selected counts as none.
  return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void LinesView::selectLine(int line) {
  if (line < 0 || line >= model_->rowCount()) {
    clearSelection();
    setCurrentIndex({});
    return;
  }
  setCurrentIndex(model_->index(line));
}

}  // namespace tv
