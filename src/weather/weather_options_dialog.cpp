/*
 * Builds the tabbed settings dialog of the combined rain and wind screen and carries values
 * between the shared settings and its fields. The constructor creates the panes first and fills
 * them through OptLoadAll afterwards, because the loads write straight into widgets the build
 * methods made. An edit stays in the widgets until cmdApply_Click, pressed directly or reached
 * through cmdOK_Click, runs the store methods and then SettingSave. Widgets and settings are
 * matched by array position, so file fields 0 to 5 and colour fields 0 to 10 must mean the same in
 * the build, load, preview and store methods. ChangeFlag decides whether OK stores, DispValid
 * whether it may close.
 */
#include "weather/weather_options_dialog.h"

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

#include "common/app_state.h"
#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "common/form_widgets.h"
#include "common/frame.h"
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
#include "wind/wind_setting_rules.h"

namespace tv {

namespace {

// In twips, relative to the dialog. The pane area has to stay inside the raised frame made in the
// constructor: its right edge is 240 + 7605 = 7845 against the frame's 7935, its bottom 480 + 5600
// = 6080 against 6195.
constexpr int kPaneLeft = 240, kPaneTop = 480;
constexpr int kPaneWidth = 7605, kPaneHeight = 5600;


}  // namespace

WeatherOptionsDialog::WeatherOptionsDialog(QWidget* parent) : SettingsDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(caption());

  tbsOptions = new QTabBar(this);
  tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
  for (const char* t : {"表示設定", "通信設定", "雨量ﾌｧｲﾙ指定", "風速ﾌｧｲﾙ指定", "雨量色設定", "風速色設定", "警報音設定"})
    tbsOptions->addTab(QString::fromUtf8(t));
  tbsOptions->setExpanding(false);
  tbsOptions->setGeometry(twipsRect(120, 120, 7815, 375));
  auto* page = new QFrame(this);
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  page->setGeometry(twipsRect(120, 420, 7815, 5775));

  for (size_t k = 0; k < picOptions.size(); ++k) {
    picOptions[k] = new QWidget(this);
    picOptions[k]->setObjectName(QStringLiteral("picOptions%1").arg(k));
    // Parked far left of the dialog, so a pane is out of sight until showPanel brings it to
    // kPaneLeft. The panes must exist before the build methods below, which take them from
    // picOptions by number; that number is also the tab's index.
    picOptions[k]->setGeometry(twipsRect(-20000, kPaneTop, kPaneWidth, kPaneHeight));
    addPanel(picOptions[k]);
  }
  buildDisplayPane();
  buildCommPane();
  buildFilePane(2, 0,
                {QStringLiteral("  ここでは、観測したﾃﾞｰﾀの保存方法の設定を行います。"),
                 QStringLiteral("  保存するﾃﾞｰﾀは毎時間の積算雨量を指定したﾌｧｲﾙに自動保存します。"),
                 QStringLiteral("  [ 自動保存を行う ] のﾁｪｯｸﾎﾞｯｸｽを無効にするとﾃﾞｰﾀの保存は行いません。"),
                 QStringLiteral("  1時間積算雨量ﾃﾞｰﾀの保存ﾌｧｲﾙ名を指定します。"),
                 QStringLiteral("  観測時間に [1時間] 設定がなくてもﾌｧｲﾙに保存するﾃﾞｰﾀは1時間毎で保存を行います。")},
                {QStringLiteral("  発生した警報を保存するﾌｧｲﾙ名を指定します。"),
                 QStringLiteral("  ﾌｧｲﾙには1時間毎に発生した警報の種類とその時の雨量ﾃﾞｰﾀを保存します。"
                                "同じ時間に複数の警報が発生した場合でも全て保存します。")});
  buildFilePane(3, 2,
                {QStringLiteral("  ここでは、観測したﾃﾞｰﾀの保存方法の設定を行います。"),
                 QStringLiteral("  保存するﾃﾞｰﾀは平均風速を指定したﾌｧｲﾙに自動保存します。"
                                "[ 自動保存を行う ] のﾁｪｯｸﾎﾞｯｸｽを無効にするとﾃﾞｰﾀの保存は行いません。"),
                 QStringLiteral("  平均風速ﾃﾞｰﾀの保存ﾌｧｲﾙ名を指定します。"),
                 QStringLiteral("  保存するﾃﾞｰﾀは平均時間で設定した時間で保存され、ﾌｧｲﾙ名は指定した保存ﾃﾞｰﾀﾌｧｲﾙ名の後に"
                                "日付けをつけて、1ヶ月単位で保存します。"),
                 QStringLiteral("  ﾌｧｲﾙの最後には日界ﾃﾞｰﾀが書き込まれます。"),
                 QStringLiteral("  保存ﾃﾞｰﾀﾌｧｲﾙ名がData.csvで測定日が2007年4月の場合、"
                                "ﾌｧｲﾙ名はData0704.csvというﾌｧｲﾙ名で保存されます。")},
                {QStringLiteral("  発生した警報を保存するﾌｧｲﾙ名を指定します。"),
                 QStringLiteral("  ﾌｧｲﾙには発生した警報の種類とその時の風速ﾃﾞｰﾀを保存します。"
                                "同じ時間に複数の警報が発生した場合でも全て保存します。")});
  buildRainColorPane();
  buildWindColorPane();
  buildSoundPane();

