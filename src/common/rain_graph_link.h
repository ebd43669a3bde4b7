#pragma once
// What the rain screens use of a rain graph window: the real-time graph is
// a new rain graph window that copies an observation window's hourly list
// and follows its later rows. The graph window installs the factory; while
// none is installed no graph window can be made and the callers do nothing.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace tv {

class ChildWindow;
class ListGrid;

class RainGraphLink {
 public:
  virtual ~RainGraphLink() = default;
  // The graph window itself (what GraphForm refers to).
  virtual QWidget* graphWindow() = 0;
  // Copies every row of 'source' into the graph's hourly list, captions the
  // window "ﾘｱﾙﾀｲﾑｸﾞﾗﾌ", selects the last row, sets GraphMode to 1 and
  // starts the real-time refresh, which appends later rows of 'source'.
  // The graph reports its own failures.
  virtual void GraphLoad(ListGrid& source) = 0;
};

// Creates and loads a new rain graph window, shown among the child windows;
// null when it could not be made.
using RainGraphFactory = std::function<RainGraphLink*()>;
RainGraphFactory& rainGraphFactory();

// One hour of a rain logger download, as its conversion gives it.
struct LoggerRainRow {
  int16_t year = 0;    // four digits
  int16_t month = 0;   // 1..12
  int16_t day = 0;     // 1..31
  int16_t hour = 0;    // 0..23
  float rain = 0.0f;   // mm
};

// Creates a new rain graph window captioned "ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ" that shows these
// hourly rows (its lists, daily totals and first view), shown among the
// child windows; null when it could not be made. The graph window installs
// it.
using LoggerRainGraphFactory = std::function<QWidget*(const std::vector<LoggerRainRow>& rows)>;
LoggerRainGraphFactory& loggerRainGraphFactory();

// The real-time rain graph (the one GraphLoad filled last), null while
// none is open. The rain screen's graph item brings this one forward, never
// another rain graph window that happens to be the current one.
QWidget* realTimeRainGraph();
void setRealTimeRainGraph(QWidget* window);

// The hourly list of the observation that feeds the real-time graph, or
// null while no observation runs. The observation screens install it; the
// real-time graph reads it at each refresh, so it never holds on to a list
// of a screen that went away.
using ObservingRainList = std::function<const ListGrid*()>;
ObservingRainList& observingRainList();

// The automatic daily and monthly reports of an observing screen: the
// screen calls the check as the last step of each tick with its hourly
// list, its window (for the status text) and its marks. The graph side
// installs the check; while none is installed no report prints.
struct RainReportMarks {
  // The report of the current print minute was printed (or tried). Both
  // are set when the screen loads, so a screen that starts inside a print
  // minute waits for the next one.
  bool daily = true;
  bool monthly = true;
};
using RainAutoPrintCheck =
    std::function<void(const ListGrid& hourList, ChildWindow* window, RainReportMarks& marks)>;
RainAutoPrintCheck& rainAutoPrintCheck();

// Brings a child window (or a top-level window) to the front; a hidden or
// closed window is left alone.
void bringWindowForward(QWidget* window);

}  // namespace tv
