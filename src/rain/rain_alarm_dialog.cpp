/*
 * Builds the rain alarm settings dialog in code, fills it from vars() and writes it back on Apply.
 * Three panels, one per tab, share one place; level 1 and level 2 are built by the same method,
 * the no-rain times by another. Loading runs from row captions through thresholds to the switches,
 * because a switch is usable only when its row has a threshold other than zero. The same rules run
 * again when a threshold box is left or a no-rain time is picked. Edits stay in the widgets until
 * cmdApply_Click() copies them to vars() and saves.
 */
#include "rain/rain_alarm_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/color_field.h"
#include "common/form_widgets.h"
#include "common/helpers.h"
#include "common/placement.h"
#include "platform/vbtext.h"
#include "rain/rain_setting_rules.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"

namespace tv {

using rainset::AlarmField;

namespace {

// In twips. The panel lies inside the page frame: the frame spans 120 to 6045 across and 480 to
// 6180 down, the panel 240 to 5925 and 600 to 6060.
constexpr int kPanelLeft = 240, kPanelTop = 600;
constexpr int kPanelWidth = 5685, kPanelHeight = 5460;


// Design captions of the rows before they are relabelled.
const QString kRowCaption[10] = {QStringLiteral("強度"),   QStringLiteral("5分"),    QStringLiteral("10分"),
                                 QStringLiteral("30分"),   QStringLiteral("1時間"),  QStringLiteral("3時間"),
                                 QStringLiteral("6時間"),  QStringLiteral("12時間"), QStringLiteral("24時間"),
                                 QStringLiteral("48時間")};

QLineEdit* thresholdEdit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(twipsToPixels(735));
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace

// The panels must exist before the build methods fill them, and all fields must exist before
// PropatyLoad() writes to them.
RainAlarmDialog::RainAlarmDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmPropaty"));
  setWindowTitle(caption());

  tbsPropaty = new QTabBar(this);
  tbsPropaty->setObjectName(QStringLiteral("tbsPropaty"));
  tbsPropaty->addTab(QStringLiteral("1次警報設定"));
  tbsPropaty->addTab(QStringLiteral("2次警報設定"));
  tbsPropaty->addTab(QStringLiteral("無降雨時間設定"));
  tbsPropaty->setGeometry(twipsRect(120, 120, 5925, 375));
  tbsPropaty->setExpanding(false);
  auto* page = new QFrame(this);
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page->setGeometry(twipsRect(120, 480, 5925, 5700));

  for (int k = 0; k < 3; ++k) {
    picPropaty[k] = new QWidget(this);
    picPropaty[k]->setObjectName(QStringLiteral("picPropaty%1").arg(k));
    // A left edge of -20000 twips keeps each panel out of sight until showPanel() is given the
    // real position.
    picPropaty[k]->setGeometry(twipsRect(-20000, kPanelTop, kPanelWidth, kPanelHeight));
    addPanel(picPropaty[k]);
  }
  buildLevelPanel(1);
  buildLevelPanel(2);
  buildDryTimePanel();

  addButtons(6300, &RainAlarmDialog::cmdOK_Click, &RainAlarmDialog::cmdCancel_Click, &RainAlarmDialog::cmdApply_Click);
  // A box left empty reads "0" (that switches the level off); text that
  // is no number is told and the box keeps the value it had.
  setThresholdRule(&rainset::thresholdText, caption());

  track(tbsPropaty);
  // Connected after the tabs are added, since adding the first tab already emits currentChanged
  // and the panels do not exist at that point.
  connect(tbsPropaty, &QTabBar::currentChanged, this, [this](int) { tbsPropaty_Click(); });

