/*
 * Turns the events of tracked fields into change tracking: focus-in stores a field's text,
 * focus-out compares it, and a difference goes through markChanged to ChangeFlag and Apply. A
 * derived dialog adds its panels and buttons, tracks its fields, and sets the threshold rule
 * before a threshold box can be left. Browsing and colour choices end in markChanged too, and a
 * button press first commits the field being edited. Tab and Enter keys are taken in the event
 * filter, or in keyPressEvent when they come up from an untracked widget.
 */
#include "common/settings_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/msgbox.h"
#include "platform/colors.h"

namespace tv {

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {}

void SettingsDialog::setReadOnlyView(const QString& caption) {
  for (QWidget* p : panels_) p->setEnabled(false);
  setWindowTitle(caption + QString::fromUtf8(kReadOnlySuffix));
}

bool SettingsDialog::readOnly() const {
  // The first panel speaks for all of them, since setReadOnlyView disables them together; the
  // caption decides for a dialog without panels.
  if (!panels_.isEmpty() && !panels_.first()->isEnabled()) return true;
  return windowTitle().endsWith(QString::fromUtf8(kReadOnlySuffix));
}

void SettingsDialog::track(QWidget* field) {
  if (!field) return;
  field->installEventFilter(this);
}

void SettingsDialog::showPanel(int index, int leftTwips, int topTwips) {
  // An index that matches no panel parks them all.
  for (int k = 0; k < panels_.size(); ++k) {
    QWidget* p = panels_[k];
    if (k == index) {
      p->move(twipsToPixels(leftTwips), twipsToPixels(topTwips));
      p->show();
    } else {
      p->move(twipsToPixels(-20000), p->y());
      p->hide();
    }
  }
}

void SettingsDialog::focusFirstField(QWidget* tabs) {
  if (!panels_.isEmpty() && !panels_.first()->isEnabled()) return;
  if (QWidget* w = enterTarget(tabs)) w->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::makeButtons(int topTwips) {
  const struct {
    const char* text;
    const char* name;
    int left;
    QPushButton** button;
  } buttons[] = {{"OK(&O)", "cmdOK", 2280, &cmdOK},
                 {"ｷｬﾝｾﾙ(&C)", "cmdCancel", 3600, &cmdCancel},
                 {"適用(&A)", "cmdApply", 4920, &cmdApply}};
  for (const auto& b : buttons) {
    *b.button = new QPushButton(QString::fromUtf8(b.text), this);
    (*b.button)->setObjectName(QString::fromLatin1(b.name));
    (*b.button)->setAutoDefault(false);
    (*b.button)->setGeometry(twipsRect(b.left, topTwips, 1095, 375));
  }
}

void SettingsDialog::pairBrowseButton(QPushButton* button, QLineEdit* box) { browseBox_[button] = box; }

void SettingsDialog::browseIntoField(QLineEdit* box, const QString& kind) {
  if (readOnly()) return;
  // The qualified call runs the base step even where a dialog overrides fieldGotFocus, so the name
  // before the choice is what TextChangeChk compares with.
  SettingsDialog::fieldGotFocus(box);
  cmdOK->setEnabled(false);
  cmdCancel->setEnabled(false);
  cmdApply->setEnabled(false);
  const QString chosen = FileOpenDlg(kind, box->text());
  if (!chosen.isEmpty()) {
    box->setText(chosen);
    TextChangeChk(box);
  }
  cmdOK->setEnabled(true);
  cmdCancel->setEnabled(true);
  // Apply follows ChangeFlag: after a cancelled choice it stays off unless something changed
  // earlier, while a different name has just raised the flag.
  cmdApply->setEnabled(ChangeFlag);
}

void SettingsDialog::enableFileField(QLineEdit* box, QPushButton* browse, bool on) {
  box->setEnabled(on);
  browse->setEnabled(on);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, toQColor(on ? kWindowBackground : kButtonFace));
  box->setPalette(p);
}

bool SettingsDialog::pickColorInto(ColorLabel* swatch) {
  if (readOnly()) return false;
  const OleColor current = swatch->backColor();
  const int64_t c = ColorSelect(current);
  // The cancel value is tested before the cast to OleColor, so that it is not taken for a colour.
  if (c == kColorCancelled || static_cast<OleColor>(c) == current) return false;
  swatch->setBackColor(static_cast<OleColor>(c));
  markChanged();
  return true;
}

void SettingsDialog::setThresholdRule(ThresholdRule rule, const QString& messageTitle) {
  thresholdRule_ = std::move(rule);
  thresholdTitle_ = messageTitle;
}

void SettingsDialog::trackThresholdBox(QLineEdit* box) {
  thresholdBoxes_ << box;
  track(box);
}

bool SettingsDialog::isThresholdBox(const QWidget* w) const {
  return std::find(thresholdBoxes_.begin(), thresholdBoxes_.end(), w) != thresholdBoxes_.end();
}

void SettingsDialog::leaveThresholdBox(QLineEdit* box) {
  // The rule must be installed by now, as calling an empty std::function throws.
  if (auto text = thresholdRule_(box->text())) {
    if (*text != box->text()) box->setText(*text);
  } else {
    // The old text goes back before the message opens, so the TextChangeChk below finds no
    // difference and a refused entry does not count as a change.
    box->setText(focusText(box));
    MsgDisp(QStringLiteral("数値を入力してください。"), MsgIconWarn, thresholdTitle_);
  }
  TextChangeChk(box);
  thresholdBoxLeft(box);
}

QString SettingsDialog::fieldText(QWidget* field) {
  if (auto* le = qobject_cast<QLineEdit*>(field)) return le->text();
  if (auto* cb = qobject_cast<QComboBox*>(field)) return cb->currentIndex() < 0 ? QString() : cb->currentText();
  if (auto* ch = qobject_cast<QCheckBox*>(field)) return ch->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  return {};
}

void SettingsDialog::storeFocusText(QWidget* field) { focusText_[field] = fieldText(field); }

void SettingsDialog::markChanged() {
  ChangeFlag = true;
  // The flag is raised even before makeButtons has run or in the read-only view; only the button
  // is held back.
  if (cmdApply && !readOnly()) cmdApply->setEnabled(true);
}

void SettingsDialog::TextChangeChk(QWidget* field) {
  // A field without a stored text compares with an empty one, so a filled field would count as
  // changed if storeFocusText had not run first.
  if (fieldText(field) != focusText_.value(field)) markChanged();
}

void SettingsDialog::fieldGotFocus(QWidget* field) {
  if (QLineEdit* box = browseBox_.value(field)) {
    // The browse button keeps the text of its file name box.
    storeFocusText(box);
    return;
  }
  storeFocusText(field);
  // Queued, because a mouse press that gives the focus goes on to place the cursor and would clear
  // a selection made right now.
  if (auto* le = qobject_cast<QLineEdit*>(field))
    QMetaObject::invokeMethod(le, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void SettingsDialog::fieldLostFocus(QWidget* field) {
  if (isThresholdBox(field)) leaveThresholdBox(static_cast<QLineEdit*>(field));
  else TextChangeChk(field);
}

bool SettingsDialog::fieldKey(QWidget* field, int key) {
  if (key == Qt::Key_Delete && isThresholdBox(field)) {
    static_cast<QLineEdit*>(field)->clear();
    return true;
  }
  return false;
}

bool SettingsDialog::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return QDialog::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::FocusIn: {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      // Coming back from another window is not a new visit of the field,
      // unless the field never had the focus (the first focus on showing).
      if (r == Qt::PopupFocusReason) break;
      if (r == Qt::ActiveWindowFocusReason && focusText_.contains(w)) break;
      fieldGotFocus(w);
      break;
    }
    case QEvent::FocusOut: {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason) break;
      // Browse buttons have no entry of their own, since fieldGotFocus stores under their box;
      // leaving one therefore runs no leave handling.
      if (focusText_.contains(w)) {
        // Noted before the handling runs, so commitFocusedField can tell that the focus-out
        // already did the work.
        lastLeft_ = w;
        fieldLostFocus(w);
      }
      break;
    }
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      if (switchTabByKey(ke)) return true;
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        if (QWidget* next = enterTarget(w)) {
          next->setFocus(Qt::OtherFocusReason);
          return true;
        }
        // A button without a chain step is pressed (see keyPressEvent).
        if (qobject_cast<QPushButton*>(w)) break;
        // Enter is swallowed here, so neither the field nor the dialog acts on it.
        return true;
      }
      if (fieldKey(w, ke->key())) return true;
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(o, e);
}

