#pragma once
// The automatic printing settings dialog "印刷ﾌﾟﾛﾊﾟﾃｨ": on its rain page the
// hours of the daily and monthly rain reports, on its wind page how the
// wind graphs print their records. Which pages show depends on the
// maintenance mode (PrnPageKind 0 rain, 1 wind, 2 both). The main window
// opens it editable, the observation screens read-only.
#include <QString>
#include <array>

#include "common/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabBar;

namespace tv {

class AutoPrintDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit AutoPrintDialog(QWidget* parent = nullptr);
  static QString caption() { return QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ"); }

  std::array<QTabBar*, 3> tbsPrint{};
  std::array<QWidget*, 2> picPrint{};
  QRadioButton* optAutoOn = nullptr;
  QRadioButton* optAutoOff = nullptr;
  QCheckBox* chkDatePrint = nullptr;
  QCheckBox* chkMonthPrint = nullptr;
  QComboBox* cmbDate = nullptr;
  QComboBox* cmbMonth = nullptr;
  std::array<QLabel*, 2> lblTaitle{}, lblTani{};
  std::array<QRadioButton*, 2> optAnemoPrint{};

  void optAutoOn_Click();
  void optAutoOff_Click();
  void optAnemoPrint_Click(int index);
  void tbsPrint_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdApply_Click();

  QWidget* enterTarget(QWidget*) const override { return nullptr; }

 private:
  void AutoPrintListSet();
  void AutoPrintEnable(bool flag);
  void DatePrintEnable(bool flag);
  void MonthPrintEnable(bool flag);
  void AutoPrintLoad();
  void AutoPrintSet();
};

// Opens the dialog, editable or read-only.
void openAutoPrintDialog(bool readOnly);
// Opens it for viewing under a caption (editable when the caption is empty).
void openAutoPrintView(const QString& caption);

}  // namespace tv
