/*
 * Puts windows on five long-lived screen objects whose logic runs without them. A screen's
 * constructor hooks callbacks into its logic; show() creates the window, lets build() fill it with
 * controls, and refresh() then copies the logic's values into it. The controls are found again by
 * object name, so the names in build() must match those used by refresh() and the list lookups.
 * While an exchange waits, follow() keeps the timer running, and its ticks drive the logic. The
 * window pointer turns null when the window is deleted, which is why callbacks test it before use.
 */
#include "logger/logger_windows.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/menu_state.h"
#include "common/placement.h"
#include "common/progress.h"
#include "platform/colors.h"
#include "platform/seams.h"

namespace tv {

namespace {

// An empty name marks a fixed caption; only labels whose text changes later need a name to be
// found by.
QLabel* label(QWidget* parent, const QString& name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// Searches all levels below w, so labels inside group boxes are found; a name without a match is
// ignored.
void setText(QWidget* w, const char* name, const QString& text) {
  if (auto* l = w->findChild<QLabel*>(QString::fromLatin1(name))) l->setText(text);
}

// The collection items and the toolbar's collection key follow the state:
// while running, the stop item is the one enabled and the key stops.
void collectionMenus(ChildWindow* w, bool running, bool saveEnabled) {
  if (w) {
    w->menus().setEnabled(QStringLiteral("mnuFileLog"), !running);
    w->menus().setEnabled(QStringLiteral("mnuFileLogStop"), running);
    // Saving is only ever switched on here: with saveEnabled false the menu item and the toolbar
    // key stay as they were, rather than being disabled.
    if (saveEnabled) w->menus().setEnabled(QStringLiteral("mnuFileRename"), true);
  }
  toolBar().setToolTip(16, running ? QStringLiteral("吸い上げ停止") : QStringLiteral("ﾃﾞｰﾀ吸い上げ"));
  if (saveEnabled) toolBar().setEnabled(3, true);
}

}  // namespace

// ---- common ----------------------------------------------------------------

MaintenanceScreen::MaintenanceScreen(WindowKind kind, QString openedBy)
    : timer([this] { tick(); }), kind_(kind), openedBy_(std::move(openedBy)) {}

MaintenanceScreen::~MaintenanceScreen() {
  // A window still open when its screen goes (tests start afresh) goes with
  // it, quietly; after the application ended there is nothing left to free.
  if (!window_ || !QCoreApplication::instance()) return;
  // The derived screen is already destroyed at this point, so the window must lose its pointer
  // first; otherwise unload() during the deletion could call the pure virtual closed().
  window_->detach();
  // An MDI frame owns the window inside it, so deleting the frame frees both; without a frame the
  // window is deleted directly.
  if (QMdiSubWindow* sw = window_->subWindow()) delete sw;
  else delete window_.data();
}

// Creates the window on the first call, or after the previous one was closed and deleted;
// otherwise it only brings the existing one forward.
void MaintenanceScreen::show() {
  if (!window_) {
    auto* w = new MaintenanceWindow(*this, kind_);
    // Set before build(), because the callbacks that build() runs to fill the controls look them
    // up through window_.
    window_ = w;
    build(*w);
    if (menuRules().setUpChild) menuRules().setUpChild(*w, openedBy_);
    // After the menu rules' own activation work, which sets the
    // maintenance items for the window's bar.
    QObject::connect(w, &ChildWindow::activated, w, [this] { ownItemEnabled(false); });
    showChild(w);
    if (QMdiSubWindow* sw = w->subWindow()) {
      // The frame, not the inner window, is what the user resizes, so its resize events are
      // watched by the window's eventFilter.
      sw->installEventFilter(w);
      // Only the step from active to not active gives the menu item back; other state changes,
      // such as maximising while active, leave it alone.
      QObject::connect(sw, &QMdiSubWindow::windowStateChanged, w,
                       [this](Qt::WindowStates before, Qt::WindowStates now) {
                         if ((before & Qt::WindowActive) && !(now & Qt::WindowActive)) ownItemEnabled(true);
                       });
    }
    // Applied again now that the window may have a frame, since the fixed size is the outer one.
    w->keepSize();
    // Brings a newly built window up to date with what the logic holds, which may come from before
    // the window existed.
    refresh();
    return;
  }
  if (QMdiSubWindow* sw = window_->subWindow()) {
    if (QMdiArea* area = sw->mdiArea()) area->setActiveSubWindow(sw);
  } else {
    window_->raise();
  }
}

// Sets the timer first and then redraws, so captions, menus and buttons follow each start and stop
// of an exchange.
void MaintenanceScreen::follow(bool waiting) {
  if (waiting) timer.start();
  else timer.stop();
  refresh();
}

void MaintenanceScreen::ownItemEnabled(bool on) {
  // Does nothing once the window is gone, as its menu state went with it.
  if (window_) window_->menus().setEnabled(openedBy_, on);
}

MaintenanceWindow::MaintenanceWindow(MaintenanceScreen& screen, WindowKind kind)
    : ChildWindow(kind), screen_(&screen) {
  // Closing deletes the window, which clears the screen's pointer; isOpen() then reports false and
  // the next show() builds a new one.
  setAttribute(Qt::WA_DeleteOnClose);
}

// Lets the logic stop first and then stops the timer in any case, so no tick follows the closing
// even if stopping the exchange did not report a change. A detached window skips both.
void MaintenanceWindow::unload() {
  if (!screen_) return;
  screen_->closed();
  screen_->timer.stop();
}

void MaintenanceWindow::keepSize() {
  // Setting the size raises another resize event, which leads back here; the flag ends that loop.
  if (keeping_ || !screen_) return;
  keeping_ = true;
  // Minimised and maximised are states of the MDI frame when there is one, so that is the widget
  // to ask.
  QWidget* w = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
  // Asked anew each time because the header screen's width depends on the kind of header selected.
  const QSize size = screen_->sizeTwips();
  if (!w->isMinimized() && !w->isMaximized()) setOuterSizeTwips(size.width(), size.height());
  keeping_ = false;
}

bool MaintenanceWindow::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards in every case, so the frame still handles its own resize.
  if (watched == subWindow() && event->type() == QEvent::Resize) keepSize();
  return ChildWindow::eventFilter(watched, event);
}

void MaintenanceWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  // Covers a window without an MDI frame; with one, the event filter does this work.
  if (!subWindow()) keepSize();
}

