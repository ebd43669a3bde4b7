#pragma once
// What the rain observation screen shows, as plain data: the intensity row
// and one row per display period (name, value text, box and bar colours,
// bar width), the bar scale with its four labels, the view (cumulative or
// continuous) and the window's fixed size. The window paints this; the
// observation cycle refreshes it at every minute close and view switch.
// Sizes are twips.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/colors.h"

namespace tv {

class ListGrid;
class RainEngine;

struct RainRow {
  QString title;                 // row name
  QString text;                  // value box text
  OleColor box = 0xFFFFFFu;      // value box background
  OleColor bar = 0;              // bar colour (rows 1-9)
  float barWidth = 0.0f;         // bar width
  bool visible = true;
};

struct TwipsBox {
  int left = 0, top = 0, width = 0, height = 0;
};

class RainDisplay {
 public:
  RainDisplay();

  std::array<RainRow, 10> rows;
  std::array<QString, 4> scaleLabels;
  int16_t scaleStep = 25;
  float scaleFactor = 24.6f;     // twips per mm
  bool sekiView = true;          // cumulative view (else continuous)
  QString typeText;              // "積算雨量表示" or "連続雨量表示"
  QString frameCaption;
  OleColor graphBack = 0;        // bar box background

  // Window widths without and with the hourly list beside the rows.
  static constexpr int16_t kWidthPlain = 5775;
  static constexpr int16_t kWidthWithList = 9840;

  // Layout by the number of periods.
  int periods = 0;
  TwipsBox frame, graph;
  int16_t DispWidth = 5775;
  int16_t DispHeight = 0;
  TwipsBox text1, text2;         // time and date boxes on the status line
  TwipsBox progress;

  // Bar box background and every bar from the settings.
  void lblBarInit();
  // Frame caption, rows and window size, status-line boxes.
  void FormLayoutSet();
  void RowLayoutSet(int n);
  // Places the time and date boxes for the current width and a window height.
  void placeClockBoxes(int windowHeight);
  // Width for the hourly list shown or hidden; a shown list is placed
  // right of the rows (keeping its width), and the clock boxes follow the
  // right edge.
  void listLayoutSet(bool shown, ListGrid& list);
  // Texts before the first refresh: "0" and "0.0".
  void initialCaptions();

  // Shows the intensity, recomputes every total and alarm state (the engine's
  // UryouCalc), shows the totals of the current view and the bar scale.
  void DispRefresh(RainEngine& engine, int16_t rainNow);
  // Colours a value box and returns the row's bar colour.
  OleColor DispAlarmColor(float value, float t1, float t2, int row);
  void BarScaleSet();
  void ScaleLabelSet(int16_t step);
  // The view switch (DispRefresh is the caller's next step).
  void setCumulativeView(bool cumulative);

 private:
  void showView(RainEngine& engine);
  // What a row's value box shows, for the value; made again only when the
  // value changes.
  const QString& boxText(size_t row, double value);
  // The number a row's box text shows (the bar length, the scale).
  float shownNumber(size_t row) const;

  // The last text made for each row, its value and the number it shows.
  struct ShownBox {
    bool known = false;
    uint64_t bits = 0;  // value
    QString text;
    float number = 0.0f;
  };
  std::array<ShownBox, 10> shown_;
  int16_t shownRain_ = 0;
  int16_t labelsStep_ = 0;  // the step the scale labels were made for
};

}  // namespace tv
