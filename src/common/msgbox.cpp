/*
 * Shows the program's messages and supplies the texts of run-time error numbers. MsgDisp passes a
 * message to the message seam; with the box installed there, MsgBoxSeam builds a MsgBox, runs it
 * and returns its stored answer. msgLayout works out sizes, buttons and focus in twips from the
 * label's size and the style, and the MsgBox constructor turns that into widgets. A box closes
 * only through press, which records the answer first; until then the answer is the button that
 * goes no further.
 */
#include "common/msgbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <cmath>

#include "common/exit_notice.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/seams.h"

namespace tv {

// The style is an icon value plus a button set, for example 36 for a question mark (32) with Yes
// and No (4).
int16_t MsgDisp(const QString& message, int style, const QString& title) {
  return static_cast<int16_t>(messageSeam().show(message, style, title));
}

namespace {

// Built once, on the first call. QMap keeps its keys sorted, which gives runErrNumbers its
// ascending order.
const QMap<int, QString>& errTable() {
  static const QMap<int, QString> t = {
      {3, QStringLiteral("GoSub のない Return です｡")},
      {5, QStringLiteral("プロシージャの呼び出し､または引数が不正です｡")},
      {6, QStringLiteral("オーバーフローしました｡")},
      {7, QStringLiteral("メモりが足りません｡")},
      {9, QStringLiteral("インデックスが有効範囲にありません｡")},
      {10, QStringLiteral("この配列は固定されているか､または一時的にロックされています｡")},
      {11, QStringLiteral("0 で除算しました。")},
      {13, QStringLiteral("型が一致しません｡")},
      {14, QStringLiteral("文字列領域が不足しています｡")},
      {16, QStringLiteral("式が複雑すぎます｡")},
      {17, QStringLiteral("要求された操作は実行できません｡")},
      {18, QStringLiteral("ユーザーによる割り込みが発生しました｡")},
      {20, QStringLiteral("エラーが発生していないときに Resume を実行しようとしました｡")},
      {28, QStringLiteral("スタック領域が不足しています｡")},
      {35, QStringLiteral("Sub、Function または Property が定義されていません｡")},
      {47, QStringLiteral("DLL アプリケーションのクライアントが多すぎます｡")},
      {48, QStringLiteral("DLL 読み込み時のエラーです｡")},
      {49, QStringLiteral("DLL の呼び出し規約が不正です｡")},
      {51, QStringLiteral("内部エラーです｡")},
      {52, QStringLiteral("ファイル名または番号が不正です｡")},
      {53, QStringLiteral("ファイルが見つかりません｡")},
      {54, QStringLiteral("ファイル モードが不正です｡")},
      {55, QStringLiteral("ファイルは既に開かれています｡")},
      {57, QStringLiteral("デバイス I/O エラーです。")},
      {58, QStringLiteral("既に同名のファイルが存在しています｡")},
      {59, QStringLiteral("レコード長が一致しません｡")},
      {61, QStringLiteral("ディスクの空き容量が不足しています｡")},
      {62, QStringLiteral("ファイルにこれ以上データがありません｡")},
      {63, QStringLiteral("レコード番号が不正です｡")},
      {67, QStringLiteral("ファイルが多すぎます｡")},
      {68, QStringLiteral("デバイスが準備されていません｡")},
      {70, QStringLiteral("書き込みできません｡")},
      {71, QStringLiteral("ディスクが準備されていません｡")},
      {74, QStringLiteral("ディスク名は変更できません｡")},
      {75, QStringLiteral("パス名が無効です｡")},
      {76, QStringLiteral("パスが見つかりません｡")},
      {91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。")},
      {92, QStringLiteral("For ループが初期化されていません｡")},
      {93, QStringLiteral("パターン文字列が不正です｡")},
      {94, QStringLiteral("Null の使い方が不正です｡")},
      {97, QStringLiteral("定義されたクラスのインスタンスではないオブジェクトのフレンド関数は呼び出せません｡")},
      {298, QStringLiteral("システム DLL を読み込めませんでした｡")},
      {320, QStringLiteral("指定したファイルでは文字デバイス名を使用できません｡")},
      {321, QStringLiteral("ファイル形式が不正です｡")},
      {322, QStringLiteral("必要なテンポラリ ファイルを作成できません｡")},
      {325, QStringLiteral("リソース ファイルの形式が不正です｡")},
      {327, QStringLiteral("データ値が見つかりません｡")},
      {328, QStringLiteral("パラメータが不正です｡配列に書き込めません｡")},
      {335, QStringLiteral("システム レジストリにアクセスできません｡")},
      {336, QStringLiteral("コンポーネントが正しく登録されていません｡")},
      {337, QStringLiteral("コンポーネントが見つかりません｡")},
      {338, QStringLiteral("コンポーネントが正しく実行されませんでした｡")},
      {360, QStringLiteral("オブジェクトは既に読み込まれています｡")},
      {361, QStringLiteral("このオブジェクトを読み込んだり､アンロードすることはできません｡")},
      {363, QStringLiteral("指定されたコントロールが見つかりません｡")},
      {364, QStringLiteral("オブジェクトはアンロードされています｡")},
      {365, QStringLiteral("このコンテキストではアンロードできません｡")},
      {368, QStringLiteral("指定されたファイルは古い形式です｡新しい形式のファイルが必要です｡")},
      {371, QStringLiteral("指定されたオブジェクトは Show メソッドのオーナー フォームとして使用できません｡")},
      {380, QStringLiteral("プロパティの値が不正です｡")},
      {381, QStringLiteral("プロパティ配列のインデックスが不正です｡")},
      {382, QStringLiteral("Set プロパティは実行時にはサポートされません｡")},
      {383, QStringLiteral("Set は読み取り専用プロパティではサポートされません｡")},
      {385, QStringLiteral("プロパティ配列のインデックスが必要です｡")},
      {387, QStringLiteral("Set は許可されていません｡")},
      {393, QStringLiteral("Get プロパティは実行時にはサポートされません｡")},
      {394, QStringLiteral("Get は書き込み専用プロパティではサポートされません｡")},
      {400, QStringLiteral("フォームは既に表示されています｡モーダルで表示することはできません｡")},
      {402, QStringLiteral("最前面のモーダル フォームを先に閉じてください｡")},
      {419, QStringLiteral("オブジェクトの使用が許可されていません｡")},
      {422, QStringLiteral("プロパティが見つかりません｡")},
      {423, QStringLiteral("プロパティまたはメソッドが見つかりません｡")},
      {424, QStringLiteral("オブジェクトが必要です｡")},
      {425, QStringLiteral("オブジェクトの使い方が不正です｡")},
      {429, QStringLiteral("ActiveX コンポーネントはオブジェクトを作成できません｡")},
      {430, QStringLiteral("クラスはオートメーションをサポートしていません｡")},
      {432, QStringLiteral("オートメーションの操作中にファイル名またはクラス名が見つかりませんでした｡")},
      {438, QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません｡")},
      {440, QStringLiteral("オートメーション エラーです｡")},
      {442, QStringLiteral("リモート プロセスへの接続が失われました｡")},
      {443, QStringLiteral("オートメーション オブジェクトに既定値がありません｡")},
      {445, QStringLiteral("オブジェクトはこの動作をサポートしていません｡")},
      {446, QStringLiteral("オブジェクトは名前付き引数をサポートしていません｡")},
      {447, QStringLiteral("オブジェクトは現在のロケール設定をサポートしていません｡")},
      {448, QStringLiteral("名前付き引数が見つかりません｡")},
      {449, QStringLiteral("引数は省略できません｡")},
      {450, QStringLiteral("引数の数が一致していません｡または不正なプロパティを指定しています｡")},
      {451, QStringLiteral("オブジェクトはコレクションではありません｡")},
      {452, QStringLiteral("序数が不正です｡")},
      {453, QStringLiteral("指定された DLL 関数が見つかりません｡")},
      {454, QStringLiteral("コード リソースが見つかりません｡")},
      {455, QStringLiteral("コード リソースのロック エラーです｡")},
      {457, QStringLiteral("このキーは既にこのコレクションの要素に割り当てられています｡")},
      {458, QStringLiteral("変数がサポートされていないオートメーション型を使用しています｡")},
      {459, QStringLiteral("このコンポーネントはイベントをサポートしていません｡")},
      {460, QStringLiteral("クリップボード形式が不正です｡")},
      {461, QStringLiteral("指定された形式が見つかりません｡")},
      {480, QStringLiteral("AutoRedraw イメージを作成できません｡")},
      {481, QStringLiteral("ピクチャが不正です｡")},
      {482, QStringLiteral("プリンタ エラーです｡")},
      {483, QStringLiteral("プリンタ ドライバは指定されたプロパティをサポートしていません｡")},
      {484, QStringLiteral("システムからプリンタ情報を受けるときに問題が発生しました｡プリンタが正しく設定されているかを確かめてください｡")},
      {485, QStringLiteral("イメージの種類が不正です｡")},
      {486, QStringLiteral("このタイプのプリンタでは、フォーム イメージを印刷できません｡")},
      {520, QStringLiteral("クリップボードを空にできません｡")},
      {521, QStringLiteral("クリップボードを開けません｡")},
      {735, QStringLiteral("ファイルをテンポラリ ディスクに保存できません｡")},
      {744, QStringLiteral("検索文字列が見つかりませんでした｡")},
      {746, QStringLiteral("置換後の文字列が長すぎます｡")},
      {1001, QStringLiteral("ﾌｧｲﾙの最後の記録が現在の時刻より先です｡")},
      {1002, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの記録の種類が違います｡")},
      {1003, QStringLiteral("ﾌｧｲﾙに同じ時刻の違う記録があるか、ﾌｧｲﾙの最後の記録より前の記録です｡")},
      {1004, QStringLiteral("他のﾕｰｻﾞｰのﾌｧｲﾙには書き込みできません｡別のﾌｧｲﾙ名を指定するか､ﾌｧｲﾙの持ち主に削除してもらってください｡")},
      {31001, QStringLiteral("メモリが足りません｡")},
      {31004, QStringLiteral("オブジェクトがありません｡")},
      {31018, QStringLiteral("クラスが設定されていません｡")},
      {31027, QStringLiteral("オブジェクトを有効にできません｡")},
      {31032, QStringLiteral("オブジェクトを作成できません｡")},
      {31036, QStringLiteral("ファイルへの書き込み中にエラーが発生しました｡")},
      {31037, QStringLiteral("ファイルの読み込み中にエラーが発生しました｡")},
  };
  return t;
}

// Buttons of each set, left to right.
QVector<int16_t> buttonSet(int set) {
  // Each set has one to three buttons. msgLayout indexes its table of minimum widths by that
  // count, so a larger set would need another entry there.
  switch (set) {
    case MsgBtnOK: return {MsgOK};
    case MsgBtnOKCancel: return {MsgOK, MsgCancel};
    case MsgBtnAbortRetryIgnore: return {MsgAbort, MsgRetry, MsgIgnore};
    case MsgBtnYesNoCancel: return {MsgYes, MsgNo, MsgCancel};
    case MsgBtnYesNo: return {MsgYes, MsgNo};
    case MsgBtnRetryCancel: return {MsgRetry, MsgCancel};
    // A box without a button could never be closed (no close box, Esc does
    // nothing): any other set shows OK.
    default: return {MsgOK};
  }
}

// Tab order of the buttons.
const int16_t kTabOrder[] = {MsgOK, MsgCancel, MsgRetry, MsgIgnore, MsgYes, MsgNo, MsgAbort};

// The letter after & must agree with the table in keyPressEvent, which lets the letter work
// without Alt. Change both together.
QString caption(int16_t r) {
  switch (r) {
    case MsgOK: return QStringLiteral("OK(&O)");
    case MsgCancel: return QStringLiteral("ｷｬﾝｾﾙ(&C)");
    case MsgAbort: return QStringLiteral("中止(&A)");
    case MsgRetry: return QStringLiteral("再試行(&R)");
    case MsgIgnore: return QStringLiteral("無視(&I)");
    case MsgYes: return QStringLiteral("はい(&Y)");
    case MsgNo: return QStringLiteral("いいえ(&N)");
    default: return {};
  }
}

// In twips. msgLayout places buttons 1440 apart, which is this width plus a gap of 105; a new
// width changes that step and the minimum widths too.
constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 360;

}  // namespace

// For the two path errors, 75 and 76, the current directory is added on a second line, read at the
// time of the call and written with the platform's separators.
QString RunErrMsg(int number) {
  auto it = errTable().find(number);
  if (it == errTable().end()) return {};
  if (number == 75 || number == 76)
    return *it + QStringLiteral("\r\n現在のパス") + QDir::toNativeSeparators(QDir::currentPath());
  return *it;
}

const QVector<int>& runErrNumbers() {
  static const QVector<int> v = errTable().keys().toVector();
  return v;
}

// Works on numbers alone, without a widget. Example: a label 3000 wide with style 36 gives width
// 4200, icon 32 and set 4 (Yes, No). The two buttons and their gap take 2775, so the first starts
// at (4200 - 2775) / 2 = 712.5, rounded to 713, and the second at 2153. Yes gets the focus.
MsgLayout msgLayout(int labelWidth, int labelHeight, int style) {
  MsgLayout l;
  l.width = labelWidth + 1200;
  l.height = labelHeight + 1680;
  // Integer division drops the button set and leaves the multiple of 16: 52 gives icon 48 and set
  // 4.
  l.icon = 16 * (style / 16);
  int set = style - l.icon;
  l.buttons = buttonSet(set);
  const int n = static_cast<int>(l.buttons.size());
  // The label starts at 360, so its lower edge is at labelHeight + 360 and the buttons begin 360
  // below that.
  l.buttonTop = l.height - 960;
  if (n > 0) {
    // Indexed by the number of buttons less one. Each width holds a left margin of 120, the
    // buttons with their gaps, and 240 on the right: for two buttons 120 + 2775 + 240 = 3135.
    static const int minWidth[] = {1695, 3135, 4575};
    if (l.width < minWidth[n - 1]) {
      l.width = minWidth[n - 1];
      for (int i = 0; i < n; ++i) l.buttonLeft << 120 + 1440 * i;
    } else {
      int first = static_cast<int>(std::lround((l.width - n * kButtonWidth - (n - 1) * 105) / 2.0));
      for (int i = 0; i < n; ++i) l.buttonLeft << first + 1440 * i;
    }
    // The first shown button in tab order gets the focus, not the leftmost: Cancel for
    // Yes/No/Cancel, Retry for Abort/Retry/Ignore.
    for (int16_t r : kTabOrder)
      if (l.buttons.contains(r)) {
        l.initialFocus = r;
        break;
      }
  }
  return l;
}

// The steps depend on each other: the label needs its font and text before it is measured, the
// layout needs that measure, and the buttons need the layout. The window hints leave a title bar
// without a close button.
MsgBox::MsgBox(const QString& message, int style, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(title);
  setModal(true);
  label_ = new QLabel(this);
  QFont f(QStringLiteral("IPAPGothic"));
  f.setPointSizeF(9.75);
  label_->setFont(f);
  // Lines break only at CR LF.
  QString shown = message;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  label_->setText(shown);
  // Plain text keeps a message with angle brackets from being read as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(false);
  label_->adjustSize();
  int lw = pixelsToTwips(label_->sizeHint().width());
  int lh = pixelsToTwips(label_->sizeHint().height());
  // The layout adds 1200 to the label's width: 840 to its left, where the icon goes, and 360 to
  // its right.
  layout_ = msgLayout(lw, lh, style);
  label_->move(twipsToPixels(840), twipsToPixels(360));
  // A box that ends without a press (the program ends under it) answers
  // with the button that goes no further.
  for (int16_t r : {MsgCancel, MsgNo, MsgAbort, MsgOK})
    if (layout_.buttons.contains(r)) {
      ret_ = r;
      break;
    }

  // Other multiples of 16, such as 0 or 80, show no icon, but the label keeps its place.
  if (layout_.icon == MsgIconStop || layout_.icon == MsgIconQuestion || layout_.icon == MsgIconWarn ||
      layout_.icon == MsgIconInfo) {
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (layout_.icon) {
      case MsgIconStop: sp = QStyle::SP_MessageBoxCritical; break;
      case MsgIconQuestion: sp = QStyle::SP_MessageBoxQuestion; break;
      case MsgIconWarn: sp = QStyle::SP_MessageBoxWarning; break;
      default: break;
    }
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picMsg%1").arg(layout_.icon));
    icon->setPixmap(QWidget::style()->standardIcon(sp).pixmap(32, 32));
    icon->setGeometry(twipsToPixels(240), twipsToPixels(240), 32, 32);
  }

  // Indexed by MsgResult, whose values run from 1 to 7. Slot 0 and the slots of buttons not shown
  // stay null, which button() and keyPressEvent rely on.
  buttons_.fill(nullptr, 8);
  // Created in tab order so the focus chain follows it.
  for (int16_t r : kTabOrder) {
    int idx = static_cast<int>(layout_.buttons.indexOf(r));
    if (idx < 0) continue;
    auto* b = new QPushButton(caption(r), this);
    // Push buttons in a dialog are auto-default unless told otherwise. With that off, Enter is
    // left to keyPressEvent, which clicks the button that has the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setGeometry(twipsToPixels(layout_.buttonLeft[idx]), twipsToPixels(layout_.buttonTop),
                   twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    // Captures r by value, because the loop variable has moved on by the time of the click.
    connect(b, &QPushButton::clicked, this, [this, r] { press(r); });
    buttons_[r] = b;
  }
  FormCenter(this, layout_.width, layout_.height);
  if (layout_.initialFocus) buttons_[layout_.initialFocus]->setFocus();
}

// Gives null for a result out of range as well as for a button this box doesn't show.
QPushButton* MsgBox::button(int16_t result) const {
  return result >= 0 && result < buttons_.size() ? buttons_[result] : nullptr;
}

// closing_ must be set before done(), so that closeEvent accepts a close that comes from here.
void MsgBox::press(int16_t result) {
  ret_ = result;
  closing_ = true;
  done(result);
}

void MsgBox::keyPressEvent(QKeyEvent* e) {
  // Stops Esc before QDialog can treat it as a cancel.
  if (e->key() == Qt::Key_Escape) return;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Goes through click() so that keyboard and mouse take the same path to press(). If the focus
    // isn't on a button, Enter does nothing.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
    return;
  }
  // An access letter alone presses its button.
  static const QMap<int, int16_t> letters = {{Qt::Key_O, MsgOK},    {Qt::Key_C, MsgCancel}, {Qt::Key_A, MsgAbort},
                                             {Qt::Key_R, MsgRetry}, {Qt::Key_I, MsgIgnore}, {Qt::Key_Y, MsgYes},
                                             {Qt::Key_N, MsgNo}};
  auto it = letters.find(e->key());
  // A letter whose button isn't shown goes on to QDialog, so C does nothing special in a Yes/No
  // box.
  if (it != letters.end() && buttons_[*it]) {
    buttons_[*it]->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Empty on purpose: QDialog's own version would close the box with no button pressed.
void MsgBox::reject() {}

void MsgBox::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the box open when the close doesn't come from press().
  if (!closing_) e->ignore();
  else QDialog::closeEvent(e);
}

namespace {
class MsgBoxSeam : public MessageSeam {
 public:
  int show(const QString& text, int style, const QString& title) override {
    // Built even when the program is ending, because the answer returned below comes from the box:
    // No for a Yes/No set, Cancel where there is one.
    MsgBox box(text, style, title);
    // A program that ends by itself runs no dialog any more: the message
    // is noted, and answered as a box that ends without a press.
    if (programEnding()) ExitNotice(false, text, style, title);
    else modalSeam().exec(box);
    // Reads the stored answer, not what exec returns, so a dialog loop that ends without a press
    // still yields one of the box's own buttons.
    return box.result16();
  }
};
}  // namespace

// Replaces the message seam that was set before.
void installMessageBox() { seams().message = std::make_shared<MsgBoxSeam>(); }

}  // namespace tv
