// The common ground of the tabbed settings dialogs, on a small dialog of
// its own driven offscreen: the keys that switch its tabs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include "common/settings_dialog.h"
#include "support/dialog_driver.h"

using namespace tv;

namespace {

// Four tabs, the third one disabled, each with its panel; a line edit and
// a list beside the panels; a second strip that is not shown (a dialog
// that shows one of several strips).
class TabbedDialog : public SettingsDialog {
 public:
  TabbedDialog() {
    tabs = new QTabBar(this);
    for (const char* t : {"A", "B", "C", "D"}) tabs->addTab(QString::fromLatin1(t));
    tabs->setTabEnabled(2, false);
    tabs->setGeometry(0, 0, 300, 24);
    other = new QTabBar(this);
    other->addTab(QStringLiteral("x"));
    other->addTab(QStringLiteral("y"));
    other->hide();
    for (int i = 0; i < 4; ++i) addPanel(new QWidget(this));
    box = new QLineEdit(this);
    box->setGeometry(0, 200, 100, 24);
    list = new QComboBox(this);
    list->addItems({QStringLiteral("1"), QStringLiteral("2")});
    list->setGeometry(120, 200, 100, 24);
    track(tabs);
    track(box);
    track(list);
    addButtons(3000, &TabbedDialog::ok, &TabbedDialog::cancel, &TabbedDialog::apply);
    connect(tabs, &QTabBar::currentChanged, this, [this](int i) { showPanel(i, 240, 480); });
    showPanel(0, 240, 480);
  }
  QWidget* enterTarget(QWidget*) const override { return nullptr; }
  void ok() {}
  void cancel() {}
  void apply() {}

  QTabBar* tabs = nullptr;
  QTabBar* other = nullptr;
  QLineEdit* box = nullptr;
  QComboBox* list = nullptr;
};

}  // namespace

TEST(SettingsDialogTabs, CtrlTabAndCtrlPageKeysSwitchTheShownStripWhereverTheFocusIs) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const struct {
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int to;
  } cases[] = {
      {0, Qt::Key_Tab, ctrl, 1},
      {1, Qt::Key_Tab, ctrl, 3},                  // over the disabled tab
      {3, Qt::Key_Tab, ctrl, 0},                  // round the strip
      {0, Qt::Key_Tab, ctrlShift, 3},
      {3, Qt::Key_Backtab, ctrlShift, 1},
      {1, Qt::Key_PageDown, ctrl, 3},
      {3, Qt::Key_PageDown, ctrl, 0},
      {0, Qt::Key_PageUp, ctrl, 3},
      {3, Qt::Key_PageUp, ctrl, 1},
      // Not tab keys: the tab stays.
      {1, Qt::Key_PageDown, Qt::NoModifier, 1},
      {1, Qt::Key_Tab, ctrl | Qt::AltModifier, 1},
      {1, Qt::Key_PageDown, ctrlShift, 1},
  };
  for (bool readOnly : {false, true}) {
    TabbedDialog d;
    if (readOnly) d.setReadOnlyView(QStringLiteral("設定"));
    tvtest::activate(d);
    const std::pair<const char*, QWidget*> focusAt[] = {
        {"line edit", d.box}, {"list", d.list}, {"tab strip", d.tabs}, {"button", d.cmdCancel}};
    for (const auto& [where, w] : focusAt) {
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (readOnly ? "read-only " : "") << where << " from " << c.from << " key "
                                        << c.key << " mods " << int(c.mods));
        d.tabs->setCurrentIndex(c.from);
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, c.key, c.mods);
        EXPECT_EQ(d.tabs->currentIndex(), c.to);
        EXPECT_EQ(d.panels()[c.to]->x(), twipsToPixels(240)) << "the tab's panel is shown";
        EXPECT_EQ(d.other->currentIndex(), 0) << "the strip not shown stays";
      }
    }
  }
}
