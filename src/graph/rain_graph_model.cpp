// Rain graph lists, views and scale.
#include "graph/rain_graph_model.h"

#include <algorithm>
#include <cmath>

#include "platform/vbtext.h"

namespace tv {

namespace {
// Keeps hourly rain rows with their day totals and draws them as day, week or month bar pictures
// in a display list. A view command sets the graph type, lays out the axis and calls
// GraphDispMain, which turns the row count and the scroll value (0 or less) into the end of the
// range; the draw methods then choose the rows, set the scale and add bars and captions. Rows and
// days count from 1, and a day is a block of 24 rows. The scale must be set before the bars, whose
// heights depend on it.
constexpr double kLabelPoints = 9;
constexpr double kOutlineWidth = 45;  // three screen pixels
// The full-scale values TaniLabelSet can produce, 4800 / 3 = 1600 down to 4800 / 240 = 20. They
// are whole numbers that a float holds exactly, so the step methods may compare with ==.
constexpr float kSteps[9] = {1600, 800, 400, 200, 100, 80, 60, 40, 20};

// Int of a quotient of whole numbers (floor).
int32_t floorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  // C++ division cuts toward zero: -1 / 24 is 0 with a remainder, and has to become -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

// ---------------------------------------------------------------- lists

const RainHourRow* RainGraphLists::hour(int32_t r) const {
  if (r < 1 || r > hourCount()) return nullptr;
  return &hours[static_cast<size_t>(r - 1)];
}

// Rows 1 to 24 give day 1 and row 25 gives (25 + 23) / 24 = 2; row 0 falls on day 0, which day()
// answers with null.
int32_t RainGraphLists::dayOfRow(int32_t r) { return floorDiv(r + 23, 24); }

const RainDayRow* RainGraphLists::day(int32_t d) const {
  if (d < 1 || d > dayCount()) return nullptr;
  const RainDayRow& row = days[static_cast<size_t>(d - 1)];
  // Growing the list can leave unfilled days in between; they read as missing, not as 0 mm.
  return row.present ? &row : nullptr;
}

// Rebuilds the totals from the hourly rows alone. 50 rows give three days, closed at rows 24, 48
// and 50, so an unfinished last day gets its total so far. Hours without a value add nothing.
void RainGraphLists::Data24Change() {
  days.clear();
  const int32_t n = hourCount();
  days.reserve(static_cast<size_t>(n / 24 + 1));
  float sum = 0.0f;
  for (int32_t r = 1; r <= n; ++r) {
    const RainHourRow& row = hours[static_cast<size_t>(r - 1)];
    if (row.hasValue) sum += row.value;
    if (r % 24 == 0 || r == n) {
      Rain24RowSet(static_cast<int32_t>(days.size()) + 1, r, sum);
      sum = 0.0f;
    }
  }
}

// Continues after the last row copied and returns the next row wanted. With copiedRow at 10 and 15
// source rows of which row 13 has no value, rows 11 and 12 are copied and 13 is returned; the next
// call tries 13 again.
int32_t RainGraphLists::RainRowsAppend(std::span<const RainHourRow> src) {
  const int32_t last = static_cast<int32_t>(src.size());
  int32_t i = copiedRow + 1;
  if (last >= i) hours.reserve(static_cast<size_t>(last));
  while (i <= last) {
    if (!RainRowCopy(i, src[static_cast<size_t>(i - 1)])) break;
    copiedRow = i;
    ++i;
  }
  return i;
}

bool RainGraphLists::RainRowCopy(int32_t i, const RainHourRow& src) {
  if (!src.hasValue || i < 1) return false;
  if (i > hourCount()) hours.resize(static_cast<size_t>(i));
  hours[static_cast<size_t>(i - 1)] = src;
  // The row must be stored before this call, which sums it from the list. The clock closes the day
  // here while dayOfRow counts rows; the two agree when row 1 is an hour 0.
  if (src.time.hour() == 23) Rain24Add(i);
  return true;
}

void RainGraphLists::Rain24Add(int32_t r) {
  float total = 0.0f;
  // Fewer than 24 rows before r are summed from row 1 on.
  for (int32_t k = std::max(1, r - 23); k <= r; ++k) {
    const RainHourRow* row = hour(k);
    if (row && row->hasValue) total += row->value;
  }
  Rain24RowSet(dayOfRow(r), r, total);
}

void RainGraphLists::Rain24RowSet(int32_t d, int32_t r, float total) {
  if (d < 1) return;
  if (d > dayCount()) days.resize(static_cast<size_t>(d));
  RainDayRow& day = days[static_cast<size_t>(d - 1)];
  const RainHourRow* src = hour(r);
  // The date is that of the day's last row; without that row it stays a default DateTime.
  day.date = src ? src->time.datePart() : DateTime();
  day.total = total;
  day.present = true;
}

// ---------------------------------------------------------------- scale

int16_t RainGraphView::TaniDeltaChk(float max) {
  if (max > 800) return 3;
  if (max > 400) return 6;
  if (max > 200) return 12;
  if (max > 100) return 24;
  if (max > 80) return 48;
  if (max > 60) return 60;
  if (max > 40) return 80;
  if (max > 20) return 120;
  return 240;
}

float RainGraphView::scaleStepDown(float taniMax) {
  // Stops one short of the end because k + 1 is read. 100 becomes 80; 20, the smallest, and values
  // not in the table come back unchanged.
  for (int k = 0; k < 8; ++k)
    if (taniMax == kSteps[k]) return kSteps[k + 1];
  return taniMax;
}

float RainGraphView::scaleStepUp(float taniMax) {
  for (int k = 1; k < 9; ++k)
    if (taniMax == kSteps[k]) return kSteps[k - 1];
  return taniMax;
}

// ---------------------------------------------------------------- view

RainGraphView::RainGraphView(const RainGraphLists& lists, RainGraphColors colors)
    : lists_(lists), colors_(std::move(colors)) {
  dateCaption = QStringLiteral("１日表示");
  DayAxisInit();
}

void RainGraphView::TaniLabelSet(float max) {
  TaniDelta = TaniDeltaChk(max);
  uryou[0] = QStringLiteral("0");
  // Labels stand at every quarter of the height: 24 twips per millimetre gives 50, 100, 150 and
  // 200.
  for (int i = 1; i <= 4; ++i) uryou[static_cast<size_t>(i)] = numberText(i * 1200.0 / TaniDelta);
  TaniMax = static_cast<float>(4800.0 / TaniDelta);
}

float RainGraphView::RangeMaxGet(int32_t first, int32_t last, int kind) {
  // Set even with a fixed scale, since the hourly week and month drawings read DispEnd right after
  // this call.
  DispTop = first;
  DispEnd = last;
  // A full scale passed back through TaniLabelSet yields itself: 80 is not above 80, so the factor
  // is 60 and 4800 / 60 = 80. A fixed scale therefore survives redrawing.
  if (!autoScale) return TaniMax;
  float m = 0.0f;
  for (int32_t r = first; r <= last; ++r) {
    if (kind == 24) {
      const RainDayRow* d = lists_.day(r);
      if (d && d->total > m) m = d->total;
    } else {
      const RainHourRow* h = lists_.hour(r);
      if (h && h->hasValue && h->value > m) m = h->value;
    }
  }
  return m;
}

// The row is an hour or a day number depending on hourlyBars. A missing row leaves the caption
// blank, which relies on GraphDispMain having cleared the old ones.
void RainGraphView::AxisLabelSet(int k, int32_t row) {
  if (k < 0 || k > 7) return;
  const size_t i = static_cast<size_t>(k);
  if (hourlyBars) {
    const RainHourRow* h = lists_.hour(row);
    if (!h) return;
    dayCaption[i] = h->time.format(QStringLiteral("MM/dd"));
    hourCaption[i] = h->time.format(QStringLiteral("HH"));
  } else {
    const RainDayRow* d = lists_.day(row);
    if (!d) return;
    dayCaption[i] = d->date.format(QStringLiteral("MM/dd"));
  }
}

void RainGraphView::clearCaptions() {
  for (auto& c : dayCaption) c.clear();
  for (auto& c : hourCaption) c.clear();
}

// A list shorter than the view gives a positive min, which becomes 0 here.
void RainGraphView::setMin(int32_t min) {
  // The range always holds the value shown, and never passes Max (0).
  scroll.min = std::min({min, 0, scroll.value});
}

// Starts an empty picture with the grid only, so it must run before the first bar. The horizontal
// lines are 1200 twips apart, as are the amounts of TaniLabelSet.
void RainGraphView::newPicture(int x0, int x1, int step, bool monthLine) {
  barCount_ = 0;
  graph = DisplayList();
  graph.width = RainGraphGeometry::kGraphWidth;
  graph.height = RainGraphGeometry::kGraphHeight;
  graph.hasBackground = true;
  graph.background = colors_.back;
  for (int x = x0; x <= x1; x += step) graph.line(x, 0, x, 5040, kBlack, 0, true);
  for (int y = 1200; y <= 3600; y += 1200) graph.line(0, y, 8760, y, kBlack, 0, true);
  if (monthLine) graph.line(240, 0, 240, 5040, kBlack, 0, true);
}

// Drawn last so that the outline lies over the bars.
void RainGraphView::finishPicture() { graph.box(0, 0, 8760, 4800, kBlack, kOutlineWidth); }

void RainGraphView::bar(double x1, double x2, float v, int16_t minutes) {
  // Written this way round so that NaN is left out along with 0 and negative amounts.
  if (!(v > 0)) return;
  const double top = RainGraphGeometry::kBaseline - static_cast<double>(static_cast<float>(TaniDelta) * v);
  // The picture ends at its top edge; a bar above the scale is cut there.
  graph.fill(x1, std::max(top, 0.0), x2, RainGraphGeometry::kBaseline, colors_.barColor(v, minutes), "bar",
             barCount_++);
}

void RainGraphView::GraphDispMain(int32_t cnt) {
  TotalMax = cnt;
  // One past the last row shown: a count of 101 and a scroll value of -24 give 77, and the day
  // view shows rows 53 to 76.
  const int32_t end = cnt + scroll.value;
  clearCaptions();
  switch (GraphType) {
    case GraphTypeDay: DayGraphDraw(end); break;
    case GraphTypeWeek: WeekGraphDraw(end); break;
    case GraphTypeMonth: MonthGraphDraw(end); break;
    default: return;
  }
  finishPicture();
}

void RainGraphView::DayGraphDraw(int32_t end) {
  int32_t first = end - 24;
  if (scroll.min == 0 && first < 2) {
    first = 1;
  } else {
    // At this value the end is 25, so the furthest scroll back shows rows 1 to 24.
    setMin(25 - TotalMax);
    scroll.visible = true;
  }
  newPicture(240, 7800, 1080, false);
  TaniLabelSet(RangeMaxGet(first, end - 1, 1));
  hourListTop = first;
  for (int32_t row = first, i = 0; row <= end - 1; ++row, ++i) {
    const RainHourRow* h = lists_.hour(row);
    if (h && h->hasValue) {
      // An hour takes 360 twips, its bar centred on 360 * i + 240. Three hours make the grid step
      // of 1080, so every third row gets a caption.
      bar(360.0 * i + 140, 360.0 * i + 340, h->value, 60);
    }
    if (i % 3 == 0) AxisLabelSet(i / 3, row);
  }
}

void RainGraphView::WeekGraphDraw(int32_t end) {
  int32_t first = end - 168;
  newPicture(240, 7800, 1200, false);
  if (scroll.min == 0 && first < 2) {
    first = 1;
  } else {
    // At this value first is 0, which the rounding below turns into row 1.
    setMin(168 - TotalMax);
    scroll.visible = true;
    // The week starts at the first day start at or after first, whichever
    // bars show it: hourly and daily bars cover the same seven days.
    first = floorDiv(first + 22, 24) * 24 + 1;
    // Rounding moved first forward, so the end follows to keep seven whole days. With a count of
    // 401 and an end of 301, first goes from 133 to 145 and the end to 313. Near the newest rows
    // the end stays, and the last day may be partial.
    if (first + 168 < TotalMax) end = first + 168;
  }
  if (hourlyBars) WeekHourDraw(first, end);
  else WeekDayDraw(first, end);
}

void RainGraphView::WeekHourDraw(int32_t first, int32_t end) {
  TaniLabelSet(RangeMaxGet(first, end - 1, 1));
  // Scrolls the hour list to the last 24 rows of the range that RangeMaxGet just recorded.
  hourListTop = DispEnd - 23;
  for (int32_t row = first, i = 0; row <= end - 1; ++row, ++i) {
    const RainHourRow* h = lists_.hour(row);
    // 24 hours of 50 twips make the grid step of 1200, so a day's first bar is centred on its grid
    // line.
    if (h && h->hasValue) bar(50.0 * i + 230, 50.0 * i + 250, h->value, 60);
    if (i % 24 == 0) AxisLabelSet(i / 24, row);
  }
}

void RainGraphView::WeekDayDraw(int32_t first, int32_t end) {
  // The days of the hourly rows first .. end - 1, the newest one included.
  const int32_t d1 = std::max(RainGraphLists::dayOfRow(first), 1);
  const int32_t d2 = RainGraphLists::dayOfRow(end - 1);
  TaniLabelSet(RangeMaxGet(d1, d2, 24));
  dayListTop = d1;
  for (int32_t day = d1; day <= d2; ++day) {
    const int32_t i = 24 * (day - d1);
    const RainDayRow* d = lists_.day(day);
    // Counted in hours like the hourly bars, so that day starts fall on the same grid lines:
    // centres at 240, 1440 and so on.
    if (d) bar(50.0 * i + 130, 50.0 * i + 350, d->total, 1440);
    AxisLabelSet(day - d1, day);
  }
}

void RainGraphView::MonthGraphDraw(int32_t end) {
  // Row end - 1 picks the month, and the range grows both ways from it while the month number
  // stays the same. The loop bounds keep hour() from returning null. If the row itself is missing,
  // the range is that one empty row.
  int32_t last = end - 1, first = end - 1;
  if (const RainHourRow* h = lists_.hour(last)) {
    const int m = h->time.month();
    while (first > 1 && lists_.hour(first - 1)->time.month() == m) --first;
    while (last < lists_.hourCount() && lists_.hour(last + 1)->time.month() == m) ++last;
  }
  newPicture(1300, 8050, 1350, true);
  // Scrolling is offered unless the month covers the whole list. 744 is the hours of 31 days.
  if (!(last >= TotalMax - 1 && first <= 1)) {
    scroll.visible = true;
    setMin(744 - TotalMax);
  }
  if (hourlyBars) MonthHourDraw(first, last);
  else MonthDayDraw(first, last);
}

void RainGraphView::MonthHourDraw(int32_t first, int32_t last) {
  TaniLabelSet(RangeMaxGet(first, last, 1));
  hourListTop = DispEnd - 23;
  int32_t i = 0;
  for (int32_t row = first; row <= last; ++row) {
    const RainHourRow* h = lists_.hour(row);
    if (h && h->hasValue) {
      const double centre = 11.25 * i + 220;
      bar(centre, centre, h->value, 60);
    }
    ++i;
    if (i == 1) AxisLabelSet(0, row);
    // i already counts from 1 here, so 97 is the first hour of the fifth day: 97 / 120 = 0.81
    // rounds to caption 1, and 217 to caption 2. Its bar is at 11.25 * 96 + 220 = 1300, the first
    // grid line of the month.
    if (i % 120 == 97) AxisLabelSet(CInt(i / 120.0), row);
  }
}

void RainGraphView::MonthDayDraw(int32_t first, int32_t last) {
  const int32_t d1 = RainGraphLists::dayOfRow(first), d2 = RainGraphLists::dayOfRow(last);
  TaniLabelSet(RangeMaxGet(d1, d2, 24));
  dayListTop = d1;
  for (int32_t day = d1; day <= d2; ++day) {
    const RainDayRow* d = lists_.day(day);
    if (d) {
      const double centre = 270.0 * (day - d1) + 220;
      bar(centre - 80, centre + 80, d->total, 1440);
    }
    if (day == d1) AxisLabelSet(0, day);
    // Days 5, 10, 15 and so on: a difference of 4 gives 0.8, so caption 1, and 9 gives 1.8, so
    // caption 2. The fifth bar is centred on 270 * 4 + 220 = 1300, a grid line.
    if ((day - d1) % 5 == 4) AxisLabelSet(CInt((day - d1) / 5.0), day);
  }
}

// ---------------------------------------------------------------- set-ups

void RainGraphView::DayAxisInit() {
  clearCaptions();
  for (int k = 0; k < 8; ++k) {
    // Labels are placed in the frame and grid lines in the graph, so a label's x is its line's
    // plus 480: 240 becomes 720. The week and month axes keep the same distance.
    labelX[static_cast<size_t>(k)] = 720 + 1080 * k;
    dayVisible[static_cast<size_t>(k)] = hourVisible[static_cast<size_t>(k)] = true;
  }
  hourUnitVisible = true;
  newPicture(240, 7800, 1080, false);
  finishPicture();
  scroll.visible = false;
  scroll.value = 0;
  scroll.smallChange = 1;
  scroll.largeChange = 24;
  autoScale = true;
}

void RainGraphView::WeekAxisInit() {
  clearCaptions();
  for (int k = 0; k < 8; ++k) {
    const size_t i = static_cast<size_t>(k);
    labelX[i] = 720 + 1200 * k;
    dayVisible[i] = k < 7;
    hourVisible[i] = k < 7 && hourlyBars;
  }
  hourUnitVisible = hourlyBars;
  newPicture(240, 7440, 1200, false);
  finishPicture();
  scroll.visible = false;
  scroll.value = 0;
  scroll.min = 0;
  scroll.smallChange = 24;
  scroll.largeChange = 168;
  autoScale = true;
}

void RainGraphView::MonthAxisInit() {
  clearCaptions();
  for (int k = 0; k < 8; ++k) {
    const size_t i = static_cast<size_t>(k);
    // The first caption belongs to the extra line at 240; the others follow the grid from 1300, so
    // k = 1 gives 1780.
    labelX[i] = k == 0 ? 720 : 430 + 1350 * k;
    dayVisible[i] = k < 7;
    hourVisible[i] = k < 7 && hourlyBars;
  }
  hourUnitVisible = hourlyBars;
  newPicture(1300, 8050, 1350, true);
  finishPicture();
  scroll.smallChange = 744;
  scroll.largeChange = 744;
  autoScale = true;
}

// ---------------------------------------------------------------- commands

void RainGraphView::mnuViewDay_Click() {
  // The day view has hourly bars only, so leaving a daily week or month view switches back to
  // them.
  hourlyBars = true;
  hour24Enabled = false;
  GraphType = GraphTypeDay;
  dateCaption = QStringLiteral("１日表示");
  DayAxisInit();
  GraphDispMain(TotalMax);
}

void RainGraphView::mnuViewWeek_Click() {
  hour24Enabled = true;
  // Set before the calls below, which choose the axis by it and keep the present kind of bar.
  GraphType = GraphTypeWeek;
  dateCaption = QStringLiteral("１週間表示");
  if (hourlyBars) mnuViewHour1_Click();
  else mnuViewHour24_Click();
}

void RainGraphView::mnuViewMonth_Click() {
  hour24Enabled = true;
  GraphType = GraphTypeMonth;
  dateCaption = QStringLiteral("１ヶ月表示");
  if (hourlyBars) mnuViewHour1_Click();
  else mnuViewHour24_Click();
}

void RainGraphView::mnuViewHour1_Click() {
  // Comes before the axis set-up, which shows or hides the hour captions by it.
  hourlyBars = true;
  if (GraphType == GraphTypeWeek) {
    WeekAxisInit();
  } else if (GraphType == GraphTypeMonth) {
    MonthAxisInit();
    scroll.visible = false;
    // MonthAxisInit leaves the scroll position alone, unlike the week's, so it is put back to the
    // newest rows here.
    scroll.value = 0;
  } else {
    return;
  }
  GraphDispMain(TotalMax);
}

void RainGraphView::mnuViewHour24_Click() {
  hourlyBars = false;
  if (GraphType == GraphTypeWeek) {
    WeekAxisInit();
  } else if (GraphType == GraphTypeMonth) {
    MonthAxisInit();
    scroll.visible = false;
    scroll.value = 0;
  } else {
    return;
  }
  GraphDispMain(TotalMax);
}

void RainGraphView::mnuFormAuto_Click() {
  autoScale = true;
  GraphDispMain(TotalMax);
}

void RainGraphView::mnuFormBig_Click() {
  autoScale = false;
  // A smaller full scale makes the bars taller: 100 becomes 80. It holds until mnuFormAuto_Click
  // or an axis set-up turns automatic scaling on again.
  TaniMax = scaleStepDown(TaniMax);
  GraphDispMain(TotalMax);
}

void RainGraphView::mnuFormSmall_Click() {
  autoScale = false;
  TaniMax = scaleStepUp(TaniMax);
  GraphDispMain(TotalMax);
}

bool RainGraphView::setScrollValue(int32_t value) {
  // Needs scroll.min at 0 or below, which setMin ensures. An unchanged value returns false and
  // draws nothing.
  value = std::clamp(value, scroll.min, 0);
  if (value == scroll.value) return false;
  scroll.value = value;
  GraphDispMain(TotalMax);
  return true;
}

void RainGraphView::showEnd(int32_t end) {
  scroll.value = std::min(0, end - TotalMax);
  // The range is widened before drawing so that it holds the new value. A count of 101 and an end
  // of 77 give -24; an end past the count gives 0.
  scroll.min = std::min(scroll.min, scroll.value);
  GraphDispMain(TotalMax);
}

// The inverse of the range choice in the draw methods. In the day view end becomes row + 24, so
// the clicked row comes first. In the week view first is row - 23 and is rounded up to the start
// of the clicked day: row 30 gives 7, then 25. In the month view the row itself picks the month.
int32_t RainGraphView::hourClickValue(int32_t row) const {
  switch (GraphType) {
    case GraphTypeDay: return row - TotalMax + 24;
    case GraphTypeWeek: return row - TotalMax + 145;
    case GraphTypeMonth: return row - TotalMax + 1;
    default: return 0;
  }
}

bool RainGraphView::clickHourList(int32_t row) {
  const int32_t v = hourClickValue(row);
  // Stands when the scroll value does not change; otherwise the redraw sets the list's top again.
  hourListTop = row;
  return setScrollValue(v);
}

bool RainGraphView::clickDayList(int32_t row) {
  // The week view starts at the clicked day, as a click on the day's first
  // hour does; the month view shows the month of the day's last hour.
  const int32_t v = GraphType == GraphTypeWeek ? hourClickValue(RainGraphLists::firstRowOfDay(row))
                                               : 24 * row - TotalMax + 1;
  dayListTop = row;
  return setScrollValue(v);
}

// ---------------------------------------------------------------- labels

DisplayList RainGraphView::frameLabels() const {
  DisplayList l;
  l.width = RainGraphGeometry::kFrameWidth;
  l.height = RainGraphGeometry::kFrameHeight;
  l.label(4080, 120, 1545, dateCaption, TextAlign::Center, 10, "lblDate");
  l.label(60, 300, 480, QStringLiteral("[mm]"), TextAlign::Left, kLabelPoints, "lblTani", 0);
  for (int i = 0; i < 5; ++i)
    l.label(0, 600 + 4800 - 1200 * i - 110, 540, uryou[static_cast<size_t>(i)], TextAlign::Right, kLabelPoints,
            "lblUryou", i);
  l.label(9060, 5460, 300, QStringLiteral("[日]"), TextAlign::Center, kLabelPoints, "lblTani", 1);
  if (hourUnitVisible) l.label(9060, 5760, 300, QStringLiteral("[時]"), TextAlign::Center, kLabelPoints, "lblTani", 2);
  for (int k = 0; k < 8; ++k) {
    const size_t i = static_cast<size_t>(k);
    // Captions left blank for missing rows produce no label.
    if (dayVisible[i] && !dayCaption[i].isEmpty())
      l.label(labelX[i], 5460, 300, dayCaption[i], TextAlign::Center, kLabelPoints, "lblDay", k);
    if (hourVisible[i] && !hourCaption[i].isEmpty())
      l.label(labelX[i], 5760, 300, hourCaption[i], TextAlign::Center, kLabelPoints, "lblHour", k);
  }
  return l;
}

DisplayList RainGraphView::picture() const {
  DisplayList l = frameLabels();
  // The graph's back colour covers its own area only.
  l.fill(RainGraphGeometry::kGraphLeft, RainGraphGeometry::kGraphTop,
         RainGraphGeometry::kGraphLeft + RainGraphGeometry::kGraphWidth,
         RainGraphGeometry::kGraphTop + RainGraphGeometry::kGraphHeight, graph.background);
  // Appended after the fill, which would otherwise cover the grid and bars.
  l.append(graph, RainGraphGeometry::kGraphLeft, RainGraphGeometry::kGraphTop);
  return l;
}

}  // namespace tv