// ---- error-log collection --------------------------------------------------

ErrLogScreen::ErrLogScreen() : MaintenanceScreen(WindowKind::ErrLogCollection, QStringLiteral("mnuMenteErrLog")) {
  log.onState = [this] { follow(log.Flag()); };
  // The three callbacks for state, reset and rows also run with no window open: list() then gives
  // null and the row stays in the log only, to be shown by the next build().
  log.onReset = [this] {
    for (int i = 0; i < 3; ++i)
      if (QListWidget* l = list(i)) l->clear();
  };
  log.onRowAdded = [this](int row) {
    const ErrLogRow& r = log.rows()[row];
    // In the order of list(): 0 received data, 1 date and time, 2 event name.
    const QString texts[3] = {r.data, r.dateTime(), r.event};
    for (int i = 0; i < 3; ++i)
      if (QListWidget* l = list(i)) {
        // Such a row adds an item to lists 1 and 2 only, leaving the received-data list without an
        // entry for it.
        if (i == 0 && r.data.isEmpty()) continue;   // rows read from a file
        l->addItem(texts[i]);
        l->scrollToBottom();
      }
  };
  log.onProgressBegin = [this](qint64 n) {
    if (window_) ProgressBarInit(window_->progressBar(), n, window_);
  };
  log.onProgress = [this](qint64 v) {
    if (window_) ProgressBarSet(window_->progressBar(), v);
  };
  log.onProgressEnd = [this] {
    if (window_) window_->progressBar()->hide();
  };
}

