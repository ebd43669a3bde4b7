#pragma once
// The wind alarm settings dialog "風速警報設定": the level-1 and level-2
// thresholds of the instantaneous and the average wind speed and the
// colour of each. Apply stores them into the settings variables AnemoAlarm
// and AnemoColor (index 0 instantaneous level 1, 1 average level 1, 2
// instantaneous level 2, 3 average level 2); they reach the settings file
// with the next save-all. Every opening reloads them.
#include <array>

#include "common/settings_dialog.h"

class QLabel;
class QLineEdit;
class QTabBar;

namespace tv {

class ColorLabel;

class WindAlarmDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit WindAlarmDialog(QWidget* parent = nullptr);

  static QString caption() { return QStringLiteral("風速警報設定"); }

  QTabBar* tbsPropaty = nullptr;
  QWidget* picPropaty = nullptr;
  std::array<QLabel*, 7> lblMessage{};
  std::array<QLabel*, 4> lblAlm{}, lblTani{}, lblAlmColor{};
  std::array<QLineEdit*, 4> txtAlm{};
  std::array<ColorLabel*, 4> lblColor{};

  QWidget* enterTarget(QWidget* from) const override;

  void lblColor_DblClick(int i);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

 private:
  void AnemoProLoad();
  int boxIndex(const QWidget* w) const;
};

// Opens the dialog modally; read-only from the observation screens.
void openWindAlarmDialog(bool readOnly);

}  // namespace tv
