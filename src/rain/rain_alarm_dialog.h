#pragma once
// The rain alarm settings dialog "雨量警報設定": per rain period the
// level-1 and level-2 thresholds of cumulative and continuous rain, the
// no-rain time that ends continuous rain, the two alarm switches, and the
// text and graph colours of each level. Apply stores into the settings
// variables and saves all settings; every opening reloads them.
#include <array>

#include "common/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabBar;

namespace tv {

class ColorBox;
class ColorLabel;
class LineShape;

class RainAlarmDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit RainAlarmDialog(QWidget* parent = nullptr);

  static QString caption() { return QStringLiteral("雨量警報設定"); }

  QTabBar* tbsPropaty = nullptr;
  std::array<QWidget*, 3> picPropaty{};
  // Rows 0 to 9; row 0 is the intensity row (no continuous boxes, no
  // no-rain time, no switches: those entries are null).
  std::array<QLabel*, 10> lblAlm1{}, lblAlm2{}, lblTime{};
  std::array<QLineEdit*, 10> txtAlm1{}, txtAlmR1{}, txtAlm2{}, txtAlmR2{};
  std::array<QComboBox*, 10> cmbTime{};
  std::array<QCheckBox*, 10> chkSekiAlm{}, chkRenAlm{};
  // 0 level-1 text, 1 level-1 graph, 2 level-2 text, 3 level-2 graph.
  std::array<ColorLabel*, 4> lblColor{};
  std::array<ColorBox*, 2> picGraph{};      // previews of level 1 and 2
  std::array<ColorLabel*, 4> lblText{};     // entries 0 and 2
  std::array<LineShape*, 4> linGraph{};     // entries 1 and 3

  QWidget* enterTarget(QWidget* from) const override;

  void tbsPropaty_Click();
  void TabFocusSet();
  void cmbTime_Click(int row);
  void lblColor_DblClick(int index);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

  // Minutes of the no-rain time chosen in a row; 0 for none or no choice.
  int16_t DryTimeGet(int row) const;

 protected:
  void thresholdBoxLeft(QLineEdit* box) override;

 private:
  void buildLevelPanel(int level);
  void buildDryTimePanel();
  void PropatyLoad();
  void AlarmRowSet();
  void DryTimeListSet();
  void AlarmLoad(int level);
  void DryTimeLoad();
  void SekiAlmEnable(int row);
  void RenAlmEnable(int row);
  void colorPreview(int index);
  bool thresholdBox(QWidget* w, int* row, bool* continuous) const;
  bool nonZero(const QLineEdit* box) const;
  QWidget* fieldWidget(int kind, int level, int row) const;
};

// Opens the dialog modally; read-only from the observation screens.
void openRainAlarmDialog(bool readOnly);

}  // namespace tv
