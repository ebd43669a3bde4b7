// The alarm-log list: order, grouping, selection, printed and preview pages.
#include "graph/alarm_log_list.h"

#include <QSet>
#include <algorithm>
#include <numeric>

#include "platform/vbtext.h"

namespace tv {

QString rainLogFormat() {
  return QStringLiteral("^     日付     |^  時間  |^ 雨量ﾃﾞｰﾀ |^ 警報種類 |^ 1次／2次 |^ 積算／連続 ");
}

void LogGridInit(ListGrid& grid) {
  grid.clear();
  grid.setRows(32);
  grid.setCols(12);
  grid.look.allowBigSelection = true;
  grid.look.scrollBars = 2;
  grid.look.highLight = 2;
  grid.look.focusRect = 0;
  grid.look.mousePointer = 1;
  grid.look.selectionMode = 2;
  grid.look.allowUserResizing = 0;
  grid.look.gridLinesFixed = 2;
  grid.look.gridLinesUnpopulated = 1;
  grid.look.wordWrap = true;
  grid.setFormatString(rainLogFormat());
  grid.leftTwips = 120;
  grid.topTwips = 120;
  grid.widthTwips = 5695;
  grid.heightTwips = 7255;
}

// order_ takes its length from the grid, one entry for each row under the title: four grid rows
// give {1, 2, 3}, and a grid with only its title gives an empty order.
void AlarmLogList::resetOrder() {
  order_.resize(grid.rows() > 1 ? size_t(grid.rows() - 1) : 0);
  std::iota(order_.begin(), order_.end(), 1);
  std::iota(colOrder_.begin(), colOrder_.end(), 0);
  MergeCol.fill(false);
  Row = RowSel = 1;
  Col = ColSel = 0;
  SelectionMode = 2;
  MergeCells = 2;
  freeBlock_ = false;
}

// With order_ {3, 1, 2} shown row 1 is grid row 3. The title row and rows past the end of order_
// stand for themselves.
int32_t AlarmLogList::gridRow(int32_t r) const {
  if (r <= 0) return r;
  if (size_t(r) > order_.size()) return r;
  return order_[size_t(r - 1)];
}

QString AlarmLogList::text(int32_t r, int c) const {
  if (c < 0 || c >= kCols) return QString();
  // Titles without the blanks that widen their columns.
  if (r == 0) return grid.text(0, colOrder_[size_t(c)]).trimmed();
  return grid.text(gridRow(r), colOrder_[size_t(c)]);
}

void AlarmLogList::selectColumn(int c) {
  if (c < 0 || c >= kCols) return;
  Col = ColSel = c;
  Row = 1;
  RowSel = rows() - 1;
  freeBlock_ = false;
}

void AlarmLogList::press(int32_t r, int c, bool extend) {
  if (SelectionMode != 0 && !(extend && freeBlock_)) {
    selectColumn(c);
    return;
  }
  // The inner max keeps the upper bound at 1 or more: std::clamp needs its bounds in order, and a
  // list with only its title would give 0.
  r = std::clamp<int32_t>(r, 1, std::max(rows() - 1, 1));
  c = std::clamp(c, 0, kShown - 1);
  // Row and Col are the fixed corner of the block; an extending press moves only RowSel and
  // ColSel.
  if (!extend || !freeBlock_) {
    Row = r;
    Col = c;
  }
  RowSel = r;
  ColSel = c;
  freeBlock_ = true;
}

void AlarmLogList::dragTo(int32_t r, int c) {
  if (SelectionMode != 0 || !freeBlock_) return;
  RowSel = std::clamp<int32_t>(r, 1, std::max(rows() - 1, 1));
  ColSel = std::clamp(c, 0, kShown - 1);
}

double AlarmLogList::sortKey(int32_t r, int c) const {
  // A whole number the grid keeps as one is the value of its text.
  if (r > 0 && c >= 0 && c < kCols)
    if (const auto n = grid.wholeNumber(gridRow(r), colOrder_[size_t(c)])) return double(*n);
  return Val(text(r, c));
}

void AlarmLogList::sort(bool ascending) {
  // The selection moves onto the key columns; a second sort without a new
  // click cannot move it further and sorts by the same keys again.
  const int lo = std::min(Col, ColSel), hi = std::max(Col, ColSel);
  // Shown columns have positions 0 to 5 and their keys lie 6 further on. Columns 1 and 2 become 7
  // and 8; the next sort finds 8 + 6 past the last column and leaves them there.
  if (hi + 6 < kCols) {
    Col += 6;
    ColSel += 6;
  }
  const int k0 = std::min(Col, ColSel), k1 = std::max(Col, ColSel);
  (void)lo;
  const int32_t first = std::max<int32_t>(1, std::min(Row, RowSel));
  const int32_t last = std::min<int32_t>(rows() - 1, std::max(Row, RowSel));
  if (last > first) {
    const size_t n = size_t(last - first + 1);
    const int keys = k1 - k0 + 1;
    // The keys are read once into a flat table, row by row, so comparing needs no cell text: with
    // two key columns, the second key of the row at index 2 is entry 5.
    std::vector<double> key(n * size_t(keys));
    std::vector<int32_t> idx(n);
    for (size_t i = 0; i < n; ++i) {
      idx[i] = static_cast<int32_t>(i);
      for (int k = 0; k < keys; ++k) key[i * size_t(keys) + size_t(k)] = sortKey(first + int32_t(i), k0 + k);
    }
    // The first key column that differs decides. Rows equal in all keys keep their present order
    // in both directions, so an earlier sort still shows within them.
    std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
      for (int k = 0; k < keys; ++k) {
        const double x = key[size_t(a) * size_t(keys) + size_t(k)], y = key[size_t(b) * size_t(keys) + size_t(k)];
        if (x != y) return ascending ? x < y : x > y;
      }
      return false;
    });
    // idx counts from the first selected row, while order_ starts at shown row 1, hence first - 1.
    // The new order is gathered apart because order_ is still being read.
    std::vector<int32_t> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = order_[size_t(first - 1) + size_t(idx[i])];
    std::copy(sorted.begin(), sorted.end(), order_.begin() + (first - 1));
  }
  MergeCells = 2;
}