bool ErrLogScreen::ErrLogWrite(const QString& file) {
  // A named object, so it lasts until the return and covers the whole write.
  const WindowHold hold(window_);
  return log.ErrLogWrite(file);
}

// The index must be 0 to 2, as it is not checked. Gives null when no window is open.
QListWidget* ErrLogScreen::list(int i) const {
  static const char* names[3] = {"lstData", "lstDate", "lstErr"};
  return window_ ? window_->findChild<QListWidget*>(QString::fromLatin1(names[i])) : nullptr;
}

// Lays out headings in grid row 0 and lists in row 1. Each list's scroll bar drives the other two,
// six connections in all; this does not run in circles, because a scroll bar given the value it
// already has emits nothing.
void ErrLogScreen::build(MaintenanceWindow& w) {
  w.setWindowTitle(ErrLogCollection::title());
  w.keepSize();
  auto* grid = new QGridLayout(w.body());
  const char* names[3] = {"lstData", "lstDate", "lstErr"};
  const QString heads[3] = {QStringLiteral("受信ﾃﾞｰﾀ"), QStringLiteral("日付／時間"), QStringLiteral("ｴﾗｰﾛｸﾞ名")};
  QListWidget* lists[3];
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(label(w.body(), QString(), heads[i]), 0, i);
    lists[i] = new QListWidget(w.body());
    lists[i]->setObjectName(QString::fromLatin1(names[i]));
    // As many rows in view in each list, so that they scroll as one.
    lists[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(lists[i], 1, i);
  }
  // The three lists scroll together.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j)
        QObject::connect(lists[i]->verticalScrollBar(), &QScrollBar::valueChanged, lists[j]->verticalScrollBar(),
                         &QScrollBar::setValue);
  // Replays the rows already in the log through the same callback that adds live ones, so a
  // reopened window shows them too. The lists must have their names by now.
  for (int i = 0; i < log.rows().size(); ++i) log.onRowAdded(i);
}

void ErrLogScreen::refresh() {
  if (!window_) return;
  // The caption comes from the log, replacing the general title that build() gave the window.
  window_->setWindowTitle(log.caption());
  collectionMenus(window_, log.Flag(), log.saveEnabled());
}

void ErrLogScreen::closed() {
  // Stops the collection only if one is running; the rows remain with the screen.
  if (log.Flag()) log.mnuFileLogStop_Click();
}

void ErrLogScreen::mnuFileLog_Click() { log.mnuFileLog_Click(); }

// The file's rows go to the screen, which outlives its window; the window
// is held while the progress bar runs on it.
bool ErrLogScreen::ErrLogRead(const QString& file) {
  const WindowLoad load(window_);
  if (window_) BusyOn(window_);
  const bool ok = log.ErrLogRead(file);
  // Tested a second time because the pointer becomes null if the window is deleted during the
  // read.
  if (window_) BusyOff(window_);
  return ok;
}

// ---- header collection -----------------------------------------------------

HeaderSelectDialog::HeaderSelectDialog(int16_t& kind, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ﾍｯﾀﾞ種類選択"));
  FormCenter(this, 4455, 3660);
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("吸い上げを行うﾍｯﾀﾞの種類を選択して下さい。"), this));
  for (int i = 0; i < 4; ++i) {
    options_[i] = new QRadioButton(headerKindName(i), this);
    options_[i]->setObjectName(QStringLiteral("optSelect%1").arg(i));
    v->addWidget(options_[i]);
    // Holds a reference to the caller's variable and writes it at once, so that variable must
    // outlive the dialog. Only the option going on writes; the one going off is ignored.
    QObject::connect(options_[i], &QRadioButton::toggled, this, [&kind, i](bool on) {
      if (on) kind = static_cast<int16_t>(i);
    });
  }
  ok_ = new QPushButton(QStringLiteral("OK(&O)"), this);
  // Makes Enter press OK even while an option has the focus.
  ok_->setDefault(true);
  v->addWidget(ok_);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // Focus alone does not check a radio button, so the caller's kind stays unchanged until the user
  // picks one.
  options_[0]->setFocus();
}

