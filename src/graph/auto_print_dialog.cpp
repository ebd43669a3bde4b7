// The automatic printing settings dialog.
#include "graph/auto_print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

// Makes a child label placed in twips, owned by its parent. Word wrap is on for the long
// explanations, whose callers pass a height of 900; the default of 255 is meant for a single line.
QLabel* text(QWidget* parent, const QString& s, int left, int top, int width, int height = 255) {
  auto* l = new QLabel(s, parent);
  l->setWordWrap(true);
  placeTwips(l, left, top, width, height);
  return l;
}
}  // namespace

AutoPrintDialog::AutoPrintDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmAutoPrint"));
  setWindowTitle(caption());
  // A kind outside 0 to 2 is pulled to the nearest end, so -1 shows the rain page and 5 shows
  // both; the visibility tests below then always match exactly one strip.
  const int kind = std::clamp<int>(app().PrnPageKind, 0, 2);

  // Tab strips: rain only, wind only, both.
  const QString rainTab = QStringLiteral("雨量印刷設定"), windTab = QStringLiteral("風速印刷設定");
  // Strip i serves page kind i: strip 0 skips the wind tab, strip 1 skips the rain tab, strip 2
  // gets both. On strip 2 the tab index equals the index in picPrint, which tbsPrint_Click relies
  // on.
  for (int i = 0; i < 3; ++i) {
    tbsPrint[i] = new QTabBar(this);
    tbsPrint[i]->setObjectName(QStringLiteral("tbsPrint%1").arg(i));
    if (i != 1) tbsPrint[i]->addTab(rainTab);
    if (i != 0) tbsPrint[i]->addTab(windTab);
    placeTwips(tbsPrint[i], 120, 120, 5055, 360);
    tbsPrint[i]->setVisible(i == kind);
    // Connected after the tabs are added: the first addTab makes a tab current and emits
    // currentChanged, which on strip 2 would reach tbsPrint_Click while the picPrint pointers are
    // still null.
    connect(tbsPrint[i], &QTabBar::currentChanged, this, [this, i] { tbsPrint_Click(i); });
  }

  // Rain page.
  QWidget* rain = picPrint[0] = new QWidget(this);
  rain->setObjectName(QStringLiteral("picPrint0"));
  placeTwips(rain, 240, 480, 4815, 3735);
  text(rain, QStringLiteral("ここでは、雨量ｸﾞﾗﾌの自動印刷の設定を行います。"), 120, 120, 4575);
  text(rain, QStringLiteral("自動印刷の方法を設定します。"), 120, 480, 4575);
  auto* autoGroup = new QButtonGroup(rain);
  optAutoOff = new QRadioButton(QStringLiteral("自動印刷を行わない。"), rain);
  optAutoOff->setObjectName(QStringLiteral("optAutoOff"));
  placeTwips(optAutoOff, 360, 840, 3000, 255);
  optAutoOn = new QRadioButton(QStringLiteral("自動印刷を行う。"), rain);
  optAutoOn->setObjectName(QStringLiteral("optAutoOn"));
  placeTwips(optAutoOn, 360, 1200, 3000, 255);
  autoGroup->addButton(optAutoOff);
  autoGroup->addButton(optAutoOn);
  chkDatePrint = new QCheckBox(QStringLiteral("日報印刷を行う。"), rain);
  chkDatePrint->setObjectName(QStringLiteral("chkDatePrint"));
  placeTwips(chkDatePrint, 600, 1680, 3000, 255);
  lblTaitle[0] = text(rain, QStringLiteral("毎日"), 840, 2040, 960);
  cmbDate = new QComboBox(rain);
  cmbDate->setObjectName(QStringLiteral("cmbDate"));
  placeTwips(cmbDate, 1920, 2000, 855, 300);
  lblTani[0] = text(rain, QStringLiteral("時"), 2880, 2040, 360);
  chkMonthPrint = new QCheckBox(QStringLiteral("月報印刷を行う。"), rain);
  chkMonthPrint->setObjectName(QStringLiteral("chkMonthPrint"));
  placeTwips(chkMonthPrint, 600, 2640, 3000, 255);
  lblTaitle[1] = text(rain, QStringLiteral("毎月１日"), 840, 3000, 960);
  cmbMonth = new QComboBox(rain);
  cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
  placeTwips(cmbMonth, 1920, 2960, 855, 300);
  lblTani[1] = text(rain, QStringLiteral("時"), 2880, 3000, 360);
  addPanel(rain);

  // Wind page.
  QWidget* wind = picPrint[1] = new QWidget(this);
  wind->setObjectName(QStringLiteral("picPrint1"));
  placeTwips(wind, 240, 480, 4815, 3735);
  text(wind, QStringLiteral("ここでは、風速ｸﾞﾗﾌの印刷の設定を行います。"), 120, 120, 4575);
  text(wind, QStringLiteral("  平均風速が1分、5分の時のﾃﾞｰﾀ印刷方法を設定します。"), 120, 480, 4575);
  auto* anemoGroup = new QButtonGroup(wind);
  optAnemoPrint[0] = new QRadioButton(QStringLiteral("10分毎のﾃﾞｰﾀを印刷する。"), wind);
  optAnemoPrint[1] = new QRadioButton(QStringLiteral("全ﾃﾞｰﾀを印刷する。"), wind);
  for (int i = 0; i < 2; ++i) {
    optAnemoPrint[i]->setObjectName(QStringLiteral("optAnemoPrint%1").arg(i));
    placeTwips(optAnemoPrint[i], 360, 840 + 360 * i, 3600, 255);
    anemoGroup->addButton(optAnemoPrint[i]);
    // Uses clicked, which setChecked does not emit, so loading the settings does not run this
    // handler, unlike the on/off options below.
    connect(optAnemoPrint[i], &QRadioButton::clicked, this, [this, i] { optAnemoPrint_Click(i); });
  }
  text(wind,
       QStringLiteral("  平均風速が10分の場合、1日分の全ﾃﾞｰﾀを印刷してもA4、1枚で印刷出来ますが、平均風速が1分、5分の場合、"
                      "全ﾃﾞｰﾀを印刷するとA4、1枚に入りきりません。"),
       120, 1680, 4575, 900);
  text(wind,
       QStringLiteral("  「10分毎のﾃﾞｰﾀを印刷する。」を選択すると、10分毎にﾃﾞｰﾀを間引いて印刷し、A4、1枚に印刷する事が出来ます。"),
       120, 2640, 4575, 900);
  addPanel(wind);

  // The rain page lies in front until a tab is chosen.
  rain->setVisible(kind == 0 || kind == 2);
  wind->setVisible(kind == 1 || kind == 2);
  // Both pages have the same position and size, so stacking alone decides which one is seen. The
  // wind page was created later and would otherwise cover the rain page.
  if (kind == 2) wind->lower();

  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdApply = new QPushButton(QStringLiteral("適用(&A)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  placeTwips(cmdOK, 1200, 4560, 1095, 375);
  placeTwips(cmdCancel, 2520, 4560, 1095, 375);
  placeTwips(cmdApply, 3840, 4560, 1095, 375);
  // Push buttons in a QDialog are auto-default, so Enter could press one of them; that is switched
  // off here.
  for (QPushButton* b : {cmdOK, cmdCancel, cmdApply}) b->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  // toggled also fires for setChecked and for the button being switched off, hence the test of on:
  // of the two handlers only that of the newly chosen option runs.
  connect(optAutoOn, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optAutoOn_Click();
  });
  connect(optAutoOff, &QRadioButton::toggled, this, [this](bool on) {
    if (on) optAutoOff_Click();
  });

  FormCenter(this, 5415, 5460);
  // The lists must be filled before the load, because an index set on an empty combo box selects
  // nothing. The load also runs handlers that call markChanged, so Apply is disabled last and the
  // dialog opens with nothing to apply.
  AutoPrintListSet();
  AutoPrintLoad();
  cmdApply->setEnabled(false);
}

