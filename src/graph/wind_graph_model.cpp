// The wind graph's period list, day index and view.
#include "graph/wind_graph_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/helpers.h"
#include "common/msgbox.h"
#include "graph/rain_graph_model.h"
#include "platform/vbtext.h"

namespace tv {

// ---- WindPeriodList ----

const WindGraphRow* WindPeriodList::row(int32_t r) const {
  // Rows count from 1, while rows_ counts from 0. Row 0 (the titles in text()) and rows past the
  // end give null, which the readers below turn into empty values.
  if (r < 1 || r > count()) return nullptr;
  return &rows_[static_cast<size_t>(r - 1)];
}

QString WindPeriodList::format(bool withDirection) {
  return withDirection ? QStringLiteral("^ 番号 |^ 年/月/日 |^時|^分|^ |^   |^ 最大 |^ 平均 |^平均風向")
                       : QStringLiteral("^ 番号 |^ 年/月/日 |^時|^分|^ |^   |^ 最大 |^ 平均 ");
}

QString WindPeriodList::title(int col) const {
  static const char16_t* const titles[] = {u"番号", u"年/月/日", u"時", u"分", u"", u"", u"最大", u"平均", u"平均風向"};
  if (col < 0 || col > 8 || (col == 8 && !withDirection)) return QString();
  return QString::fromUtf16(titles[col]);
}

uint8_t WindPeriodList::directionIndex(const QString& name, int key) {
  // Texts that share their storage with one met before hold the same
  // characters: storage that texts share is never changed in place. Texts
  // over storage of their own caller are compared by their characters.
  const QChar* const data = name.constData();
  // A caller's key of 0 or more picks the slot; without one the storage address does, less its low
  // four bits. Two names on one slot merely replace each other.
  const size_t slot = key >= 0 ? size_t(key) % seen_.size()
                               : (reinterpret_cast<uintptr_t>(data) >> 4) % seen_.size();
  SeenName& s = seen_[slot];
  if (s.text.constData() == data && s.text.size() == name.size() && !s.text.isNull()) return s.index;
  const uint8_t index = directionIndexOf(name);
  // Only text with counted storage of its own is kept. The copy in the slot holds that storage, so
  // its address cannot be reused for other characters while the slot compares against it.
  if (name.data_ptr().isMutable()) s = {name, index};
  return index;
}

uint8_t WindPeriodList::directionIndexOf(const QString& name) {
  // The names made once: a year's records ask for every row.
  static const std::array<QString, kWindCalm + 1> names = [] {
    std::array<QString, kWindCalm + 1> n;
    for (int c = 0; c <= kWindCalm; ++c) n[size_t(c)] = WindDirName(c);
    return n;
  }();
  // Codes up to kWindCalm are the fixed names; any other text gets a number from 17 on, in order
  // of first appearance. The first odd name is 17, the second 18, and directionName() reverses
  // this.
  for (int c = 0; c <= kWindCalm; ++c)
    if (names[size_t(c)] == name) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < extraNames_.size(); ++i)
    if (extraNames_[i] == name) return static_cast<uint8_t>(17 + i);
  // At most 238 odd names are held, the last one numbered 254, so the number fits the row's
  // uint8_t. Any further new name is stored as code 0.
  if (extraNames_.size() >= 255 - 17) return 0;  // a file of nothing but odd names: keep it readable
  extraNames_.push_back(name);
  return static_cast<uint8_t>(17 + extraNames_.size() - 1);
}

QString WindPeriodList::directionName(int32_t r) const {
  const WindGraphRow* p = row(r);
  if (!p) return QString();
  if (p->direction <= kWindCalm) return WindDirName(p->direction);
  const size_t i = p->direction - 17u;
  return i < extraNames_.size() ? extraNames_[i] : QString();
}

int WindPeriodList::directionCode(int32_t r) const {
  const WindGraphRow* p = row(r);
  if (!p) return 0;
  // An odd name has no code of its own, so its text is looked up; the result need not spell the
  // same name, which ScpPointGet checks.
  return p->direction <= kWindCalm ? p->direction : WindDirNo(directionName(r));
}

