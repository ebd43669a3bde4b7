/*
 * Shows web pages in a child window: toolbar keys, the address box and the starting address each
 * start the poll timer and hand the request to the page view. The timer keeps a busy caption in
 * the title until the view is idle, then puts the page's name there. A completed navigation also
 * moves its address to the top of the box's list. The menu and toolbar models are shared with the
 * rest of the program, so activation sets them for this window and unloading sets part of them
 * back. StartingAddress has to be set before Form_Load, which reads it once.
 */
#include "shell/web_page_window.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "common/placement.h"
#include "platform/colors.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"
#include "shell/page_browser.h"
#include "storage/registry.h"

namespace tv {

namespace {

const char* const kBusyCaption = "作業中...";

// Twips of the address panel and the page view.
constexpr int kPanelHeight = 675;
// In twips: the label ends at 60 + 255 = 315, and Form_Load puts the address box 15 below it, at
// 330.
constexpr int kLabelLeft = 45, kLabelTop = 60, kLabelWidth = 1500, kLabelHeight = 255;
constexpr int kBoxLeft = 50;
constexpr int kViewLeft = 45;
// Taken off the inner width and height: the page view starts at 45 and is 100 narrower than the
// window, which leaves 55 on its right.
constexpr int kMargin = 100;

// Clamped at 0, since a very small window makes the widths and heights in Form_Resize negative.
int px(int twips) { return std::max(0, twipsToPixels(twips)); }

}  // namespace

// The qrc scheme reads the page from the resources built into the program, so it needs no network.
QString inquiryPageAddress() { return QStringLiteral("qrc:/inquiry/index.html"); }
QString inquirySearchAddress() { return QStringLiteral("qrc:/inquiry/search.html"); }

WebPageWindow::WebPageWindow(QWidget* parent) : ChildWindow(WindowKind::Other, parent) {
  setObjectName(QStringLiteral("frmBrowser"));
  statusBar()->hide();

  QWidget* area = body();
  tbToolBar = new QToolBar(area);
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  struct Key { const char* key; const char* tip; QStyle::StandardPixmap icon; };
  // The key text serves as action text, object name for toolButton() and argument of
  // tbToolBar_ButtonClick, so a change here must be made in that method's comparisons too.
  const Key keys[] = {
      {"Back", "戻る", QStyle::SP_ArrowBack},        {"Forward", "進む", QStyle::SP_ArrowForward},
      {"Stop", "中止", QStyle::SP_BrowserStop},      {"Refresh", "再表示", QStyle::SP_BrowserReload},
      {"Home", "ﾎｰﾑ", QStyle::SP_DirHomeIcon},       {"Search", "検索", QStyle::SP_FileDialogContentsView},
  };
  for (const Key& k : keys) {
    const QString key = QString::fromLatin1(k.key);
    QAction* a = tbToolBar->addAction(style()->standardIcon(k.icon), key);
    a->setObjectName(key);
    a->setToolTip(QString::fromUtf8(k.tip));
    // key is captured by copy because the loop's variable is gone when the action fires.
    connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
  }

  picAddress = new QWidget(area);
  picAddress->setObjectName(QStringLiteral("picAddress"));
  lblAddress = new QLabel(QStringLiteral("ｱﾄﾞﾚｽ(&A):"), picAddress);
  lblAddress->setObjectName(QStringLiteral("lblAddress"));
  lblAddress->setGeometry(twipsRect(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight));
  cboAddress = new QComboBox(picAddress);
  cboAddress->setObjectName(QStringLiteral("cboAddress"));
  cboAddress->setEditable(true);
  // The list is rebuilt after each navigation; typing adds nothing by itself.
  cboAddress->setInsertPolicy(QComboBox::NoInsert);
  cboAddress->setDuplicatesEnabled(false);
  // Lets the label's &A mnemonic move the focus to the address box.
  lblAddress->setBuddy(cboAddress);
  connect(cboAddress, &QComboBox::activated, this, [this](int) { cboAddress_Click(); });
  // Return in the edit field is passed on as code 13 (carriage return), the one code
  // cboAddress_KeyPress acts on.
  connect(cboAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] { cboAddress_KeyPress(13); });

