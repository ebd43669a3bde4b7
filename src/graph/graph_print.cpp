// The printed rain graph page and its preview.
#include "graph/graph_print.h"

#include <algorithm>

#include "platform/vbtext.h"

namespace tv {

namespace {

constexpr double kPaperFrameWidth = 10;   // four printer dots
constexpr double kPreviewFrameWidth = 30; // two screen pixels
constexpr int kPreviewWidth = 5670;

// Texts of one row of a page.
struct RowTexts {
  bool exists = false;
  QString shortDate, fullDate, hour;
  bool hasValue = false;
  float v = 0.0f;
};

RowTexts hourRow(const RainGraphLists& lists, int32_t r) {
  RowTexts t;
  const RainHourRow* row = lists.hour(r);
  if (!row) return t;
  t.exists = true;
  t.shortDate = row->time.format(QStringLiteral("MM/dd"));
  t.fullDate = row->time.format(QStringLiteral("yyyy/MM/dd"));
  t.hour = row->time.format(QStringLiteral("HH"));
  t.hasValue = row->hasValue;
  t.v = row->value;
  return t;
}

RowTexts dayRow(const RainGraphLists& lists, int32_t d) {
  RowTexts t;
  const RainDayRow* row = lists.day(d);
  if (!row) return t;
  t.exists = true;
  t.shortDate = row->date.format(QStringLiteral("MM/dd"));
  t.fullDate = row->date.format(QStringLiteral("yyyy/MM/dd"));
  t.hasValue = true;
  t.v = row->total;
  return t;
}

QString mmText(float v) { return Format(v, QStringLiteral("###0.0")) + QStringLiteral("mm"); }

// Totals of a page's rows: sum and largest value, from 0.
struct PageSums {
  float total = 0.0f, maximum = 0.0f;
  void add(const RowTexts& t) {
    if (!t.hasValue) return;
    total += t.v;
    if (t.v > maximum) maximum = t.v;
  }
};

// Preview labels: left edge at x, text aligned inside the label's width.
void previewLabel(DisplayList& p, double x, double y, double w, const QString& s, TextAlign a, const char* tag,
                  int index = -1) {
  p.label(CInt(x), y, w, s, a, kPreviewPoints, tag, index);
}

QString scaleText(int i, int16_t s) { return numberText(i * 1200.0 / s); }

void printRainHead(DisplayList& p, const RainPageSource& src) {
  p = paperSheet(src);
  paperText(p, 0, 0, src.title, TextAlign::Left, "Title");
  paperText(p, 5160, 600, src.viewCaption, TextAlign::Center, "lblDate");
  paperText(p, 60, 480, QStringLiteral("[mm]"), TextAlign::Left, "lblTani", 0);
  paperText(p, 9120, 5880, QStringLiteral("[日]"), TextAlign::Left, "lblTani", 1);
  paperText(p, 480, 6600, QStringLiteral("積算雨量:"), TextAlign::Left, "lblSeki");
  paperText(p, 3480, 6600, QStringLiteral("最大雨量:"), TextAlign::Left, "lblMax");
}

void viewRainHead(DisplayList& p, const RainPageSource& src) {
  p.width = kPreviewWidth;
  p.hasBackground = true;
  p.background = kWhite;
  previewLabel(p, 0, 0, 4875, src.title, TextAlign::Left, "lblTitle");
  previewLabel(p, 1080, 360, 3225, src.viewCaption, TextAlign::Center, "lblDate");
  previewLabel(p, 90, 360, 405, QStringLiteral("[mm]"), TextAlign::Center, "lblTani", 0);
  previewLabel(p, 4800, 3240, 315, QStringLiteral("[日]"), TextAlign::Center, "lblTani", 1);
  previewLabel(p, 360, 3840, 825, QStringLiteral("積算雨量:"), TextAlign::Center, "lblSeki");
  previewLabel(p, 2520, 3840, 975, QStringLiteral("最大雨量:"), TextAlign::Center, "lblMax");
}

// The value table's type: its column titles and its lines each as large as
// their widest texts allow between their neighbours.
void fitRainTable(DisplayList& p, double gap) {
  fitTableType(p, {"lblYear", "lblTime", "lblData"}, gap);
  fitTableType(p, {"lblDateView", "lblTimeView", "lblDataView"}, gap);
}

}  // namespace

void paperText(DisplayList& p, double x, double y, const QString& s, TextAlign a, const char* tag, int index) {
  p.text(x, y, s, a, kPaperPoints, kBlack, tag, index);
}

GraphFrameGrid rainFrameGrid(int16_t graphType) {
  switch (graphType) {
    case GraphTypeWeek: return {1500, 8700, 1200};
    case GraphTypeMonth: return {1900, 8650, 1350};
    default: return {840, 8400, 1080};
  }
}

void PrintGraphFrame(DisplayList& p, GraphFrameGrid g, OleColor back) {
  p.fill(600, 960, 9480, 5760, back, "frame");
  p.box(600, 960, 9480, 5760, kBlack, kPaperFrameWidth);
  if (g.step == 1350) p.line(840, 960, 840, 5760, kBlack, 0, true);
  for (int x = g.start; x <= g.end; x += g.step) p.line(x, 960, x, 5760, kBlack, 0, true);
  for (int y = 960; y <= 5760; y += 1200) p.line(600, y, 9480, y, kBlack, 0, true);
}

void ViewGraphFrame(DisplayList& p, GraphFrameGrid g, OleColor back) {
  p.fill(420, 720, 4860, 3120, back, "frame");
  p.box(420, 720, 4860, 3120, kBlack, kPreviewFrameWidth);
  if (g.step == 1350) p.line(540, 720, 540, 3120, kBlack, 0, true);
  for (int x = g.start; x <= g.end; x += g.step) p.line(previewX(x), 720, previewX(x), 3120, kBlack, 0, true);
  for (int y = 960; y <= 5760; y += 1200) p.line(480, previewY(y), 4860, previewY(y), kBlack, 0, true);
}

int paperBarHeight(float v, int16_t scale) {
  return std::min<int>(CInt(static_cast<double>(v * static_cast<float>(scale))), 4800);
}

int previewBarHeight(float v, int16_t scale) {
  return std::min<int>(CInt(static_cast<double>(v * static_cast<float>(scale) / 2.0f)), 2400);
}

RainPageSource rainPageSource(const RainGraphView& view, const RainGraphLists& lists) {
  RainPageSource s;
  s.lists = &lists;
  s.graphType = view.GraphType;
  s.dispTop = view.DispTop;
  s.dispEnd = view.DispEnd;
  s.hourlyBars = view.hourlyBars;
  s.taniDelta = view.TaniDelta;
  s.autoScale = view.autoScale;
  s.taniMax = view.TaniMax;
  s.totalMax = view.TotalMax;
  s.scrollValue = view.scroll.value;
  s.viewCaption = view.dateCaption;
  return s;
}

RainPageRange rainPageRange(const RainPageSource& src) {
  RainPageRange r;
  r.first = src.dispTop;
  r.last = src.dispEnd;
  if (src.graphType == GraphTypeDay) {
    r.scale = src.taniDelta;
    return r;
  }
  r.daily = true;
  if (src.hourlyBars && src.dispEnd >= src.scrollValue + src.totalMax - 1) {
    // The last day is the one the last hourly row belongs to, so a newest
    // day that is still filling prints as the daily bars show it.
    r.first = static_cast<int32_t>(Int(src.dispTop / 24.0)) + 1;
    r.last = RainGraphLists::dayOfRow(src.dispEnd);
  }
  float m = src.taniMax;
  if (src.autoScale) {
    m = 0.0f;
    if (src.lists)
      for (int32_t d = r.first; d <= r.last; ++d)
        if (const RainDayRow* row = src.lists->day(d); row && row->total > m) m = row->total;
  }
  r.scale = RainGraphView::TaniDeltaChk(m);
  return r;
}

DisplayList rainPrintPage(const RainPageSource& src) {
  DisplayList p;
  printRainHead(p, src);
  if (src.graphType < GraphTypeDay || src.graphType > GraphTypeMonth || !src.lists) return p;
  PrintGraphFrame(p, rainFrameGrid(src.graphType), src.frameBack);

  const RainPageRange range = rainPageRange(src);
  const int16_t s = range.scale;
  for (int i = 0; i <= 4; ++i) paperText(p, 454, 5670 - 1200 * i, scaleText(i, s), TextAlign::Right, "lblUryou", i);

  PageSums sums;
  const RainGraphLists& lists = *src.lists;
  if (src.graphType == GraphTypeDay) {
    paperText(p, 9120, 6120, QStringLiteral("[時]"), TextAlign::Left, "lblTani", 2);
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = hourRow(lists, r);
      if (!t.exists) continue;
      if (t.hasValue && t.v > 0) {
        const int h = paperBarHeight(t.v, s);
        p.fill(740 + 360 * i, 5760 - h, 940 + 360 * i, 5750, src.colors.barColor(t.v, 60), "bar", i);
      }
      if (i % 3 == 0 && t.shortDate != QStringLiteral("/")) {
        const int k = i / 3;
        paperText(p, 840 + 1080 * k, 5880, t.shortDate, TextAlign::Center, "lblDay", k);
        paperText(p, 840 + 1080 * k, 6120, t.hour, TextAlign::Center, "lblHour", k);
      }
      const int b = i / 8, n = i % 8;
      const double y = 7440 + 255 * n;
      paperText(p, 3120 * b + 360, y, t.fullDate, TextAlign::Left, "lblDateView", i);
      paperText(p, 3120 * b + 2040, y, t.hour + QStringLiteral(":00"), TextAlign::Right, "lblTimeView", i);
      if (t.hasValue) paperText(p, 3120 * b + 3150, y, mmText(t.v), TextAlign::Right, "lblDataView", i);
      sums.add(t);
    }
    for (int k = 0; k <= 2; ++k) {
      paperText(p, 900 + 3120 * k, 7200, QStringLiteral("日付"), TextAlign::Center, "lblYear", k);
      paperText(p, 1860 + 3120 * k, 7200, QStringLiteral("時間"), TextAlign::Center, "lblTime", k);
      paperText(p, 2760 + 3120 * k, 7200, QStringLiteral("1時間雨量"), TextAlign::Center, "lblData", k);
    }
  } else if (src.graphType == GraphTypeWeek) {
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = dayRow(lists, r);
      if (!t.exists) continue;
      if (t.v > 0) {
        const int h = paperBarHeight(t.v, s);
        p.fill(1410 + 1200 * i, 5760 - h, 1610 + 1200 * i, 5750, src.colors.barColor(t.v, 1440), "bar", i);
      }
      if (t.shortDate != QStringLiteral("/"))
        paperText(p, 1500 + 1200 * i, 5880, t.shortDate, TextAlign::Center, "lblDay", i);
      paperText(p, 360, 7440 + 255 * i, t.fullDate, TextAlign::Left, "lblDateView", i);
      paperText(p, 3150, 7440 + 255 * i, mmText(t.v), TextAlign::Right, "lblDataView", i);
      sums.add(t);
    }
    paperText(p, 900, 7200, QStringLiteral("日付"), TextAlign::Center, "lblYear", 0);
    paperText(p, 2760, 7200, QStringLiteral("24時間雨量"), TextAlign::Center, "lblData", 0);
  } else {
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = dayRow(lists, r);
      if (!t.exists) continue;
      if (t.v > 0) {
        const int h = paperBarHeight(t.v, s);
        p.fill(780 + 270 * i, 5760 - h, 900 + 270 * i, 5750, src.colors.barColor(t.v, 1440), "bar", i);
      }
      if ((i == 0 || i % 5 == 4) && t.shortDate != QStringLiteral("/"))
        paperText(p, 840 + 270 * i, 5880, t.shortDate, TextAlign::Center, "lblDay", CInt(i / 5.0));
      if (i <= 29) {
        const int b = i / 10, n = i % 10;
        paperText(p, 3120 * b + 360, 7440 + 255 * n, t.fullDate, TextAlign::Left, "lblDateView", i);
        paperText(p, 3120 * b + 3150, 7440 + 255 * n, mmText(t.v), TextAlign::Right, "lblDataView", i);
      } else if (i == 30) {
        paperText(p, 6600, 9990, t.fullDate, TextAlign::Left, "lblDateView", i);
        paperText(p, 9390, 9990, mmText(t.v), TextAlign::Right, "lblDataView", i);
      }
      sums.add(t);
    }
    for (int k = 0; k <= 2; ++k) {
      paperText(p, 900 + 3120 * k, 7200, QStringLiteral("日付"), TextAlign::Center, "lblYear", k);
      paperText(p, 2760 + 3120 * k, 7200, QStringLiteral("24時間雨量"), TextAlign::Center, "lblData", k);
    }
  }
  paperText(p, 1920, 6600, mmText(sums.total), TextAlign::Left, "lblSekiUryou");
  paperText(p, 4920, 6600, mmText(sums.maximum), TextAlign::Left, "lblMaxUryou");
  fitRainTable(p, kPaperTableGap);
  return p;
}

