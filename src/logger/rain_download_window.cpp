/*
 * Drives a rain download from the choice of dates to the finished graph. A start fills the lists
 * either from the generator, stepped by timGen, or from a serial port, polled by timLoad; both
 * paths show new lines as they come and finish through RainLogEnd(). Whether a download runs is
 * kept in the screen object's Flag_, not in the window, because the screen outlives the window.
 * The lists can then be corrected line by line and converted into a graph window, and the
 * converted flag decides whether closing asks first. Message boxes come after the state is
 * settled, and a QPointer tells whether the window still exists when they return.
 */
#include "logger/rain_download_window.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QResizeEvent>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/helpers.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/rain_graph_link.h"
#include "logger/lines_view.h"
#include "logger/logger_dialogs.h"
#include "logger/wind_download_window.h"
#include "platform/colors.h"
#include "platform/seams.h"

namespace tv {

namespace {

const QString kRainCaption = QStringLiteral("雨量ﾃﾞｰﾀ収集");
const QString kRainBusyCaption = QStringLiteral("通信中.....");
// The outer size in twips. It is fixed: resizeEvent() puts it back after a change.
constexpr int kWidth = 4575, kHeight = 7560;


}  // namespace

// Texts shared with the wind download.
QString logDoneText() { return QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げが終了しました。"); }
QString logStoppedText() { return QStringLiteral("ﾛｶﾞﾃﾞｰﾀの吸い上げを中止しました。"); }
QString logTimeoutText() { return QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。"); }
QString rangeRefusedText() { return QStringLiteral("設定した範囲は読み込めません。"); }

// ---------------------------------------------------------------- screen

void RainDownloadScreen::show() {
  // At most one window is tracked. window_ turns null by itself when the window is destroyed, so a
  // stale pointer is not brought forward.
  if (RainDownloadWindow* w = window_.data()) {
    bringWindowForward(w);
    return;
  }
  auto* w = new RainDownloadWindow(*this);
  window_ = w;
  showChild(w);
}

// The menu handlers are forwarded to the window and do nothing while none is open.
void RainDownloadScreen::mnuFileLog_Click() {
  if (RainDownloadWindow* w = window_.data()) w->mnuFileLog_Click();
}
void RainDownloadScreen::mnuFileLogStop_Click() {
  if (RainDownloadWindow* w = window_.data()) w->mnuFileLogStop_Click();
}
void RainDownloadScreen::mnuViewGraph_Click() {
  if (RainDownloadWindow* w = window_.data()) w->mnuViewGraph_Click();
}

// Closing the graph made here resets rRealFlg, so the next View click converts again instead of
// looking for the old graph. Other widgets are ignored.
void RainDownloadScreen::graphClosed(const QWidget* w) {
  if (!ownsGraph(w)) return;
  graph_.clear();
  rRealFlg = 0;
}

// ---------------------------------------------------------------- load

RainDownloadWindow::RainDownloadWindow(RainDownloadScreen& screen, QWidget* parent)
    : ChildWindow(WindowKind::RainDownload, parent), screen_(screen) {
  setObjectName(QStringLiteral("frmDownLoad"));
  setWindowTitle(kRainCaption);
  QWidget* b = body();

  auto label = [b](const QString& text, int left, int top) {
    auto* l = new QLabel(text, b);
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    return l;
  };
  label(QStringLiteral("吸い上げるﾃﾞｰﾀの範囲を入力してください。"), 120, 120);
  label(QStringLiteral("～"), 2880, 690);
  label(QStringLiteral("受信ﾃﾞｰﾀ"), 240, 1560);
  label(QStringLiteral("日付／時間"), 2280, 1560);
  for (int i = 0; i < 2; ++i) {
    const int top = i == 0 ? 600 : 1080;
    const int left = i == 0 ? 360 : 1440;
    cmbYear[i] = new QComboBox(b);
    cmbMonth[i] = new QComboBox(b);
    cmbDay[i] = new QComboBox(b);
    cmbYear[i]->setObjectName(QStringLiteral("cmbYear%1").arg(i));
    cmbMonth[i]->setObjectName(QStringLiteral("cmbMonth%1").arg(i));
    cmbDay[i]->setObjectName(QStringLiteral("cmbDay%1").arg(i));
    placeTwips(cmbYear[i], left, top, 975, 300);
    placeTwips(cmbMonth[i], left + 960, top, 735, 300);
    placeTwips(cmbDay[i], left + 1680, top, 735, 300);
  }
  // The view reads the window's own list. After the list changes, the view has to be told through
  // appendNew() or resetAll().
  lstData = new LinesView(lists.lstData, b);
  lstData->setObjectName(QStringLiteral("lstData"));
  placeTwips(lstData, 240, 1800, 1935, 4920);
  lstDate = new LinesView(lists.lstDate, b);
  lstDate->setObjectName(QStringLiteral("lstDate"));
  placeTwips(lstDate, 2280, 1800, 1935, 4920);
  // The two lists scroll together.
  connect(lstData, &LinesView::topLineChanged, this, [this](int line) {
    // Moving one list makes the other report a new top line; the flag stops that report from being
    // sent back.
    if (syncing_) return;
    syncing_ = true;
    lstDate->setTopLine(line);
    syncing_ = false;
  });
  connect(lstDate, &LinesView::topLineChanged, this, [this](int line) {
    if (syncing_) return;
    syncing_ = true;
    lstData->setTopLine(line);
    syncing_ = false;
  });
  connect(lstDate, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { editLine(i.row()); });
  connect(lstData, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    // The editor works on decoded lines, so a double-click on a raw record is first turned into a
    // selection in lstDate.
    lstDate->selectLine(i.row());
    editLine(lstDate->selectedLine());
  });

  timGen.setInterval(0);
  connect(&timGen, &QTimer::timeout, this, [this] { generatorTick(); });
  timLoad.setInterval(100);
  connect(&timLoad, &QTimer::timeout, this, [this] { timLoad_Timer(); });

  if (const MenuRules& rules = menuRules(); rules.setUpChild) rules.setUpChild(*this, QString());
  if (progressBar()) progressBar()->hide();
  RainDateComboInit();
  for (int i = 0; i < 2; ++i)
    for (QComboBox* c : {cmbYear[i], cmbMonth[i], cmbDay[i]}) fitClosedList(c);
  // The screen may still hold values from an earlier window. rRealFlg is left alone, because a
  // graph made by that window can still be open.
  screen_.Flag_ = false;
  screen_.dLoadFlag_ = 0;
  setOuterSizeTwips(kWidth, kHeight);
}

RainDownloadWindow::~RainDownloadWindow() {
  // Destroyed with the frame, without its unload: the download ends here.
  if (screen_.window_.data() == this || screen_.window_.isNull()) {
    // Flag_ is shared through the screen. If a newer window has taken over window_, the flag
    // belongs to its download and must not be cleared from here, which is what the outer condition
    // checks.
    if (screen_.Flag_) {
      generator.stop();
      if (receiver_) receiver_->end();
      screen_.Flag_ = false;
    }
  }
}

// Fills the boxes so that an item's position gives its date part: year index 24 is 2024, month
// index 6 is July, day index 4 is the 5th. Code that reads the boxes depends on this order. The
// day box holds 31 items whatever the month; impossible dates are refused at the start of a
// download.
void RainDownloadWindow::RainDateComboInit() {
  for (int i = 0; i < 2; ++i) {
    for (int y = 2000; y <= 2099; ++y) cmbYear[i]->addItem(QString::number(y) + QStringLiteral("年"));
    for (int m = 1; m <= 12; ++m) cmbMonth[i]->addItem(QString::number(m) + QStringLiteral("月"));
    for (int d = 1; d <= 31; ++d) cmbDay[i]->addItem(QString::number(d) + QStringLiteral("日"));
  }
  const DateTime today = ClockDate();
  const int yearIndex = today.year() % 100;
  // The default range runs from the first day of the current month to today.
  cmbYear[0]->setCurrentIndex(yearIndex);
  cmbMonth[0]->setCurrentIndex(today.month() - 1);
  cmbDay[0]->setCurrentIndex(0);
  cmbYear[1]->setCurrentIndex(yearIndex);
  cmbMonth[1]->setCurrentIndex(today.month() - 1);
  cmbDay[1]->setCurrentIndex(today.day() - 1);
}

// Run on activation, so the two open items follow what MeaChk() says at that moment and not what
// it said when the window was created.
void RainDownloadWindow::OpenMenuChk() {
  const bool observing = MeaChk();
  menus().setEnabled(latin("mnuFileOpen"), !observing);
  menus().setEnabled(latin("mnuFileOpenLog"), !observing);
}

void RainDownloadWindow::onActivated() { OpenMenuChk(); }

void RainDownloadWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  // setOuterSizeTwips() below causes another resize event; the flag keeps that one from starting a
  // further correction.
  if (snapping_) return;
  QMdiSubWindow* sw = subWindow();
  // A minimized or maximized window has a size of its own and is left as it is.
  if (!sw || sw->isMinimized() || sw->isMaximized()) return;
  const QSize want(twipsToPixels(kWidth), twipsToPixels(kHeight));
  if (sw->size() == want) return;
  snapping_ = true;
  setOuterSizeTwips(kWidth, kHeight);
  snapping_ = false;
}

// ---------------------------------------------------------------- start and stop

void RainDownloadWindow::mnuFileLog_Click() {
  // A start passes through several refusals, and the old records are cleared only after the last
  // of them. Cancelling the kind dialog or giving a bad range therefore keeps what was downloaded
  // before.
  if (downloading()) return;
  if (MeaChk()) {
    MsgDisp(QStringLiteral("観測を停止してから行って下さい。"), MsgIconStop, QStringLiteral("ﾃﾞｰﾀ収集"));
    return;
  }
  QPointer<RainDownloadWindow> self(this);
  const int16_t kind = askDownloadKind(QStringLiteral("雨量時刻ﾃﾞｰﾀ (ﾀｲﾑｽﾀﾝﾌﾟ)"), QStringLiteral("1時間雨量ﾃﾞｰﾀ"));
  // The window may have been closed while the dialog was up, so no member may be touched before
  // this test.
  if (!self) return;
  screen_.SelFlag = kind;
  if (kind == 0) return;
  auto dayOf = [this](int i) {
    // The year index serves as the two-digit year; month and day count from 0 in the boxes and
    // from 1 in a date. A choice such as 31 June yields no date and is refused below.
    return DateMake(cmbYear[i]->currentIndex(), cmbMonth[i]->currentIndex() + 1, cmbDay[i]->currentIndex() + 1);
  };
  const auto start = dayOf(0), end = dayOf(1);
  // Equal dates are accepted and mean one whole day.
  if (!start || !end || *start > *end) {
    MsgDisp(rangeRefusedText(), MsgIconStop, windowTitle());
    return;
  }
  LoadStart = *start;
  LoadEnd = *end;
  // Sets the record kind as well, which decides how the records added from here on are decoded.
  lists.clear(kind);
  converted = false;
  refreshLists();
  LogDataLoad();
}

// Puts window, menu and tool bar into the running state. generatorTick() stops its timer unless
// Flag_ is set and the generator runs, so both are in place before timGen starts.
void RainDownloadWindow::LogDataLoad() {
  setWindowTitle(kRainBusyCaption);
  screen_.Flag_ = true;
  menus().setEnabled(latin("mnuFileLog"), false);
  menus().setEnabled(latin("mnuFileLogStop"), true);
  toolBar().setToolTip(16, QStringLiteral("吸い上げ停止"));
  generator.start(LoadStart, LoadEnd, lists.kind, prgClock().now());
  timGen.start();
}

void RainDownloadWindow::generatorTick() {
  // The download may have been ended since the timer last fired.
  if (!screen_.Flag_ || !generator.running()) {
    timGen.stop();
    return;
  }
  // One tick runs for a few milliseconds at most, then hands control back.
  QElapsedTimer clock;
  clock.start();
  RainLogGenerator::Outcome outcome = RainLogGenerator::Running;
  const int before = lists.count();
  do {
    // The clock is read between batches, so at least one batch of 4096 steps runs per tick, and a
    // further one starts only while less than 8 ms have passed.
    outcome = generator.run(lists, 4096);
  } while (outcome == RainLogGenerator::Running && clock.elapsed() < 8);
  // New records are not in the graph yet. A tick that found none leaves the flag as it was.
  if (lists.count() != before) converted = false;
  showNewLines();
  if (outcome == RainLogGenerator::Running) return;
  timGen.stop();
  // The running state ends before the message box opens, since events are still handled while the
  // box waits; the menus and downloading() must already show the download as over.
  RainLogEnd();
  QPointer<RainDownloadWindow> self(this);
  if (outcome == RainLogGenerator::TooMany) {
    MsgDisp(QStringLiteral("読み出したﾃﾞｰﾀ数が多すぎる為、通信を中止しました。\r\n"
                           "同じ範囲の雨量ﾃﾞｰﾀを読み出したい場合は、[1時間雨量ﾃﾞｰﾀ]を指定して再度読み出しを行って下さい。\r\n"
                           "引き続き残りのﾃﾞｰﾀを読み出したい場合は、このﾃﾞｰﾀをｸﾞﾗﾌ化してﾃﾞｰﾀを保存してから、"
                           "残りのﾃﾞｰﾀを読み出して下さい。"),
            MsgIconStop, windowTitle());
  } else {
    MsgDisp(logDoneText(), MsgBtnOK, windowTitle());
  }
  if (!self) return;
  enableGraph();
  StatusTextSet(this, QString());
}

// Shows what the last tick added without rebuilding the lists, then scrolls to the end. It handles
// growth only; after a line is changed or removed, refreshLists() is needed.
void RainDownloadWindow::showNewLines() {
  lstData->lines()->appendNew();
  lstDate->lines()->appendNew();
  const int n = lists.count();
  if (n == 0) return;
  StatusTextSet(this, QStringLiteral("Count = ") + QString::number(n));
  if (n > kRainLogVisibleLines) {
    lstData->setTopLine(n - kRainLogVisibleLines);
    // editLine() can delete decoded lines, so lstDate may be the shorter list; the top line is
    // held to its last index.
    lstDate->setTopLine(std::min<int>(n - kRainLogVisibleLines, static_cast<int>(lists.lstDate.size()) - 1));
  }
}

void RainDownloadWindow::refreshLists() {
  lstData->lines()->resetAll();
  lstDate->lines()->resetAll();
}

// Enabled without looking at the record count, because mnuViewGraph_Click() itself refuses empty
// lists.
void RainDownloadWindow::enableGraph() {
  menus().setEnabled(latin("mnuViewGraph"), true);
  toolBar().setEnabled(8, true);
}

// The common end of both sources, used for completion, failure and the operator's stop. Stopping
// the source that was not running does no harm. The graph item is left to the callers, because a
// timeout does not enable it.
void RainDownloadWindow::RainLogEnd() {
  generator.stop();
  timGen.stop();
  // Only a port this download opened is closed.
  if (receiver_) receiver_->end();
  screen_.Flag_ = false;
  setWindowTitle(kRainCaption);
  timLoad.stop();
  menus().setEnabled(latin("mnuFileLog"), true);
  menus().setEnabled(latin("mnuFileLogStop"), false);
  toolBar().setToolTip(16, QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
}

void RainDownloadWindow::mnuFileLogStop_Click() {
  // Records received up to the stop stay in the lists and can be converted.
  if (!downloading()) return;
  RainLogEnd();
  StatusTextSet(this, QString());
  QPointer<RainDownloadWindow> self(this);
  MsgDisp(logStoppedText(), MsgBtnOK, windowTitle());
  if (!self) return;
  enableGraph();
}

// ---------------------------------------------------------------- serial receive

bool RainDownloadWindow::startReceive(std::shared_ptr<SerialPort> port) {
  if (downloading()) return false;
  receiver_ = std::make_unique<RainLogReceiver>(std::move(port));
  // A port that could not be opened leaves caption, menus and Flag_ untouched.
  if (!receiver_->start()) {
    receiver_.reset();
    return false;
  }
  // Unlike mnuFileLog_Click(), this path does not clear the lists, so new records join those
  // already there and follow their kind. Without one, the last chosen kind is used, or hour
  // records if there was none. It must be settled before the first record is decoded.
  if (lists.kind == RainLogNone) lists.kind = screen_.SelFlag != 0 ? screen_.SelFlag : int16_t(RainHourRecord);
  setWindowTitle(kRainBusyCaption);
  screen_.Flag_ = true;
  menus().setEnabled(latin("mnuFileLog"), false);
  menus().setEnabled(latin("mnuFileLogStop"), true);
  toolBar().setToolTip(16, QStringLiteral("吸い上げ停止"));
  timLoad.start();
  return true;
}

void RainDownloadWindow::timLoad_Timer() {
  if (!receiver_ || !receiver_->active()) return;
  const int before = lists.count();
  // A result other than None means the receiver has already closed its port; the end() call in
  // RainLogEnd() then finds nothing to close.
  const ReceiveOutcome outcome = receiver_->tick(lists);
  if (lists.count() != before) converted = false;
  showNewLines();
  if (outcome == ReceiveOutcome::None) return;
  RainLogEnd();
  QPointer<RainDownloadWindow> self(this);
  switch (outcome) {
    case ReceiveOutcome::Complete:
      MsgDisp(logDoneText(), MsgBtnOK, windowTitle());
      if (self) enableGraph();
      break;
    case ReceiveOutcome::TooMany:
      MsgDisp(QStringLiteral("読み出したﾃﾞｰﾀ数が多すぎる為、通信を中止しました。\r\n"
                             "同じ範囲の雨量ﾃﾞｰﾀを読み出したい場合は、[1時間雨量ﾃﾞｰﾀ]を指定して再度読み出しを行って下さい。\r\n"
                             "引き続き残りのﾃﾞｰﾀを読み出したい場合は、このﾃﾞｰﾀをｸﾞﾗﾌ化してﾃﾞｰﾀを保存してから、"
                             "残りのﾃﾞｰﾀを読み出して下さい。"),
              MsgIconStop, windowTitle());
      if (self) enableGraph();
      break;
    // A timeout keeps the records that did arrive but does not enable the graph item.
    default:
      MsgDisp(logTimeoutText(), MsgIconStop, windowTitle());
      break;
  }
  if (self) StatusTextSet(this, QString());
}

// ---------------------------------------------------------------- conversion

void RainDownloadWindow::mnuViewGraph_Click() {
  // The graph from this download still exists, so it is brought forward instead of being built a
  // second time.
  if (screen_.rRealFlg != 0) {
    bringWindowForward(screen_.graph_ ? screen_.graph_.data() : app().GraphForm.data());
    return;
  }
  // The conversion fills a graph window: not while another load runs.
  if (!LoadEndChk(QStringLiteral("ﾃﾞｰﾀ変換"))) return;
  if (!lists.hasRecords()) {
    MsgDisp(QStringLiteral("ﾃﾞｰﾀがありません。"), MsgIconWarn, QStringLiteral("ﾃﾞｰﾀ変換"));
    return;
  }
  const LoggerRainGraphFactory& make = loggerRainGraphFactory();
  if (!make) return;
  setFrameBusy(true);
  const RainLogConversion c = LogDataConvert(lists);
  setFrameBusy(false);
  // The message comes first, then both lists move to the refused line, so the operator can
  // double-click it, correct it and convert again.
  if (!c.ok) {
    screen_.rRealFlg = 0;
    screen_.dLoadFlag_ = 0;
    converted = false;
    QPointer<RainDownloadWindow> self(this);
    MsgDisp(QStringLiteral("データが正常でない為変換できませんでした。\r\n"
                           "破損個所をダブルクリックしてデータを修正してから再変換して下さい。"),
            MsgIconStop, QStringLiteral("変換エラー"));
    if (!self) return;
    for (LinesView* v : {lstData, lstDate}) {
      v->setTopLine(c.failIndex);
      v->selectLine(c.failIndex);
    }
    return;
  }
  QWidget* graph = make(c.rows);
  if (!graph) return;
  // Recorded only once the graph exists; if the factory returns none, the earlier state stands.
  screen_.graph_ = graph;
  screen_.rRealFlg = 2;
  screen_.dLoadFlag_ = 1;
  converted = true;
}

// ---------------------------------------------------------------- line editor

void RainDownloadWindow::editLine(int i) {
  // A row of lstData may have no counterpart in lstDate, so the index is checked against the list
  // being edited.
  if (i < 0 || i >= lists.lstDate.size()) return;
  lstDate->selectLine(i);
  Frame* f = frame();
  DataEditDialog dialog(lists.lstDate.at(i), lists.editLength(), f ? f->dialogParent() : nullptr);
  // Below the line that was double-clicked.
  const QRect line = lstDate->visualRect(lstDate->lines()->index(i));
  const QPoint at = lstDate->viewport()->mapToGlobal(QPoint(0, line.bottom()));
  dialog.move(mapToGlobal(QPoint(0, 0)).x() + twipsToPixels(90), at.y() + twipsToPixels(240));
  QPointer<RainDownloadWindow> self(this);
  modalSeam().exec(dialog);
  if (!self || !dialog.accepted) return;
  // The line that is selected when OK is pressed.
  const int selected = lstDate->selectedLine();
  if (!lists.editLine(selected, dialog.txtData->text())) return;
  // The graph no longer matches the lists, so closing asks again until the next conversion.
  converted = false;
  refreshLists();
  // Deleting the last line leaves the index one past the end; then nothing is selected.
  if (selected < lists.lstDate.size()) lstDate->selectLine(selected);
}

// ---------------------------------------------------------------- close

bool RainDownloadWindow::queryClose(CloseReason reason) {
  // The question is put only when the user closes this window; for other reasons the close goes
  // ahead without asking.
  if (reason != CloseReason::User) return true;
  if (!lists.hasRecords() || converted) return true;
  const int answer = MsgDisp(QStringLiteral("グラフ化してからでないとデータを保存できません。\r\n"
                                            "データを保存せずに終了しますか？"),
                             MsgBtnYesNo + MsgIconWarn, QStringLiteral("警報ﾛｸﾞの終了"));
  return answer != MsgNo;
}

void RainDownloadWindow::unload() {
  // The View item opens a new window from now on.
  if (screen_.window_.data() == this) screen_.window_.clear();
  if (const MenuRules& rules = menuRules(); rules.toolBarOff) rules.toolBarOff();
  // Ends a running download without a message. Flag_ is cleared too, or the screen would go on
  // reporting a download with no window behind it.
  if (downloading()) {
    generator.stop();
    timGen.stop();
    timLoad.stop();
    if (receiver_) receiver_->end();
    screen_.Flag_ = false;
  }
}

// ---------------------------------------------------------------- install

void installLoggerDownloads() {
  screens().downLoad = std::make_shared<RainDownloadScreen>();
  screens().anemoDownLoad = std::make_shared<WindDownloadScreen>();
}

}  // namespace tv
