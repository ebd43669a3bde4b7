#include "rain/rain_frame_panel.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include "common/form_widgets.h"
#include "platform/colors.h"
#include "rain/rain_display.h"

namespace tv {

namespace {



// The system's fonts are wider than the ones the sizes were made for: a text
// that does not fit widens its label (a centred one on both sides).
void fitText(QLabel* l) {
  const int need = l->fontMetrics().horizontalAdvance(l->text()) + 2;
  const QRect g = l->geometry();
  if (need <= g.width()) return;
  int left = g.left();
  if (l->alignment() & Qt::AlignHCenter) left -= (need - g.width()) / 2;
  l->setGeometry(left, g.top(), need, g.height());
}

// A value box's text in the box's own size, or smaller where the text is
// wider than the box: a number is shown whole, never cut at its left.
constexpr double kValuePoints = 20.25;
void fitValue(QLabel* l, const QString& text) {
  if (l->text() == text) return;
  l->setText(text);
  QFont f = l->font();
  // A framed label keeps half an "x" of its font clear at the aligned side.
  auto fits = [&](double points) {
    f.setPointSizeF(points);
    const QFontMetrics m(f);
    return m.horizontalAdvance(text) <= l->contentsRect().width() - m.horizontalAdvance(u'x') / 2;
  };
  for (double points = kValuePoints; !fits(points) && points > 4;) points -= 0.75;
  l->setFont(f);
}

// A label named 'name', or 'name'_index for one of a set (index >= 0).
QLabel* label(QWidget* parent, const char* name, int index, int left, int top, int width, int height, double points,
              bool bold, Qt::Alignment align) {
  const QString n = index >= 0 ? QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index) : QLatin1String(name);
  return formLabel(parent, n, QString(), left, top, width, height, points, bold, align);
}

}  // namespace

RainBarBox::RainBarBox(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("picGraph")); }

void RainBarBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  for (int i = 1; i <= 8; ++i) p.drawLine(0, twipsToPixels(600 * i), twipsToPixels(2880), twipsToPixels(600 * i));
  for (int x : {600, 1200, 1800}) p.drawLine(twipsToPixels(x), 0, twipsToPixels(x), twipsToPixels(5400));
}

RainFramePanel::RainFramePanel(const QString& name, QWidget* parent) : QGroupBox(parent) {
  setObjectName(name);
  setFont(formFont(12, true));
  for (size_t k = 0; k <= 9; ++k) {
    const int i = int(k);
    title_[k] = label(this, "lblTitle", i, 120, 480 + 600 * i, 855, 255, 11.25, false, Qt::AlignHCenter);
    disp_[k] = label(this, "lblDisp", i, 960, 360 + 600 * i, 1215, 495, kValuePoints, true, Qt::AlignRight);
    disp_[k]->setFrameShape(QFrame::Box);
    tani_[k] = label(this, "lblTani", i, 2280, 600 + 600 * i, k == 0 ? 510 : 300, 195, 9.75, false, Qt::AlignLeft);
    tani_[k]->setText(k == 0 ? QStringLiteral("mm/h") : QStringLiteral("mm"));
    fitText(tani_[k]);
  }
  const int scaleLeft[4] = {3285, 3825, 4425, 4970};
  const int scaleWidth[4] = {210, 330, 330, 420};
  for (size_t j = 0; j < 4; ++j)
    tani_[10 + j] = label(this, "lblTani", int(10 + j), scaleLeft[j], 600, scaleWidth[j], 195, 9.75, false,
                          Qt::AlignHCenter);
  type_ = label(this, "lblType", -1, 3240, 240, 1455, 255, 9, true, Qt::AlignHCenter);
  type_->setFrameShape(QFrame::Box);
  graph_ = new RainBarBox(this);
  for (size_t k = 1; k <= 9; ++k) {
    bar_[k] = new QLabel(graph_);
    bar_[k]->setObjectName(QStringLiteral("lblBar_%1").arg(k));
    bar_[k]->setToolTip(QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"));
    bar_[k]->setAutoFillBackground(true);
  }
}

void RainFramePanel::applyLayout(const RainDisplay& d) {
  setTitle(d.frameCaption);
  setGeometry(twipsRect(d.frame.left, d.frame.top, d.frame.width, d.frame.height));
  graph_->setGeometry(twipsRect(d.graph.left, d.graph.top, d.graph.width, d.graph.height));
  formBackground(graph_, d.graphBack);
  for (size_t k = 0; k <= 9; ++k) {
    const RainRow& r = d.rows[k];
    title_[k]->setText(r.title);
    const bool on = k == 0 || r.visible;
    title_[k]->setVisible(on);
    disp_[k]->setVisible(on);
    tani_[k]->setVisible(on);
    if (k >= 1) bar_[k]->setVisible(on);
  }
}

void RainFramePanel::applyDisplay(const RainDisplay& d) {
  for (size_t k = 0; k <= 9; ++k) {
    const RainRow& r = d.rows[k];
    fitValue(disp_[k], r.text);
    formBackground(disp_[k], r.box);
    if (k >= 1) {
      formBackground(bar_[k], r.bar);
      bar_[k]->setGeometry(0, twipsToPixels(120 + 600 * (double(k) - 1)), twipsToPixels(r.barWidth), twipsToPixels(375));
    }
  }
  for (size_t j = 0; j < 4; ++j) {
    tani_[10 + j]->setText(d.scaleLabels[j]);
    fitText(tani_[10 + j]);
  }
  type_->setText(d.typeText);
  formBackground(graph_, d.graphBack);
}

}  // namespace tv
