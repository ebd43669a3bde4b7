#pragma once
// The wind frame of the wind screen and of the combined screen: the
// instantaneous and average speeds with their direction scopes, the day
// maximum, the speed graph with its labels, and the direction distribution
// or frequency panel. It shows a WindScreenView; the window places it and
// gives it its caption.
#include <QGroupBox>
#include <array>

#include "wind/wind_display.h"

class QFrame;
class QLabel;

namespace tv {

class WindCompassPicture;
class WindScope;
class WindSpeedPicture;

class WindFramePanel : public QGroupBox {
 public:
  // The two screens name the parts differently (the combined screen's
  // names leave room for its rain frame); only the wind screen letters the
  // compass.
  enum class Kind { WindScreen, Combined };
  WindFramePanel(Kind kind, const WindGraphPicture& graph, QWidget* parent);

  QLabel* valueTitle(int v) const { return title_[size_t(v)]; }  // 0, 1 speeds, 2 day maximum
  QLabel* lblData(int v) const { return data_[size_t(v)]; }
  QLabel* lblScp(int v) const { return scp_[size_t(v)]; }
  QLabel* lblTime() const { return time_; }
  QLabel* lblHindo(int i) const { return hindo_[size_t(i)]; }
  QLabel* lblAnemo(int i) const { return anemo_[size_t(i)]; }
  QLabel* lblHour(int i) const { return hour_[size_t(i)]; }
  QLabel* lblMini(int i) const { return mini_[size_t(i)]; }
  QLabel* graphTitle() const { return graphTitle_; }
  QLabel* compassTitle() const { return compassTitle_; }
  QLabel* hindoTitle() const { return hindoTitle_; }
  QFrame* graphFrame() const { return graphFrame_; }
  QWidget* picDraw() const;      // the speed graph
  QWidget* picScpGraph() const;  // the direction distribution
  QFrame* picScpHindo() const { return hindoPanel_; }

  // Places the parts; the direction parts are hidden for a speed-only model.
  void place(const WindPanelPlaces& p);
  // The distribution (bunpu) or the frequency panel; neither without directions.
  void showDirectionPanel(bool speedOnly, bool bunpu);
  // Values, directions, colours, day maximum and percentages.
  void showValues(const WindScreenView& v);
  // The speed graph's labels and scale, and the pictures drawn again.
  void showGraph(const WindScreenView& v);

 private:
  std::array<QLabel*, 3> title_{}, data_{}, ms_{}, titleScp_{}, scp_{};
  std::array<WindScope*, 2> scope_{};
  QLabel* time_ = nullptr;
  QFrame* graphFrame_ = nullptr;
  QLabel* graphTitle_ = nullptr;
  std::array<QLabel*, 3> tani_{};
  std::array<QLabel*, 6> anemo_{}, hour_{}, mini_{};
  WindSpeedPicture* draw_ = nullptr;
  WindCompassPicture* compass_ = nullptr;
  QLabel* compassTitle_ = nullptr;
  std::array<QLabel*, 2> coments_{};
  QFrame* hindoPanel_ = nullptr;
  QLabel* hindoTitle_ = nullptr;
  std::array<QLabel*, 17> hindo_{};
};

}  // namespace tv
