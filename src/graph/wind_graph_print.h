#pragma once
// The printed wind day and its preview, as display lists.
//
// One print covers the day the wind graph shows (rows Tstr .. Tcnt): the
// page header and frame, the speed-axis figures, alarm lines, rain bars of
// the combined display, the average-speed line, the day maximum, the table
// of the listed periods and the direction-frequency panel. The table runs
// onto continuation sheets (title and table only): 144 lines on the first
// sheet, 216 on each further one. The preview shows the same day page by
// page; WindPreview keeps its page history.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graph/display_list.h"

namespace tv {

class RainGraphLists;
class WindPeriodList;

// What a wind page reads of the graph window.
struct WindPageSource : PaperPlacement {
  const WindPeriodList* list = nullptr;
  int32_t Tstr = 1, Tcnt = 0;
  float speedScale = 600.0f;
  QString fullScale = QStringLiteral("8");   // caption of the top axis label
  int16_t dataPrint = 10;                    // listed rows start at multiples of it
  bool withDirection = true;
  std::array<float, 2> alarmLevel{0.0f, 0.0f};
  std::array<OleColor, 2> alarmColor{0x00FFFF, 0x0000FF};
  OleColor lineColor = 0xFF0000;
  // Combined display (DoubleTopRow 0: off).
  int32_t doubleTopRow = 0;
  int16_t doubleScale = 0;
  const RainGraphLists* rain = nullptr;
  std::function<OleColor(float)> rainBar;
  // Day maximum and frequency panel captions.
  QString maxTime, maxData, maxScp;
  std::array<QString, 17> scpLabel, hindo;
  QString title;         // print title
  QString dateCaption;   // the window's date line
  OleColor frameBack = 0xFFFFFF;   // PrnBackColor(1)
};

// Whether a row is listed in the table.
bool windRowListed(const WindPageSource& src, int32_t row);
// Number of sheets of the day: 1 up to 144 listed rows, then one per 216.
int windSheetCount(int32_t listedRows);

// The sheets of one print job.
std::vector<DisplayList> windPrintPages(const WindPageSource& src);

// The preview of a wind day, page by page.
class WindPreview {
 public:
  static constexpr int kWidthDirection = 6360, kWidthSpeed = 5670, kHeight = 10920;

  explicit WindPreview(WindPageSource src);

  // AnemoPrintOutView: page 0.
  void open();
  void next();   // mnuNext_Click
  void back();   // mnuBack_Click

  int viewCnt() const { return ViewCnt; }
  int32_t pageTop(int k) const { return k < static_cast<int>(ViewPageTop.size()) ? ViewPageTop[size_t(k)] : 0; }
  bool nextVisible = false, nextEnabled = true, backEnabled = false;
  DisplayList page;
  WindPageSource& source() { return src_; }

 private:
  void PrintView(int32_t j);
  WindPageSource src_;
  int ViewCnt = 0;
  std::vector<int32_t> ViewPageTop;
};

}  // namespace tv
