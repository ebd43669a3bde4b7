/*
 * Lets the operator change the wind screen's settings: title and averaging time, serial port, file
 * names, graph colours and alarm sound, one pane to a tab. The constructor builds the panes, fills
 * the lists, then loads the fields from vars() and the port choices from the port object. Until
 * Apply or OK, edits live in the widgets alone; cmdApply_Click then writes them back group by
 * group, in the order display, files, port, colours. The array indices tie the steps together: a
 * file field or swatch has the same number when it is built, loaded, previewed and stored.
 */
#include "wind/wind_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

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
#include "storage/named_files.h"
#include "storage/settings_vars.h"
#include "wind/wind_setting_rules.h"

namespace tv {

namespace {

constexpr int kPaneLeft = 240, kPaneTop = 480;
// The pane has to stay inside the raised frame made in the constructor: it spans 240 to 5925
// across and 480 to 6360 down, the frame 120 to 6015 and 465 to 6405.
constexpr int kPaneWidth = 5685, kPaneHeight = 5880;
constexpr int kTextWidth = kPaneWidth - 720 - 60;
// OLE colours hold blue, green and red from the high byte down, so this is cyan. It is fixed: no
// swatch sets the bars of the print preview.
constexpr OleColor kPrintedBars = 0x00FFFF00;

// Gives 240 twips of height to each line. The text wraps only when more than one line is asked
// for, so the caller has to count the lines a long text needs.
QLabel* label(const QString& text, QWidget* parent, int left, int top, int width, int lines = 1) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(twipsRect(left, top, width, 240 * lines));
  l->setWordWrap(lines > 1);
  return l;
}
// The width runs from 'left' to 60 twips before the pane's right edge: at left 720 that is 5685 -
// 720 - 60 = 4905.
QLabel* note(const char* text, QWidget* parent, int left, int top, int lines = 1) {
  return label(QString::fromUtf8(text), parent, left, top, kPaneWidth - left - 60, lines);
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Qt makes push buttons in a dialog auto-default, so without this the Enter key could press a
  // browse button.
  b->setAutoDefault(false);
  return b;
}

// Makes an empty list to choose from, not to type in. The entries come later, from AnemoListSet.
QComboBox* list(const QString& name, QWidget* parent, int left, int top, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(false);
  c->setGeometry(twipsRect(left, top, width, 315));
  return c;
}

}  // namespace

WindOptionsDialog::WindOptionsDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmAnemoOptions"));
  setWindowTitle(caption());

  tbsOptions = new QTabBar(this);
  tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
  for (const char* t : {"表示設定", "通信設定", "ﾌｧｲﾙ指定", "色設定", "警報設定"}) tbsOptions->addTab(QString::fromUtf8(t));
  tbsOptions->setExpanding(false);
  tbsOptions->setGeometry(twipsRect(120, 120, 5895, 375));
  // Made before the panes, since Qt stacks later siblings on top: made after them, the frame would
  // cover them.
  auto* page = new QFrame(this);
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page->setGeometry(twipsRect(120, 465, 5895, 5940));

  for (int k = 0; k < 5; ++k) {
    picOptions[k] = new QWidget(this);
    picOptions[k]->setObjectName(QStringLiteral("picOptions%1").arg(k));
    // Each pane starts far to the left, out of sight. showPanel is given the visible place,
    // kPaneLeft and kPaneTop, when a tab is chosen.
    picOptions[k]->setGeometry(twipsRect(-20000, kPaneTop, kPaneWidth, kPaneHeight));
    addPanel(picOptions[k]);
  }
  buildDisplayPane();
  buildCommPane();
  buildFilePane();
  buildColorPane();
  buildSoundPane();

  addButtons(6600, &WindOptionsDialog::cmdOK_Click, &WindOptionsDialog::cmdCancel_Click,
             &WindOptionsDialog::cmdApply_Click);

  QWidget* order[] = {txtTitle,       cmbAve,         cmbPort,        cmbSpeed,       cmbDataBits,  cmbParity,
                      cmbStopBits,    txtFileName[0], chkAuto[0],     cmdDirFile[0],  txtFileName[1], chkAuto[1],
                      cmdDirFile[1],  chkAlm,         txtFileName[2], cmdDirFile[2],  txtFileName[3], cmdDirFile[3],
                      cmdOK,          cmdCancel,      cmdApply};
  // setTabOrder puts the second widget right after the first, so the pairs have to run from front
  // to back. The widgets must exist by now, including the three that addButtons makes. The colour
  // swatches are not in the chain.
  for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

  track(tbsOptions);
  // Connected after the tabs were added: QTabBar already signals a change when its first tab
  // arrives, and the panes did not exist then.
  connect(tbsOptions, &QTabBar::currentChanged, this, [this](int) { tbsOptions_Click(); });

  // Load.
  AnemoOptLayout();
  AnemoOptLoad();
  // Loading writes into tracked fields, so the change state is reset after it. Otherwise a freshly
  // opened dialog could count as edited, and OK would store it.
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

