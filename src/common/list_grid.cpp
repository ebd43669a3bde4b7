#include "common/list_grid.h"

#include <QStringList>
#include <array>
#include <cstring>
#include <unordered_map>

#include "common/app_state.h"
#include "platform/vbtext.h"

namespace tv {

namespace {

// Texts that lists repeat on nearly every row share one copy.
const QString& twoDigits(int v) {
  static const std::array<QString, 100> table = [] {
    std::array<QString, 100> t;
    for (int i = 0; i < 100; ++i) t[i] = QString::asprintf("%02d", i);
    return t;
  }();
  return table[static_cast<size_t>(v)];
}

QString padded(int v, int width) {
  if (width == 2 && v >= 0 && v < 100) return twoDigits(v);
  return QString::number(v).rightJustified(width, u'0');
}

QString yearText(int year) {
  static int lastYear = -1;
  static QString lastText;
  if (year != lastYear) {
    lastYear = year;
    lastText = padded(year, 4);
  }
  return lastText;
}

// "##0.0" of a rain or speed value; the texts of the values met are kept,
// since a list repeats few distinct values.
QString valueText(float v) {
  static std::unordered_map<uint32_t, QString> cache;
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  auto it = cache.find(bits);
  if (it != cache.end()) return it->second;
  if (cache.size() > 4096) cache.clear();
  QString t = Format(v, QStringLiteral("##0.0"));
  cache.emplace(bits, t);
  return t;
}

}  // namespace

void ListGrid::setRows(int n) {
  if (n < 0) n = 0;
  if (n == rows_) return;
  rows_ = n;
  cells_.resize(static_cast<size_t>(rows_) * cols_);
  colors_.resize(static_cast<size_t>(rows_) * cols_, kNoColor);
  if (topRow_ >= rows_) topRow_ = rows_ > 1 ? rows_ - 1 : 1;
  changed();
}

void ListGrid::reserveRows(int n) {
  if (n <= rows_) return;
  cells_.reserve(static_cast<size_t>(n) * cols_);
  colors_.reserve(static_cast<size_t>(n) * cols_);
}

void ListGrid::setCols(int n) {
  if (n < 0) n = 0;
  if (n == cols_) return;
  std::vector<QString> cells(static_cast<size_t>(rows_) * n);
  std::vector<OleColor> colors(static_cast<size_t>(rows_) * n, kNoColor);
  const int keep = std::min(n, cols_);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < keep; ++c) {
      cells[static_cast<size_t>(r) * n + c] = std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
      colors[static_cast<size_t>(r) * n + c] = colors_[static_cast<size_t>(r) * cols_ + c];
    }
  cells_.swap(cells);
  colors_.swap(colors);
  cols_ = n;
  align_.resize(n);
  changed();
}

