/*
 * Checks message boxes from the arithmetic that sizes them to the answer a caller gets back. A
 * style number, the sum of a button set and an icon value, goes through msgLayout, which MsgBox
 * turns into widgets and MsgDisp runs as a dialog. Other cases cover boxes nobody answers: closed,
 * cut off by the end of the event loop, or raised while the program is ending, when the text
 * becomes a one-line note instead. The note sink and the message box hook are process-wide, so
 * tests install them before use and clear the sink before its captured list goes away. The texts
 * of the run-time error numbers are checked last.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;

namespace {
// Adds nothing to the fixture but a suite name; the modal recorder used below comes from the base
// class.
class MessageBox : public tvtest::ProgramTest {};
}  // namespace

// Expected numbers follow from a button 1335 wide at a pitch of 1440. Two buttons span 1440 + 1335
// = 2775, so in a box 6201 wide they start at (6201 - 2775) / 2 = 1713. Packed from 120 with 240
// left over on the right, they need 120 + 2775 + 240 = 3135, which is why a label of 1900 (3100
// with its margin) is widened and one of 2001 (3201) is centred.
TEST(MsgLayoutTest, BoxGrowsWithItsTextAndCentresOrPacksTheButtons) {
  struct Case {
    // Sizes are in twips. The style carries the button set in its low part and the icon above it:
    // 52 is icon 48 with set 4, 68 is icon 64 with set 4.
    int labelW, labelH, style;
    // The height is the label height plus 1680, so 195 gives 1875 and 390 gives 2070. An icon of 0
    // means that none is drawn.
    int width, height, icon;
    QVector<int16_t> buttons;
    // One left edge per entry of buttons, in the same order.
    QVector<int> lefts;
    // Not simply the first button: sets 3 and 5 start on Cancel and set 2 on Retry.
    int16_t focus;
  } cases[] = {
      // Short one-line text: the minimum width of one button, OK at 120.
      {300, 195, 0, 1695, 1875, 0, {MsgOK}, {120}, MsgOK},
      // Long text: label width + 1200, buttons centred.
      {5001, 195, 0, 6201, 1875, 0, {MsgOK}, {2433}, MsgOK},
      {5001, 195, 52, 6201, 1875, 48, {MsgYes, MsgNo}, {1713, 3153}, MsgYes},
      {2001, 390, 4, 3201, 2070, 0, {MsgYes, MsgNo}, {213, 1653}, MsgYes},
      // Narrower than the buttons: widened and packed from 120.
      {1900, 195, 1, 3135, 1875, 0, {MsgOK, MsgCancel}, {120, 1560}, MsgOK},
      {300, 195, 3, 4575, 1875, 0, {MsgYes, MsgNo, MsgCancel}, {120, 1560, 3000}, MsgCancel},
      {300, 195, 2, 4575, 1875, 0, {MsgAbort, MsgRetry, MsgIgnore}, {120, 1560, 3000}, MsgRetry},
      {300, 195, 5, 3135, 1875, 0, {MsgRetry, MsgCancel}, {120, 1560}, MsgCancel},
      {300, 195, 16, 1695, 1875, 16, {MsgOK}, {120}, MsgOK},
      {300, 195, 68, 3135, 1875, 64, {MsgYes, MsgNo}, {120, 1560}, MsgYes},
      // A set that does not exist still gets a button to close the box.
      {300, 195, 7, 1695, 1875, 0, {MsgOK}, {120}, MsgOK},
      {300, 195, 48 + 15, 1695, 1875, 48, {MsgOK}, {120}, MsgOK},
  };
  for (const auto& c : cases) {
    const MsgLayout l = msgLayout(c.labelW, c.labelH, c.style);
    EXPECT_EQ(l.width, c.width) << c.style << " " << c.labelW;
    EXPECT_EQ(l.height, c.height) << c.style;
    EXPECT_EQ(l.icon, c.icon) << c.style;
    EXPECT_EQ(l.buttons, c.buttons) << c.style;
    EXPECT_EQ(l.buttonLeft, c.lefts) << c.style << " " << c.labelW;
    // The button row hangs from the bottom edge, so it moves down with taller text: 915 for a
    // height of 1875, 1110 for 2070.
    EXPECT_EQ(l.buttonTop, c.height - 960) << c.style;
    EXPECT_EQ(l.initialFocus, c.focus) << c.style;
  }
}

TEST_F(MessageBox, BuildsTheBoxAsLaidOut) {
  MsgBox plain(QStringLiteral("ﾌｧｲﾙが見つかりません｡"), MsgBtnOK, QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_EQ(plain.windowTitle(), QStringLiteral("ﾌｧｲﾙの書き込み"));
  EXPECT_EQ(plain.label()->pos(), QPoint(twipsToPixels(840), twipsToPixels(360)));
  // The icon is a label named picMsg plus its value, so a style without an icon must leave no such
  // child.
  EXPECT_TRUE(plain.findChildren<QLabel*>(QRegularExpression("^picMsg")).isEmpty());
  ASSERT_NE(plain.button(MsgOK), nullptr);
  EXPECT_EQ(plain.button(MsgOK)->text(), "OK(&O)");
  // The layout is in twips and widgets are placed in pixels, hence the conversion before
  // comparing.
  EXPECT_EQ(plain.button(MsgOK)->x(), twipsToPixels(plain.layoutInfo().buttonLeft[0]));
  // Asking for a button outside the set gives null, so callers must check before using it.
  EXPECT_EQ(plain.button(MsgCancel), nullptr);
  // No close box.
  EXPECT_FALSE(plain.windowFlags() & Qt::WindowCloseButtonHint);

  MsgBox question(QStringLiteral("プログラムを終了してもよろしいですか？"), MsgBtnYesNo + MsgIconWarn,
                  QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの終了"));
  EXPECT_EQ(question.findChildren<QLabel*>("picMsg48").size(), 1);
  EXPECT_EQ(question.button(MsgYes)->text(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(question.button(MsgNo)->text(), QStringLiteral("いいえ(&N)"));
  // The box has not been shown yet; focusWidget() already names the child that will take the keys
  // once it is.
  EXPECT_EQ(question.focusWidget(), question.button(MsgYes));

  MsgBox three(QStringLiteral("?"), MsgBtnYesNoCancel, QString());
  EXPECT_EQ(three.focusWidget(), three.button(MsgCancel));
  EXPECT_EQ(three.button(MsgCancel)->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
}

TEST_F(MessageBox, ALineBreakAddsOneLineOfHeight) {
  MsgBox one(QStringLiteral("パスが見つかりません｡"), MsgBtnOK, QString());
  MsgBox two(QStringLiteral("パスが見つかりません｡\r\n現在のパス/home"), MsgBtnOK, QString());
  // Measured from the real label, since the height of a line depends on the font in use.
  const int line = pixelsToTwips(one.label()->sizeHint().height());
  EXPECT_GT(line, 0);
  EXPECT_EQ(two.layoutInfo().height - one.layoutInfo().height,
            pixelsToTwips(two.label()->sizeHint().height()) - line);
  EXPECT_GT(two.layoutInfo().height, one.layoutInfo().height);
  EXPECT_EQ(two.label()->text().count('\n'), 1);
}

// Escape and close() are both refused, which forces an explicit choice; a key or click on a button
// is what ends the box.
TEST_F(MessageBox, OnlyItsButtonsCloseIt) {
  MsgBox box(QStringLiteral("?"), MsgBtnYesNo + MsgIconWarn, QString());
  box.show();
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_TRUE(box.isVisible());
  box.close();
  EXPECT_TRUE(box.isVisible());

  // Enter presses the button with the focus.
  QTest::keyClick(box.focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result16(), MsgYes);

  MsgBox keys(QStringLiteral("?"), MsgBtnYesNo, QString());
  keys.show();
  // Sent to the box itself and without Alt, so the plain letter has to be enough.
  QTest::keyClick(&keys, Qt::Key_N);   // the access letter of いいえ(&N)
  EXPECT_FALSE(keys.isVisible());
  EXPECT_EQ(keys.result16(), MsgNo);

  MsgBox click(QStringLiteral("?"), MsgBtnAbortRetryIgnore, QString());
  click.show();
  click.button(MsgIgnore)->click();
  EXPECT_EQ(click.result16(), MsgIgnore);
}

// The fallback differs from the button with the focus: Yes/No starts on Yes but answers No, and
// Abort/Retry/Ignore starts on Retry but answers Abort.
TEST_F(MessageBox, ABoxEndedWithoutAPressAnswersWithTheButtonThatGoesNoFurther) {
  // So a box left open when the program ends (a scheduled restart) lets
  // nothing go ahead that the operator did not agree to.
  struct Case {
    int style;
    int16_t answer;
  };
  const Case cases[] = {
      {MsgBtnOK, MsgOK},          {MsgBtnOKCancel, MsgCancel},    {MsgBtnAbortRetryIgnore, MsgAbort},
      {MsgBtnYesNoCancel, MsgCancel}, {MsgBtnYesNo + MsgIconWarn, MsgNo}, {MsgBtnRetryCancel, MsgCancel},
  };
  for (const Case& c : cases) {
    MsgBox box(QStringLiteral("?"), c.style, QString());
    box.show();
    box.close();
    EXPECT_EQ(box.result16(), c.answer) << c.style;
  }
  // The program's end leaves the event loops while a box is open.
  installMessageBox();
  // The recorder in the fixture would answer at once; a real nested event loop is needed for the
  // exit to interrupt.
  seams().modal = std::make_shared<RealModalSeam>();
  int16_t answer = 0;
  // The order of the two timers matters. The first opens the box and blocks in its loop; the
  // second fires inside that loop and ends every loop, so MsgDisp returns before exec() does.
  QTimer::singleShot(0, [&answer] {
    answer = MsgDisp(QStringLiteral("上書きしますか?"), MsgBtnYesNo + MsgIconWarn, QStringLiteral("題"));
  });
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(answer, MsgNo);
}

TEST_F(MessageBox, MsgDispShowsOneBoxPerCallAndReturnsItsButton) {
  installMessageBox();
  QStringList texts;
  // Plays the operator by pressing the last button of the set: No for Yes/No, and OK for the bare
  // stop icon, whose button set is 0.
  modal->handler = [&](QDialog& d) {
    auto& box = dynamic_cast<MsgBox&>(d);
    texts << box.label()->text();
    box.button(box.layoutInfo().buttons.last())->click();
    return d.result();
  };
  EXPECT_EQ(MsgDisp(QStringLiteral("終了しますか"), MsgBtnYesNo + MsgIconWarn, QStringLiteral("題")), MsgNo);
  EXPECT_EQ(MsgDisp(QStringLiteral("書き込みできません｡"), MsgIconStop, QStringLiteral("ﾌｧｲﾙの書き込み")), MsgOK);
  EXPECT_EQ(modal->titles, QStringList({QStringLiteral("題"), QStringLiteral("ﾌｧｲﾙの書き込み")}));
  EXPECT_EQ(texts, QStringList({QStringLiteral("終了しますか"), QStringLiteral("書き込みできません｡")}));
}

TEST_F(MessageBox, ABoxRaisedOnceTheProgramEndsByItselfIsNotedAndRunsNoDialog) {
  // A scheduled restart ends the run: nobody need be there, and a box
  // would hold it. What the box would say is noted, not lost.
  installMessageBox();
  QStringList notes;
  setNoteSink([&notes](const QString& text) { notes << text; });
  setProgramEnding(true);
  testing::internal::CaptureStderr();
  const int16_t answer =
      MsgDisp(QStringLiteral("データを保存せずに終了しますか？\r\n二行目"), MsgBtnYesNo + MsgIconWarn, QStringLiteral("題"));
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  // The sink holds a reference to the local list, so it must be cleared before the test returns.
  setNoteSink(nullptr);
  EXPECT_EQ(answer, MsgNo) << "the answer that goes no further";
  EXPECT_TRUE(modal->titles.isEmpty()) << "no dialog was run";
  const QString note = QStringLiteral("題: データを保存せずに終了しますか？ / 二行目");
  EXPECT_EQ(notes, QStringList{note});
  // The same line goes to standard error as well as to the sink.
  EXPECT_TRUE(log.contains(note)) << log.toStdString();
}

// Both \r\n and bare \n separate lines, and lines of blanks alone are dropped: "a\nb\n \n\rc\r\n"
// becomes "a / b / c". Blanks within a line that has text stay as they are.
TEST(NoteLineTest, ABoxsLinesStayApartOnTheNoteLine) {
  // A note is one line (the status bar): a box's lines are kept apart by
  // " / ", and the blank line between its paragraphs is no item.
  const struct {
    const char* name;
    QString text, line;
  } cases[] = {
      {"one line", QStringLiteral("書き込みできません｡"), QStringLiteral("題: 書き込みできません｡")},
      {"lines and paragraphs", QStringLiteral("保存ﾌｧｲﾙ: /s/w.txt\r\n\r\n書き込みできません｡\r\n雨量ﾃﾞｰﾀﾌｧｲﾙ: /s/r.csv"),
       QStringLiteral("題: 保存ﾌｧｲﾙ: /s/w.txt / 書き込みできません｡ / 雨量ﾃﾞｰﾀﾌｧｲﾙ: /s/r.csv")},
      {"bare line ends, a blank line, a last line end", QStringLiteral("a\nb\n \n\rc\r\n"),
       QStringLiteral("題: a / b / c")},
      {"a line's own blanks kept", QStringLiteral(" a  b \r\nc"), QStringLiteral("題:  a  b  / c")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(noteLine(QStringLiteral("題"), c.text), c.line);
  }
  // A note made without a title (a refused restart's error from the
  // system) is one line as well, in the status bar and the log.
  QStringList notes;
  setNoteSink([&notes](const QString& text) { notes << text; });
  testing::internal::CaptureStderr();
  ProgramNote(QStringLiteral("再起動できませんでした。 Failed A\nFailed B"));
  const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
  setNoteSink(nullptr);
  const QString line = QStringLiteral("再起動できませんでした。 Failed A / Failed B");
  EXPECT_EQ(notes, QStringList{line});
  // Exactly one line end is added, and without a title there is no leading "title: ".
  EXPECT_EQ(log, line + u'\n');
}

TEST(RunErrMsgTest, TextsOfTheRunTimeErrorNumbers) {
  EXPECT_EQ(RunErrMsg(53), QStringLiteral("ファイルが見つかりません｡"));
  EXPECT_EQ(RunErrMsg(61), QStringLiteral("ディスクの空き容量が不足しています｡"));
  EXPECT_EQ(RunErrMsg(70), QStringLiteral("書き込みできません｡"));
  EXPECT_EQ(RunErrMsg(482), QStringLiteral("プリンタ エラーです｡"));
  EXPECT_EQ(RunErrMsg(31037), QStringLiteral("ファイルの読み込み中にエラーが発生しました｡"));
  const QString here = QDir::toNativeSeparators(QDir::currentPath());
  EXPECT_EQ(RunErrMsg(75), QStringLiteral("パス名が無効です｡\r\n現在のパス") + here);
  EXPECT_EQ(RunErrMsg(76), QStringLiteral("パスが見つかりません｡\r\n現在のパス") + here);
  // Numbers without a text give an empty string, including zero, negatives and neighbours of known
  // ones such as 77 and 31038.
  for (int none : {0, 1, 2, 4, 56, 77, 999, 31038, -53}) EXPECT_EQ(RunErrMsg(none), "") << none;

  const QVector<int> all = {3,   5,   6,   7,   9,   10,  11,  13,  14,  16,  17,  18,  20,    28,    35,    47,
                            48,  49,  51,  52,  53,  54,  55,  57,  58,  59,  61,  62,  63,    67,    68,    70,
                            71,  74,  75,  76,  91,  92,  93,  94,  97,  298, 320, 321, 322,   325,   327,   328,
                            335, 336, 337, 338, 360, 361, 363, 364, 365, 368, 371, 380, 381,   382,   383,   385,
                            387, 393, 394, 400, 402, 419, 422, 423, 424, 425, 429, 430, 432,   438,   440,   442,
                            443, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 457,   458,   459,   460,
                            461, 480, 481, 482, 483, 484, 485, 486, 520, 521, 735, 744, 746,   1001,  1002,  1003,  1004, 31001,
                            31004, 31018, 31027, 31032, 31036, 31037};
  // Guards the list typed above against a slip, before it is compared with the table.
  EXPECT_EQ(all.size(), 120);
  // The order counts too: the numbers must come back ascending. A new error text therefore needs
  // its number added here in place, and the count raised.
  EXPECT_EQ(runErrNumbers(), all);
  for (int n : all) EXPECT_FALSE(RunErrMsg(n).isEmpty()) << n;
  // The program's own texts end as the table's others do, in a half-width stop.
  for (int own : {1001, 1002, 1003, 1004}) EXPECT_TRUE(RunErrMsg(own).endsWith(QStringLiteral("｡"))) << own;
}