  // Creates the three buttons, so the moves below must follow it. They change the horizontal place
  // alone and keep the height given here.
  addButtons(6360, &WeatherOptionsDialog::cmdOK_Click, &WeatherOptionsDialog::cmdCancel_Click,
             &WeatherOptionsDialog::cmdApply_Click);
  // The row stands under the wider panes.
  cmdOK->move(twipsToPixels(3960), cmdOK->y());
  cmdCancel->move(twipsToPixels(5280), cmdCancel->y());
  cmdApply->move(twipsToPixels(6600), cmdApply->y());

  track(tbsOptions);
  // Connected after the tabs are added: QTabBar selects the first tab it gets and signals the
  // change, which would otherwise run tbsOptions_Click before any pane exists.
  connect(tbsOptions, &QTabBar::currentChanged, this, [this](int) { tbsOptions_Click(); });

  FormCenter(this, 8175, 7275);
  // The first pane stands in place until a tab is chosen.
  showPanel(0, kPaneLeft, kPaneTop);
  // Needs the widgets of all seven panes, since the loads use the field arrays without null
  // checks.
  OptLoadAll();
  // Stands after the load, which has just written into tracked fields. With ChangeFlag cleared
  // last, a dialog that is opened and confirmed without an edit stores nothing, because
  // cmdOK_Click applies only when the flag is set.
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

// ---------------------------------------------------------------- panes

void WeatherOptionsDialog::buildDisplayPane() {
  QWidget* p = picOptions[0];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("ここでは、観測画面の表示状態の設定を行います。"), p));

  auto* f1 = new QGroupBox(p);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(wrappedNote(QStringLiteral("観測画面のﾀｲﾄﾙを設定します。"), f1), 0, 0, 1, 2);
  const QString labels[2] = {QStringLiteral("雨量表示ﾀｲﾄﾙ名："), QStringLiteral("風速表示ﾀｲﾄﾙ名：")};
  for (size_t i = 0; i < 2; ++i) {
    g1->addWidget(new QLabel(labels[i], f1), int(i) + 1, 0);
    // Title 0 belongs to rain and title 1 to wind, the same order as DataTitle in the settings.
    // Grid row 0 holds the help line, hence the + 1.
    txtTitle[i] = new QLineEdit(f1);
    txtTitle[i]->setObjectName(QStringLiteral("txtTitle%1").arg(i));
    g1->addWidget(txtTitle[i], int(i) + 1, 1);
    track(txtTitle[i]);
  }
  box->addWidget(f1);

  auto* f2 = new QGroupBox(p);
  auto* v2 = new QVBoxLayout(f2);
  v2->setSpacing(2);
  v2->addWidget(wrappedNote(QStringLiteral("  観測する時間の種類を設定します。"), f2));
  v2->addWidget(wrappedNote(QStringLiteral("  時間設定を [ なし ] で設定すると、それ以降の設定した時間は無効とされます。"), f2));
  v2->addWidget(wrappedNote(QStringLiteral("  また、複数項目に同じ時間は設定できません。"), f2));
  auto* sub = new QWidget(f2);
  sub->setObjectName(QStringLiteral("picOptionSub"));
  auto* g2 = new QGridLayout(sub);
  g2->setContentsMargins(0, 0, 0, 0);
  for (size_t n = 0; n < 9; ++n) {
    const int i = int(n);
    cmbDisp[n] = namedList(QStringLiteral("cmbDisp%1").arg(i), sub);
    cmbDisp[n]->setMinimumWidth(twipsToPixels(1095));
    auto* l = new QLabel(QStringLiteral("%1：").arg(i + 1), sub);
    l->setObjectName(QStringLiteral("lblDisp%1").arg(i));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fills the grid column by column, three periods to a column, with two grid columns for the
    // label and its list. Index 4, labelled 5, lands in row 1 with its label in column 2 and its
    // list in column 3.
    g2->addWidget(l, i % 3, (i / 3) * 2);
    g2->addWidget(cmbDisp[n], i % 3, (i / 3) * 2 + 1);
    track(cmbDisp[n]);
  }
  v2->addWidget(sub);
  box->addWidget(f2);

  auto* f3 = new QGroupBox(p);
  auto* g3 = new QGridLayout(f3);
  g3->addWidget(wrappedNote(QStringLiteral("平均風速の時間を設定します。"), f3), 0, 0, 1, 4);
  g3->addWidget(new QLabel(QStringLiteral("平均時間："), f3), 1, 0);
  cmbAve = namedList(QStringLiteral("cmbAve"), f3);
  cmbAve->setEditable(true);
  // The field takes typed text, but typing never adds an entry to the list. OptDispSet decides
  // whether the text is one of the offered times.
  cmbAve->setInsertPolicy(QComboBox::NoInsert);
  g3->addWidget(cmbAve, 1, 1);
  g3->addWidget(new QLabel(QStringLiteral("分"), f3), 1, 2);
  g3->setColumnStretch(3, 1);
  track(cmbAve);
  box->addWidget(f3);
  box->addStretch(1);
}

