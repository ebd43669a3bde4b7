// The margin dialog of the graph print preview.
#include "graph/margin_dialog.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/form_widgets.h"
#include "common/placement.h"
#include "platform/colors.h"

namespace tv {

namespace {
// Edits four page margins against a quarter-size picture of the sheet. The spin bars (spinChanged)
// and the typed boxes (boxLeft) both change state first, and showState then redraws bars, boxes
// and picture from it. The widgets are therefore views of state, except for a refused text, which
// stays in its box. The order of this table matters: boxLeft uses the numeric value of a
// MarginSide as index into txt, so it must match the enum.
constexpr MarginSide kSides[4] = {MarginSide::Left, MarginSide::Top, MarginSide::Right, MarginSide::Bottom};
const char* const kNames[4] = {"Left", "Top", "Right", "Botom"};
}  // namespace

MarginDialog::MarginDialog(const MarginPage& page, double scaleLeft, double scaleTop, QWidget* parent)
    : QDialog(parent), page_(page) {
  setObjectName(QStringLiteral("frmPrintImage"));
  setWindowTitle(QStringLiteral("余白設定"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  QAction* close = bar->addAction(QStringLiteral("閉じる(&C)"));
  close->setObjectName(QStringLiteral("mnuClose"));
  connect(close, &QAction::triggered, this, &QDialog::accept);
  auto* area = new QWidget(this);
  layout->addWidget(area);

  state = marginsFromOrigin(scaleLeft, scaleTop, page);
  const MarginDialogSize size = marginDialogSize(page);
  const double W = size.width, H = size.height;

  picImage = new QFrame(area);
  picImage->setObjectName(QStringLiteral("picImage"));
  picImage->setFrameShape(QFrame::Box);
  picImage->setAutoFillBackground(true);
  // Lets a click on the picture take the focus from a box, which applies the text typed there.
  picImage->setFocusPolicy(Qt::StrongFocus);
  // A quarter of the sheet: a page 11906 twips wide gives 2976, the fraction cut off.
  placeTwips(picImage, 1200, 480, static_cast<int>(page.pageWidth / 4), static_cast<int>(page.pageHeight / 4));
  pic = new QFrame(picImage);
  pic->setObjectName(QStringLiteral("pic"));
  pic->setFrameShape(QFrame::Box);
  pic->setStyleSheet(QStringLiteral("background: #c0c0c0"));

  // Same order as kSides. The right frame, 975 wide, starts at W - 1155 and so ends 180 twips
  // before the edge.
  const double frameAt[4][2] = {
      {120, H / 2 - 360}, {W / 2 - 427, 120}, {W - 1155, H / 2 - 360}, {W / 2 - 427, H - 1020}};
  for (int k = 0; k < 4; ++k) {
    const QString name = QString::fromLatin1(kNames[k]);
    fra[k] = new QGroupBox(area);
    fra[k]->setObjectName(QStringLiteral("fra") + name);
    placeTwips(fra[k], static_cast<int>(frameAt[k][0]), static_cast<int>(frameAt[k][1]), 975, 375);
    txt[k] = new QLineEdit(fra[k]);
    txt[k]->setObjectName(QStringLiteral("txt") + name);
    placeTwips(txt[k], 0, 0, 735, 270);
    txt[k]->installEventFilter(this);
    vsb[k] = new QScrollBar(Qt::Vertical, fra[k]);
    vsb[k]->setObjectName(QStringLiteral("vsb") + name);
    placeTwips(vsb[k], 720, 0, 255, 255);
    vsb[k]->setSingleStep(1);
    vsb[k]->setPageStep(1);
    const MarginSide side = kSides[k];
    connect(vsb[k], &QScrollBar::valueChanged, this, [this, side](int v) { spinChanged(side, v); });
    // Enter applies nothing itself: moving the focus away raises the FocusOut that eventFilter
    // turns into boxLeft.
    connect(txt[k], &QLineEdit::returnPressed, this, [this] { picImage->setFocus(); });
  }
  showState();
  setFixedSize(clientSizeFromOuter(static_cast<int>(W), static_cast<int>(H)));
}

void MarginDialog::showState() {
  // setRange and setValue can both emit valueChanged; the flag makes spinChanged ignore these, so
  // a half-refreshed bar can't write back into state.
  syncing_ = true;
  for (int k = 0; k < 4; ++k) {
    const MarginSide side = kSides[k];
    const bool horizontal = side == MarginSide::Left || side == MarginSide::Right;
    // The range goes before the value, since a bar clamps to its current range: 150 set under an
    // old maximum of 100 would show 100. A negative limit counts as 0.
    vsb[k]->setRange(0, std::max(0, horizontal ? state.maxHorizontal : state.maxVertical));
    vsb[k]->setValue(state.get(side));
    txt[k]->setText(marginText(state.get(side)));
  }
  const MarginPictureRect r = printedAreaPicture(state, page_);
  placeTwips(pic, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
             static_cast<int>(r.height));
  syncing_ = false;
}

void MarginDialog::spinChanged(MarginSide side, int value) {
  if (syncing_ || value == state.get(side)) return;
  setMargin(state, side, value);
  showState();
}

void MarginDialog::boxLeft(MarginSide side) {
  const int k = static_cast<int>(side);
  // The typed text is read before showState overwrites it.
  const QString shown = applyMarginText(state, side, txt[k]->text());
  showState();
  // A refused number stays in the box as typed.
  txt[k]->setText(shown);
}

// Applies a box whenever it loses focus, also when another window is activated. The event is still
// passed on, so the box finishes its own focus handling.
bool MarginDialog::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    for (int k = 0; k < 4; ++k)
      if (o == txt[k]) boxLeft(kSides[k]);
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace tv
