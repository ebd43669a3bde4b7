/*
 * Shows the combined rain and wind screen and passes clicks, menu items and timer ticks on to
 * WeatherObservation, which holds the state. build creates the widgets once; refresh then copies
 * texts, layout and visibility from the observation into them, so a lasting change belongs in the
 * observation and not in a widget. Two timers call back into the observation and run only after
 * being switched on. The window attaches itself as the view once it is fully built, and on
 * destruction stops its timers before reporting itself gone.
 */
#include "weather/weather_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/list_grid_view.h"
#include "common/screens.h"
#include "rain/rain_frame_panel.h"
#include "storage/settings_vars.h"
#include "wind/wind_frame_panel.h"

namespace tv {

namespace {


}  // namespace

WeatherWindow::WeatherWindow(WeatherObservation& screen, bool realTimer, QWidget* parent)
    : ChildWindow(WindowKind::CombinedObservation, screen.menus(), parent), screen_(screen), realTimer_(realTimer) {
  setObjectName(QStringLiteral("frmWeather"));
  // Closing must not delete the object; its lifetime is left to whoever holds it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  build();
  // Only the intervals are set here; runTimer starts and stops both timers.
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, [this] { screen_.timTime_Timer(); });
  recvTimer_.setInterval(100);
  connect(&recvTimer_, &QTimer::timeout, this, [this] { screen_.timRs_Timer(); });
  // Own items; the child bar's set-up leaves them to this window.
  WeatherObservation* s = &screen_;
  setHandler(QStringLiteral("mnuViewSeki"), [s] { s->mnuViewSeki_Click(); });
  setHandler(QStringLiteral("mnuViewRen"), [s] { s->mnuViewRen_Click(); });
  setHandler(QStringLiteral("mnuViewPeak"), [s] { s->mnuViewPeak_Click(); });
  // The lambda copies i, so each of the three items keeps its own value of 1, 5 or 10.
  for (int i : {1, 5, 10}) setHandler(windAveItem(i), [s, i] { s->mnuViewAveGraph_Click(i); });
  setHandler(QStringLiteral("mnuViewBunpu"), [s] { s->mnuViewBunpu_Click(); });
  setHandler(QStringLiteral("mnuViewHindo"), [s] { s->mnuViewHindo_Click(); });
  setHandler(QStringLiteral("mnuEditAlarm"), [s] { s->mnuEditAlarm_Click(); });
  setHandler(QStringLiteral("mnuEditOption"), [s] { s->mnuEditOption_Click(); });
  setHandler(QStringLiteral("mnuEditPropaty"), [s] { s->mnuEditPropaty_Click(); });
  setHandler(QStringLiteral("mnuEditAutoPrint"), [s] { s->mnuEditAutoPrint_Click(); });
  setHandler(QStringLiteral("mnuEditRebootPro"), [s] { s->mnuEditRebootPro_Click(); });
  // The wind screen is looked up at the click, not while this window is being built.
  setHandler(QStringLiteral("mnuEditAnemoAlarm"), [] { screens().anemo->mnuEditAnemoAlarm_Click(); });
  setHandler(QStringLiteral("mnuEditAnemoOption"), [] { screens().anemo->mnuEditAnemoOption_Click(); });
  // Comes last because an attached view can be asked to refresh, and refresh uses the panels,
  // labels and lists that build creates.
  screen_.attachView(this);
}

WeatherWindow::~WeatherWindow() {
  // Both timers stop first, so no tick reaches the observation after it has been told that its
  // view is gone.
  timer_.stop();
  recvTimer_.stop();
  screen_.viewDestroyed(this);
}

// Only 10 to 12 have a label here; any other index gives nullptr, which callers must allow for.
QLabel* WeatherWindow::lblTitle(int i) const {
  switch (i) {
    case 10: return wind_->hindoTitle();
    case 11: return wind_->compassTitle();
    case 12: return wind_->graphTitle();
    default: return nullptr;
  }
}

