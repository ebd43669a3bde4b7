#pragma once
// The data and the views of a rain graph window, without the window.
//
// RainGraphLists holds the window's hourly list (one typed row per hour)
// and its daily list, builds the daily totals of a file or download graph
// in one pass (Data24Change) and copies an observation screen's hourly rows
// into a real-time graph (RainRowsAppend, RainRowCopy, Rain24Add).
//
// RainGraphView holds what the window shows of them: day, week or month
// view, hourly or daily bars, the scale (automatic or one of nine fixed
// steps), the scroll bar and the list positions. Its commands mirror the
// window's menu items and clicks; each drawing leaves the picture as a
// display list (the graph picture and the labels around it) that the window
// paints. Rows are counted from 1, as the lists show them; TotalMax is one
// past the last hourly row the views may reach.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graph/display_list.h"
#include "platform/datetime.h"

namespace tv {

// One hour of rain: the record's date and hour and its one-hour rain.
struct RainHourRow {
  DateTime time;
  float value = 0.0f;     // mm
  bool hasValue = true;   // false: the value cell is empty (an unfilled row)
};

// One day of rain: the date of the hourly row that closed it and its total.
struct RainDayRow {
  DateTime date;
  float total = 0.0f;     // mm
  bool present = false;   // false: the day's row was never written
};

class RainGraphLists {
 public:
  // RainHourList: row r is hours[r - 1].
  std::vector<RainHourRow> hours;
  // RainDayList: day d is days[d - 1].
  std::vector<RainDayRow> days;
  // The last hourly row copied from the observation screen's list (the
  // list's current row in real-time mode); the next refresh starts after it.
  int32_t copiedRow = 0;

  // Row r, or null outside the list.
  const RainHourRow* hour(int32_t r) const;
  // Day d, or null outside the list or when never written.
  const RainDayRow* day(int32_t d) const;
  int32_t hourCount() const { return static_cast<int32_t>(hours.size()); }
  int32_t dayCount() const { return static_cast<int32_t>(days.size()); }
  // The day that hourly row r belongs to: day d is rows 24d - 23 .. 24d.
  static int32_t dayOfRow(int32_t r);
  // The first hourly row of day d.
  static int32_t firstRowOfDay(int32_t d) { return 24 * d - 23; }

  // Daily totals of a file or download graph: day d is the 24-row block of
  // rows 24d - 23 .. 24d, dated from the block's last row; the last block
  // ends at the last row. Empty value cells are skipped.
  void Data24Change();

  // Copies the source rows after copiedRow (source row r is src[r - 1]) and
  // returns the row after the last one copied. The copy stops at a row whose
  // value is still empty; that row is copied by a later refresh. An hour-23
  // row closes its day (Rain24Add).
  int32_t RainRowsAppend(std::span<const RainHourRow> src);
  // Copies source row i into row i; false (nothing copied) when its value is
  // empty.
  bool RainRowCopy(int32_t i, const RainHourRow& src);
  // Closes the day whose hour-23 row is r: the sum of rows r - 23 .. r (of
  // those that exist), written as the day of the 24-row block holding r.
  void Rain24Add(int32_t r);
  // Writes day d from hourly row r's date and the total.
  void Rain24RowSet(int32_t d, int32_t r, float total);
};

enum GraphTypeCode : int16_t { GraphTypeDay = 0, GraphTypeWeek = 1, GraphTypeMonth = 2 };

// Colours of the graph picture. 'bar' gives the bar colour of a value for
// a period of 'minutes' (60 hourly, 1440 daily): the alarm bar colour, or
// the graph's bar colour below the alarm thresholds. Unset: barDefault.
struct RainGraphColors {
  OleColor back = 0xFFFFFF;
  OleColor barDefault = 0xFF0000;
  std::function<OleColor(float value, int16_t minutes)> bar;
  OleColor barColor(float value, int16_t minutes) const { return bar ? bar(value, minutes) : barDefault; }
};

// The scroll bar under the graph: Max is 0, Value runs from Min up to 0.
struct GraphScroll {
  int32_t min = 0;
  int32_t value = 0;
  bool visible = false;
  int32_t smallChange = 1;
  int32_t largeChange = 24;
};

// Geometry of the graph window's picture (twips).
struct RainGraphGeometry {
  static constexpr int kFrameWidth = 9735, kFrameHeight = 6135;      // picFrame
  static constexpr int kGraphLeft = 600, kGraphTop = 600;            // picGraph in picFrame
  static constexpr int kGraphWidth = 8775, kGraphHeight = 4815;
  static constexpr int kBaseline = 4800;
  static constexpr int kFormWidthList = 13785, kFormWidthNoList = 10095;
};

class RainGraphView {
 public:
  explicit RainGraphView(const RainGraphLists& lists, RainGraphColors colors = {});

