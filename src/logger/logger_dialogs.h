#pragma once
// The two small dialogs of the downloads: the kind dialog that both
// download windows show before a download (which of two record kinds or
// ranges), and the rain download's line editor.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv {

// frmDownSelect: SelFlag 1 (upper option), 2 (lower option), 0 cancelled.
class DownSelectDialog : public QDialog {
  Q_OBJECT
 public:
  DownSelectDialog(const QString& upper, const QString& lower, QWidget* parent = nullptr);
  int16_t SelFlag = 0;
  QRadioButton* optSelect[2] = {nullptr, nullptr};
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdCansel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

// Shows the kind dialog modally with these option captions; its SelFlag.
int16_t askDownloadKind(const QString& upper, const QString& lower);

// frmDataEdit: the text of one decoded line, at most 'maxLength'
// characters (20 for hour records, else 17).
class DataEditDialog : public QDialog {
  Q_OBJECT
 public:
  DataEditDialog(const QString& line, int maxLength, QWidget* parent = nullptr);
  QLineEdit* txtData = nullptr;
  QLabel* lblExeanple = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  // True when OK closed the dialog; the text is then txtData's.
  bool accepted = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tv
