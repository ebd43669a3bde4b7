#pragma once
// The rain frame of an observation window: the intensity row and the nine
// period rows (name, value box, unit), the bar box with its nine bars and
// scale labels, and the bar-kind label. It paints a RainDisplay; the rain
// screen's window and the combined screen's window each place one.
#include <QGroupBox>
#include <array>

class QLabel;

namespace tv {

class RainDisplay;

// The bar box: its background, the grid lines, and the bars above them.
class RainBarBox : public QWidget {
 public:
  explicit RainBarBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class RainFramePanel : public QGroupBox {
 public:
  RainFramePanel(const QString& name, QWidget* parent);

  // Caption, place, rows shown and the bar box's place and background.
  void applyLayout(const RainDisplay& d);
  // Values, colours, bars, scale labels and the bar kind.
  void applyDisplay(const RainDisplay& d);

  QLabel* lblTitle(int k) const { return title_[size_t(k)]; }
  QLabel* lblDisp(int k) const { return disp_[size_t(k)]; }
  QLabel* lblTani(int k) const { return tani_[size_t(k)]; }
  QLabel* lblBar(int k) const { return bar_[size_t(k)]; }
  QLabel* lblType() const { return type_; }
  RainBarBox* picGraph() const { return graph_; }

 private:
  std::array<QLabel*, 10> title_{}, disp_{};
  std::array<QLabel*, 14> tani_{};
  std::array<QLabel*, 10> bar_{};
  QLabel* type_ = nullptr;
  RainBarBox* graph_ = nullptr;
};

}  // namespace tv
