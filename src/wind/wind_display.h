#pragma once
// What a wind screen shows of its engine, as plain data: the speeds with
// their directions and alarm colours, the day maximum, the frequency
// percentages, and the speed graph (instantaneous or one of the averages)
// with its heading, plus the direction panel chosen. The wind screen and
// the combined screen keep one each and refresh it from their engine; the
// windows paint it.
#include <QString>
#include <array>
#include <cstdint>

#include "common/menu_model.h"
#include "platform/colors.h"
#include "wind/wind_graphs.h"

namespace tv {

class WindEngine;

// The bar of a wind screen: the standard bar with the three average graphs
// under "平均風速ｸﾞﾗﾌ表示".
MenuModel windScreenBar();
// The item of the average graph of 'minutes' (1, 5, 10).
QString windAveItem(int minutes);
// The average speed's title for the averaging time, "平均風速 (10分平均)".
QString windAverageTitle(int aveTime);
// The graphs' colours and alarm lines from the settings.
WindGraphStyle windGraphStyle();

// Places (twips) of the parts of a wind frame, in the frame.
struct WindPanelPlaces {
  bool speedOnly = false;                   // a model without directions
  int graphLeft = 120, graphTop = 3120;     // the speed graph's frame
  int drawLeft = 480, drawTop = 3480;       // the speed graph
  int scopeLeft = 4440, scopeTop = 3120;    // the distribution and frequency panels
  // Speed panels 0 and 1 and the day maximum: title, value, unit.
  std::array<std::array<int, 2>, 3> title{}, value{}, unit{};
  std::array<int, 2> maxTime{};
  // The speed panels and the day maximum for the model; 'down' moves the
  // day maximum of a speed-only model down (twips).
  void setSpeedPanels(int16_t modelCode, int down = 0);
};

struct WindScreenView {
  std::array<QString, 3> dataText;      // lblData: instantaneous, average, day maximum
  std::array<QString, 3> dirText;       // lblScp: their direction names
  std::array<int16_t, 2> scopeCode{};   // direction shown in picScp(0), (1)
  std::array<OleColor, 2> dataColor{};  // lblData(0), (1) backgrounds
  QString maxTimeText;                  // lblTime
  QString aveTitle;                     // the average's title: "平均風速 (10分平均)"
  std::array<QString, 17> hindoText;    // lblHindo
  WindGraphLabels graphLabels;
  WindGraphPicture graph;
  int16_t AveGraphTime = 10;            // the average graph's minutes
  bool bunpuVisible = true;             // distribution panel (else the frequency panel)

  // Values, directions, colours and the day maximum; the percentages too
  // when 'withHindo'.
  void showValues(const WindEngine& e, bool withHindo);
  // The instantaneous graph at load: heading at the clock's minute.
  void resetGraph(const WindEngine& e);
  // "瞬間風速ｸﾞﾗﾌ表示": ticks it, unticks the average shown, redraws.
  void peakGraph(MenuModel& bar, const WindEngine& e);
  // An average graph of 1, 5 or 10 minutes; false for another index.
  bool averageGraph(MenuModel& bar, const WindEngine& e, int minutes);
  // "風向分布表示" (true) or "風向頻度表示" (false).
  void directionPanel(MenuModel& bar, bool bunpu);
  // The graph of one tick: the instantaneous one every second, an average
  // one when a period closed.
  void tickGraph(const MenuModel& bar, const WindEngine& e, bool averageDue);
  // The graph drawn again in the view chosen.
  void redraw(const MenuModel& bar, const WindEngine& e);
};

}  // namespace tv
