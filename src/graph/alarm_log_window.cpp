// The alarm-log window and its preview.
#include "graph/alarm_log_window.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/list_grid_view.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "graph/title_dialog.h"
#include "platform/seams.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

constexpr int kLogFormHeight = 8160;
// The shown columns together span x 0 to 5625 twips of the grid; every row,
// the title row too, is 210 twips high (32 rows fit the grid's height).
constexpr int kColumnsSpan = 5625;
constexpr int kRowHeight = 210;


// The save's view of the list: the grid in the shown order, so moved
// columns and sorted rows are written as shown (the writer finds the
// fields by their titles).
class ShownLog : public AlarmLogTarget {
 public:
  // The grid is copied at construction, so the writer sees the list as it was then. The window is
  // only borrowed.
  ShownLog(const AlarmLogList& list, ChildWindow* w) : grid_(list.shownGrid()), w_(w) {}
  ListGrid& msfLog() override { return grid_; }
  QProgressBar* pbrLoad() override { return w_ ? w_->progressBar() : nullptr; }
  ChildWindow* window() override { return w_; }

 private:
  ListGrid grid_;
  ChildWindow* w_;
};

}  // namespace

// The list in its shown order: rows 1.. of the list, the six shown columns.
class AlarmLogModel : public QAbstractTableModel {
 public:
  // The list is referred to, not copied, so a change of its rows must be followed by reload for
  // the view to learn of it.
  AlarmLogModel(const AlarmLogList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(list_.rows() - 1, 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : AlarmLogList::kShown;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // Model rows leave out the title, so model row 0 is shown row 1. That first record is always
    // shown in full below, never compared with the title.
    const int32_t r = i.row() + 1;
    const int c = i.column();
    // A grouped column shows a run of equal values once.
    if (list_.MergeCells != 0 && c < AlarmLogList::kCols && list_.MergeCol[size_t(list_.columnAt(c))] && r > 1 &&
        list_.text(r, c) == list_.text(r - 1, c))
      return QString();
    return list_.text(r, c);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role == Qt::DisplayRole && o == Qt::Horizontal) return list_.text(0, section);
    return {};
  }
  void reload() {
    beginResetModel();
    endResetModel();
  }

 private:
  const AlarmLogList& list_;
};

// ---------------------------------------------------------------- load

