/*
 * Builds the widgets of the wind screen and copies the state of a WindObservation into them, while
 * timer ticks, menu actions, status bar clicks and close events go the other way, straight to the
 * observation. The observation asks for updates through refresh, whose bit mask picks the apply
 * methods to run. The constructor attaches the window to the observation once all widgets exist,
 * and the destructor reports that the view is gone, so the observation has to outlive the window.
 * Layout, panel and size changes share two helpers that hold the outer size and lay the clock
 * boxes over the status bar.
 */
#include "wind/wind_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/list_grid_view.h"
#include "common/placement.h"
#include "storage/settings_vars.h"
#include "wind/wind_frame_panel.h"

namespace tv {

namespace {


}  // namespace

WindWindow::WindWindow(WindObservation& screen, bool realTimer, QWidget* parent)
    : ChildWindow(WindowKind::WindObservation, screen.menus(), parent), screen_(screen), realTimer_(realTimer) {
  setObjectName(QStringLiteral("frmAnemoMain"));
  // Closing does not delete the object, so the pointer handed to attachView outlasts a close.
  setAttribute(Qt::WA_DeleteOnClose, false);
  build();
  // Only the interval is set here; setTimerActive starts the timer.
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, [this] { screen_.timTime_Timer(); });
  setHandler(QStringLiteral("mnuViewPeak"), [this] { screen_.mnuViewPeak_Click(); });
  // The index is captured by value, since the loop variable is gone when the action fires.
  for (int i : {1, 5, 10})
    setHandler(QStringLiteral("mnuViewAveGraph") + QString::number(i), [this, i] { screen_.mnuViewAveGraph_Click(i); });
  setHandler(QStringLiteral("mnuViewBunpu"), [this] { screen_.mnuViewBunpu_Click(); });
  setHandler(QStringLiteral("mnuViewHindo"), [this] { screen_.mnuViewHindo_Click(); });
  // Attached last: a refresh uses frame_, the clock boxes and the list without checking them for
  // null.
  screen_.attachView(this);
}

WindWindow::~WindWindow() {
  timer_.stop();
  screen_.viewDestroyed(this);
}

QGroupBox* WindWindow::fraMain() const { return frame_; }
QLabel* WindWindow::lblData(int i) const { return frame_->lblData(i); }
QLabel* WindWindow::lblScp(int i) const { return frame_->lblScp(i); }
QLabel* WindWindow::lblTitle(int i) const {
  switch (i) {
    case 3: return frame_->graphTitle();
    case 4: return frame_->compassTitle();
    case 5: return frame_->hindoTitle();
    // An index outside 0-5, negative ones included, gives null.
    default: return i >= 0 && i < 3 ? frame_->valueTitle(i) : nullptr;
  }
}
QLabel* WindWindow::lblTime() const { return frame_->lblTime(); }
QLabel* WindWindow::lblHindo(int i) const { return frame_->lblHindo(i); }
QLabel* WindWindow::lblAnemo(int i) const { return frame_->lblAnemo(i); }
QLabel* WindWindow::lblHour(int i) const { return frame_->lblHour(i); }
QLabel* WindWindow::lblMini(int i) const { return frame_->lblMini(i); }
QWidget* WindWindow::picDraw() const { return frame_->picDraw(); }
QWidget* WindWindow::picScpGraph() const { return frame_->picScpGraph(); }
QFrame* WindWindow::picScpHindo() const { return frame_->picScpHindo(); }

void WindWindow::build() {
  QWidget* body = this->body();
  frame_ = new WindFramePanel(WindFramePanel::Kind::WindScreen, screen_.graph, body);

  loadPanel_ = new QFrame(body);
  loadPanel_->setObjectName(QStringLiteral("picDataLoad"));
  loadPanel_->setFrameShape(QFrame::Panel);
  // Sizes are in twips. The labels start at 120 and are 3615 wide, which leaves 3855 - 120 - 3615
  // = 120 free on the right as well.
  loadPanel_->resize(twipsToPixels(3855), twipsToPixels(1215));
  formBackground(loadPanel_, 0xC0FFFF);
  load_[0] = formLabel(loadPanel_, QStringLiteral("lblLoad_0"), QString(), 120, 240, 3615, 300, 9, false, Qt::AlignHCenter);
  load_[1] = formLabel(loadPanel_, QStringLiteral("lblLoad_1"), QString(), 120, 660, 3615, 300, 9, false, Qt::AlignHCenter);
  loadPanel_->hide();

  // The clock boxes are plain children of the status bar, not added to its layout, so
  // placeStatusBoxes has to position them by hand.
  text1_ = new QLineEdit(statusBar());
  text1_->setObjectName(QStringLiteral("Text1"));
  text2_ = new QLineEdit(statusBar());
  text2_->setObjectName(QStringLiteral("Text2"));
  for (QLineEdit* t : {text1_, text2_}) {
    t->setReadOnly(true);
    t->setFrame(false);
    t->setFocusPolicy(Qt::NoFocus);
    t->hide();
  }

  listTitle_ = formLabel(body, QStringLiteral("lblList"), QStringLiteral("ﾘｽﾄ表示"), 0, 0, 5160, 285);
  listTitle_->hide();
  list_ = new ListGridView(screen_.msfList, body);
  list_->setObjectName(QStringLiteral("msfList"));
  list_->hide();

  statusBar()->installEventFilter(this);
}

