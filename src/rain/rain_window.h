#pragma once
// The rain observation window: the intensity row and one row per display
// period with value, unit and bar on a common scale, the pulse button of the
// simulated source, the time and date on the status line and the hourly
// list (hidden). It shows the state of its RainObservation and forwards the
// operator's actions to it; the window keeps the size its rows give it.
#include <QPointer>
#include <QTimer>
#include <array>

#include "common/child_window.h"
#include "rain/rain_frame_panel.h"
#include "rain/rain_observation.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace tv {

class ListGridView;

class RainWindow : public ChildWindow, public RainView {
  Q_OBJECT
 public:
  // realTimer false: the 100 ms timer is never started (tests tick by hand).
  explicit RainWindow(RainObservation& screen, bool realTimer = true, QWidget* parent = nullptr);
  ~RainWindow() override;

  // RainView
  ChildWindow* childWindow() override { return this; }
  void refresh(int parts) override;
  void setTimerActive(bool on) override;
  void closeByCode() override;
  void bringToFront() override;
  void showWindow() override;

  // The toolbar's keys (and the items of the same names).
  void mnuFileMeaStart_Click() override { screen_.mnuFileMeaStart_Click(); }
  void mnuFileMeaStop_Click() override { screen_.mnuFileMeaStop_Click(); }
  void mnuViewGraph_Click() override { screen_.mnuViewGraph_Click(); }

  RainObservation& screen() { return screen_; }
  QTimer& timRs() { return timer_; }

  // Controls, by their names.
  QGroupBox* fraMain() const { return frame_; }
  QLabel* lblTitle(int k) const { return frame_->lblTitle(k); }
  QLabel* lblDisp(int k) const { return frame_->lblDisp(k); }
  QLabel* lblTani(int k) const { return frame_->lblTani(k); }
  QLabel* lblBar(int k) const { return frame_->lblBar(k); }
  QLabel* lblType() const { return frame_->lblType(); }
  QWidget* picGraph() const;
  QPushButton* cmdPals() const { return pals_; }
  QLabel* lblPals() const { return palsCount_; }
  QFrame* picPals() const { return palsPanel_; }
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
  void applyDisplay();
  void placeStatusBoxes();
  void keepSize();

  RainObservation& screen_;
  bool realTimer_;
  bool attached_ = true;
  QTimer timer_;
  RainFramePanel* frame_ = nullptr;
  QFrame* palsPanel_ = nullptr;
  QPushButton* pals_ = nullptr;
  QLabel* palsCount_ = nullptr;
  QFrame* loadPanel_ = nullptr;
  QLabel* loadLabel_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  ListGridView* list_ = nullptr;
  bool keeping_ = false;
};

}  // namespace tv
