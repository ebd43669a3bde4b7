#pragma once
// The data and the view of a wind graph window, without the window.
//
// WindPeriodList is the window's period list: one typed row of 16 bytes per
// averaging period (a year of 1-minute periods is 525,600 rows), whose cell
// texts are made when read. WindGraphData fills it record by record
// (strGraph), fills gaps with calm rows, keeps the day index and the shown
// day (Tstr .. Tcnt). WindGraphView draws the shown day as display lists:
// the average-speed line with its alarm levels, the direction compass, the
// blinking marker of a chosen period and the combined rain bars. The window
// paints the lists and forwards its menu items and clicks here.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graph/display_list.h"
#include "platform/datetime.h"

namespace tv {

class RainGraphLists;

// One period: the day of its start, start hour and minute, end minute (0 is
// the full hour after the start hour), peak and average speed in m/s and the
// direction (an index into the list's direction names).
struct WindGraphRow {
  int32_t day = 0;          // DateTime::days()
  int8_t hour = 0;
  int8_t startMinute = 0;
  int8_t endMinute = 0;
  uint8_t direction = 16;   // 0..16 the direction codes; above, names of the file kept as read
  float peak = 0.0f;
  float average = 0.0f;
};
static_assert(sizeof(WindGraphRow) == 16);

// AnemoPeriodList: row r is rows[r - 1]; row 0 is the title row.
class WindPeriodList {
 public:
  int32_t count() const { return static_cast<int32_t>(rows_.size()); }
  const WindGraphRow* row(int32_t r) const;
  // Rows the list shows: the data rows, at least the initial row count
  // (short lists keep empty rows) with the title row.
  int32_t gridRows = 10;
  int32_t shownRows() const { return std::max<int32_t>(gridRows, count() + 1); }

  // Cell texts as the list shows them: 0 number, 1 "YY/MM/DD", 2 hour "00",
  // 3 start minute "00", 4 "-", 5 end minute "00", 6 peak "#0.0", 7 average
  // "#0.0", 8 direction name. Row 0 gives the titles; "" past the data rows.
  QString text(int32_t r, int col) const;
  QString directionName(int32_t r) const;
  int directionCode(int32_t r) const;   // WindDirNo of the name (0 for an unknown name)
  DateTime date(int32_t r) const;
  // Start and end instants of a row's period.
  DateTime start(int32_t r) const;
  DateTime end(int32_t r) const;

  // Writes row r (r = count() + 1 appends; a row inside the list is
  // replaced). 'gapFill': a calm row the graph puts where its records leave
  // a gap, no record of the data.
  void write(int32_t r, const WindGraphRow& row, bool gapFill = false);
  bool gapFill(int32_t r) const { return r >= 1 && r <= count() && gapFill_[static_cast<size_t>(r - 1)]; }
  // Rows first..last that hold records (the gaps' calm rows left out): what
  // a save writes.
  std::vector<int32_t> recordRows(int32_t first, int32_t last) const;
  // The index of a direction name. 'key' (0 .. 31), when a reader gives
  // one, is where the name is kept among the names met before: a reader
  // gives one key to one name (a text of the same storage) at a time.
  uint8_t directionIndex(const QString& name, int key = -1);
  void reserve(size_t n) {
    rows_.reserve(n);
    gapFill_.reserve(n);
  }
  void clear() {
    rows_.clear();
    gapFill_.clear();
  }

  // Titles: nine for models with direction, eight without.
  bool withDirection = true;
  static QString format(bool withDirection);
  QString title(int col) const;

  size_t bytesPerRow() const { return sizeof(WindGraphRow); }

 private:
  uint8_t directionIndexOf(const QString& name);

  std::vector<WindGraphRow> rows_;
  std::vector<bool> gapFill_;   // by row, as rows_
  std::vector<QString> extraNames_;   // directions not among the 17 names, as read
  // Names met before, kept with their index by where their text is stored.
  // A reader hands the same text for every record of one direction: most
  // look-ups compare its storage only, not its characters.
  struct SeenName {
    QString text;
    uint8_t index = 0;
  };
  std::array<SeenName, 32> seen_{};
};

// Limit of the day index: days 0 .. kWindMaxDays - 1.
constexpr int kWindMaxDays = 365;

// Part of the window that the loaders fill: list, day index, shown day.
class WindGraphData {
 public:
  WindPeriodList list;
  // DayTopRow(k): first row of day k; entry 0 is 1.
  std::vector<int32_t> DayTopRow = std::vector<int32_t>(kWindMaxDays + 3, 0);
  int32_t dayCount = 0;       // index of the last registered day (hsbScroll.Max)
  DateTime LastDayDate;
  int32_t lastRow = 0;        // last data row, set by GraphInit
  int32_t Tstr = 1, Tcnt = 0;
  // True once a record of a day past the limit was refused (the loaders stop).
  bool full = false;

  // Status texts while loading (" 変換中...").
  std::function<void(const QString&)> status;

