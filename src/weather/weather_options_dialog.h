#pragma once
// The combined screen's options dialog "ｵﾌﾟｼｮﾝ": in seven panes the titles
// of both screens, the rain periods and the wind averaging time, the one
// serial line both instruments share, the rain and wind data files and
// alarm logs with their automatic saving, the rain and wind colours and
// the alarm sound. Apply stores into the settings variables, gives the
// rain port its number and settings text and the wind port the same line,
// and saves all settings.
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

class WeatherOptionsDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit WeatherOptionsDialog(QWidget* parent = nullptr);

  static QString caption() { return QStringLiteral("ｵﾌﾟｼｮﾝ"); }

  QTabBar* tbsOptions = nullptr;
  std::array<QWidget*, 7> picOptions{};
  std::array<QLineEdit*, 2> txtTitle{};    // rain, wind
  std::array<QComboBox*, 9> cmbDisp{};
  QComboBox* cmbAve = nullptr;
  QComboBox* cmbSamp = nullptr;
  QComboBox* cmbPort = nullptr;
  QComboBox* cmbSpeed = nullptr;
  QComboBox* cmbDataBits = nullptr;
  QComboBox* cmbParity = nullptr;
  QComboBox* cmbStopBits = nullptr;
  // 0 rain data, 1 rain alarm log, 2 wind data, 3 wind alarm log, 4 level-1
  // sound, 5 level-2 sound.
  std::array<QLineEdit*, 6> txtFileName{};
  std::array<QPushButton*, 6> cmdDirFile{};
  std::array<QCheckBox*, 4> chkAuto{};
  QCheckBox* chkAlm = nullptr;
  // 0 rain screen background, 1 rain screen bars, 2 rain graph background,
  // 3 rain graph bars, 4 rain print background, 5 wind screen background,
  // 6 wind screen graph, 7 wind graph background, 8 wind graph bars,
  // 9 direction dots, 10 wind print background.
  std::array<ColorLabel*, 11> lblColor{};
  std::array<ColorBox*, 11> picGraph{};    // entries 0, 2, 4, 5, 6, 7, 10
  std::array<LineShape*, 9> linBar{};      // rain previews
  // Wind previews: linBar1/2/3 entries 0 (screen), 1 (graph window),
  // 2 (dots) and 5 (print).
  std::array<std::array<LineShape*, 6>, 3> linWind{};

  // The display settings were accepted (OK closes only while true).
  bool DispValid = true;

  QWidget* enterTarget(QWidget* from) const override;

  void tbsOptions_Click();
  void OptPaneFocus();
  void chkAlm_Click();
  void OptWaveEnable(bool on);
  void cmdDirFile_Click(int index);
  void lblColor_DblClick(int index);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

  // Load and store steps of the panes.
  void OptLoadAll();
  void OptDispSet();
  void OptFileSet();
  void OptPortSet();
  void OptColorSet();

 private:
  void buildDisplayPane();
  void buildCommPane();
  void buildFilePane(int pane, int first, const QStringList& help, const QStringList& logHelp);
  void buildRainColorPane();
  void buildWindColorPane();
  void buildSoundPane();
  QWidget* colorRow(QWidget* parent, int index, const QString& caption);
  QPushButton* browseButton(size_t n, QWidget* parent);
  PortLists portLists() const;
  void OptListSet();
  void OptDispLoad();
  void OptPortLoad();
  void OptFileLoad();
  void OptColorLoad();
  void colorPreview(int index);
  SerialPort& port() const;
};

// Opens the dialog modally; read-only from the combined screen.
void openWeatherOptionsDialog(bool readOnly);
// Registers the dialog as the program's options dialog.
void installWeatherSettingsDialogs();

}  // namespace tv
