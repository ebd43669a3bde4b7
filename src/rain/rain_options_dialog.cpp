/*
 * Builds the rain options dialog and moves its values between the fields, the settings variables
 * and the rain port. The constructor creates five panels behind one tab bar, fills the choice
 * lists and then loads the stored values. Nothing is written back until Apply runs the four store
 * steps (display, files, port, colours) and then saves the settings. OK runs Apply first when
 * something changed, and closes only while SetOK holds, which the check of the observation periods
 * decides. A read-only dialog stores nothing.
 */
#include "rain/rain_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/app_state.h"
#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/form_widgets.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/port_lists.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/seams.h"
#include "rain/rain_setting_rules.h"
#include "storage/named_files.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

// Panel position and size in twips. The raised page frame covers 120 to 6060 across and 420 to
// 5400 down, so a panel from 240 to 5940 and 480 to 5340 stays inside its border.
constexpr int kOptionsPanelLeft = 240, kOptionsPanelTop = 480;
constexpr int kOptionsPanelWidth = 5700, kOptionsPanelHeight = 4860;


QGroupBox* frame(QWidget* parent) {
  auto* f = new QGroupBox(parent);
  return f;
}

// Push buttons in a Qt dialog are auto-default, so Enter could press one. Turning that off keeps
// Enter from opening a file browser.
QPushButton* button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The order matters here: the panels must exist before anything is loaded into them, and the
// change state is cleared last, after loading has touched the fields.
RainOptionsDialog::RainOptionsDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmRainOptions"));
  setWindowTitle(caption());

  tbsOptions = new QTabBar(this);
  tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
  // The tab order is also the panel order: tab k shows picOptions[k], and enterTarget picks the
  // first field by the same index. A new or moved tab must change all of these together.
  for (const char* t : {"表示設定", "通信設定", "ﾌｧｲﾙ指定", "色設定", "警報音設定"})
    tbsOptions->addTab(QString::fromUtf8(t));
  tbsOptions->setExpanding(false);
  tbsOptions->setGeometry(twipsRect(120, 60, 5940, 375));
  auto* page = new QFrame(this);
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page->setGeometry(twipsRect(120, 420, 5940, 4980));

  for (int k = 0; k < 5; ++k) {
    picOptions[k] = new QWidget(this);
    picOptions[k]->setObjectName(QStringLiteral("picOptions%1").arg(k));
    // Each panel starts far off to the left, out of sight. showPanel is later given the visible
    // position for the one that is wanted.
    picOptions[k]->setGeometry(twipsRect(-20000, kOptionsPanelTop, kOptionsPanelWidth, kOptionsPanelHeight));
    addPanel(picOptions[k]);
  }
  buildDisplayPanel();
  buildCommPanel();
  buildFilePanel();
  buildColorPanel();
  buildSoundPanel();

  addButtons(5520, &RainOptionsDialog::cmdOK_Click, &RainOptionsDialog::cmdCancel_Click,
             &RainOptionsDialog::cmdApply_Click);

  track(tbsOptions);
  // Connected only after the tabs were added, because adding the first tab already emits
  // currentChanged, at a time when no panel exists yet.
  connect(tbsOptions, &QTabBar::currentChanged, this, [this](int) { tbsOptions_Click(); });

  // Load.
  RainPanelInit();
  // Loading sets the same fields the operator edits, so Apply is disabled and ChangeFlag cleared
  // only afterwards. Otherwise OK could store settings nobody had changed.
  RainOptionLoad();
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

// ---------------------------------------------------------------- panels

