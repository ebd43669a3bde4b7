/*
 * Runs the wind download from the choice of a range to a filled grid, then turns that grid into a
 * graph window or a data file. The screen object outlives the window and holds the state both
 * share: dLoadFlag_ is 5 while a download runs, and its odd values mean data not yet saved.
 * Records reach the grid through one of two timers, timGen for generated records and timLoad for
 * the serial line. Both routes begin with msfListInit() and beginDownload() and finish in
 * AnemoLogEnd(), which runs before the closing message so that no tick arrives while the message
 * is open.
 */
#include "logger/wind_download_window.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/helpers.h"
#include "common/list_grid_view.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/rain_graph_link.h"
#include "common/wind_graph_link.h"
#include "logger/logger_dialogs.h"
#include "platform/colors.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"

namespace tv {

QString logDoneText();
QString logStoppedText();
QString logTimeoutText();
QString rangeRefusedText();

namespace {

const QString kWindCaption = QStringLiteral("風速ﾃﾞｰﾀ収集");
const QString kWindBusyCaption = QStringLiteral("通信中.....");
const QString kCloseTitle = QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀ収集の終了");
// The window's height, and its width beside the record grid's.
constexpr int kHeightTwips = 7560, kFrameRoomTwips = 860;

// The mode is read from the menu at each call, so it can differ between the set-up of the grid and
// a later tick.
bool maintenanceMode() { return mainMenus().visible(QStringLiteral("mnuMente")); }

}  // namespace

// ---------------------------------------------------------------- screen

void WindDownloadScreen::show() {
  // One window at a time: a second show() raises the open one, so its grid and a running download
  // are kept.
  if (WindDownloadWindow* w = window_.data()) {
    bringWindowForward(w);
    return;
  }
  auto* w = new WindDownloadWindow(*this);
  window_ = w;
  showChild(w);
}

void WindDownloadScreen::mnuFileLog_Click() {
  if (WindDownloadWindow* w = window_.data()) w->mnuFileLog_Click();
}
void WindDownloadScreen::mnuFileLogStop_Click() {
  if (WindDownloadWindow* w = window_.data()) w->mnuFileLogStop_Click();
}
void WindDownloadScreen::mnuViewGraph_Click() {
  if (WindDownloadWindow* w = window_.data()) w->mnuViewGraph_Click();
}
void WindDownloadScreen::DataWrite(const QString& fName) {
  if (WindDownloadWindow* w = window_.data()) w->DataWrite(fName);
}

// Ignores a window other than this download's graph. Resetting aRealFlg makes the next
// mnuViewGraph_Click() convert the grid again instead of raising a graph.
void WindDownloadScreen::graphClosed(const QWidget* w) {
  if (!ownsGraph(w)) return;
  graph_.clear();
  aRealFlg = 0;
}

// ---------------------------------------------------------------- load

WindDownloadWindow::WindDownloadWindow(WindDownloadScreen& screen, QWidget* parent)
    : ChildWindow(WindowKind::WindDownload, parent), screen_(screen) {
  setObjectName(QStringLiteral("frmAnemoDownLoad"));
  setWindowTitle(kWindCaption);
  QWidget* b = body();
  auto* title = new QLabel(QStringLiteral("吸い上げるﾃﾞｰﾀの範囲を入力してください。"), b);
  title->move(twipsToPixels(120), twipsToPixels(120));
  auto* wave = new QLabel(QStringLiteral("～"), b);
  wave->move(twipsToPixels(4200), twipsToPixels(690));
  // Index 0 is the start of the range and index 1 its end, 4320 twips further right: cmbYear[1]
  // lies at 240 + 4320 = 4560.
  for (int i = 0; i < 2; ++i) {
    const int off = i == 0 ? 0 : 4320;
    auto combo = [&](QComboBox*& c, const char* name, int left, int width) {
      c = new QComboBox(b);
      c->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
      placeTwips(c, left + off, 600, width, 300);
    };
    combo(cmbYear[i], "cmbYear", 240, 975);
    combo(cmbMonth[i], "cmbMonth", 1200, 735);
    combo(cmbDay[i], "cmbDay", 1920, 735);
    combo(cmbHour[i], "cmbHour", 2760, 735);
    combo(cmbMini[i], "cmbMini", 3480, 735);
  }
  listView = new ListGridView(grid.msfList, b);
  listView->setObjectName(QStringLiteral("msfList"));

  // An interval of 0 fires on each pass of the event loop, so input and painting get their turn
  // between two batches.
  timGen.setInterval(0);
  connect(&timGen, &QTimer::timeout, this, [this] { generatorTick(); });
  timLoad.setInterval(100);
  connect(&timLoad, &QTimer::timeout, this, [this] { timLoad_Timer(); });

  if (const MenuRules& rules = menuRules(); rules.setUpChild) rules.setUpChild(*this, QString());
  if (progressBar()) progressBar()->hide();
  AnemoDateComboInit();
  for (int i = 0; i < 2; ++i)
    for (QComboBox* c : {cmbYear[i], cmbMonth[i], cmbDay[i], cmbHour[i], cmbMini[i]}) fitClosedList(c);
  // Sets GridWidth, which the window's size below needs: 8110 + 860 = 8970 twips, or 9075 + 860 =
  // 9935 in maintenance mode.
  msfListInit();
  grid.msfList.leftTwips = 240;
  grid.msfList.topTwips = 1080;
  grid.msfList.heightTwips = 5550;
  listView->sync();
  // The flag lives in the screen, so the value left by a previous window has to be cleared for the
  // new, empty grid.
  screen_.dLoadFlag_ = 0;
  setOuterSizeTwips(grid.GridWidth + kFrameRoomTwips, kHeightTwips);
}

WindDownloadWindow::~WindDownloadWindow() {
  generator.stop();
  if (receiver_) receiver_->end();
  // The flag is left alone when the screen already holds another window, whose download may be the
  // one running. Otherwise 5 becomes 3, or Flag() would go on reporting a download.
  if ((screen_.window_.isNull() || screen_.window_.data() == this) && screen_.dLoadFlag_ == 5) screen_.dLoadFlag_ = 3;
}

void WindDownloadWindow::AnemoDateComboInit() {
  for (int i = 0; i < 2; ++i) {
    // The list positions carry the values: 2000 sits at index 0, so year() % 100 selects a year
    // here and mnuFileLog_Click() passes the index on as the year.
    for (int y = 2000; y <= 2099; ++y) cmbYear[i]->addItem(QString::number(y) + QStringLiteral("年"));
    for (int m = 1; m <= 12; ++m) cmbMonth[i]->addItem(QString::number(m) + QStringLiteral("月"));
    for (int d = 1; d <= 31; ++d) cmbDay[i]->addItem(QString::number(d) + QStringLiteral("日"));
    for (int h = 0; h <= 23; ++h) cmbHour[i]->addItem(QString::number(h) + QStringLiteral("時"));
    for (int m = 0; m <= 59; ++m) cmbMini[i]->addItem(QString::number(m) + QStringLiteral("分"));
  }
  const DateTime today = ClockDate();
  const DateTime now = ClockTime();
  for (int i = 0; i < 2; ++i) {
    cmbYear[i]->setCurrentIndex(today.year() % 100);
    cmbMonth[i]->setCurrentIndex(today.month() - 1);
  }
  cmbDay[0]->setCurrentIndex(0);
  cmbHour[0]->setCurrentIndex(0);
  cmbMini[0]->setCurrentIndex(0);
  cmbDay[1]->setCurrentIndex(today.day() - 1);
  cmbHour[1]->setCurrentIndex(now.hour());
  cmbMini[1]->setCurrentIndex(now.minute());
}

void WindDownloadWindow::msfListInit() {
  grid.msfListInit(maintenanceMode());
  listView->sync();
}

void WindDownloadWindow::OpenMenuChk() {
  const bool observing = MeaChk();
  menus().setEnabled(latin("mnuFileOpen"), !observing);
  menus().setEnabled(latin("mnuFileOpenLog"), !observing);
  menus().setEnabled(latin("mnuFileRename"), !observing && screen_.dLoadFlag_ != 0);
}

void WindDownloadWindow::onActivated() { OpenMenuChk(); }

void WindDownloadWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  keepOuterSizeTwips(grid.GridWidth + kFrameRoomTwips, kHeightTwips);
}