void AlarmLogList::groupSet(int c) {
  if (c >= 0 && c < kCols) MergeCol[size_t(c)] = true;
}

void AlarmLogList::groupReset() {
  for (int c = 0; c < kShown; ++c) MergeCol[size_t(c)] = false;
}

// The fixed corner is the last row and the moving end is row 1, so a later Shift press runs a
// block from the bottom of the list. Merging goes off, so the view shows repeated values in full.
void AlarmLogList::rangeSelect(int c) {
  if (c >= 0 && c < kCols) {
    ColSel = Col = c;
  }
  RowSel = 1;
  Row = rows() - 1;
  SelectionMode = 0;
  MergeCells = 0;
  freeBlock_ = true;
}

// Position c + 6 must hold the key column of position c, as sort relies on it; both halves are
// therefore moved alike. Moving 0 to 2 turns 0, 1, 2 into 1, 2, 0 and 6, 7, 8 into 7, 8, 6.
void AlarmLogList::moveColumn(int from, int to) {
  if (from < 0 || from >= kShown || to < 0) return;
  to = std::min(to, kShown - 1);
  if (from == to) return;
  auto move = [&](int a, int b) {
    const int v = colOrder_[size_t(a)];
    if (a < b)
      for (int i = a; i < b; ++i) colOrder_[size_t(i)] = colOrder_[size_t(i + 1)];
    else
      for (int i = a; i > b; --i) colOrder_[size_t(i)] = colOrder_[size_t(i - 1)];
    colOrder_[size_t(b)] = v;
  };
  move(from, to);
  move(from + 6, to + 6);
}

std::pair<int32_t, int32_t> AlarmLogList::selectedRows() const {
  return {std::min(Row, RowSel), std::max(Row, RowSel)};
}

ListGrid AlarmLogList::shownGrid() const {
  ListGrid g;
  g.setRows(rows());
  g.setCols(kCols);
  for (int32_t r = 0; r < rows(); ++r)
    for (int c = 0; c < kCols; ++c) g.setText(r, c, text(r, c));
  return g;
}

QStringList AlarmLogList::columnTexts(int col) const {
  QStringList out;
  if (col < 0 || col >= kCols) return out;
  // A log repeats few values: the set stays small however long the log.
  QSet<QString> seen;
  for (int32_t r = 1; r < rows(); ++r) {
    QString t = grid.text(r, col);
    if (!seen.contains(t)) {
      seen.insert(t);
      out << std::move(t);
    }
  }
  return out;
}

int AlarmLogList::lastPrintColumn() const {
  for (int c = 0; c <= 5; ++c)
    if (text(0, c).trimmed() == QStringLiteral("雨量ﾃﾞｰﾀ")) return 5;
  return 4;
}

// ---- printing ----

namespace {

constexpr double kPoints = 10;

// The test on row keeps row + 1 inside the list and also passes over a change just before the last
// row: with records 1 to 9, a break can follow rows 1 to 7 only.
bool blockBreaks(const AlarmLogList& l, int32_t row) {
  return row < l.rows() - 2 && l.MergeCol[0] && l.text(row, 0) != l.text(row + 1, 0);
}

}  // namespace