void RainOptionsDialog::buildDisplayPanel() {
  // Panel 0 holds the title and the nine period lists. The choices themselves are added later by
  // RainListSet.
  QWidget* p = picOptions[0];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("ここでは、雨量観測画面の表示状態の設定を行います。"), p));

  auto* f1 = frame(p);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(wrappedNote(QStringLiteral("雨量観測画面のﾀｲﾄﾙを設定します。"), f1), 0, 0, 1, 2);
  g1->addWidget(new QLabel(QStringLiteral("表示ﾀｲﾄﾙ名："), f1), 1, 0);
  txtTitle = new QLineEdit(f1);
  txtTitle->setObjectName(QStringLiteral("txtTitle"));
  g1->addWidget(txtTitle, 1, 1);
  track(txtTitle);
  box->addWidget(f1);

  auto* f2 = frame(p);
  auto* v2 = new QVBoxLayout(f2);
  v2->setSpacing(2);
  v2->addWidget(wrappedNote(QStringLiteral("  観測する時間の種類を設定します。"), f2));
  v2->addWidget(wrappedNote(QStringLiteral("  時間設定を [ なし ] で設定すると、それ以降の設定した時間は無効とされます。"), f2));
  v2->addWidget(wrappedNote(QStringLiteral("  また、複数項目に同じ時間は設定できません。"), f2));
  auto* g2 = new QGridLayout;
  v2->addLayout(g2);
  for (int n = 0; n < 9; ++n) {
    cmbDisp[n] = namedList(QStringLiteral("cmbDisp%1").arg(n), f2);
    cmbDisp[n]->setMinimumWidth(twipsToPixels(1095));
    auto* l = new QLabel(QStringLiteral("%1：").arg(n + 1), f2);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The nine lists fill three rows column by column, each taking a label column and a list
    // column. For n = 5 the label goes to row 2, column 2 and the list to row 2, column 3.
    g2->addWidget(l, n % 3, (n / 3) * 2);
    g2->addWidget(cmbDisp[n], n % 3, (n / 3) * 2 + 1);
    track(cmbDisp[n]);
  }
  box->addWidget(f2);
  box->addStretch(1);
}

void RainOptionsDialog::buildCommPanel() {
  // Panel 1 holds the access interval and the five serial port lists. The port lists are handed on
  // as a group by portLists, which fills, loads and applies them together.
  QWidget* p = picOptions[1];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("ここでは、雨量計との通信の各種設定を行います。"), p));

  auto* f1 = frame(p);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(wrappedNote(QStringLiteral("雨量計への通信ｱｸｾｽ間隔を設定します。"), f1), 0, 0, 1, 4);
  g1->addWidget(wrappedNote(QStringLiteral("この設定時間毎に雨量計にｱｸｾｽし、雨量ﾃﾞｰﾀを受け取ります。"), f1), 1, 0, 1, 4);
  g1->addWidget(new QLabel(QStringLiteral("通信ｱｸｾｽ時間："), f1), 2, 0);
  cmbSamp = namedList(QStringLiteral("cmbSamp"), f1);
  cmbSamp->setToolTip(QStringLiteral("この機能は、只今サポートしていません。"));
  g1->addWidget(cmbSamp, 2, 1);
  g1->addWidget(new QLabel(QStringLiteral("分"), f1), 2, 2);
  g1->setColumnStretch(3, 1);
  track(cmbSamp);
  box->addWidget(f1);

  auto* f2 = frame(p);
  auto* g2 = new QGridLayout(f2);
  g2->addWidget(wrappedNote(QStringLiteral("  ｺﾝﾋﾟｭｰﾀのｼﾘｱﾙﾎﾟｰﾄの設定を行います。"), f2), 0, 0, 1, 3);
  g2->addWidget(wrappedNote(QStringLiteral("  雨量計の通信速度の初期値は19200bps、その他は固定値でﾃﾞｰﾀ長8、ﾊﾟﾘﾃｨｰなし、ｽﾄｯﾌﾟﾋﾞｯﾄ1です。"), f2), 1,
                0, 1, 3);
  cmbPort = namedList(QStringLiteral("cmbPort"), f2);
  cmbSpeed = namedList(QStringLiteral("cmbSpeed"), f2);
  cmbDataBits = namedList(QStringLiteral("cmbDataBits"), f2);
  cmbParity = namedList(QStringLiteral("cmbParity"), f2);
  cmbStopBits = namedList(QStringLiteral("cmbStopBits"), f2);
  const std::pair<const char*, QComboBox*> rows[] = {{"接続ﾎﾟｰﾄ：", cmbPort},
                                                     {"通信速度：", cmbSpeed},
                                                     {"ﾃﾞｰﾀ長：", cmbDataBits},
                                                     {"ﾊﾟﾘﾃｨﾋﾞｯﾄ：", cmbParity},
                                                     {"ｽﾄｯﾌﾟﾋﾞｯﾄ：", cmbStopBits}};
  // Rows 0 and 1 of the grid are taken by the two notes, so the lists start at row 2.
  int r = 2;
  for (const auto& [label, combo] : rows) {
    g2->addWidget(new QLabel(QString::fromUtf8(label), f2), r, 0);
    combo->setMinimumWidth(twipsToPixels(1215));
    g2->addWidget(combo, r++, 1);
    track(combo);
  }
  g2->setColumnStretch(2, 1);
  box->addWidget(f2);
  box->addStretch(1);
}

