#pragma once
// Shows a ListGrid: row 0 as the column titles, column 0 in the look of a
// fixed column, data rows below. The view follows the grid's changes
// (coalesced into one refresh per pass of the event loop; rows added at the
// end are inserted, not reloaded; a list its window hides catches up when it
// is shown), its placement, visibility and top row.
#include <QAbstractTableModel>
#include <QTableView>

#include "common/list_grid.h"

namespace tv {

class ListGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListGridModel(ListGrid& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // Re-reads the whole grid.
  void reload();
  // Catches up with the grid: rows added at the end are inserted, cells
  // refreshed; anything more (fewer rows, moved rows or columns) reloads.
  void update();

 private:
  ListGrid& grid_;
  // What the view was last told.
  int rows_ = 0, cols_ = 0;
  uint64_t layoutChanges_ = 0;
};

class ListGridView : public QTableView {
  Q_OBJECT
 public:
  ListGridView(ListGrid& grid, QWidget* parent = nullptr);
  ~ListGridView() override;
  // Applies the grid's contents, look, placement and top row now.
  void sync();
  ListGrid& grid() { return grid_; }

 private:
  void scheduleSync();
  ListGrid& grid_;
  ListGridModel* model_;
  bool pending_ = false;
};

}  // namespace tv