void WeatherOptionsDialog::buildCommPane() {
  QWidget* p = picOptions[1];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("ここでは、雨量計との通信の各種設定を行います。"), p));

  auto* f1 = new QGroupBox(p);
  auto* g1 = new QGridLayout(f1);
  g1->addWidget(wrappedNote(QStringLiteral("雨量計への通信ｱｸｾｽ間隔を設定します。"), f1), 0, 0, 1, 4);
  g1->addWidget(new QLabel(QStringLiteral("通信ｱｸｾｽ時間："), f1), 1, 0);
  cmbSamp = namedList(QStringLiteral("cmbSamp"), f1);
  cmbSamp->setToolTip(QStringLiteral("この機能は、只今サポートしていません。"));
  g1->addWidget(cmbSamp, 1, 1);
  g1->addWidget(new QLabel(QStringLiteral("分"), f1), 1, 2);
  g1->addWidget(wrappedNote(QStringLiteral("この設定時間毎に雨量計にｱｸｾｽし、雨量ﾃﾞｰﾀを受け取ります。"), f1), 2, 0, 1, 4);
  g1->setColumnStretch(3, 1);
  track(cmbSamp);
  box->addWidget(f1);

  auto* f2 = new QGroupBox(p);
  auto* g2 = new QGridLayout(f2);
  g2->addWidget(wrappedNote(QStringLiteral("  ｺﾝﾋﾟｭｰﾀのｼﾘｱﾙﾎﾟｰﾄの設定を行います。"), f2), 0, 0, 1, 5);
  g2->addWidget(wrappedNote(QStringLiteral("  雨量計の通信速度の初期値は19200bps、ﾃﾞｰﾀ長8、ﾊﾟﾘﾃｨｰなし、ｽﾄｯﾌﾟﾋﾞｯﾄ1です。"), f2), 1, 0, 1, 5);
  cmbPort = namedList(QStringLiteral("cmbPort"), f2);
  cmbSpeed = namedList(QStringLiteral("cmbSpeed"), f2);
  cmbDataBits = namedList(QStringLiteral("cmbDataBits"), f2);
  cmbParity = namedList(QStringLiteral("cmbParity"), f2);
  cmbStopBits = namedList(QStringLiteral("cmbStopBits"), f2);
  // Row and column are those of the label; the list goes one column to the right. The data length
  // at (2, 2) therefore has its list at (2, 3), and column 4 stays free to take the stretch.
  const struct {
    const char* caption;
    QComboBox* combo;
    int row, col;
  } rows[] = {{"接続ﾎﾟｰﾄ：", cmbPort, 2, 0},
              {"通信速度：", cmbSpeed, 3, 0},
              {"ﾃﾞｰﾀ長：", cmbDataBits, 2, 2},
              {"ﾊﾟﾘﾃｨﾋﾞｯﾄ：", cmbParity, 3, 2},
              {"ｽﾄｯﾌﾟﾋﾞｯﾄ：", cmbStopBits, 4, 2}};
  for (const auto& r : rows) {
    g2->addWidget(new QLabel(QString::fromUtf8(r.caption), f2), r.row, r.col);
    r.combo->setMinimumWidth(twipsToPixels(1215));
    g2->addWidget(r.combo, r.row, r.col + 1);
    track(r.combo);
  }
  g2->setColumnStretch(4, 1);
  box->addWidget(f2);
  box->addStretch(1);
}

// Fills a pane with two groups: the data file in field number first and the alarm log in first +
// 1. The constructor passes 0 for rain and 2 for wind, which gives fields 0 to 3. OptFileLoad and
// OptFileSet rely on this numbering, and 4 and 5 are taken by the sound pane.
void WeatherOptionsDialog::buildFilePane(int pane, int first, const QStringList& help, const QStringList& logHelp) {
  QWidget* p = picOptions[size_t(pane)];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  const QString labels[2] = {QStringLiteral("保存ﾃﾞｰﾀﾌｧｲﾙ名："), QStringLiteral("保存警報ﾛｸﾞﾌｧｲﾙ名：")};
  for (int k = 0; k < 2; ++k) {
    const size_t n = size_t(first + k);
    auto* f = new QGroupBox(p);
    auto* g = new QGridLayout(f);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(1);
    // Runs on through the group, so a help text of any length pushes the fields down. The five
    // rain lines take rows 0 to 4, the label row 5, the name and its button share row 6, and the
    // check box gets row 7.
    int row = 0;
    for (const QString& line : k == 0 ? help : logHelp) g->addWidget(wrappedNote(line, f), row++, 0, 1, 2);
    g->addWidget(new QLabel(labels[k], f), row++, 0, 1, 2);
    // Must be created before browseButton is called for the same n, because that method reads
    // txtFileName[n] to pair the button with its field.
    txtFileName[n] = new QLineEdit(f);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    cmdDirFile[n] = browseButton(n, f);
    g->addWidget(txtFileName[n], row, 0);
    g->addWidget(cmdDirFile[n], row++, 1);
    chkAuto[n] = new QCheckBox(QStringLiteral("自動保存を行う"), f);
    chkAuto[n]->setObjectName(QStringLiteral("chkAuto%1").arg(n));
    g->addWidget(chkAuto[n], row, 0, 1, 2);
    track(txtFileName[n]);
    track(cmdDirFile[n]);
    track(chkAuto[n]);
    const int index = int(n);
    connect(cmdDirFile[n], &QPushButton::clicked, this, [this, index] { cmdDirFile_Click(index); });
    box->addWidget(f);
  }
  box->addStretch(1);
}

