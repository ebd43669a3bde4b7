#pragma once
// The alarm-log list without its window: the grid as the reader filled it
// (file order), the order the operator gave it (sorted rows, moved
// columns), grouping, the selection the commands act on, and the printed
// pages and preview pages built from it.
//
// Sorting and column moves permute an index instead of the cells, so a log
// of 100,000 records sorts without copying its texts; the save builds a
// grid in the shown order, and the writer finds the fields by their titles.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "common/list_grid.h"
#include "graph/display_list.h"

namespace tv {

// The rain log's titles, and the look of a new log grid (LogGridInit).
QString rainLogFormat();
void LogGridInit(ListGrid& grid);

class AlarmLogList {
 public:
  static constexpr int kCols = 12;      // 0..5 shown, 6..11 their sort keys
  static constexpr int kShown = 6;

  // The grid the reader fills (AlarmLogRead): rows in file order.
  ListGrid grid;

  // Call after the grid was (re)filled: file order, columns in place.
  void resetOrder();

  int32_t rows() const { return grid.rows(); }
  // The cell at shown row r and column position c.
  QString text(int32_t r, int c) const;
  // The grid column at position c.
  int columnAt(int c) const { return c >= 0 && c < kCols ? colOrder_[size_t(c)] : -1; }

  // ---- selection (Row, RowSel, Col, ColSel) ----
  int32_t Row = 1, RowSel = 1;
  int Col = 0, ColSel = 0;
  int SelectionMode = 2;   // 2 whole columns, 0 free cells
  int MergeCells = 2;
  // A click on column position c in column mode selects the whole column.
  void selectColumn(int c);
  // A left press on shown row r, column position c. In free mode the block
  // of cells starts there, or, with extend (Shift held), runs on from where
  // it started to there. In column mode a Shift press goes on with a block
  // chosen in free mode; any other press selects the column whole.
  void press(int32_t r, int c, bool extend);
  // The button held down over row r, column position c: a block being
  // chosen in free mode runs to there.
  void dragTo(int32_t r, int c);
  // The selection is a block chosen in free mode (not whole columns).
  bool freeBlock() const { return freeBlock_; }

  // ---- commands ----
  // 昇順 / 降順: sorts the selected rows by the key columns of the selected
  // columns (shifting the selection onto them once).
  void sort(bool ascending);
  // 設定 / 解除 of grouping.
  std::array<bool, kCols> MergeCol{};
  void groupSet(int c);
  void groupReset();
  // 範囲選択: free selection of the rows of column c.
  void rangeSelect(int c);
  // A column dragged from position 'from' and dropped on position 'to'
  // moves with its key column; a drop past the shown columns lands on the
  // last one, a press there moves nothing.
  void moveColumn(int from, int to);
  // The rows the range save writes: Row and RowSel in order.
  std::pair<int32_t, int32_t> selectedRows() const;

  // The grid in the shown order (what the saves write).
  ListGrid shownGrid() const;
  // The different texts of grid column 'col' under its title, each once.
  QStringList columnTexts(int col) const;

  // The last printed column: 5 when a column is titled "雨量ﾃﾞｰﾀ", else 4.
  int lastPrintColumn() const;

 private:
  std::vector<int32_t> order_;            // shown row r is grid row order_[r - 1]
  bool freeBlock_ = false;
  std::array<int, kCols> colOrder_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  int32_t gridRow(int32_t r) const;
  // The number a sort orders shown row r, column position c by: the value
  // of its text.
  double sortKey(int32_t r, int c) const;
};

// The printed pages of the whole list (two blocks of up to 64 lines a page),
// on sheets placed by 'paper' (the stored page origin plays no part).
std::vector<DisplayList> alarmLogPrintPages(const AlarmLogList& list, const QString& title,
                                            const PaperPlacement& paper = {});

// One preview page: the two small grids (65 rows of 6 columns each, row 0
// the titles) and the paging state kept by the log window.
class AlarmLogPreview {
 public:
  explicit AlarmLogPreview(const AlarmLogList& list) : list_(list) {}

  int PageNo = 1;
  // LogPageTop(k): first row of page k (entry 0 unused); grows as needed.
  std::vector<int32_t> LogPageTop{0, 1};
  bool nextEnabled = false, frontEnabled = false;
  QString lblTitle, lblPage;
  struct Block {
    bool visible = false;
    std::array<std::array<QString, 6>, 65> cells{};
  };
  std::array<Block, 2> blocks;

  // mnuFilePrintView_Click: page 1.
  void start(const QString& caption);
  // PrintOutView of page PageNo.
  void PrintOutView(const QString& caption);
  void next(const QString& caption);
  void front(const QString& caption);

 private:
  const AlarmLogList& list_;
};

}  // namespace tv
