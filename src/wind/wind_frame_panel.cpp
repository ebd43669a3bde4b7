/*
 * Builds the wind display used by both the wind screen and the combined screen: three speed
 * readouts with their directions, the speed graph, and a compass picture and a frequency table
 * that share one spot. The constructor creates the widgets, many of them at 0,0, so place() must
 * run before the layout is right, and showDirectionPanel() then chooses which of the two direction
 * views is seen. From then on showValues() and showGraph() copy a prepared WindScreenView into the
 * labels, and showGraph() also asks the two pictures to repaint.
 */
#include "wind/wind_frame_panel.h"

#include <QFrame>
#include <QLabel>

#include "common/form_widgets.h"
#include "platform/colors.h"
#include "wind/wind_engine.h"
#include "wind/wind_pictures.h"

namespace tv {

namespace {


// The parts' names on each screen.
struct PartNames {
  const char* frame;
  const char* valueTitle;  // with the panel's number
  const char* graphFrame;
  const char* graphTitle;
  const char* tani[3];     // speed unit, minutes, seconds
  const char* compassTitle;
  const char* hindoTitle;
};
// The value titles take numbers 0 to 2 through %1, giving lblTitle_0 to lblTitle_2, so the graph,
// compass and frequency titles go on from 3 without a clash.
constexpr PartNames kWindScreenNames{"fraMain",   "lblTitle_%1", "picGraph",   "lblTitle_3",
                                     {"lblTani_0", "lblTani_1", "lblTani_2"}, "lblTitle_4", "lblTitle_5"};
// The entries of tani stand in the order speed, minutes, seconds whatever their numbers, which is
// why 16 comes before 15 here.
constexpr PartNames kCombinedNames{"fraAnemo",     "lblAnemoTitle_%1", "picAnemoGraph", "lblTitle_12",
                                   {"lblTani_16", "lblTani_15", "lblTani_17"}, "lblTitle_11", "lblTitle_10"};

// A %1 in the name passes through unchanged, so the caller can still fill it with arg().
QString nameOf(const char* name) { return QString::fromLatin1(name); }

}  // namespace

// Only the object names and the four compass letters depend on kind; sizes and start texts are the
// same for both screens. The widgets are made as children of this panel or of its frames, so Qt
// deletes them with it.
WindFramePanel::WindFramePanel(Kind kind, const WindGraphPicture& graph, QWidget* parent) : QGroupBox(parent) {
  const PartNames& n = kind == Kind::WindScreen ? kWindScreenNames : kCombinedNames;
  setObjectName(nameOf(n.frame));
  setFont(formFont(12, true));
  const char* titles[3] = {"瞬間風速", "平均風速", "瞬間最大風速"};
  for (size_t v = 0; v < 3; ++v) {
    const int i = int(v);
    title_[v] = formLabel(this, nameOf(n.valueTitle).arg(i), QString::fromUtf8(titles[v]), 0, 0, 1800, 300, 11.25);
    data_[v] = formLabel(this, QStringLiteral("lblData_%1").arg(i), QStringLiteral("0.0"), 0, 0, 1215, 495, 20.25, true,
                         Qt::AlignRight);
    data_[v]->setFrameShape(QFrame::Box);
    // Qt does not paint a label's palette background unless this is set; showValues() gives the
    // first two boxes their colours.
    data_[v]->setAutoFillBackground(true);
    ms_[v] = formLabel(this, QStringLiteral("lblms_%1").arg(i), QStringLiteral("ｍ／ｓ"), 0, 0, 600, 255);
    titleScp_[v] = formLabel(this, QStringLiteral("lblTitleScp_%1").arg(i), QStringLiteral("方位"), 0, 0, 480, 255);
    scp_[v] = formLabel(this, QStringLiteral("lblScp_%1").arg(i), QStringLiteral("カーム"), 0, 0, 1215, 375, 14.25, true,
                        Qt::AlignHCenter);
  }
  // Only the instantaneous and the average value get a scope; the maximum shows its direction by
  // name alone.
  for (size_t v = 0; v < 2; ++v) {
    scope_[v] = new WindScope(this);
    scope_[v]->setObjectName(QStringLiteral("picScp_%1").arg(v));
  }
  time_ = formLabel(this, QStringLiteral("lblTime"), QStringLiteral("00:00:00"), 0, 0, 960, 255);

  // Labels inside this frame are placed relative to it, so they follow when place() moves it.
  graphFrame_ = new QFrame(this);
  graphFrame_->setObjectName(nameOf(n.graphFrame));
  graphFrame_->resize(twipsToPixels(4335), twipsToPixels(3375));
  graphTitle_ = formLabel(graphFrame_, nameOf(n.graphTitle), QStringLiteral("瞬間風速表示"), 120, 0, 4095, 255, 9, true,
                          Qt::AlignHCenter);
  tani_[0] = formLabel(graphFrame_, nameOf(n.tani[0]), QStringLiteral("[m/s]"), 0, 120, 480, 255);
  tani_[1] = formLabel(graphFrame_, nameOf(n.tani[1]), QStringLiteral("[分]"), 0, 2880, 360, 195);
  tani_[2] = formLabel(graphFrame_, nameOf(n.tani[2]), QStringLiteral("[秒]"), 0, 3120, 360, 195);
  for (size_t i = 0; i < 6; ++i) {
    const int k = int(i);
    // The zero line lies at 360 + 2520 = 2880 and each step of 2 m/s is 480 higher; the 100 taken
    // off roughly centres a 195-high label on its line. For k = 1 the line is at 2400 and the
    // label runs from 2300 to 2495. The texts 0 to 10 stand until showGraph() sets those of the
    // current scale.
    anemo_[i] = formLabel(graphFrame_, QStringLiteral("lblAnemo_%1").arg(k), QString::number(k * 2), 0,
                          360 + 2520 - 480 * k - 100, 345, 195, 8, false, Qt::AlignRight);
    // The "0" of the scale would sit on the unit row below the graph; it
    // stands on the zero line instead, just above that row.
    if (k == 0) {
      anemo_[i]->move(0, twipsToPixels(2880 - 195));
      anemo_[i]->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    }
    // Six marks 600 apart, their centres running from 540 to 3540; the rows at 2880 and 3120 are
    // those of the minute and second units.
    hour_[i] = formLabel(graphFrame_, QStringLiteral("lblHour_%1").arg(k), QString(), 360 + 600 * k, 2880, 360, 195, 8,
                         false, Qt::AlignHCenter);
    mini_[i] = formLabel(graphFrame_, QStringLiteral("lblMini_%1").arg(k), QString(), 360 + 600 * k, 3120, 360, 195, 8,
                         false, Qt::AlignHCenter);
  }
  // The picture is a child of the panel and not of graphFrame_, so it has to be moved on its own
  // and kept above the frame.
  draw_ = new WindSpeedPicture(graph, this);
  draw_->resize(twipsToPixels(3615), twipsToPixels(2535));

  compass_ = new WindCompassPicture(graph, this);
  compass_->resize(twipsToPixels(2895), twipsToPixels(3400));
  compassTitle_ = formLabel(compass_, nameOf(n.compassTitle), QStringLiteral("風向分布"), 0, 60, 2895, 255, 9, true,
                            Qt::AlignHCenter);
  coments_[0] = formLabel(compass_, QStringLiteral("lblComents_0"), QStringLiteral("内0秒"), 60, 3100, 900, 255);
  coments_[1] = formLabel(compass_, QStringLiteral("lblComents_1"), QStringLiteral("外59秒"), 1935, 3100, 900, 255, 9,
                          false, Qt::AlignRight);
  if (kind == Kind::WindScreen) {
    formLabel(compass_, QStringLiteral("lblN"), QStringLiteral("N"), 1380, 480, 200, 255);
    // The letter ends at 3135 + 255 = 3390, just inside the picture's height of 3400, and stands
    // between the two comment labels, which leave 960 to 1935 free.
    formLabel(compass_, QStringLiteral("lblS"), QStringLiteral("S"), 1380, 3135, 200, 255);
    formLabel(compass_, QStringLiteral("lblE"), QStringLiteral("E"), 2660, 1800, 200, 255);
    formLabel(compass_, QStringLiteral("lblW"), QStringLiteral("W"), 40, 1800, 200, 255);
  }

  hindoPanel_ = new QFrame(this);
  hindoPanel_->setObjectName(QStringLiteral("picScpHindo"));
  hindoPanel_->resize(twipsToPixels(2895), twipsToPixels(3375));
  hindoTitle_ = formLabel(hindoPanel_, nameOf(n.hindoTitle), QStringLiteral("風向頻度"), 0, 60, 2895, 255, 9, true,
                          Qt::AlignHCenter);
  // Two columns of direction names and percentages. A name of three
  // characters and "100.00%" need the whole width of a column: the names
  // start at its left edge, the percentages end at its right edge and grow
  // to the left as far as their longest text needs.
  for (size_t i = 0; i < 17; ++i) {
    // Codes 0 to 8 fill the left column and 9 to 16 the right. Calm, code 16, comes to column 1,
    // row 7, so its name is at 1500, 2720.
    const int k = int(i), col = k < 9 ? 0 : 1, row = k < 9 ? k : k - 9;
    formLabel(hindoPanel_, QStringLiteral("lblHindoTani_%1").arg(k), WindEngine::WindDirName(k), 60 + 1440 * col,
              480 + 320 * row, 720, 255);
    hindo_[i] = formLabel(hindoPanel_, QStringLiteral("lblHindo_%1").arg(k), QStringLiteral("0.00%"), 840 + 1440 * col,
                          480 + 320 * row, 600, 255, 9, false, Qt::AlignRight);
    fitLabelTo(hindo_[i], QStringLiteral("100.00%"));
  }
  // The table starts hidden because it shares its place with the compass.
  hindoPanel_->hide();
}

QWidget* WindFramePanel::picDraw() const { return draw_; }
QWidget* WindFramePanel::picScpGraph() const { return compass_; }

// Positions are in twips. Of the visibility, only the direction names, their titles and the scopes
// are set here; the compass and the table need showDirectionPanel() with the same speedOnly.
void WindFramePanel::place(const WindPanelPlaces& p) {
  for (size_t v = 0; v < 3; ++v) {
    title_[v]->move(twipsToPixels(p.title[v][0]), twipsToPixels(p.title[v][1]));
    data_[v]->move(twipsToPixels(p.value[v][0]), twipsToPixels(p.value[v][1]));
    ms_[v]->move(twipsToPixels(p.unit[v][0]), twipsToPixels(p.unit[v][1]));
  }
  time_->move(twipsToPixels(p.maxTime[0]), twipsToPixels(p.maxTime[1]));
  // Direction places (design): names and scopes of the two panels, the
  // name of the maximum.
  const int scpLeft[3] = {1320, 5160, 5160}, scpTop[3] = {1440, 1440, 2520};
  const int titleScpLeft[3] = {840, 4680, 4680}, titleScpTop[3] = {1560, 1560, 2640};
  for (size_t v = 0; v < 3; ++v) {
    scp_[v]->move(twipsToPixels(scpLeft[v]), twipsToPixels(scpTop[v]));
    titleScp_[v]->move(twipsToPixels(titleScpLeft[v]), twipsToPixels(titleScpTop[v]));
    scp_[v]->setVisible(!p.speedOnly);
    titleScp_[v]->setVisible(!p.speedOnly);
  }
  scope_[0]->setGeometry(twipsRect(2640, 1320, 855, 855));
  scope_[1]->setGeometry(twipsRect(6480, 1320, 855, 855));
  for (WindScope* sc : scope_) sc->setVisible(!p.speedOnly);
  graphFrame_->move(twipsToPixels(p.graphLeft), twipsToPixels(p.graphTop));
  draw_->move(twipsToPixels(p.drawLeft), twipsToPixels(p.drawTop));
  // Siblings overlap here, and without this the graph frame could cover the picture.
  draw_->raise();
  compass_->move(twipsToPixels(p.scopeLeft), twipsToPixels(p.scopeTop));
  hindoPanel_->move(twipsToPixels(p.scopeLeft), twipsToPixels(p.scopeTop));
}

// At most one of the two views is visible: bunpu true shows the compass, false the table, and
// speedOnly hides both.
void WindFramePanel::showDirectionPanel(bool speedOnly, bool bunpu) {
  compass_->setVisible(!speedOnly && bunpu);
  hindoPanel_->setVisible(!speedOnly && !bunpu);
}

void WindFramePanel::showValues(const WindScreenView& w) {
  for (size_t v = 0; v < 3; ++v) {
    data_[v]->setText(w.dataText[v]);
    scp_[v]->setText(w.dirText[v]);
  }
  // The maximum, index 2, has neither an alarm colour nor a scope, so the loop stops at two.
  for (size_t v = 0; v < 2; ++v) {
    formBackground(data_[v], w.dataColor[v]);
    scope_[v]->setCode(w.scopeCode[v]);
  }
  time_->setText(w.maxTimeText);
  for (size_t i = 0; i < 17; ++i) hindo_[i]->setText(w.hindoText[i]);
  // An empty aveTitle keeps the present title. The label is resized only when the text really
  // changes, since the new text may need another width.
  if (!w.aveTitle.isEmpty() && title_[1]->text() != w.aveTitle) {
    title_[1]->setText(w.aveTitle);
    title_[1]->adjustSize();
  }
}

void WindFramePanel::showGraph(const WindScreenView& w) {
  const WindGraphLabels& g = w.graphLabels;
  graphTitle_->setText(g.title);
  tani_[1]->setText(g.unitHour);
  tani_[2]->setText(g.unitMinute);
  coments_[0]->setText(g.commentLeft);
  coments_[1]->setText(g.commentRight);
  // The axis texts are derived from the scale of the same view as the graph, so numbers and curve
  // agree; the [m/s] unit never changes.
  const std::array<QString, 6> speed = WindGraphs::SpeedAxisSet(w.graph.scale);
  for (size_t i = 0; i < 6; ++i) {
    hour_[i]->setText(g.hour[i]);
    mini_[i]->setText(g.minute[i]);
    anemo_[i]->setText(speed[i]);
  }
  // update() only schedules the repaint, so the pictures are drawn after control returns to the
  // event loop, with the labels already set.
  draw_->update();
  compass_->update();
}

}  // namespace tv