RainPreviewPage rainPreviewPage(const RainPageSource& src) {
  RainPreviewPage out;
  DisplayList& p = out.list;
  viewRainHead(p, src);
  if (src.graphType < GraphTypeDay || src.graphType > GraphTypeMonth || !src.lists) {
    p.height = 7140;
    out.windowHeight = 7140;
    return out;
  }
  ViewGraphFrame(p, rainFrameGrid(src.graphType), src.frameBack);

  const RainPageRange range = rainPageRange(src);
  const int16_t s = range.scale;
  for (int i = 0; i <= 4; ++i)
    previewLabel(p, 0, 3060 - 600 * i, 360, scaleText(i, s), TextAlign::Right, "lblUryou", i);

  PageSums sums;
  const RainGraphLists& lists = *src.lists;
  if (src.graphType == GraphTypeDay) {
    out.windowHeight = 6645;
    previewLabel(p, 4800, 3480, 315, QStringLiteral("[時]"), TextAlign::Center, "lblTani", 2);
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = hourRow(lists, r);
      if (!t.exists) continue;
      if (t.hasValue && t.v > 0) {
        const int h = previewBarHeight(t.v, s);
        p.fill(480 + 180 * i, 3120 - h, 600 + 180 * i, 3090, src.colors.barColor(t.v, 60), "bar", i);
      }
      if (i % 3 == 0 && t.shortDate != QStringLiteral("/")) {
        const int k = i / 3;
        previewLabel(p, 360 + 540 * k, 3240, 450, t.shortDate, TextAlign::Center, "lblDay", k);
        previewLabel(p, 480 + 540 * k, 3480, 300, t.hour, TextAlign::Center, "lblHour", k);
      }
      if (i < 216) {
        const int b = i / 8, n = i % 8;
        const double y = 4380 + 180 * n;
        previewLabel(p, 1800 * b + 120, y, 750, t.fullDate, TextAlign::Left, "lblDateView", i);
        previewLabel(p, 1800 * b + 870, y, 330, t.hour + QStringLiteral(":00"), TextAlign::Left, "lblTimeView", i);
        if (t.hasValue) previewLabel(p, 1800 * b + 1260, y, 540, mmText(t.v), TextAlign::Right, "lblDataView", i);
      }
      sums.add(t);
    }
    // Column titles size themselves to their text: left edge at x.
    for (int k = 0; k <= 2; ++k) {
      previewLabel(p, 120 + 1800 * k, 4200, 0, QStringLiteral("日付"), TextAlign::Left, "lblYear", k);
      previewLabel(p, 840 + 1800 * k, 4200, 0, QStringLiteral("時間"), TextAlign::Left, "lblTime", k);
      previewLabel(p, 1200 + 1800 * k, 4200, 0, QStringLiteral("1時間雨量"), TextAlign::Left, "lblData", k);
    }
  } else if (src.graphType == GraphTypeWeek) {
    out.windowHeight = 6360;
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = dayRow(lists, r);
      if (!t.exists) continue;
      if (t.v > 0) {
        const int h = previewBarHeight(t.v, s);
        p.fill(810 + 600 * i, 3120 - h, 930 + 600 * i, 3090, src.colors.barColor(t.v, 1440), "bar", i);
      }
      if (i < 8 && t.shortDate != QStringLiteral("/"))
        previewLabel(p, 690 + 600 * i, 3240, 450, t.shortDate, TextAlign::Center, "lblDay", i);
      previewLabel(p, 120, 4380 + 180 * i, 750, t.fullDate, TextAlign::Left, "lblDateView", i);
      previewLabel(p, 1260, 4380 + 180 * i, 540, mmText(t.v), TextAlign::Right, "lblDataView", i);
      sums.add(t);
    }
    previewLabel(p, 120, 4200, 0, QStringLiteral("日付"), TextAlign::Left, "lblYear", 0);
    previewLabel(p, 1200, 4200, 0, QStringLiteral("24時間雨量"), TextAlign::Left, "lblData", 0);
  } else {
    out.windowHeight = 7080;
    for (int32_t r = range.first, i = 0; r <= range.last; ++r, ++i) {
      const RowTexts t = dayRow(lists, r);
      if (!t.exists) continue;
      if (t.v > 0) {
        const int h = previewBarHeight(t.v, s);
        // Fractional preview positions stay as they are for the bars.
        p.fill(510 + 134.4 * i, 3120 - h, 570 + 134.4 * i, 3090, src.colors.barColor(t.v, 1440), "bar", i);
      }
      if ((i == 0 || i % 5 == 4) && t.shortDate != QStringLiteral("/"))
        previewLabel(p, 360 + 134.4 * i, 3240, 450, t.shortDate, TextAlign::Center, "lblDay", CInt(i / 5.0));
      if (i <= 29) {
        const int b = i / 10, n = i % 10;
        previewLabel(p, 1800 * b + 120, 4380 + 180 * n, 750, t.fullDate, TextAlign::Left, "lblDateView", i);
        previewLabel(p, 1800 * b + 1260, 4380 + 180 * n, 540, mmText(t.v), TextAlign::Right, "lblDataView", i);
      } else if (i == 30) {
        previewLabel(p, 3720, 6180, 750, t.fullDate, TextAlign::Left, "lblDateView", i);
        previewLabel(p, 4860, 6180, 540, mmText(t.v), TextAlign::Right, "lblDataView", i);
      }
      sums.add(t);
    }
    for (int k = 0; k <= 2; ++k) {
      previewLabel(p, 120 + 1800 * k, 4200, 0, QStringLiteral("日付"), TextAlign::Left, "lblYear", k);
      previewLabel(p, 1200 + 1800 * k, 4200, 0, QStringLiteral("24時間雨量"), TextAlign::Left, "lblData", k);
    }
  }
  previewLabel(p, 1440, 3840, 855, mmText(sums.total), TextAlign::Right, "lblSekiUryou");
  previewLabel(p, 3600, 3840, 855, mmText(sums.maximum), TextAlign::Right, "lblMaxUryou");
  fitRainTable(p, kPreviewTableGap);
  p.height = out.windowHeight;
  return out;
}

}  // namespace tv
