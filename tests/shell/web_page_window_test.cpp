// The web page window: opened anew by every on-line inquiry, its load,
// navigation keys, address list, busy caption, and the frame's menu and
// toolbar state while it is active and after it closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include "common/placement.h"
#include "menu_windows.h"
#include "platform/colors.h"
#include "shell/page_browser.h"
#include "shell/web_page_window.h"
#include "support/printers.h"

using namespace tv;
using namespace tvtest;

namespace {

using K = WindowKind;

const QString kIndexTitle = QStringLiteral("お問い合わせ");
const QString kSearchTitle = QStringLiteral("操作の説明を探す");
const QString kBusy = QStringLiteral("作業中...");

class WebPageWindowTest : public FrameTest {
 protected:
  // Keeps the order of frame->children(). The tests rely on the newest page being last, both in
  // openLoaded() and where two pages are open together.
  QList<WebPageWindow*> pages() const {
    QList<WebPageWindow*> out;
    for (ChildWindow* c : frame->children())
      if (auto* w = qobject_cast<WebPageWindow*>(c)) out << w;
    return out;
  }
  // Opens the inquiry page from the main window and lets it load.
  WebPageWindow* openLoaded() {
    // Leaves the window as it stands after a finished load. The page is delivered first and the
    // timer handler called afterwards, because a tick that finds the browser busy shows the busy
    // caption and keeps the timer running. With this order the one tick sets the title and stops
    // the timer.
    frame->mnuHelpOnLine_Click();
    // With no page open the index is -1, for which QList::value() returns a null pointer. The
    // tests therefore assert on the result before they use it.
    WebPageWindow* w = pages().value(pages().size() - 1);
    if (!w) return nullptr;
    w->brwWebBrowser->loadPending();
    w->timTimer_Timer();
    return w;
  }
  static QStringList list(const WebPageWindow& w) {
    QStringList out;
    for (int i = 0; i < w.cboAddress->count(); ++i) out << w.cboAddress->itemText(i);
    return out;
  }
  void close(WebPageWindow* w) {
    // Closes for the reason User, then settles, so that pages() no longer lists the window when
    // the next one is opened or counted.
    w->closeFor(CloseReason::User);
    settle();
  }
};

}  // namespace

TEST_F(WebPageWindowTest, EachInquiryOpensAnotherWindowAtTheInquiryPage) {
  // From the main window's own bar, with no child window open.
  QAction* item = frame->action(QStringLiteral("mnuHelpOnLine"));
  // Checked before the trigger, since triggering a disabled action does nothing and would show up
  // later as a missing window with no hint of the cause.
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  ASSERT_EQ(pages().size(), 1);
  // From another child window's bar, which forwards to the main window.
  auto* download = open(K::RainDownload);
  QAction* childItem = download->action(QStringLiteral("mnuHelpOnLine"));
  ASSERT_TRUE(childItem->isEnabled());
  childItem->trigger();
  // Read after both inquiries, in the order of opening: windows[0] came from the main window's
  // bar, windows[1] from the download window's, and the later one must be active.
  const QList<WebPageWindow*> windows = pages();
  ASSERT_EQ(windows.size(), 2);
  EXPECT_NE(windows[0], windows[1]);
  for (WebPageWindow* w : windows) {
    EXPECT_EQ(w->StartingAddress, inquiryPageAddress());
    EXPECT_NE(w->subWindow(), nullptr);   // a child of the frame
  }
  EXPECT_EQ(frame->activeChild(), windows[1]);
  // The window has no bar of its own: the frame's own is in view.
  EXPECT_EQ(frame->menuBar()->actions().value(0), frame->action(QStringLiteral("mnuFile")));
}

