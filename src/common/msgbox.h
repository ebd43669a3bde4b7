#pragma once
// The program's message box and the texts of run-time error numbers.
#include <QDialog>
#include <QString>
#include <QVector>
#include <cstdint>

class QLabel;
class QPushButton;

namespace tv {

enum MsgStyle : int16_t {
  MsgBtnOK = 0,
  MsgBtnOKCancel = 1,
  MsgBtnAbortRetryIgnore = 2,
  MsgBtnYesNoCancel = 3,
  MsgBtnYesNo = 4,
  MsgBtnRetryCancel = 5,
  MsgIconStop = 16,
  MsgIconQuestion = 32,
  MsgIconWarn = 48,
  MsgIconInfo = 64,
};

enum MsgResult : int16_t {
  MsgOK = 1,
  MsgCancel = 2,
  MsgAbort = 3,
  MsgRetry = 4,
  MsgIgnore = 5,
  MsgYes = 6,
  MsgNo = 7,
};

// Shows the message box and returns the button pressed.
int16_t MsgDisp(const QString& message, int style, const QString& title);

// The text of a run-time error number; "" for a number not in the table.
QString RunErrMsg(int number);
// Every number of the table, in order.
const QVector<int>& runErrNumbers();
// The title of the boxes of a failed write: "ﾌｧｲﾙの書き込み".
inline QString fileWriteTitle() { return QStringLiteral("ﾌｧｲﾙの書き込み"); }

// Layout of the box for a label of the given size (twips).
struct MsgLayout {
  int width = 0, height = 0;   // outer size before centring
  int icon = 0;                // 0, 16, 32, 48 or 64
  QVector<int16_t> buttons;    // MsgResult of each shown button, left to right
  QVector<int> buttonLeft;     // twips
  int buttonTop = 0;
  int16_t initialFocus = 0;    // MsgResult of the button that gets the focus
};
MsgLayout msgLayout(int labelWidth, int labelHeight, int style);

// The box itself; one instance per message.
class MsgBox : public QDialog {
  Q_OBJECT
 public:
  MsgBox(const QString& message, int style, const QString& title, QWidget* parent = nullptr);
  // The button pressed; before any press, the one that goes no further
  // (Cancel, else No, else Abort, else OK).
  int16_t result16() const { return ret_; }
  const MsgLayout& layoutInfo() const { return layout_; }
  QPushButton* button(int16_t result) const;
  QLabel* label() const { return label_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;       // Esc and the window system's close do nothing
  void closeEvent(QCloseEvent* e) override;

 private:
  void press(int16_t result);
  QLabel* label_ = nullptr;
  QVector<QPushButton*> buttons_;   // indexed by MsgResult
  MsgLayout layout_;
  int16_t ret_ = 0;
  bool closing_ = false;
};

// Installs the message box as the program's message seam.
void installMessageBox();

}  // namespace tv