// ---------------------------------------------------------------- panes

void WindOptionsDialog::buildDisplayPane() {
  QWidget* p = picOptions[0];
  note("ここでは、風速観測画面の表示状態の設定を行います。", p, 720, 240);
  note("風速観測画面のﾀｲﾄﾙを設定します。", p, 720, 960);
  label(QStringLiteral("表示ﾀｲﾄﾙ名："), p, 1200, 1479, 1320);
  txtTitle = new QLineEdit(p);
  txtTitle->setObjectName(QStringLiteral("txtTitle"));
  txtTitle->setGeometry(twipsRect(2520, 1440, 2895, 270));
  track(txtTitle);
  note("平均風速の時間を設定します。", p, 720, 2160);
  label(QStringLiteral("平均時間："), p, 1200, 2880, 1320);
  cmbAve = list(QStringLiteral("cmbAve"), p, 2520, 2880, 1095);
  track(cmbAve);
  label(QStringLiteral("分"), p, 3720, 3000, 360);
}

void WindOptionsDialog::buildCommPane() {
  QWidget* p = picOptions[1];
  note("ここでは、風速計との通信の各種設定を行います。", p, 840, 240);
  note("  ｺﾝﾋﾟｭｰﾀのｼﾘｱﾙﾎﾟｰﾄの設定を行います。", p, 840, 1080);
  note("  風速計の通信速度の初期値は19200bps、その他は固定値で、ﾃﾞｰﾀ長8、ﾊﾟﾘﾃｨｰなし、ｽﾄｯﾌﾟﾋﾞｯﾄ1です。", p, 840, 1320, 2);
  const struct {
    const char* caption;
    const char* name;
    int top;
    QComboBox** combo;
  } rows[] = {{"接続ﾎﾟｰﾄ：", "cmbPort", 2040, &cmbPort},
              {"通信速度：", "cmbSpeed", 2520, &cmbSpeed},
              {"ﾃﾞｰﾀ長：", "cmbDataBits", 3000, &cmbDataBits},
              {"ﾊﾟﾘﾃｨﾋﾞｯﾄ：", "cmbParity", 3480, &cmbParity},
              {"ｽﾄｯﾌﾟﾋﾞｯﾄ：", "cmbStopBits", 3960, &cmbStopBits}};
  // Each row holds the address of a member pointer, and the loop stores the new list through it.
  // track comes after that store because it reads the same pointer.
  for (const auto& r : rows) {
    label(QString::fromUtf8(r.caption), p, 2040, r.top + 39, 1080);
    *r.combo = list(QString::fromLatin1(r.name), p, 3120, r.top, 1695);
    track(*r.combo);
  }
  label(QStringLiteral("bps"), p, 4920, 2610, 480);
}