QString ListGrid::text(int row, int col) const {
  if (!contains(row, col)) return {};
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

bool ListGrid::setText(int row, int col, const QString& text) {
  if (!contains(row, col)) return false;
  cells_[static_cast<size_t>(row) * cols_ + col] = text;
  changed();
  return true;
}

OleColor ListGrid::cellBackColor(int row, int col) const {
  if (!contains(row, col)) return kNoColor;
  return colors_[static_cast<size_t>(row) * cols_ + col];
}

bool ListGrid::setCellBackColor(int row, int col, OleColor color) {
  if (!contains(row, col)) return false;
  colors_[static_cast<size_t>(row) * cols_ + col] = color;
  changed();
  return true;
}

void ListGrid::setFormatString(const QString& format) {
  const QStringList parts = format.split(u'|');
  if (cols_ < parts.size()) setCols(static_cast<int>(parts.size()));
  if (rows_ < 1) setRows(1);
  for (int c = 0; c < parts.size(); ++c) {
    QString p = parts[c];
    int a = 0;
    if (!p.isEmpty() && (p[0] == u'<' || p[0] == u'^' || p[0] == u'>')) {
      a = p[0] == u'<' ? 0 : p[0] == u'^' ? 1 : 2;
      p.remove(0, 1);
    }
    align_[c] = a;
    cells_[static_cast<size_t>(c)] = p;
  }
  changed();
}

int ListGrid::colAlignment(int col) const { return col >= 0 && col < align_.size() ? align_[col] : 0; }

void ListGrid::setTopRow(int row) {
  // The newest rows stay in view: the top row is never past the last row.
  int last = rows_ > 1 ? rows_ - 1 : 1;
  if (row < 1) row = 1;
  if (row > last) row = last;
  if (row == topRow_) return;
  topRow_ = row;
  changed();
}

void ListGrid::clear() {
  cells_.clear();
  cells_.shrink_to_fit();
  colors_.clear();
  colors_.shrink_to_fit();
  align_.clear();
  rows_ = cols_ = 0;
  topRow_ = 1;
  changed();
}

void GridInit(ListGrid& grid, int32_t rows, int32_t cols) {
  auto fn = std::move(grid.onChange);  // one refresh at the end
  grid.setRows(0);
  grid.setCols(cols);
  grid.setRows(rows);
  GridLook& l = grid.look;
  l.allowBigSelection = false;
  l.scrollBars = 2;
  l.highLight = 2;
  l.focusRect = 0;
  l.mousePointer = 1;
  l.selectionMode = 1;
  l.allowUserResizing = 0;
  l.gridLinesFixed = 2;
  l.gridLinesUnpopulated = 1;
  l.wordWrap = true;
  grid.setTopRow(1);
  const int last = rows - 1;  // the bound is taken once
  for (int i = 1; i <= last; ++i) grid.setText(i, 0, QString::number(i));
  grid.onChange = std::move(fn);
  if (grid.onChange) grid.onChange();
}

QString rainHourListFormat() { return QStringLiteral("^ 番号 |^   年   |^ 月 |^ 日 |^ 時 |^1時間雨量"); }

QString anemoMeaListFormat(int16_t modelCode) {
  if (modelCode % 2 != 0) return QStringLiteral("^ 番号 |^  年/月/日  |^ 時:分 |^      |^瞬間風速|^平均風速");
  return QStringLiteral("^ 番号 |^  年/月/日  |^ 時:分 |^      |^瞬間最大|^平均風速|^平均風向");
}

int32_t RainGridAdd(int32_t count, const DateTime& date, int16_t hour, float rain, ListGrid& grid) {
  if (count >= grid.rows() - 1) {
    grid.setRows(grid.rows() + 1);
    grid.setTopRow(grid.rows() - 1);
    grid.widthTwips = 3565;
  }
  const int r = count + 1;
  const QDate d = date.date();
  grid.setText(r, 0, QString::number(r));
  grid.setText(r, 1, yearText(d.year()));
  grid.setText(r, 2, padded(d.month(), 2));
  grid.setText(r, 3, padded(d.day(), 2));
  grid.setText(r, 4, hour >= 0 && hour < 100 ? padded(hour, 2) : QString::number(hour));
  grid.setText(r, 5, valueText(rain));
  return count + 1;
}

int32_t AnemoGridAdd(int32_t count, const DateTime& date, int16_t hour, int16_t minute, int16_t interval, float peak,
                     float average, const QString& direction, ListGrid& grid) {
  const bool withDirection = app().ModelCode % 2 == 0;
  if (count >= grid.rows() - 1) {
    grid.setRows(count + 2);
    if (grid.rows() > 8) grid.setTopRow(grid.rows() - 8);
    grid.widthTwips = withDirection ? 5400 : 4585;
  }
  const int endMinute = minute == 60 ? 0 : minute;
  DateTime day = date.datePart();
  int h = hour;
  int m = minute;
  if (m == 0) {
    // A period that ends on the full hour belongs to the hour before it; one
    // that ends at midnight to the day before.
    if (h == 0) {
      day = day.addDays(-1);
      h = 24;
    }
    h -= 1;
    m = 60;
  }
  int start = h * 60 + m - interval;
  while (start < 0) start += 1440;
  start %= 1440;
  const int r = count + 1;
  grid.setText(r, 0, QString::number(r));
  grid.setText(r, 1, day.format(QStringLiteral("yyyy/MM/dd")));
  grid.setText(r, 2, padded(start / 60, 2) + u':' + padded(start % 60, 2));
  grid.setText(r, 3, padded(endMinute < 0 ? 0 : endMinute % 100, 2));
  grid.setText(r, 4, valueText(peak));
  grid.setText(r, 5, valueText(average));
  if (withDirection) grid.setText(r, 6, direction);
  return count + 1;
}

}  // namespace tv