  brwWebBrowser = new PageBrowser(area);
  brwWebBrowser->homeAddress = inquiryPageAddress();
  brwWebBrowser->searchAddress = inquirySearchAddress();
  connect(brwWebBrowser, &PageBrowser::DownloadComplete, this, [this] { brwWebBrowser_DownloadComplete(); });
  connect(brwWebBrowser, &PageBrowser::NavigateComplete, this,
          [this](const QString& url) { brwWebBrowser_NavigateComplete(url); });

  // Only the interval, in milliseconds, is set here; each navigation request starts the timer.
  timTimer.setInterval(5);
  connect(&timTimer, &QTimer::timeout, this, &WebPageWindow::timTimer_Timer);

  // The layout follows the body's size, not the window's, so the body's resize events are watched.
  area->installEventFilter(this);
}

// Null when no action has that object name.
QAction* WebPageWindow::toolButton(const QString& key) const {
  for (QAction* a : tbToolBar->actions())
    if (a->objectName() == key) return a;
  return nullptr;
}

void WebPageWindow::Form_Load(MainWindow* frame) {
  if (frame) {
    frame->addChild(this);
  } else {
    // Without a frame the window stands alone and deletes itself on closing, so a pointer kept by
    // the caller is invalid from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
  }
  tbToolBar->update();

  // Sized and centred on the screen as every window of the program; inside
  // the frame no larger than the frame's view (its title bar and close
  // button in sight), and a place out of view is brought into it.
  QRect screen(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
  const QRect r =
      formCenterRect(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()), 9900, 10140, osVersionNumber());
  QSize outer = r.size();
  if (frame && subWindow()) {
    const QSize view = frame->mdiArea()->viewport()->size();
    outer = outer.boundedTo(QSize(pixelsToTwips(view.width()), pixelsToTwips(view.height())));
  }
  setOuterSizeTwips(outer.width(), outer.height());
  // r is worked out from the screen's size alone, so a window outside the frame needs the origin
  // of the available area added.
  if (!placeInFrame(QPoint(twipsToPixels(r.left()), twipsToPixels(r.top()))))
    move(screen.left() + twipsToPixels(r.left()), screen.top() + twipsToPixels(r.top()));

  // The box's position is set once here; Form_Resize changes only its size.
  cboAddress->move(twipsToPixels(kBoxLeft), twipsToPixels(kLabelTop + kLabelHeight + 15));
  Form_Resize();

  // With no address the window stays open and blank, and the timer is not started.
  if (StartingAddress.isEmpty()) return;
  cboAddress->setEditText(StartingAddress);
  cboAddress->addItem(StartingAddress);
  timTimer.start();
  brwWebBrowser->Navigate(StartingAddress);
}

bool WebPageWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body() && event->type() == QEvent::Resize) Form_Resize();
  return ChildWindow::eventFilter(watched, event);
}

// Stacks toolbar, address panel and page view from the top. barH is in pixels and the rest in
// twips, so it is converted before adding: a bar of 450 twips puts the panel's end at 1125, and an
// inner height of 9000 leaves the view 9000 - 1125 - 100 = 7775.
void WebPageWindow::Form_Resize() {
  const int innerW = pixelsToTwips(body()->width());
  const int innerH = pixelsToTwips(body()->height());
  const int barH = tbToolBar->sizeHint().height();
  tbToolBar->setGeometry(0, 0, body()->width(), barH);
  picAddress->setGeometry(0, barH, body()->width(), px(kPanelHeight));
  const int panelBottom = pixelsToTwips(barH) + kPanelHeight;
  cboAddress->resize(px(innerW - kMargin), cboAddress->sizeHint().height());
  brwWebBrowser->setGeometry(px(kViewLeft), twipsToPixels(panelBottom), px(innerW - kMargin),
                             px(innerH - panelBottom - kMargin));
}

void WebPageWindow::brwWebBrowser_DownloadComplete() { setWindowTitle(brwWebBrowser->LocationName()); }

void WebPageWindow::brwWebBrowser_NavigateComplete(const QString&) {
  setWindowTitle(brwWebBrowser->LocationName());
  // Each address once, the latest first.
  const QString address = brwWebBrowser->LocationURL();
  // The comparison is exact, so addresses that differ only in case or a final slash are kept as
  // separate entries.
  int found = -1;
  for (int i = 0; i < cboAddress->count(); ++i) {
    if (cboAddress->itemText(i) == address) {
      found = i;
      break;
    }
  }
  // While the lock is set cboAddress_Click returns at once, so rebuilding the list cannot start
  // another navigation. With A, B, C listed, a visit to B removes it from place 1 and inserts it
  // at 0, giving B, A, C.
  NavLock = true;
  if (found >= 0) cboAddress->removeItem(found);
  cboAddress->insertItem(0, address);
  cboAddress->setCurrentIndex(0);
  NavLock = false;
}

