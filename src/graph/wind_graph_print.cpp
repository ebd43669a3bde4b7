// The printed wind day and its preview.
#include "graph/wind_graph_print.h"

#include <algorithm>

#include "graph/graph_print.h"
#include "graph/rain_graph_model.h"
#include "graph/wind_graph_model.h"
#include "platform/vbtext.h"

namespace tv {

namespace {

// 840 is the x the speed line gives 00:00, and 1080 is three hours at its 360 twips per hour, so
// the seventh step lands on 8400, the "21" mark. Changing the grid means changing the 840 and 360
// written out in the line and bar code too.
constexpr GraphFrameGrid kWindGrid{840, 8400, 1080};
constexpr int kSpeedLineDots = 2;   // the printer's line width for the speed line

int roundInt(double v) { return CInt(v); }

// A preview label: left edge at x.
void viewText(DisplayList& p, double x, double y, const QString& s, const char* tag, int index = -1) {
  // The index stays -1 for a label that stands alone; labels of a series pass their number.
  p.text(x, y, s, TextAlign::Left, kPreviewPoints, kBlack, tag, index);
}

// The preview's speed-axis figure labels (right-aligned) and the room
// right of its page number.
constexpr double kAxisFigureWidth = 360;
constexpr double kPageNumberRoom = 135;

// The hour marks "0", "3", .. "21", each centred under its grid line: on
// paper, or on the preview under the same line where the preview draws it.
constexpr double kHourMarkWidth = 450;   // the preview's label box
void hourMarks(DisplayList& p, bool preview) {
  for (int i = 0; i <= 7; ++i) {
    // Paper coordinate of the grid line. For i = 2 it is 840 + 2160 = 3000, the x the speed line
    // has at 06:00. The preview converts this same value, so both marks stay tied to one grid.
    const int line = kWindGrid.start + kWindGrid.step * i;
    const QString mark = QString::number(3 * i);
    if (preview)
      p.label(previewX(line) - kHourMarkWidth / 2, 3240, kHourMarkWidth, mark, TextAlign::Center, kPreviewPoints,
              "lblDay", i);
    else
      paperText(p, line, 5880, mark, TextAlign::Center, "lblDay", i);
  }
}

// Fixed captions of the first sheet. The day maximum's values are added later on the same y, 6200,
// by windPrintPages.
void PrintAnemoHead(DisplayList& p, const WindPageSource& src) {
  paperText(p, 0, 0, src.title, TextAlign::Left, "Title");
  paperText(p, 5160, 600, src.dateCaption, TextAlign::Center, "lblDate");
  paperText(p, 60, 480, QStringLiteral("[m/s]"), TextAlign::Left, "lblTani", 0);
  paperText(p, 9120, 5880, QStringLiteral("[時]"), TextAlign::Left, "lblTani", 1);
  hourMarks(p, false);
  paperText(p, 480, 6200, QStringLiteral("瞬間最大風速:"), TextAlign::Left, "lblSeki");
}

// Place of the period table on a sheet or preview page: y of the column titles, lines per column,
// and lines in all columns together. 'lines' is three times 'rows' wherever it is set.
struct Geometry {
  int top, rows, lines;
};

struct CellTexts {
  QString time, peak, average, direction;
};

// Texts of one table line. The peak comes as the list formats it, while the average is formatted
// here because paper and preview pass different patterns. Needs a list; both callers reach it
// after windRowListed has returned true, which rules out a null one.
CellTexts cells(const WindPageSource& src, int32_t i, const QString& averagePattern) {
  const WindPeriodList& l = *src.list;
  const WindGraphRow* r = l.row(i);
  return {l.text(i, 2) + u':' + l.text(i, 3), l.text(i, 6) + QStringLiteral("m/s"),
          Format(r ? r->average : 0.0f, averagePattern) + QStringLiteral("m/s"), l.text(i, 8)};
}

// The type of the period table (its column titles and its lines), the day
// maximum's line and the frequency panel: each as large as its widest texts
// allow between their neighbours; one size per job.
void fitWindTables(std::vector<DisplayList>& pages, double gap) {
  // The groups hold tags of the paper and of the preview side by side: the frequency panel is
  // "lblScpLabel" and "lblHindo" on paper, "lblScpTitle" and "lblScpHindo" in the preview. A tag
  // renamed where it is drawn must be renamed here, or it drops out of its group's fitting.
  fitTableType(pages, {"lblYear", "lblTime", "lblData", "lblScp"}, gap);
  fitTableType(pages, {"lblDateView", "lblTimeView", "lblDataView", "lblScpView"}, gap);
  fitTableType(pages, {"lblSeki", "lblMaxTime", "lblMaxData", "lblMaxScp", "lblSekiUryou", "lblMax", "lblMaxUryou"},
               gap);
  fitTableType(pages, {"lblScpLabel", "lblHindo", "lblScpTitle", "lblScpHindo"}, gap);
}

// The limit for the alarm lines is read from the axis caption, not worked out from speedScale.
float fullScaleOf(const WindPageSource& src) { return static_cast<float>(Val(src.fullScale)); }

}  // namespace

// False without a list or for a row outside it. A period is listed by its start minute alone: with
// 10, those starting at :00, :10 .. :50, which is 144 lines for a full day of 10-minute periods.
// An interval of zero or less counts as 10, which also keeps the modulo from dividing by zero.
bool windRowListed(const WindPageSource& src, int32_t row) {
  const WindGraphRow* r = src.list ? src.list->row(row) : nullptr;
  if (!r) return false;
  const int every = src.dataPrint > 0 ? src.dataPrint : 10;
  return r->startMinute % every == 0;
}

// Rounds the rows beyond the first sheet up to whole sheets: 144 gives 1, 145 gives 2, 360 still
// 2, 361 gives 3. The 144 and 216 must match the Geometry values in windPrintPages.
int windSheetCount(int32_t listed) { return listed <= 144 ? 1 : 1 + (listed - 144 + 215) / 216; }

// Draws the first sheet's graph, then runs the table over as many sheets as it needs. The
// frequency panel goes on the last sheet, and the type is fitted once all texts are placed.
// Without a list the result is one sheet with header and frame.
std::vector<DisplayList> windPrintPages(const WindPageSource& src) {
  std::vector<DisplayList> sheets;
  sheets.push_back(paperSheet(src));
  DisplayList* p = &sheets.back();
  PrintAnemoHead(*p, src);
  PrintGraphFrame(*p, kWindGrid, src.frameBack);
  if (!src.list) return sheets;
  // The scale divides the axis figures below, so a value of zero or less is replaced. At 600 the
  // figures are 0, 2, 4, 6, 8; at 300 they are 0, 4, 8, 12, 16.
  const float scale = src.speedScale > 0 ? src.speedScale : 600.0f;

  for (int i = 0; i <= 4; ++i)
    paperText(*p, 454, 5670 - 1200 * i, numberText(i * 1200.0 / scale), TextAlign::Right, "lblAnemo", i);
  // Both values are needed: row 0 means the combined display is off, and the rain scale is a
  // divisor for the mm figures.
  const bool combined = src.doubleTopRow != 0 && src.doubleScale > 0;
  if (combined) {
    paperText(*p, 9360, 600, QStringLiteral("[mm]"), TextAlign::Left, "lblTani", 3);
    for (int i = 0; i <= 4; ++i)
      paperText(*p, 9480, 5670 - 1200 * i, numberText(i * 1200.0 / src.doubleScale), TextAlign::Left, "lblUryou", i);
  }
  const float full = fullScaleOf(src);
  // A level at or above the top of the axis gets no line, as it would lie on or over the frame.
  // With a scale of 600, level 4 is drawn at 5760 - 2400 = 3360.
  for (size_t k = 0; k < 2; ++k)
    if (full > src.alarmLevel[k]) {
      const int y = roundInt(5760 - static_cast<double>(src.alarmLevel[k] * scale));
      p->line(600, y, 9360, y, src.alarmColor[k]);
      // The tag goes to the item just added, so it must directly follow the line call.
      p->items.back().tag = "alarm";
    }
  if (combined && src.rain)
    for (int d = 0; d <= 23; ++d) {
      // A missing row ends the bars, while an hour without a value or without rain just leaves its
      // place empty.
      const RainHourRow* r = src.rain->hour(src.doubleTopRow + d);
      if (!r) break;
      if (!r->hasValue || r->value <= 0) continue;
      const int h = paperBarHeight(r->value, src.doubleScale);
      // The bar is 200 wide and centred on its hour's position, 840 + 360 * d.
      p->fill(740 + 360 * d, 5760 - h, 940 + 360 * d, 5750, src.rainBar ? src.rainBar(r->value) : 0xFF0000, "rainBar",
              d);
    }
  // Zero means there is no previous point yet. Real points have x from 840 and y from 960, so they
  // cannot be mistaken for it.
  int px = 0, py = 0;
  for (int32_t i = src.Tstr; i <= src.Tcnt; ++i) {
    const WindGraphRow* r = src.list->row(i);
    if (!r) continue;
    // A period at 06:30 with 4 m/s and scale 600 lies at x = 180 + 2160 + 840 = 3180, y = 3360.
    // The limit of 960 is the top axis figure's height, 4 * 1200 above the baseline, so stronger
    // wind runs flat along the top.
    const int x = r->startMinute * 6 + r->hour * 360 + 840;
    const int y = std::max(960, roundInt(5760 - static_cast<double>(r->average * scale)));
    if (px > 0 && py > 0) {
      p->line(px, py, x, y, src.lineColor);
      p->items.back().tag = "speed";
      p->items.back().penDots = kSpeedLineDots;
    }
    px = x;
    py = y;
  }
  paperText(*p, 2160, 6200, src.maxTime, TextAlign::Left, "lblMaxTime");
  paperText(*p, 4080, 6200, src.maxData, TextAlign::Right, "lblMaxData");
  if (src.withDirection) paperText(*p, 5040, 6200, src.maxScp, TextAlign::Center, "lblMaxScp");

  // Period table.
  const int step = src.withDirection ? 3180 : 3360;
  const int xTime = src.withDirection ? 120 : 240, xPeak = src.withDirection ? 1340 : 1580,
            xAve = src.withDirection ? 2170 : 2530;
  Geometry g{6600, 48, 144};
  // n counts the lines on the current sheet, sheet the sheets already finished.
  int n = 0, sheet = 0;
  bool headerDone = false;
  // Titles are written after the lines because n tells how many columns are in use: 49 lines of 48
  // per column need two. It reads p, g and n by reference, so it must run before they move on to a
  // new sheet. headerDone stops rows that follow a full table from writing the titles again.
  auto header = [&]() {
    if (n == 0 || headerDone) return;
    headerDone = true;
    for (int c = 0; c <= (n - 1) / g.rows; ++c) {
      const int x0 = c * step;
      paperText(*p, x0 + (src.withDirection ? 330 : 450), g.top, QStringLiteral("時間"), TextAlign::Center, "lblYear", c);
      paperText(*p, x0 + (src.withDirection ? 1040 : 1280), g.top, QStringLiteral("瞬間風速"), TextAlign::Center,
                "lblTime", c);
      paperText(*p, x0 + (src.withDirection ? 1870 : 2230), g.top, QStringLiteral("平均風速"), TextAlign::Center,
                "lblData", c);
      if (src.withDirection)
        paperText(*p, x0 + 2610, g.top, QStringLiteral("風向"), TextAlign::Center, "lblScp", c);
    }
  };
  for (int32_t i = src.Tstr; i <= src.Tcnt; ++i) {
    if (windRowListed(src, i)) {
      // A new sheet is started by the next listed row, not by the full table, so exactly 144 lines
      // leave no empty sheet behind. The finished sheet gets its page number here, which is why a
      // job of one sheet has none.
      if (n >= g.lines) {
        ++sheet;
        paperText(*p, 10880, 0, QStringLiteral("Page ") + QString::number(sheet), TextAlign::Right, "Page");
        sheets.push_back(paperSheet(src));
        // push_back may move the sheets in memory, so the pointer has to be taken anew.
        p = &sheets.back();
        paperText(*p, 0, 0, src.title, TextAlign::Left, "Title");
        g = Geometry{600, 72, 216};
        n = 0;
        headerDone = false;
      }
      const CellTexts t = cells(src, i, QStringLiteral("#0.0"));
      const int x0 = (n / g.rows) * step;
      const int y = g.top + 200 + 195 * (n % g.rows);
      paperText(*p, x0 + xTime, y, t.time, TextAlign::Left, "lblDateView", n);
      paperText(*p, x0 + xPeak, y, t.peak, TextAlign::Right, "lblTimeView", n);
      paperText(*p, x0 + xAve, y, t.average, TextAlign::Right, "lblDataView", n);
      if (src.withDirection) paperText(*p, x0 + 2610, y, t.direction, TextAlign::Center, "lblScpView", n);
      ++n;
    }
    // Tested for unlisted rows too, since the day's last row often is not one of the listed
    // periods and the titles would be missing.
    if (n >= g.lines || i == src.Tcnt) header();
  }
  // p and g now belong to the last sheet, so the panel stands beside the end of the table.
  if (src.withDirection) {
    paperText(*p, 10440, g.top, QStringLiteral("風向頻度"), TextAlign::Center, "lblHindoTitle");
    for (int k = 0; k <= 16; ++k) {
      const int y = g.top + 250 * (k + 1) + 20;
      paperText(*p, 10080, y, src.scpLabel[size_t(k)], TextAlign::Center, "lblScpLabel", k);
      paperText(*p, 11000, y, src.hindo[size_t(k)], TextAlign::Right, "lblHindo", k);
    }
  }
  if (sheet > 0) paperText(*p, 10880, 0, QStringLiteral("Page ") + QString::number(sheet + 1), TextAlign::Right, "Page");
  fitWindTables(sheets, kPaperTableGap);
  return sheets;
}

// ---- preview ----

WindPreview::WindPreview(WindPageSource src) : src_(std::move(src)) {}

// Starts the page history over with the day's first row. Call it again after changing source(), as
// the recorded page tops belong to the old rows.
void WindPreview::open() {
  ViewCnt = 0;
  ViewPageTop.assign(1, src_.Tstr);
  backEnabled = false;
  nextVisible = false;
  nextEnabled = true;
  PrintView(ViewPageTop[0]);
}

// Can go only to a page whose first row PrintView has already recorded while drawing the current
// one.
void WindPreview::next() {
  if (!nextEnabled || ViewCnt + 1 >= static_cast<int>(ViewPageTop.size())) return;
  ++ViewCnt;
  backEnabled = true;
  PrintView(ViewPageTop[size_t(ViewCnt)]);
}

void WindPreview::back() {
  if (ViewCnt <= 0) return;
  --ViewCnt;
  backEnabled = ViewCnt > 0;
  // The page after this one is known, as it was just shown; PrintView settles the flag again from
  // the rows.
  nextEnabled = true;
  PrintView(ViewPageTop[size_t(ViewCnt)]);
}

// Rebuilds 'page' from nothing, with row j as the first table row. Besides drawing, it finds where
// the next page starts and updates the history and the button flags, so ViewCnt must be set before
// the call.
void WindPreview::PrintView(int32_t j) {
  const WindPageSource& src = src_;
  DisplayList& p = page;
  p = DisplayList{};
  p.width = src.withDirection ? kWidthDirection : kWidthSpeed;
  p.height = kHeight;
  p.hasBackground = true;
  p.background = kWhite;
  viewText(p, 0, 0, src.title, "lblTitle");
  // The graph belongs to the page that begins with the day's first row; other pages hold the table
  // and, on the last one, the frequency panel.
  const bool first = j == src.Tstr;
  const float scale = src.speedScale > 0 ? src.speedScale : 600.0f;
  const bool combined = src.doubleTopRow != 0 && src.doubleScale > 0;
  if (first) {
    // Header and frame of the graph page (ViewAnemoHead, ViewGraphFrame).
    viewText(p, 1080, 360, src.dateCaption, "lblDate");
    viewText(p, 90, 360, QStringLiteral("[m/s]"), "lblTani", 0);
    viewText(p, 4800, 3240, QStringLiteral("[時]"), "lblTani", 1);
    viewText(p, 600, 3540, QStringLiteral("瞬間最大風速:"), "lblSeki");
    hourMarks(p, true);
    ViewGraphFrame(p, kWindGrid, src.frameBack);
    // The speed figures stand right-aligned in their labels beside the axis,
    // as on paper, never at the page's edge.
    for (int i = 0; i <= 4; ++i)
      p.label(0, 3060 - 600 * i, kAxisFigureWidth, numberText(i * 1200.0 / scale), TextAlign::Right, kPreviewPoints,
              "lblUryou", i);
    if (combined) {
      viewText(p, 4800, 360, QStringLiteral("[mm]"), "lblTani", 3);
      for (int i = 0; i <= 4; ++i)
        viewText(p, 4920, 3060 - 600 * i, numberText(i * 1200.0 / src.doubleScale), "lblAnemo", i);
    }
    const float full = fullScaleOf(src);
    for (size_t k = 0; k < 2; ++k)
      if (full > src.alarmLevel[k]) {
        // Heights are half those on paper: level 4 at scale 600 is 1200 above the baseline, at
        // 1920.
        const int y = roundInt(3120 - static_cast<double>(src.alarmLevel[k] * scale) / 2);
        p.line(420, y, 4860, y, src.alarmColor[k]);
        p.items.back().tag = "alarm";
      }
    if (combined && src.rain)
      for (int d = 0; d <= 23; ++d) {
        const RainHourRow* r = src.rain->hour(src.doubleTopRow + d);
        if (!r) break;
        if (!r->hasValue || r->value <= 0) continue;
        const int h = previewBarHeight(r->value, src.doubleScale);
        p.fill(480 + 180 * d, 3120 - h, 600 + 180 * d, 3090, src.rainBar ? src.rainBar(r->value) : 0xFF0000,
               "rainBar", d);
      }
  }
  // Same line counts as on paper, so the preview breaks the table at the same rows as the print.
  const Geometry g = first ? Geometry{3840, 48, 144} : Geometry{360, 72, 216};
  const int xPeak = src.withDirection ? 420 : 480, xAve = src.withDirection ? 900 : 1020;
  int n = 0;
  bool filled = false;
  int px = 0, py = 0;
  for (int32_t i = j; src.list && i <= src.Tcnt; ++i) {
    const WindGraphRow* r = src.list->row(i);
    if (!r) continue;
    if (first) {
      const int x = r->startMinute * 3 + r->hour * 180 + 540;
      const int y = std::max(720, roundInt(3110 - static_cast<double>(r->average * scale) / 2));
      if (px > 0 && py > 0) {
        p.line(px, py, x, y, src.lineColor);
        p.items.back().tag = "speed";
      }
      px = x;
      py = y;
    }
    // Once the table is full, the remaining rows of the first page serve the speed line alone.
    if (filled || !windRowListed(src, i)) continue;
    if (n < g.lines) {
      const CellTexts t = cells(src, i, QStringLiteral("###0.0"));
      const int x0 = (n / g.rows) * 1800;
      const int y = g.top + 150 + 130 * (n % g.rows);
      p.label(x0 + 60, y, 750, t.time, TextAlign::Left, kPreviewPoints, "lblDateView", n);
      p.label(x0 + xPeak, y, 330, t.peak, TextAlign::Left, kPreviewPoints, "lblTimeView", n);
      p.label(x0 + xAve, y, 540, t.average, TextAlign::Right, kPreviewPoints, "lblDataView", n);
      if (src.withDirection) p.label(x0 + 1440, y, 405, t.direction, TextAlign::Center, kPreviewPoints, "lblScpView", n);
      ++n;
    } else {
      // This row is the first that did not fit and so begins the next page. Cutting the history to
      // the current page before adding it keeps entries from doubling when a page is shown again
      // after back().
      filled = true;
      // Stays set until open(), so the last page of several is numbered as well, while a day of
      // one page shows no number.
      nextVisible = true;
      ViewPageTop.resize(size_t(ViewCnt) + 1);
      ViewPageTop.push_back(i);
      // The first page must go on to the end of the day, or its speed line would stop where the
      // table is full.
      if (!first) break;
    }
  }
  if (!filled) nextEnabled = false;
  else nextEnabled = true;
  if (first) {
    viewText(p, 1440, 3540, src.maxTime, "lblSekiUryou");
    viewText(p, 2400, 3540, src.maxData, "lblMax");
    if (src.withDirection) viewText(p, 3120, 3540, src.maxScp, "lblMaxUryou");
  }
  // Without this test an empty table would still get one set of titles, since (0 - 1) / g.rows is
  // 0 in integer division.
  if (n > 0)
    for (int c = 0; c <= (n - 1) / g.rows; ++c) {
      const int x0 = c * 1800;
      viewText(p, x0 + 60, g.top, QStringLiteral("時間"), "lblYear", c);
      viewText(p, x0 + (src.withDirection ? 530 : 590), g.top, QStringLiteral("瞬間風速"), "lblTime", c);
      viewText(p, x0 + (src.withDirection ? 860 : 980), g.top, QStringLiteral("平均風速"), "lblData", c);
      if (src.withDirection) viewText(p, x0 + 1500, g.top, QStringLiteral("風向"), "lblScp", c);
    }
  // An unfilled table means this is the day's last page, the counterpart of the last sheet on
  // paper.
  if (src.withDirection && !filled) {
    viewText(p, 5640, g.top, QStringLiteral("風向頻度"), "lblHindoTitle");
    for (int k = 0; k <= 16; ++k) {
      const int y = g.top + 180 * (k + 1) - 30;
      p.label(5520, y, 420, src.scpLabel[size_t(k)], TextAlign::Center, kPreviewPoints, "lblScpTitle", k);
      p.label(5880, y, 420, src.hindo[size_t(k)], TextAlign::Center, kPreviewPoints, "lblScpHindo", k);
    }
  }
  // The page number ends at the top right of the page, whatever its width.
  if (nextVisible)
    p.text(p.width - kPageNumberRoom, 0, QStringLiteral("Page ") + QString::number(ViewCnt + 1), TextAlign::Right,
           kPreviewPoints, kBlack, "lblPage");
  // The fitting works on a list of pages, so the page is moved in and must be moved back: p refers
  // to the member the window shows. Each preview page is fitted by itself, so type sizes can
  // differ from page to page, unlike in a print job.
  std::vector<DisplayList> one{std::move(p)};
  fitWindTables(one, kPreviewTableGap);
  p = std::move(one.front());
}

}  // namespace tv