void SettingsDialog::showEvent(QShowEvent* e) {
  // Runs at every show to catch buttons added since the last one; watched_ keeps a button from
  // being connected twice, which would commit the field twice.
  watchButtons();
  QDialog::showEvent(e);
}

void SettingsDialog::watchButtons() {
  // Every button of the dialog, the ones of later dialogs included: press
  // comes before the button's click handlers.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    if (watched_.contains(b)) continue;
    watched_ << b;
    connect(b, &QPushButton::pressed, this, [this, b] { commitFocusedField(b); });
  }
}

void SettingsDialog::commitFocusedField(QWidget* by) {
  QWidget* field = focusWidget();
  if (!field || field == by || !focusText_.contains(field)) return;
  // Cleared first, so that after setFocus it equals the field only if the focus-out handling
  // really ran. Otherwise the last line runs it directly, and the field is handled once either
  // way.
  lastLeft_ = nullptr;
  // The button takes the focus as a click gives it; the field's focus-out
  // then runs its leave handling.
  if (by && by->focusPolicy() != Qt::NoFocus) by->setFocus(Qt::MouseFocusReason);
  // A dialog that is not the active window gets no focus events: the
  // leave handling runs here instead.
  if (lastLeft_ != field) fieldLostFocus(field);
}

QTabBar* SettingsDialog::shownTabStrip() const {
  for (QTabBar* tabs : findChildren<QTabBar*>())
    if (tabs->isVisibleTo(this) && tabs->isEnabled() && tabs->count() > 1) return tabs;
  return nullptr;
}

