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


class QGroupBox;
class QLabel;
class QLineEdit;
class QFrame;

namespace tv {

class ListGridView;
class WindFramePanel;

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
  QGroupBox* fraMain() const;
  QLabel* lblData(int i) const;
  QLabel* lblScp(int i) const;
  QLabel* lblTitle(int i) const;   // 0-2 the speed panels, 3 the graph, 4 distribution, 5 frequency
  QLabel* lblTime() const;
  QLabel* lblHindo(int i) const;
  QLabel* lblAnemo(int i) const;
  QLabel* lblHour(int i) const;
  QLabel* lblMini(int i) const;
  QWidget* picDraw() const;
  QWidget* picScpGraph() const;
  QFrame* picScpHindo() const;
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
  WindFramePanel* frame_ = nullptr;  // fraMain
  QFrame* loadPanel_ = nullptr;
  std::array<QLabel*, 2> load_{};
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLabel* listTitle_ = nullptr;
  ListGridView* list_ = nullptr;
};

}  // namespace tv