void RainOptionsDialog::buildFilePanel() {
  // Panel 2 makes entries 0 and 1 of the file arrays, the data file and the alarm log. Entries 2
  // and 3 of the same arrays are made by buildSoundPanel, so both panels share one browse handler.
  QWidget* p = picOptions[2];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、観測したﾃﾞｰﾀの保存方法の設定を行います。"), p));
  box->addWidget(wrappedNote(QStringLiteral("  保存するﾃﾞｰﾀは毎時間の積算雨量を指定したﾌｧｲﾙに自動保存します。[ 自動保存を行う ] "
                                     "のﾁｪｯｸﾎﾞｯｸｽを無効にするとﾃﾞｰﾀの保存は行いません。"),
                      p));
  const QString texts[2][2] = {
      {QStringLiteral("  1時間積算雨量ﾃﾞｰﾀの保存ﾌｧｲﾙ名を指定します。"),
       QStringLiteral("  観測時間に [ 1時間 ] 設定がなくてもﾌｧｲﾙに保存するﾃﾞｰﾀは1時間毎で保存を行います。")},
      {QStringLiteral("  発生した警報を保存するﾌｧｲﾙ名を指定します。"),
       QStringLiteral("  ﾌｧｲﾙには1時間毎に発生した警報の種類とその時の雨量ﾃﾞｰﾀを保存します。"
                      "同じ時間に複数の警報が発生した場合でも全て保存します。")}};
  const QString labels[2] = {QStringLiteral("保存ﾃﾞｰﾀﾌｧｲﾙ名："), QStringLiteral("保存警報ﾛｸﾞﾌｧｲﾙ名：")};
  for (int n = 0; n < 2; ++n) {
    auto* f = frame(p);
    auto* g = new QGridLayout(f);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(1);
    g->addWidget(wrappedNote(texts[n][0], f), 0, 0, 1, 2);
    g->addWidget(wrappedNote(texts[n][1], f), 1, 0, 1, 2);
    g->addWidget(new QLabel(labels[n], f), 2, 0, 1, 2);
    txtFileName[n] = new QLineEdit(f);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    cmdDirFile[n] = button(QStringLiteral("参照(&D)"), f);
    cmdDirFile[n]->setObjectName(QStringLiteral("cmdDirFile%1").arg(n));
    g->addWidget(txtFileName[n], 3, 0);
    g->addWidget(cmdDirFile[n], 3, 1);
    chkAuto[n] = new QCheckBox(QStringLiteral("自動保存を行う"), f);
    chkAuto[n]->setObjectName(QStringLiteral("chkAuto%1").arg(n));
    g->addWidget(chkAuto[n], 4, 0, 1, 2);
    track(txtFileName[n]);
    track(cmdDirFile[n]);
    pairBrowseButton(cmdDirFile[n], txtFileName[n]);
    track(chkAuto[n]);
    // The index is captured by value: the handler runs long after the loop variable is gone.
    connect(cmdDirFile[n], &QPushButton::clicked, this, [this, n] { cmdDirFile_Click(n); });
    box->addWidget(f);
  }
  box->addStretch(1);
}

