#include "rain/rain_display.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/helpers.h"
#include "common/list_grid.h"
#include "platform/vbtext.h"
#include "rain/rain_engine.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

// A number as single precision, one beyond it infinite (a total of hours
// typed as huge values: its colour and bar are those of any total above
// the alarm levels).
float single(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}
float shownValue(const QString& text) { return single(Val(text)); }
// Twips: far beyond the frame.
constexpr float kLongestBar = 1.0e6f;
}  // namespace

RainDisplay::RainDisplay() {
  typeText = QStringLiteral("積算雨量表示");
  rows[0].title = QStringLiteral("強度");
  for (auto& r : rows) r.text = QStringLiteral("0.0");
  rows[0].text = QStringLiteral("0");
  ScaleLabelSet(25);
}

void RainDisplay::lblBarInit() {
  const SettingVars& v = vars();
  graphBack = v.BackColor[0];
  for (int k = 1; k <= 9; ++k) rows[static_cast<size_t>(k)].bar = v.BarColor[0];
}

void RainDisplay::RowLayoutSet(int n) {
  n = std::clamp(n, 0, 9);
  periods = n;
  const SettingVars& v = vars();
  for (int k = 1; k <= 9; ++k) {
    RainRow& r = rows[static_cast<size_t>(k)];
    r.visible = k <= n;
    if (k <= n) r.title = PeriodName(v.DispPeriod[static_cast<size_t>(k - 1)]);
  }
  graph = {2760, 840, 2415, 600 * (n - 1) + 615};
  frame = {120, 240, 5415, 600 * (n - 1) + 1695};
  DispWidth = kWidthPlain;
  DispHeight = static_cast<int16_t>(600 * (n - 1) + 2760);
}

void RainDisplay::placeClockBoxes(int windowHeight) {
  const int d = osVersionNumber() >= 5 ? 720 : 610;
  text1 = {DispWidth - 1325, windowHeight - d, 840, 180};
  text2 = {DispWidth - 2425, windowHeight - d, 900, 180};
}

void RainDisplay::listLayoutSet(bool shown, ListGrid& list) {
  if (shown) {
    DispWidth = kWidthWithList;
    list.leftTwips = 5880;
    list.topTwips = 360;
    list.heightTwips = DispHeight - 1200;
  } else {
    DispWidth = kWidthPlain;
  }
  // The window keeps its height.
  placeClockBoxes(DispHeight);
}

void RainDisplay::FormLayoutSet() {
  frameCaption = vars().DataTitle[0];
  RowLayoutSet(vars().DispPeriodCnt);
  progress = {1735, 35, 1520, 0};
  placeClockBoxes(DispHeight);
}

void RainDisplay::initialCaptions() {
  rows[0].text = QStringLiteral("0");
  for (int k = 1; k <= 9; ++k) rows[static_cast<size_t>(k)].text = Format(0.0, QStringLiteral("0.0"));
}

OleColor RainDisplay::DispAlarmColor(float value, float t1, float t2, int row) {
  const SettingVars& v = vars();
  RainRow& r = rows[static_cast<size_t>(std::clamp(row, 0, 9))];
  if (t2 > 0 && value >= t2) {
    r.box = v.Alarm2Color[0];
    return v.Alarm2Color[1];
  }
  if (t1 > 0 && value >= t1) {
    r.box = v.Alarm1Color[0];
    return v.Alarm1Color[1];
  }
  r.box = kWhite;
  return v.BarColor[0];
}

const QString& RainDisplay::boxText(size_t row, double value) {
  ShownBox& b = shown_[row];
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (!b.known || b.bits != bits) {
    b.text = rainBoxText(value);
    // The bar and the scale take the total as one decimal shows it, also
    // where the box shows it in the exponent form.
    b.number = shownValue(rainTotalText(value));
    b.bits = bits;
    b.known = true;
  }
  return b.text;
}

float RainDisplay::shownNumber(size_t row) const {
  const QString& text = rows[row].text;
  const ShownBox& b = shown_[row];
  // A box that still holds the text made for it (the same characters, shared).
  if (b.known && text.constData() == b.text.constData() && text.size() == b.text.size()) return b.number;
  return shownValue(text);
}

void RainDisplay::showView(RainEngine& engine) {
  const SettingVars& v = vars();
  engine.UryouCalc();
  const bool seki = sekiView;
  const auto& totals = seki ? engine.SekiTotal : engine.RenTotal;
  const auto& on = seki ? v.SekiAlarmOn : v.RenAlarmOn;
  const auto& a1 = seki ? v.SekiAlarm1 : v.RenAlarm1;
  const auto& a2 = seki ? v.SekiAlarm2 : v.RenAlarm2;
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const size_t i = static_cast<size_t>(k);
    RainRow& r = rows[i];
    r.text = boxText(i, totals[i]);
    if (on[i] == 1) {
      r.bar = DispAlarmColor(single(totals[i]), a1[i], a2[i], k);
    } else {
      r.box = kWhite;
      r.bar = v.BarColor[0];
    }
  }
}

void RainDisplay::DispRefresh(RainEngine& engine, int16_t rainNow) {
  const SettingVars& v = vars();
  // The intensity shows as a whole number; its text is made when it changes.
  ShownBox& b = shown_[0];
  if (!b.known || shownRain_ != rainNow || rows[0].text.constData() != b.text.constData()) {
    b.text = QString::number(rainNow);
    b.number = shownValue(b.text);
    b.known = true;
    shownRain_ = rainNow;
  }
  rows[0].text = b.text;
  DispAlarmColor(b.number, v.SekiAlarm1[0], v.SekiAlarm2[0], 0);
  showView(engine);
  BarScaleSet();
}

void RainDisplay::BarScaleSet() {
  float m = 0.0f;
  const int n = rainSlotCount();
  for (int k = 1; k <= n; ++k) {
    const float x = shownNumber(static_cast<size_t>(k));
    if (x > m) m = x;
  }
  int16_t s;
  float c;
  if (m > 800) {
    s = 400;
    c = 1.5375f;
  } else if (m > 400) {
    s = 200;
    c = 3.075f;
  } else if (m > 200) {
    s = 100;
    c = 6.15f;
  } else if (m > 100) {
    s = 50;
    c = 12.3f;
  } else {
    s = 25;
    c = 24.6f;
  }
  scaleStep = s;
  scaleFactor = c;
  if (s != labelsStep_) ScaleLabelSet(s);
  for (int k = 1; k <= 9; ++k) {
    RainRow& r = rows[static_cast<size_t>(k)];
    // A bar runs out of the frame at most (a total of hours typed as huge
    // values stays a width the window can take).
    r.barWidth = std::min(shownNumber(static_cast<size_t>(k)) * c, kLongestBar);
  }
}

void RainDisplay::ScaleLabelSet(int16_t step) {
  labelsStep_ = step;
  for (int j = 1; j <= 4; ++j) scaleLabels[static_cast<size_t>(j - 1)] = QString::number(step * j);
}

void RainDisplay::setCumulativeView(bool cumulative) {
  sekiView = cumulative;
  typeText = cumulative ? QStringLiteral("積算雨量表示") : QStringLiteral("連続雨量表示");
}

}  // namespace tv
