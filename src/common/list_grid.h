#pragma once
// List grids as plain data. A grid keeps the indexing every list of the
// program uses: row 0 is the fixed title row and counts in the row count,
// column 0 the fixed row-number column; data rows are 1, 2, ... Cells are
// read and written as texts and may carry a background colour; the lists
// of many rows write typed cells, which keep a compact value and make their
// text when read. A ListGridView shows a grid.
//
// The routines below give a grid the standard look (GridInit) and append
// the rows of the hourly rain list (RainGridAdd) and of the wind averaging
// period list (AnemoGridAdd).
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <unordered_map>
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

// What a cell holds. Typed cells keep a small value and make their text
// when read; a text written into any cell is kept as written.
enum class CellKind : uint8_t {
  Empty,     // nothing typed in the column yet
  Text,      // texts only
  Number,    // a whole number, as is ("1", "87600")
  Year,      // a year, four digits ("2004")
  TwoDigit,  // a number two digits wide when 0 to 99 ("05"), otherwise as is
  Date,      // a day, "yyyy/MM/dd"
  Clock,     // minutes of the day, "HH:NN"
  Value,     // a single, "##0.0"
  Name,      // one of the grid's names (direction names), as written
};

// Contiguous cells of a trivial type that start as zero bytes. Large blocks
// come zeroed from the system, so room held for rows costs nothing until
// the rows are written.
template <typename T>
class ZeroArray {
 public:
  ZeroArray() = default;
  ZeroArray(const ZeroArray&) = delete;
  ZeroArray& operator=(const ZeroArray&) = delete;
  ZeroArray(ZeroArray&& o) noexcept : p_(o.p_), n_(o.n_) { o.p_ = nullptr, o.n_ = 0; }
  ZeroArray& operator=(ZeroArray&& o) noexcept {
    swap(o);
    return *this;
  }
  ~ZeroArray() { std::free(p_); }
  // n zeroed cells (the old ones dropped).
  explicit ZeroArray(size_t n) { resize(n); }
  // Keeps the first cells; new cells are zero.
  void resize(size_t n) {
    if (n == n_) return;
    T* p = n ? static_cast<T*>(std::calloc(n, sizeof(T))) : nullptr;
    if (n && !p) throw std::bad_alloc();
    if (p_ && p) std::memcpy(p, p_, std::min(n, n_) * sizeof(T));
    std::free(p_);
    p_ = p;
    n_ = n;
  }
  void swap(ZeroArray& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
  }
  T* data() { return p_; }
  const T* data() const { return p_; }
  T& operator[](size_t i) { return p_[i]; }
  const T& operator[](size_t i) const { return p_[i]; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }

 private:
  T* p_ = nullptr;
  size_t n_ = 0;
};

// Rows are stored column by column in contiguous arrays that grow
// geometrically: a typed column holds 2 or 4 bytes a row, a coloured column
// 4 more. A text written into a typed column is kept as that cell's own
// text; a column that mostly holds texts keeps them as texts.
class ListGrid {
 public:
  static constexpr OleColor kNoColor = 0xFFFFFFFFu;  // the grid's own background

  ListGrid() = default;

  int rows() const { return rows_; }
  int cols() const { return static_cast<int>(cols_.size()); }
  // Changes the size; cells outside the new size are dropped, new cells are empty.
  void setRows(int n) {
    if (n > rows_ && n <= capRows_) {  // rows added within the room held: nothing to move or clear
      rows_ = n;
      changed();
      return;
    }
    resize(n);
  }
  void setCols(int n);
  // Room for n rows without moving the cells again (a hint, no rows added).
  // Room grows by half at least, so a list that asks for one row more
  // after each row moves its cells a few times, not once a row.
  void reserveRows(int n);
  // The rows there is room for.
  int capacity() const { return capRows_; }
  int fixedRows() const { return rows_ > 0 ? 1 : 0; }
  int fixedCols() const { return cols_.empty() ? 0 : 1; }

  bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols(); }
  // "" outside the grid.
  QString text(int row, int col) const;
  // False (and nothing written) outside the grid.
  bool setText(int row, int col, const QString& text);
  OleColor cellBackColor(int row, int col) const;
  bool setCellBackColor(int row, int col, OleColor color) {
    if (contains(row, col)) {
      Column& c = cols_[static_cast<size_t>(col)];
      if (!c.colors.empty()) {
        c.colors[static_cast<size_t>(row)] = ~color;
        changed();
        return true;
      }
    }
    return setCellBackColorSlow(row, col, color);
  }

  // Typed cells (the text they show is under CellKind). A column takes the
  // kind of its first typed cell; a value of another kind, or one the
  // column cannot hold, is kept as its text. False outside the grid.
  bool setNumber(int row, int col, int32_t v) { return setTyped(row, col, CellKind::Number, encodeInt(v, 4), v); }
  bool setYear(int row, int col, int year) { return setTyped(row, col, CellKind::Year, encodeInt(year, 2), year); }
  bool setTwoDigit(int row, int col, int v) { return setTyped(row, col, CellKind::TwoDigit, encodeInt(v, 2), v); }
  bool setDate(int row, int col, const DateTime& day);
  bool setClock(int row, int col, int minutes) {
    return setTyped(row, col, CellKind::Clock, minutes >= 0 && minutes < 1440 ? encodeInt(minutes, 2) : 0, minutes);
  }
  bool setValue(int row, int col, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Two NaNs the column cannot hold are kept as their text.
    return bits < 0xFFFFFFFEu ? setTyped(row, col, CellKind::Value, bits + 2, 0) : setUnheldValue(row, col, v);
  }
  bool setName(int row, int col, const QString& name);
  // The place of a name in the grid's table of names, added when new; -1
  // for an empty name (an empty cell). For nameCell.
  int nameIndex(const QString& name);

  // A typed cell for setRow: the value as the single writes above take it.
  struct Cell {
    CellKind kind;
    uint32_t e;      // the stored form; kEmpty when the column cannot hold it
    int64_t shown;   // the value, for its text when the column cannot hold it
    float value;     // Value cells
  };
  static Cell numberCell(int32_t v) { return {CellKind::Number, encodeInt(v, 4), v, 0}; }
  static Cell yearCell(int year) { return {CellKind::Year, encodeInt(year, 2), year, 0}; }
  static Cell twoDigitCell(int v) { return {CellKind::TwoDigit, encodeInt(v, 2), v, 0}; }
  static Cell dateCell(int64_t days) { return {CellKind::Date, encodeInt(days, 4), days, 0}; }
  static Cell clockCell(int minutes) {
    return {CellKind::Clock, minutes >= 0 && minutes < 1440 ? encodeInt(minutes, 2) : kEmpty, minutes, 0};
  }
  // The name at 'index' of nameIndex (in a column of another kind, its
  // text); -1 an empty cell.
  static Cell nameCell(int index) {
    return {CellKind::Name, index < 0 ? kEmpty : static_cast<uint32_t>(index) + 2, 0, 0};
  }
  // The text of a clock cell of 'minutes' (0 to 1439): "HH:NN".
  static QString clockText(int minutes);
  static Cell valueCell(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {CellKind::Value, bits < 0xFFFFFFFEu ? bits + 2 : kEmpty, 0, v};
  }
  // Writes cells first, first + 1, ... of a row as the single writes would,
  // one after the other, as one change. False when any cell lies outside
  // the grid (the cells inside are written).
  template <size_t N>
  bool setRow(int row, int first, const Cell (&cells)[N]) {
    if (row >= 0 && row < rows_ && first >= 0 && static_cast<size_t>(first) + N <= cols_.size()) {
      Column* c = cols_.data() + first;
      bool plain = true;
      for (size_t i = 0; i < N; ++i)
        plain &= cells[i].e == kEmpty
                     ? cells[i].kind == CellKind::Name && emptyAt(c[i], static_cast<size_t>(row))
                     : c[i].kind == cells[i].kind && (cells[i].e <= 0xFFFF || c[i].width == 4) &&
                           (row >= c[i].ownTextEnd || load(c[i], static_cast<size_t>(row)) != kOwnText);
      if (plain) {
        // Columns of the cells' kinds, over no own text: every cell is a
        // value the column holds (an empty name over an empty cell leaves
        // it so).
        for (size_t i = 0; i < N; ++i)
          if (cells[i].e != kEmpty)
            storeAs(c[i], static_cast<size_t>(row), cells[i].e,
                    cells[i].kind == CellKind::Name ? c[i].width : widthOf(cells[i].kind));
        changed();
        return true;
      }
    }
    return setRowSlow(row, first, cells, N);
  }
  // Writes into (row, col) what cell (fromRow, fromCol) of 'from' holds, so
  // that it shows the same text: the value itself when this column keeps
  // values of that kind, else the text. False outside this grid.
  bool copyCell(int row, int col, const ListGrid& from, int fromRow, int fromCol);
  // The number a Number, Year or TwoDigit cell holds as a value (its text
  // reads back as it); nullopt for any other cell, whose text tells.
  std::optional<int64_t> wholeNumber(int row, int col) const;
  // The single a Value cell holds (its text is that single as "##0.0");
  // nullopt for any other cell.
  std::optional<float> heldValue(int row, int col) const;
  // The kind of a column (Empty outside the grid).
  CellKind colKind(int col) const { return col >= 0 && col < cols() ? cols_[static_cast<size_t>(col)].kind : CellKind::Empty; }

  // Reorders the rows: row i takes what row order[i] held (order is a
  // permutation of 0 .. rows - 1). False, and nothing moved, otherwise.
  bool permuteRows(const std::vector<int>& order);
  // Moves a column, with its cells, colours and alignment, to position to.
  bool moveCol(int from, int to);

  // The titles of row 0 from a format string ("^ 番号 |^   年   |..."):
  // one column per '|'-separated part; a leading '<', '^' or '>' sets the
  // column's alignment (left, centre, right).
  void setFormatString(const QString& format);
  // Alignment of a column: 0 left, 1 centre, 2 right.
  int colAlignment(int col) const { return col >= 0 && col < cols() ? cols_[static_cast<size_t>(col)].align : 0; }

  // First data row in view.
  int topRow() const { return topRow_; }
  void setTopRow(int row) {
    // The newest rows stay in view: the top row is never past the last row.
    const int last = rows_ > 1 ? rows_ - 1 : 1;
    row = row < 1 ? 1 : row > last ? last : row;
    if (row == topRow_) return;
    topRow_ = row;
    changed();
  }

  GridLook look;
  // Placement in its window, twips.
  int leftTwips = 0, topTwips = 0, widthTwips = 0, heightTwips = 0;
  // Column widths (twips, column 0 first), the title row's height and the
  // data rows' height (twips) where the list's owner sets them; none: the
  // columns take the widths of their texts and the rows their usual height.
  std::vector<int> colWidthsTwips;
  int titleHeightTwips = 0, rowHeightTwips = 0;
  bool visible = true;

  // Called after every change (the view refreshes from it).
  std::function<void()> onChange;
  // Holds back onChange while it lives; one call at its end if anything
  // changed (a row written cell by cell is one change).
  class ChangeBatch {
   public:
    explicit ChangeBatch(ListGrid& g) : ChangeBatch(&g) {}
    explicit ChangeBatch(ListGrid* g) : g_(g) {  // none: holds nothing back
      if (g_) ++g_->batch_;
    }
    ~ChangeBatch() {
      if (g_ && --g_->batch_ == 0 && g_->batchChanged_) {
        g_->batchChanged_ = false;
        g_->changed();
      }
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
    // Tells what changed so far now, the batch going on (a long loop does
    // this before it lets the user interface run).
    void flush() {
      if (!g_ || !g_->batchChanged_) return;
      g_->batchChanged_ = false;
      if (g_->onChange) g_->onChange();
    }

   private:
    ListGrid* g_;
  };
  // Counts the changes that are more than rows added at the end or cells
  // written: fewer rows or columns, moved rows or columns, cleared. A view
  // that saw the same count and no fewer rows only needs the new rows.
  uint64_t layoutChanges() const { return layoutChanges_; }

  // Bytes held for the cells (capacity included).
  size_t storedBytes() const;

  // Frees every cell (rows and columns 0).
  void clear();

 private:
  struct Column {
    CellKind kind = CellKind::Empty;
    uint8_t width = 0;            // bytes a typed cell takes
    int align = 0;
    uint32_t id = 0;              // key of the column's own texts in overrides_
    int overrides = 0;            // own texts of typed or empty cells
    int ownTextEnd = 0;           // no own text at or below this row
    ZeroArray<uint8_t> cells;     // capRows_ * width; 0 empty, 1 own text, else the value
    std::vector<QString> texts;   // Text columns: capRows_ texts
    ZeroArray<uint32_t> colors;   // ~colour, capRows_ of them once a colour is set
  };
  static constexpr uint32_t kEmpty = 0, kOwnText = 1;
  // Values are stored so that 0 and 1 are free for kEmpty and kOwnText.
  static uint32_t encodeInt(int64_t v, int width) {
    const int64_t lo = width == 2 ? INT16_MIN : INT32_MIN, hi = width == 2 ? INT16_MAX : INT32_MAX;
    if (v < lo + 2 || v > hi) return kEmpty;  // not held: kept as text
    return static_cast<uint32_t>(v - lo);
  }
  static int64_t decodeInt(uint32_t e, int width) { return static_cast<int64_t>(e) + (width == 2 ? INT16_MIN : INT32_MIN); }
  static constexpr uint8_t widthOf(CellKind k) {
    switch (k) {
      case CellKind::Year:
      case CellKind::TwoDigit:
      case CellKind::Clock:
      case CellKind::Name:  // until a name's place needs more (widen)
        return 2;
      case CellKind::Number:
      case CellKind::Date:
      case CellKind::Value:
        return 4;
      default:
        return 0;
    }
  }
  // store() for a column whose width is known.
  static void storeAs(Column& c, size_t row, uint32_t e, uint8_t width) {
    if (width == 2) {
      const uint16_t v = static_cast<uint16_t>(e);
      std::memcpy(c.cells.data() + row * 2, &v, 2);
    } else {
      std::memcpy(c.cells.data() + row * 4, &e, 4);
    }
  }
  bool setRowSlow(int row, int first, const Cell* cells, size_t n);
  // The cell shows nothing (for the cells of a row being written).
  static bool emptyAt(const Column& c, size_t row) {
    if (c.kind == CellKind::Text) return c.texts[row].isEmpty();
    if (c.width) return load(c, row) == kEmpty;
    return static_cast<int>(row) >= c.ownTextEnd;
  }
  static uint32_t load(const Column& c, size_t row) {
    if (c.width == 2) {
      uint16_t v;
      std::memcpy(&v, c.cells.data() + row * 2, 2);
      return v;
    }
    uint32_t v;
    std::memcpy(&v, c.cells.data() + row * 4, 4);
    return v;
  }
  static void store(Column& c, size_t row, uint32_t e) {
    if (c.width == 2 && e <= 0xFFFF) {
      const uint16_t v = static_cast<uint16_t>(e);
      std::memcpy(c.cells.data() + row * 2, &v, 2);
      return;
    }
    if (c.width == 2) widen(c);
    std::memcpy(c.cells.data() + row * 4, &e, 4);
  }
  // A column of names kept in 2 bytes a cell takes 4 (its places of
  // names reach past what 2 bytes hold); only names go past 0xFFFF.
  static void widen(Column& c);
  uint64_t key(size_t row, const Column& c) const { return (static_cast<uint64_t>(row) << 20) | c.id; }
  // The common case inline: a value the column holds, over no own text.
  bool setTyped(int row, int col, CellKind kind, uint32_t e, int64_t shown) {
    if (contains(row, col) && e != kEmpty) {
      Column& c = cols_[static_cast<size_t>(col)];
      if (c.kind == kind && load(c, static_cast<size_t>(row)) != kOwnText) {
        store(c, static_cast<size_t>(row), e);
        changed();
        return true;
      }
    }
    return setTypedSlow(row, col, kind, e, shown);
  }
  bool setTypedSlow(int row, int col, CellKind kind, uint32_t e, int64_t shown);
  bool setCellBackColorSlow(int row, int col, OleColor color);
  bool setUnheldValue(int row, int col, float v);
  void writeText(int row, Column& c, const QString& text);
  void claim(Column& c, CellKind kind);
  void makeTextColumn(Column& c);
  QString typedText(CellKind kind, uint32_t e) const;
  QString cellText(size_t row, const Column& c) const;
  void growTo(int capacity);
  void resize(int n);
  void dropOverrides(const std::function<bool(uint64_t)>& drop);
  void changed() {
    if (batch_) batchChanged_ = true;
    else if (onChange) onChange();
  }
  int batch_ = 0;
  bool batchChanged_ = false;
  int rows_ = 0, capRows_ = 0;
  int topRow_ = 1;
  uint32_t nextId_ = 0;
  uint64_t layoutChanges_ = 0;
  std::vector<Column> cols_;
  std::unordered_map<uint64_t, QString> overrides_;  // own texts of typed or empty cells
  std::vector<QString> names_;
  QHash<QString, uint32_t> nameIndex_;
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
// The same with the day given as its parts (year, month 1-12, day 1-31).
int32_t RainGridAdd(int32_t count, int year, int month, int day, int16_t hour, float rain, ListGrid& grid);

// Appends one row of a wind averaging-period list for the period that ends
// at hour:minute of date and lasts interval minutes. Returns count + 1.
int32_t AnemoGridAdd(int32_t count, const DateTime& date, int16_t hour, int16_t minute, int16_t interval, float peak,
                     float average, const QString& direction, ListGrid& grid);

// Headers of the wind averaging-period list, by model.
QString anemoMeaListFormat(int16_t modelCode);

}  // namespace tv