void RainOptionsDialog::buildColorPanel() {
  // Panel 3 has three groups: observation screen, rain graph and printed graph. Each shows a small
  // sample of three bars that colorPreview repaints.
  QWidget* p = picOptions[3];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(4);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、ｸﾞﾗﾌを表示する色の設定を行います。"), p));
  const QString heads[3] = {QStringLiteral("観測画面で表示するｸﾞﾗﾌの色設定を行います。"),
                            QStringLiteral("雨量ｸﾞﾗﾌで表示するｸﾞﾗﾌの色設定を行います。"),
                            QStringLiteral("ｸﾞﾗﾌ印刷の時のﾊﾞｯｸｶﾗｰの設定を行います。")};
  // Creates label n and stores it in lblColor before returning it for the layout. A double-click
  // passes that same n to lblColor_DblClick.
  auto makeColor = [this](int n, QWidget* parent) {
    lblColor[n] = new ColorLabel(parent);
    lblColor[n]->setObjectName(QStringLiteral("lblColor%1").arg(n));
    lblColor[n]->setToolTip(colorFieldTip());
    lblColor[n]->setFixedSize(twipsToPixels(855), twipsToPixels(285));
    connect(lblColor[n], &ColorLabel::doubleClicked, this, [this, n] { lblColor_DblClick(n); });
    return lblColor[n];
  };
  for (int k = 0; k < 3; ++k) {
    auto* f = frame(p);
    auto* g = new QGridLayout(f);
    g->setVerticalSpacing(2);
    g->addWidget(wrappedNote(heads[k], f), 0, 0, 1, 3);
    // Backgrounds take the even indices and bars the odd ones: group 0 uses 0 and 1, group 1 uses
    // 2 and 3. The printed graph has only background 4, so there is no label 5. picGraph uses the
    // background index too, which leaves its entries 1 and 3 null.
    const int back = 2 * k;
    g->addWidget(new QLabel(QStringLiteral("ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："), f), 1, 0);
    g->addWidget(makeColor(back, f), 1, 1);
    if (k < 2) {
      g->addWidget(new QLabel(QStringLiteral("ｸﾞﾗﾌBar設定："), f), 2, 0);
      g->addWidget(makeColor(back + 1, f), 2, 1);
    }
    picGraph[back] = new ColorBox(f);
    picGraph[back]->setObjectName(QStringLiteral("picGraph%1").arg(back));
    picGraph[back]->setFixedSize(twipsToPixels(1455), twipsToPixels(555));
    for (int b = 0; b < 3; ++b) {
      const int idx = 3 * k + b;
      linBar[idx] = new LineShape(picGraph[back], true);
      linBar[idx]->setObjectName(QStringLiteral("linBar%1").arg(idx));
      // The bars grow to the right and share a base line at 495: heights 150, 270 and 390 give
      // tops at 345, 225 and 105, inside a box 555 high.
      const int height = 150 + 120 * b;
      linBar[idx]->setGeometry(twipsRect(240 + 420 * b, 495 - height, 120, height));
      // The printed graph's bars keep their design colour.
      linBar[idx]->setBorderColor(0x000000);
    }
    g->addWidget(picGraph[back], 1, 2, 2, 1, Qt::AlignRight);
    g->setColumnStretch(2, 1);
    box->addWidget(f);
  }
  box->addWidget(wrappedNote(QStringLiteral("  設定したい色の項目をﾀﾞﾌﾞﾙｸﾘｯｸすると色ﾊﾟﾚｯﾄが表示されますので、そこから選択してください。"), p));
  box->addStretch(1);
}