// Follows one load through its states. Opening queues the page, starts the 5 ms timer and lists
// the address; a tick while busy changes the caption to the busy text; the arrival of the page
// sets its title; the next tick stops the timer and leaves the title alone. The timer handler and
// loadPending() are called by hand, so that each state can be looked at without waiting.
TEST_F(WebPageWindowTest, LoadShowsBusyThenTheTitleAndListsTheAddressOnce) {
  frame->mnuHelpOnLine_Click();
  ASSERT_EQ(pages().size(), 1);
  WebPageWindow* w = pages()[0];
  PageBrowser* b = w->brwWebBrowser;
  EXPECT_EQ(w->cboAddress->currentText(), inquiryPageAddress());
  EXPECT_EQ(list(*w), QStringList{inquiryPageAddress()});
  EXPECT_TRUE(w->timTimer.isActive());
  EXPECT_EQ(w->timTimer.interval(), 5);
  EXPECT_TRUE(b->Busy());

  w->timTimer_Timer();
  EXPECT_EQ(w->windowTitle(), kBusy);
  EXPECT_TRUE(w->timTimer.isActive());

  b->loadPending();
  EXPECT_EQ(w->windowTitle(), kIndexTitle);
  EXPECT_EQ(b->LocationURL(), inquiryPageAddress());
  // The address was listed when the window opened and is reported again when the page arrives. The
  // second time must find the entry instead of adding another.
  EXPECT_EQ(list(*w), QStringList{inquiryPageAddress()});
  EXPECT_EQ(w->cboAddress->currentIndex(), 0);
  EXPECT_FALSE(b->Busy());
  EXPECT_FALSE(b->toPlainText().isEmpty());

  w->timTimer_Timer();
  EXPECT_FALSE(w->timTimer.isActive());
  EXPECT_EQ(w->windowTitle(), kIndexTitle);
}

TEST_F(WebPageWindowTest, WithoutStartingAddressNothingIsOpened) {
  // Called directly because the menu item passes the inquiry address, and the empty address has to
  // be tried too. The window is still created, but with no load, no timer and an empty address
  // list.
  auto* w = OpenWebPageWindow(frame.get(), QString());
  EXPECT_FALSE(w->timTimer.isActive());
  EXPECT_FALSE(w->brwWebBrowser->Busy());
  EXPECT_EQ(w->cboAddress->count(), 0);
  EXPECT_TRUE(w->brwWebBrowser->LocationURL().isEmpty());
}

TEST_F(WebPageWindowTest, ToolbarKeysMoveBetweenPagesAndKeepEachAddressOnceLatestFirst) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  const QString index = inquiryPageAddress();
  const QString search = inquirySearchAddress();
  // The list starts as {index}. Search puts its page in front: {search, index}. Back shows the
  // index page again, which moves to the front instead of being added: {index, search}. Forward
  // swaps them once more, Home swaps them back, and Refresh reloads the page already in front, so
  // the order stays. The steps build on one another and cannot be reordered.
  struct Step { const char* key; const char* caption; QStringList list; } steps[] = {
      {"Search", "操作の説明を探す", {search, index}},
      {"Back", "お問い合わせ", {index, search}},
      {"Forward", "操作の説明を探す", {search, index}},
      {"Home", "お問い合わせ", {index, search}},
      {"Refresh", "お問い合わせ", {index, search}},
  };
  for (const Step& s : steps) {
    QAction* key = w->toolButton(QString::fromLatin1(s.key));
    ASSERT_NE(key, nullptr) << s.key;
    key->trigger();
    // A running timer here shows that the key started to watch a load. One tick after the page has
    // arrived must end that watch, which the last check of the step confirms.
    EXPECT_TRUE(w->timTimer.isActive()) << s.key;
    w->brwWebBrowser->loadPending();   // a queued page arrives
    w->timTimer_Timer();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(s.caption)) << s.key;
    EXPECT_EQ(list(*w), s.list) << s.key;
    EXPECT_EQ(w->cboAddress->currentIndex(), 0) << s.key;
    // Selecting the newest address started no other navigation.
    EXPECT_FALSE(w->brwWebBrowser->Busy()) << s.key;
    EXPECT_FALSE(w->timTimer.isActive()) << s.key;
  }
}