DateTime WindPeriodList::date(int32_t r) const {
  const WindGraphRow* p = row(r);
  return p ? DateTime::fromSecs(int64_t(p->day) * 86400) : DateTime();
}

DateTime WindPeriodList::start(int32_t r) const {
  const WindGraphRow* p = row(r);
  if (!p) return DateTime();
  return DateTime::fromSecs(int64_t(p->day) * 86400 + p->hour * 3600 + p->startMinute * 60);
}

DateTime WindPeriodList::end(int32_t r) const {
  const WindGraphRow* p = row(r);
  if (!p) return DateTime();
  // An end minute of 0 means the top of the next hour: a row of hour 23, minutes 50 to 0, ends at
  // hour 24, which the seconds carry to midnight of the next day.
  const int h = p->endMinute == 0 ? p->hour + 1 : p->hour;
  return DateTime::fromSecs(int64_t(p->day) * 86400 + h * 3600 + p->endMinute * 60);
}

QString WindPeriodList::text(int32_t r, int col) const {
  if (r == 0) return title(col);
  const WindGraphRow* p = row(r);
  if (!p) return QString();
  switch (col) {
    case 0: return QString::number(r);
    case 1: return date(r).format(QStringLiteral("yy/MM/dd"));
    case 2: return Format(static_cast<int>(p->hour), QStringLiteral("00"));
    case 3: return Format(static_cast<int>(p->startMinute), QStringLiteral("00"));
    case 4: return QStringLiteral("-");
    case 5: return Format(static_cast<int>(p->endMinute), QStringLiteral("00"));
    case 6: return Format(p->peak, QStringLiteral("#0.0"));
    case 7: return Format(p->average, QStringLiteral("#0.0"));
    case 8: return directionName(r);
    default: return QString();
  }
}

void WindPeriodList::write(int32_t r, const WindGraphRow& row, bool gapFill) {
  if (r < 1) return;
  // The usual append. A row inside the list is overwritten below, and one further on first pads
  // the list with default rows: row 5 written to a list of 2 creates rows 3 and 4. gapFill_ must
  // keep the length of rows_.
  if (r == count() + 1) {
    rows_.push_back(row);
    gapFill_.push_back(gapFill);
    return;
  }
  if (r > count()) {
    rows_.resize(static_cast<size_t>(r));
    gapFill_.resize(static_cast<size_t>(r));
  }
  rows_[static_cast<size_t>(r - 1)] = row;
  gapFill_[static_cast<size_t>(r - 1)] = gapFill;
}

std::vector<int32_t> WindPeriodList::recordRows(int32_t first, int32_t last) const {
  std::vector<int32_t> rows;
  // The range is cut to the list, and the calm rows that strGraph put into gaps are left out, so
  // only rows written from records remain.
  for (int32_t r = std::max(first, 1); r <= std::min(last, count()); ++r)
    if (!gapFill(r)) rows.push_back(r);
  return rows;
}

// ---- WindGraphData ----

namespace {

int periodOf(int startMinute, int endMinute) {
  int q = endMinute - startMinute;
  // Minutes 50 to 0 give -50, so 10; equal minutes give a full hour, never 0.
  if (q <= 0) q += 60;
  return q;
}

QString yearLimitText() {
  return QStringLiteral("1年を超えるデータはグラフ化できません\r\n読み込む範囲を1年以内に設定してください。");
}

}  // namespace

int32_t WindGraphData::dayOf(int32_t r) const {
  const WindGraphRow* p = list.row(r);
  const WindGraphRow* first = list.row(1);
  // Counts calendar days from the first row. It agrees with an index into DayTopRow only while no
  // day is missing from the list, which strGraph's calm rows provide for.
  return p && first ? p->day - first->day : 0;
}