// Makes the browse button of file field n, for the file panes as well as the sound pane. The field
// has to be in txtFileName[n] already; the caller places the button in its layout and stores the
// pointer in cmdDirFile.
QPushButton* WeatherOptionsDialog::browseButton(size_t n, QWidget* parent) {
  auto* b = new QPushButton(QStringLiteral("参照(&D)"), parent);
  b->setObjectName(QStringLiteral("cmdDirFile%1").arg(n));
  // Keeps the button from becoming the dialog's default when it has the focus, so Enter does not
  // press it.
  b->setAutoDefault(false);
  track(b);
  pairBrowseButton(b, txtFileName[n]);
  const int index = int(n);
  connect(b, &QPushButton::clicked, this, [this, index] { cmdDirFile_Click(index); });
  return b;
}

// Makes one caption and colour field pair and enters the field in lblColor under index. That index
// is the field's place in colorSettings, so a wrong number here would show and store another
// colour. The caller puts the returned row into its layout.
QWidget* WeatherOptionsDialog::colorRow(QWidget* parent, int index, const QString& caption) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new QLabel(caption, row));
  auto* c = new ColorLabel(row);
  c->setObjectName(QStringLiteral("lblColor%1").arg(index));
  c->setToolTip(colorFieldTip());
  c->setFrameShape(QFrame::Box);
  c->setFixedSize(twipsToPixels(735), twipsToPixels(255));
  connect(c, &ColorLabel::doubleClicked, this, [this, index] { lblColor_DblClick(index); });
  lblColor[size_t(index)] = c;
  h->addWidget(c);
  h->addStretch(1);
  return row;
}

namespace {
// A group of a colour pane: its help line, its colour rows and a preview.
struct ColorGroup {
  const char* help;
  // Pairs of colour field index and caption, in the order the rows are shown. The bar colour
  // stands above the background although its index is the higher one, as with 1 before 0.
  std::vector<std::pair<int, const char*>> fields;
  // Index of the preview in picGraph. Where the group has a background field this is that field's
  // index, which lets colorPreview colour the picture without a table.
  int preview;
};
}  // namespace