QGroupBox* WeatherWindow::fraAnemo() const { return wind_; }
QLabel* WeatherWindow::lblAnemoTitle(int v) const { return wind_->valueTitle(v); }
QLabel* WeatherWindow::lblData(int v) const { return wind_->lblData(v); }
QLabel* WeatherWindow::lblScp(int v) const { return wind_->lblScp(v); }
QLabel* WeatherWindow::lblTime() const { return wind_->lblTime(); }
QLabel* WeatherWindow::lblHindo(int i) const { return wind_->lblHindo(i); }
QFrame* WeatherWindow::picAnemoGraph() const { return wind_->graphFrame(); }
QWidget* WeatherWindow::picDraw() const { return wind_->picDraw(); }
QWidget* WeatherWindow::picScpGraph() const { return wind_->picScpGraph(); }
QFrame* WeatherWindow::picScpHindo() const { return wind_->picScpHindo(); }

void WeatherWindow::build() {
  QWidget* body = this->body();
  rain_ = new RainFramePanel(QStringLiteral("fraRain"), body);
  buildWind();

  palsPanel_ = new QFrame(body);
  palsPanel_->setObjectName(QStringLiteral("picPals"));
  palsPanel_->setFrameShape(QFrame::Panel);
  // A starting position only; applyLayout moves and resizes the panel on every refresh.
  palsPanel_->setGeometry(twipsRect(6480, 6600, 2535, 495));
  pals_ = new QPushButton(QStringLiteral("雨量ﾊﾟﾙｽ入力"), palsPanel_);
  pals_->setObjectName(QStringLiteral("cmdPals"));
  pals_->setGeometry(twipsRect(30, 30, 1455, 315));
  palsCount_ = formLabel(palsPanel_, QStringLiteral("lblPals"), QStringLiteral("0.0"), 1560, 60, 660, 255, 9, false,
                     Qt::AlignRight);
  connect(pals_, &QPushButton::clicked, this, [this] { screen_.cmdPals_Click(); });
  palsPanel_->hide();

  loadPanel_ = new QFrame(body);
  loadPanel_->setObjectName(QStringLiteral("picDataLoad"));
  loadPanel_->setFrameShape(QFrame::Panel);
  loadPanel_->setGeometry(twipsRect(1080, 3360, 3855, 1215));
  formBackground(loadPanel_, 0xC0FFFF);
  load_[0] = formLabel(loadPanel_, QStringLiteral("lblLoad_0"), QString(), 120, 240, 3615, 300, 9, false, Qt::AlignHCenter);
  load_[1] = formLabel(loadPanel_, QStringLiteral("lblLoad_1"), QStringLiteral("しばらくお待ち下さい．．．"), 120, 660, 3615,
                   300, 9, false, Qt::AlignHCenter);
  loadPanel_->hide();

  // The boxes are plain children of the status bar and are not added to its layout, so they stay
  // where placeStatusBoxes puts them and have to be placed again after a size change.
  text1_ = new QLineEdit(statusBar());
  text1_->setObjectName(QStringLiteral("Text1"));
  text2_ = new QLineEdit(statusBar());
  text2_->setObjectName(QStringLiteral("Text2"));
  text3_ = new QLineEdit(statusBar());
  text3_->setObjectName(QStringLiteral("Text3"));
  text3_->hide();
  for (QLineEdit* t : {text1_, text2_, text3_}) {
    t->setReadOnly(true);
    t->setFrame(false);
    t->setFocusPolicy(Qt::NoFocus);
  }

  listTitle_ = formLabel(body, QStringLiteral("lblList"), QStringLiteral("ﾘｽﾄ表示"), 0, 0, 5160, 285);
  listTitle_->hide();
  // Each view works on a grid owned by the observation, so the observation has to outlive this
  // window.
  rainList_ = new ListGridView(screen_.rainList, body);
  rainList_->setObjectName(QStringLiteral("msfList_0"));
  windList_ = new ListGridView(screen_.windList, body);
  windList_->setObjectName(QStringLiteral("msfList_1"));

  // Double-clicks on the frames, the bars and the bar box; mouse buttons
  // on the status bar.
  rain_->installEventFilter(this);
  wind_->installEventFilter(this);
  rain_->picGraph()->installEventFilter(this);
  // The bar labels count from 1 to 9; eventFilter runs through the same range, and the two loops
  // must agree.
  for (int k = 1; k <= 9; ++k) rain_->lblBar(k)->installEventFilter(this);
  statusBar()->installEventFilter(this);
}

