/*
 * Keeps a list's cells column by column: the first typed write gives a column its kind, and its
 * cells then hold compact codes that are turned into text when read. Texts that do not fit the
 * kind sit in overrides_, keyed by row and column id, with a mark in the cell and a count in the
 * column that must agree with the map. A column that gathers many such texts becomes a plain text
 * column. The functions at the end prepare a grid and append rain and wind rows, each returning
 * the new row count for the next call.
 */
#include "common/list_grid.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "common/app_state.h"
#include "platform/vbtext.h"

namespace tv {

namespace {

// Texts that lists repeat on nearly every row share one copy.
const QString& twoDigits(int v) {
  // Built once at the first call. The index is not checked, so callers must pass 0 to 99.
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
  // The bit pattern is the key, so a NaN is found again, which comparing floats would never do,
  // and 0.0 and -0.0 are separate entries.
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  auto it = cache.find(bits);
  if (it != cache.end()) return it->second;
  // Emptying the whole cache bounds its memory; texts already handed out are values of their own
  // and stay valid.
  if (cache.size() > 4096) cache.clear();
  QString t = Format(v, QStringLiteral("##0.0"));
  cache.emplace(bits, t);
  return t;
}

}  // namespace

// Lengthens the arrays a column uses to the new capacity. They must all reach capRows_, because
// rows up to that number are later added without another allocation. Arrays not yet in use stay
// empty, and claim or the first colour creates them at full capacity.
void ListGrid::growTo(int capacity) {
  if (capacity <= capRows_) return;
  const size_t cap = static_cast<size_t>(capacity);
  for (Column& c : cols_) {
    if (c.width) {
      c.cells.resize(cap * c.width);
    }
    if (c.kind == CellKind::Text) {
      c.texts.reserve(cap);
      c.texts.resize(cap);
    }
    if (!c.colors.empty()) {
      c.colors.resize(cap);
    }
  }
  capRows_ = capacity;
}

// Removes the own texts whose key passes the test and lowers the count of the column each belonged
// to, so that count and map stay in step.
void ListGrid::dropOverrides(const std::function<bool(uint64_t)>& drop) {
  for (auto it = overrides_.begin(); it != overrides_.end();) {
    if (drop(it->first)) {
      // A key holds the column id in its low 20 bits and the row above them: row 3 with id 2 is 3
      // * 1048576 + 2 = 3145730.
      const uint32_t id = static_cast<uint32_t>(it->first & 0xFFFFF);
      for (Column& c : cols_)
        if (c.id == id) --c.overrides;
      it = overrides_.erase(it);
    } else {
      ++it;
    }
  }
}

void ListGrid::resize(int n) {
  if (n < 0) n = 0;
  if (n == rows_) return;
  // Growing by half keeps row-by-row appending from copying the columns each time: with room for
  // 16 rows, asking for 17 makes room for 24.
  if (n > capRows_) growTo(std::max({n, capRows_ + capRows_ / 2, 16}));
  if (n < rows_) {
    // Cells past the last row are kept empty, so rows that come back start
    // empty.
    const size_t lo = static_cast<size_t>(n), count = static_cast<size_t>(rows_ - n);
    for (Column& c : cols_) {
      if (c.width) std::memset(c.cells.data() + lo * c.width, 0, count * c.width);
      if (c.kind == CellKind::Text)
        for (size_t r = lo; r < lo + count; ++r) c.texts[r] = QString();
      if (!c.colors.empty()) std::memset(c.colors.data() + lo, 0, count * sizeof(uint32_t));
    }
    if (!overrides_.empty()) dropOverrides([n](uint64_t k) { return (k >> 20) >= static_cast<uint64_t>(n); });
    ++layoutChanges_;
  }
  rows_ = n;
  // Row 0 carries the headings, so the top row never falls below 1; with 5 rows left, a top row of
  // 9 becomes 4.
  if (topRow_ >= rows_) topRow_ = rows_ > 1 ? rows_ - 1 : 1;
  changed();
}

// Only makes room: the number of rows stays the same and no change is reported.
void ListGrid::reserveRows(int n) {
  if (n <= capRows_) return;
  growTo(std::max(n, capRows_ + capRows_ / 2));
}

void ListGrid::setCols(int n) {
  if (n < 0) n = 0;
  if (n == cols()) return;
  if (n < cols()) {
    std::vector<uint32_t> gone;
    // Ids are given out again, so the own texts of a removed column must go with it, or a later
    // column with the same id would show them.
    for (size_t c = static_cast<size_t>(n); c < cols_.size(); ++c)
      if (cols_[c].overrides) gone.push_back(cols_[c].id);
    cols_.resize(static_cast<size_t>(n));
    if (!gone.empty())
      for (auto it = overrides_.begin(); it != overrides_.end();) {
        if (std::find(gone.begin(), gone.end(), static_cast<uint32_t>(it->first & 0xFFFFF)) != gone.end())
          it = overrides_.erase(it);
        else
          ++it;
      }
  } else {
    while (cols() < n) {
      Column c;
      // The smallest id no column uses.
      for (bool used = true; used;) {
        // Each clash starts the search over, because moveCol can leave the ids in any order.
        used = false;
        for (const Column& o : cols_)
          if (o.id == c.id) {
            used = true;
            ++c.id;
            break;
          }
      }
      cols_.push_back(std::move(c));
    }
  }
  ++layoutChanges_;
  changed();
}

// Turns an Empty column into a typed one. Own texts written before that exist only in the map, so
// their cells get the kOwnText mark here; without it cellText would take them for empty.
void ListGrid::claim(Column& c, CellKind kind) {
  c.kind = kind;
  c.width = widthOf(kind);
  c.cells = ZeroArray<uint8_t>(static_cast<size_t>(capRows_) * c.width);
  if (c.overrides)
    for (const auto& [k, text] : overrides_)
      if ((k & 0xFFFFF) == c.id) store(c, static_cast<size_t>(k >> 20), kOwnText);
}

// Expects two-byte cells. Each code keeps its number and only gets more room, and memcpy is used
// because the cells are a plain byte array.
void ListGrid::widen(Column& c) {
  const size_t n = c.cells.size() / 2;
  ZeroArray<uint8_t> wide(n * 4);
  for (size_t r = 0; r < n; ++r) {
    uint16_t v;
    std::memcpy(&v, c.cells.data() + r * 2, 2);
    const uint32_t e = v;
    std::memcpy(wide.data() + r * 4, &e, 4);
  }
  c.cells.swap(wide);
  c.width = 4;
}

void ListGrid::makeTextColumn(Column& c) {
  std::vector<QString> texts(static_cast<size_t>(capRows_));
  // All texts are read before anything is changed, since cellText needs the old kind, cells and
  // own texts.
  for (int r = 0; r < rows_; ++r) texts[static_cast<size_t>(r)] = cellText(static_cast<size_t>(r), c);
  if (c.overrides)
    for (auto it = overrides_.begin(); it != overrides_.end();) {
      if ((it->first & 0xFFFFF) == c.id) it = overrides_.erase(it);
      else ++it;
    }
  c.overrides = 0;
  c.kind = CellKind::Text;
  c.width = 0;
  c.cells = ZeroArray<uint8_t>();
  c.texts.swap(texts);
}

// Gives the text of a held code; the caller must have sorted out kEmpty and kOwnText before.
QString ListGrid::typedText(CellKind kind, uint32_t e) const {
  switch (kind) {
    case CellKind::Number:
      return QString::number(decodeInt(e, 4));
    case CellKind::Year:
      return yearText(static_cast<int>(decodeInt(e, 2)));
    case CellKind::TwoDigit: {
      const int v = static_cast<int>(decodeInt(e, 2));
      return v >= 0 && v < 100 ? twoDigits(v) : QString::number(v);
    }
    case CellKind::Date:
      return DateTime::fromSecs(decodeInt(e, 4) * 86400).format(QStringLiteral("yyyy/MM/dd"));
    case CellKind::Clock:
      return clockText(static_cast<int>(decodeInt(e, 2)));
    case CellKind::Value: {
      // Value codes lie 2 above the float's bits and name codes 2 above the index, which keeps the
      // low codes free for the marks. The first name, index 0, is therefore code 2.
      const uint32_t bits = e - 2;
      float v;
      std::memcpy(&v, &bits, sizeof v);
      return valueText(v);
    }
    case CellKind::Name:
      return names_[e - 2];
    default:
      return {};
  }
}

// 545 minutes gives 545 / 60 = 9 and 545 % 60 = 5, so "09:05".
QString ListGrid::clockText(int minutes) { return twoDigits(minutes / 60) + u':' + twoDigits(minutes % 60); }

QString ListGrid::cellText(size_t row, const Column& c) const {
  if (c.kind == CellKind::Text) return c.texts[row];
  if (c.kind != CellKind::Empty) {
    const uint32_t e = load(c, row);
    if (e == kEmpty) return {};
    if (e != kOwnText) return typedText(c.kind, e);
  }
  // The count spares a map lookup for each blank cell of a column without own texts.
  if (!c.overrides) return {};
  auto it = overrides_.find(key(row, c));
  return it == overrides_.end() ? QString() : it->second;
}

QString ListGrid::text(int row, int col) const {
  if (!contains(row, col)) return {};
  return cellText(static_cast<size_t>(row), cols_[static_cast<size_t>(col)]);
}

// Writes a text without reporting the change, which is left to the caller, as is the check that
// the row exists. The column may become a text column at the end: with 400 rows that happens at
// the 101st own text, and in a short list not before the 65th.
void ListGrid::writeText(int row, Column& c, const QString& text) {
  const size_t r = static_cast<size_t>(row);
  if (c.kind == CellKind::Text) {
    c.texts[r] = text;
    return;
  }
  // Tells whether the map already holds a text for this cell, so that the count rises only for a
  // new one and falls only for one really removed.
  bool had;
  if (c.kind != CellKind::Empty) {
    had = load(c, r) == kOwnText;
    store(c, r, text.isEmpty() ? kEmpty : kOwnText);
  } else {
    had = c.overrides && overrides_.count(key(r, c));
  }
  if (text.isEmpty()) {
    if (had) {
      overrides_.erase(key(r, c));
      --c.overrides;
    }
    return;
  }
  overrides_[key(r, c)] = text;
  if (!had) ++c.overrides;
  // An upper bound for the rows with own texts; removing a text does not lower it.
  c.ownTextEnd = std::max(c.ownTextEnd, row + 1);
  // A column that mostly holds texts keeps them as texts.
  if (c.overrides > 64 && c.overrides > rows_ / 4) makeTextColumn(c);
}

bool ListGrid::setText(int row, int col, const QString& text) {
  if (!contains(row, col)) return false;
  writeText(row, cols_[static_cast<size_t>(col)], text);
  changed();
  return true;
}

// The general path of a typed write: it can give the column its kind, replace an own text by a
// code, or fall back to text when the column has another kind or the value has no code.
bool ListGrid::setTypedSlow(int row, int col, CellKind kind, uint32_t e, int64_t shown) {
  if (!contains(row, col)) return false;
  Column& c = cols_[static_cast<size_t>(col)];
  if (c.kind == CellKind::Empty) claim(c, kind);
  if (c.kind == kind && e != kEmpty) {
    const size_t r = static_cast<size_t>(row);
    // The old text has to leave the map, or it would stay counted behind a cell that no longer
    // refers to it.
    if (load(c, r) == kOwnText) {
      overrides_.erase(key(r, c));
      --c.overrides;
    }
    store(c, r, e);
  } else {
    // Not held by the column: the text the value shows is kept instead.
    QString t;
    // A code that exists can be formatted even though the column has another kind. Without one,
    // 'shown' carries the plain number: minutes for a clock, days for a date.
    if (e != kEmpty) t = typedText(kind, e);
    else if (kind == CellKind::Year) t = padded(static_cast<int>(shown), 4);
    else if (kind == CellKind::Clock) t = padded(static_cast<int>(shown / 60), 2) + u':' + padded(static_cast<int>(shown % 60), 2);
    else if (kind == CellKind::Date) t = DateTime::fromSecs(shown * 86400).format(QStringLiteral("yyyy/MM/dd"));
    else t = QString::number(shown);
    writeText(row, c, t);
  }
  changed();
  return true;
}

bool ListGrid::setRowSlow(int row, int first, const Cell* cells, size_t n) {
  ChangeBatch batch(*this);
  bool all = true;
  for (size_t i = 0; i < n; ++i) {
    const Cell& x = cells[i];
    const int col = first + static_cast<int>(i);
    // A value without a code still has its float in the cell, and a name without one is blank, so
    // neither can go through 'shown'. The results are joined with &=, so one cell outside the grid
    // does not stop the rest of the row.
    if (x.kind == CellKind::Value && x.e == kEmpty) all &= setUnheldValue(row, col, x.value);
    else if (x.kind == CellKind::Name && x.e == kEmpty) all &= setText(row, col, QString());
    else all &= setTyped(row, col, x.kind, x.e, x.shown);
  }
  return all;
}

bool ListGrid::setDate(int row, int col, const DateTime& day) {
  const int64_t d = day.days();
  return setTyped(row, col, CellKind::Date, encodeInt(d, 4), d);
}

bool ListGrid::setUnheldValue(int row, int col, float v) {
  if (!contains(row, col)) return false;
  writeText(row, cols_[static_cast<size_t>(col)], valueText(v));
  changed();
  return true;
}

bool ListGrid::setName(int row, int col, const QString& name) {
  if (!contains(row, col)) return false;
  // The empty name has index -1 and thus no code of its own; it clears the cell instead.
  if (name.isEmpty()) return setText(row, col, name);
  return setTyped(row, col, CellKind::Name, static_cast<uint32_t>(nameIndex(name)) + 2, 0);
}

int ListGrid::nameIndex(const QString& name) {
  if (name.isEmpty()) return -1;
  // A grid holds a few names (the directions): comparing them costs less
  // than hashing the name.
  if (names_.size() <= 32) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
  }
  auto it = nameIndex_.constFind(name);
  if (it != nameIndex_.constEnd()) return static_cast<int>(*it);
  const uint32_t index = static_cast<uint32_t>(names_.size());
  // Names are only appended until clear(), because the codes in the cells are positions in this
  // list. The vector and the hash must be extended together.
  names_.push_back(name);
  nameIndex_.insert(name, index);
  return static_cast<int>(index);
}