  // Load.
  FormCenter(this, 6255, 7380);
  showPanel(0, kPanelLeft, kPanelTop);
  PropatyLoad();
  // Comes after loading, because filling the tracked fields is not an edit by the user.
  // cmdOK_Click() relies on ChangeFlag being false for an untouched dialog.
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

// level must be 1 or 2: level - 1 indexes the panel and the preview, and every value other than 1
// selects the level-2 arrays.
void RainAlarmDialog::buildLevelPanel(int level) {
  QWidget* panel = picPropaty[level - 1];
  const QString lv = QStringLiteral("%1次").arg(level);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(4);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、雨量%1警報の設定を行います。").arg(lv), panel));
  box->addWidget(wrappedNote(QStringLiteral("  設定値を超えると警報ﾛｸﾞﾌｧｲﾙに保存されます。"), panel));
  box->addWidget(wrappedNote(QStringLiteral("  但し、全てこの設定値で警報を判断している為、過去、違う設定で保存されたﾃﾞｰﾀを開いた場合でも、"
                                     "この警報値で判断します。"),
                      panel));

  auto* rowsFrame = new QGroupBox(panel);
  auto* rowsBox = new QVBoxLayout(rowsFrame);
  rowsBox->setContentsMargins(6, 4, 6, 4);
  rowsBox->setSpacing(2);
  rowsBox->addWidget(wrappedNote(
      QStringLiteral("  雨量%1警報の設定を行います。設定値0で警報は無効になります。左側が積算雨量、右側が連続雨量設定です。")
          .arg(lv),
      rowsFrame));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  rowsBox->addLayout(grid);
  // References to the member arrays of this level, so the loop below fills the members themselves.
  auto& lbl = level == 1 ? lblAlm1 : lblAlm2;
  auto& seki = level == 1 ? txtAlm1 : txtAlm2;
  auto& ren = level == 1 ? txtAlmR1 : txtAlmR2;
  for (int row = 0; row < 10; ++row) {
    // Two blocks of five rows side by side, four grid columns apart. Row 7 goes to grid row 2 with
    // its label in column 4, the cumulative box in 5 and the continuous box in 6.
    const int gr = row % 5, gc = (row / 5) * 4;
    lbl[row] = new QLabel(kRowCaption[row], rowsFrame);
    lbl[row]->setObjectName(QStringLiteral("lblAlm%1_%2").arg(level).arg(row));
    lbl[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    seki[row] = thresholdEdit(rowsFrame, QStringLiteral("txtAlm%1_%2").arg(level).arg(row));
    ren[row] = thresholdEdit(rowsFrame, QStringLiteral("txtAlmR%1_%2").arg(level).arg(row));
    grid->addWidget(lbl[row], gr, gc);
    grid->addWidget(seki[row], gr, gc + 1);
    grid->addWidget(ren[row], gr, gc + 2);
    trackThresholdBox(seki[row]);
    trackThresholdBox(ren[row]);
  }
  // Column 3 is the gap between the two blocks; column 7 takes up the spare width so the boxes
  // stay together at the left.
  grid->setColumnMinimumWidth(3, 12);
  grid->setColumnStretch(7, 1);
  // The intensity row: cumulative boxes shown disabled, no continuous boxes.
  seki[0]->setEnabled(false);
  // The box is created and only hidden, so loops over rows 0 to 9, as in AlarmLoad() and
  // cmdApply_Click(), can use it without a null check.
  ren[0]->hide();
  box->addWidget(rowsFrame);

  auto* colorFrame = new QGroupBox(panel);
  auto* colorBox = new QGridLayout(colorFrame);
  colorBox->setContentsMargins(6, 4, 6, 4);
  colorBox->setVerticalSpacing(2);
  colorBox->addWidget(wrappedNote(QStringLiteral("  %1警報が発生した時のｸﾞﾗﾌの色設定を行います。").arg(lv), colorFrame), 0, 0, 1, 3);
  // Level 1 uses colour indexes 0 and 1, level 2 uses 2 and 3; even is text, odd is graph.
  const int text = (level - 1) * 2, graph = text + 1;
  colorBox->addWidget(new QLabel(QStringLiteral("ﾃｷｽﾄ色設定："), colorFrame), 1, 0);
  colorBox->addWidget(new QLabel(QStringLiteral("ｸﾞﾗﾌ色設定："), colorFrame), 2, 0);
  for (int idx : {text, graph}) {
    lblColor[idx] = new ColorLabel(colorFrame);
    lblColor[idx]->setObjectName(QStringLiteral("lblColor%1").arg(idx));
    lblColor[idx]->setToolTip(colorFieldTip());
    lblColor[idx]->setFixedSize(twipsToPixels(855), twipsToPixels(285));
    colorBox->addWidget(lblColor[idx], idx == text ? 1 : 2, 1);
    // idx is captured by value because the loop variable is gone when the signal arrives.
    connect(lblColor[idx], &ColorLabel::doubleClicked, this, [this, idx] { lblColor_DblClick(idx); });
  }
  picGraph[level - 1] = new ColorBox(colorFrame);
  // The name carries the colour index, not the array index: picGraph[1] is named picGraph2.
  picGraph[level - 1]->setObjectName(QStringLiteral("picGraph%1").arg(text));
  picGraph[level - 1]->setFixedSize(twipsToPixels(1560), twipsToPixels(615));
  // The sample text and line are children of the preview box, placed by hand without a layout, so
  // their positions are relative to that box.
  lblText[text] = new ColorLabel(picGraph[level - 1]);
  lblText[text]->setObjectName(QStringLiteral("lblText%1").arg(text));
  lblText[text]->setText(QStringLiteral("10.0"));
  lblText[text]->setFrameStyle(QFrame::NoFrame);
  lblText[text]->setGeometry(twipsRect(120, 60, 615, 240));
  linGraph[graph] = new LineShape(picGraph[level - 1]);
  linGraph[graph]->setObjectName(QStringLiteral("linGraph%1").arg(graph));
  linGraph[graph]->setGeometry(twipsRect(120, 420, 1320, 30));
  // Spans both colour rows, so the preview stands beside the text and the graph colour.
  colorBox->addWidget(picGraph[level - 1], 1, 2, 2, 1, Qt::AlignRight);
  colorBox->addWidget(wrappedNote(QStringLiteral("  設定したい色の項目をﾀﾞﾌﾞﾙｸﾘｯｸすると色ﾊﾟﾚｯﾄが表示されますので、そこから選択してください。"),
                           colorFrame),
                      3, 0, 1, 3);
  box->addWidget(colorFrame);
  box->addStretch(1);
}

void RainAlarmDialog::buildDryTimePanel() {
  QWidget* panel = picPropaty[2];
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(4);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、無降雨量の時間と警報出力の有無の設定を行います。"), panel));
  box->addWidget(wrappedNote(QStringLiteral("  設定した時間以上雨が降らなかった場合、連続雨量は降雨とみなさず、0にｸﾘｱされます。"), panel));
  box->addWidget(wrappedNote(QStringLiteral("  [ 積算警報 ]、[ 連続警報 ] ﾁｪｯｸﾎﾞｯｸｽをONにすると、警報が出力されます。"
                                     "OFFにすると、警報出力はされません。"),
                      panel));
  auto* frame = new QGroupBox(panel);
  auto* fbox = new QVBoxLayout(frame);
  fbox->setContentsMargins(6, 4, 6, 4);
  fbox->addWidget(wrappedNote(QStringLiteral("無降雨量の時間と同時警報のON/OFFの設定を行います。"), frame));
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  fbox->addLayout(grid);
  // Starts at 1, so entry 0 of these arrays stays null. Code that takes a row number has to keep 0
  // away from them.
  for (int row = 1; row < 10; ++row) {
    lblTime[row] = new QLabel(kRowCaption[row], frame);
    lblTime[row]->setObjectName(QStringLiteral("lblTime%1").arg(row));
    lblTime[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbTime[row] = new QComboBox(frame);
    cmbTime[row]->setObjectName(QStringLiteral("cmbTime%1").arg(row));
    cmbTime[row]->setMinimumWidth(twipsToPixels(1455));
    chkSekiAlm[row] = new QCheckBox(QStringLiteral("積算警報"), frame);
    chkSekiAlm[row]->setObjectName(QStringLiteral("chkSekiAlm%1").arg(row));
    chkRenAlm[row] = new QCheckBox(QStringLiteral("連続警報"), frame);
    chkRenAlm[row]->setObjectName(QStringLiteral("chkRenAlm%1").arg(row));
    grid->addWidget(lblTime[row], row - 1, 0);
    grid->addWidget(cmbTime[row], row - 1, 1);
    grid->addWidget(chkSekiAlm[row], row - 1, 2);
    grid->addWidget(chkRenAlm[row], row - 1, 3);
    track(cmbTime[row]);
    track(chkSekiAlm[row]);
    track(chkRenAlm[row]);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so DryTimeLoad()
    // calls cmbTime_Click() itself.
    connect(cmbTime[row], &QComboBox::activated, this, [this, row](int) { cmbTime_Click(row); });
  }
  grid->setColumnStretch(4, 1);
  box->addWidget(frame);
  box->addStretch(1);
}

// ---------------------------------------------------------------- load

void RainAlarmDialog::PropatyLoad() {
  // The order matters: DryTimeLoad() selects from the lists that DryTimeListSet() fills, and it
  // derives the switches from the threshold boxes that AlarmLoad() fills.
  AlarmRowSet();
  DryTimeListSet();
  AlarmLoad(1);
  AlarmLoad(2);
  DryTimeLoad();
}

// Fits the rows to the display periods. With a count of 4, rows 1 to 4 get their period names and
// rows 5 to 9 are hidden on all three panels.
void RainAlarmDialog::AlarmRowSet() {
  const SettingVars& v = vars();
  // The clamp keeps the row index inside the ten-entry arrays whatever count is stored.
  const int shown = std::clamp<int>(v.DispPeriodCnt, 0, 9);
  for (int i = 1; i <= shown; ++i) {
    // Row i belongs to DispPeriod[i - 1], because row 0 is the intensity row and has no period.
    const QString name = PeriodName(v.DispPeriod[i - 1]);
    lblAlm1[i]->setText(name);
    lblAlm2[i]->setText(name);
    lblTime[i]->setText(name);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(txtAlm1[i]), static_cast<QWidget*>(txtAlmR1[i]),
                       static_cast<QWidget*>(txtAlm2[i]), static_cast<QWidget*>(txtAlmR2[i]),
                       static_cast<QWidget*>(cmbTime[i]), static_cast<QWidget*>(chkSekiAlm[i]),
                       static_cast<QWidget*>(chkRenAlm[i])})
      w->setVisible(true);
    // Periods up to kShortPeriod take no continuous threshold; the boxes stay visible but cannot
    // be edited.
    if (v.DispPeriod[i - 1] <= rainset::kShortPeriod) {
      txtAlmR1[i]->setEnabled(false);
      txtAlmR2[i]->setEnabled(false);
    }
  }
  for (int i = shown + 1; i <= 9; ++i) {
    for (QWidget* w : {static_cast<QWidget*>(lblAlm1[i]), static_cast<QWidget*>(lblAlm2[i]),
                       static_cast<QWidget*>(lblTime[i]), static_cast<QWidget*>(txtAlm1[i]),
                       static_cast<QWidget*>(txtAlmR1[i]), static_cast<QWidget*>(txtAlm2[i]),
                       static_cast<QWidget*>(txtAlmR2[i]), static_cast<QWidget*>(cmbTime[i]),
                       static_cast<QWidget*>(chkSekiAlm[i]), static_cast<QWidget*>(chkRenAlm[i])})
      w->setVisible(false);
  }
}

// Each list holds the first n entries of dryTimeEntries() in table order, so a list index is also
// a table index. DryTimeLoad() and DryTimeGet() depend on that.
void RainAlarmDialog::DryTimeListSet() {
  const SettingVars& v = vars();
  const auto& entries = rainset::dryTimeEntries();
  for (int row = 1; row <= 9; ++row) {
    cmbTime[row]->clear();
    const int n = rainset::dryTimeCount(v.DispPeriod[row - 1]);
    for (int k = 0; k < n; ++k) cmbTime[row]->addItem(entries[k].text);
  }
}

// Fills hidden and disabled boxes as well, since cmdApply_Click() reads all ten rows back.
void RainAlarmDialog::AlarmLoad(int level) {
  const SettingVars& v = vars();
  const auto& seki = level == 1 ? v.SekiAlarm1 : v.SekiAlarm2;
  const auto& ren = level == 1 ? v.RenAlarm1 : v.RenAlarm2;
  auto& sekiBox = level == 1 ? txtAlm1 : txtAlm2;
  auto& renBox = level == 1 ? txtAlmR1 : txtAlmR2;
  for (int row = 0; row < 10; ++row) {
    sekiBox[row]->setText(numberText(seki[row]));
    renBox[row]->setText(numberText(ren[row]));
  }
  const auto& colors = level == 1 ? v.Alarm1Color : v.Alarm2Color;
  const int text = (level - 1) * 2, graph = text + 1;
  // The labels hold the chosen colours and colorPreview() copies from them, so they are set first.
  lblColor[text]->setBackColor(colors[0]);
  lblColor[graph]->setBackColor(colors[1]);
  colorPreview(text);
  colorPreview(graph);
}

void RainAlarmDialog::DryTimeLoad() {
  const SettingVars& v = vars();
  for (int row = 1; row <= 9; ++row) {
    const int k = rainset::dryTimeIndex(v.DryTime[row]);
    // A time the row does not offer (its period is not longer) leaves the
    // list without a choice.
    cmbTime[row]->setCurrentIndex(k < cmbTime[row]->count() ? k : -1);
    // The stored switch states go in first and the rules after them may clear them: a stored 1
    // ends up unticked when both thresholds of the row are 0.
    chkSekiAlm[row]->setChecked(v.SekiAlarmOn[row] != 0);
    chkRenAlm[row]->setChecked(v.RenAlarmOn[row] != 0);
    SekiAlmEnable(row);
    RenAlmEnable(row);
    // Runs after RenAlmEnable(), which looks at the thresholds only. With a threshold of 20 and
    // the first list entry chosen, the switch is enabled there and then cleared and disabled here.
    cmbTime_Click(row);
  }
}

void RainAlarmDialog::colorPreview(int index) {
  // Only the even entries of lblText and the odd entries of linGraph exist; the others are null.
  if (index == 0 || index == 2)
    lblText[index]->setBackColor(lblColor[index]->backColor());
  else
    linGraph[index]->setBorderColor(lblColor[index]->backColor());
}

// ---------------------------------------------------------------- rules

bool RainAlarmDialog::nonZero(const QLineEdit* box) const {
  // Text that gives no number counts as zero, while a negative number counts as set.
  const auto v = toSingle(box->text());
  return v && *v != 0;
}

// One switch serves both levels: thresholds 0 and 30 leave it usable, 0 and 0 clear and disable
// it. Enabling does not tick it again, so the user has to do that after a threshold returns.
void RainAlarmDialog::SekiAlmEnable(int row) {
  // Row 0 does arrive here from thresholdBoxLeft(), and it has no switch.
  if (row < 1 || row > 9) return;
  if (nonZero(txtAlm1[row]) || nonZero(txtAlm2[row])) {
    chkSekiAlm[row]->setEnabled(true);
  } else {
    // Disabling alone would not be enough, because cmdApply_Click() stores the tick whether or not
    // the box is enabled.
    chkSekiAlm[row]->setChecked(false);
    chkSekiAlm[row]->setEnabled(false);
  }
}

// The same rule for the continuous switch, taken from the continuous boxes of both levels.
void RainAlarmDialog::RenAlmEnable(int row) {
  if (row < 1 || row > 9) return;
  if (nonZero(txtAlmR1[row]) || nonZero(txtAlmR2[row])) {
    chkRenAlm[row]->setEnabled(true);
  } else {
    chkRenAlm[row]->setChecked(false);
    chkRenAlm[row]->setEnabled(false);
  }
}

void RainAlarmDialog::cmbTime_Click(int row) {
  if (row < 1 || row > 9) return;
  // Without a continuous threshold the switch has to stay as RenAlmEnable() left it, cleared and
  // disabled; going on could enable it.
  if (!nonZero(txtAlmR1[row]) && !nonZero(txtAlmR2[row])) return;
  // The first list entry rules out the continuous alarm, so its switch is cleared as well as
  // disabled.
  if (cmbTime[row]->currentIndex() == 0) {
    chkRenAlm[row]->setChecked(false);
    chkRenAlm[row]->setEnabled(false);
  } else {
    chkRenAlm[row]->setEnabled(true);
  }
}

int16_t RainAlarmDialog::DryTimeGet(int row) const {
  if (row < 1 || row > 9) return 0;
  const int k = cmbTime[row]->currentIndex();
  // An index of -1, when the list has no choice, gives 0 minutes.
  if (k < 0 || k >= static_cast<int>(rainset::dryTimeEntries().size())) return 0;
  return rainset::dryTimeEntries()[k].minutes;
}

// ---------------------------------------------------------------- focus and keys

bool RainAlarmDialog::thresholdBox(QWidget* w, int* row, bool* continuous) const {
  // Finds the box by pointer across both levels. row and continuous are written only on a match,
  // so callers must check the result before using them.
  for (int r = 0; r < 10; ++r) {
    if (w == txtAlm1[r] || w == txtAlm2[r]) {
      *row = r;
      *continuous = false;
      return true;
    }
    if (w == txtAlmR1[r] || w == txtAlmR2[r]) {
      *row = r;
      *continuous = true;
      return true;
    }
  }
  return false;
}

void RainAlarmDialog::thresholdBoxLeft(QLineEdit* box) {
  int row = 0;
  bool continuous = false;
  // Edits other than the threshold boxes have no switch to update.
  if (!thresholdBox(box, &row, &continuous)) return;
  if (continuous) RenAlmEnable(row);
  else SekiAlmEnable(row);
}

// Turns a field position into its widget. The level is ignored for no-rain times, which have one
// list per row, and any other kind gives the OK button.
QWidget* RainAlarmDialog::fieldWidget(int kind, int level, int row) const {
  switch (kind) {
    case AlarmField::Cumulative: return level == 1 ? txtAlm1[row] : txtAlm2[row];
    case AlarmField::Continuous: return level == 1 ? txtAlmR1[row] : txtAlmR2[row];
    case AlarmField::DryTime: return cmbTime[row];
    default: return cmdOK;
  }
}

QWidget* RainAlarmDialog::enterTarget(QWidget* from) const {
  if (from == tbsPropaty) {
    // With the first panel disabled there is no field to enter, so the tab bar gets no target.
    if (!picPropaty[0]->isEnabled()) return nullptr;
    switch (tbsPropaty->currentIndex()) {
      // Row 1 is the first field, as the intensity box in row 0 is disabled.
      case 0: return txtAlm1[1];
      case 1: return txtAlm2[1];
      default: return cmbTime[1];
    }
  }
  AlarmField f;
  bool found = false;
  // Works back from the widget to its kind, level and row. Row 0 is left out, so its boxes end in
  // the null return below, like any widget not found.
  for (int r = 1; r <= 9 && !found; ++r) {
    for (int level : {1, 2}) {
      if (from == fieldWidget(AlarmField::Cumulative, level, r)) f = {AlarmField::Cumulative, level, r}, found = true;
      else if (from == fieldWidget(AlarmField::Continuous, level, r)) f = {AlarmField::Continuous, level, r}, found = true;
      if (found) break;
    }
    if (!found && from == cmbTime[r]) f = {AlarmField::DryTime, 1, r}, found = true;
  }
  if (!found) return nullptr;
  // The count is clamped as in AlarmRowSet(), so the rule works with the number of rows actually
  // shown.
  const AlarmField next = rainset::alarmEnterNext(f, vars().DispPeriod, std::clamp<int>(vars().DispPeriodCnt, 0, 9));
  return fieldWidget(next.kind, next.level, next.row);
}

// ---------------------------------------------------------------- tabs

void RainAlarmDialog::tbsPropaty_Click() {
  // The panel is changed first, so that focus is set with the new tab's fields in place.
  showPanel(tbsPropaty->currentIndex(), kPanelLeft, kPanelTop);
  TabFocusSet();
}

void RainAlarmDialog::TabFocusSet() { focusFirstField(tbsPropaty); }

// ---------------------------------------------------------------- colours

void RainAlarmDialog::lblColor_DblClick(int index) {
  // Only four colour labels exist, two per level.
  if (index < 0 || index > 3) return;
  // The preview follows only when pickColorInto() returns true.
  if (pickColorInto(lblColor[index])) colorPreview(index);
}

// ---------------------------------------------------------------- buttons

void RainAlarmDialog::cmdApply_Click() {
  // Leaves the settings and the saved data untouched in the read-only view.
  if (readOnly()) return;
  SettingVars& v = vars();
  // Text that gives no number leaves the stored value alone: with 30 stored, a box reading "abc"
  // keeps 30.
  auto take = [](const QLineEdit* box, float& value) {
    if (auto f = toSingle(box->text())) value = *f;
  };
  for (int row = 0; row < 10; ++row) {
    take(txtAlm1[row], v.SekiAlarm1[row]);
    take(txtAlmR1[row], v.RenAlarm1[row]);
    take(txtAlm2[row], v.SekiAlarm2[row]);
    take(txtAlmR2[row], v.RenAlarm2[row]);
  }
  // Starts at 1 because row 0 has no list and no switches.
  for (int row = 1; row <= 9; ++row) {
    v.DryTime[row] = DryTimeGet(row);
    v.SekiAlarmOn[row] = chkSekiAlm[row]->isChecked() ? 1 : 0;
    v.RenAlarmOn[row] = chkRenAlm[row]->isChecked() ? 1 : 0;
  }
  // Labels 0 and 1 belong to level 1, 2 and 3 to level 2; within a level, text comes before graph,
  // the order AlarmLoad() reads.
  v.Alarm1Color[0] = lblColor[0]->backColor();
  v.Alarm1Color[1] = lblColor[1]->backColor();
  v.Alarm2Color[0] = lblColor[2]->backColor();
  v.Alarm2Color[1] = lblColor[3]->backColor();
  // Saves only after all fields are in vars().
  SettingSave();
}

void RainAlarmDialog::cmdOK_Click() {
  // The read-only view only closes.
  if (ChangeFlag && !readOnly()) cmdApply_Click();
  // Closes in every case; an unchanged dialog is closed without saving.
  accept();
}

// Drops edits made since the last Apply, as they exist only in the widgets. What Apply has stored
// stays.
void RainAlarmDialog::cmdCancel_Click() { reject(); }

void openRainAlarmDialog(bool readOnly) { openSettingsDialog<RainAlarmDialog>(readOnly); }

}  // namespace tv