  // Scale in twips per mm for a largest value: the smallest of the nine
  // full scales 20 .. 1600 mm that holds it (80 -> 60, 80.1 -> 48).
  static int16_t TaniDeltaChk(float max);
  // The next fixed full scale down (Big) or up (Small); a value off the
  // list stays.
  static float scaleStepDown(float taniMax);
  static float scaleStepUp(float taniMax);

  // ---- state, as the window shows it ----
  int16_t GraphType = GraphTypeDay;
  int32_t TotalMax = 0;
  int16_t TaniDelta = 240;      // twips per mm
  float TaniMax = 20.0f;        // mm at the top of the scale
  int32_t DispTop = 0, DispEnd = 0;  // range drawn last (hourly or daily rows)
  bool hourlyBars = true;       // mnuViewHour1 ticked (else mnuViewHour24)
  bool hour24Enabled = false;   // mnuViewHour24 enabled
  bool autoScale = true;        // mnuFormAuto ticked
  GraphScroll scroll;
  int32_t hourListTop = 1;      // TopRow of the hourly list
  int32_t dayListTop = 1;       // TopRow of the daily list
  QString dateCaption;          // lblDate: "１日表示", "１週間表示", "１ヶ月表示"

  // Labels around the graph: scale values (lblUryou 0..4), date and hour
  // labels (lblDay, lblHour 0..7) with their x in the frame, and whether the
  // hour unit "[時]" (lblTani 2) shows.
  std::array<QString, 5> uryou{QStringLiteral("0")};
  std::array<QString, 8> dayCaption, hourCaption;
  std::array<int, 8> labelX{};
  std::array<bool, 8> dayVisible{}, hourVisible{};
  bool hourUnitVisible = true;

  // The graph picture (picGraph, its own twips) from the last drawing.
  DisplayList graph;

  // ---- commands ----
  // TotalMax = cnt, then the current view is drawn.
  void GraphDispMain(int32_t cnt);
  void mnuViewDay_Click();
  void mnuViewWeek_Click();
  void mnuViewMonth_Click();
  void mnuViewHour1_Click();
  void mnuViewHour24_Click();
  void mnuFormAuto_Click();
  void mnuFormBig_Click();
  void mnuFormSmall_Click();
  // The scroll bar moved (kept within Min .. 0); redraws when it changed.
  bool setScrollValue(int32_t value);
  // Moves the view so that it ends before hourly row 'end' whatever the
  // scroll range (the automatic reports); Min is widened to hold it.
  void showEnd(int32_t end);
  // A click on hourly row 'row' or daily row 'row' moves the view there.
  bool clickHourList(int32_t row);
  bool clickDayList(int32_t row);
  // The view set-ups of the window's load and of a view change.
  void DayAxisInit();
  void WeekAxisInit();
  void MonthAxisInit();

  // The frame's labels (picFrame twips) and the whole picture: the frame's
  // labels with the graph placed at (600, 600).
  DisplayList frameLabels() const;
  DisplayList picture() const;

 private:
  const RainGraphLists& lists_;
  RainGraphColors colors_;

  // The scroll value a click on hourly row 'row' gives the current view.
  int32_t hourClickValue(int32_t row) const;
  void DayGraphDraw(int32_t end);
  void WeekGraphDraw(int32_t end);
  void WeekHourDraw(int32_t first, int32_t end);
  void WeekDayDraw(int32_t first, int32_t end);
  void MonthGraphDraw(int32_t end);
  void MonthHourDraw(int32_t first, int32_t last);
  void MonthDayDraw(int32_t first, int32_t last);
  void newPicture(int x0, int x1, int step, bool monthLine);
  void finishPicture();
  void TaniLabelSet(float max);
  float RangeMaxGet(int32_t first, int32_t last, int kind);
  void AxisLabelSet(int k, int32_t row);
  void clearCaptions();
  void setMin(int32_t min);
  void bar(double x1, double x2, float v, int16_t minutes);
  int barCount_ = 0;
};

}  // namespace tv