HeaderScreen::HeaderScreen() : MaintenanceScreen(WindowKind::HeaderCollection, QStringLiteral("mnuMenteHeader")) {
  header.onState = [this] { follow(header.Flag()); };
  // Lays the table out for the current header kind. Layout column 0 becomes the table's row
  // headings, so every other column moves one to the left: with l.cols at 5 the table has 4
  // columns, and layout column 1 is table column 0.
  header.onReset = [this] {
    QTableWidget* g = grid();
    if (!g) return;
    const HeaderLayout& l = headerLayout(header.lstType);
    g->clear();
    g->setColumnCount(l.cols - 1);
    g->setRowCount(static_cast<int>(header.cells().size()));
    const QStringList heads = l.format.split(QLatin1Char('|'));
    QStringList labels;
    // Starts at 1 to leave out the row-heading column, and drops the first character of each
    // heading.
    for (int c = 1; c < heads.size(); ++c) labels << heads[c].mid(1);
    g->setHorizontalHeaderLabels(labels);
    for (int c = 1; c < l.cols; ++c) g->setColumnWidth(c - 1, twipsToPixels(l.widths[c]));
    // The kind may have changed, and with it the window's fixed width.
    if (window_) window_->keepSize();
  };
  // Rows are counted from 1 here and from 0 in the cells and the table: row 1 reads cells()[0] and
  // fills table row 0. The first cell goes to the row heading, the rest to the columns.
  header.onRow = [this](int row) {
    QTableWidget* g = grid();
    if (!g) return;
    // Grows the table when the row lies beyond those laid out at the reset.
    if (g->rowCount() < row) g->setRowCount(row);
    const QStringList& cells = header.cells()[row - 1];
    g->setVerticalHeaderItem(row - 1, new QTableWidgetItem(cells[0]));
    // The table owns its items and deletes the old one when a cell is set again, so rewriting a
    // row does not leak.
    for (int c = 1; c < cells.size(); ++c) g->setItem(row - 1, c - 1, new QTableWidgetItem(cells[c]));
    // The new row is the last one in view; a row added at the end needs the
    // grid's pending layout first, which scrolling to the bottom runs.
    if (row > HeaderCollection::kInitialRows) g->scrollToBottom();
    else g->scrollToItem(g->item(row - 1, 0));
  };
  header.onProgressBegin = [this](qint64 n) {
    if (window_) ProgressBarInit(window_->progressBar(), n, window_);
  };
  header.onProgress = [this](qint64 v) {
    if (window_) ProgressBarSet(window_->progressBar(), v);
  };
  header.onProgressEnd = [this] {
    if (window_) window_->progressBar()->hide();
  };
}

bool HeaderScreen::HeaderWrite(const QString& file) {
  const WindowHold hold(window_);
  return header.HeaderWrite(file);
}

QTableWidget* HeaderScreen::grid() const {
  // Null without a window or before the table has its name; the callbacks then leave the cells to
  // the logic alone.
  return window_ ? window_->findChild<QTableWidget*>(QStringLiteral("msfList")) : nullptr;
}

void HeaderScreen::build(MaintenanceWindow& w) {
  w.setWindowTitle(HeaderCollection::title());
  auto* v = new QVBoxLayout(w.body());
  auto* g = new QTableWidget(w.body());
  g->setObjectName(QStringLiteral("msfList"));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(g);
  // Needs the table to be named and window_ to be set, as the callback finds the table through
  // both.
  header.onReset();
  // Rows with an empty first cell have nothing to show and are skipped; value(0) also gives an
  // empty string for a row without cells.
  for (int r = 1; r <= header.cells().size(); ++r)
    if (!header.cells()[r - 1].value(0).isEmpty()) header.onRow(r);
}

