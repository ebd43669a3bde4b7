#pragma once
// Shows a ListGrid: row 0 as the column titles, column 0 in the look of a
// fixed column, data rows below. The view follows the grid's changes
// (coalesced into one refresh per pass of the event loop; rows added at the
// end are inserted, not reloaded; a list its window hides catches up when it
// is shown), its placement, visibility and top row.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <vector>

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

// Column widths, in twips, that a format string's titles give a list: each
// column in proportion to its title with the blanks around it (a full-width
// character counting as two half-width ones) plus a cell margin, the columns
// together spanTwips wide.
std::vector<int> formatColumnWidths(const QString& format, int spanTwips);

// The widths, keeping their total, with every column wide enough for its
// texts in the view's font (texts[c]: column c's title first, then the
// widest texts its cells hold): a column short of room takes it from the
// columns with room to spare. When the texts need more than the total, the
// total is shared in proportion to what each column needs.
std::vector<int> fitColumnWidths(const QTableView& view, const std::vector<int>& widthsTwips,
                                 const std::vector<QStringList>& texts);

// Gives a list view fixed column widths and one height for every row, the
// title row included, all in twips, and cells that keep their texts a pixel
// from their sides, as a grid does. Column edges are rounded to whole
// pixels, so the columns together take the pixels of their total.
void setListSizesTwips(QTableView& view, const std::vector<int>& colWidthsTwips, int rowHeightTwips);

// Gives a list view fixed column widths in twips (rounded at the column
// edges, as above) and cells that keep their texts a pixel from their
// sides; the rows keep their heights.
void setColumnWidthsTwips(QTableView& view, const std::vector<int>& colWidthsTwips);

}  // namespace tv