void RainOptionsDialog::buildSoundPanel() {
  // Panel 4 holds the sound switch and the two sound files, which are usable only while the switch
  // is on.
  QWidget* p = picOptions[4];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、雨量警報の警報音の設定を行います。"), p));
  auto* f1 = frame(p);
  auto* v1 = new QVBoxLayout(f1);
  v1->addWidget(wrappedNote(QStringLiteral("警報発生時に警報音を鳴らすかを設定します。"), f1));
  chkAlm = new QCheckBox(QStringLiteral("警報発生時に警報音を鳴らす。"), f1);
  chkAlm->setObjectName(QStringLiteral("chkAlm"));
  v1->addWidget(chkAlm);
  track(chkAlm);
  connect(chkAlm, &QCheckBox::toggled, this, [this](bool) { chkAlm_Click(); });
  box->addWidget(f1);

  auto* f2 = frame(p);
  auto* g = new QGridLayout(f2);
  g->addWidget(wrappedNote(QStringLiteral("  警報音を鳴らすWAVEﾌｧｲﾙを指定します。"), f2), 0, 0, 1, 2);
  const QString labels[2] = {QStringLiteral("1次警報WAVEﾌｧｲﾙ名："), QStringLiteral("2次警報WAVEﾌｧｲﾙ名：")};
  for (int n = 2; n < 4; ++n) {
    // Each file takes two rows, a label and below it the field with its button: n = 2 uses rows 1
    // and 2, n = 3 uses rows 3 and 4.
    const int r = 1 + (n - 2) * 2;
    g->addWidget(new QLabel(labels[n - 2], f2), r, 0, 1, 2);
    txtFileName[n] = new QLineEdit(f2);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    cmdDirFile[n] = button(QStringLiteral("参照(&D)"), f2);
    cmdDirFile[n]->setObjectName(QStringLiteral("cmdDirFile%1").arg(n));
    g->addWidget(txtFileName[n], r + 1, 0);
    g->addWidget(cmdDirFile[n], r + 1, 1);
    track(txtFileName[n]);
    track(cmdDirFile[n]);
    pairBrowseButton(cmdDirFile[n], txtFileName[n]);
    connect(cmdDirFile[n], &QPushButton::clicked, this, [this, n] { cmdDirFile_Click(n); });
  }
  box->addWidget(f2);
  box->addStretch(1);
}

// ---------------------------------------------------------------- load

SerialPort& RainOptionsDialog::port() const { return *app().RainComm; }

// Centres the form and brings the first panel into view, matching the tab that is current at the
// start.
void RainOptionsDialog::RainPanelInit() {
  FormCenter(this, 6270, 6420);
  showPanel(0, kOptionsPanelLeft, kOptionsPanelTop);
}

// The lists must be filled first, because the display and port steps select entries in them.
void RainOptionsDialog::RainOptionLoad() {
  RainListSet();
  RainDispLoad();
  RainPortLoad();
  RainFileLoad();
  RainColorLoad();
}

// Groups the five port lists for the shared port helpers. It is built anew at each call from the
// current pointers, so it is of use only once buildCommPanel has run.
PortLists RainOptionsDialog::portLists() const { return {cmbPort, cmbSpeed, cmbDataBits, cmbParity, cmbStopBits}; }

void RainOptionsDialog::RainListSet() {
  portLists().fill();
  cmbSamp->addItem(QStringLiteral("1"));
  // Adding the first item to an empty combo box selects it. The choice is cleared so that
  // RainDispLoad decides it from the stored interval.
  cmbSamp->setCurrentIndex(-1);
  for (QComboBox* c : cmbDisp) c->addItems(rainset::periodChoiceTexts());
}

void RainOptionsDialog::RainDispLoad() {
  const SettingVars& v = vars();
  // SampTime is kept in seconds and the list shows minutes, so 60 selects "1". RainDispSet
  // multiplies by 60 again when storing.
  selectText(cmbSamp, QString::number(v.SampTime / 60));
  txtTitle->setText(v.DataTitle[0]);
  for (int n = 0; n < 9; ++n) cmbDisp[n]->setCurrentIndex(rainset::periodChoiceIndex(v.DispPeriod[n]));
  SetOK = true;
}

// The lists are loaded from the port object itself, not from the settings variables.
void RainOptionsDialog::RainPortLoad() { portLists().load(port()); }

void RainOptionsDialog::RainFileLoad() {
  const SettingVars& v = vars();
  txtFileName[0]->setText(v.DataFile[0]);
  txtFileName[1]->setText(v.LogFile[0]);
  chkAuto[0]->setChecked(v.AutoSave[0] != 0);
  chkAuto[1]->setChecked(v.AutoSave[1] != 0);
  txtFileName[2]->setText(v.WaveFile[0]);
  txtFileName[3]->setText(v.WaveFile[1]);
  chkAlm->setChecked(v.WaveSet != 0);
  // Called directly because toggled is emitted only on a change: a new check box is already off,
  // so setting it off for WaveSet = 0 would leave the file fields enabled.
  WaveFileEnable(v.WaveSet != 0);
}

