/*
 * Draws the state of a RainObservation in Qt widgets and hands clicks, timer ticks, activation and
 * closing back to it. The refresh method takes a mask of the parts to renew and reads their values
 * from the screen's public fields. The size is not the user's to choose: the display's width and
 * height fix it, and keepSize restores it after a resize. The installer at the end registers the
 * factory that makes this window for the observation, and the lookup of its hourly list.
 */
#include "rain/rain_window.h"

#include "common/rain_graph_link.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/list_grid_view.h"
#include "common/placement.h"

namespace tv {

namespace {


}  // namespace

RainWindow::RainWindow(RainObservation& screen, bool realTimer, QWidget* parent)
    : ChildWindow(WindowKind::RainObservation, parent), screen_(screen), realTimer_(realTimer) {
  setObjectName(QStringLiteral("frmMain"));
  // Closing does not delete the object, so a closed window still exists until it is destroyed
  // explicitly or by its parent.
  setAttribute(Qt::WA_DeleteOnClose, false);
  build();
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { screen_.timRs_Timer(); });
  // Own items besides those the child bar wires to the virtual handlers.
  setHandler(QStringLiteral("mnuViewSeki"), [this] { screen_.mnuViewSeki_Click(); });
  setHandler(QStringLiteral("mnuViewRen"), [this] { screen_.mnuViewRen_Click(); });
  // Attached last, so that a refresh requested by the screen finds the widgets that build creates.
  screen_.attachView(this);
}

RainWindow::~RainWindow() {
  timer_.stop();
  screen_.viewDestroyed(this);
}

QWidget* RainWindow::picGraph() const { return frame_->picGraph(); }

void RainWindow::build() {
  QWidget* body = this->body();
  frame_ = new RainFramePanel(QStringLiteral("fraMain"), body);

  // On the window itself, not its body: its place under the bar box runs
  // onto the top of the status line.
  palsPanel_ = new QFrame(this);
  palsPanel_->setObjectName(QStringLiteral("picPals"));
  palsPanel_->setFrameShape(QFrame::Panel);
  pals_ = new QPushButton(QStringLiteral("雨量ﾊﾟﾙｽ入力"), palsPanel_);
  pals_->setObjectName(QStringLiteral("cmdPals"));
  pals_->setGeometry(twipsRect(30, 30, 1455, 315));
  palsCount_ = formLabel(palsPanel_, QStringLiteral("lblPals"), QString(), 1560, 60, 660, 255, 9, false, Qt::AlignRight);
  connect(pals_, &QPushButton::clicked, this, [this] { screen_.cmdPals_Click(); });
  palsPanel_->hide();

  loadPanel_ = new QFrame(body);
  loadPanel_->setObjectName(QStringLiteral("picDataLoad"));
  loadPanel_->setFrameShape(QFrame::Panel);
  loadPanel_->resize(twipsToPixels(3000), twipsToPixels(600));
  loadLabel_ = formLabel(loadPanel_, QStringLiteral("lblLoad_0"), QString(), 60, 60, 2880, 480, 9, false,
                        Qt::AlignHCenter);
  loadPanel_->hide();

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

  list_ = new ListGridView(screen_.msfList, body);
  list_->setObjectName(QStringLiteral("msfList"));
  list_->hide();

  // Double-clicks on the background, the bars and the bar box; mouse
  // buttons on the status bar.
  body->installEventFilter(this);
  // eventFilter tells these objects apart by pointer; without the filter their clicks would not
  // reach the screen.
  frame_->picGraph()->installEventFilter(this);
  for (int k = 1; k <= 9; ++k) frame_->lblBar(k)->installEventFilter(this);
  statusBar()->installEventFilter(this);
}

void RainWindow::refresh(int parts) {
  // The tests are independent bits: Caption | Clock updates the title and the two time boxes and
  // leaves the rest alone.
  const RainObservation& s = screen_;
  if (parts & Caption) setWindowTitle(s.caption);
  if (parts & Layout) applyLayout();
  if (parts & Display) applyDisplay();
  if (parts & Pulses) palsCount_->setText(s.pulseText);
  if (parts & Clock) {
    text1_->setText(s.timeText);
    text2_->setText(s.dateText);
  }
  if (parts & Panels) {
    if (s.dataLoadVisible) {
      QWidget* b = body();
      // Centred anew each time: in a body 600 pixels wide, a 200 pixel panel starts at 200.
      loadPanel_->move((b->width() - loadPanel_->width()) / 2, (b->height() - loadPanel_->height()) / 2);
      loadPanel_->raise();
    }
    loadPanel_->setVisible(s.dataLoadVisible);
    loadLabel_->setText(s.loadText);
    // Where the rows end, just under the bar box (whose bottom lies 1065
    // above the window's bottom edge), over the frame's lower border.
    palsPanel_->setGeometry(twipsRect(3000, s.display.DispHeight - 1050, 2295, 375));
    palsPanel_->setVisible(s.palsVisible);
    palsPanel_->raise();
    text1_->setVisible(s.clockVisible);
    text2_->setVisible(s.clockVisible);
    // Placement and visibility of the hourly list.
    list_->sync();
    // Comes after the pulse panel is placed and shown or hidden, because the boxes make room for
    // it.
    placeStatusBoxes();
  }
}

void RainWindow::applyLayout() {
  // The rows are laid out first, then the window takes its size, and the boxes come last because
  // they depend on the status bar's height and position.
  frame_->applyLayout(screen_.display);
  keepSize();
  placeStatusBoxes();
}

