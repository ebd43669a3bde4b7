#pragma once
// The program's common dialogs: file choosers, the print and printer set-up
// dialogs, the 79-colour palette, and the busy state of the collection
// windows while they read a file.
//
// Each file chooser opens in the folder of the file it concerns (the data
// file or alarm log in use, the name in the box being browsed), else in the
// data folder; the choosers share one memory of the file name chosen last.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/colors.h"

class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace tv {

class ChildWindow;

// The folder a chooser about 'file' opens in: the file's folder when it
// exists (a relative name counts from the working folder), else the data
// folder.
QString dialogFolderFor(const QString& file);

// A file to open; kind "csv" or "wav" adds that filter before all files,
// any other kind (compared exactly) offers all files. It opens in the
// folder of 'nearFile'. "" when cancelled.
QString FileOpenDlg(const QString& kind, const QString& nearFile = QString());
// A CSV file to save to, starting in the folder of 'nearFile'. An existing
// file is only returned after the operator agreed to overwrite it; "" when
// cancelled or refused.
QString FileSaveDlg(const QString& nearFile = QString());
// Forgets the last name (tests).
void resetCommonDialogs();

// The print dialog before printing (no print to file, no selection range);
// false when cancelled.
bool PrintDlg(QPrinter& printer);
// The printer set-up dialog; refused while the observation that owns the
// loaded data runs. The printer is asked for once that check passed: 'ask'
// gives it, or null when there is none to set up now (it told why).
void PrinterSet(const std::function<QPrinter*()>& ask);

// Returned by ColorSelect when the palette was cancelled.
constexpr int64_t kColorCancelled = -1;

// The palette colour of box 0 to 78.
OleColor paletteColor(int index);
constexpr int kPaletteSize = 79;

// Shows the palette with a start colour; returns the chosen colour, or
// kColorCancelled. Callers keep their colour on a cancel.
int64_t ColorSelect(OleColor start);

// The palette dialog "パレット": base colours (boxes 0 to 8), intermediate
// colours (9 to 78: seven rows of grey and six hues, light tints in the
// left five columns, shades in the right five), the current colour and
// OK / Cancel.
class ColorPaletteDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ColorPaletteDialog(int64_t color, QWidget* parent = nullptr);

  // Start colour in, chosen colour out; kColorCancelled after Cancel.
  int64_t Color = 0;

  std::array<QLabel*, kPaletteSize> picColor{};
  QLabel* picReal = nullptr;
  QGroupBox* fraBase = nullptr;
  QGroupBox* fraMiddle = nullptr;
  QGroupBox* fraReal = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  int selectedIndex() const { return selected_; }
  OleColor sampleColor() const { return sample_; }
  // True when box i is drawn as the selected one (without its border).
  bool isSelectedBox(int i) const;

  void picColor_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void setSample(OleColor c);
  void setBorder(int index, bool on);
  int selected_ = 0;
  OleColor sample_ = 0xFFFFFF;
};

// Busy state of a collection window while it reads a file: its save-as and
// collection items and the toolbar's save and collection buttons off, the
// main window's pointer the hourglass. BusyOff undoes it and hides the
// window's progress bar.
void BusyOn(ChildWindow* window);
void BusyOff(ChildWindow* window);

}  // namespace tv