void WeatherWindow::buildWind() {
  wind_ = new WindFramePanel(WindFramePanel::Kind::Combined, screen_.windView.graph, body());
}

// Safe to repeat, as it sets everything from the observation's present state. The layout goes
// first so that the panels have their sizes before values and graph are shown, and the status
// boxes go last because their place depends on the status bar's final height.
void WeatherWindow::refresh() {
  const WeatherObservation& s = screen_;
  setWindowTitle(s.caption);
  applyLayout();
  rain_->applyDisplay(s.display);
  applyWind();
  palsCount_->setText(s.pulseText);
  text1_->setText(s.timeText);
  text2_->setText(s.dateText);
  text3_->setText(s.rangeToText);
  // The text itself is the switch: an empty loadText hides the waiting panel, anything else shows
  // it above the other widgets.
  const bool loading = !s.loadText.isEmpty();
  load_[0]->setText(s.loadText);
  loadPanel_->setVisible(loading);
  if (loading) loadPanel_->raise();
  syncList(rainList_, rainSeen_);
  syncList(windList_, windSeen_);
  if (s.rainList.visible) rainList_->raise();
  listTitle_->setGeometry(twipsToPixels(s.windList.leftTwips), 0, twipsToPixels(s.windList.widthTwips), twipsToPixels(285));
  listTitle_->setVisible(s.windList.visible);
  keepSize();
  placeStatusBoxes();
}

void WeatherWindow::syncList(ListGridView* view, ListState& seen) {
  // Only what changed reaches the view: the tick refreshes the window every
  // second, and a month of rows is not laid out again each time.
  const ListGrid& g = view->grid();
  // These four values decide whether the view is synced; a further grid property that should
  // trigger a sync has to be added to ListState as well.
  const ListState now{g.visible, g.rows(), g.leftTwips, g.topTwips};
  if (now == seen) return;
  seen = now;
  view->sync();
}

// Places both frames and the pulse panel. The panel's top is the smaller of two limits, never
// below 0: with FormHeight 7500 and a body 6600 twips high these are 6450 and 6225, so 6225 wins
// and the panel, 375 high, ends exactly at the body's lower edge.
void WeatherWindow::applyLayout() {
  const WeatherLayout& l = screen_.layout;
  rain_->applyLayout(screen_.display);
  const QString& title = vars().DataTitle[1];
  wind_->setTitle(title.isEmpty() ? QStringLiteral("風速データ") : title);
  wind_->setGeometry(twipsRect(l.windLeft, l.windTop, l.windWidth, l.windHeight));
  wind_->place(l);
  wind_->showDirectionPanel(l.speedOnly, screen_.windView.bunpuVisible);
  formBackground(wind_->picDraw(), vars().BackColor[1]);
  // Above the status line, where the frames end.
  palsPanel_->setGeometry(twipsToPixels(3000), std::max(0, std::min(twipsToPixels(l.FormHeight - 1050), body()->height() - twipsToPixels(375))),
                          twipsToPixels(2295), twipsToPixels(375));
  palsPanel_->setVisible(screen_.palsVisible);
}

void WeatherWindow::applyWind() {
  wind_->showValues(screen_.windView);
  wind_->showGraph(screen_.windView);
}