void RainWindow::applyDisplay() { frame_->applyDisplay(screen_.display); }

void RainWindow::placeStatusBoxes() {
  const RainDisplay& d = screen_.display;
  QStatusBar* sb = statusBar();
  // A 22 pixel bar gives boxes 16 high from top 3; the minimum of 12 takes over for bars below 18.
  const int h = std::max(12, sb->height() - 6);
  const int top = (sb->height() - h) / 2;
  // The pulse panel reaches onto the status line: a box under it starts
  // below its bottom edge.
  const QRect panel = palsPanel_->isHidden() ? QRect() : palsPanel_->geometry().translated(-sb->pos());
  // Right edges as placed; wide enough for their texts.
  auto place = [&](QLineEdit* t, const TwipsBox& b, const QString& sample) {
    const int right = twipsToPixels(b.left - kFrameWidthTwips / 2 + b.width);
    // A text wider than the stored box widens it to the left, since the right edge stays fixed.
    const int w = std::max(twipsToPixels(b.width), t->fontMetrics().horizontalAdvance(sample) + 4);
    QRect r(right - w, top, w, h);
    // Only the top edge moves, the bottom stays: a box from 3 to 18 under a panel ending at 6
    // becomes 7 to 18. The limit keeps the top inside the bar. A hidden panel is an empty
    // rectangle and intersects nothing.
    if (r.intersects(panel)) r.setTop(std::min(panel.bottom() + 1, sb->height() - 1));
    t->setGeometry(r);
  };
  place(text1_, d.text1, QStringLiteral("00:00:00"));
  place(text2_, d.text2, QStringLiteral("2004/05/01"));
  text1_->raise();
  text2_->raise();
}

void RainWindow::setTimerActive(bool on) {
  // A request to start also lands in stop when realTimer_ is false.
  if (on && realTimer_) timer_.start();
  else timer_.stop();
}

void RainWindow::closeByCode() { closeFor(CloseReason::Code); }

void RainWindow::bringToFront() {
  // Inside an MDI area the subwindow has to be activated through the area; raise and
  // activateWindow serve a window standing alone.
  if (QMdiSubWindow* sw = subWindow()) {
    if (QMdiArea* area = sw->mdiArea()) area->setActiveSubWindow(sw);
  } else {
    raise();
    activateWindow();
  }
}

void RainWindow::showWindow() {
  if (Frame* m = frame()) {
    m->addChild(this);
  } else {
    show();
  }
  // The filter can only be set once the window has been put into a subwindow, so it is done here
  // and not in build.
  if (QMdiSubWindow* sw = subWindow()) sw->installEventFilter(this);
  keepSize();
  refresh(Panels);
}

bool RainWindow::queryClose(CloseReason reason) { return screen_.Form_QueryUnload(reason); }

void RainWindow::unload() {
  // Stopped first, so that no tick reaches the screen during its unload.
  timer_.stop();
  screen_.Form_Unload();
}

void RainWindow::onActivated() { screen_.Form_Activate(); }

void RainWindow::keepSize() {
  // Setting the size raises a resize event, which comes back here through eventFilter or
  // resizeEvent; the flag ends that recursion. A minimised or maximised window is left as it is.
  if (keeping_) return;
  keeping_ = true;
  const RainDisplay& d = screen_.display;
  QWidget* w = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
  if (!w->isMinimized() && !w->isMaximized()) setOuterSizeTwips(d.DispWidth, d.DispHeight);
  keeping_ = false;
}


bool RainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == subWindow() && type == QEvent::Resize) keepSize();
  if (type == QEvent::MouseButtonDblClick) {
    const auto* me = static_cast<QMouseEvent*>(event);
    if (watched == body()) {
      // Only the background itself: a double-click on a control that
      // ignores it reaches the body too.
      if (body()->childAt(me->position().toPoint())) return false;
      screen_.Form_DblClick();
      return true;
    }
    // Returning true ends the event here; otherwise a double-click that the control ignores would
    // travel on to its parent widgets.
    if (watched == frame_->picGraph()) {
      screen_.picGraph_DblClick();
      return true;
    }
    for (int k = 1; k <= 9; ++k) {
      if (watched == frame_->lblBar(k)) {
        screen_.lblBar_DblClick(k);
        return true;
      }
    }
  }
  if (watched == statusBar()) {
    // Press and release are only watched: both still go on to the base class.
    if (type == QEvent::MouseButtonPress)
      screen_.sbStatusBar_MouseDown(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    else if (type == QEvent::MouseButtonRelease)
      screen_.sbStatusBar_MouseUp(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
  }
  return ChildWindow::eventFilter(watched, event);
}

void RainWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  // Inside a subwindow the filter on it corrects the size; this covers the window standing alone.
  if (!subWindow()) keepSize();
  placeStatusBoxes();
}

void installRainScreen() {
  // The lambda is a factory: it returns a new window without a parent, whose constructor attaches
  // it to the observation.
  screens().rain = std::make_shared<RainObservation>([](RainObservation& o) -> RainView* { return new RainWindow(o); });
  // The real-time graph follows this screen's hourly list while it observes.
  observingRainList() = []() -> const ListGrid* {
    // Asked anew at each call, so the graph gets no list once observing has stopped. The pointer
    // leads into the observation and is valid only as long as that lives.
    RainObservation* o = rainObservation();
    return o && o->MeaFlag() ? &o->msfList : nullptr;
  };
}

}  // namespace tv