// The parts run in a fixed order. With Layout and Panels both set, the loading panel is centred
// after the window has its new size.
void WindWindow::refresh(int parts) {
  const WindObservation& s = screen_;
  if (parts & Caption) setWindowTitle(s.caption);
  if (parts & Layout) applyLayout();
  if (parts & Values) applyValues();
  if (parts & Graph) applyGraph();
  if (parts & Clock) {
    text1_->setText(s.timeText);
    text2_->setText(s.dateText);
  }
  if (parts & Panels) applyPanels();
}

void WindWindow::applyLayout() {
  const WindLayout& l = screen_.layout;
  frame_->setTitle(screen_.frameCaption);
  frame_->setGeometry(twipsRect(l.frameLeft, l.frameTop, l.frameWidth, l.frameHeight));
  frame_->place(l);
  formBackground(frame_->picDraw(), vars().BackColor[1]);
  progressBar()->setFixedWidth(twipsToPixels(l.progressWidth));
  const ListGrid& g = screen_.msfList;
  listTitle_->setGeometry(twipsToPixels(g.leftTwips), 0, twipsToPixels(g.widthTwips), twipsToPixels(285));
  keepSize();
  placeStatusBoxes();
}

void WindWindow::applyValues() { frame_->showValues(screen_); }

void WindWindow::applyGraph() { frame_->showGraph(screen_); }

void WindWindow::applyPanels() {
  const WindObservation& s = screen_;
  if (s.dataLoadVisible) {
    QWidget* b = body();
    loadPanel_->move((b->width() - loadPanel_->width()) / 2, (b->height() - loadPanel_->height()) / 2);
    // The list and its title were created after the panel and would otherwise be stacked above it.
    loadPanel_->raise();
  }
  loadPanel_->setVisible(s.dataLoadVisible);
  load_[0]->setText(s.loadText0);
  load_[1]->setText(s.loadText1);
  frame_->showDirectionPanel(s.layout.speedOnly, s.bunpuVisible);
  text1_->setVisible(s.clockVisible);
  text2_->setVisible(s.clockVisible);
  // The flag goes into the grid before sync, so that the view is matched to the new state.
  screen_.msfList.visible = s.listVisible;
  listTitle_->setVisible(s.listVisible);
  list_->sync();
  keepSize();
  placeStatusBoxes();
}

void WindWindow::placeStatusBoxes() {
  QStatusBar* sb = statusBar();
  // A bar 24 pixels high gives boxes of 18 with 3 above and below; a very low bar still gets 12.
  const int h = std::max(12, sb->height() - 6);
  const int top = (sb->height() - h) / 2;
  const int right = sb->width() - twipsToPixels(180);
  // The wider of the design width and the measured text wins, so a larger font does not cut the
  // digits off.
  const int w1 = std::max(twipsToPixels(840), text1_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4);
  const int w2 = std::max(twipsToPixels(900), text2_->fontMetrics().horizontalAdvance(QStringLiteral("2004/05/01")) + 4);
  text1_->setGeometry(right - w1, top, w1, h);
  text2_->setGeometry(right - w1 - twipsToPixels(210) - w2, top, w2, h);
  text1_->raise();
  text2_->raise();
}

// Without a real timer, switching on also ends in stop.
void WindWindow::setTimerActive(bool on) {
  if (on && realTimer_) timer_.start();
  else timer_.stop();
}

void WindWindow::closeByCode() { closeFor(CloseReason::Code); }

void WindWindow::bringToFront() { activateInFrame(); }

void WindWindow::showWindow() {
  showInFrame();
  keepSize();
  refresh(Panels);
}

bool WindWindow::queryClose(CloseReason reason) { return screen_.Form_QueryUnload(reason); }

void WindWindow::unload() {
  // Stopped first, so that no tick reaches the observation once it has unloaded.
  timer_.stop();
  screen_.Form_Unload();
}

void WindWindow::onActivated() { screen_.Form_Activate(); }

void WindWindow::keepSize() {
  // The width belongs to the observation itself, the height to its current layout.
  keepOuterSizeTwips(screen_.FormWidth, screen_.layout.FormHeight);
}

bool WindWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Inside the frame, the sub-window's resize is what has to be answered; resizeEvent covers the
  // window that has no sub-window.
  if (watched == subWindow() && type == QEvent::Resize) keepSize();
  if (watched == statusBar()) {
    if (type == QEvent::MouseButtonPress)
      screen_.sbStatusBar_MouseDown(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    else if (type == QEvent::MouseButtonRelease)
      screen_.sbStatusBar_MouseUp(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
  }
  // The clicks are only observed here: the event still goes on to the base class.
  return ChildWindow::eventFilter(watched, event);
}

void WindWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  if (!subWindow()) keepSize();
  placeStatusBoxes();
}

void installWindScreen() {
  screens().anemo = std::make_shared<WindObservation>([](WindObservation& o) -> WindView* { return new WindWindow(o); });
}

WindObservation* windObservation() { return dynamic_cast<WindObservation*>(screens().anemo.get()); }

}  // namespace tv
