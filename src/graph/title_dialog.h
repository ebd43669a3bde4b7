#pragma once
// The title dialog "ﾀｲﾄﾙ変更": one line of text, the page title of a print
// preview. The caller sets Title, runs the dialog and reads Title back: the
// edited text after OK, the caller's own after Cancel.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QLabel;

namespace tv {

class TitleDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TitleDialog(const QString& title, QWidget* parent = nullptr);

  QString Title;
  QLabel* lblTitle = nullptr;
  QLineEdit* txtTitle = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tv