AlarmLogWindow::AlarmLogWindow(QWidget* parent) : ChildWindow(WindowKind::AlarmLog, parent) {
  setObjectName(QStringLiteral("frmLog"));
  // Closing does not delete the window; openAlarmLog deletes it itself when a load fails and there
  // is no frame.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("警報ﾛｸﾞﾌｧｲﾙ 読み込み中..."));
  LogGridInit(list.grid);
  // The order must match the rows LogGridInit just made: 32 with the title, so 31 entries.
  list.resetOrder();

  model_ = new AlarmLogModel(list, this);
  view_ = new QTableView(body());
  view_->setObjectName(QStringLiteral("msfLog"));
  // The view gets its selection model together with the model, and showSelection needs it.
  view_->setModel(model_);
  view_->verticalHeader()->hide();
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The window keeps the selection itself (whole columns, or a block of
  // cells after 範囲選択) and shows it; the view's own selecting is off.
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setMouseTracking(true);
  // An item view receives the mouse on its viewport, and the header has a viewport of its own, so
  // both are filtered.
  view_->viewport()->installEventFilter(this);
  view_->horizontalHeader()->viewport()->installEventFilter(this);
  view_->horizontalHeader()->setMouseTracking(true);
  view_->horizontalHeader()->setSectionsClickable(false);
  placeTwips(view_, 120, 120, 5695, 7255);
  setColumnWidths(rainLogFormat());

  scut_ = new QMenu(QStringLiteral("ｼｮｰﾄｶｯﾄ"), this);
  scut_->setObjectName(QStringLiteral("mnuScut"));
  QMenu* sort = scut_->addMenu(QStringLiteral("並べ替え"));
  sort->setObjectName(QStringLiteral("mnuScutSort"));
  QMenu* group = scut_->addMenu(QStringLiteral("ｸﾞﾙｰﾌﾟ化"));
  group->setObjectName(QStringLiteral("mnuScutGroup"));
  auto item = [this](QMenu* m, const char* name, const QString& caption, void (AlarmLogWindow::*handler)()) {
    QAction* a = m->addAction(caption);
    a->setObjectName(latin(name));
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  item(sort, "mnuScutSortUp", QStringLiteral("昇順"), &AlarmLogWindow::mnuScutSortUp_Click);
  item(sort, "mnuScutSortDown", QStringLiteral("降順"), &AlarmLogWindow::mnuScutSortDown_Click);
  item(group, "mnuScutGroupSet", QStringLiteral("設定"), &AlarmLogWindow::mnuScutGroupSet_Click);
  item(group, "mnuScutGroupReset", QStringLiteral("解除"), &AlarmLogWindow::mnuScutGroupReset_Click);
  item(scut_, "mnuScutAria", QStringLiteral("範囲選択"), &AlarmLogWindow::mnuScutAria_Click);
  // Hiding the menu sets the flag; the menu's five commands clear it again.
  connect(scut_, &QMenu::aboutToHide, this, [this] { LogMouseDown = true; });

  // A new alarm-log window is the current one from the start: its menus
  // are set up as the current log's (the status bar item ticked, so the
  // load shows its progress bar).
  app().LogForm = this;
  setUpMenus();
  setOuterSizeTwips(formWidth_, kLogFormHeight);
  if (QProgressBar* bar = progressBar()) bar->hide();
  refreshView();
}

AlarmLogWindow::~AlarmLogWindow() = default;

void AlarmLogWindow::setUpMenus() {
  auto on = [this](const char* item, void (AlarmLogWindow::*handler)()) { setMemberHandler(latin(item), handler); };
  on("mnuFileSave", &AlarmLogWindow::mnuFileSave_Click);
  on("mnuFileRename", &AlarmLogWindow::mnuFileRename_Click);
  on("mnuFileAria", &AlarmLogWindow::mnuFileAria_Click);
  on("mnuFilePrint", &AlarmLogWindow::mnuFilePrint_Click);
  on("mnuFilePrintSet", &AlarmLogWindow::mnuFilePrintSet_Click);
  on("mnuFilePrintView", &AlarmLogWindow::mnuFilePrintView_Click);
  if (const MenuRules& rules = menuRules(); rules.setUpChild) rules.setUpChild(*this, QString());
  // OverWrite names no file yet; LogLoaded decides again once the log is read.
  menus().setEnabled(latin("mnuFileSave"), false);
}

void AlarmLogWindow::LogMenuEnable() {
  FileItemsEnable(menus(), OverWrite);
}

// The window coming to the front becomes the current log, and the file items are set again from
// its own OverWrite.
void AlarmLogWindow::onActivated() {
  app().LogForm = this;
  LogMenuEnable();
}

void AlarmLogWindow::unload() {}

void AlarmLogWindow::showList(bool shown) {
  list.grid.visible = shown;
  // isHidden tells the view's own state; isVisible would also be false while only the window
  // around it is hidden.
  if (shown == !view_->isHidden()) return;
  // Hiding a widget takes its focus away, so it is noted before and given back on showing.
  if (!shown) listHadFocus_ = view_->hasFocus();
  view_->setVisible(shown);
  if (shown && listHadFocus_) view_->setFocus();
}

void AlarmLogWindow::setWindowWidthTwips(int width) {
  formWidth_ = width;
  snapSize();
}

void AlarmLogWindow::setProgressLeftTwips(int left) {
  if (QProgressBar* bar = progressBar()) bar->move(twipsToPixels(left), bar->y());
}

void AlarmLogWindow::LogLoaded(const QString& fileName, const LinesLeftOut& leftOut) {
  // The reader may have changed the number of rows, so the order is made anew before anything
  // reads the list through it.
  list.resetOrder();
  // The five wind columns take the width of the six rain columns; the kind
  // column, empty for wind, lies beyond the shown width. Every column is
  // as wide as the texts the log holds need.
  setColumnWidths(list.text(0, 2) == QStringLiteral("風速ﾃﾞｰﾀ") ? windLogFormat() : rainLogFormat());
  placeTwips(view_, list.grid.leftTwips, list.grid.topTwips, list.grid.widthTwips, list.grid.heightTwips);
  // Up to 32 rows, the title included, fit without scrolling; a longer list makes the window 240
  // twips wider.
  formWidth_ = list.rows() < 33 ? 6060 : 6300;
  setWindowTitle(fileName + kAlarmLogSuffix);
  OverWrite = fileName;
  OverWriteLeftOut = leftOut;
  // The item is on only if MeaChk returns false at the end of the load.
  menus().setEnabled(latin("mnuFileSave"), !MeaChk());
  refreshView();
  snapSize();
}

void AlarmLogWindow::snapSize() {
  // setOuterSizeTwips can raise another resizeEvent, which calls back into here; the flag ends
  // that circle.
  if (snapping_) return;
  QMdiSubWindow* sw = subWindow();
  if (sw && (sw->isMinimized() || sw->isMaximized())) return;
  // In the frame the size to hold is the sub-window's, with its borders; a window on its own
  // compares its client size.
  const QSize want = sw ? QSize(twipsToPixels(formWidth_), twipsToPixels(kLogFormHeight))
                        : clientSizeFromOuter(formWidth_, kLogFormHeight);
  const QSize have = sw ? sw->size() : size();
  if (have == want) return;
  snapping_ = true;
  setOuterSizeTwips(formWidth_, kLogFormHeight);
  snapping_ = false;
}

void AlarmLogWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  // A resize by the operator is undone here at once, unless the sub-window is minimized or
  // maximized.
  snapSize();
}

void AlarmLogWindow::refreshView() {
  // The order matters: the reset in reload drops the view's selection, so showSelection comes
  // last.
  model_->reload();
  applySizes();
  showSelection();
}

void AlarmLogWindow::setColumnWidths(const QString& format) {
  // The titles and the widest texts of the cells under them; the value
  // column also takes every value the log holds, with its unit ("211.9mm/h",
  // a 96-hour total of "1234.5mm"), so none of them is cut.
  static const std::array<QStringList, AlarmLogList::kShown> widest = {
      QStringList{QStringLiteral("2024/12/31")},
      QStringList{QStringLiteral("23:59")},
      QStringList{QStringLiteral("99.5mm/h"), QStringLiteral("999.5mm"), QStringLiteral("99.9m/s")},
      QStringList{QStringLiteral("96時間"), QStringLiteral("瞬間"), QStringLiteral("平均")},
      QStringList{QStringLiteral("1次"), QStringLiteral("2次")},
      QStringList{QStringLiteral("積算"), QStringLiteral("連続")}};
  constexpr int kValueColumn = 2;
  // The widths the format asks for, shared out over kColumnsSpan, are only the starting point; the
  // texts gathered below go into the final ones.
  const std::vector<int> proportional = formatColumnWidths(format, kColumnsSpan);
  std::vector<QStringList> texts;
  for (size_t c = 0; c < proportional.size() && c < widest.size(); ++c) {
    texts.push_back(QStringList{list.grid.text(0, int(c)).trimmed()} + widest[c]);
    if (c == kValueColumn) texts.back() += list.columnTexts(kValueColumn);
  }
  const std::vector<int> w = fitColumnWidths(*view_, proportional, texts);
  // Widths are kept by grid column, not by position; entries past the last column of the format
  // keep their old value.
  std::copy_n(w.begin(), std::min(w.size(), colWidths_.size()), colWidths_.begin());
}

void AlarmLogWindow::applySizes() {
  std::vector<int> widths;
  for (int c = 0; c < AlarmLogList::kShown; ++c) {
    // A moved column brings its width along: with grid column 0 dragged to position 2, section 2
    // takes colWidths_[0].
    const int col = list.columnAt(c);
    widths.push_back(col >= 0 && col < AlarmLogList::kShown ? colWidths_[size_t(col)] : 0);
  }
  setListSizesTwips(*view_, widths, kRowHeight);
}

void AlarmLogWindow::showSelection() {
  QItemSelectionModel* sel = view_->selectionModel();
  const int rows = model_->rowCount();
  // A selection may run upwards or point past the records, so its ends are put in order and cut to
  // rows 1 to the last.
  const int32_t r0 = std::max(std::min(list.Row, list.RowSel), 1), r1 = std::min(std::max(list.Row, list.RowSel), rows);
  // Only c1 is cut, not c0: after a sort has moved columns 1 and 2 to 7 and 8, c0 is 7 and c1 is
  // 5, so nothing is marked.
  const int c0 = std::min(list.Col, list.ColSel), c1 = std::min(std::max(list.Col, list.ColSel), AlarmLogList::kShown - 1);
  // Key columns (selected by a sort) are never shown.
  if (rows == 0 || r0 > r1 || c0 > c1) {
    sel->clearSelection();
    return;
  }
  sel->select(QItemSelection(model_->index(r0 - 1, c0), model_->index(r1 - 1, c1)), QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current cell without touching the selection just made.
  sel->setCurrentIndex(model_->index(std::clamp(list.RowSel, 1, rows) - 1, std::clamp(list.ColSel, 0, c1)),
                       QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- mouse

void AlarmLogWindow::msfLog_MouseDown(Qt::MouseButton button, int mouseCol, int mouseRow, bool shift) {
  if (button == Qt::LeftButton) {
    // A left press records its column only in column mode, where the release takes it as the start
    // of a column drag. Position 6 stands for the space right of the columns.
    if (list.SelectionMode == 2) {
      // rangeSelect switched merging off, and the first left press back in column mode switches it
      // on.
      list.MergeCells = 2;
      if (mouseCol <= 6) LogMouseCol = mouseCol;
    }
    // A click on a column selects it whole; in free mode (and with Shift
    // after it) the press chooses a block of rows.
    if (list.SelectionMode == 0 || mouseCol < AlarmLogList::kShown) list.press(std::max(mouseRow, 1), mouseCol, shift);
    showSelection();
    LogMouseDown = true;
    return;
  }
  // The menu commands act later, from LogMouseCol, so the column under the pointer is noted before
  // the menu opens.
  if (mouseCol <= 6) LogMouseCol = mouseCol;
  scut_->popup(QCursor::pos());
}

void AlarmLogWindow::msfLog_MouseDrag(int mouseCol, int mouseRow) {
  if (!LogMouseDown || list.SelectionMode != 0) return;
  list.dragTo(std::max(mouseRow, 1), mouseCol);
  showSelection();
}

void AlarmLogWindow::msfLog_MouseUp(int mouseCol) {
  if (!LogMouseDown) return;
  if (list.SelectionMode != 0) {
    // Releasing on another column is a column move. With a press on 1 and a release at 6,
    // moveColumn lands it on 5 and the selection follows to 5.
    if (LogMouseCol != mouseCol) {
      list.moveColumn(LogMouseCol, mouseCol);
      if (LogMouseCol < AlarmLogList::kShown) list.selectColumn(std::min(mouseCol, AlarmLogList::kShown - 1));
    }
    refreshView();
  } else {
    // One free block ends free mode. Its selection stays, and the list's freeBlock_ lets a Shift
    // press go on with it.
    list.SelectionMode = 2;
    refreshView();
  }
  LogMouseDown = false;
}

void AlarmLogWindow::msfLog_MouseMove(int x, int y) {
  // x and y are in twips from the grid's corner; the tip shows only over the title row, from y 1
  // to 209.
  tip_ = (x > 0 && x < kColumnsSpan && y > 0 && y < kRowHeight) ? kLogDragTip : QString();
  view_->setToolTip(tip_);
  view_->horizontalHeader()->setToolTip(tip_);
}

int AlarmLogWindow::rowAtPoint(int y) {
  QScrollBar* bar = view_->verticalScrollBar();
  const int height = view_->viewport()->height();
  // A pointer dragged above or below the view scrolls the list one step for each call, then takes
  // the row at the nearer edge.
  if (y < 0) bar->setValue(bar->value() - 1);
  if (y >= height) bar->setValue(bar->value() + 1);
  const int r = view_->rowAt(std::clamp(y, 0, std::max(height - 1, 0)));
  // rowAt gives -1 below the last record, which counts as the last record. Otherwise the result is
  // one higher, as shown rows start at 1.
  return r >= 0 ? r + 1 : model_->rowCount();
}

bool AlarmLogWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool header = watched == view_->horizontalHeader()->viewport();
  if (!header && watched != view_->viewport()) return ChildWindow::eventFilter(watched, event);
  const QEvent::Type t = event->type();
  // Qt reports the second press of a double click as MouseButtonDblClick, so it must be handled as
  // a press too.
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease &&
      t != QEvent::MouseMove)
    return ChildWindow::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = me->position().toPoint();
  int col = view_->columnAt(pos.x());
  if (col < 0) col = AlarmLogList::kShown;   // right of the shown columns
  // Positions on the list's viewport start under the header, so its height is added to measure
  // from the top of the title row.
  const int headerHeight = header ? 0 : view_->horizontalHeader()->height();
  if (t == QEvent::MouseMove) {
    // 15 twips are taken for a pixel, the size at 96 dots an inch.
    msfLog_MouseMove(pos.x() * 15, (pos.y() + headerHeight) * 15);
    if (!header && (me->buttons() & Qt::LeftButton)) msfLog_MouseDrag(col, rowAtPoint(pos.y()));
    return false;
  }
  // The window handles the buttons itself: the view's own selecting would
  // undo the list's selection.
  if (t == QEvent::MouseButtonRelease) {
    msfLog_MouseUp(col);
    return true;
  }
  view_->setFocus(Qt::MouseFocusReason);
  // A header press counts as row 0; rowAtPoint would read its y as a place in the list.
  const int row = header ? 0 : rowAtPoint(pos.y());
  msfLog_MouseDown(me->button(), col, row, me->modifiers() & Qt::ShiftModifier);
  return true;
}

// ---------------------------------------------------------------- shortcut menu

void AlarmLogWindow::mnuScutSortUp_Click() {
  // sort leaves the selection on the key columns, so after refreshView no cell is marked.
  list.sort(true);
  LogMouseDown = false;
  refreshView();
}

void AlarmLogWindow::mnuScutSortDown_Click() {
  list.sort(false);
  LogMouseDown = false;
  refreshView();
}

void AlarmLogWindow::mnuScutGroupSet_Click() {
  // The model reads MergeCol by grid column, so a shown position is translated first: after column
  // 0 was moved to position 2, a click there groups column 0.
  list.groupSet(LogMouseCol < AlarmLogList::kShown ? list.columnAt(LogMouseCol) : LogMouseCol);
  LogMouseDown = false;
  refreshView();
}

void AlarmLogWindow::mnuScutGroupReset_Click() {
  list.groupReset();
  LogMouseDown = false;
  refreshView();
}

void AlarmLogWindow::mnuScutAria_Click() {
  // Free mode starts with all records of the clicked column selected, and the next left press
  // without Shift starts a new block.
  list.rangeSelect(LogMouseCol);
  LogMouseDown = false;
  refreshView();
}

// ---------------------------------------------------------------- saves

int AlarmLogWindow::save(const QString& fileName, int32_t first, int32_t last) {
  ShownLog shown(list, this);
  const int error = AlarmLogSave(fileName, shown, first, last);
  // The window unloads after each save, whatever the outcome (the writer
  // has reported a failure and kept the old file).
  closeFor(CloseReason::Code);
  return error;
}

void AlarmLogWindow::mnuFileSave_Click() {
  if (OverWrite.isEmpty()) return;
  // What the load left out goes into the question, since overwriting replaces the file it was read
  // from.
  if (MsgDisp(overwriteQuestion(OverWriteLeftOut), MsgBtnYesNo + MsgIconWarn, QStringLiteral("上書き保存")) != MsgYes)
    return;
  save(OverWrite, 1, list.rows() - 1);
}

void AlarmLogWindow::saveAs(const QString& fileName) {
  if (fileName.isEmpty()) return;
  save(fileName, 1, list.rows() - 1);
}

void AlarmLogWindow::mnuFileRename_Click() {
  // The dialogs let other events run, in which the window may be destroyed; self turns null then,
  // and no member may be touched.
  QPointer<AlarmLogWindow> self(this);
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙの保存"))) return;
  const QString name = FileSaveDlg(modelLogFile());
  if (name.isEmpty() || !self) return;
  saveAs(name);
}

void AlarmLogWindow::mnuFileAria_Click() {
  QPointer<AlarmLogWindow> self(this);
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙの保存"))) return;
  const QString name = FileSaveDlg(modelLogFile());
  if (name.isEmpty() || !self) return;
  // Row and RowSel in order: a selection made upwards saves its rows too.
  const auto [first, last] = list.selectedRows();
  save(name, first, last);
}

// ---------------------------------------------------------------- printing

void AlarmLogWindow::PrintOutLog() {
  setFrameBusy(true);
  const PrintJobEnd end = printOnProgramPrinter(this, lblTit, [this](QPrinter& printer) {
    return alarmLogPrintPages(list, lblTit, printerPlacement(printer, PageOrigin::None));
  });
  setFrameBusy(false);
  tellPrintJobEnd(end, kPrintDoneText);
}

void AlarmLogWindow::mnuFilePrint_Click() {
  if (!MeaStopChk(kPrintTitle)) return;
  if (!chooseProgramPrinter(this)) return;
  // Printing from the menu takes the window's title; the preview sets lblTit from its own label
  // before calling PrintOutLog.
  lblTit = windowTitle();
  PrintOutLog();
}

void AlarmLogWindow::mnuFilePrintSet_Click() { setUpProgramPrinter(this); }

void AlarmLogWindow::mnuFilePrintView_Click() {
  Frame* f = frame();
  AlarmLogPreviewWindow dlg(this, f ? f->dialogParent() : nullptr);
  // start must build page 1 before showPage copies it into the dialog. The preview state belongs
  // to the window and begins anew each time.
  preview.start(windowTitle());
  dlg.showPage();
  modalSeam().exec(dlg);
}

// ---------------------------------------------------------------- preview

namespace {
constexpr int kPreviewRows = 65, kPreviewCols = 6;

// A preview grid shows its whole block at once: its 65 rows and 6 columns
// share the grid's area, with no scroll bars.
void fitPreviewGrid(QTableWidget& g) {
  g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g.setWordWrap(false);
  g.setTextElideMode(Qt::ElideNone);
  // The frame takes its width on both sides, so that is taken off the room before sharing it out.
  const int inner = 2 * g.frameWidth();
  auto share = [](QHeaderView* h, int count, int room) {
    // Qt's default minimum could keep the 65 rows too high to fit.
    h->setMinimumSectionSize(1);
    h->setSectionResizeMode(QHeaderView::Fixed);
    // 200 pixels for 65 rows give 3 each, and the 5 left over make the first five rows 4 high.
    const int each = std::max(1, room / count);
    h->setDefaultSectionSize(each);
    // The remainder goes to the first sections, a pixel each.
    for (int i = 0; i < count; ++i) h->resizeSection(i, each + (i < room - each * count ? 1 : 0));
  };
  share(g.horizontalHeader(), kPreviewCols, g.width() - inner);
  share(g.verticalHeader(), kPreviewRows, g.height() - inner);
}
}  // namespace

AlarmLogPreviewWindow::AlarmLogPreviewWindow(AlarmLogWindow* log, QWidget* parent) : QDialog(parent), log_(log) {
  setObjectName(QStringLiteral("frmPrintViewLog"));
  setWindowTitle(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"));
  menuBar = new QMenuBar(this);
  auto item = [this](const char* name, const QString& caption, void (AlarmLogPreviewWindow::*handler)()) {
    QAction* a = menuBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  mnuClose = item("mnuClose", QStringLiteral("閉じる(&C)"), &AlarmLogPreviewWindow::mnuClose_Click);
  mnuPrint = item("mnuPrint", QStringLiteral("印刷(&P)"), &AlarmLogPreviewWindow::mnuPrint_Click);
  mnuTitle = item("mnuTitle", QStringLiteral("ﾀｲﾄﾙ変更(&T)"), &AlarmLogPreviewWindow::mnuTitle_Click);
  mnuNext = item("mnuNext", QStringLiteral("次ページ(&N)"), &AlarmLogPreviewWindow::mnuNext_Click);
  mnuFront = item("mnuFront", QStringLiteral("前ページ(&F)"), &AlarmLogPreviewWindow::mnuFront_Click);
  mnuNext->setEnabled(false);
  mnuFront->setEnabled(false);
  const int barHeight = menuBar->sizeHint().height();
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setGeometry(twipsToPixels(120), barHeight, twipsToPixels(5535), twipsToPixels(240));
  lblPage = new QLabel(this);
  lblPage->setObjectName(QStringLiteral("lblPage"));
  lblPage->setGeometry(twipsToPixels(5700), barHeight, twipsToPixels(600), twipsToPixels(240));
  QFont small(QStringLiteral("IPAPGothic"));
  small.setPointSizeF(3.75);
  // Two equal grids side by side: the first spans 120 to 3070 twips and the second starts at 3240.
  for (int k = 0; k < 2; ++k) {
    auto* g = new QTableWidget(kPreviewRows, kPreviewCols, this);
    g->setObjectName(QStringLiteral("msfPrint%1").arg(k));
    g->setFont(small);
    g->verticalHeader()->hide();
    g->horizontalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setGeometry(twipsToPixels(k == 0 ? 120 : 3240), barHeight + twipsToPixels(360), twipsToPixels(2950),
                   twipsToPixels(7855));
    // Comes after setGeometry, because it divides the grid's actual width and height.
    fitPreviewGrid(*g);
    grids_[k] = g;
  }
  FormCenter(this, 6375, 9000);
}

void AlarmLogPreviewWindow::showPage() {
  if (!log_) return;
  const AlarmLogPreview& p = log_->preview;
  lblTitle->setText(p.lblTitle);
  lblPage->setText(p.lblPage);
  for (int k = 0; k < 2; ++k) {
    QTableWidget* g = grids_[k];
    const AlarmLogPreview::Block& b = p.blocks[size_t(k)];
    g->setVisible(b.visible);
    for (int r = 0; r < 65; ++r)
      for (int c = 0; c < 6; ++c) {
        const QString& t = b.cells[size_t(r)][size_t(c)];
        QTableWidgetItem* it = g->item(r, c);
        // An empty cell without an item needs none, but one that has an item must take the empty
        // text, or the last page's text would stay.
        if (t.isEmpty() && !it) continue;
        if (!it) {
          it = new QTableWidgetItem;
          it->setTextAlignment(Qt::AlignCenter);
          g->setItem(r, c, it);
        }
        it->setText(t);
      }
  }
  mnuNext->setEnabled(p.nextEnabled);
  mnuFront->setEnabled(p.frontEnabled);
}

void AlarmLogPreviewWindow::mnuClose_Click() { reject(); }

void AlarmLogPreviewWindow::mnuPrint_Click() {
  if (!log_) return;
  // The label may hold a title changed in mnuTitle_Click. The whole list is printed, not just the
  // page on view.
  log_->lblTit = lblTitle->text();
  log_->PrintOutLog();
}

void AlarmLogPreviewWindow::mnuTitle_Click() {
  TitleDialog dlg(lblTitle->text(), this);
  modalSeam().exec(dlg);
  lblTitle->setText(dlg.Title);
}

void AlarmLogPreviewWindow::mnuNext_Click() {
  if (!log_ || !log_->preview.nextEnabled) return;
  log_->preview.next(log_->windowTitle());
  showPage();
}

void AlarmLogPreviewWindow::mnuFront_Click() {
  if (!log_ || log_->preview.PageNo <= 1) return;
  log_->preview.front(log_->windowTitle());
  showPage();
}

// ---------------------------------------------------------------- open

AlarmLogWindow* openAlarmLog(const QString& fileName) {
  auto* w = new AlarmLogWindow;
  if (Frame* f = frame()) f->addChild(w);
  QPointer<AlarmLogWindow> guard(w);
  // The load lets the user interface run, and the operator may close the
  // window meanwhile: the close is taken at once and ends the read, but the
  // window goes only once the reader is done with it.
  bool refused = true;
  AlarmLogReadInfo info;
  const bool stopped = loadHeld(w, [&] { refused = AlarmLogRead(fileName, *w, &info); });
  // The guard must be checked before w is used again, since the window may be gone once loadHeld
  // returns.
  if (!guard) return nullptr;
  if (stopped) {
    // Without a frame the window is deleted here, as closing alone does not delete it.
    if (!frame()) delete guard.data();
    return nullptr;
  }
  if (refused) {
    w->closeFor(CloseReason::Code);
    if (!frame()) delete guard.data();
    return nullptr;
  }
  w->LogLoaded(fileName, info.leftOut);
  return w;
}

}  // namespace tv