// Copies the code where the source holds one, which avoids formatting. Other contents go as text,
// and a source cell outside its grid blanks the target.
bool ListGrid::copyCell(int row, int col, const ListGrid& from, int fromRow, int fromCol) {
  if (!contains(row, col)) return false;
  if (from.contains(fromRow, fromCol)) {
    const Column& s = from.cols_[static_cast<size_t>(fromCol)];
    // Names are numbered per grid: they go as texts.
    if (s.width && s.kind != CellKind::Name) {
      const uint32_t e = load(s, static_cast<size_t>(fromRow));
      if (e != kEmpty && e != kOwnText) return setTyped(row, col, s.kind, e, 0);
    }
  }
  return setText(row, col, from.text(fromRow, fromCol));
}

std::optional<int64_t> ListGrid::wholeNumber(int row, int col) const {
  if (!contains(row, col)) return std::nullopt;
  const Column& c = cols_[static_cast<size_t>(col)];
  // Dates and clocks are numbers inside too, but their texts are not, so they give no result.
  if (c.kind != CellKind::Number && c.kind != CellKind::Year && c.kind != CellKind::TwoDigit) return std::nullopt;
  const uint32_t e = load(c, static_cast<size_t>(row));
  if (e == kEmpty || e == kOwnText) return std::nullopt;
  const int64_t v = decodeInt(e, c.width);
  // A year below 0 is padded around its sign: its text is no number.
  if (c.kind == CellKind::Year && v < 0) return std::nullopt;
  return v;
}