void HeaderScreen::refresh() {
  if (!window_) return;
  window_->setWindowTitle(header.caption());
  collectionMenus(window_, header.Flag(), header.saveEnabled());
}

void HeaderScreen::closed() {
  if (header.Flag()) header.mnuFileLogStop_Click();
}

void HeaderScreen::mnuFileLog_Click() {
  // The dialog writes straight into lstType, which the table layout and window width depend on, so
  // it must not open during a collection.
  if (header.Flag()) return;
  // No cancel: however the dialog closes, the kind chosen so far holds.
  HeaderSelectDialog dlg(header.lstType, frame() ? frame()->dialogParent() : nullptr);
  modalSeam().exec(dlg);
  header.startCollection();
}

bool HeaderScreen::HeaderRead(const QString& file) {
  const WindowLoad load(window_);
  // Same pattern as the error-log read: busy state around the read, with the window tested again
  // afterwards.
  if (window_) BusyOn(window_);
  const bool ok = header.HeaderRead(file);
  if (window_) BusyOff(window_);
  return ok;
}

// ---- consoles ----------------------------------------------------------------

CommandScreen::CommandScreen() : MaintenanceScreen(WindowKind::Console, QStringLiteral("mnuMenteCommand")) {
  // Changed values only redraw the labels; a change in waiting also switches the timer, through
  // follow().
  console.onChanged = [this] { refresh(); };
  console.onWaiting = [this](bool on) { follow(on); };
}

void CommandScreen::build(MaintenanceWindow& w) {
  w.setWindowTitle(CommandConsole::title());
  w.keepSize();
  auto* v = new QVBoxLayout(w.body());
  auto* beep = new QGroupBox(QStringLiteral("ﾌﾞｻﾞｰON/OFFｺﾏﾝﾄﾞ"), w.body());
  auto* hb = new QHBoxLayout(beep);
  const QString beepCaptions[2] = {QStringLiteral("ﾌﾞｻﾞｰOFFｺﾏﾝﾄﾞ"), QStringLiteral("ﾌﾞｻﾞｰONｺﾏﾝﾄﾞ")};
  // Places the ON button (index 1) to the left of OFF (index 0); the index goes unchanged to the
  // console and into the object name.
  for (int i : {1, 0}) {
    auto* b = new QPushButton(beepCaptions[i], beep);
    b->setObjectName(QStringLiteral("cmdBeep%1").arg(i));
    // The group box is the connection's context object, so the connection ends with the window
    // although the screen lives on. The other console buttons are tied to their boxes in the same
    // way.
    QObject::connect(b, &QPushButton::clicked, beep, [this, i] { console.cmdBeep_Click(i); });
    hb->addWidget(b);
  }
  v->addWidget(beep);
  auto* model = new QGroupBox(QStringLiteral("機種名読み込みｺﾏﾝﾄﾞ"), w.body());
  auto* gm = new QGridLayout(model);
  auto* cmdModel = new QPushButton(QStringLiteral("機種名読み込み"), model);
  cmdModel->setObjectName(QStringLiteral("cmdModel"));
  QObject::connect(cmdModel, &QPushButton::clicked, model, [this] { console.cmdModel_Click(); });
  // Spans both grid rows, beside the model name and the serial number.
  gm->addWidget(cmdModel, 0, 0, 2, 1);
  gm->addWidget(label(model, QString(), QStringLiteral("機種名：")), 0, 1);
  gm->addWidget(label(model, QStringLiteral("lblModel")), 0, 2);
  gm->addWidget(label(model, QString(), QStringLiteral("ｼﾘｱﾙNo.：")), 1, 1);
  gm->addWidget(label(model, QStringLiteral("lblSilNo")), 1, 2);
  v->addWidget(model);
  auto* time = new QGroupBox(QStringLiteral("現在時刻読み込みｺﾏﾝﾄﾞ"), w.body());
  auto* gt = new QGridLayout(time);
  auto* cmdTime = new QPushButton(QStringLiteral("現在時刻読み込み"), time);
  cmdTime->setObjectName(QStringLiteral("cmdTime"));
  QObject::connect(cmdTime, &QPushButton::clicked, time, [this] { console.cmdTime_Click(); });
  gt->addWidget(cmdTime, 0, 0);
  gt->addWidget(label(time, QStringLiteral("lblDate")), 0, 1);
  gt->addWidget(label(time, QStringLiteral("lblTime")), 0, 2);
  v->addWidget(time);
}

