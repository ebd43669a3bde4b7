#include "wind/wind_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStatusBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/list_grid_view.h"
#include "common/placement.h"
#include "storage/settings_vars.h"
#include "wind/wind_pictures.h"

namespace tv {

namespace {

int px(double twips) { return twipsToPixels(twips); }

}  // namespace

WindWindow::WindWindow(WindObservation& screen, bool realTimer, QWidget* parent)
    : ChildWindow(WindowKind::WindObservation, screen.menus(), parent), screen_(screen), realTimer_(realTimer) {
  setObjectName(QStringLiteral("frmAnemoMain"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  build();
  timer_.setInterval(300);
  connect(&timer_, &QTimer::timeout, this, [this] { screen_.timTime_Timer(); });
  setHandler(QStringLiteral("mnuViewPeak"), [this] { screen_.mnuViewPeak_Click(); });
  for (int i : {1, 5, 10})
    setHandler(QStringLiteral("mnuViewAveGraph") + QString::number(i), [this, i] { screen_.mnuViewAveGraph_Click(i); });
  setHandler(QStringLiteral("mnuViewBunpu"), [this] { screen_.mnuViewBunpu_Click(); });
  setHandler(QStringLiteral("mnuViewHindo"), [this] { screen_.mnuViewHindo_Click(); });
  screen_.attachView(this);
}

WindWindow::~WindWindow() {
  timer_.stop();
  screen_.viewDestroyed(this);
}

QWidget* WindWindow::picDraw() const { return draw_; }
QWidget* WindWindow::picScpGraph() const { return compass_; }

void WindWindow::build() {
  QWidget* body = this->body();
  frame_ = new QGroupBox(body);
  frame_->setObjectName(QStringLiteral("fraMain"));
  frame_->setFont(formFont(12, true));
  const char* titles[3] = {"瞬間風速", "平均風速", "瞬間最大風速"};
  for (int v = 0; v < 3; ++v) {
    const size_t i = size_t(v);
    title_[i] = formLabel(frame_, QStringLiteral("lblTitle_%1").arg(v), QString::fromUtf8(titles[v]), 0, 0, 1800, 300, 11.25);
    data_[i] = formLabel(frame_, QStringLiteral("lblData_%1").arg(v), QStringLiteral("0.0"), 0, 0, 1215, 495, 20.25, true,
                     Qt::AlignRight);
    data_[i]->setFrameShape(QFrame::Box);
    data_[i]->setAutoFillBackground(true);
    ms_[i] = formLabel(frame_, QStringLiteral("lblms_%1").arg(v), QStringLiteral("ｍ／ｓ"), 0, 0, 600, 255);
    titleScp_[i] = formLabel(frame_, QStringLiteral("lblTitleScp_%1").arg(v), QStringLiteral("方位"), 0, 0, 480, 255);
    scp_[i] = formLabel(frame_, QStringLiteral("lblScp_%1").arg(v), QStringLiteral("カーム"), 0, 0, 1215, 375, 14.25, true,
                    Qt::AlignHCenter);
  }
  for (int v = 0; v < 2; ++v) {
    scope_[size_t(v)] = new WindScope(frame_);
    scope_[size_t(v)]->setObjectName(QStringLiteral("picScp_%1").arg(v));
  }
  time_ = formLabel(frame_, QStringLiteral("lblTime"), QStringLiteral("00:00:00"), 0, 0, 960, 255);

  graphFrame_ = new QFrame(frame_);
  graphFrame_->setObjectName(QStringLiteral("picGraph"));
  graphFrame_->resize(px(4335), px(3375));
  title_[3] = formLabel(graphFrame_, QStringLiteral("lblTitle_3"), QStringLiteral("瞬間風速表示"), 120, 0, 4095, 255, 9,
                    true, Qt::AlignHCenter);
  tani_[0] = formLabel(graphFrame_, QStringLiteral("lblTani_0"), QStringLiteral("[m/s]"), 0, 120, 480, 255);
  tani_[1] = formLabel(graphFrame_, QStringLiteral("lblTani_1"), QStringLiteral("[分]"), 0, 2880, 360, 195);
  tani_[2] = formLabel(graphFrame_, QStringLiteral("lblTani_2"), QStringLiteral("[秒]"), 0, 3120, 360, 195);
  for (int i = 0; i < 6; ++i) {
    anemo_[size_t(i)] = formLabel(graphFrame_, QStringLiteral("lblAnemo_%1").arg(i), QString::number(i * 2), 0,
                              360 + 2520 - 480 * i - 100, 345, 195, 8, false, Qt::AlignRight);
    hour_[size_t(i)] = formLabel(graphFrame_, QStringLiteral("lblHour_%1").arg(i), QString(), 360 + 600 * i, 2880, 360, 195,
                             8, false, Qt::AlignHCenter);
    mini_[size_t(i)] = formLabel(graphFrame_, QStringLiteral("lblMini_%1").arg(i), QString(), 360 + 600 * i, 3120, 360, 195,
                             8, false, Qt::AlignHCenter);
  }
  draw_ = new WindSpeedPicture(screen_.graph, frame_);
  draw_->resize(px(3615), px(2535));

  compass_ = new WindCompassPicture(screen_.graph, frame_);
  compass_->resize(px(2895), px(3400));
  title_[4] = formLabel(compass_, QStringLiteral("lblTitle_4"), QStringLiteral("風向分布"), 0, 60, 2895, 255, 9, true,
                    Qt::AlignHCenter);
  coments_[0] = formLabel(compass_, QStringLiteral("lblComents_0"), QStringLiteral("内0秒"), 60, 3100, 900, 255);
  coments_[1] = formLabel(compass_, QStringLiteral("lblComents_1"), QStringLiteral("外59秒"), 1935, 3100, 900, 255, 9,
                      false, Qt::AlignRight);
  formLabel(compass_, QStringLiteral("lblN"), QStringLiteral("N"), 1380, 480, 200, 255);
  formLabel(compass_, QStringLiteral("lblS"), QStringLiteral("S"), 1380, 3135, 200, 255);
  formLabel(compass_, QStringLiteral("lblE"), QStringLiteral("E"), 2660, 1800, 200, 255);
  formLabel(compass_, QStringLiteral("lblW"), QStringLiteral("W"), 40, 1800, 200, 255);

  hindoPanel_ = new QFrame(frame_);
  hindoPanel_->setObjectName(QStringLiteral("picScpHindo"));
  hindoPanel_->resize(px(2895), px(3375));
  title_[5] = formLabel(hindoPanel_, QStringLiteral("lblTitle_5"), QStringLiteral("風向頻度"), 0, 60, 2895, 255, 9, true,
                    Qt::AlignHCenter);
  for (int i = 0; i < 17; ++i) {
    const int col = i < 9 ? 0 : 1, row = i < 9 ? i : i - 9;
    hindoTani_[size_t(i)] = formLabel(hindoPanel_, QStringLiteral("lblHindoTani_%1").arg(i), WindEngine::WindDirName(i),
                                  120 + 1440 * col, 480 + 320 * row, 720, 255);
    hindo_[size_t(i)] = formLabel(hindoPanel_, QStringLiteral("lblHindo_%1").arg(i), QStringLiteral("0.00%"),
                              780 + 1440 * col, 480 + 320 * row, 600, 255, 9, false, Qt::AlignRight);
  }
  hindoPanel_->hide();

  loadPanel_ = new QFrame(body);
  loadPanel_->setObjectName(QStringLiteral("picDataLoad"));
  loadPanel_->setFrameShape(QFrame::Panel);
  loadPanel_->resize(px(3855), px(1215));
  formBackground(loadPanel_, 0xC0FFFF);
  load_[0] = formLabel(loadPanel_, QStringLiteral("lblLoad_0"), QString(), 120, 240, 3615, 300, 9, false, Qt::AlignHCenter);
  load_[1] = formLabel(loadPanel_, QStringLiteral("lblLoad_1"), QString(), 120, 660, 3615, 300, 9, false, Qt::AlignHCenter);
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

  listTitle_ = formLabel(body, QStringLiteral("lblList"), QStringLiteral("ﾘｽﾄ表示"), 0, 0, 5160, 285);
  listTitle_->hide();
  list_ = new ListGridView(screen_.msfList, body);
  list_->setObjectName(QStringLiteral("msfList"));
  list_->hide();

  statusBar()->installEventFilter(this);
}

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
  frame_->setGeometry(px(l.frameLeft), px(l.frameTop), px(l.frameWidth), px(l.frameHeight));
  for (size_t v = 0; v < 3; ++v) {
    title_[v]->move(px(l.title[v][0]), px(l.title[v][1]));
    data_[v]->move(px(l.value[v][0]), px(l.value[v][1]));
    ms_[v]->move(px(l.unit[v][0]), px(l.unit[v][1]));
  }
  title_[1]->setText(screen_.aveTitle);
  title_[1]->adjustSize();
  time_->move(px(l.maxTime[0]), px(l.maxTime[1]));
  // Direction places (design): names and scopes of the two panels, the
  // name of the maximum.
  const int scpLeft[3] = {1320, 5160, 5160}, scpTop[3] = {1440, 1440, 2520};
  const int titleScpLeft[3] = {840, 4680, 4680}, titleScpTop[3] = {1560, 1560, 2640};
  for (size_t v = 0; v < 3; ++v) {
    scp_[v]->move(px(scpLeft[v]), px(scpTop[v]));
    titleScp_[v]->move(px(titleScpLeft[v]), px(titleScpTop[v]));
    scp_[v]->setVisible(!l.speedOnly);
    titleScp_[v]->setVisible(!l.speedOnly);
  }
  scope_[0]->setGeometry(px(2640), px(1320), px(855), px(855));
  scope_[1]->setGeometry(px(6480), px(1320), px(855), px(855));
  for (WindScope* sc : scope_) sc->setVisible(!l.speedOnly);
  graphFrame_->move(px(l.graphLeft), px(l.graphTop));
  draw_->move(px(l.drawLeft), px(l.drawTop));
  draw_->raise();
  compass_->move(px(l.scopeLeft), px(l.scopeTop));
  hindoPanel_->move(px(l.scopeLeft), px(l.scopeTop));
  formBackground(draw_, vars().BackColor[1]);
  progressBar()->setFixedWidth(px(l.progressWidth));
  const ListGrid& g = screen_.msfList;
  listTitle_->setGeometry(px(g.leftTwips), 0, px(g.widthTwips), px(285));
  keepSize();
  placeStatusBoxes();
}

void WindWindow::applyValues() {
  const WindObservation& s = screen_;
  for (size_t v = 0; v < 3; ++v) {
    data_[v]->setText(s.dataText[v]);
    scp_[v]->setText(s.dirText[v]);
  }
  for (size_t v = 0; v < 2; ++v) {
    formBackground(data_[v], s.dataColor[v]);
    scope_[v]->setCode(s.scopeCode[v]);
  }
  time_->setText(s.maxTimeText);
  for (size_t i = 0; i < 17; ++i) hindo_[i]->setText(s.hindoText[i]);
}

void WindWindow::applyGraph() {
  const WindGraphLabels& l = screen_.graphLabels;
  title_[3]->setText(l.title);
  tani_[1]->setText(l.unitHour);
  tani_[2]->setText(l.unitMinute);
  coments_[0]->setText(l.commentLeft);
  coments_[1]->setText(l.commentRight);
  const std::array<QString, 6> speed = WindGraphs::SpeedAxisSet(screen_.graph.scale);
  for (size_t i = 0; i < 6; ++i) {
    hour_[i]->setText(l.hour[i]);
    mini_[i]->setText(l.minute[i]);
    anemo_[i]->setText(speed[i]);
  }
  draw_->update();
  compass_->update();
}

void WindWindow::applyPanels() {
  const WindObservation& s = screen_;
  if (s.dataLoadVisible) {
    QWidget* b = body();
    loadPanel_->move((b->width() - loadPanel_->width()) / 2, (b->height() - loadPanel_->height()) / 2);
    loadPanel_->raise();
  }
  loadPanel_->setVisible(s.dataLoadVisible);
  load_[0]->setText(s.loadText0);
  load_[1]->setText(s.loadText1);
  const bool directions = !s.layout.speedOnly;
  compass_->setVisible(directions && s.bunpuVisible);
  hindoPanel_->setVisible(directions && !s.bunpuVisible);
  text1_->setVisible(s.clockVisible);
  text2_->setVisible(s.clockVisible);
  screen_.msfList.visible = s.listVisible;
  listTitle_->setVisible(s.listVisible);
  list_->sync();
  keepSize();
  placeStatusBoxes();
}

void WindWindow::placeStatusBoxes() {
  QStatusBar* sb = statusBar();
  const int h = std::max(12, sb->height() - 6);
  const int top = (sb->height() - h) / 2;
  const int right = sb->width() - px(180);
  const int w1 = std::max(px(840), text1_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 4);
  const int w2 = std::max(px(900), text2_->fontMetrics().horizontalAdvance(QStringLiteral("2004/05/01")) + 4);
  text1_->setGeometry(right - w1, top, w1, h);
  text2_->setGeometry(right - w1 - px(210) - w2, top, w2, h);
  text1_->raise();
  text2_->raise();
}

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
  timer_.stop();
  screen_.Form_Unload();
}

void WindWindow::onActivated() { screen_.Form_Activate(); }

void WindWindow::keepSize() {
  keepOuterSizeTwips(screen_.FormWidth, screen_.layout.FormHeight);
}

bool WindWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == subWindow() && type == QEvent::Resize) keepSize();
  if (watched == statusBar()) {
    if (type == QEvent::MouseButtonPress)
      screen_.sbStatusBar_MouseDown(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    else if (type == QEvent::MouseButtonRelease)
      screen_.sbStatusBar_MouseUp(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
  }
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
