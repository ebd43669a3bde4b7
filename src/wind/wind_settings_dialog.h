#pragma once
// Common ground of the wind settings dialogs: their buttons act as clicks
// however they are pressed. A button pressed by its access key does not
// take the focus, so the field being edited would not run its leave
// handling first; here every button handler first runs it for the focused
// field, and an access key presses its button at once.
#include <QSet>

#include "common/settings_dialog.h"

class QPushButton;

namespace tv {

class WindSettingsDialog : public SettingsDialog {
  Q_OBJECT
 public:
  using SettingsDialog::SettingsDialog;

 protected:
  // A field whose focus is tracked (see SettingsDialog::track).
  void watch(QWidget* field);
  // A dialog button: its access key presses it at once.
  void watchButton(QPushButton* button);
  // The leave handling of the focused field, as if the focus left it; the
  // field then counts as visited afresh.
  void commitFocusedField();

  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QSet<QWidget*> fields_;
  QSet<QObject*> buttons_;
};

}  // namespace tv