// Copies the console's texts into the labels, so a window built later shows whatever the console
// holds at that time.
void CommandScreen::refresh() {
  if (!window_) return;
  setText(window_, "lblModel", console.lblModel);
  setText(window_, "lblSilNo", console.lblSilNo);
  setText(window_, "lblDate", console.lblDate);
  setText(window_, "lblTime", console.lblTime);
}

CommandRainScreen::CommandRainScreen() : MaintenanceScreen(WindowKind::Console, QStringLiteral("mnuMenteRain")) {
  console.onChanged = [this] { refresh(); };
  console.onWaiting = [this](bool on) { follow(on); };
}

// Builds two like-shaped boxes, told apart by k, which ends each object name and is passed to the
// console. For k = 1 and r = 1 the value label is lblKyodo1, in grid row 2, column 1.
void CommandRainScreen::build(MaintenanceWindow& w) {
  w.setWindowTitle(RainConsole::title());
  w.keepSize();
  auto* h = new QHBoxLayout(w.body());
  const QString frames[2] = {QStringLiteral("移動積算雨量"), QStringLiteral("時間積算雨量")};
  const QString buttons[2] = {QStringLiteral("移動積算雨量読み込み"), QStringLiteral("時間積算雨量読み込み")};
  for (int k = 0; k < 2; ++k) {
    auto* box = new QGroupBox(frames[k], w.body());
    auto* g = new QGridLayout(box);
    auto* b = new QPushButton(buttons[k], box);
    b->setObjectName(QStringLiteral("cmdR%1").arg(k));
    QObject::connect(b, &QPushButton::clicked, box, [this, k] { console.cmdR_Click(k); });
    g->addWidget(b, 0, 0, 1, 3);
    const QString heads[4] = {QStringLiteral("現在時刻："), QStringLiteral("降雨強度："), QStringLiteral("1時間雨量："),
                              QStringLiteral("24時間雨量：")};
    const QString units[4] = {QString(), QStringLiteral("ｍｍ／ｈ"), QStringLiteral("ｍｍ"), QStringLiteral("ｍｍ")};
    const QString names[4] = {QStringLiteral("lblDate%1"), QStringLiteral("lblKyodo%1"), QStringLiteral("lblH1%1"),
                              QStringLiteral("lblH24%1")};
    for (int r = 0; r < 4; ++r) {
      // Row 0 belongs to the button, so the values start one row lower.
      g->addWidget(label(box, QString(), heads[r]), r + 1, 0);
      g->addWidget(label(box, names[r].arg(k)), r + 1, 1);
      // The date row has no unit; its third column holds the time label instead.
      if (r == 0) g->addWidget(label(box, QStringLiteral("lblTime%1").arg(k)), 1, 2);
      else g->addWidget(label(box, QString(), units[r]), r + 1, 2);
    }
    h->addWidget(box);
  }
}