// ---------------------------------------------------------------- start and stop

void WindDownloadWindow::mnuFileLog_Click() {
  if (downloading()) return;
  if (screens().anemo->MeaFlag() || screens().weather->MeaFlag() != 0) {
    MsgDisp(QStringLiteral("観測を停止してから行って下さい。"), MsgIconStop, QStringLiteral("ﾃﾞｰﾀ収集"));
    return;
  }
  // The window can be closed while the dialog is open; the QPointer is null then, and no member
  // may be touched after that.
  QPointer<WindDownloadWindow> self(this);
  const int16_t kind = askDownloadKind(QStringLiteral("通常読み込み開始（日付け指定）"), QStringLiteral("時刻指定読み込み開始"));
  if (!self) return;
  screen_.SelFlag = kind;
  if (kind == 0) return;
  // The day list offers 31 for every month, so the result is tested before it is used. The month
  // index is zero-based and needs the 1 added.
  auto dayOf = [this](int i) {
    return DateMake(cmbYear[i]->currentIndex(), cmbMonth[i]->currentIndex() + 1, cmbDay[i]->currentIndex() + 1);
  };
  auto start = dayOf(0), end = dayOf(1);
  // By date and time, the chosen time is added to the day: 13:20 adds 13 * 3600 + 20 * 60 = 48000
  // seconds. By date, the time lists are ignored and the generator extends the last day to 23:59.
  if (start && end && kind == 2) {
    start = start->addSecs(cmbHour[0]->currentIndex() * 3600LL + cmbMini[0]->currentIndex() * 60LL);
    end = end->addSecs(cmbHour[1]->currentIndex() * 3600LL + cmbMini[1]->currentIndex() * 60LL);
  }
  if (!start || !end || *start > *end) {
    MsgDisp(rangeRefusedText(), MsgIconStop, windowTitle());
    return;
  }
  msfListInit();
  generator.start(*start, *end, vars().AveTime, kind == 2, prgClock().now());
  beginDownload();
  timGen.start();
}

