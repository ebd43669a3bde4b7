/*
 * Lays out four threshold boxes with a colour field each and moves their contents to and from the
 * settings variables. One index from 0 to 3 runs through the arrays of controls, AnemoAlarm and
 * AnemoColor alike, so row i of the dialog is element i of both settings. The constructor builds
 * the controls, loads them and then marks the dialog unchanged. After that, values are stored only
 * by Apply, or by OK on a changed dialog, and a read-only dialog stores nothing.
 */
#include "wind/wind_alarm_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "common/color_field.h"
#include "common/placement.h"
#include "platform/vbtext.h"
#include "storage/settings_vars.h"
#include "wind/wind_setting_rules.h"

namespace tv {

namespace {

constexpr int kPanelLeft = 240, kPanelTop = 600;
constexpr int kPanelWidth = 5685, kPanelHeight = 4380;

// Takes its place in twips relative to the parent, which also owns the label and deletes it.
QLabel* label(const QString& text, QWidget* parent, const QRect& twips, bool wrap = false) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
  l->setWordWrap(wrap);
  return l;
}

}  // namespace

WindAlarmDialog::WindAlarmDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmAnemoPro"));
  setWindowTitle(caption());

  tbsPropaty = new QTabBar(this);
  tbsPropaty->setObjectName(QStringLiteral("tbsPropaty"));
  tbsPropaty->addTab(QStringLiteral("警報設定"));
  tbsPropaty->setExpanding(false);
  tbsPropaty->setGeometry(twipsRect(120, 240, 5895, 375));
  auto* page = new QFrame(this);
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page->setGeometry(twipsRect(120, 585, 5895, 4515));

  picPropaty = new QWidget(this);
  picPropaty->setObjectName(QStringLiteral("picPropaty"));
  picPropaty->setGeometry(twipsRect(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight));
  addPanel(picPropaty);

  // Gives 4905 twips: the panel's 5685 less the left margin of 720 and 60 on the right.
  const int textWidth = kPanelWidth - 720 - 60;
  const struct {
    const char* text;
    int top, lines;
  } messages[7] = {
      {"  ここでは、風速警報の設定を行います。", 120, 1},
      {"  設定値を超えると警報ﾛｸﾞﾌｧｲﾙに保存されます。", 360, 1},
      {"  但し、全てこの設定値で警報を判断している為、過去、違う設定で保存されたﾃﾞｰﾀを開いた場合でも、この警報値で判断します。",
       600, 2},
      {"  風速1次警報の設定を行います。", 1440, 1},
      {"  設定値0で警報は無効になります。", 1680, 1},
      {"  風速2次警報の設定を行います。", 3000, 1},
      {"  設定値0で警報は無効になります。", 3240, 1},
  };
  // Each line of text takes 240 twips, so message 2 with its two lines runs from 600 to 1080 and
  // needs word wrap.
  for (int k = 0; k < 7; ++k) {
    lblMessage[k] = label(QString::fromUtf8(messages[k].text), picPropaty,
                          QRect(720, messages[k].top, textWidth, 240 * messages[k].lines), messages[k].lines > 1);
    lblMessage[k]->setObjectName(QStringLiteral("lblMessage%1").arg(k));
  }

  const int rowTop[4] = {2040, 2400, 3600, 3960};
  for (int i = 0; i < 4; ++i) {
    // Odd rows hold averages and even rows instantaneous speeds; rows 0 and 1 are level 1, rows 2
    // and 3 level 2.
    const bool average = i % 2 == 1;
    lblAlm[i] = label(average ? QStringLiteral("平均警報値：") : QStringLiteral("瞬間警報値："), picPropaty,
                      QRect(1080, rowTop[i] + 30, 1080, 240));
    lblAlm[i]->setObjectName(QStringLiteral("lblAlm%1").arg(i));
    txtAlm[i] = new QLineEdit(picPropaty);
    txtAlm[i]->setObjectName(QStringLiteral("txtAlm%1").arg(i));
    txtAlm[i]->setGeometry(twipsRect(2160, rowTop[i], 855, 270));
    txtAlm[i]->setMaxLength(4);
    txtAlm[i]->setAlignment(Qt::AlignRight);
    trackThresholdBox(txtAlm[i]);
    lblTani[i] = label(QStringLiteral("m/s"), picPropaty, QRect(3120, rowTop[i] + 30, 480, 240));
    lblTani[i]->setObjectName(QStringLiteral("lblTani%1").arg(i));
    lblAlmColor[i] = label(average ? QStringLiteral("平均警報色：") : QStringLiteral("瞬間警報色："), picPropaty,
                           QRect(3720, rowTop[i] + 30, 1080, 240));
    lblAlmColor[i]->setObjectName(QStringLiteral("lblAlmColor%1").arg(i));
    lblColor[i] = new ColorLabel(picPropaty);
    lblColor[i]->setObjectName(QStringLiteral("lblColor%1").arg(i));
    lblColor[i]->setGeometry(twipsRect(4800, rowTop[i], 735, 255));
    lblColor[i]->setToolTip(QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"));
    // Captures i by value, since the loop variable is gone when the signal arrives.
    connect(lblColor[i], &ColorLabel::doubleClicked, this, [this, i] { lblColor_DblClick(i); });
  }

  // An emptied box switches its level off; text that is no number is
  // refused and the box keeps its value.
  setThresholdRule(&windset::thresholdText, caption());
  addButtons(5280, &WindAlarmDialog::cmdOK_Click, &WindAlarmDialog::cmdCancel_Click, &WindAlarmDialog::cmdApply_Click);

  // Each call puts its second widget right after its first, so the chain is built from front to
  // back.
  setTabOrder(txtAlm[0], txtAlm[1]);
  setTabOrder(txtAlm[1], txtAlm[2]);
  setTabOrder(txtAlm[2], txtAlm[3]);
  setTabOrder(txtAlm[3], cmdOK);
  setTabOrder(cmdOK, cmdCancel);
  setTabOrder(cmdCancel, cmdApply);

  // Load.
  FormCenter(this, 6255, 6180);
  AnemoProLoad();
  // Done after the load, so that filling the boxes does not leave the dialog marked as changed.
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

void WindAlarmDialog::AnemoProLoad() {
  const SettingVars& v = vars();
  for (int i = 0; i < 4; ++i) {
    txtAlm[i]->setText(Format(v.AnemoAlarm[i], QStringLiteral("#0.0")));
    lblColor[i]->setBackColor(v.AnemoColor[i]);
  }
}

// ---------------------------------------------------------------- focus and keys

int WindAlarmDialog::boxIndex(const QWidget* w) const {
  for (int i = 0; i < 4; ++i)
    if (w == txtAlm[i]) return i;
  return -1;
}

// Leads from one threshold box to the next and from the last to OK. A widget that is not a
// threshold box gives null. If the next box is hidden the walk ends at OK; boxes further down are
// not tried.
QWidget* WindAlarmDialog::enterTarget(QWidget* from) const {
  const int i = boxIndex(from);
  if (i < 0) return nullptr;
  if (i < 3 && !txtAlm[i + 1]->isHidden()) return txtAlm[i + 1];
  return cmdOK;
}

// ---------------------------------------------------------------- colours

void WindAlarmDialog::lblColor_DblClick(int i) {
  if (i < 0 || i > 3) return;
  pickColorInto(lblColor[i]);
}

// ---------------------------------------------------------------- buttons

void WindAlarmDialog::cmdApply_Click() {
  if (readOnly()) return;
  SettingVars& v = vars();
  for (int i = 0; i < 4; ++i) {
    // Text that gives no number leaves the stored threshold as it was, while the colour is stored
    // in either case.
    if (auto f = toSingle(txtAlm[i]->text())) v.AnemoAlarm[i] = *f;
    v.AnemoColor[i] = lblColor[i]->backColor();
  }
}

void WindAlarmDialog::cmdOK_Click() {
  // The read-only view only closes.
  if (ChangeFlag && !readOnly()) cmdApply_Click();
  accept();
}

void WindAlarmDialog::cmdCancel_Click() {
  reject();
}

void openWindAlarmDialog(bool readOnly) { openSettingsDialog<WindAlarmDialog>(readOnly); }

}  // namespace tv