bool SettingsDialog::switchTabByKey(const QKeyEvent* e) {
  // The keypad bit is dropped so that PgUp and PgDown on the numeric keypad count as well.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
  const bool shift = mods & Qt::ShiftModifier;
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Tab: step = shift ? -1 : 1; break;
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms lead one tab back.
    case Qt::Key_Backtab: step = -1; break;
    case Qt::Key_PageDown: step = shift ? 0 : 1; break;
    case Qt::Key_PageUp: step = shift ? 0 : -1; break;
    default: break;
  }
  if (step == 0) return false;
  QTabBar* tabs = shownTabStrip();
  if (!tabs) return false;
  const int n = tabs->count();
  int index = tabs->currentIndex();
  // Adding n keeps the remainder from going negative: with 4 tabs, a step of -1 from tab 0 gives
  // (0 - 1 + 4) % 4 = 3. At most n - 1 passes try each other tab once, so the loop ends even when
  // they are all disabled.
  for (int pass = 1; pass < n; ++pass) {
    index = (index + step + n) % n;
    if (!tabs->isTabEnabled(index)) continue;
    tabs->setCurrentIndex(index);
    break;
  }
  // The key counts as taken even when no other tab could be selected, so it does not go on to move
  // the focus.
  return true;
}

void SettingsDialog::keyPressEvent(QKeyEvent* e) {
  if (switchTabByKey(e)) {
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Only a focused button answers Enter; no button is pressed by default.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
      if (b->isEnabled()) b->click();
    }
    // Accepted without reaching QDialog, whose own Enter handling would look for a default button
    // to press.
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace tv
