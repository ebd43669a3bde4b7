/*
 * Turns wind series into display lists and clock times into axis labels. PeakGraphDraw and
 * AveGraphDraw take a series from the engine and pass it to GraphDraw, which picks the scale first
 * and then derives the grid, the alarm lines, the polyline and the dots from it. The title
 * functions fill only a WindGraphLabels and know nothing of the scale, so the speed labels must
 * come from SpeedAxisSet, called with the scale of the finished picture. Apart from the two
 * compass tables, built once on first use, nothing is kept between calls.
 */
#include "wind/wind_graphs.h"

#include <cmath>

#include "platform/vbtext.h"
#include "wind/wind_engine.h"

namespace tv {

namespace {
constexpr int kCx = 1440, kCy = 1935, kR = 1200;
}  // namespace

const std::vector<WindCircle>& WindGraphs::compassCircles() {
  static const std::vector<WindCircle> c = [] {
    std::vector<WindCircle> v{{kCx, kCy, kR, false}};
    // The rings match the dot radii of a 60-sample series: sample i lies at 18 * (i + 1) + 120, so
    // the rings 138, 318 ... 1038 mark samples 0, 10 ... 50, and sample 59 reaches the solid
    // circle at 1200.
    for (int r = 138; r <= 1038; r += 180) v.push_back({kCx, kCy, r, true});
    return v;
  }();
  return c;
}

const std::vector<WindLine>& WindGraphs::compassLines() {
  static const std::vector<WindLine> l = [] {
    std::vector<WindLine> v{{1440, 735, 1440, 3135, 0, false}, {240, 1935, 2640, 1935, 0, false}};
    for (double deg : {22.5, 45.0, 67.5}) {
      // Each angle gives one diameter and the one at right angles to it. With the two axes that
      // makes eight diameters, one end for each of the 16 direction codes.
      const double a = deg * kPi / 180, c = kR * std::cos(a), s = kR * std::sin(a);
      v.push_back({kCx - c, kCy - s, kCx + c, kCy + s, 0, true});
      v.push_back({kCx + s, kCy - c, kCx - s, kCy + c, 0, true});
    }
    return v;
  }();
  return l;
}

int WindGraphs::GraphScaleSet(const float* speeds, int n) {
  int scale = 240;
  for (int i = 0; i < n; ++i) {
    const float v = speeds[i];
    // A value above 50 settles the scale at once. The test for 240 below keeps a later, lower
    // value from undoing 48: the series 12, 30, 11 gives 96, then 48, and stays at 48. Exactly 10,
    // 25 or 50 still fits the smaller range.
    if (v > 50) return 24;
    if (v > 25) scale = 48;
    else if (v > 10 && scale == 240) scale = 96;
  }
  return scale;
}

std::array<QString, 6> WindGraphs::SpeedAxisSet(int scale) {
  std::array<QString, 6> l;
  l[0] = QStringLiteral("0");
  // The grid lines are 480 twips apart, and 480 divides evenly by all four scales: 96 gives steps
  // of 5 up to 25.
  for (int i = 1; i <= 5; ++i) l[size_t(i)] = QString::number(i * 480 / scale);
  return l;
}

WindGraphPicture WindGraphs::GraphDraw(const float* speeds, const int16_t* codes, int n, int lastPos, bool peak,
                                       const WindGraphStyle& style) {
  WindGraphPicture p;
  p.scale = GraphScaleSet(speeds, n);
  for (int y : {2040, 1560, 1080, 600, 120}) p.speedLines.push_back({0, double(y), 3600, double(y), 0, true});
  const int top = 2400 / p.scale;
  for (int k : peak ? std::array<int, 2>{0, 2} : std::array<int, 2>{1, 3}) {
    const float t = style.thresholds[size_t(k)];
    // A threshold above the top of the scale would land above y 120 and is left out. At scale 96 a
    // threshold of 15 gives y 2520 - 1440 = 1080.
    if (float(top) < t) continue;
    const double y = CInt(2520.0 - p.scale * double(t));
    p.speedLines.push_back({0, y, 3600, y, style.alarmColors[size_t(k)], false});
  }
  const double step = 3600.0 / n;
  double prevY = 0;
  for (int i = 0; i <= lastPos && i < n; ++i) {
    const float v = speeds[i];
    if (v == -1.0f) break;
    const double x = CInt(step * i);
    double y = CInt(2520.0 - p.scale * double(v));
    // Speeds beyond the scale are held at the top edge.
    if (y < 120) y = 120;
    if (i > 0) p.speedLines.push_back({x - step, prevY, x, y, style.lineColor, false});
    prevY = y;
    // A calm sample stays in the polyline but gets no dot.
    if (v != 0.0f) {
      const int r = CInt(1080.0 / n * (i + 1) + 120);
      const int d = codes[i];
      // A code outside 0 to 15 leaves the dot at x 10000, beyond the picture's width, so it is
      // listed but not seen.
      WindDot dot{10000, kCy, style.dotColor};
      if (d >= 0 && d <= 15) {
        // Code 0 points straight up and the codes run clockwise: code 4 is 90 degrees, which puts
        // the dot at kCx + r, kCy.
        const double a = 22.5 * d * kPi / 180;
        dot.x = int(std::nearbyint(kCx + r * std::sin(a)));
        dot.y = int(std::nearbyint(kCy - r * std::cos(a)));
      }
      p.dots.push_back(dot);
    }
  }
  return p;
}

void WindGraphs::PeakGraphLabels(WindGraphLabels& l, int minute, int second, bool scroll) {
  for (int i = 0; i < 6; ++i) {
    if (scroll) {
      l.minute[size_t(i)] = QString::number(second);
      l.hour[size_t(i)] = QString::number(minute);
      second += 10;
      if (second >= 60) {
        second -= 60;
        if (++minute == 60) minute = 0;
      }
    } else {
      l.minute[size_t(i)] = QString::number(i * 10);
      l.hour[size_t(i)] = QString::number(minute);
    }
  }
}

void WindGraphs::PeakGraphTitle(WindGraphLabels& l, int minute, int second, bool scroll) {
  l.title = QStringLiteral("瞬間風速表示");
  l.unitHour = QStringLiteral("[分]");
  l.unitMinute = QStringLiteral("[秒]");
  if (!scroll) {
    l.commentLeft = QStringLiteral("内0秒");
    l.commentRight = QStringLiteral("外59秒");
    PeakGraphLabels(l, minute, 0, false);
    return;
  }
  // The last 60 seconds: from the second after this one a minute ago.
  int m = minute, s = second + 1;
  // At second 59 the window is exactly the current minute. Otherwise it starts in the minute
  // before: at 12:20 it runs from 11:21 to 12:20, labelled 21 on the left and 20 on the right.
  if (second == 59) s = 0;
  else m = minute == 0 ? 59 : minute - 1;
  l.commentLeft = QStringLiteral("内") + QString::number(s) + QStringLiteral("秒");
  l.commentRight = QStringLiteral("外") + QString::number(second) + QStringLiteral("秒");
  PeakGraphLabels(l, m, s, true);
}

void WindGraphs::AveGraphTitle(WindGraphLabels& l, int aveGraphTime, int hour, int minute, bool aveScroll) {
  l.title = QString::number(aveGraphTime) + QStringLiteral("分平均風速表示");
  l.unitHour = QStringLiteral("[時]");
  l.unitMinute = QStringLiteral("[分]");
  if (aveGraphTime != 1) {
    l.commentLeft = QStringLiteral("内0時");
    l.commentRight = QStringLiteral("外23時");
    for (int i = 0; i < 6; ++i) {
      l.minute[size_t(i)] = QStringLiteral("0");
      l.hour[size_t(i)] = QString::number(i * 4);
    }
    return;
  }
  if (!aveScroll) {
    l.commentLeft = QStringLiteral("内0分");
    l.commentRight = QStringLiteral("外59分");
    for (int i = 0; i < 6; ++i) {
      l.hour[size_t(i)] = Format(hour, QStringLiteral("00"));
      l.minute[size_t(i)] = QString::number(i * 10);
    }
    return;
  }
  // The window covers the 60 minutes before the current one: at 10:25 the labels run 9:25, 9:35
  // ... 10:15, with 25 on the left and 24 on the right.
  int h = hour == 0 ? 23 : hour - 1, m = minute;
  l.commentLeft = QStringLiteral("内") + QString::number(m) + QStringLiteral("分");
  l.commentRight = m == 0 ? QStringLiteral("外59分") : QStringLiteral("外") + QString::number(m - 1) + QStringLiteral("分");
  for (int i = 0; i < 6; ++i) {
    l.minute[size_t(i)] = QString::number(m);
    l.hour[size_t(i)] = QString::number(h);
    m += 10;
    if (m >= 60) {
      m -= 60;
      if (++h == 24) h = 0;
    }
  }
}

WindGraphPicture WindGraphs::PeakGraphDraw(const WindEngine& e, const WindGraphStyle& style) {
  return GraphDraw(e.PeakGraphSpeed.data(), e.PeakGraphDir.data(), 60, 59, true, style);
}

WindGraphPicture WindGraphs::AveGraphDraw(const WindEngine& e, int aveGraphTime, const WindGraphStyle& style) {
  std::array<float, WindEngine::kSlots + 1> speed{};
  std::array<int16_t, WindEngine::kSlots + 1> code{};
  const int cnt = e.AnemoDataCnt;
  if (aveGraphTime == 1) {
    // Without scrolling only the current hour is shown: a count of 125 gives c = 5 and slots 120
    // to 124. With scrolling the last 60 slots are taken, and negative ones wrap to the end of the
    // table.
    const int c = e.AveScroll ? 60 : cnt % 60;
    for (int k = 0; k < c; ++k) {
      int slot = cnt - c + k;
      if (slot < 0) slot += WindEngine::kSlots;
      speed[size_t(k)] = e.DayAve[0][size_t(slot)];
      code[size_t(k)] = e.DayDir[0][size_t(slot)];
    }
    // Ends the polyline after the last filled minute; the zeros behind it would otherwise be drawn
    // along the baseline.
    if (!e.AveScroll) speed[size_t(c)] = -1.0f;
    return GraphDraw(speed.data(), code.data(), 60, 59, false, style);
  }
  const int kind = aveGraphTime == 5 ? 1 : 2;
  const int n = 10 / aveGraphTime * 144;
  for (int k = 0; k < n; ++k) {
    speed[size_t(k)] = e.DayAve[size_t(kind)][size_t(k)];
    code[size_t(k)] = e.DayDir[size_t(kind)][size_t(k)];
  }
  // Only completed periods are drawn: 125 minutes at 10 per period give 12 periods and a last
  // position of 11. Before the first period ends the position is -1 and no sample is drawn.
  return GraphDraw(speed.data(), code.data(), n, cnt / aveGraphTime - 1, false, style);
}

}  // namespace tv