void CommandRainScreen::refresh() {
  if (!window_) return;
  for (int k = 0; k < 2; ++k) {
    const RainConsole::Labels& l = console.labels[k];
    // Fills %1 with the box number: for k = 0 the name lblH24%1 becomes lblH240, as build() named
    // it.
    auto set = [&](const QString& name, const QString& text) {
      if (auto* lb = window_->findChild<QLabel*>(name.arg(k))) lb->setText(text);
    };
    set(QStringLiteral("lblDate%1"), l.date);
    set(QStringLiteral("lblTime%1"), l.time);
    set(QStringLiteral("lblKyodo%1"), l.kyodo);
    set(QStringLiteral("lblH1%1"), l.h1);
    set(QStringLiteral("lblH24%1"), l.h24);
  }
}

CommandAnemoScreen::CommandAnemoScreen()
    : MaintenanceScreen(WindowKind::Console, QStringLiteral("mnuMenteAnemo")) {
  console.onChanged = [this] { refresh(); };
  console.onWaiting = [this](bool on) { follow(on); };
}

void CommandAnemoScreen::build(MaintenanceWindow& w) {
  w.setWindowTitle(AnemoConsole::title());
  w.keepSize();
  auto* h = new QHBoxLayout(w.body());
  // The letter chooses the console handler: 'P' calls cmdP_Click, anything else cmdR_Click. The
  // index is the one in the object name, so cmdR3 passes 3.
  auto button = [this](QWidget* parent, const QString& name, const QString& text, char letter, int index) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    QObject::connect(b, &QPushButton::clicked, parent, [this, letter, index] {
      if (letter == 'P') console.cmdP_Click(index);
      else console.cmdR_Click(index);
    });
    return b;
  };
  auto* ave = new QGroupBox(QStringLiteral("平均風速"), w.body());
  auto* ga = new QGridLayout(ave);
  ga->addWidget(button(ave, QStringLiteral("cmdR2"), QStringLiteral("平均風速読み込み"), 'R', 2), 0, 0, 1, 3);
  ga->addWidget(label(ave, QString(), QStringLiteral("瞬間最大風速：")), 1, 0);
  ga->addWidget(label(ave, QStringLiteral("lblMaxDisp")), 1, 1);
  ga->addWidget(label(ave, QString(), QStringLiteral("ｍ／ｓ")), 1, 2);
  // This caption has a name, unlike its neighbours, because its text comes from the console.
  ga->addWidget(label(ave, QStringLiteral("lblAve")), 2, 0);
  ga->addWidget(label(ave, QStringLiteral("lblAveDisp")), 2, 1);
  ga->addWidget(label(ave, QString(), QStringLiteral("ｍ／ｓ")), 2, 2);
  ga->addWidget(label(ave, QString(), QStringLiteral("平均方位：")), 3, 0);
  ga->addWidget(label(ave, QStringLiteral("lblAveScp")), 3, 1);
  ga->addWidget(label(ave, QString(), QStringLiteral("時刻：")), 4, 0);
  ga->addWidget(label(ave, QStringLiteral("lblDate")), 4, 1);
  ga->addWidget(label(ave, QStringLiteral("lblTime")), 4, 2);
  h->addWidget(ave);
  auto* peak = new QGroupBox(QStringLiteral("瞬間風速"), w.body());
  auto* gp = new QGridLayout(peak);
  gp->addWidget(button(peak, QStringLiteral("cmdR3"), QStringLiteral("瞬間風速読み込み"), 'R', 3), 0, 0, 1, 3);
  gp->addWidget(label(peak, QString(), QStringLiteral("瞬間風速：")), 1, 0);
  gp->addWidget(label(peak, QStringLiteral("lblPeakDisp")), 1, 1);
  gp->addWidget(label(peak, QString(), QStringLiteral("ｍ／ｓ")), 1, 2);
  gp->addWidget(label(peak, QString(), QStringLiteral("方位：")), 2, 0);
  gp->addWidget(label(peak, QStringLiteral("lblPeakScp")), 2, 1);
  gp->addWidget(label(peak, QString(), QStringLiteral("時刻：")), 3, 0);
  gp->addWidget(label(peak, QStringLiteral("lblPeakDate")), 3, 1);
  gp->addWidget(label(peak, QStringLiteral("lblPeakTime")), 3, 2);
  h->addWidget(peak);
  auto* buf = new QGroupBox(QStringLiteral("瞬間風速ﾊﾞｯﾌｧ読み込み"), w.body());
  buf->setObjectName(QStringLiteral("frmPeakBuf"));
  auto* gb = new QGridLayout(buf);
  gb->addWidget(button(buf, QStringLiteral("cmdP0"), QStringLiteral("30秒読み込み"), 'P', 0), 0, 0);
  gb->addWidget(button(buf, QStringLiteral("cmdP1"), QStringLiteral("60秒読み込み"), 'P', 1), 0, 1);
  gb->addWidget(label(buf, QString(), QStringLiteral("瞬間風速")), 1, 0);
  gb->addWidget(label(buf, QString(), QStringLiteral("受信ﾃﾞｰﾀ")), 1, 1);
  auto* lstPeak = new QListWidget(buf);
  lstPeak->setObjectName(QStringLiteral("lstPeak"));
  auto* lstRecv = new QListWidget(buf);
  lstRecv->setObjectName(QStringLiteral("lstRecv"));
  gb->addWidget(lstPeak, 2, 0);
  gb->addWidget(lstRecv, 2, 1);
  // The two lists keep in step.
  QObject::connect(lstPeak, &QListWidget::currentRowChanged, lstRecv, [lstRecv](int r) { lstRecv->setCurrentRow(r); });
  QObject::connect(lstRecv, &QListWidget::currentRowChanged, lstPeak, [lstPeak](int r) { lstPeak->setCurrentRow(r); });
  QObject::connect(lstPeak->verticalScrollBar(), &QScrollBar::valueChanged, lstRecv->verticalScrollBar(),
                   &QScrollBar::setValue);
  QObject::connect(lstRecv->verticalScrollBar(), &QScrollBar::valueChanged, lstPeak->verticalScrollBar(),
                   &QScrollBar::setValue);
  h->addWidget(buf);
}