void WindDownloadWindow::beginDownload() {
  setWindowTitle(kWindBusyCaption);
  menus().setEnabled(latin("mnuFileLog"), false);
  menus().setEnabled(latin("mnuFileLogStop"), true);
  toolBar().setToolTip(16, QStringLiteral("吸い上げ停止"));
  screen_.dLoadFlag_ = 5;
}

void WindDownloadWindow::generatorTick() {
  if (!downloading() || !generator.running()) {
    timGen.stop();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  AnemoLogGenerator::Outcome outcome;
  const bool mente = maintenanceMode();
  // Batches of 2048 records repeat until 8 ms have gone or the range ends; then the tick returns
  // and the timer calls it again. The time is checked between batches, so a tick runs at least
  // one.
  do {
    outcome = generator.run(grid, 2048, mente);
  } while (outcome == AnemoLogGenerator::Running && clock.elapsed() < 8);
  if (outcome == AnemoLogGenerator::Running) return;
  timGen.stop();
  AnemoLogEnd();
  QPointer<WindDownloadWindow> self(this);
  MsgDisp(logDoneText(), MsgBtnOK, windowTitle());
  if (!self) return;
  enableAfterDownload();
  StatusTextSet(this, QString());
}

void WindDownloadWindow::enableAfterDownload() {
  menus().setEnabled(latin("mnuFileRename"), true);
  menus().setEnabled(latin("mnuViewAnemoGraph"), true);
  toolBar().setEnabled(3, true);
  toolBar().setEnabled(8, true);
}

// Serves both sources, so it stops both timers and ends generator and receiver whichever was in
// use. The flag goes to 3, which ends downloading() and marks the grid as unsaved.
void WindDownloadWindow::AnemoLogEnd() {
  generator.stop();
  timGen.stop();
  if (receiver_) receiver_->end();
  setWindowTitle(kWindCaption);
  timLoad.stop();
  menus().setEnabled(latin("mnuFileLog"), true);
  menus().setEnabled(latin("mnuFileLogStop"), false);
  toolBar().setToolTip(16, QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  screen_.dLoadFlag_ = 3;
}

void WindDownloadWindow::mnuFileLogStop_Click() {
  if (!downloading()) return;
  AnemoLogEnd();
  QPointer<WindDownloadWindow> self(this);
  MsgDisp(logStoppedText(), MsgBtnOK, windowTitle());
  if (self) enableAfterDownload();
}

// ---------------------------------------------------------------- serial receive

bool WindDownloadWindow::startReceive(std::shared_ptr<SerialPort> port) {
  if (downloading()) return false;
  receiver_ = std::make_unique<AnemoLogReceiver>(std::move(port));
  // The grid is cleared only after the port has opened, so a refused port leaves the earlier
  // records in place.
  if (!receiver_->start()) {
    receiver_.reset();
    return false;
  }
  msfListInit();
  beginDownload();
  timLoad.start();
  return true;
}

void WindDownloadWindow::timLoad_Timer() {
  if (!receiver_ || !receiver_->active()) return;
  const ReceiveOutcome outcome = receiver_->tick(grid, maintenanceMode());
  if (outcome == ReceiveOutcome::None) return;
  AnemoLogEnd();
  QPointer<WindDownloadWindow> self(this);
  if (outcome == ReceiveOutcome::Complete) {
    MsgDisp(logDoneText(), MsgBtnOK, windowTitle());
    if (self) enableAfterDownload();
  } else {
    MsgDisp(logTimeoutText(), MsgIconStop, windowTitle());
  }
  if (self) StatusTextSet(this, QString());
}

// ---------------------------------------------------------------- conversion and file

void WindDownloadWindow::mnuViewGraph_Click() {
  if (screen_.aRealFlg != 0) {
    bringWindowForward(screen_.graph_ ? screen_.graph_.data() : app().AnemoGraphForm.data());
    return;
  }
  // The conversion fills a graph window: not while another load runs.
  if (!LoadEndChk(QStringLiteral("ﾃﾞｰﾀ変換"))) return;
  // Row 1, column 1 holds the first record's text, so an empty cell there means that nothing was
  // downloaded.
  if (grid.msfList.text(1, 1).isEmpty()) {
    MsgDisp(QStringLiteral("ﾃﾞｰﾀがありません。"), MsgIconWarn, QStringLiteral("ﾃﾞｰﾀ変換"));
    return;
  }
  const LoggerWindGraphFactory& make = loggerWindGraphFactory();
  if (!make) return;
  setFrameBusy(true);
  const auto rows = anemoGridRows(grid.msfList);
  setFrameBusy(false);
  // 1 is odd like 3, so queryClose() still asks about unsaved data: a graph is not a saved file.
  screen_.dLoadFlag_ = 1;
  if (!rows) {
    screen_.aRealFlg = 0;
    MsgDisp(QStringLiteral("データが正常でない為変換できませんでした。"), MsgIconStop, QStringLiteral("変換エラー"));
    return;
  }
  // The screen outlives this window, which may close while the graph fills.
  WindDownloadScreen& screen = screen_;
  QWidget* graph = make(*rows);
  if (!graph) return;
  screen.graph_ = graph;
  screen.aRealFlg = 2;
  app().AnemoGraphForm = graph;
}

void WindDownloadWindow::DataWrite(const QString& fName) {
  setFrameBusy(true);
  // The result can be nonzero although a file was written, when rows with unreadable dates were
  // left out; the flag then stays as it was.
  const int error = anemoDataWrite(grid.msfList, fName, maintenanceMode());
  setFrameBusy(false);
  if (progressBar()) progressBar()->hide();
  if (error != 0) {
    MsgDisp(RunErrMsg(error), MsgIconStop, fileWriteTitle());
    return;
  }
  // Saved only when every record was written.
  if (!downloading()) screen_.dLoadFlag_ = 2;
}

// ---------------------------------------------------------------- close

bool WindDownloadWindow::queryClose(CloseReason reason) {
  if (reason != CloseReason::User) return true;
  const int16_t f = screen_.dLoadFlag_;
  if (f == 5) {
    if (MsgDisp(QStringLiteral("データの吸い上げを終了しますか？"), MsgBtnYesNo + MsgIconWarn, kCloseTitle) == MsgNo)
      return false;
    screen_.dLoadFlag_ = 3;
    return true;
  }
  // The odd values 3 and 1 stand for unsaved data, while 0 and 2 close without a question. 5 is
  // odd too and so has to be handled before this test.
  if (f % 2 == 1) {
    return MsgDisp(QStringLiteral("データを保存せずに終了しますか？"), MsgBtnYesNo + MsgIconWarn, kCloseTitle) != MsgNo;
  }
  return true;
}

void WindDownloadWindow::unload() {
  if (screen_.window_.data() == this) screen_.window_.clear();
  if (const MenuRules& rules = menuRules(); rules.toolBarOff) rules.toolBarOff();
  generator.stop();
  timGen.stop();
  timLoad.stop();
  // end() does nothing once the port is closed, so the destructor can repeat these steps.
  if (receiver_) receiver_->end();
  if (screen_.dLoadFlag_ == 5) screen_.dLoadFlag_ = 3;
}

}  // namespace tv