std::optional<float> ListGrid::heldValue(int row, int col) const {
  if (!contains(row, col)) return std::nullopt;
  const Column& c = cols_[static_cast<size_t>(col)];
  if (c.kind != CellKind::Value) return std::nullopt;
  const uint32_t e = load(c, static_cast<size_t>(row));
  if (e == kEmpty || e == kOwnText) return std::nullopt;
  const uint32_t bits = e - 2;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Colours are stored inverted, so a zeroed entry, as resize leaves it, reads back with all bits
// set and not as black.
OleColor ListGrid::cellBackColor(int row, int col) const {
  if (!contains(row, col)) return kNoColor;
  const Column& c = cols_[static_cast<size_t>(col)];
  return c.colors.empty() ? kNoColor : ~c.colors[static_cast<size_t>(row)];
}

bool ListGrid::setCellBackColorSlow(int row, int col, OleColor color) {
  if (!contains(row, col)) return false;
  Column& c = cols_[static_cast<size_t>(col)];
  if (c.colors.empty()) {
    // A column gets its colour array only with the first real colour, so clearing one in an
    // uncoloured column costs nothing.
    if (color == kNoColor) return true;
    c.colors.resize(static_cast<size_t>(capRows_));
  }
  c.colors[static_cast<size_t>(row)] = ~color;
  changed();
  return true;
}

// order[i] names the old row that becomes row i. With {2, 0, 1} the old row 2 comes first, and
// 'from' is {1, 2, 0}. Row 0 gets no special treatment, so a caller that wants the headings to
// stay must put 0 first.
bool ListGrid::permuteRows(const std::vector<int>& order) {
  if (order.size() != static_cast<size_t>(rows_)) return false;
  std::vector<int> from(static_cast<size_t>(rows_), -1);  // new row of each old row
  for (size_t i = 0; i < order.size(); ++i) {
    const int o = order[i];
    // The whole order is checked before any cell moves. A repeated row finds its place taken, and
    // as the sizes match, an order that passes names each row exactly once.
    if (o < 0 || o >= rows_ || from[static_cast<size_t>(o)] >= 0) return false;
    from[static_cast<size_t>(o)] = static_cast<int>(i);
  }
  for (Column& c : cols_) {
    if (c.width) {
      // The new array has the full capacity, so the spare rows past the last one stay empty.
      ZeroArray<uint8_t> cells(c.cells.size());
      for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(cells.data() + i * c.width, c.cells.data() + static_cast<size_t>(order[i]) * c.width, c.width);
      c.cells.swap(cells);
    }
    if (c.kind == CellKind::Text) {
      std::vector<QString> texts(c.texts.size());
      for (size_t i = 0; i < order.size(); ++i) texts[i] = std::move(c.texts[static_cast<size_t>(order[i])]);
      c.texts.swap(texts);
    }
    if (!c.colors.empty()) {
      ZeroArray<uint32_t> colors(c.colors.size());
      for (size_t i = 0; i < order.size(); ++i) colors[i] = c.colors[static_cast<size_t>(order[i])];
      c.colors.swap(colors);
    }
  }
  if (!overrides_.empty()) {
    std::unordered_map<uint64_t, QString> moved;
    moved.reserve(overrides_.size());
    // The keys hold old row numbers, so they need the reverse table and not 'order'.
    for (auto& [k, t] : overrides_)
      moved.emplace((static_cast<uint64_t>(from[static_cast<size_t>(k >> 20)]) << 20) | (k & 0xFFFFF), std::move(t));
    overrides_.swap(moved);
    for (Column& c : cols_)
      if (c.overrides) c.ownTextEnd = rows_;  // own texts may have moved anywhere
  }
  ++layoutChanges_;
  changed();
  return true;
}

// Own texts are keyed by column id and not by position, so they follow without being touched.
// Moving column 0 to 2 in A B C D gives B C A D.
bool ListGrid::moveCol(int from, int to) {
  if (from < 0 || to < 0 || from >= cols() || to >= cols()) return false;
  if (from == to) return true;
  auto f = cols_.begin() + from, t = cols_.begin() + to;
  if (from < to) std::rotate(f, f + 1, t + 1);
  else std::rotate(t, f, f + 1);
  ++layoutChanges_;
  changed();
  return true;
}

// Each part between bars becomes a heading in row 0, and its first sign sets the alignment: < is
// 0, ^ is 1, > is 2, and no sign is 0. Only that sign is removed; the spaces stay in the heading.
// Missing columns are added, surplus ones are kept.
void ListGrid::setFormatString(const QString& format) {
  const QStringList parts = format.split(u'|');
  if (cols() < parts.size()) setCols(static_cast<int>(parts.size()));
  if (rows_ < 1) setRows(1);
  for (int c = 0; c < parts.size(); ++c) {
    QString p = parts[c];
    int a = 0;
    if (!p.isEmpty() && (p[0] == u'<' || p[0] == u'^' || p[0] == u'>')) {
      a = p[0] == u'<' ? 0 : p[0] == u'^' ? 1 : 2;
      p.remove(0, 1);
    }
    Column& col = cols_[static_cast<size_t>(c)];
    col.align = a;
    writeText(0, col, p);
  }
  changed();
}

// An estimate: 32 bytes stand for the overhead of each own text, and the characters of the texts
// are not counted.
size_t ListGrid::storedBytes() const {
  size_t n = cols_.capacity() * sizeof(Column);
  for (const Column& c : cols_) n += c.cells.size() + c.texts.capacity() * sizeof(QString) + c.colors.size() * 4;
  return n + overrides_.size() * (sizeof(QString) + 32);
}

void ListGrid::clear() {
  // Swapping with an empty vector gives the memory back, which clear() on it would not. The
  // capacity must return to 0 along with it, since it states how long the columns' arrays are.
  std::vector<Column>().swap(cols_);
  overrides_.clear();
  names_.clear();
  nameIndex_.clear();
  rows_ = capRows_ = 0;
  topRow_ = 1;
  ++layoutChanges_;
  changed();
}

void GridInit(ListGrid& grid, int32_t rows, int32_t cols) {
  auto fn = std::move(grid.onChange);  // one refresh at the end
  // Going down to no rows first blanks the old cells and colours; setting the new number directly
  // would keep the contents of the rows in common.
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
  for (int i = 1; i <= last; ++i) grid.setNumber(i, 0, i);
  grid.onChange = std::move(fn);
  if (grid.onChange) grid.onChange();
}

QString rainHourListFormat() { return QStringLiteral("^ 番号 |^   年   |^ 月 |^ 日 |^ 時 |^1時間雨量"); }

// Odd model codes get six columns, even ones a seventh for the direction. AnemoGridAdd tests the
// code the same way, and the two must agree.
QString anemoMeaListFormat(int16_t modelCode) {
  if (modelCode % 2 != 0) return QStringLiteral("^ 番号 |^  年/月/日  |^ 時:分 |^      |^瞬間風速|^平均風速");
  return QStringLiteral("^ 番号 |^  年/月/日  |^ 時:分 |^      |^瞬間最大|^平均風速|^平均風向");
}

int32_t RainGridAdd(int32_t count, const DateTime& date, int16_t hour, float rain, ListGrid& grid) {
  // Consecutive rows share their day: it is split into its parts once.
  static int64_t lastSecs = INT64_MIN;
  static int year = 0, month = 0, dayOfMonth = 0;
  if (date.secs() != lastSecs) {
    const QDate d = date.date();
    lastSecs = date.secs();
    year = d.year();
    month = d.month();
    dayOfMonth = d.day();
  }
  return RainGridAdd(count, year, month, dayOfMonth, hour, rain, grid);
}

int32_t RainGridAdd(int32_t count, int year, int month, int day, int16_t hour, float rain, ListGrid& grid) {
  ListGrid::ChangeBatch batch(grid);
  // 'count' is the number of data rows filled so far, and row 0 is the heading, so the new row is
  // count + 1. With 25 rows and count 24 the grid grows to 26 and row 25 is written; rows prepared
  // by GridInit are used up first.
  if (count >= grid.rows() - 1) {
    grid.setRows(grid.rows() + 1);
    grid.setTopRow(grid.rows() - 1);
    grid.widthTwips = 3565;
  }
  const int r = count + 1;
  const ListGrid::Cell cells[] = {ListGrid::numberCell(r),       ListGrid::yearCell(year),
                                  ListGrid::twoDigitCell(month), ListGrid::twoDigitCell(day),
                                  ListGrid::twoDigitCell(hour),  ListGrid::valueCell(rain)};
  grid.setRow(r, 0, cells);
  return count + 1;
}

int32_t AnemoGridAdd(int32_t count, const DateTime& date, int16_t hour, int16_t minute, int16_t interval, float peak,
                     float average, const QString& direction, ListGrid& grid) {
  const bool withDirection = app().ModelCode % 2 == 0;
  ListGrid::ChangeBatch batch(grid);
  if (count >= grid.rows() - 1) {
    grid.setRows(count + 2);
    // Keeps the newest rows in view: with 20 rows the top row is 12, so rows 12 to 19 follow it.
    if (grid.rows() > 8) grid.setTopRow(grid.rows() - 8);
    grid.widthTwips = withDirection ? 5400 : 4585;
  }
  // Only the end column shows minute 60 as 00; the start is worked out from the minute as given.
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
  // An end at 10:00 with an interval of 10 has become hour 9, minute 60, so the start is 540 + 60
  // - 10 = 590, shown as 09:50. An end at 00:00 gives 1430, 23:50 of the day before.
  int start = h * 60 + m - interval;
  while (start < 0) start += 1440;
  start %= 1440;
  const int r = count + 1;
  grid.setNumber(r, 0, r);
  grid.setDate(r, 1, day);
  grid.setClock(r, 2, start);
  grid.setTwoDigit(r, 3, endMinute < 0 ? 0 : endMinute % 100);
  grid.setValue(r, 4, peak);
  grid.setValue(r, 5, average);
  // Without a direction the list has no seventh column to write to.
  if (withDirection) grid.setName(r, 6, direction);
  return count + 1;
}

}  // namespace tv
