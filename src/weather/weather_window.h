#pragma once
// The combined observation window: the rain frame (the rain screen's rows
// and bars) on the left, the wind frame (speeds, directions, day maximum,
// speed graph, direction panels) beside it, the wind period list to the far
// right (hidden until "ﾘｽﾄ表示"), the hourly rain list (hidden), the pulse
// and loading panels and the clock boxes. It shows the state of its
// WeatherObservation and forwards the operator's actions to it.
#include <QTimer>
#include <array>

#include "common/child_window.h"
#include "weather/weather_observation.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class ListGridView;
class RainFramePanel;
class WindFramePanel;

class WeatherWindow : public ChildWindow, public WeatherView {
  Q_OBJECT
 public:
  // realTimer false: the timers are never started (tests tick by hand).
  explicit WeatherWindow(WeatherObservation& screen, bool realTimer = true, QWidget* parent = nullptr);
  ~WeatherWindow() override;

  // WeatherView
  ChildWindow* childWindow() override { return this; }
  void refresh() override;
  void setTimerActive(bool on) override;
  void setRecvTimerActive(bool on) override;
  void closeByCode() override;
  void bringToFront() override;
  void showWindow() override;

  // The toolbar's keys (and the items of the same names).
  void mnuFileMeaStart_Click() override { screen_.mnuFileMeaStart_Click(); }
  void mnuFileMeaStop_Click() override { screen_.mnuFileMeaStop_Click(); }
  void mnuViewGraph_Click() override { screen_.mnuViewGraph_Click(); }
  void mnuViewList_Click() override { screen_.mnuViewList_Click(); }

  WeatherObservation& screen() { return screen_; }
  QTimer& timTime() { return timer_; }
  QTimer& timRs() { return recvTimer_; }

  // Controls, by their names.
  RainFramePanel* fraRain() const { return rain_; }
  QGroupBox* fraAnemo() const;
  QLabel* lblAnemoTitle(int v) const;
  QLabel* lblData(int v) const;
  QLabel* lblScp(int v) const;
  QLabel* lblTime() const;
  QLabel* lblTitle(int i) const;     // 10 frequency, 11 distribution, 12 speed graph headings
  QLabel* lblHindo(int i) const;
  QFrame* picAnemoGraph() const;
  QWidget* picDraw() const;
  QWidget* picScpGraph() const;
  QFrame* picScpHindo() const;
  QFrame* picPals() const { return palsPanel_; }
  QPushButton* cmdPals() const { return pals_; }
  QLabel* lblPals() const { return palsCount_; }
  QFrame* picDataLoad() const { return loadPanel_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  QLineEdit* Text3() const { return text3_; }
  ListGridView* msfList(int i) const { return i == 0 ? rainList_ : windList_; }

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  void buildWind();
  void applyLayout();
  void applyWind();
  void placeStatusBoxes();
  void keepSize();
  void runTimer(QTimer& timer, bool on);
  struct ListState {
    bool visible = false;
    int32_t rows = -1;
    int left = 0, top = 0;
    bool operator==(const ListState&) const = default;
  };
  void syncList(ListGridView* view, ListState& seen);

  WeatherObservation& screen_;
  bool realTimer_;
  QTimer timer_;       // timTime, the cycle
  QTimer recvTimer_;   // timRs, the line's receive tick
  RainFramePanel* rain_ = nullptr;
  WindFramePanel* wind_ = nullptr;   // fraAnemo
  QFrame* palsPanel_ = nullptr;
  QPushButton* pals_ = nullptr;
  QLabel* palsCount_ = nullptr;
  QFrame* loadPanel_ = nullptr;
  std::array<QLabel*, 2> load_{};
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;  // never shown
  QLabel* listTitle_ = nullptr;
  ListGridView* rainList_ = nullptr;
  ListGridView* windList_ = nullptr;
  ListState rainSeen_, windSeen_;
};

// Installs the combined observation screen with this window in the main
// window's frame.
void installWeatherWindow();

}  // namespace tv