void RainOptionsDialog::RainColorLoad() {
  const SettingVars& v = vars();
  // The order of this array is the index order of lblColor. RainColorSet stores by the same order,
  // so the two must be changed together.
  const OleColor colors[5] = {v.BackColor[0], v.BarColor[0], v.GraphBackColor[0], v.GraphBarColor[0],
                              v.PrnBackColor[0]};
  for (int n = 0; n < 5; ++n) lblColor[n]->setBackColor(colors[n]);
  // The previews read their colours from the labels, so they come after all labels are set.
  for (int n = 0; n < 4; ++n) colorPreview(n);
  colorPreview(4);
}

// Repaints the part of a sample that shows colour n. Labels 1 and 3 colour the bars of their group
// (0 to 2 and 3 to 5); the even ones colour the box with the same index. Bars 6 to 8 belong to the
// printed sample and are not touched.
void RainOptionsDialog::colorPreview(int n) {
  const OleColor c = lblColor[n]->backColor();
  if (n == 1)
    for (int b = 0; b < 3; ++b) linBar[b]->setBorderColor(c);
  else if (n == 3)
    for (int b = 3; b < 6; ++b) linBar[b]->setBorderColor(c);
  else
    picGraph[n]->setBackColor(c);
}

void RainOptionsDialog::WaveFileEnable(bool on) {
  for (int n = 2; n < 4; ++n) enableFileField(txtFileName[n], cmdDirFile[n], on);
}

void RainOptionsDialog::chkAlm_Click() { WaveFileEnable(chkAlm->isChecked()); }

// ---------------------------------------------------------------- focus and keys

QWidget* RainOptionsDialog::enterTarget(QWidget* from) const {
  // Gives the field that follows 'from', or null where this dialog names none. From the tab bar it
  // is the first field of the current tab; the colour tab has no such field and gives null.
  if (from == tbsOptions) {
    if (!picOptions[0]->isEnabled()) return nullptr;
    switch (tbsOptions->currentIndex()) {
      case 0: return txtTitle;
      case 1: return cmbSamp;
      case 2: return txtFileName[0];
      case 4: return chkAlm;
      default: return nullptr;
    }
  }
  if (from == txtTitle) return cmbDisp[0];
  // Stops at 7 because each list leads to the next one; the ninth leads to OK.
  for (int n = 0; n < 8; ++n)
    if (from == cmbDisp[n]) return cmbDisp[n + 1];
  if (from == cmbDisp[8]) return cmdOK;
  if (from == cmbSamp) return cmbPort;
  if (from == cmbPort) return cmbSpeed;
  if (from == cmbSpeed) return cmbDataBits;
  if (from == cmbDataBits) return cmbParity;
  if (from == cmbParity) return cmbStopBits;
  if (from == cmbStopBits) return cmdOK;
  if (from == txtFileName[0]) return txtFileName[1];
  // Only the data file name leads on to another name. The alarm log name and both sound file names
  // go to OK.
  for (int n = 1; n < 4; ++n)
    if (from == txtFileName[n]) return cmdOK;
  return nullptr;
}

// ---------------------------------------------------------------- tabs

void RainOptionsDialog::tbsOptions_Click() {
  // The panel is switched before the focus is set, so the focus goes to a field that is in view.
  showPanel(tbsOptions->currentIndex(), kOptionsPanelLeft, kOptionsPanelTop);
  TabFocusSet();
}

void RainOptionsDialog::TabFocusSet() { focusFirstField(tbsOptions); }

// ---------------------------------------------------------------- browse and colours

void RainOptionsDialog::cmdDirFile_Click(int n) {
  if (n < 0 || n > 3) return;
  // Entries 0 and 1 are the data file and the alarm log (csv), 2 and 3 the sounds (wav).
  browseIntoField(txtFileName[n], n < 2 ? QStringLiteral("csv") : QStringLiteral("wav"));
}

void RainOptionsDialog::lblColor_DblClick(int n) {
  if (n < 0 || n > 4) return;
  // The sample is repainted only when a colour was taken. The settings variables keep the old
  // colour until RainColorSet.
  if (pickColorInto(lblColor[n])) colorPreview(n);
}

