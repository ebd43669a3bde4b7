#pragma once
// The wind screen's two graphs as display lists, in twips: the speed graph
// (a polyline over time with its grid and alarm lines, 3615 x 2535, speed 0
// at y 2520 and the top of the scale at y 120) and the direction
// distribution (a compass 2895 x 3400 centred at 1440, 1935, radius 1200,
// with one dot per sample, oldest innermost). Both are built from one
// series: the instantaneous speeds of the last 60 seconds or today's 1-,
// 5- or 10-minute averages. The window paints the lists; tests read them.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/colors.h"

namespace tv {

class WindEngine;

struct WindLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  OleColor color = 0;
  bool dotted = false;
};
struct WindCircle {
  int cx = 0, cy = 0, r = 0;
  bool dotted = false;
};
struct WindDot {
  int x = 0, y = 0;
  OleColor color = 0;
};

// Headings and axis labels of the speed graph.
struct WindGraphLabels {
  QString title;                       // lblTitle(3): "瞬間風速表示", "10分平均風速表示"
  QString unitHour, unitMinute;        // lblTani(1), lblTani(2)
  QString commentLeft, commentRight;   // lblComents(0), (1): "内0秒", "外59秒"
  std::array<QString, 6> hour, minute; // lblHour, lblMini under the ticks at 0, 600, ... 3000
  std::array<QString, 6> speed = {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"),
                                  QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10")};  // lblAnemo
};

struct WindGraphPicture {
  int scale = 240;                     // twips per m/s
  std::vector<WindLine> speedLines;    // picDraw: grid, alarm lines, then the polyline
  std::vector<WindDot> dots;           // picScpGraph: the samples, over the compass
};

// What the graphs are drawn with (settings).
struct WindGraphStyle {
  OleColor lineColor = 0;              // BarColor(1)
  OleColor dotColor = 0;               // DotColor
  std::array<float, 4> thresholds{};   // AnemoAlarm(0..3)
  std::array<OleColor, 4> alarmColors{};  // AnemoColor(0..3)
};

class WindGraphs {
 public:
  // The compass of the distribution picture: solid circle and axes, then
  // the dotted rings and the dotted 22.5-degree lines.
  static const std::vector<WindCircle>& compassCircles();
  static const std::vector<WindLine>& compassLines();

  // The scale for a series: 240 (top 10 m/s), 96 (25), 48 (50) or 24 (100).
  static int GraphScaleSet(const float* speeds, int n);
  // The speed-axis labels for a scale ("0", "2".."10" for 240).
  static std::array<QString, 6> SpeedAxisSet(int scale);
  // The series drawn: n positions across the 3600 twips, drawn up to
  // 'lastPos' and stopping at the first -1; 'peak' picks the instantaneous
  // alarm thresholds (0, 2) instead of the average ones (1, 3).
  static WindGraphPicture GraphDraw(const float* speeds, const int16_t* codes, int n, int lastPos, bool peak,
                                    const WindGraphStyle& style);

  // Labels of the instantaneous graph whose left edge is minute:second.
  static void PeakGraphLabels(WindGraphLabels& l, int minute, int second, bool scroll);
  // Heading and labels of the instantaneous graph at the clock's
  // minute:second.
  static void PeakGraphTitle(WindGraphLabels& l, int minute, int second, bool scroll);
  // Heading and labels of the average graph of 'aveGraphTime' minutes at
  // the clock's hour:minute.
  static void AveGraphTitle(WindGraphLabels& l, int aveGraphTime, int hour, int minute, bool aveScroll);

  // The instantaneous series of the engine.
  static WindGraphPicture PeakGraphDraw(const WindEngine& e, const WindGraphStyle& style);
  // Today's averages of 'aveGraphTime' minutes (AnemoDataCnt: the minutes
  // of the day at the last second 1).
  static WindGraphPicture AveGraphDraw(const WindEngine& e, int aveGraphTime, const WindGraphStyle& style);
};

}  // namespace tv
