#pragma once
// Common ground of the tabbed settings dialogs.
//
//  * Change tracking field by field: a field keeps its text (a check box
//    its value) when it gets the focus and compares when it loses it; a
//    difference sets the change flag and enables Apply. The flag is never
//    reset while the dialog is open. Focus moves caused by another window
//    (a message box, a file chooser, the operator switching programs) are
//    not leaves of a field.
//  * Enter moves along a chain of fields the dialog defines; Enter on a
//    focused button presses it; Enter elsewhere does nothing.
//  * One panel per tab: the selected one in place, the others parked out of
//    sight (left -20000 twips) and hidden so no key reaches them.
//  * Read-only view: the panels disabled and the caption ending " (参照)";
//    OK then only closes.
//  * Keys act like clicks: a button pressed by its access key (Alt+O,
//    Alt+A), by Space or by code takes the focus first, as a mouse click
//    does, so the field being edited runs its leave handling before the
//    button acts.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>

class QPushButton;

namespace tv {

class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsDialog(QWidget* parent = nullptr);

  bool ChangeFlag = false;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdApply = nullptr;

  // The read-only view: panels disabled, caption + " (参照)".
  void setReadOnlyView(const QString& caption);
  bool readOnly() const;

  // Where Enter moves the focus from a field; null when Enter does nothing
  // there.
  virtual QWidget* enterTarget(QWidget* from) const = 0;

  // The tab panels.
  const QVector<QWidget*>& panels() const { return panels_; }

 protected:
  static constexpr const char* kReadOnlySuffix = " (参照)";

  // Fields whose focus is tracked and whose keys the dialog sees.
  void track(QWidget* field);
  void addPanel(QWidget* panel) { panels_ << panel; }
  // Puts panel 'index' at (left, top) twips and parks the others.
  void showPanel(int index, int leftTwips, int topTwips);

  // Focus steps of a tracked field.
  virtual void fieldGotFocus(QWidget* field);
  virtual void fieldLostFocus(QWidget* field);
  // A key in a tracked field other than Enter; true when handled.
  virtual bool fieldKey(QWidget* field, int key);

  // The text a field had when it got the focus ("" when it never had it);
  // a check box's value as text.
  QString focusText(QWidget* field) const { return focusText_.value(field); }
  void storeFocusText(QWidget* field);
  // The field's text (a list's shown text, a check box's value as text).
  static QString fieldText(QWidget* field);
  // Text differs from the stored one -> change flag and Apply.
  void TextChangeChk(QWidget* field);
  void markChanged();

  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

  // Runs the leave handling of the field being edited, as when 'by' takes
  // the focus from it.
  void commitFocusedField(QWidget* by);

 private:
  void watchButtons();

  QVector<QWidget*> panels_;
  QHash<QWidget*, QString> focusText_;
  QVector<QPointer<QPushButton>> watched_;
  QWidget* lastLeft_ = nullptr;   // the field whose leave handling ran last
};

}  // namespace tv