// Fills both lists with 0 to 23 in order, so an item's index is the hour itself; AutoPrintLoad and
// AutoPrintSet pass indexes as hours without converting.
void AutoPrintDialog::AutoPrintListSet() {
  for (QComboBox* c : {cmbDate, cmbMonth})
    for (int h = 0; h < 24; ++h) c->addItem(QString::number(h));
  // A combo box selects its first item when it is filled. Going back to -1 leaves the hour blank
  // instead of showing 0, and -1 is also the stored value for no report.
  cmbDate->setCurrentIndex(-1);
  cmbMonth->setCurrentIndex(-1);
}

// Brings the stored settings into the controls. An hour outside 0 to 23 leaves its box unticked
// and its list blank. With automatic printing off, the stored hours are not shown at all.
void AutoPrintDialog::AutoPrintLoad() {
  const SettingVars& v = vars();
  if (v.AutoPrint != 0) {
    optAutoOn->setChecked(true);
    optAutoOn_Click();
    if (v.PrnDate >= 0 && v.PrnDate < 24) {
      chkDatePrint->setChecked(true);
      cmbDate->setCurrentIndex(v.PrnDate);
    }
    if (v.PrnMonth >= 0 && v.PrnMonth < 24) {
      chkMonthPrint->setChecked(true);
      cmbMonth->setCurrentIndex(v.PrnMonth);
    }
  } else {
    optAutoOff->setChecked(true);
    optAutoOff_Click();
  }
  optAnemoPrint[0]->setChecked(true);
  // With a 10-minute average the option to print all records is disabled and the first one stays
  // chosen. Otherwise a DataPrint other than 10 means all records: AveTime 1 with DataPrint 1
  // picks the second option, AveTime 5 with DataPrint 10 keeps the first.
  if (v.AveTime == 10) optAnemoPrint[1]->setEnabled(false);
  else if (v.DataPrint != 10) optAnemoPrint[1]->setChecked(true);
}

