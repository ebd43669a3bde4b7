#pragma once
// The margin dialog "余白設定": the printer's sheet at a quarter of its size
// with the printed graph area on it, moved by four margins in whole
// millimetres (a box and a small spin each). The left and top margins leave
// the dialog as the page origin; moving a margin moves its opposite the
// other way. There is no cancel: closing keeps what is shown.
#include <QDialog>
#include <array>

#include "graph/print_margins.h"

class QLineEdit;
class QScrollBar;
class QFrame;
class QGroupBox;

namespace tv {

class MarginDialog : public QDialog {
  Q_OBJECT
 public:
  // The sheet and preview sizes, and the stored origin (twips).
  MarginDialog(const MarginPage& page, double scaleLeft, double scaleTop, QWidget* parent = nullptr);

  MarginState state;
  // Boxes and spins by side (left, top, right, bottom).
  std::array<QLineEdit*, 4> txt{};
  std::array<QScrollBar*, 4> vsb{};
  std::array<QGroupBox*, 4> fra{};
  QFrame* picImage = nullptr;
  QFrame* pic = nullptr;

  // The origin the dialog leaves (minus 54 twips per mm).
  PrinterOrigin origin() const { return originFromMargins(state); }

  // A spin moved; a box left after typing.
  void spinChanged(MarginSide side, int value);
  void boxLeft(MarginSide side);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showState();
  MarginPage page_;
  bool syncing_ = false;
};

}  // namespace tv