  // Writes a period record at 'row' and returns the row for the next one.
  // Records are compared by their full date and time: a record whose
  // period ends at or before the last row's end is dropped; a gap is filled
  // with calm rows of min(previous, record) minutes; a gap that does not
  // fall on that grid is filled up to where it stops fitting.
  int32_t strGraph(const DateTime& dt, int16_t h, int16_t m, int16_t b, float max, float ave, const QString& scp,
                   int32_t row, int nameKey = -1);
  // The download conversion's day registration (the day index is built from
  // the rows' dates; these keep the status texts).
  void LocalPointSet(int32_t l, const DateTime& dt);
  void LocalPointSet1(int32_t l, const DateTime& dt);
  // End of loading: l is the row after the last written one; the last day
  // is shown.
  void GraphInit(int32_t l);
  // Sets Tstr and Tcnt to the rows of day n.
  void dayRows(int32_t n);
  // The day (index) of row r: the whole days from row 1's date.
  int32_t dayOf(int32_t r) const;

 private:
  void AnemoRowWrite(int32_t row, const WindGraphRow& r, bool gapFill = false);
  bool registerDayOf(int32_t row, int32_t day);
};

// Colours and thresholds of the view (settings).
struct WindGraphColors {
  OleColor back = 0xFFFFFF;        // GraphBackColor(1)
  OleColor line = 0xFF0000;        // GraphBarColor(1)
  OleColor dot = 0x000000;         // DotColor
  std::array<OleColor, 2> alarm{0x00FFFF, 0x0000FF};  // AnemoColor(1), AnemoColor(3)
  std::array<float, 2> alarmLevel{0.0f, 0.0f};         // AnemoAlarm(1), AnemoAlarm(3)
  // Colour of a one-hour rain bar (RainAlarmColor of the 60-minute period).
  std::function<OleColor(float)> rainBar;
};

// The day's direction frequency and maximum (the frequency panel).
struct WindDayPanel {
  std::array<QString, 17> hindo;
  QString maxTime = QStringLiteral("00:00:00");
  QString maxData = QStringLiteral("0.0m/s");
  QString maxScp = QStringLiteral("カーム");
  WindDayPanel() { hindo.fill(QStringLiteral("0.00%")); }
};

class WindGraphView {
 public:
  WindGraphView(WindGraphData& data, WindGraphColors colors = {});

  static constexpr int kGraphWidth = 8800, kGraphHeight = 4815, kBaseline = 4815;
  static constexpr int kScpSize = 4215;
  static constexpr int kNone = 10000;

  // ---- state, as the window shows it ----
  float SpeedScale = 600.0f;   // twips per m/s
  bool autoScale = true;       // "ｸﾞﾗﾌ 自動表示(&A)" ticked
  std::array<QString, 5> lblAnemo{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                                  QStringLiteral("8")};
  QString lblDate = QStringLiteral("平均風速");
  bool withDirection = true;
  bool showCompass = true;     // "風向分布表示" (else the frequency panel)
  bool listShown = true;       // "ﾘｽﾄ表示" ticked
  int32_t scrollValue = 0;
  bool scrollVisible = false;
  int32_t listTopRow = 1;
  bool ListClickFlag = false;
  WindDayPanel panel;
  // The combined display: first rain row of the day shown and the rain
  // scale (twips per mm); 0 when off.
  int32_t DoubleTopRow = 0;
  int16_t DoubleScale = 0;
  std::array<QString, 5> lblUryou{};
  bool doubleShown = false;

  // Blinking marker.
  int BlinkPointX = kNone, BlinkPointY = kNone;
  int BlinkScpX = kNone, BlinkScpY = kNone;
  OleColor BlinkColor = 0;
  bool blinkRunning = false;

  // Pictures (own twips): speed graph and compass, from the last drawing;
  // the markers are drawn apart (they are not part of the kept picture).
  DisplayList graph, compass;

  // ---- commands ----
  // The scale of the shown day and the axis labels and alarm lines.
  float AnemoScaleChk();
  void AnemoLabelSet(float scale);
  void AnemoGridDraw();
  void GraphLineDisp();
  // A full redraw: grid, then the day.
  void redraw();
  void mnuFormAuto_Click();
  void mnuFormBig_Click();
  void mnuFormSmall_Click();
  // Shows day n (the scroll bar's Change); the day's frequency panel is
  // read by the caller through 'dayShown'.
  void AnemoDayDisp(int32_t n);
  bool setScrollValue(int32_t value);
  // A click on list row r: pages to its day and starts the marker.
  void clickRow(int32_t r);
  // One blink step (timBrink, every 500 ms).
  void blinkTick();
  // The two markers as drawn now (empty when none).
  DisplayList graphMarker() const;
  DisplayList compassMarker() const;

  // The combined display of the rain graph's hourly rows of the date of the
  // list's first row. 0 done, 1 no rain rows of that date (nothing
  // changes).
  int combine(const RainGraphLists& rain);
  void resetCombine();

  // Geometry.
  static int pointX(const WindGraphRow& r) { return 120 + 360 * r.hour + 6 * r.startMinute; }
  int pointY(const WindGraphRow& r, float scale) const;
  // The compass position of row r (kNone for calm or an unknown name).
  void ScpPointGet(int32_t r, int& x, int& y) const;

  std::function<void(int32_t day)> dayShown;   // after a day was drawn (frequency panel)

 private:
  WindGraphData& data_;
  WindGraphColors colors_;
  void drawSpeedLine(DisplayList& out, float scale, int32_t from, int32_t to);
  void drawRainBars(const RainGraphLists& rain);
};

// The next colour of the blinking marker.
OleColor nextBlinkColor(OleColor c);

}  // namespace tv