void WebPageWindow::cboAddress_Click() {
  if (NavLock) return;
  timTimer.start();
  brwWebBrowser->Navigate(cboAddress->currentText());
}

void WebPageWindow::cboAddress_KeyPress(int keyAscii) {
  if (keyAscii == 13) cboAddress_Click();
}

// Stops itself at the first tick that finds the page view idle.
void WebPageWindow::timTimer_Timer() {
  if (brwWebBrowser->Busy()) {
    setWindowTitle(QString::fromUtf8(kBusyCaption));
  } else {
    timTimer.stop();
    setWindowTitle(brwWebBrowser->LocationName());
  }
}

// The timer is started for every key, and Stop ends it again below.
void WebPageWindow::tbToolBar_ButtonClick(const QString& key) {
  timTimer.start();
  if (key == u"Back") {
    brwWebBrowser->GoBack();
  } else if (key == u"Forward") {
    brwWebBrowser->GoForward();
  } else if (key == u"Refresh") {
    brwWebBrowser->Refresh();
  } else if (key == u"Home") {
    brwWebBrowser->GoHome();
  } else if (key == u"Search") {
    brwWebBrowser->GoSearch();
  } else if (key == u"Stop") {
    // With the timer stopped no tick would replace the busy caption, so the title is set here.
    timTimer.stop();
    brwWebBrowser->Stop();
    setWindowTitle(brwWebBrowser->LocationName());
  }
}

void WebPageWindow::onActivated() { BrowserMenuSet(); }

// Items and buttons not listed here keep the state they had before.
void WebPageWindow::BrowserMenuSet() {
  MenuModel& m = mainMenus();
  for (const char* item : {"mnuFileClose", "mnuFormCenter", "mnuFormLeft", "mnuWiondowCascade", "mnuWindowIcon"})
    m.setEnabled(QString::fromLatin1(item), true);
  for (const char* item :
       {"mnuFileSave", "mnuFileRename", "mnuFileAria", "mnuFilePrint", "mnuFilePrintSet", "mnuFilePrintView",
        "mnuFileMeaStart", "mnuFileMeaStop", "mnuFileLog", "mnuFileLogStop", "mnuViewStatus", "mnuViewGraph",
        "mnuViewAnemoGraph", "mnuViewList", "mnuViewDay", "mnuViewWeek", "mnuViewMonth", "mnuViewHour1",
        "mnuViewHour24", "mnuViewSeki", "mnuViewRen", "mnuViewPeak", "mnuviewAve", "mnuViewBunpu", "mnuViewHindo",
        "mnuEditDoubleView", "mnuEditReset", "mnuFormAuto", "mnuFormBig", "mnuFormSmall", "mnuHelpOnLine"})
    m.setEnabled(QString::fromLatin1(item), false);
  ToolBarModel& tb = toolBar();
  tb.setEnabled(2, true);
  for (int i : {3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18}) tb.setEnabled(i, false);
}

// Timer and page view are stopped before the menus are touched. Of what BrowserMenuSet disabled,
// only mnuHelpOnLine and button 18 are enabled again; the other items stay disabled.
void WebPageWindow::unload() {
  timTimer.stop();
  brwWebBrowser->Stop();
  MenuModel& m = mainMenus();
  for (const char* item : {"mnuFileClose", "mnuFormCenter", "mnuFormLeft", "mnuWiondowCascade", "mnuWindowIcon"})
    m.setEnabled(QString::fromLatin1(item), false);
  m.setEnabled(QStringLiteral("mnuHelpOnLine"), true);
  ToolBarModel& tb = toolBar();
  tb.setEnabled(2, false);
  tb.setEnabled(18, true);
}

// Returns as soon as the navigation is requested; the page may still be loading.
WebPageWindow* OpenWebPageWindow(MainWindow* frame, const QString& address) {
  auto* w = new WebPageWindow;
  w->StartingAddress = address;
  w->Form_Load(frame);
  return w;
}

}  // namespace tv
