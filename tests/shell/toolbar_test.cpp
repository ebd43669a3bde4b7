// The toolbar's keys on the active child window.
#include <gtest/gtest.h>

#include <QToolBar>
#include <stdexcept>

#include "menu_windows.h"

using namespace tv;
using namespace tvtest;

namespace {

using K = WindowKind;

// Drives the toolbar by calling ToolBarClick on the frame and judging the call log it leaves.
// After recordMainItems() the main window's items write "main:" entries, and the recording child
// that open() returns writes "self:" entries, so an expected string tells both which handler ran
// and on which window.
class ToolbarTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    recordMainItems();
  }
  QStringList click(int index) {
    // Cleared first, so that the result holds what this one click logged and nothing left from
    // opening a window or from an earlier key.
    callLog().clear();
    ToolBarClick(*frame, index);
    return callLog();
  }
};

}  // namespace

TEST_F(ToolbarTest, ButtonsCarryTheirKeysAndTips) {
  // The index is the button's place on the bar with the separators counted: 14 keys and 5
  // separators fill 1 to 19. Inserting a button would therefore shift the numbers used by the
  // other tests here.
  struct Case { int index; const char* key; const char* tip; } cases[] = {
      {1, "開く", "開く"},          {2, "閉じる", "閉じる"},      {3, "保存", "名前を付けて保存"},
      {5, "印刷", "印刷"},          {6, "印刷ﾌﾟﾚﾋﾞｭｰ", "印刷ﾌﾟﾚﾋﾞｭｰ"}, {8, "ｸﾞﾗﾌ表示", "ｸﾞﾗﾌ表示"},
      {9, "ﾘｽﾄ表示", "ﾘｽﾄ表示"},    {11, "自動", "自動表示"},     {12, "拡大", "拡大表示"},
      {13, "縮小", "縮小表示"},     {15, "観測開始", "観測開始"}, {16, "ﾃﾞｰﾀ吸い上げ", "ﾃﾞｰﾀ吸い上げ"},
      {18, "ｵﾝﾗｲﾝ", "問い合わせ"},  {19, "ﾍﾙﾌﾟ", "ﾍﾙﾌﾟ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolBar().buttons[c.index].key, QString::fromUtf8(c.key)) << c.index;
    EXPECT_EQ(frame->toolButton(c.index)->toolTip(), QString::fromUtf8(c.tip)) << c.index;
  }
  for (int sep : {4, 7, 10, 14, 17}) EXPECT_TRUE(toolBar().buttons[sep].separator) << sep;
}

TEST_F(ToolbarTest, EachKeyReachesItsHandler) {
  auto* w = open(K::RainDownload);
  ASSERT_EQ(frame->activeChild(), w);
  // Keys 1 to 3, 18 and 19 go to the main window, the others to the active child. Index 4 is a
  // separator, and 0 and 20 lie just outside 1 to 19, so these three log nothing. The close key is
  // merely logged here, which keeps the window for the rows after it.
  struct Case { int index; const char* calls; } cases[] = {
      {1, "main:mnuFileOpen"},     {2, "main:mnuFileClose"},    {3, "main:mnuFileRename"},
      {6, "self:mnuFilePrintView"}, {8, "self:mnuViewGraph"},    {9, "self:mnuViewList"},
      {11, "self:mnuFormAuto"},    {12, "self:mnuFormBig"},     {13, "self:mnuFormSmall"},
      {18, "main:mnuHelpOnLine"},  {19, "main:mnuHelpContents"}, {4, ""},
      {0, ""},
      {20, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(click(c.index).join(u' '), QString::fromLatin1(c.calls)) << c.index;
}

TEST_F(ToolbarTest, OneKeyStartsAndStopsObservationAndDownload) {
  // Whether the start item is enabled decides what the key does: enabled, key 15 calls
  // mnuFileMeaStart; disabled, it calls mnuFileMeaStop. Key 16 chooses between mnuFileLog and
  // mnuFileLogStop in the same way.
  struct Case { K kind; const char* item; bool enabled; int index; const char* calls; } cases[] = {
      {K::WindObservation, "mnuFileMeaStart", true, 15, "self:mnuFileMeaStart"},
      {K::WindObservation, "mnuFileMeaStart", false, 15, "self:mnuFileMeaStop"},
      {K::RainDownload, "mnuFileLog", true, 16, "self:mnuFileLog"},
      {K::RainDownload, "mnuFileLog", false, 16, "self:mnuFileLogStop"},
  };
  for (const Case& c : cases) {
    auto* w = open(c.kind);
    w->menus().setEnabled(QString::fromLatin1(c.item), c.enabled);
    EXPECT_EQ(click(c.index).join(u' '), QString::fromLatin1(c.calls)) << c.item << " " << c.enabled;
    w->closeFor(CloseReason::Code);
    settle();
  }
}

TEST_F(ToolbarTest, StartKeyOnAnObservingScreenStopsItWithItsQuestion) {
  auto* rain = open(K::RainObservation);
  rain->observing = true;
  ASSERT_FALSE(rain->menus().enabled("mnuFileMeaStart"));  // as after its set-up
  // Queued before the click, because the question is asked and answered inside it.
  messages->answers.push_back(MsgYes);
  EXPECT_EQ(click(15), QStringList{"self:mnuFileMeaStop"});
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, "観測停止");
  EXPECT_FALSE(rain->observing);
}

TEST_F(ToolbarTest, KeysTheActiveWindowLacksDoNothingQuietly) {
  // A plain child window overrides none of the handlers.
  auto* w = new ChildWindow(K::RainObservation);
  SetUpChildMenus(*w);
  frame->addChild(w);
  // These keys act through the child's own handlers. Keys 1, 2, 3, 18 and 19 are left out since
  // they reach the main window whatever child is active.
  for (int i : {5, 6, 8, 9, 11, 12, 13, 15, 16}) EXPECT_TRUE(click(i).isEmpty()) << i;
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_EQ(frame->children().size(), 1);
}

TEST_F(ToolbarTest, WithoutAnActiveChildOnlyTheFrameKeysAct) {
  ASSERT_EQ(frame->activeChild(), nullptr);
  for (int i : {5, 6, 8, 9, 11, 12, 13, 15, 16}) EXPECT_TRUE(click(i).isEmpty()) << i;
  EXPECT_EQ(click(1), QStringList{"main:mnuFileOpen"});
  EXPECT_EQ(click(18), QStringList{"main:mnuHelpOnLine"});
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(ToolbarTest, PrintKeyPrintsTheCurrentGraphOrLogWindow) {
  // A printable window first logs its title label, then its print call. The rain graph passes its
  // graphType on as the first argument, so 2 gives PrintOutGraph(2,0); the last two kinds have
  // nothing to print and log nothing.
  struct Case { K kind; int16_t graphType; const char* calls; } cases[] = {
      {K::RainGraph, 2, "self:title:graph self:PrintOutGraph(2,0)"},
      {K::RainGraph, 0, "self:title:graph self:PrintOutGraph(0,0)"},
      {K::AlarmLog, 0, "self:lblTit:graph self:PrintOutLog"},
      {K::WindGraph, 0, "self:title:graph self:PrintOutGraph()"},
      {K::RainDownload, 0, ""},
      {K::RainObservation, 0, ""},
  };
  for (const Case& c : cases) {
    auto* w = open(c.kind, QStringLiteral("graph"));
    w->graphType = c.graphType;
    EXPECT_EQ(click(5).join(u' '), QString::fromLatin1(c.calls)) << int(c.kind);
    w->closeFor(CloseReason::Code);
    settle();
  }
}

TEST_F(ToolbarTest, PrintKeyIgnoresAGraphWindowThatIsNoLongerTheCurrentOne) {
  auto* old = open(K::RainGraph, QStringLiteral("old"));
  auto* current = open(K::RainGraph, QStringLiteral("new"));
  ASSERT_EQ(app().GraphForm.data(), current);
  // The active graph window is not the current one (a graph created later
  // made itself current without being activated).
  frame->mdiArea()->setActiveSubWindow(old->subWindow());
  // Set again after the activation, so that the test holds whether or not activating a window
  // changes the current graph: the old window is active, the new one is current.
  app().GraphForm = current;
  EXPECT_TRUE(click(5).isEmpty());

  // A closed graph window leaves its reference behind; printing elsewhere ignores it.
  current->closeFor(CloseReason::Code);
  settle();
  auto* other = new RecordingChild(K::RainDownload);
  SetUpChildMenus(*other);
  frame->addChild(other);
  EXPECT_TRUE(click(5).isEmpty());
}

TEST_F(ToolbarTest, AFailureInsideAHandlerIsReported) {
  struct Failing : RecordingChild {
    using RecordingChild::RecordingChild;
    // Thrown before anything is logged. The click must catch it and show what() as the text, with
    // the caption of key 9 as the title.
    void mnuViewList_Click() override { throw std::runtime_error("list failed"); }
  };
  open<Failing>(K::WindObservation);
  EXPECT_TRUE(click(9).isEmpty());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, "list failed");
  EXPECT_EQ(messages->shown[0].title, "ﾘｽﾄ表示");
  EXPECT_EQ(messages->shown[0].style, MsgIconStop);
}

TEST_F(ToolbarTest, ClickingTheToolbarButtonRunsItsKey) {
  auto* w = open(K::WindObservation);
  callLog().clear();
  frame->toolButton(9)->trigger();
  EXPECT_EQ(callLog(), QStringList{"self:mnuViewList"});
  // A disabled button does nothing.
  toolBar().setEnabled(9, false);
  callLog().clear();
  // QAction::trigger() emits nothing on a disabled action, so an empty log proves that the state
  // set in toolBar() has reached the real button.
  frame->toolButton(9)->trigger();
  EXPECT_TRUE(callLog().isEmpty());
  (void)w;
}

// The close key closes the active window by code: an observing screen goes
// without its close-box question.
TEST_F(FrameTest, CloseKeyClosesTheActiveWindowWithoutItsQuestion) {
  // Built on FrameTest, not ToolbarTest: the main items are not being recorded, so the close key
  // really closes the window.
  auto* w = open(K::RainObservation);
  w->observing = true;
  QPointer<RecordingChild> alive(w);
  ASSERT_EQ(frame->activeChild(), w);
  ToolBarClick(*frame, 2);
  // Closing defers the deletion, so the object still exists here and its closeRequests can be
  // read. The sendPostedEvents call below then carries the deletion out without an event loop.
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(w->closeRequests, QList<CloseReason>{CloseReason::Code});
  EXPECT_TRUE(messages->shown.isEmpty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  // With no child window left the key does nothing.
  ToolBarClick(*frame, 2);
  EXPECT_TRUE(messages->shown.isEmpty());
}