void WindOptionsDialog::buildFilePane() {
  QWidget* p = picOptions[2];
  note("  ここでは、観測したﾃﾞｰﾀの保存方法の設定を行います。", p, 720, 240);
  note("  保存するﾃﾞｰﾀは平均風速を指定したﾌｧｲﾙに自動保存します。[ 自動保存を行う ] "
       "のﾁｪｯｸﾎﾞｯｸｽを無効にするとﾃﾞｰﾀの保存は行いません。",
       p, 720, 480, 3);
  note("  平均風速ﾃﾞｰﾀの保存ﾌｧｲﾙ名を指定します。", p, 720, 1320);
  note("  保存するﾃﾞｰﾀは10分平均固定で、ﾌｧｲﾙ名は指定した保存ﾃﾞｰﾀﾌｧｲﾙ名の後に日付けをつけて、1ヶ月単位で保存します。", p,
       720, 1560, 2);
  note("  ﾌｧｲﾙの最後には日界ﾃﾞｰﾀが書き込まれます。", p, 720, 1968);
  note("  保存ﾃﾞｰﾀﾌｧｲﾙ名がData.csvで測定日が2007年4月の場合、ﾌｧｲﾙ名はData0704.csvというﾌｧｲﾙ名で保存されます。", p, 720,
       2190, 2);
  note("  発生した警報を保存するﾌｧｲﾙ名を指定します。", p, 720, 3840);
  note("  ﾌｧｲﾙには発生した警報の種類とその時の風速ﾃﾞｰﾀを保存します。同じ時間に複数の警報が発生した場合でも全て保存します。", p,
       720, 4080, 3);
  const struct {
    const char* caption;
    int top;
  } rows[2] = {{"保存ﾃﾞｰﾀﾌｧｲﾙ名：", 2760}, {"保存警報ﾛｸﾞﾌｧｲﾙ名：", 4800}};
  // Index 0 is the data file and 1 the alarm log. The numbers run on in buildSoundPane, where 2
  // and 3 are the sound files, so cmdDirFile_Click can serve all four.
  for (int n = 0; n < 2; ++n) {
    const int top = rows[n].top;
    label(QString::fromUtf8(rows[n].caption), p, 480, top + 43, 1800);
    txtFileName[n] = new QLineEdit(p);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    txtFileName[n]->setGeometry(twipsRect(2280, top, 3255, 270));
    chkAuto[n] = new QCheckBox(QStringLiteral("自動保存を行う"), p);
    chkAuto[n]->setObjectName(QStringLiteral("chkAuto%1").arg(n));
    chkAuto[n]->setGeometry(twipsRect(2640, top + 480, 1800, 255));
    cmdDirFile[n] = button(QStringLiteral("参照(&D)"), QStringLiteral("cmdDirFile%1").arg(n), p);
    cmdDirFile[n]->setGeometry(twipsRect(4560, top + 360, 975, 375));
    track(txtFileName[n]);
    track(chkAuto[n]);
    track(cmdDirFile[n]);
    pairBrowseButton(cmdDirFile[n], txtFileName[n]);
    // n is captured by value, as the loop variable is gone by the time the button is clicked.
    connect(cmdDirFile[n], &QPushButton::clicked, this, [this, n] { cmdDirFile_Click(n); });
  }
}

