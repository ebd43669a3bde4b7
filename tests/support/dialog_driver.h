#pragma once
// Drives a dialog offscreen as the operator would: it is shown and made the
// active window, fields get and lose the focus for real, keys are sent to
// the focused field. Shared by the tests of the settings dialogs.
#include <functional>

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

#include "common/common_dialogs.h"
#include "platform/settings_store.h"
#include "support/fixture.h"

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
// Chooses the item showing 'text' (which the list must offer).
inline void chooseText(QComboBox* list, const QString& text, QWidget* away) {
  const int k = list->findText(text);
  ASSERT_GE(k, 0) << text.toStdString();
  choose(list, k, away);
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

// The program state of a settings dialog test, with a store that counts
// the save-alls.
class SettingsDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    counting = std::make_shared<CountingStore>();
    tv::setSettingsStore(counting);
  }
  std::shared_ptr<CountingStore> counting;
};

// The colour palette, when it opens, clicks colour box 'box' (none when
// -1) and then OK, or Cancel.
inline void answerPalette(ScriptedModal& modal, int box, bool ok = true) {
  modal.byTitle.push_back({QStringLiteral("パレット"), [box, ok](QDialog& dlg) {
                             auto& p = dynamic_cast<tv::ColorPaletteDialog&>(dlg);
                             if (box >= 0) p.picColor_Click(box);
                             if (ok) p.cmdOK_Click();
                             else p.cmdCancel_Click();
                             return p.result();
                           }});
}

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