TEST_F(WebPageWindowTest, ToolbarKeysCarryTheirTips) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  const QStringList keys = {"Back", "Forward", "Stop", "Refresh", "Home", "Search"};
  const QStringList tips = {"戻る", "進む", "中止", "再表示", "ﾎｰﾑ", "検索"};
  // Collected from the bar itself and compared as whole lists, so that a missing, extra or
  // misplaced key fails as well as a wrong tip.
  QStringList shownKeys, shownTips;
  for (QAction* a : w->tbToolBar->actions()) {
    shownKeys << a->objectName();
    shownTips << a->toolTip();
  }
  EXPECT_EQ(shownKeys, keys);
  EXPECT_EQ(shownTips, tips);
  EXPECT_EQ(w->lblAddress->text(), QStringLiteral("ｱﾄﾞﾚｽ(&A):"));
}

TEST_F(WebPageWindowTest, EnterOrAChoiceInTheAddressBoxNavigates) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  // Enter on a typed address.
  w->cboAddress->lineEdit()->setText(inquirySearchAddress());
  // Sent to the line edit as a real key event, which also tests that Enter in the edit field
  // reaches the window's handler. The last part of this test calls that handler directly.
  QTest::keyClick(w->cboAddress->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(w->brwWebBrowser->Busy());
  EXPECT_TRUE(w->timTimer.isActive());
  w->brwWebBrowser->loadPending();
  EXPECT_EQ(w->windowTitle(), kSearchTitle);
  EXPECT_EQ(list(*w), (QStringList{inquirySearchAddress(), inquiryPageAddress()}));

  // A choice from the list.
  w->cboAddress->setCurrentIndex(1);
  // Setting the current index in code does not emit activated(), which Qt keeps for a choice by
  // the user, so the signal is emitted by hand. At this point the list is {search, index}, and
  // entry 1 is the inquiry page.
  Q_EMIT w->cboAddress->activated(1);
  EXPECT_TRUE(w->brwWebBrowser->Busy());
  w->brwWebBrowser->loadPending();
  EXPECT_EQ(w->windowTitle(), kIndexTitle);
  EXPECT_EQ(list(*w), (QStringList{inquiryPageAddress(), inquirySearchAddress()}));

  // Any other key navigates nowhere.
  w->cboAddress_KeyPress('a');
  EXPECT_FALSE(w->brwWebBrowser->Busy());
}

TEST_F(WebPageWindowTest, StopDuringLoadingShowsTheLocationNameAtOnce) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  // The search page is now queued but not delivered, which is the state the Stop key is meant for.
  // The tick that follows brings up the busy caption, so that its replacement by the old page's
  // title can be seen.
  w->toolButton("Search")->trigger();
  w->timTimer_Timer();
  EXPECT_EQ(w->windowTitle(), kBusy);
  w->toolButton("Stop")->trigger();
  EXPECT_EQ(w->windowTitle(), kIndexTitle);
  EXPECT_FALSE(w->timTimer.isActive());
  EXPECT_FALSE(w->brwWebBrowser->Busy());
  // The stopped page never arrives.
  w->brwWebBrowser->loadPending();
  EXPECT_EQ(w->brwWebBrowser->LocationURL(), inquiryPageAddress());
  // The stopped search page leaves no entry in the address list, which still holds just the page
  // in view.
  EXPECT_EQ(list(*w), QStringList{inquiryPageAddress()});
}

TEST_F(WebPageWindowTest, WebAndMailAddressesGoToTheSystemAndThePageStays) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  const QString site = QStringLiteral("https://www.example.org/support");
  w->cboAddress->lineEdit()->setText(site);
  // The typed address is handed to the system in place of a load. The browser is not busy
  // afterwards, and the tick that follows brings back the title of the page still in view.
  w->cboAddress_KeyPress(13);
  EXPECT_EQ(system->urls, QStringList{site});
  EXPECT_FALSE(w->brwWebBrowser->Busy());
  w->timTimer_Timer();
  EXPECT_EQ(w->windowTitle(), kIndexTitle);
  EXPECT_EQ(w->brwWebBrowser->LocationURL(), inquiryPageAddress());
  EXPECT_EQ(list(*w), QStringList{inquiryPageAddress()});

  // Links in a page: one to a mail address leaves the page, one to a page
  // of the program opens it.
  w->brwWebBrowser->setSource(QUrl(QStringLiteral("mailto:support@example.org")));
  EXPECT_EQ(system->urls.value(1), QStringLiteral("mailto:support@example.org"));
  EXPECT_EQ(w->brwWebBrowser->LocationURL(), inquiryPageAddress());
  // The relative link is resolved against the page in view. Followed this way the page is there at
  // once, with no loadPending() needed as after the navigation keys.
  w->brwWebBrowser->setSource(QUrl(QStringLiteral("search.html")));
  EXPECT_EQ(w->brwWebBrowser->LocationURL(), inquirySearchAddress());
  EXPECT_EQ(w->windowTitle(), kSearchTitle);
  // Still two: the program's own page was opened in the window and not handed to the system as the
  // web and mail addresses were.
  EXPECT_EQ(system->urls.size(), 2);
}

