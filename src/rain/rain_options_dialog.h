#pragma once
// The rain options dialog "雨量ｵﾌﾟｼｮﾝ": the rain screen's title and the
// periods it totals, the access interval and serial port of the rain
// gauge, the data file and alarm log with their automatic saving, the rain
// graph colours and the alarm sound. Apply stores into the settings
// variables, gives the rain port its number and settings text, and saves
// all settings.
#include <array>

#include "common/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;

namespace tv {

class ColorBox;
class ColorLabel;
class LineShape;
class SerialPort;
struct PortLists;

class RainOptionsDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit RainOptionsDialog(QWidget* parent = nullptr);

  static QString caption() { return QStringLiteral("雨量ｵﾌﾟｼｮﾝ"); }

  QTabBar* tbsOptions = nullptr;
  std::array<QWidget*, 5> picOptions{};
  QLineEdit* txtTitle = nullptr;
  std::array<QComboBox*, 9> cmbDisp{};
  QComboBox* cmbSamp = nullptr;
  QComboBox* cmbPort = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QComboBox* cmbDataBits = nullptr;
  QComboBox* cmbParity = nullptr;
  QComboBox* cmbStopBits = nullptr;
  // 0 data file, 1 alarm log, 2 level-1 sound, 3 level-2 sound.
  std::array<QLineEdit*, 4> txtFileName{};
  std::array<QPushButton*, 4> cmdDirFile{};
  std::array<QCheckBox*, 2> chkAuto{};
  // 0 screen background, 1 screen bars, 2 graph background, 3 graph bars,
  // 4 printed background.
  std::array<ColorLabel*, 5> lblColor{};
  std::array<ColorBox*, 5> picGraph{};     // entries 0, 2 and 4
  std::array<LineShape*, 9> linBar{};
  QCheckBox* chkAlm = nullptr;

  // The display settings were accepted (OK closes only while true).
  bool SetOK = true;

  QWidget* enterTarget(QWidget* from) const override;

  void tbsOptions_Click();
  void TabFocusSet();
  void chkAlm_Click();
  void cmdDirFile_Click(int n);
  void lblColor_DblClick(int n);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();
  void WaveFileEnable(bool on);

 private:
  void buildDisplayPanel();
  void buildCommPanel();
  void buildFilePanel();
  void buildColorPanel();
  void buildSoundPanel();
  void RainPanelInit();
  void RainOptionLoad();
  void RainListSet();
  void RainDispLoad();
  void RainPortLoad();
  void RainFileLoad();
  void RainColorLoad();
  void RainDispSet();
  void RainFileSet();
  void RainPortSet();
  void RainColorSet();
  void colorPreview(int n);
  SerialPort& port() const;
  PortLists portLists() const;
};

// Opens the dialog modally; read-only from the rain screen.
void openRainOptionsDialog(bool readOnly);

}  // namespace tv