void WeatherOptionsDialog::buildRainColorPane() {
  QWidget* p = picOptions[4];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(4);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、ｸﾞﾗﾌを表示する色の設定を行います。"), p));
  box->addWidget(wrappedNote(QStringLiteral("  設定したい色の項目をﾀﾞﾌﾞﾙｸﾘｯｸすると色ﾊﾟﾚｯﾄが表示されますので、そこから選択してください。"), p));
  const ColorGroup groups[3] = {
      {"雨量観測画面で表示するｸﾞﾗﾌの色設定を行います。", {{1, "ｸﾞﾗﾌBar設定："}, {0, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 0},
      {"雨量ｸﾞﾗﾌで表示するｸﾞﾗﾌの色設定を行います。", {{3, "ｸﾞﾗﾌBar設定："}, {2, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 2},
      {"雨量ｸﾞﾗﾌ印刷の時のﾊﾞｯｸｶﾗｰの設定を行います。", {{4, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 4}};
  for (int k = 0; k < 3; ++k) {
    const ColorGroup& cg = groups[k];
    auto* f = new QGroupBox(p);
    auto* g = new QGridLayout(f);
    g->setVerticalSpacing(2);
    g->addWidget(wrappedNote(QString::fromUtf8(cg.help), f), 0, 0, 1, 2);
    int row = 1;
    for (const auto& [index, caption] : cg.fields) g->addWidget(colorRow(f, index, QString::fromUtf8(caption)), row++, 0);
    auto* preview = new ColorBox(f);
    preview->setObjectName(QStringLiteral("picGraph%1").arg(cg.preview));
    preview->setFixedSize(twipsToPixels(1455), twipsToPixels(555));
    picGraph[size_t(cg.preview)] = preview;
    for (int b = 0; b < 3; ++b) {
      // Three bars for each group: 0 to 2 on the screen preview, 3 to 5 on the graph, 6 to 8 on
      // the printed graph. Fields 1 and 3 colour the first two sets; the last has no bar colour
      // field and stays black.
      const size_t idx = size_t(3 * k + b);
      // Horizontal bars on the screen preview, vertical ones on the others.
      linBar[idx] = new LineShape(preview, true);
      linBar[idx]->setObjectName(QStringLiteral("linBar%1").arg(idx));
      if (k == 0) {
        // Bars of growing length, 300, 600 and 900 twips wide, 150 apart from top to bottom.
        linBar[idx]->setGeometry(twipsRect(120, 90 + 150 * b, 300 + 300 * b, 90));
      } else {
        // The bars stand on a common base line at 495 twips: with heights 150, 270 and 390 their
        // tops lie at 345, 225 and 105. The preview is 555 high, so they fit.
        const int height = 150 + 120 * b;
        linBar[idx]->setGeometry(twipsRect(240 + 420 * b, 495 - height, 120, height));
      }
      linBar[idx]->setBorderColor(0x000000);
    }
    g->addWidget(preview, 1, 1, 2, 1, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    box->addWidget(f);
  }
  box->addStretch(1);
}

void WeatherOptionsDialog::buildWindColorPane() {
  QWidget* p = picOptions[5];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(4);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、ｸﾞﾗﾌを表示する色の設定を行います。"), p));
  box->addWidget(wrappedNote(QStringLiteral("  設定したい色の項目をﾀﾞﾌﾞﾙｸﾘｯｸすると色ﾊﾟﾚｯﾄが表示されますので、そこから選択してください。"), p));
  // Groups: the wind screen's graph, its direction dots, the graph window,
  // the printed graph. The entry of linBar1/2/3 each preview holds.
  const ColorGroup groups[4] = {
      {"風速観測画面で表示するｸﾞﾗﾌの色設定を行います。", {{6, "ｸﾞﾗﾌ色設定："}, {5, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 5},
      {"風速観測画面で表示する風向分布の色設定を行います。( QM-530では使用できません。 )", {{9, "ドット色設定："}}, 6},
      {"風速ｸﾞﾗﾌで表示するｸﾞﾗﾌの色設定を行います。", {{8, "ｸﾞﾗﾌBar設定："}, {7, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 7},
      {"風速ｸﾞﾗﾌ印刷の時のﾊﾞｯｸｶﾗｰの設定を行います。", {{10, "ﾊﾞｯｸｸﾞﾗｳﾝﾄﾞ設定："}}, 10}};
  // Maps the group's position to the second index of linWind, which colorPreview uses: 0 for the
  // screen graph, 2 for the dots, 1 for the graph window, 5 for the printed graph. The order of
  // groups on the pane can change only together with this table.
  const int entryOf[4] = {0, 2, 1, 5};
  for (int k = 0; k < 4; ++k) {
    const ColorGroup& cg = groups[k];
    auto* f = new QGroupBox(p);
    auto* g = new QGridLayout(f);
    g->setVerticalSpacing(2);
    g->addWidget(wrappedNote(QString::fromUtf8(cg.help), f), 0, 0, 1, 2);
    int row = 1;
    for (const auto& [index, caption] : cg.fields) g->addWidget(colorRow(f, index, QString::fromUtf8(caption)), row++, 0);
    auto* preview = new ColorBox(f);
    preview->setObjectName(QStringLiteral("picGraph%1").arg(cg.preview));
    preview->setFixedSize(twipsToPixels(1455), twipsToPixels(555));
    picGraph[size_t(cg.preview)] = preview;
    const size_t e = size_t(entryOf[k]);
    for (size_t seg = 0; seg < 3; ++seg) {
      auto* l = new LineShape(preview, e == 2);
      l->setObjectName(QStringLiteral("linBar%1_%2").arg(seg + 1).arg(e));
      // The dots run down a diagonal, at (480, 180), (720, 240) and (960, 300). The other previews
      // get three flat segments of 400 twips placed end to end, the middle one 120 lower.
      if (e == 2) l->setGeometry(twipsRect(480 + 240 * int(seg), 180 + 60 * int(seg), 60, 60));  // dots on the cross
      else l->setGeometry(twipsRect(120 + 400 * int(seg), 120 + 120 * int(seg % 2), 400, 15));
      l->setBorderColor(0x000000);
      linWind[seg][e] = l;
    }
    g->addWidget(preview, 1, 1, 2, 1, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    box->addWidget(f);
  }
  // The dot preview has no background field, so its white is set once here. Index 6 in picGraph is
  // this picture, while colour field 6 is the wind graph's line colour shown on picture 5.
  picGraph[6]->setBackColor(0xFFFFFF);
  box->addStretch(1);
}

void WeatherOptionsDialog::buildSoundPane() {
  QWidget* p = picOptions[6];
  auto* box = new QVBoxLayout(p);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(wrappedNote(QStringLiteral("  ここでは、警報発生時の警報音の設定を行います。"), p));
  auto* f1 = new QGroupBox(p);
  auto* v1 = new QVBoxLayout(f1);
  v1->addWidget(wrappedNote(QStringLiteral("警報発生時に警報音を鳴らすかを設定します。"), f1));
  chkAlm = new QCheckBox(QStringLiteral("警報発生時に警報音を鳴らす。"), f1);
  chkAlm->setObjectName(QStringLiteral("chkAlm"));
  v1->addWidget(chkAlm);
  track(chkAlm);
  // Switches the WAV fields as soon as the box is toggled, without waiting for Apply; the handler
  // stores nothing.
  connect(chkAlm, &QCheckBox::toggled, this, [this](bool) { chkAlm_Click(); });
  box->addWidget(f1);

  auto* f2 = new QGroupBox(p);
  auto* g = new QGridLayout(f2);
  g->addWidget(wrappedNote(QStringLiteral("  警報音を鳴らすWAVEﾌｧｲﾙを指定します。"), f2), 0, 0, 1, 2);
  const QString labels[2] = {QStringLiteral("1次警報WAVEﾌｧｲﾙ名："), QStringLiteral("2次警報WAVEﾌｧｲﾙ名：")};
  // Fields 4 and 5 are the first and second alarm sounds. Each takes two rows below the help line:
  // the labels go to rows 1 and 3, the names with their buttons to rows 2 and 4.
  for (size_t n = 4; n < 6; ++n) {
    const int r = 1 + int(n - 4) * 2;
    g->addWidget(new QLabel(labels[n - 4], f2), r, 0, 1, 2);
    txtFileName[n] = new QLineEdit(f2);
    txtFileName[n]->setObjectName(QStringLiteral("txtFileName%1").arg(n));
    cmdDirFile[n] = browseButton(n, f2);
    g->addWidget(txtFileName[n], r + 1, 0);
    g->addWidget(cmdDirFile[n], r + 1, 1);
    track(txtFileName[n]);
  }
  box->addWidget(f2);
  box->addStretch(1);
}

// ---------------------------------------------------------------- load

SerialPort& WeatherOptionsDialog::port() const { return *app().RainComm; }

// The lists are filled before the rest, because the display and port loads select entries in them.
// The remaining loads touch different widgets and do not depend on one another.
void WeatherOptionsDialog::OptLoadAll() {
  OptListSet();
  OptDispLoad();
  OptPortLoad();
  OptFileLoad();
  OptColorLoad();
}

// Bundles pointers to the five port lists of the communication pane. It is built anew on each call
// and is usable only after buildCommPane has created them; the dialog keeps the widgets.
PortLists WeatherOptionsDialog::portLists() const { return {cmbPort, cmbSpeed, cmbDataBits, cmbParity, cmbStopBits}; }

void WeatherOptionsDialog::OptListSet() {
  portLists().fill();
  cmbSamp->addItem(QStringLiteral("1"));
  for (QComboBox* c : cmbDisp) c->addItems(rainset::periodChoiceTexts());
  cmbAve->addItems(windset::aveTimeTexts());
  // Qt selects the first entry when an empty list is filled. Clearing that keeps it from passing
  // for a stored value, and OptDispSet leaves SampTime alone while cmbSamp has no selection.
  for (QComboBox* c : {cmbSamp, cmbAve}) c->setCurrentIndex(-1);
}

void WeatherOptionsDialog::OptDispLoad() {
  const SettingVars& v = vars();
  txtTitle[0]->setText(v.DataTitle[0]);
  txtTitle[1]->setText(v.DataTitle[1]);
  // SampTime is held in seconds and shown in minutes, so 60 reads as 1; OptDispSet multiplies by
  // 60 on the way back. AveTime is already in minutes.
  selectText(cmbSamp, QString::number(v.SampTime / 60));
  selectText(cmbAve, QString::number(v.AveTime));
  for (size_t n = 0; n < 9; ++n) cmbDisp[n]->setCurrentIndex(rainset::periodChoiceIndex(v.DispPeriod[n]));
  DispValid = true;
}

// Reads the rain port, which must exist: port() dereferences RainComm without a check. The wind
// port is not read here, as OptPortSet copies the rain port's values to it.
void WeatherOptionsDialog::OptPortLoad() { portLists().load(port()); }

void WeatherOptionsDialog::OptFileLoad() {
  const SettingVars& v = vars();
  txtFileName[0]->setText(v.DataFile[0]);
  txtFileName[1]->setText(v.LogFile[0]);
  txtFileName[2]->setText(v.DataFile[1]);
  txtFileName[3]->setText(v.LogFile[1]);
  for (size_t n = 0; n < 4; ++n) chkAuto[n]->setChecked(v.AutoSave[n] != 0);
  txtFileName[4]->setText(v.WaveFile[0]);
  txtFileName[5]->setText(v.WaveFile[1]);
  chkAlm->setChecked(v.WaveSet != 0);
  // Called directly because toggled is sent only when the state changes. With the sound switched
  // off, setChecked(false) on a fresh box sends nothing and the WAV fields would stay enabled.
  OptWaveEnable(v.WaveSet != 0);
}

namespace {
// The setting of each colour field, in field order.
std::array<OleColor*, 11> colorSettings() {
  // The pointers lead into the live settings, so OptColorLoad reads and OptColorSet writes through
  // the same table. Indexes 0 to 4 are rain and 5 to 10 wind; they must match the numbers given to
  // colorRow.
  SettingVars& v = vars();
  return {&v.BackColor[0],      &v.BarColor[0],      &v.GraphBackColor[0], &v.GraphBarColor[0],
          &v.PrnBackColor[0],   &v.BackColor[1],     &v.BarColor[1],       &v.GraphBackColor[1],
          &v.GraphBarColor[1],  &v.DotColor,         &v.PrnBackColor[1]};
}
}  // namespace

void WeatherOptionsDialog::OptColorLoad() {
  const auto settings = colorSettings();
  // The labels are filled first because colorPreview takes its colour from the label and not from
  // the settings. That way it serves the load and a freshly picked colour alike.
  for (size_t n = 0; n < 11; ++n) lblColor[n]->setBackColor(*settings[n]);
  for (int n = 0; n < 11; ++n) colorPreview(n);
}

// Shows colour field index in the preview it belongs to. Bar, line and dot fields recolour the
// shapes inside a picture; the background fields 0, 2, 4, 5, 7 and 10 fall to the default branch,
// where the field and its picture share the number. A new field without a picture of its own
// number needs its own case.
void WeatherOptionsDialog::colorPreview(int index) {
  const OleColor c = lblColor[size_t(index)]->backColor();
  auto wind = [&](size_t entry) {
    for (size_t seg = 0; seg < 3; ++seg) linWind[seg][entry]->setBorderColor(c);
  };
  switch (index) {
    case 1:
      for (size_t b = 0; b < 3; ++b) linBar[b]->setBorderColor(c);
      break;
    case 3:
      for (size_t b = 3; b < 6; ++b) linBar[b]->setBorderColor(c);
      break;
    case 6: wind(0); break;
    case 8: wind(1); break;
    case 9: wind(2); break;
    default: picGraph[size_t(index)]->setBackColor(c); break;
  }
}

void WeatherOptionsDialog::OptWaveEnable(bool on) {
  for (size_t n = 4; n < 6; ++n) enableFileField(txtFileName[n], cmdDirFile[n], on);
}

void WeatherOptionsDialog::chkAlm_Click() { OptWaveEnable(chkAlm->isChecked()); }

// ---------------------------------------------------------------- focus and keys

QWidget* WeatherOptionsDialog::enterTarget(QWidget* from) const {
  // From the tab bar the target depends on the chosen tab. The two colour tabs, 4 and 5, have no
  // field to enter and give null. The enabled state of the first pane is asked whichever tab is
  // chosen.
  if (from == tbsOptions) {
    if (!picOptions[0]->isEnabled()) return nullptr;
    switch (tbsOptions->currentIndex()) {
      case 0: return txtTitle[0];
      case 1: return cmbSamp;
      case 2: return txtFileName[0];
      case 3: return txtFileName[2];
      case 6: return chkAlm;
      default: return nullptr;
    }
  }
  if (from == txtTitle[0]) return txtTitle[1];
  if (from == txtTitle[1]) return cmbDisp[0];
  // Stops at 7 because the body reads n + 1; the ninth list leads on to the averaging time
  // instead.
  for (size_t n = 0; n < 8; ++n)
    if (from == cmbDisp[n]) return cmbDisp[n + 1];
  if (from == cmbDisp[8]) return cmbAve;
  if (from == cmbAve) return cmdOK;
  if (from == cmbSamp) return cmbPort;
  if (from == cmbPort) return cmbSpeed;
  if (from == cmbSpeed) return cmbDataBits;
  if (from == cmbDataBits) return cmbParity;
  if (from == cmbParity) return cmbStopBits;
  if (from == cmbStopBits) return cmdOK;
  // File fields come in pairs: an even one leads to its partner, an odd one to OK. So 2 goes to 3
  // and 3 to the button, and the chain does not cross into another pane.
  for (size_t n = 0; n < 6; ++n)
    if (from == txtFileName[n]) return n % 2 == 0 ? static_cast<QWidget*>(txtFileName[n + 1]) : cmdOK;
  // With the alarm sound off the WAV fields are disabled, so the way goes straight to OK.
  if (from == chkAlm) return txtFileName[4]->isEnabled() ? static_cast<QWidget*>(txtFileName[4]) : cmdOK;
  return nullptr;
}

// ---------------------------------------------------------------- tabs

void WeatherOptionsDialog::tbsOptions_Click() {
  showPanel(tbsOptions->currentIndex(), kPaneLeft, kPaneTop);
  // Follows showPanel, so the focus goes to a field of the pane already in place.
  OptPaneFocus();
}

void WeatherOptionsDialog::OptPaneFocus() { focusFirstField(tbsOptions); }

// ---------------------------------------------------------------- browse and colours

void WeatherOptionsDialog::cmdDirFile_Click(int index) {
  if (index < 0 || index > 5) return;
  // The file kind follows from the field number: 0 to 3 are data and log files, 4 and 5 sounds.
  browseIntoField(txtFileName[size_t(index)], index < 4 ? QStringLiteral("csv") : QStringLiteral("wav"));
}

void WeatherOptionsDialog::lblColor_DblClick(int index) {
  if (index < 0 || index > 10) return;
  // The preview is redrawn only when a colour was picked. The setting itself keeps its old value
  // until OptColorSet runs.
  if (pickColorInto(lblColor[size_t(index)])) colorPreview(index);
}

// ---------------------------------------------------------------- store

void WeatherOptionsDialog::OptDispSet() {
  // The first period is never none; switched before the check so that the
  // periods stored are the ones checked.
  if (cmbDisp[0]->currentIndex() <= 0) cmbDisp[0]->setCurrentIndex(1);
  std::array<int, 9> choice{};
  // A list without a selection has index -1 and counts as 0, the same as none.
  for (size_t n = 0; n < 9; ++n) choice[n] = std::max(0, cmbDisp[n]->currentIndex());
  if (!rainset::periodsDistinct(choice)) {
    MsgDisp(QStringLiteral("同じ時間は設定できません"), MsgIconStop, QStringLiteral("時間設定"));
    // Nothing of this pane is stored on this path, not even the titles or the averaging time. The
    // cleared flag keeps cmdOK_Click from closing, so the operator can correct the periods.
    DispValid = false;
    return;
  }
  DispValid = true;
  SettingVars& v = vars();
  v.DataTitle[0] = txtTitle[0]->text();
  v.DataTitle[1] = txtTitle[1]->text();
  if (cmbSamp->currentIndex() >= 0) v.SampTime = static_cast<int16_t>(cmbSamp->currentText().toInt() * 60);
  // Only the averaging times offered are taken; other typed text leaves the
  // setting and shows it again.
  const QString ave = cmbAve->currentText().trimmed();
  // The comparison is by text after trimming: a typed " 10 " matches an offered 10, while 010 does
  // not. Because the match comes first, toInt is given only offered texts and cannot turn free
  // typing into 0.
  if (windset::aveTimeTexts().contains(ave)) {
    v.AveTime = static_cast<int16_t>(ave.toInt());
    // Storing an averaging time of 10 also sets DataPrint, whatever it held before; other times
    // leave it unchanged.
    if (v.AveTime == 10) v.DataPrint = windset::kPrintWithTenMinutes;
  }
  selectText(cmbAve, QString::number(v.AveTime));
  rainset::storePeriods(choice, v);
}

void WeatherOptionsDialog::OptFileSet() {
  SettingVars& v = vars();
  v.DataFile[0] = txtFileName[0]->text();
  v.LogFile[0] = txtFileName[1]->text();
  v.DataFile[1] = txtFileName[2]->text();
  v.LogFile[1] = txtFileName[3]->text();
  // Takes no arguments, so the four names have to be in the settings before this call.
  followNamedFilesWhenChanged();
  for (size_t n = 0; n < 4; ++n) v.AutoSave[n] = chkAuto[n]->isChecked() ? 1 : 0;
  v.WaveFile[0] = txtFileName[4]->text();
  v.WaveFile[1] = txtFileName[5]->text();
  // Stored as -1 for on, while AutoSave uses 1. OptFileLoad tests both against 0, so either form
  // reads back as checked.
  v.WaveSet = chkAlm->isChecked() ? -1 : 0;
}

void WeatherOptionsDialog::OptPortSet() {
  SerialPort& p = port();
  // Applies the choice to the rain port first; the wind port then copies what that port holds, not
  // what the lists show. An error is reported after the copy and does not stop cmdApply_Click from
  // storing the colours and saving.
  const PortChoiceResult r = applyPortChoice(p, portLists());
  // Both instruments share the one line; a refused number leaves the wind
  // port as it was.
  if (!r.rolledBack)
    if (const std::shared_ptr<SerialPort>& wind = app().AnemoComm) {
      wind->setCommPort(p.commPort());
      wind->setSettings(p.settings());
    }
  if (!r.error.isEmpty()) MsgDisp(r.error, MsgIconWarn, portSettingTitle());
}

void WeatherOptionsDialog::OptColorSet() {
  const auto settings = colorSettings();
  for (size_t n = 0; n < 11; ++n) *settings[n] = lblColor[n]->backColor();
}

// ---------------------------------------------------------------- buttons

void WeatherOptionsDialog::cmdApply_Click() {
  // Keeps the read-only view from storing even if this handler is reached.
  if (readOnly()) return;
  // Duplicate periods leave the display pane unstored; the rest is stored
  // and everything written all the same.
  OptDispSet();
  OptFileSet();
  OptPortSet();
  OptColorSet();
  // Comes last, so that one save covers the changes of all four store methods.
  SettingSave();
}

void WeatherOptionsDialog::cmdOK_Click() {
  // The read-only view only closes.
  if (readOnly()) {
    accept();
    return;
  }
  // DispValid is read after the apply, which may just have cleared it. With duplicate periods the
  // dialog stays open although the other panes are already stored and saved.
  if (ChangeFlag) cmdApply_Click();
  if (DispValid) accept();
}

// Drops the edits still in the widgets. What an earlier Apply stored stays, since the store
// methods write straight into the shared settings.
void WeatherOptionsDialog::cmdCancel_Click() { reject(); }

void openWeatherOptionsDialog(bool readOnly) {
  Frame* f = frame();
  // Without a main frame the dialog opens with no parent. It lives on the stack, so its widgets
  // are gone once the modal run returns; the values that remain are those an apply stored.
  WeatherOptionsDialog dlg(f ? f->dialogParent() : nullptr);
  // Set after the constructor has loaded the fields and before the dialog runs, so the operator
  // sees the current values but cannot store changes.
  if (readOnly) dlg.setReadOnlyView(WeatherOptionsDialog::caption());
  modalSeam().exec(dlg);
}

// Makes this dialog the one opened through the registry's options entry, replacing what was
// registered there before.
void installWeatherSettingsDialogs() { settingsDialogs().options = openWeatherOptionsDialog; }

}  // namespace tv