TEST_F(WebPageWindowTest, FrameMenusAndToolbarFollowTheWindowAndComeBackWhenItCloses) {
  MenuModel& m = mainMenus();
  const QStringList enabled = {"mnuFileClose", "mnuFormCenter", "mnuFormLeft", "mnuWindowCascade",
                               "mnuWindowIcon"};
  const QStringList disabled = {
      "mnuFileSave",  "mnuFileRename", "mnuFileAria",   "mnuFilePrint",      "mnuFilePrintSet",
      "mnuFilePrintView", "mnuFileMeaStart", "mnuFileMeaStop", "mnuFileLog", "mnuFileLogStop",
      "mnuViewStatus", "mnuViewGraph", "mnuViewAnemoGraph", "mnuViewList", "mnuViewDay",
      "mnuViewWeek",  "mnuViewMonth",  "mnuViewHour1",  "mnuViewHour24",     "mnuViewSeki",
      "mnuViewRen",   "mnuViewPeak",   "mnuViewAve",    "mnuViewBunpu",      "mnuViewHindo",
      "mnuEditDoubleView", "mnuEditReset", "mnuFormAuto", "mnuFormBig",    "mnuFormSmall",
      "mnuHelpOnLine"};
  // Items the window leaves as they are.
  m.setEnabled("mnuViewTool", false);
  // One untouched menu item is preset off and the other on, and the two toolbar keys likewise. A
  // window that switched everything one way would change at least one of each pair.
  m.setEnabled("mnuHelpContents", true);
  toolBar().setEnabled(19, false);
  toolBar().setEnabled(1, true);

  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  for (const QString& item : enabled) EXPECT_TRUE(m.enabled(item)) << item.toStdString();
  for (const QString& item : disabled) EXPECT_FALSE(m.enabled(item)) << item.toStdString();
  EXPECT_FALSE(m.enabled("mnuViewTool"));
  EXPECT_TRUE(m.enabled("mnuHelpContents"));
  EXPECT_TRUE(toolEnabled(2));
  // The toolbar follows the menu state: key 18 goes off together with mnuHelpOnLine, and key 2
  // stays on with mnuFileClose.
  for (int i : {3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18}) EXPECT_FALSE(toolEnabled(i)) << i;
  EXPECT_TRUE(toolEnabled(1));
  EXPECT_FALSE(toolEnabled(19));
  // The frame's own bar shows that state.
  EXPECT_FALSE(frame->action("mnuHelpOnLine")->isEnabled());
  EXPECT_FALSE(frame->toolButton(18)->isEnabled());

  // Another window active and back: the state is set again on activation.
  auto* download = open(K::RainDownload);
  ASSERT_EQ(frame->activeChild(), download);
  // Changed by hand while the download window is active. If the page window set its state just
  // once, on opening, the item would still be off after the window is activated again.
  m.setEnabled("mnuFileClose", false);
  frame->mdiArea()->setActiveSubWindow(w->subWindow());
  EXPECT_TRUE(m.enabled("mnuFileClose"));
  download->closeFor(CloseReason::Code);
  settle();

  close(w);
  EXPECT_TRUE(pages().isEmpty());
  // With the last child gone, the items that the page switched on go off, and the inquiry item
  // comes back on. Were it to stay off, no further page could be opened, as the steps below do.
  for (const char* item : {"mnuFileClose", "mnuFormCenter", "mnuFormLeft", "mnuWindowCascade", "mnuWindowIcon"})
    EXPECT_FALSE(m.enabled(item)) << item;
  EXPECT_TRUE(m.enabled("mnuHelpOnLine"));
  EXPECT_FALSE(toolEnabled(2));
  EXPECT_TRUE(toolEnabled(18));

  // The main window's item and the toolbar key open the page again.
  frame->action("mnuHelpOnLine")->trigger();
  ASSERT_EQ(pages().size(), 1);
  close(pages()[0]);
  frame->toolButton(18)->trigger();
  ASSERT_EQ(pages().size(), 1);
  EXPECT_EQ(pages()[0]->StartingAddress, inquiryPageAddress());
}

