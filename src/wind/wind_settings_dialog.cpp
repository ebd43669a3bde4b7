/*
 * Keeps registered fields and buttons in two sets: commitFocusedField consults the first, and the
 * event filter turns shortcut events of the second into immediate clicks.
 */
#include "wind/wind_settings_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

namespace tv {

void WindSettingsDialog::watch(QWidget* field) {
  if (!field) return;
  fields_.insert(field);
  track(field);
}

void WindSettingsDialog::watchButton(QPushButton* button) {
  if (!button) return;
  buttons_.insert(button);
  button->installEventFilter(this);
}

void WindSettingsDialog::commitFocusedField() {
  QWidget* w = QApplication::focusWidget();
  // Focus on an unregistered widget or in another window commits nothing.
  if (!w || !fields_.contains(w) || w->window() != this) return;
  fieldLostFocus(w);
  storeFocusText(w);
}

bool WindSettingsDialog::eventFilter(QObject* o, QEvent* e) {
  if (buttons_.contains(o)) {
    if (e->type() == QEvent::Shortcut) {
      // Pressed now, not after the button's press animation.
      auto* b = static_cast<QPushButton*>(o);
      if (b->isEnabled()) b->click();
      // Consumed even when disabled, so the button never handles the shortcut itself and clicks
      // twice.
      return true;
    }
    return QDialog::eventFilter(o, e);
  }
  return SettingsDialog::eventFilter(o, e);
}

}  // namespace tv
