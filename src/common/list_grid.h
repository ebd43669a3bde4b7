#pragma once
// List grids as plain data. A grid keeps the indexing every list of the
// program uses: row 0 is the fixed title row and counts in the row count,
// column 0 the fixed row-number column; data rows are 1, 2, ... Cells hold
// texts and may carry a background colour. A ListGridView shows a grid.
//
// The routines below give a grid the standard look (GridInit) and append
// the rows of the hourly rain list (RainGridAdd) and of the wind averaging
// period list (AnemoGridAdd).
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/colors.h"
#include "platform/datetime.h"

namespace tv {

// The look and behaviour GridInit gives a grid.
struct GridLook {
  bool allowBigSelection = true;
  int scrollBars = 3;        // 0 none, 1 horizontal, 2 vertical, 3 both
  int highLight = 1;         // 0 never, 1 always, 2 only with the focus
  int focusRect = 1;         // 0 none
  int selectionMode = 0;     // 0 free, 1 whole rows, 2 whole columns
  int allowUserResizing = 1; // 0 none
  int gridLinesFixed = 1;    // 1 flat, 2 inset
  int gridLinesUnpopulated = 0;
  int mousePointer = 0;      // 1 arrow
  bool wordWrap = false;
};

class ListGrid {
 public:
  static constexpr OleColor kNoColor = 0xFFFFFFFFu;  // the grid's own background

  ListGrid() = default;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Changes the size; cells outside the new size are dropped, new cells are empty.
  void setRows(int n);
  void setCols(int n);
  // Room for n rows without moving the cells again (a hint, no rows added).
  void reserveRows(int n);
  int fixedRows() const { return rows_ > 0 ? 1 : 0; }
  int fixedCols() const { return cols_ > 0 ? 1 : 0; }

  bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
  // "" outside the grid.
  QString text(int row, int col) const;
  // False (and nothing written) outside the grid.
  bool setText(int row, int col, const QString& text);
  OleColor cellBackColor(int row, int col) const;
  bool setCellBackColor(int row, int col, OleColor color);

  // The titles of row 0 from a format string ("^ 番号 |^   年   |..."):
  // one column per '|'-separated part; a leading '<', '^' or '>' sets the
  // column's alignment (left, centre, right).
  void setFormatString(const QString& format);
  // Alignment of a column: 0 left, 1 centre, 2 right.
  int colAlignment(int col) const;

  // First data row in view.
  int topRow() const { return topRow_; }
  void setTopRow(int row);

  GridLook look;
  // Placement in its window, twips.
  int leftTwips = 0, topTwips = 0, widthTwips = 0, heightTwips = 0;
  bool visible = true;

  // Called after every change (the view refreshes from it).
  std::function<void()> onChange;

  // Frees every cell (rows and columns 0).
  void clear();

 private:
  void changed() {
    if (onChange) onChange();
  }
  int rows_ = 0, cols_ = 0;
  int topRow_ = 1;
  std::vector<QString> cells_;      // row-major
  std::vector<OleColor> colors_;    // row-major, kNoColor when unset
  QVector<int> align_;
};

// Gives a grid its rows, columns, the standard look, and numbers the data
// rows 1 to rows - 1 in column 0.
void GridInit(ListGrid& grid, int32_t rows, int32_t cols);

// Header of the hourly rain list.
QString rainHourListFormat();

// Appends one row of the hourly rain list (row count + 1: number, year
// "YYYY", month "MM", day "DD", hour "00", rain "##0.0"); the grid gains a
// row, scrolls to it and becomes 3565 twips wide when the row did not exist.
// Returns count + 1.
int32_t RainGridAdd(int32_t count, const DateTime& date, int16_t hour, float rain, ListGrid& grid);

// Appends one row of a wind averaging-period list for the period that ends
// at hour:minute of date and lasts interval minutes. Returns count + 1.
int32_t AnemoGridAdd(int32_t count, const DateTime& date, int16_t hour, int16_t minute, int16_t interval, float peak,
                     float average, const QString& direction, ListGrid& grid);

// Headers of the wind averaging-period list, by model.
QString anemoMeaListFormat(int16_t modelCode);

}  // namespace tv