TEST_F(WebPageWindowTest, PlacedLikeEveryWindowAndNoLargerThanTheFramesView) {
  store->map["OsVer"] = "6.1";
  // The window's size in pixels where the view has room for it. boundedTo() below takes the
  // smaller width and the smaller height separately, so a view that is too small in one direction
  // cuts that one alone.
  const QSize full(twipsToPixels(9900), twipsToPixels(10260));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect r = formCenterRect(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()), 9900, 10140, 6.1);
  const QPoint centred(twipsToPixels(r.left()), twipsToPixels(r.top()));
  struct Case {
    const char* name;
    QSize frameOuterTwips;
  } cases[] = {
      {"the frame at its default size", {6870, 8775}},
      {"a frame larger than the window", {16000, 14000}},
  };
  for (const Case& c : cases) {
    // The sizes in the table are outer ones in twips, while resize() takes the area without the
    // window frame. The events are processed before the page opens, so that it meets the new view
    // size and not the previous row's.
    frame->resize(clientSizeFromOuter(c.frameOuterTwips.width(), c.frameOuterTwips.height()));
    QApplication::processEvents();
    WebPageWindow* w = openLoaded();
    ASSERT_NE(w, nullptr) << c.name;
    QMdiSubWindow* sw = w->subWindow();
    ASSERT_NE(sw, nullptr) << c.name;
    const QRect view = frame->mdiArea()->viewport()->rect();
    // Wholly in view, its close button included; centred by the screen,
    // brought into the view.
    EXPECT_EQ(sw->size(), full.boundedTo(view.size())) << c.name;
    EXPECT_TRUE(view.contains(sw->geometry())) << c.name;
    EXPECT_EQ(sw->pos(), placeInView(QRect(centred, sw->size()), view)) << c.name;
    close(w);
  }
}

TEST_F(WebPageWindowTest, LaidOutByItsSize) {
  WebPageWindow* w = openLoaded();
  ASSERT_NE(w, nullptr);
  QMdiSubWindow* sw = w->subWindow();
  ASSERT_NE(sw, nullptr);
  // Two sizes in turn on the same window, so that a layout done once at opening and not repeated
  // on a resize fails at the second.
  for (QSize size : {QSize(500, 400), QSize(760, 640)}) {
    sw->resize(size);
    QApplication::processEvents();
    const QWidget* body = w->body();
    const QRect view = w->brwWebBrowser->geometry();
    const QRect panel = w->picAddress->geometry();
    // QRect::bottom() is top + height - 1, hence the 1: the page starts on the first pixel line
    // below the address panel.
    EXPECT_EQ(view.top(), panel.bottom() + 1) << size.width();
    // Goes to twips and back as the expected rounding requires. At 15 twips to the pixel a body
    // 480 wide is 7200 twips, less 100 gives 7100, or about 473 pixels. The gap below the page is
    // measured from rounded edges and so may be off by one pixel.
    EXPECT_EQ(view.width(), twipsToPixels(pixelsToTwips(body->width()) - 100)) << size.width();
    EXPECT_NEAR(body->height() - view.bottom() - 1, twipsToPixels(100), 1) << size.width();
    EXPECT_EQ(w->cboAddress->width(), view.width()) << size.width();
  }
}
