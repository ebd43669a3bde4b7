#pragma once
#include <functional>
// Drives a dialog offscreen as the operator would: it is shown and made the
// active window, fields get and lose the focus for real, keys are sent to
// the focused field.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

#include "platform/settings_store.h"

namespace tvtest {

inline void activate(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  QApplication::processEvents();
}

inline void focus(QWidget* w) { w->setFocus(Qt::TabFocusReason); }
inline QWidget* focused() { return QApplication::focusWidget(); }

// Visits a field, changes it, and leaves it for 'away'.
inline void editText(QLineEdit* box, const QString& text, QWidget* away) {
  focus(box);
  box->setText(text);
  focus(away);
}
inline void choose(QComboBox* list, int index, QWidget* away) {
  focus(list);
  list->setCurrentIndex(index);
  focus(away);
}
inline void tick(QCheckBox* box, bool on, QWidget* away) {
  focus(box);
  box->setChecked(on);
  focus(away);
}
inline void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

// Alt+'key' sent to 'at', as the operator presses a button by its access
// key: the key presses the button at once, its click follows when the
// press animation's timer runs out. That timer is run here, so the click
// comes now, once, and nothing waits.
inline void pressAccessKey(QWidget* at, Qt::Key key) {
  QTest::keyClick(at, key, Qt::AltModifier);
  for (QPushButton* b : at->window()->findChildren<QPushButton*>()) {
    if (!b->isDown()) continue;
    QPointer<QPushButton> guard(b);
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(b)) {
      if (!guard) break;
      QTimerEvent timeUp(t.timerId);
      QCoreApplication::sendEvent(b, &timeUp);
    }
    return;
  }
}

// A store that counts the save-alls (each ends by writing "Default").
class CountingStore : public tv::MemorySettingsStore {
 public:
  void write(const QString& key, const QString& text) override {
    if (key == u"Default") ++saves;
    tv::MemorySettingsStore::write(key, text);
  }
  int saves = 0;
};

// Runs 'body' on a dialog shown as the operator sees it; returns the
// dialog's result.
template <typename Dialog>
int runDialog(const std::function<void(Dialog&)>& body) {
  Dialog dlg;
  activate(dlg);
  body(dlg);
  return dlg.result();
}

// The text a list shows ("" when nothing is chosen).
inline QString shown(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

}  // namespace tvtest