void AutoPrintDialog::AutoPrintEnable(bool flag) {
  DatePrintEnable(flag);
  MonthPrintEnable(flag);
}

void AutoPrintDialog::DatePrintEnable(bool flag) {
  // The casts give the braced list one element type; the loop cannot deduce it from mixed widget
  // pointers.
  for (QWidget* w : {static_cast<QWidget*>(chkDatePrint), static_cast<QWidget*>(cmbDate),
                     static_cast<QWidget*>(lblTaitle[0]), static_cast<QWidget*>(lblTani[0])})
    w->setEnabled(flag);
}

void AutoPrintDialog::MonthPrintEnable(bool flag) {
  for (QWidget* w : {static_cast<QWidget*>(chkMonthPrint), static_cast<QWidget*>(cmbMonth),
                     static_cast<QWidget*>(lblTaitle[1]), static_cast<QWidget*>(lblTani[1])})
    w->setEnabled(flag);
}

void AutoPrintDialog::optAutoOn_Click() {
  AutoPrintEnable(true);
  markChanged();
}

void AutoPrintDialog::optAutoOff_Click() {
  AutoPrintEnable(false);
  markChanged();
}

void AutoPrintDialog::optAnemoPrint_Click(int) { markChanged(); }

// Only strip 2 has two tabs to switch between. The chosen page is moved to its place and raised,
// while the other is pushed far off to the left instead of being hidden, so both stay visible
// widgets.
void AutoPrintDialog::tbsPrint_Click(int index) {
  if (index != 2) return;
  const int selected = tbsPrint[2]->currentIndex();
  for (int i = 0; i < 2; ++i) {
    if (i == selected) {
      picPrint[i]->move(twipsToPixels(240), twipsToPixels(480));
      picPrint[i]->raise();
    } else {
      picPrint[i]->move(twipsToPixels(-20000), picPrint[i]->y());
    }
  }
}

// Writes the controls into the shared settings, the reverse of AutoPrintLoad. Both hours start as
// -1, so switching automatic printing off drops them even when their boxes are ticked. A ticked
// box with no hour chosen also stores -1, which means no report.
void AutoPrintDialog::AutoPrintSet() {
  SettingVars& v = vars();
  const bool on = optAutoOn->isChecked();
  v.AutoPrint = on ? -1 : 0;
  v.PrnDate = -1;
  v.PrnMonth = -1;
  if (on) {
    if (chkDatePrint->isChecked()) v.PrnDate = static_cast<int16_t>(cmbDate->currentIndex());
    if (chkMonthPrint->isChecked()) v.PrnMonth = static_cast<int16_t>(cmbMonth->currentIndex());
  }
  // Stores 10 for thinned records, otherwise the averaging time: all records at AveTime 5 store 5,
  // which the load recognises as not 10.
  v.DataPrint = optAnemoPrint[0]->isChecked() ? 10 : v.AveTime;
}

// SettingSave is given no values, so the shared settings have to be updated before it is called.
void AutoPrintDialog::cmdApply_Click() {
  AutoPrintSet();
  SettingSave();
}

void AutoPrintDialog::cmdOK_Click() {
  // A read-only view leaves the settings as they are.
  if (!readOnly()) cmdApply_Click();
  accept();
}

// Edits reach the shared settings only through AutoPrintSet, so closing here drops them; what
// Apply has already stored stays.
void AutoPrintDialog::cmdCancel_Click() { reject(); }

void openAutoPrintDialog(bool readOnly) {
  if (readOnly) openAutoPrintView(AutoPrintDialog::caption());
  else openAutoPrintView(QString());
}

// The dialog lives on the stack for the length of the modal call, so the read-only state must be
// set before exec. Without a main frame it opens with no parent.
void openAutoPrintView(const QString& caption) {
  Frame* f = frame();
  AutoPrintDialog dlg(f ? f->dialogParent() : nullptr);
  if (!caption.isEmpty()) dlg.setReadOnlyView(caption);
  modalSeam().exec(dlg);
}

}  // namespace tv