std::vector<DisplayList> alarmLogPrintPages(const AlarmLogList& l, const QString& title,
                                            const PaperPlacement& paper) {
  std::vector<DisplayList> pages;
  const int last = l.lastPrintColumn();
  PaperPlacement place = paper;
  place.sclLeft = place.sclTop = 0;
  auto newPage = [&]() { pages.push_back(paperSheet(place)); };
  int page = 1, offset = 0, line = 0;
  auto startBlock = [&]() {
    DisplayList& p = pages.back();
    p.text(0, 0, title, TextAlign::Left, kPoints, 0, "Title");
    p.text(11200, 0, QStringLiteral("Page ") + QString::number(page), TextAlign::Right, kPoints, 0, "Page");
    for (int c = 0; c <= last; ++c)
      // The title without the grid's padding blanks: centred the same, it
      // leaves its neighbours more room.
      p.text(c * 890 + 600 + offset, 480, l.text(0, c).trimmed(), TextAlign::Center, kPoints, 0, "colTitle", c);
  };
  newPage();
  startBlock();
  int32_t row = 1;
  while (row <= l.rows() - 1) {
    // The page is fetched anew for each row, since adding a sheet may move the vector's elements.
    DisplayList& p = pages.back();
    for (int c = 0; c <= last; ++c) {
      // The first line of a block repeats the grouped values, so no block opens with gaps.
      if (l.MergeCol[size_t(c)] && line != 0 && l.text(row - 1, c) == l.text(row, c)) continue;
      p.text(c * 890 + offset + 600, line * 240 + 720, l.text(row, c), TextAlign::Center, kPoints, 0, "cell", row);
    }
    ++line;
    if (line > 63 || blockBreaks(l, row)) {
      if (offset == 0) {
        offset = 5800;
      } else {
        offset = 0;
        newPage();
        ++page;
      }
      line = 0;
      ++row;
      startBlock();
    } else {
      ++row;
    }
  }
  // The column titles and the lines each in the largest type that keeps
  // their widest texts apart (one size for the whole job).
  fitTableType(pages, {"colTitle"}, kPaperTableGap);
  fitTableType(pages, {"cell"}, kPaperTableGap);
  return pages;
}

void AlarmLogPreview::start(const QString& caption) {
  PageNo = 1;
  if (LogPageTop.size() < 2) LogPageTop.resize(2);
  LogPageTop[1] = 1;
  nextEnabled = frontEnabled = false;
  PrintOutView(caption);
}

void AlarmLogPreview::next(const QString& caption) {
  if (!nextEnabled) return;
  // Set before the page is built: PrintOutView only ever switches it off, when the page begins at
  // row 1.
  frontEnabled = true;
  ++PageNo;
  PrintOutView(caption);
}

void AlarmLogPreview::front(const QString& caption) {
  if (PageNo <= 1) return;
  --PageNo;
  PrintOutView(caption);
}

void AlarmLogPreview::PrintOutView(const QString& caption) {
  const AlarmLogList& l = list_;
  // A page can be built only once its first row is known, which the full page before it records in
  // LogPageTop.
  if (PageNo < 1 || size_t(PageNo) >= LogPageTop.size()) return;
  int32_t row = LogPageTop[size_t(PageNo)];
  int k = 0, line = 1;
  if (row == 1) frontEnabled = false;
  lblTitle = caption;
  lblPage = QStringLiteral("Page ") + QString::number(PageNo);
  // Repeated values of grouped columns are not written, so the old texts must go first.
  for (Block& b : blocks) b = Block{};
  const int last = l.lastPrintColumn();
  auto startBlock = [&]() {
    blocks[size_t(k)].visible = true;
    for (int c = 0; c <= last; ++c) blocks[size_t(k)].cells[0][size_t(c)] = l.text(0, c);
  };
  auto pageFull = [&](int32_t nextRow) {
    if (LogPageTop.size() <= size_t(PageNo) + 1) LogPageTop.resize(size_t(PageNo) + 2);
    // Without grouping, page 1 holds rows 1 to 64 and 65 to 128, and page 2 is noted to start at
    // row 129.
    LogPageTop[size_t(PageNo) + 1] = nextRow;
    nextEnabled = true;
  };
  startBlock();
  while (row <= l.rows() - 1) {
    for (int c = 0; c <= last; ++c) {
      if (!l.MergeCol[size_t(c)] || line == 1 || l.text(row, c) != l.text(row - 1, c))
        blocks[size_t(k)].cells[size_t(line)][size_t(c)] = l.text(row, c);
    }
    ++line;
    if (line > 64 || blockBreaks(l, row)) {
      if (k == 0) {
        k = 1;
        line = 1;
        ++row;
        startBlock();
        continue;
      }
      pageFull(row + 1);
      return;
    }
    ++row;
  }
  nextEnabled = false;
}

}  // namespace tv