void CommandAnemoScreen::refresh() {
  if (!window_) return;
  const AnemoConsole& c = console;
  setText(window_, "lblMaxDisp", c.lblMaxDisp);
  setText(window_, "lblAve", c.lblAve);
  setText(window_, "lblAveDisp", c.lblAveDisp);
  setText(window_, "lblAveScp", c.lblAveScp);
  setText(window_, "lblDate", c.lblDate);
  setText(window_, "lblTime", c.lblTime);
  setText(window_, "lblPeakDisp", c.lblPeakDisp);
  setText(window_, "lblPeakScp", c.lblPeakScp);
  setText(window_, "lblPeakDate", c.lblPeakDate);
  setText(window_, "lblPeakTime", c.lblPeakTime);
  // Replaces the whole content on each refresh, so a selection in the list does not survive it.
  auto fill = [&](const char* name, const QStringList& rows) {
    auto* l = window_->findChild<QListWidget*>(QString::fromLatin1(name));
    if (!l) return;
    l->clear();
    l->addItems(rows);
  };
  fill("lstPeak", c.lstPeak);
  fill("lstRecv", c.lstRecv);
  // Blocks every button in the window while an answer is awaited. follow() refreshes both when
  // waiting begins and when it ends, which is what enables them again.
  for (QPushButton* b : window_->findChildren<QPushButton*>()) b->setEnabled(!c.waiting());
}

// Running this again replaces the five screens; one that nothing else holds is destroyed then and
// takes its open window with it.
void installMaintenanceScreens() {
  Screens& s = screens();
  s.errLog = std::make_shared<ErrLogScreen>();
  s.header = std::make_shared<HeaderScreen>();
  s.command = std::make_shared<CommandScreen>();
  s.commandRain = std::make_shared<CommandRainScreen>();
  s.commandAnemo = std::make_shared<CommandAnemoScreen>();
}

}  // namespace tv
