/*
 * Copies the engine's present state into plain texts, colours and a graph picture that can be
 * painted without asking the engine. The mark on mnuViewPeak decides the graph: set, it selects
 * the instantaneous one, otherwise the average of AveGraphTime minutes is drawn. The methods that
 * switch graphs therefore set the marks first and draw afterwards. Thresholds and colours share
 * one order of four, so the index the engine finds also picks the colour.
 */
#include "wind/wind_display.h"

#include "common/app_state.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"
#include "wind/wind_engine.h"

namespace tv {

namespace {
}  // namespace

MenuModel windScreenBar() {
  MenuModel m = MenuModel::standardBar();
  m.add(MenuItem{QStringLiteral("mnuViewAveGraph1"), QStringLiteral("1分平均(&M)"), QStringLiteral("mnuViewAve")});
  m.add(MenuItem{QStringLiteral("mnuViewAveGraph5"), QStringLiteral("5分平均(&F)"), QStringLiteral("mnuViewAve")});
  m.add(MenuItem{QStringLiteral("mnuViewAveGraph10"), QStringLiteral("10分平均(&H)"), QStringLiteral("mnuViewAve")});
  return m;
}

QString windAveItem(int minutes) { return QStringLiteral("mnuViewAveGraph") + QString::number(minutes); }

QString windAverageTitle(int aveTime) {
  return QStringLiteral("平均風速 (") + QString::number(aveTime) + QStringLiteral("分平均)");
}

void WindPanelPlaces::setSpeedPanels(int16_t modelCode, int down) {
  // Odd model codes get the layout without directions.
  speedOnly = modelCode % 2 != 0;
  // Design places of the two speed panels and the day maximum.
  title = {{{360, 360}, {4200, 360}, {360, 2160}}};
  value = {{{1320, 720}, {5160, 720}, {2520, 2520}}};
  unit = {{{2640, 960}, {6480, 960}, {3840, 2760}}};
  maxTime = {1560, 2640};
  if (!speedOnly) return;
  // Without the direction parts the panels close up.
  for (size_t v = 0; v < 2; ++v) {
    // The second panel sits 2280 twips right of the first, so its title lands at 360 + 2280 = 2640
    // instead of 4200.
    const int shift = 2280 * int(v);
    title[v] = {360 + shift, 360};
    value[v] = {840 + shift, 720};
    unit[v] = {2160 + shift, 960};
  }
  // 'down' counts only from here on; the layout with directions has returned above without using
  // it.
  title[2] = {360, 1440 + down};
  value[2] = {2520, 1800 + down};
  unit[2] = {3840, 2000 + down};
  maxTime = {1200, 1920 + down};
}

// Reads the settings afresh on each call, so a changed colour or threshold shows with the next
// drawing.
WindGraphStyle windGraphStyle() {
  const SettingVars& v = vars();
  WindGraphStyle s;
  s.lineColor = v.BarColor[1];
  s.dotColor = v.DotColor;
  for (size_t i = 0; i < 4; ++i) {
    s.thresholds[i] = v.AnemoAlarm[i];
    s.alarmColors[i] = v.AnemoColor[i];
  }
  return s;
}

void WindScreenView::showValues(const WindEngine& e, bool withHindo) {
  const SettingVars& v = vars();
  // Index 0 is the instantaneous value and 1 the average picked by AveIdx, the same order as
  // 'kind' in alarmColorIndex.
  const float speed[2] = {e.PeakSpeed, e.CurAve[size_t(e.AveIdx())]};
  const int16_t code[2] = {e.PeakDir, e.CurDir[size_t(e.AveIdx())]};
  for (size_t k = 0; k < 2; ++k) {
    dataText[k] = Format(speed[k], QStringLiteral("#0.0"));
    dirText[k] = WindEngine::WindDirName(code[k]);
    scopeCode[k] = code[k];
    // A negative index means that no active threshold is reached, hence white. The engine's
    // thresholds decide; the settings supply only the colour.
    const int c = e.alarmColorIndex(speed[k], int(k));
    dataColor[k] = c < 0 ? kWhite : v.AnemoColor[size_t(c)];
  }
  dataText[2] = Format(e.DayMaxSpeed, QStringLiteral("#0.0"));
  dirText[2] = e.DayMaxDir;
  maxTimeText = e.DayMaxTime;
  // Without the flag the 17 texts keep what they held before.
  if (withHindo)
    for (int i = 0; i < 17; ++i) hindoText[size_t(i)] = e.hindoText(i);
}

void WindScreenView::resetGraph(const WindEngine& e) {
  AveGraphTime = e.AveTime();
  WindGraphs::PeakGraphTitle(graphLabels, prgClock().PrgMinute, 0, false);
  graph = WindGraphs::PeakGraphDraw(e, windGraphStyle());
}

void WindScreenView::peakGraph(MenuModel& bar, const WindEngine& e) {
  bar.setChecked(QStringLiteral("mnuViewPeak"), true);
  bar.setChecked(windAveItem(AveGraphTime), false);
  const ProgramClock& c = prgClock();
  WindGraphs::PeakGraphTitle(graphLabels, c.PrgMinute, c.PrgSecond, e.PeakScroll);
  redraw(bar, e);
}

bool WindScreenView::averageGraph(MenuModel& bar, const WindEngine& e, int minutes) {
  if (minutes != 1 && minutes != 5 && minutes != 10) return false;
  bar.setChecked(QStringLiteral("mnuViewPeak"), false);
  // Unticks the old item while AveGraphTime still names it. Ticking comes second, so that choosing
  // the same average again leaves it ticked.
  bar.setChecked(windAveItem(AveGraphTime), false);
  bar.setChecked(windAveItem(minutes), true);
  AveGraphTime = int16_t(minutes);
  const ProgramClock& c = prgClock();
  WindGraphs::AveGraphTitle(graphLabels, AveGraphTime, c.PrgHour, c.PrgMinute, e.AveScroll);
  redraw(bar, e);
  return true;
}

void WindScreenView::directionPanel(MenuModel& bar, bool bunpu) {
  bar.setChecked(QStringLiteral("mnuViewBunpu"), bunpu);
  bar.setChecked(QStringLiteral("mnuViewHindo"), !bunpu);
  bunpuVisible = bunpu;
}

// The average graph and its heading stay as last drawn until averageDue is set; the instantaneous
// graph is redrawn on each call.
void WindScreenView::tickGraph(const MenuModel& bar, const WindEngine& e, bool averageDue) {
  const ProgramClock& c = prgClock();
  if (bar.checked(QStringLiteral("mnuViewPeak"))) {
    WindGraphs::PeakGraphTitle(graphLabels, c.PrgMinute, c.PrgSecond, e.PeakScroll);
    graph = WindGraphs::PeakGraphDraw(e, windGraphStyle());
  } else if (averageDue) {
    WindGraphs::AveGraphTitle(graphLabels, AveGraphTime, c.PrgHour, c.PrgMinute, e.AveScroll);
    graph = WindGraphs::AveGraphDraw(e, AveGraphTime, windGraphStyle());
  }
}

void WindScreenView::redraw(const MenuModel& bar, const WindEngine& e) {
  if (bar.checked(QStringLiteral("mnuViewPeak"))) graph = WindGraphs::PeakGraphDraw(e, windGraphStyle());
  else graph = WindGraphs::AveGraphDraw(e, AveGraphTime, windGraphStyle());
}

}  // namespace tv
