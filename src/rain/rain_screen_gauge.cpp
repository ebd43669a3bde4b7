/*
 * Gives the rain gauge exchange access to the observation screen by passing its calls on to the
 * RainObservation behind s_. The accessors that return references hand out the screen's and
 * engine's own variables, so what the exchange writes takes effect there at once. Only the
 * progress count and the diagnostic lines are handled here.
 */
#include "rain/rain_screen_gauge.h"

#include <algorithm>
#include <climits>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/progress.h"
#include "rain/rain_observation.h"
#include "storage/file_messages.h"

namespace tv {

std::array<float, RainGaugeHost::kRingMinutes>& RainScreenGauge::minuteBuffer() { return s_.engine.ringToReplace(); }
int16_t& RainScreenGauge::minutePos() { return s_.engine.MinutePos; }
float& RainScreenGauge::minuteRain() { return s_.engine.MinuteRain; }
int16_t& RainScreenGauge::minuteState() { return s_.MinuteState; }
int16_t& RainScreenGauge::rainNow() { return s_.RainNow; }
int16_t& RainScreenGauge::waitTicks() { return s_.WaitTicks; }
QString& RainScreenGauge::lastCmd() { return s_.LastCmd; }
bool RainScreenGauge::meaFlag() const { return s_.meaFlag_; }
void RainScreenGauge::setMeaFlag(bool on) { s_.meaFlag_ = on; }

void RainScreenGauge::hourListAdd(const DateTime& date, int hour, float value) {
  AppState& a = app();
  // RainGridAdd returns the new row count, which must go back into the program-wide count for the
  // next add.
  a.RainDataCnt = RainGridAdd(a.RainDataCnt, date, static_cast<int16_t>(hour), value, s_.msfList);
}

void RainScreenGauge::hourDataSave(const DateTime& date, int hour, int minute, float value) {
  // Goes through saveRecords so that hours already waiting for the file are written first.
  s_.saveRecords({RainObservation::hourRecord(date, hour, minute, value)});
}

void RainScreenGauge::statusText(const QString& text) { StatusTextSet(s_.window(), text); }

void RainScreenGauge::loadText(const QString& text) {
  s_.loadText = text;
  s_.refresh(RainView::Panels);
}

// The bar's position is followed here with the helpers' rule (a step at
// the maximum starts again from 0), so the bar can be filled to its end.
void RainScreenGauge::progressInit(qint64 max) {
  // A maximum of 0 or less counts as 1, so progressFull still has a step to make.
  progressMax_ = max > 0 ? max : 1;
  progressPos_ = 0;
  ProgressBarInit(s_.pbrLoad(), max, s_.window());
}

void RainScreenGauge::progressStep() {
  progressPos_ = progressPos_ < progressMax_ ? progressPos_ + 1 : 0;
  ProgressBarStep(s_.pbrLoad(), 1);
}

void RainScreenGauge::progressFull() {
  // A further step on a full bar would start it again from 0.
  if (progressPos_ >= progressMax_) return;
  // Covers the rest in one step: at 7 of 10 it steps by 3.
  ProgressBarStep(s_.pbrLoad(), static_cast<int>(std::min<qint64>(progressMax_ - progressPos_, INT_MAX)));
  progressPos_ = progressMax_;
}

void RainScreenGauge::diagnostic(const QString& line) {
  List1 << line;
  while (List1.size() > kListLines) List1.removeFirst();
}

void RainScreenGauge::hourglass() { setFrameBusy(true); }
void RainScreenGauge::setTimer(bool on) { s_.setTimer(on); }
void RainScreenGauge::offlineSet() { s_.OfflineSet(); }
void RainScreenGauge::totalsShow() { s_.DispRefresh(); }

// With a window, its own unload calls Form_Unload; without one it is called directly.
void RainScreenGauge::unloadWindow() {
  if (RainView* v = s_.view()) v->closeByCode();
  else s_.Form_Unload();
}

void RainScreenGauge::message(const QString& text, int style, const QString& title) {
  // Queued for the event loop, so the exchange does not wait for the operator's answer.
  s_.messages_.post(text, style, title);
}

}  // namespace tv
