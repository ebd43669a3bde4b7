/*
 * Wraps the file, print and colour dialogs in plain functions that return the operator's choice,
 * and switches the busy state on and off. Dialogs are run through the platform seams rather than
 * directly. The file choosers fill in a request and hand it to one helper, which sets the folder
 * and the remembered name. The palette works by box number: the same index gives a box its place,
 * its paint and the colour a click selects. A click changes only the sample; OK copies the sample
 * to Color, which ColorSelect reads after the dialog was accepted.
 */
#include "common/common_dialogs.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "common/child_window.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "platform/data_folder.h"
#include "platform/seams.h"

namespace tv {

namespace {

// One memory for every file chooser: the name chosen last.
QString& lastName() {
  static QString name;
  return name;
}

QString chooseFile(FileRequest r, const QString& nearFile) {
  r.directory = dialogFolderFor(nearFile);
  // The last name is offered again whichever chooser set it, so a name saved under can reappear
  // when opening. Only the bare name is kept, because the folder is worked out afresh from
  // nearFile each time. A cancel returns an empty string and leaves the memory as it was.
  r.fileName = lastName();
  QString chosen = fileDialogSeam().choose(r);
  if (!chosen.isEmpty()) lastName() = QFileInfo(chosen.trimmed()).fileName();
  return chosen;
}

void paint(QLabel* box, OleColor c) {
  QPalette p = box->palette();
  p.setColor(QPalette::Window, toQColor(c));
  box->setPalette(p);
}

}  // namespace

QString dialogFolderFor(const QString& file) {
  const QString name = file.trimmed();
  if (!name.isEmpty()) {
    // A relative name lies in the working folder, as its file does.
    const QFileInfo folder(QFileInfo(name).absolutePath());
    if (folder.isDir()) return folder.absoluteFilePath();
  }
  return dataFolderPath();
}

// All-files patterns are "*": on this system a name need not have a dot.
QString FileOpenDlg(const QString& kind, const QString& nearFile) {
  FileRequest r;
  r.mode = FileRequest::Open;
  r.title = QStringLiteral("開く");
  if (kind == u"csv")
    r.filter = QStringLiteral("csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)");
  else if (kind == u"wav")
    r.filter = QStringLiteral("wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)");
  else
    r.filter = QStringLiteral("すべてのﾌｧｲﾙ (*)");
  return chooseFile(r, nearFile);
}

QString FileSaveDlg(const QString& nearFile) {
  FileRequest r;
  r.mode = FileRequest::Save;
  r.title = QStringLiteral("名前を付けて保存");
  r.filter = QStringLiteral("csvﾌｧｲﾙ (*.csv)");
  // chooseFile has already remembered the name by the time the overwrite question is put, so a
  // refused name is still offered in the next chooser.
  QString chosen = chooseFile(r, nearFile);
  if (chosen.isEmpty()) return {};
  if (QFileInfo::exists(chosen.trimmed())) {
    int answer = MsgDisp(chosen + QStringLiteral("ﾌｧｲﾙはすでに存在します。") + QStringLiteral("\r\n") +
                             QStringLiteral("上書きしますか?"),
                         MsgBtnYesNo + MsgIconWarn, QStringLiteral("雨量ﾃﾞｰﾀの保存"));
    if (answer == MsgNo) return {};
  }
  return chosen;
}

void resetCommonDialogs() { lastName().clear(); }

bool PrintDlg(QPrinter& printer) { return printDialogSeam().printDialog(printer); }

void PrinterSet(const std::function<QPrinter*()>& ask) {
  // The check comes before 'ask', so a refused set-up never requests a printer.
  if (!MeaStopChk(QStringLiteral("ﾌﾟﾘﾝﾀ設定"))) return;
  if (QPrinter* printer = ask()) printDialogSeam().pageSetup(*printer);
}

// ---------------------------------------------------------------- palette

OleColor paletteColor(int index) {
  // Written as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
  static constexpr OleColor base[9] = {0xFFFFFF, kButtonFace, 0x000000, 0x0000FF, 0x00FFFF,
                                       0x00FF00, 0xFFFF00,    0xFF0000, 0xFF00FF};
  static constexpr int grey[10] = {0xF0, 0xE0, 0xC0, 0xB0, 0xA0, 0x90, 0x80, 0x70, 0x60, 0x50};
  static constexpr int level[5] = {0xF0, 0xE0, 0xC0, 0xA0, 0x80};
  // Channels of each hue row: red, green, blue.
  static constexpr bool hue[7][3] = {{false, false, false}, {true, false, false}, {true, true, false},
                                     {false, true, false},  {false, true, true},  {false, false, true},
                                     {true, false, true}};
  if (index < 0 || index >= kPaletteSize) return 0xFFFFFF;
  if (index < 9) return base[index];
  // The boxes after the base colours are numbered down each column of seven, then on to the next
  // column. Index 24 is 15 places on: column 2, row 1, a tint with red at 0xFF and the others at
  // 0xC0. Index 45 is 36 places on: column 5, row 1, a shade with red at 0xF0 and the others at 0.
  // Row 0 takes its grey from its own table.
  const int column = (index - 9) / 7;
  const int row = (index - 9) % 7;
  if (row == 0) return rgb(grey[column], grey[column], grey[column]);
  int on, off;
  if (column < 5) {
    on = 0xFF;
    off = level[column];
  } else {
    on = level[column - 5];
    off = 0;
  }
  const bool* h = hue[row];
  return rgb(h[0] ? on : off, h[1] ? on : off, h[2] ? on : off);
}

// Color takes the start value before the body runs, and the loop at the end looks for it among the
// boxes.
ColorPaletteDialog::ColorPaletteDialog(int64_t color, QWidget* parent) : QDialog(parent), Color(color) {
  setWindowTitle(QStringLiteral("パレット"));
  FormCenter(this, 5775, 4860);

  fraBase = new QGroupBox(QStringLiteral("基本色"), this);
  fraBase->setGeometry(twipsRect(120, 60, 4095, 720));
  fraMiddle = new QGroupBox(QStringLiteral("中間色"), this);
  fraMiddle->setGeometry(twipsRect(120, 840, 4095, 2925));
  fraReal = new QGroupBox(QStringLiteral("現在の色"), this);
  fraReal->setGeometry(twipsRect(4335, 60, 1230, 1215));

  picReal = new QLabel(fraReal);
  picReal->setObjectName(QStringLiteral("picReal"));
  picReal->setGeometry(twipsRect(240, 300, 735, 735));
  picReal->setAutoFillBackground(true);
  picReal->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  paint(picReal, sample_);

  for (int i = 0; i < kPaletteSize; ++i) {
    QLabel* box;
    if (i < 9) {
      box = new QLabel(fraBase);
      // Boxes are 375 twips wide but only 360 apart, so neighbours overlap by 15 twips.
      box->setGeometry(twipsRect(150 + 360 * i, 270, 375, 375));
    } else {
      // This must stay the same split as in paletteColor, or the colours would land in the wrong
      // rows. Box 45 is column 5, row 1: left 150 + 1800 + 180 = 2130, top 240 + 360 = 600.
      const int column = (i - 9) / 7, row = (i - 9) % 7;
      box = new QLabel(fraMiddle);
      // The shades stand a little apart from the tints.
      box->setGeometry(twipsRect(150 + 360 * column + (column >= 5 ? 180 : 0), 240 + 360 * row, 375, 375));
    }
    box->setObjectName(QStringLiteral("picColor%1").arg(i));
    box->setAutoFillBackground(true);
    box->installEventFilter(this);
    picColor[i] = box;
    setBorder(i, true);
  }

  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setGeometry(twipsRect(4335, 2760, 1230, 375));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdCancel->setGeometry(twipsRect(4335, 3240, 1230, 375));
  connect(cmdOK, &QPushButton::clicked, this, &ColorPaletteDialog::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &ColorPaletteDialog::cmdCancel_Click);

  for (int i = 0; i < kPaletteSize; ++i) {
    const OleColor c = paletteColor(i);
    paint(picColor[i], c);
    // The values are compared as they stand: a system colour matches only its own code, not a box
    // that happens to look the same. With no match every box keeps its border although selected_
    // is 0, so isSelectedBox goes by the frame and not by selected_.
    if (static_cast<int64_t>(c) == Color) {
      setSample(c);
      setBorder(i, false);
      selected_ = i;
    }
  }
}

bool ColorPaletteDialog::isSelectedBox(int i) const {
  return i >= 0 && i < kPaletteSize && picColor[i]->frameShape() == QFrame::NoFrame;
}

void ColorPaletteDialog::setBorder(int index, bool on) {
  // The border marks the boxes that are not selected; the selected one is drawn without a frame.
  picColor[index]->setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

void ColorPaletteDialog::setSample(OleColor c) {
  sample_ = c;
  paint(picReal, c);
}

void ColorPaletteDialog::picColor_Click(int index) {
  if (index < 0 || index >= kPaletteSize) return;
  // The old box gets its border back before the new one loses it. In the other order, a click on
  // the box already selected would leave it with a border, as if nothing were selected.
  setBorder(selected_, true);
  setBorder(index, false);
  setSample(paletteColor(index));
  selected_ = index;
}

void ColorPaletteDialog::cmdOK_Click() {
  Color = sample_;
  accept();
}

void ColorPaletteDialog::cmdCancel_Click() {
  Color = kColorCancelled;
  reject();
}

bool ColorPaletteDialog::eventFilter(QObject* o, QEvent* e) {
  // The boxes are plain labels without a click signal, so the dialog watches their mouse presses.
  // A left press on a box is used up here; everything else goes on to the base class.
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    for (int i = 0; i < kPaletteSize; ++i) {
      if (o == picColor[i]) {
        picColor_Click(i);
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

int64_t ColorSelect(OleColor start) {
  // The result of exec decides, not Color alone: closing the window skips cmdCancel_Click, and
  // Color would then still hold the start colour.
  ColorPaletteDialog dlg(start);
  // Closing the palette otherwise than with OK is a cancel.
  if (modalSeam().exec(dlg) != QDialog::Accepted) return kColorCancelled;
  return dlg.Color;
}

// ---------------------------------------------------------------- busy state

void BusyOn(ChildWindow* window) {
  // Without a window only the frame's pointer and the toolbar change. The state is not counted:
  // with nested calls, the first BusyOff already enables everything and restores the arrow
  // pointer.
  if (window) {
    window->menus().setEnabled(QStringLiteral("mnuFileRename"), false);
    window->menus().setEnabled(QStringLiteral("mnuFileLog"), false);
  }
  setFrameBusy(true);
  toolBar().setEnabled(3, false);
  toolBar().setEnabled(16, false);
}

void BusyOff(ChildWindow* window) {
  if (window) {
    if (window->progressBar()) window->progressBar()->hide();
    window->menus().setEnabled(QStringLiteral("mnuFileRename"), true);
    window->menus().setEnabled(QStringLiteral("mnuFileLog"), true);
  }
  toolBar().setEnabled(3, true);
  toolBar().setEnabled(16, true);
  setFrameBusy(false);
}

}  // namespace tv