// ---------------------------------------------------------------- store

void RainOptionsDialog::RainDispSet() {
  // The first period is never none; switched before the check so that the
  // periods stored are the ones checked.
  if (cmbDisp[0]->currentIndex() <= 0) cmbDisp[0]->setCurrentIndex(1);
  std::array<int, 9> choice{};
  // A list without a selection has index -1 and is counted as 0, the entry for none.
  for (int n = 0; n < 9; ++n) choice[n] = std::max(0, cmbDisp[n]->currentIndex());
  // The check comes before the first assignment, so a refused choice leaves the title, the
  // interval and the periods as they were. SetOK = false then keeps OK from closing the dialog.
  if (!rainset::periodsDistinct(choice)) {
    MsgDisp(QStringLiteral("同じ時間は設定できません"), MsgIconStop, QStringLiteral("時間設定"));
    SetOK = false;
    return;
  }
  SetOK = true;
  SettingVars& v = vars();
  // Without a selected interval the stored one is kept, rather than being overwritten by 0 from an
  // empty text.
  if (cmbSamp->currentIndex() >= 0) v.SampTime = static_cast<int16_t>(cmbSamp->currentText().toInt() * 60);
  v.DataTitle[0] = txtTitle->text();
  rainset::storePeriods(choice, v);
}

void RainOptionsDialog::RainFileSet() {
  SettingVars& v = vars();
  v.DataFile[0] = txtFileName[0]->text();
  v.LogFile[0] = txtFileName[1]->text();
  // Called once both new names are in the settings variables.
  followNamedFilesWhenChanged();
  v.AutoSave[0] = chkAuto[0]->isChecked() ? 1 : 0;
  v.AutoSave[1] = chkAuto[1]->isChecked() ? 1 : 0;
  // The sound names are stored even while the sound is off, so they are still there when it is
  // switched on again.
  v.WaveFile[0] = txtFileName[2]->text();
  v.WaveFile[1] = txtFileName[3]->text();
  // On is stored as -1 here but as 1 for AutoSave. RainFileLoad compares both with 0, so either
  // value reads as on.
  v.WaveSet = chkAlm->isChecked() ? -1 : 0;
}

void RainOptionsDialog::RainPortSet() {
  // The choice goes to the port object. An error is shown to the operator but leaves SetOK alone,
  // as that flag speaks only for the display settings.
  const PortChoiceResult r = applyPortChoice(port(), portLists());
  if (!r.error.isEmpty()) MsgDisp(r.error, MsgIconWarn, portSettingTitle());
}

void RainOptionsDialog::RainColorSet() {
  SettingVars& v = vars();
  v.BackColor[0] = lblColor[0]->backColor();
  v.BarColor[0] = lblColor[1]->backColor();
  v.GraphBackColor[0] = lblColor[2]->backColor();
  v.GraphBarColor[0] = lblColor[3]->backColor();
  v.PrnBackColor[0] = lblColor[4]->backColor();
}

// ---------------------------------------------------------------- buttons

void RainOptionsDialog::cmdApply_Click() {
  // The display step runs first and sets SetOK for cmdOK_Click. Its refusal does not stop the
  // other three steps, whose values are still stored. Saving comes last so that it takes in what
  // all of them stored.
  if (readOnly()) return;
  RainDispSet();
  RainFileSet();
  RainPortSet();
  RainColorSet();
  SettingSave();
}

void RainOptionsDialog::cmdOK_Click() {
  // The read-only view only closes.
  if (readOnly()) {
    // Closes before SetOK or ChangeFlag is looked at, so nothing can hold a read-only dialog open.
    accept();
    return;
  }
  // Without a change nothing is stored, and SetOK keeps its last value, which is true after
  // loading.
  if (ChangeFlag) cmdApply_Click();
  if (SetOK) accept();
}

// Drops only what is still in the fields. Values stored by an earlier Apply stay in force.
void RainOptionsDialog::cmdCancel_Click() { reject(); }

void openRainOptionsDialog(bool readOnly) { openSettingsDialog<RainOptionsDialog>(readOnly); }

}  // namespace tv
