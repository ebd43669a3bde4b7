#pragma once
// The wind options dialog "風速ｵﾌﾟｼｮﾝ": the wind screen's title and
// averaging time, the wind meter's serial port, the wind data file and
// alarm log with their automatic saving, the six wind colours and the
// alarm sound. Apply stores into the settings variables and gives the wind
// port (and, on the wind-only models, the rain port too) its number and
// settings text; the settings file is written by the next save-all.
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
class SerialPort;
struct PortLists;

class WindOptionsDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit WindOptionsDialog(QWidget* parent = nullptr);

  static QString caption() { return QStringLiteral("風速ｵﾌﾟｼｮﾝ"); }

  QTabBar* tbsOptions = nullptr;
  std::array<QWidget*, 5> picOptions{};
  QLineEdit* txtTitle = nullptr;
  QComboBox* cmbAve = nullptr;
  QComboBox* cmbPort = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QComboBox* cmbDataBits = nullptr;
  QComboBox* cmbParity = nullptr;
  QComboBox* cmbStopBits = nullptr;
  // 0 data file, 1 alarm log, 2 level-1 sound, 3 level-2 sound.
  std::array<QLineEdit*, 4> txtFileName{};
  std::array<QPushButton*, 4> cmdDirFile{};
  std::array<QCheckBox*, 2> chkAuto{};
  QCheckBox* chkAlm = nullptr;
  // 0 screen graph, 1 screen background, 2 graph window bars, 3 graph
  // window background, 4 direction dots, 5 printed background.
  std::array<ColorLabel*, 6> lblColor{};
  // Previews: entry 1 the screen, 0 the dots, 3 the graph window, 5 the
  // printed graph (2 and 4 are none).
  std::array<ColorBox*, 6> picGraph{};
  // The three lines of the previews, by colour row (0, 2, 4 and 5).
  std::array<std::array<LineShape*, 3>, 6> linBar{};

  QWidget* enterTarget(QWidget* from) const override;

  void tbsOptions_Click();
  void AnemoPaneFocus();
  void chkAlm_Click();
  void AnemoWaveEnable(bool on);
  void cmdDirFile_Click(int i);
  void lblColor_DblClick(int i);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

 private:
  void buildDisplayPane();
  void buildCommPane();
  void buildFilePane();
  void buildColorPane();
  void buildSoundPane();
  void AnemoOptLayout();
  void AnemoOptLoad();
  void AnemoListSet();
  void AnemoDispLoad();
  void AnemoPortLoad();
  void AnemoFileNameLoad();
  void AnemoColorLoad();
  void AnemoDispSet();
  void AnemoFileNameSet();
  void AnemoPortSet();
  void AnemoColorSet();
  void colorPreview(int i);
  SerialPort& port() const;
  PortLists portLists() const;
};

// Opens the dialog modally; read-only from the observation screens.
void openWindOptionsDialog(bool readOnly);

}  // namespace tv