bool WindGraphData::registerDayOf(int32_t row, int32_t day) {
  // Writing the first row starts the day index afresh: day 0 begins at row 1.
  if (row <= 1) {
    dayCount = 0;
    DayTopRow[0] = 1;
    LastDayDate = DateTime::fromSecs(int64_t(day) * 86400);
    return true;
  }
  const WindGraphRow* prev = list.row(row - 1);
  if (!prev || prev->day == day) return true;
  // dayCount is the index of the last day, not the number of days, so indexes 0 to kWindMaxDays -
  // 1 are accepted. The first day beyond sets full, which shows the message once and makes later
  // writes do nothing.
  if (dayCount + 1 >= kWindMaxDays) {
    if (!full) {
      full = true;
      MsgDisp(yearLimitText(), MsgIconStop, QStringLiteral("ｸﾞﾗﾌの変換"));
    }
    return false;
  }
  ++dayCount;
  DayTopRow[static_cast<size_t>(dayCount)] = row;
  LastDayDate = DateTime::fromSecs(int64_t(day) * 86400);
  if (status) status(LastDayDate.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 変換中..."));
  return true;
}

void WindGraphData::AnemoRowWrite(int32_t row, const WindGraphRow& r, bool gapFill) {
  if (full) return;
  // The day is registered before the row is stored, so a refused day leaves no row behind.
  // Rewriting an existing row leaves the day index as it is.
  if (row > list.count() && !registerDayOf(row, r.day)) return;
  list.write(row, r, gapFill);
}

int32_t WindGraphData::strGraph(const DateTime& dt, int16_t h, int16_t m, int16_t b, float max, float ave,
                                const QString& scp, int32_t row, int nameKey) {
  // Returns the row for the next record, to be passed in again. An unchanged number means that
  // nothing was stored for this record: values out of range, list full, or a repeat.
  if (full || h < 0 || h > 23 || m < 0 || m > 59 || b < 0 || b > 59) return row;
  WindGraphRow rec;
  const int64_t secs = dt.secs();
  // Integer division rounds toward zero, which would put times before the epoch on the wrong day;
  // those go through days().
  rec.day = static_cast<int32_t>(secs >= 0 ? secs / 86400 : dt.days());
  rec.hour = static_cast<int8_t>(h);
  rec.startMinute = static_cast<int8_t>(m);
  rec.endMinute = static_cast<int8_t>(b);
  rec.peak = max;
  rec.average = ave;
  rec.direction = list.directionIndex(scp, nameKey);
  // Without a row before this one there is no end time to compare, so the record is stored as it
  // comes.
  if (row < 2 || list.count() < row - 1) {
    row = std::max<int32_t>(row, 1);
    AnemoRowWrite(row, rec);
    return full ? row : row + 1;
  }
  const WindGraphRow& last = *list.row(row - 1);
  const int p = periodOf(last.startMinute, last.endMinute);
  const int q = periodOf(m, b);
  // e and n are the end times of the last row and of the record in seconds, with end minute 0
  // again counted as the next hour.
  const int64_t e = int64_t(last.day) * 86400 + (last.endMinute == 0 ? last.hour + 1 : last.hour) * 3600 +
                    last.endMinute * 60;
  const int64_t n = int64_t(rec.day) * 86400 + (b == 0 ? h + 1 : h) * 3600 + b * 60;
  // A record that ends at or before the last row's end repeats or precedes
  // it: dropped.
  if (n <= e) return row;
  // The record follows on without filling. With periods of 10 minutes and a last row ending 10:10,
  // a record ending 10:20 fits; when the periods differ, an end one old plus one new period later
  // is taken too.
  if (n == e + int64_t(p) * 60 || (p != q && n == e + int64_t(p + q) * 60)) {
    // The next row of the same day: no day to register.
    if (row == list.count() + 1 && last.day == rec.day) {
      list.write(row, rec);
      return row + 1;
    }
    AnemoRowWrite(row, rec);
    return full ? row : row + 1;
  }
  const DateTime E = DateTime::fromSecs(e);
  const DateTime N = DateTime::fromSecs(n);
  // Calm rows of i minutes from E up to the record's start, as long as a
  // whole period still fits before it.
  const int i = std::min(p, q);
  const DateTime recStart = N.addSecs(-int64_t(q) * 60);
  DateTime at = E;
  // Last row to 10:10, record 10:40 to 10:50: recStart is 10:40, and calm rows start at 10:10,
  // 10:20 and 10:30. The next would end at 10:50, past recStart, so the loop stops. Records
  // overlapping or touching the last row get no calm rows.
  while (at.addSecs(int64_t(i) * 60) <= recStart) {
    WindGraphRow calm;
    calm.day = static_cast<int32_t>(at.days());
    calm.hour = static_cast<int8_t>(at.hour());
    calm.startMinute = static_cast<int8_t>(at.minute());
    // Only the minute is kept, so a calm row from 23:50 gets end minute 0, as end() expects.
    calm.endMinute = static_cast<int8_t>(at.addSecs(int64_t(i) * 60).minute());
    calm.direction = kWindCalm;
    AnemoRowWrite(row, calm, true);
    // The year limit was met inside the gap: the calm rows before it stay, and the record itself
    // is not stored.
    if (full) return row;
    ++row;
    at = at.addSecs(int64_t(i) * 60);
  }
  AnemoRowWrite(row, rec);
  return full ? row : row + 1;
}

void WindGraphData::LocalPointSet(int32_t, const DateTime& dt) {
  if (dt != LastDayDate && status && !full)
    status(dt.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 変換中..."));
}

void WindGraphData::LocalPointSet1(int32_t, const DateTime& dt) {
  if (status && !full) status(dt.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 変換中..."));
}

void WindGraphData::GraphInit(int32_t l) {
  DayTopRow[0] = 1;
  // l is the row after the last one, as strGraph returns it. The view then starts on the last
  // registered day.
  lastRow = std::clamp<int32_t>(l - 1, 0, list.count());
  Tstr = DayTopRow[static_cast<size_t>(dayCount)];
  Tcnt = lastRow;
}

void WindGraphData::dayRows(int32_t n) {
  n = std::clamp<int32_t>(n, 0, dayCount);
  Tstr = DayTopRow[static_cast<size_t>(n)];
  // A day ends just before the next day's first row, the last day at lastRow. With first rows 1
  // and 145 and lastRow 200, day 0 is rows 1 to 144 and day 1 rows 145 to 200.
  Tcnt = n < dayCount ? DayTopRow[static_cast<size_t>(n + 1)] - 1 : lastRow;
  if (Tcnt <= 0 || Tcnt > lastRow) Tcnt = lastRow;
}

// ---- WindGraphView ----

namespace {

constexpr int kCx = 2040, kCy = 2300, kOuter = 1560;
constexpr double kDotHalf = 22;   // a dot of three pixels

int16_t round16(double v) { return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0)); }

}  // namespace

OleColor nextBlinkColor(OleColor c) {
  // Colour 0 stands for no marker yet and leads into a cycle of five colours that never returns to
  // 0; a colour outside the cycle stays as it is.
  switch (c) {
    case 0x00FFFF: return 0xFFFF00;
    case 0xFFFF00: return 0x0000FF;
    case 0x0000FF: return 0xFFFFFF;
    case 0xFFFFFF: return 0xFF0000;
    case 0xFF0000: return 0x00FFFF;
    case 0: return 0x00FFFF;
    default: return c;
  }
}

WindGraphView::WindGraphView(WindGraphData& data, WindGraphColors colors) : data_(data), colors_(std::move(colors)) {}

int WindGraphView::pointY(const WindGraphRow& r, float scale) const {
  return round16(kBaseline - static_cast<double>(r.average * scale));
}

void WindGraphView::ScpPointGet(int32_t r, int& x, int& y) const {
  x = y = kNone;
  const WindGraphRow* p = data_.list.row(r);
  if (!p) return;
  const int d = data_.list.directionCode(r);
  // Calm and names that are none of the sixteen directions get no point. For an odd name the code
  // found must spell that very name again, or the point would land in a wrong direction.
  if (d < 0 || d > 15 || (p->direction > kWindCalm && WindDirName(d) != data_.list.directionName(r))) return;
  // The time of day is the distance from the centre, 60 units an hour: 00:00 lies at 120, 13:30 at
  // 930 and 23:59 at 1559, just inside the outer circle. Angles run clockwise from the top, so
  // code 4 (90 degrees) at 13:30 is x 2970, y 2300.
  const double radius = 120 + 60 * p->hour + p->startMinute;
  const double a = d * 22.5 * std::numbers::pi / 180.0;
  x = round16(kCx + radius * std::sin(a));
  y = round16(kCy - radius * std::cos(a));
}

void WindGraphView::AnemoLabelSet(float scale) {
  for (int i = 1; i <= 4; ++i) lblAnemo[static_cast<size_t>(i)] = numberText(static_cast<float>(i * 1200.0f / scale));
}

float WindGraphView::AnemoScaleChk() {
  float scale = SpeedScale;
  if (autoScale) {
    // The scale is units per unit of speed; over the 4800 units of height, 600 reaches 8, 240
    // reaches 20, 120 reaches 40 and 60 reaches 80. The highest average of the shown rows decides.
    scale = 600.0f;
    for (int32_t i = data_.Tstr; i <= data_.Tcnt; ++i) {
      const WindGraphRow* p = data_.list.row(i);
      if (!p) continue;
      const float v = p->average;
      if (v > 40) {
        scale = 60.0f;
        break;
      }
      // The scale only ever goes down within the loop: once a value over 20 has set 120, a later
      // 10 must not bring back 240.
      if (v > 20) scale = 120.0f;
      else if (v > 8 && scale == 600.0f) scale = 240.0f;
    }
  }
  // The labels are rewritten only when the top one is one of these four texts and disagrees with
  // the scale; any other text there stays.
  const QString top = lblAnemo[4];
  if ((top == QStringLiteral("8") && scale != 600.0f) || (top == QStringLiteral("20") && scale != 240.0f) ||
      (top == QStringLiteral("40") && scale != 120.0f) || (top == QStringLiteral("80") && scale != 60.0f))
    AnemoLabelSet(scale);
  const double full = Val(lblAnemo[4]);
  for (size_t k = 0; k < 2; ++k) {
    const float a = colors_.alarmLevel[k];
    // An alarm level at or above the top of the scale would lie outside the graph, so it gets no
    // line.
    if (full > a) {
      const int y = round16(kBaseline - static_cast<double>(scale * a));
      graph.line(0, y, 8760, y, colors_.alarm[k], 0, false);
      graph.items.back().tag = "alarm";
      graph.items.back().index = static_cast<int>(k);
    }
  }
  return scale;
}

void WindGraphView::AnemoGridDraw() {
  // Both lists start empty here, so everything drawn earlier, rain bars included, is gone and must
  // be added again after this call.
  graph = DisplayList{};
  graph.width = kGraphWidth;
  graph.height = kGraphHeight;
  graph.hasBackground = true;
  graph.background = colors_.back;
  // Grid lines at 120, 1200 and so on to 7680, one for every three hours at the 360 units an hour
  // that the rain bars also use.
  for (int x = 120; x <= 7800; x += 1080) graph.line(x, 0, x, 5040, kBlack, 0, true);
  for (int y = 1200; y <= 3600; y += 1200) graph.line(0, y, 8760, y, kBlack, 0, true);
  graph.box(0, 0, 8760, 4800, kBlack, 45);

  compass = DisplayList{};
  compass.width = kScpSize;
  compass.height = kScpSize;
  if (withDirection) {
    compass.circle(kCx, kCy, kOuter, kBlack);
    compass.line(kCx, kCy - kOuter, kCx, kCy + kOuter, kBlack);
    compass.line(kCx - kOuter, kCy, kCx + kOuter, kCy, kBlack);
    // The circles are 180 units apart, three hours on the scale of ScpPointGet.
    for (int k = 0; k <= 7; ++k) compass.circle(kCx, kCy, 130 + 180 * k, kBlack, 0, true);
    // Each angle gives one diameter and the one at right angles to it; with the two solid axes
    // that makes eight, for sixteen directions.
    for (double deg : {22.5, 45.0, 67.5}) {
      const double a = deg * std::numbers::pi / 180.0;
      const double c = kOuter * std::cos(a), s = kOuter * std::sin(a);
      compass.line(kCx - c, kCy - s, kCx + c, kCy + s, kBlack, 0, true);
      compass.line(kCx + s, kCy - c, kCx - s, kCy + c, kBlack, 0, true);
    }
  }
  DoubleTopRow = 0;
  DoubleScale = 0;
}

void WindGraphView::drawSpeedLine(DisplayList& out, float scale, int32_t from, int32_t to) {
  int px = 0, py = 0;
  for (int32_t i = from; i <= to; ++i) {
    const WindGraphRow* p = data_.list.row(i);
    if (!p) continue;
    const int x = pointX(*p);
    int y = pointY(*p, scale);
    if (i - from >= 2) {
      // Speeds beyond the scale run along the top edge, and the cut y is also where the next
      // segment starts.
      if (y < 0) y = 0;
      out.line(px, py, x, y, colors_.line, 0, false);
      out.items.back().tag = "speed";
    }
    px = x;
    py = y;
  }
}

void WindGraphView::GraphLineDisp() {
  // Comes first because the speed line needs the chosen scale. Storing it also lets the larger and
  // smaller menu items step on from an automatic scale.
  SpeedScale = AnemoScaleChk();
  drawSpeedLine(graph, SpeedScale, data_.Tstr, data_.Tcnt);
  if (withDirection) {
    for (int32_t i = data_.Tstr; i <= data_.Tcnt; ++i) {
      int cx = 0, cy = 0;
      ScpPointGet(i, cx, cy);
      if (cx == kNone) continue;
      compass.fill(cx - kDotHalf, cy - kDotHalf, cx + kDotHalf, cy + kDotHalf, colors_.dot, "dot");
    }
  }
  // Any redraw takes the blinking marker away, as its place may belong to another day or scale.
  BlinkPointX = BlinkPointY = BlinkScpX = BlinkScpY = kNone;
  BlinkColor = 0;
  lblDate = data_.list.text(data_.Tstr, 1) + QStringLiteral("の平均風速");
}

void WindGraphView::redraw() {
  AnemoGridDraw();
  GraphLineDisp();
  doubleShown = false;
}

void WindGraphView::mnuFormAuto_Click() {
  autoScale = true;
  redraw();
}

void WindGraphView::mnuFormBig_Click() {
  autoScale = false;
  // One step per click along 60, 120, 240, 600; at 600 the graph is redrawn unchanged.
  if (SpeedScale == 60.0f) SpeedScale = 120.0f;
  else if (SpeedScale == 120.0f) SpeedScale = 240.0f;
  else if (SpeedScale == 240.0f) SpeedScale = 600.0f;
  redraw();
}

void WindGraphView::mnuFormSmall_Click() {
  autoScale = false;
  if (SpeedScale == 600.0f) SpeedScale = 240.0f;
  else if (SpeedScale == 240.0f) SpeedScale = 120.0f;
  else if (SpeedScale == 120.0f) SpeedScale = 60.0f;
  redraw();
}

void WindGraphView::AnemoDayDisp(int32_t n) {
  // The row range must be set before the redraw, which reads Tstr and Tcnt.
  data_.dayRows(n);
  redraw();
  if (dayShown) dayShown(n);
}

bool WindGraphView::setScrollValue(int32_t value) {
  value = std::clamp<int32_t>(value, 0, data_.dayCount);
  if (value == scrollValue) return false;
  scrollValue = value;
  AnemoDayDisp(value);
  // A change that came from a click in the list leaves the list where the operator has it; any
  // other moves it to the day's first row. The flag serves for one change.
  if (ListClickFlag) ListClickFlag = false;
  else listTopRow = data_.DayTopRow[static_cast<size_t>(value)];
  return true;
}

void WindGraphView::clickRow(int32_t r) {
  const WindGraphRow* p = data_.list.row(r);
  if (!p) return;
  ListClickFlag = true;
  const int32_t n = data_.dayOf(r);
  // Showing another day redraws, which clears the markers and may change SpeedScale, so the marker
  // positions are worked out only after it.
  if (scrollValue != n && !setScrollValue(n)) ListClickFlag = false;
  BlinkPointX = pointX(*p);
  BlinkPointY = pointY(*p, SpeedScale);
  // A point above the graph's top gets no marker there; the compass marker is set on its own.
  if (BlinkPointY < 0) BlinkPointX = BlinkPointY = kNone;
  ScpPointGet(r, BlinkScpX, BlinkScpY);
  blinkRunning = true;
  ListClickFlag = true;
}

void WindGraphView::blinkTick() { BlinkColor = nextBlinkColor(BlinkColor); }

DisplayList WindGraphView::graphMarker() const {
  // The marker is a list apart from the graph, so a blink needs no redraw. It is empty until a row
  // is clicked and the first tick has set a colour.
  DisplayList d;
  if (BlinkPointX != kNone && BlinkColor != 0)
    d.fill(BlinkPointX - kDotHalf, BlinkPointY - kDotHalf, BlinkPointX + kDotHalf, BlinkPointY + kDotHalf, BlinkColor,
           "blink");
  return d;
}

DisplayList WindGraphView::compassMarker() const {
  DisplayList d;
  if (BlinkScpX != kNone && BlinkColor != 0)
    d.fill(BlinkScpX - kDotHalf, BlinkScpY - kDotHalf, BlinkScpX + kDotHalf, BlinkScpY + kDotHalf, BlinkColor, "blink");
  return d;
}

void WindGraphView::drawRainBars(const RainGraphLists& rain) {
  for (int k = 0; k <= 23; ++k) {
    const RainHourRow* r = rain.hour(DoubleTopRow + k);
    // Bars are placed by row order from the day's first row, not by the row's hour, and stop where
    // the rain list ends. Bar k = 2 spans 860 to 1060.
    if (!r) break;
    if (!r->hasValue || r->value <= 0) continue;
    const double top = 4800 - static_cast<double>(r->value * static_cast<float>(DoubleScale));
    graph.fill(360 * k + 140, top, 360 * k + 340, 4800, colors_.rainBar ? colors_.rainBar(r->value) : 0xFF0000,
               "rainBar", k);
  }
}

int WindGraphView::combine(const RainGraphLists& rain) {
  int32_t found = 0;
  if (rain.hourCount() > 0) {
    const int64_t day = data_.list.date(data_.Tstr).days();
    for (int32_t i = 1; i <= rain.hourCount(); ++i)
      if (rain.hour(i)->time.days() == day) {
        found = i;
        break;
      }
    // No rain row on the shown day: returns 1 before anything is changed. An empty rain list is
    // not refused; it gives the speed line without bars.
    if (found == 0) return 1;
    float max = 0.0f;
    for (int32_t i = found; i <= found + 23; ++i)
      if (const RainHourRow* r = rain.hour(i); r && r->hasValue && r->value > max) max = r->value;
    DoubleScale = RainGraphView::TaniDeltaChk(max);
    for (int k = 0; k <= 4; ++k) lblUryou[static_cast<size_t>(k)] = numberText(k * 1200.0 / DoubleScale);
    DoubleTopRow = found;
    drawRainBars(rain);
  }
  // Drawn once more after the bars, so that the line comes later in the list than they do.
  drawSpeedLine(graph, SpeedScale, data_.Tstr, data_.Tcnt);
  lblDate = QStringLiteral("10分平均風速、1時間雨量表示");
  DoubleTopRow = found;
  doubleShown = true;
  return 0;
}

// A full redraw starts from empty lists, which drops the bars and clears doubleShown.
void WindGraphView::resetCombine() { redraw(); }

}  // namespace tv
