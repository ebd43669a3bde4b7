// The child window's status bar: its text panel takes a new text without
// laying out the window around it again, unless the text needs more room.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/child_window.h"
#include "common/menu_state.h"
#include "support/fixture.h"

using namespace tv;

namespace {

class ChildWindowTest : public tvtest::ProgramTest {};

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
 public:
  explicit LayoutRequests(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

TEST_F(ChildWindowTest, StatusTextLaysOutTheWindowOnlyWhenItNeedsMoreRoom) {
  ChildWindow w(WindowKind::Other);
  w.resize(500, 200);
  w.progressBar()->setVisible(true);
  w.show();
  // The same window with a plain label in the panel's place: where its label
  // lies is where the panel must lie.
  QWidget plain;
  auto* lay = new QVBoxLayout(&plain);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(new QWidget(&plain), 1);
  auto* plainBar = new QStatusBar(&plain);
  plainBar->setSizeGripEnabled(false);
  auto* label = new QLabel(plainBar);
  plainBar->addWidget(label, 1);
  auto* bar = new QProgressBar(plainBar);
  bar->setTextVisible(false);
  plainBar->addPermanentWidget(bar, 1);
  lay->addWidget(plainBar);
  plain.resize(w.size());
  plain.show();
  const QLabel* panel = w.statusPanel();
  auto expectPlacedAsPlain = [&](const QString& text) {
    StatusTextSet(&w, text);
    label->setText(text);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(panel->text(), text);
    EXPECT_EQ(w.size(), plain.size());
    EXPECT_EQ(panel->geometry(), panel->parentWidget()->rect()) << "the panel fills its place";
    EXPECT_EQ(panel->parentWidget()->geometry(), label->geometry()) << text.size();
  };
  expectPlacedAsPlain(QString());

  // Days of a load: the same characters in another order take the same
  // room, and nothing around the panel is laid out again.
  const QString days[] = {QStringLiteral("2024/01/02 Loading..."), QStringLiteral("2024/02/01 Loading...")};
  expectPlacedAsPlain(days[1]);
  QApplication::processEvents();  // the window around it follows
  LayoutRequests window(&w), statusBar(w.statusBar());
  for (int i = 0; i < 6; ++i) expectPlacedAsPlain(days[i % 2]);
  EXPECT_EQ(window.count, 0);
  EXPECT_EQ(statusBar.count, 0);

  // Texts wider than the panel's share of the bar, and wider than the bar.
  QString wide;
  while (panel->fontMetrics().horizontalAdvance(wide) < w.statusBar()->width() * 3 / 5) wide += u'W';
  expectPlacedAsPlain(wide);
  expectPlacedAsPlain(wide + wide);
  expectPlacedAsPlain(days[0]);
}

}  // namespace