void WindOptionsDialog::buildColorPane() {
  QWidget* p = picOptions[3];
  note("  ここでは、ｸﾞﾗﾌを表示する色の設定を行います。", p, 720, 240);
  note("  設定したい色の項目をﾀﾞﾌﾞﾙｸﾘｯｸすると色ﾊﾟﾚｯﾄが表示されますので、そこから選択してください。", p, 720, 480, 2);
  note("観測画面で表示するｸﾞﾗﾌの色設定を行います。", p, 720, 1080);
  note("観測画面で表示する風向分布の色設定を行います。", p, 720, 2280);
  note("( QM-530では使用できません。 )", p, 720, 2520);
  note("風速ｸﾞﾗﾌで表示するｸﾞﾗﾌの色設定を行います。", p, 720, 3600);
  note("ｸﾞﾗﾌ印刷の時のﾊﾞｯｸｶﾗｰの設定を行います。", p, 720, 4800);

  // Swatch i, its caption and its top.
  const struct {
    const char* caption;
    int top;
  } rows[6] = {{"ｸﾞﾗﾌ色設定：", 1440},   {"ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定：", 1800}, {"ｸﾞﾗﾌBar設定：", 3960},
               {"ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定：", 4320}, {"ドット色設定：", 3000},   {"ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定：", 5400}};
  // Even swatches colour bars or dots, odd ones a background. colorPreview relies on this parity,
  // so a new swatch has to keep to it.
  for (int i = 0; i < 6; ++i) {
    label(QString::fromUtf8(rows[i].caption), p, 1560, rows[i].top + 29, 1620);
    lblColor[i] = new ColorLabel(p);
    lblColor[i]->setObjectName(QStringLiteral("lblColor%1").arg(i));
    lblColor[i]->setGeometry(twipsRect(3240, rows[i].top, 735, 255));
    lblColor[i]->setToolTip(QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"));
    connect(lblColor[i], &ColorLabel::doubleClicked, this, [this, i] { lblColor_DblClick(i); });
  }

  // Previews: the box and the colour row of its three lines.
  const struct {
    int box, lines, left, top, width;
  } previews[4] = {{1, 0, 4560, 1320, 735}, {0, 4, 4560, 2640, 735}, {3, 2, 4440, 3840, 975}, {5, 5, 4440, 5040, 975}};
  for (const auto& pv : previews) {
    auto* box = new ColorBox(p);
    box->setObjectName(QStringLiteral("picGraph%1").arg(pv.box));
    box->setGeometry(twipsRect(pv.left, pv.top, pv.width, 735));
    picGraph[pv.box] = box;
    if (pv.lines == 4) {
      // Three thick dots over a fixed cross.
      for (const QRect& r : {QRect(60, 360, 615, 15), QRect(360, 60, 15, 615)}) {
        // The cross is made before the dots, so they lie over it. It is not kept in linBar, so a
        // new dot colour leaves it black.
        auto* cross = new LineShape(box);
        cross->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
        cross->setBorderColor(0x000000);
      }
      const QPoint dots[3] = {{180, 180}, {480, 240}, {270, 480}};
      for (int b = 0; b < 3; ++b) {
        linBar[4][b] = new LineShape(box, true);
        linBar[4][b]->setGeometry(twipsRect(dots[b].x(), dots[b].y(), 75, 75));
      }
    } else {
      for (int b = 0; b < 3; ++b) {
        auto* bar = new LineShape(box, true);
        // Three rising bars stand on a common base at 675: heights 180, 330 and 480 give tops 495,
        // 345 and 195. In a box 735 wide the step is (735 - 240) / 3 = 165, so the left edges are
        // 120, 285 and 450.
        const int height = 180 + 150 * b;
        bar->setGeometry(twipsRect(120 + (pv.width - 240) / 3 * b, 675 - height, 90, height));
        linBar[pv.lines][b] = bar;
      }
    }
    for (int b = 0; b < 3; ++b)
      linBar[pv.lines][b]->setObjectName(QStringLiteral("linBar%1_%2").arg(b + 1).arg(pv.lines));
  }
  for (LineShape* l : linBar[5]) l->setBorderColor(kPrintedBars);
}

void WindOptionsDialog::buildSoundPane() {
  QWidget* p = picOptions[4];
  note("  ここでは、風速警報の警報音の設定を行います。", p, 720, 360);
  note("警報発生時に警報音を鳴らすかを設定します。", p, 840, 1080);
  chkAlm = new QCheckBox(QStringLiteral("警報発生時に警報音を鳴らす。"), p);
  chkAlm->setObjectName(QStringLiteral("chkAlm"));
  chkAlm->setGeometry(twipsRect(1320, 1440, 3600, 255));
  track(chkAlm);
  // toggled also fires when code changes the tick, but not when setChecked leaves it as it was;
  // AnemoFileNameLoad allows for that.
  connect(chkAlm, &QCheckBox::toggled, this, [this](bool) { chkAlm_Click(); });
  note("  警報音を鳴らすWAVEﾌｧｲﾙを指定します。", p, 720, 2160);
  const struct {
    const char* caption;
    int top;
  } rows[2] = {{"1次警報WAVEﾌｧｲﾙ名：", 2760}, {"2次警報WAVEﾌｧｲﾙ名：", 3600}};
  // n is the index in the arrays shared with the file pane, so the captions, which start at 0, are
  // read at n - 2.
  for (int n = 2; n < 4; ++n) {
    const int top = rows[n - 2].top;
    label(QString::fromUtf8(rows[n - 2].caption), p, 480, top + 29, 1920);
    txtFileName[n] = new QLineEdit(p);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    txtFileName[n]->setGeometry(twipsRect(2400, top, 3135, 270));
    cmdDirFile[n] = button(QStringLiteral("参照(&D)"), QStringLiteral("cmdDirFile%1").arg(n), p);
    cmdDirFile[n]->setGeometry(twipsRect(4560, top + 360, 975, 375));
    track(txtFileName[n]);
    track(cmdDirFile[n]);
    pairBrowseButton(cmdDirFile[n], txtFileName[n]);
    connect(cmdDirFile[n], &QPushButton::clicked, this, [this, n] { cmdDirFile_Click(n); });
  }
}

// ---------------------------------------------------------------- load

SerialPort& WindOptionsDialog::port() const { return *app().AnemoComm; }

void WindOptionsDialog::AnemoOptLayout() {
  FormCenter(this, 6270, 7500);
  // The first tab became current before the signal was connected, so its pane has to be shown
  // explicitly.
  showPanel(0, kPaneLeft, kPaneTop);
}

void WindOptionsDialog::AnemoOptLoad() {
  // The lists are filled first: the loads after it select among their entries.
  AnemoListSet();
  AnemoDispLoad();
  AnemoPortLoad();
  AnemoFileNameLoad();
  AnemoColorLoad();
}

PortLists WindOptionsDialog::portLists() const { return {cmbPort, cmbSpeed, cmbDataBits, cmbParity, cmbStopBits}; }

void WindOptionsDialog::AnemoListSet() {
  portLists().fill();
  cmbAve->addItems(windset::aveTimeTexts());
  // Adding items to an empty combo box selects the first one. Clearing that keeps an averaging
  // time missing from the list from showing as the first entry, which Apply would then store.
  cmbAve->setCurrentIndex(-1);
}

void WindOptionsDialog::AnemoDispLoad() {
  const SettingVars& v = vars();
  txtTitle->setText(v.DataTitle[1]);
  // An averaging time the list does not offer leaves it without a choice.
  selectText(cmbAve, QString::number(v.AveTime));
}

// The choices shown are those of the port object, not of vars(). port() dereferences
// app().AnemoComm, so that must be set before the dialog is constructed, even for a read-only
// view.
void WindOptionsDialog::AnemoPortLoad() { portLists().load(port()); }

void WindOptionsDialog::AnemoFileNameLoad() {
  const SettingVars& v = vars();
  txtFileName[0]->setText(v.DataFile[1]);
  txtFileName[1]->setText(v.LogFile[1]);
  txtFileName[2]->setText(v.WaveFile[0]);
  txtFileName[3]->setText(v.WaveFile[1]);
  chkAuto[0]->setChecked(v.AutoSave[2] != 0);
  chkAuto[1]->setChecked(v.AutoSave[3] != 0);
  chkAlm->setChecked(v.WaveSet != 0);
  // Called directly because a new check box is unticked: with WaveSet 0, setChecked changes
  // nothing, toggled does not fire, and the sound file fields would stay enabled.
  AnemoWaveEnable(v.WaveSet != 0);
}

void WindOptionsDialog::AnemoColorLoad() {
  const SettingVars& v = vars();
  // Position i is swatch i. AnemoColorSet writes the swatches back in this same order, so both
  // have to change together or colours swap places.
  const OleColor colors[6] = {v.BarColor[1],       v.BackColor[1], v.GraphBarColor[1],
                              v.GraphBackColor[1], v.DotColor,     v.PrnBackColor[1]};
  for (int i = 0; i < 6; ++i) lblColor[i]->setBackColor(colors[i]);
  for (int i = 0; i < 6; ++i) colorPreview(i);
}

// An odd swatch paints the box of its own number, an even one the three lines of its number.
// Swatch 3 colours the background behind the bars that swatch 2 colours; swatch 4 colours the
// dots.
void WindOptionsDialog::colorPreview(int i) {
  const OleColor c = lblColor[i]->backColor();
  if (i % 2 == 1) {
    picGraph[i]->setBackColor(c);
  } else {
    for (LineShape* l : linBar[i]) l->setBorderColor(c);
  }
}

void WindOptionsDialog::AnemoWaveEnable(bool on) {
  for (int n = 2; n < 4; ++n) enableFileField(txtFileName[n], cmdDirFile[n], on);
}

void WindOptionsDialog::chkAlm_Click() { AnemoWaveEnable(chkAlm->isChecked()); }

// ---------------------------------------------------------------- focus and keys

QWidget* WindOptionsDialog::enterTarget(QWidget* from) const {
  if (from == tbsOptions) {
    // While the first pane is disabled, the tab bar leads to no field, whichever tab is current.
    if (!picOptions[0]->isEnabled()) return nullptr;
    switch (tbsOptions->currentIndex()) {
      case 0: return txtTitle;
      case 1: return cmbPort;
      case 2: return txtFileName[0];
      case 4: return chkAlm;
      // The colour tab, index 3, ends here: it has no entry field to go to.
      default: return nullptr;
    }
  }
  if (from == txtTitle) return cmbAve;
  if (from == cmbAve) return cmdOK;
  if (from == cmbPort) return cmbSpeed;
  if (from == cmbSpeed) return cmbDataBits;
  if (from == cmbDataBits) return cmbParity;
  if (from == cmbParity) return cmbStopBits;
  if (from == cmbStopBits) return cmdOK;
  if (from == txtFileName[0]) return txtFileName[1];
  if (from == txtFileName[2]) return txtFileName[3];
  if (from == txtFileName[1] || from == txtFileName[3]) return cmdOK;
  // With the alarm sound off the file fields are disabled, so the way goes straight to OK. The
  // cast gives both branches a common type, as a line edit and a button pointer have none of their
  // own.
  if (from == chkAlm) return txtFileName[2]->isEnabled() ? static_cast<QWidget*>(txtFileName[2]) : cmdOK;
  return nullptr;
}

// ---------------------------------------------------------------- tabs

void WindOptionsDialog::tbsOptions_Click() {
  showPanel(tbsOptions->currentIndex(), kPaneLeft, kPaneTop);
  AnemoPaneFocus();
}

void WindOptionsDialog::AnemoPaneFocus() { focusFirstField(tbsOptions); }

// ---------------------------------------------------------------- browse and colours

void WindOptionsDialog::cmdDirFile_Click(int i) {
  // Fields 0 and 1 name csv files, 2 and 3 wav files; other numbers would run past the fields the
  // panes build.
  if (i < 0 || i > 3) return;
  browseIntoField(txtFileName[i], i < 2 ? QStringLiteral("csv") : QStringLiteral("wav"));
}

void WindOptionsDialog::lblColor_DblClick(int i) {
  if (i < 0 || i > 5) return;
  // The preview is repainted only when pickColorInto reports true; otherwise it stays as it is.
  if (pickColorInto(lblColor[i])) colorPreview(i);
}

// ---------------------------------------------------------------- store

void WindOptionsDialog::AnemoDispSet() {
  SettingVars& v = vars();
  v.DataTitle[1] = txtTitle->text();
  // Without a choice the stored averaging time stays, so a value the list does not offer survives
  // an Apply. Choosing 10 also sets DataPrint, while other times leave DataPrint alone. An
  // observing WindObservation rebuilds its settings from vars() each tick, so a new time reaches
  // its engine with the next one.
  if (cmbAve->currentIndex() >= 0) {
    v.AveTime = static_cast<int16_t>(cmbAve->currentText().toInt());
    if (v.AveTime == 10) v.DataPrint = windset::kPrintWithTenMinutes;
  }
}

void WindOptionsDialog::AnemoFileNameSet() {
  SettingVars& v = vars();
  v.DataFile[1] = txtFileName[0]->text();
  v.LogFile[1] = txtFileName[1]->text();
  // It is handed no names, so both new ones are stored before the call.
  followNamedFilesWhenChanged();
  // Stored as exactly 1, since WindObservation::settingsFromVars compares with 1 to turn on
  // records and the alarm log.
  v.AutoSave[2] = chkAuto[0]->isChecked() ? 1 : 0;
  v.AutoSave[3] = chkAuto[1]->isChecked() ? 1 : 0;
  v.WaveFile[0] = txtFileName[2]->text();
  v.WaveFile[1] = txtFileName[3]->text();
  // On is stored as -1, the Visual Basic True; loading accepts any value but 0.
  v.WaveSet = chkAlm->isChecked() ? -1 : 0;
}

void WindOptionsDialog::AnemoPortSet() {
  SerialPort& p = port();
  const PortChoiceResult r = applyPortChoice(p, portLists());
  // The rain port follows only when the choice was not rolled back. Its values are read from the
  // wind port after the change, not from the lists, so both objects end up with what that port
  // really holds.
  if (!r.rolledBack && app().ModelCode <= MdlWind && app().RainComm) {
    // On the wind-only models both port objects name the one line.
    SerialPort& rain = *app().RainComm;
    rain.setCommPort(p.commPort());
    rain.setSettings(p.settings());
  }
  // The error is told after the ports are settled and does not stop the Apply: the colours are
  // still stored.
  if (!r.error.isEmpty()) MsgDisp(r.error, MsgIconWarn, portSettingTitle());
}

void WindOptionsDialog::AnemoColorSet() {
  SettingVars& v = vars();
  v.BarColor[1] = lblColor[0]->backColor();
  v.BackColor[1] = lblColor[1]->backColor();
  v.GraphBarColor[1] = lblColor[2]->backColor();
  v.GraphBackColor[1] = lblColor[3]->backColor();
  v.DotColor = lblColor[4]->backColor();
  v.PrnBackColor[1] = lblColor[5]->backColor();
}

// ---------------------------------------------------------------- buttons

void WindOptionsDialog::cmdApply_Click() {
  // Guards the stores themselves, so a read-only view changes nothing even if this is called
  // without going through OK.
  if (readOnly()) return;
  AnemoDispSet();
  AnemoFileNameSet();
  AnemoPortSet();
  AnemoColorSet();
}

void WindOptionsDialog::cmdOK_Click() {
  // The read-only view only closes.
  if (ChangeFlag && !readOnly()) cmdApply_Click();
  // Closes whatever the Apply met: a port error has been shown by then but does not keep the
  // dialog open.
  accept();
}

void WindOptionsDialog::cmdCancel_Click() {
  // Nothing is restored here: what an earlier Apply wrote to vars() or the port stays.
  reject();
}

void openWindOptionsDialog(bool readOnly) { openSettingsDialog<WindOptionsDialog>(readOnly); }

}  // namespace tv