void WeatherWindow::placeStatusBoxes() {
  // Time at FormWidth - 1020, date at FormWidth - 2130 (twips).
  QStatusBar* sb = statusBar();
  // A status bar 24 pixels high gives boxes of 18 with a top of 3; at 14 pixels the minimum of 12
  // applies and the top is 1.
  const int h = std::max(12, sb->height() - 6);
  const int top = (sb->height() - h) / 2;
  const int width = screen_.FormWidth;
  // Both widths grow with the font, so that a full time or date is not cut off; the extra 4 pixels
  // are a margin.
  const int w1 = std::max(twipsToPixels(840), text1_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4);
  const int w2 = std::max(twipsToPixels(900), text2_->fontMetrics().horizontalAdvance(QStringLiteral("2004/05/01")) + 4);
  text1_->setGeometry(twipsToPixels(width - 1020), top, w1, h);
  // A date box wider than 1020 twips is moved left by the excess. Its right edge thus stays at
  // width - 1110, which is 90 twips before the time box at width - 1020.
  text2_->setGeometry(twipsToPixels(width - 2130) - std::max(0, w2 - twipsToPixels(1020)), top, w2, h);
  text1_->raise();
  text2_->raise();
}

// With realTimer_ false a request to start stops the timer instead, so ticks then have to come
// from direct calls. Starting a timer that already runs begins its interval anew.
void WeatherWindow::runTimer(QTimer& timer, bool on) {
  if (on && realTimer_) timer.start();
  else timer.stop();
}

void WeatherWindow::setTimerActive(bool on) { runTimer(timer_, on); }

void WeatherWindow::setRecvTimerActive(bool on) { runTimer(recvTimer_, on); }

void WeatherWindow::closeByCode() { closeFor(CloseReason::Code); }

void WeatherWindow::bringToFront() { activateInFrame(); }

void WeatherWindow::showWindow() {
  showInFrame();
  refresh();
}

bool WeatherWindow::queryClose(CloseReason reason) { return screen_.Form_QueryUnload(reason); }

void WeatherWindow::unload() {
  // Stopped before Form_Unload, so that no tick runs on a screen that has been unloaded.
  timer_.stop();
  recvTimer_.stop();
  screen_.Form_Unload();
}

void WeatherWindow::keepSize() {
  // The width applies in the normal state only; the resize on return to it
  // applies what changed meanwhile.
  keepOuterSizeTwips(screen_.FormWidth, screen_.layout.FormHeight);
}

// Double-clicks on the watched parts are consumed with true, so one on a bar does not also count
// as one on the frame around it. Resizes and status bar buttons are acted on and still go to the
// base class.
bool WeatherWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == subWindow() && type == QEvent::Resize) keepSize();
  if (type == QEvent::MouseButtonDblClick) {
    if (watched == wind_) {
      screen_.fraAnemo_DblClick();
      return true;
    }
    if (watched == rain_) {
      screen_.fraRain_DblClick();
      return true;
    }
    if (watched == rain_->picGraph()) {
      screen_.picRainGraph_DblClick();
      return true;
    }
    // All nine bars lead to the same action; which one was hit is not passed on.
    for (int k = 1; k <= 9; ++k)
      if (watched == rain_->lblBar(k)) {
        screen_.lblBar_DblClick();
        return true;
      }
  }
  if (watched == statusBar()) {
    if (type == QEvent::MouseButtonPress)
      screen_.sbStatusBar_MouseDown(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    else if (type == QEvent::MouseButtonRelease)
      screen_.sbStatusBar_MouseUp(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
  }
  return ChildWindow::eventFilter(watched, event);
}

void WeatherWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  // Inside a subwindow the size is kept by eventFilter, on the subwindow's own resize; this covers
  // the window without one.
  if (!subWindow()) keepSize();
  placeStatusBoxes();
}

void installWeatherWindow() {
  // Only a factory is registered here; a window is created when it is called, for the observation
  // it is given.
  installWeatherScreen([](WeatherObservation& o) -> WeatherView* { return new WeatherWindow(o); });
}

}  // namespace tv
