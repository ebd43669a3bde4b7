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
//  * The tabs switch from the keyboard as in any tab widget, wherever the
//    focus is: Ctrl+Tab and Ctrl+PgDown the next, Ctrl+Shift+Tab and
//    Ctrl+PgUp the one before, round the strip and over disabled tabs.
//  * Read-only view: the panels disabled and the caption ending " (参照)";
//    OK then only closes.
//  * Keys act like clicks: a button pressed by its access key (Alt+O,
//    Alt+A), by Space or by code takes the focus first, as a mouse click
//    does, so the field being edited runs its leave handling before the
//    button acts.
//  * Shared steps of the dialogs: a browse button that fills its file name
//    box, a colour swatch that opens the palette, the number boxes of the
//    alarm thresholds, the OK/Cancel/Apply row.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/seams.h"

class QKeyEvent;
class QLineEdit;
class QTabBar;

namespace tv {

class ColorLabel;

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
  // Focuses where Enter on the tab strip 'tabs' leads (the shown tab's
  // first field); nothing in the read-only view.
  void focusFirstField(QWidget* tabs);

  // OK, Cancel and Apply side by side at 'topTwips', clicks going to the
  // dialog's handlers.
  template <typename D>
  void addButtons(int topTwips, void (D::*ok)(), void (D::*cancel)(), void (D::*apply)()) {
    makeButtons(topTwips);
    auto* d = static_cast<D*>(this);
    connect(cmdOK, &QPushButton::clicked, d, ok);
    connect(cmdCancel, &QPushButton::clicked, d, cancel);
    connect(cmdApply, &QPushButton::clicked, d, apply);
  }

  // A browse button stands for its file name box: visiting it keeps the
  // box's text, so a choice is compared with what the box had.
  void pairBrowseButton(QPushButton* button, QLineEdit* box);
  // The browse step: the file chooser for 'kind' ("csv", "wav") with the
  // dialog's buttons off while it is open; a chosen name goes into 'box'
  // and counts as a change when it differs.
  void browseIntoField(QLineEdit* box, const QString& kind);
  // A file name box and its browse button on or off, the box greyed when
  // off.
  static void enableFileField(QLineEdit* box, QPushButton* browse, bool on);
  // The palette opened on a colour swatch; true when the swatch took
  // another colour (a change). Nothing in the read-only view.
  bool pickColorInto(ColorLabel* swatch);

  // Number boxes of alarm thresholds. Delete empties one; once left, the
  // box shows the text 'rule' gives for what was typed, or, for text that
  // is no number (nullopt), gets its old text back after a message under
  // 'messageTitle'.
  using ThresholdRule = std::function<std::optional<QString>(const QString& typed)>;
  void setThresholdRule(ThresholdRule rule, const QString& messageTitle);
  void trackThresholdBox(QLineEdit* box);
  bool isThresholdBox(const QWidget* w) const;
  // After a threshold box was left and checked.
  virtual void thresholdBoxLeft(QLineEdit*) {}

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
  void makeButtons(int topTwips);
  // The tab strip the dialog shows (of several, the visible one).
  QTabBar* shownTabStrip() const;
  // A tab key (see above) switches the shown strip's tab; true when taken.
  bool switchTabByKey(const QKeyEvent* e);
  void leaveThresholdBox(QLineEdit* box);

  QVector<QWidget*> panels_;
  QHash<QWidget*, QString> focusText_;
  QVector<QPointer<QPushButton>> watched_;
  QWidget* lastLeft_ = nullptr;   // the field whose leave handling ran last
  QHash<QWidget*, QLineEdit*> browseBox_;   // browse button -> its file name box
  QVector<QLineEdit*> thresholdBoxes_;
  ThresholdRule thresholdRule_;
  QString thresholdTitle_;
};

// Opens a settings dialog modally; the read-only view shows the settings
// without taking any.
template <typename D>
void openSettingsDialog(bool readOnly) {
  D dlg;
  if (readOnly) dlg.setReadOnlyView(D::caption());
  modalSeam().exec(dlg);
}

}  // namespace tv
