#pragma once
// The wind observation window: the instantaneous and average speeds with
// their direction scopes, the day maximum, the speed graph and the
// direction distribution or frequency panel, the period list (hidden until
// "ﾘｽﾄ表示"), the loading panel and the clock boxes. It shows the state of
// its WindObservation and forwards the operator's actions to it; it keeps
// the size the layout gives it.
#include <QTimer>
#include <array>

#include "common/child_window.h"
#include "wind/wind_observation.h"
#include "wind/wind_pictures.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QFrame;

namespace tv {

class ListGridView;

class WindWindow : public ChildWindow, public WindView {
  Q_OBJECT
 public:
  // realTimer false: the 300 ms timer is never started (tests tick by hand).
  explicit WindWindow(WindObservation& screen, bool realTimer = true, QWidget* parent = nullptr);
  ~WindWindow() override;

  // WindView
  ChildWindow* childWindow() override { return this; }
  void refresh(int parts) override;
  void setTimerActive(bool on) override;
  void closeByCode() override;
  void bringToFront() override;
  void showWindow() override;

  // The toolbar's keys (and the items of the same names).
  void mnuFileMeaStart_Click() override { screen_.mnuFileMeaStart_Click(); }
  void mnuFileMeaStop_Click() override { screen_.mnuFileMeaStop_Click(); }
  void mnuViewList_Click() override { screen_.mnuViewList_Click(); }

  WindObservation& screen() { return screen_; }
  QTimer& timTime() { return timer_; }

  // Controls, by their names.
  QGroupBox* fraMain() const { return frame_; }
  QLabel* lblData(int i) const { return data_[size_t(i)]; }
  QLabel* lblScp(int i) const { return scp_[size_t(i)]; }
  QLabel* lblTitle(int i) const { return title_[size_t(i)]; }
  QLabel* lblTime() const { return time_; }
  QLabel* lblHindo(int i) const { return hindo_[size_t(i)]; }
  QLabel* lblAnemo(int i) const { return anemo_[size_t(i)]; }
  QLabel* lblHour(int i) const { return hour_[size_t(i)]; }
  QLabel* lblMini(int i) const { return mini_[size_t(i)]; }
  QWidget* picDraw() const;
  QWidget* picScpGraph() const;
  QFrame* picScpHindo() const { return hindoPanel_; }
  QFrame* picDataLoad() const { return loadPanel_; }
  QLineEdit* Text1() const { return text1_; }
  QLineEdit* Text2() const { return text2_; }
  ListGridView* msfList() const { return list_; }

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  void onActivated() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void build();
  void applyLayout();
  void applyValues();
  void applyGraph();
  void applyPanels();
  void placeStatusBoxes();
  void keepSize();

  WindObservation& screen_;
  bool realTimer_;
  QTimer timer_;
  QGroupBox* frame_ = nullptr;
  std::array<QLabel*, 6> title_{};
  std::array<QLabel*, 3> data_{}, scp_{}, ms_{}, titleScp_{};
  std::array<WindScope*, 2> scope_{};
  QLabel* time_ = nullptr;
  QFrame* graphFrame_ = nullptr;     // picGraph
  WindSpeedPicture* draw_ = nullptr; // picDraw
  WindCompassPicture* compass_ = nullptr;  // picScpGraph
  QFrame* hindoPanel_ = nullptr;     // picScpHindo
  std::array<QLabel*, 17> hindo_{}, hindoTani_{};
  std::array<QLabel*, 6> anemo_{}, hour_{}, mini_{};
  std::array<QLabel*, 3> tani_{};
  std::array<QLabel*, 2> coments_{};
  QFrame* loadPanel_ = nullptr;
  std::array<QLabel*, 2> load_{};
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLabel* listTitle_ = nullptr;
  ListGridView* list_ = nullptr;
};

}  // namespace tv
