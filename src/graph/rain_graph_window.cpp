// The rain graph window.
#include "graph/rain_graph_window.h"

#include <array>
#include <cstring>

#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/list_grid_view.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/progress.h"
#include "common/screens.h"
#include "graph/auto_print_dialog.h"
#include "graph/graph_printer.h"
#include "graph/print_preview_window.h"
#include "graph/rain_reports.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "platform/vbtext.h"
#include "storage/alarm_colors.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

// Outer height in twips; it stays fixed while FormWidth varies, and snapSize puts the window back
// to this pair after a resize.
constexpr int kRainGraphFormHeight = 7305;
const QString kDayListFormat = QStringLiteral("^ 番号 |^    年    |^  月  |^  日  |^1時間雨量");


// The graph picture: paints the view's display list.
class GraphCanvas : public QWidget {
 public:
  // The canvas keeps a reference to the view, so the view must outlive it.
  GraphCanvas(const RainGraphView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("picFrame"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  // The opaque-paint attribute tells Qt not to clear the background, so the whole rectangle has to
  // be filled before the display list is painted. Nothing is computed from the rows here: a view
  // command must already have drawn the picture.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), toQColor(kButtonFace));
    paintDisplayList(p, view_.picture(), logicalDpiX());
  }

 private:
  const RainGraphView& view_;
};

// Also used to reset the daily list when a graph is filled anew. It leaves the list hidden, and
// refreshView decides afterwards whether it shows.
void listLayout(ListGrid& g, int cols, const QString& format) {
  GridInit(g, 25, cols);
  g.setFormatString(format);
  g.leftTwips = 9960;
  g.topTwips = 600;
  g.widthTwips = 3325;
  g.heightTwips = 5680;
  g.visible = false;
}

// A whole number of a cell (blanks around it allowed).
std::optional<int> cellInt(const ListGrid& list, int row, int col) {
  // A number held by the cell is taken directly, which spares building and parsing its text.
  if (const auto held = list.wholeNumber(row, col)) return static_cast<int>(*held);
  const QString t = list.text(row, col);
  bool ok = false;
  const int v = QStringView(t).trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// The background and default bar colours are copied from the settings now, while the bar function
// asks RainAlarmColor at each call. As that function is set, barColor does not fall back to
// barDefault for these colours.
RainGraphColors rainGraphColors() {
  RainGraphColors c;
  const SettingVars& v = vars();
  c.back = v.GraphBackColor[0];
  c.barDefault = v.GraphBarColor[0];
  c.bar = [](float value, int16_t minutes) {
    int16_t column = 1;
    return RainAlarmColor(value, column, minutes, 1);
  };
  return c;
}

// The source is first filled from the view and lists, then the type, title, colours and placement
// are written over it, so those assignments must come after rainPageSource.
RainPageSource rainPageFor(const RainGraphView& view, const RainGraphLists& lists, int16_t gType,
                           const QString& title, const PaperPlacement& place) {
  RainPageSource src = rainPageSource(view, lists);
  src.graphType = gType;
  src.title = title;
  src.frameBack = vars().PrnBackColor[0];
  src.colors = rainGraphColors();
  // Assigns only the PaperPlacement base part; the fields set above keep their values.
  static_cast<PaperPlacement&>(src) = place;
  return src;
}

// Turns one list row into a typed row from the columns year, month, day, hour and value. A missing
// hour counts as 0; a missing or impossible date, or an hour outside 0 to 23, leaves the time at
// its default while the value is still read.
RainHourRow rainHourRowOf(const ListGrid& list, int row) {
  // Rows come in date order: the day of the last row read is kept, so most
  // rows cost no calendar conversion.
  thread_local int lastY = -1, lastMo = -1, lastD = -1;
  // Holds a usable date only while lastValid is true. After an impossible date it still has the
  // previous day, and lastValid keeps that from being used.
  thread_local DateTime lastDay;
  thread_local bool lastValid = false;
  RainHourRow r;
  const auto y = cellInt(list, row, 1), mo = cellInt(list, row, 2), d = cellInt(list, row, 3),
             h = cellInt(list, row, 4);
  if (y && mo && d) {
    // The parts are remembered even when they form no date, so a run of rows with the same bad
    // date is converted only once.
    if (*y != lastY || *mo != lastMo || *d != lastD) {
      const std::optional<DateTime> day = DateTime::fromParts(*y, *mo, *d);
      lastY = *y;
      lastMo = *mo;
      lastD = *d;
      lastValid = day.has_value();
      if (day) lastDay = *day;
    }
    const int hour = h ? *h : 0;
    // The hour is added as seconds to midnight: hour 13 adds 46800.
    if (lastValid && hour >= 0 && hour < 24) r.time = lastDay.addSecs(3600LL * hour);
  }
  // Blank text and text that is not a number both give hasValue false and value 0; a written 0.0
  // gives hasValue true, so no rain and no reading stay distinct.
  auto fromText = [](const QString& v, RainHourRow& out) {
    const QStringView value = QStringView(v).trimmed();
    bool ok = false;
    const double number = value.toDouble(&ok);
    out.hasValue = ok && !value.isEmpty();
    out.value = out.hasValue ? static_cast<float>(number) : 0.0f;
  };
  if (const auto held = list.heldValue(row, 5)) {
    // A list holds few distinct values: what the text of each reads back
    // as is kept.
    struct Seen {
      uint32_t bits = 0;
      bool known = false, hasValue = false;
      float value = 0;
    };
    // Each thread has its own table, so no locking is needed.
    thread_local std::array<Seen, 64> seen;
    uint32_t bits;
    std::memcpy(&bits, &*held, sizeof bits);
    // Folds the bit pattern into one of 64 slots. Single-precision 1.0 (0x3F800000) and 1.5
    // (0x3FC00000) both land in slot 63, so the full pattern is compared below before a slot is
    // used; on a mismatch the newer value takes the slot.
    Seen& s = seen[(bits ^ (bits >> 13) ^ (bits >> 23)) & 63];
    if (!s.known || s.bits != bits) {
      // The value is read back from the cell's text and not taken from the held number, so that it
      // equals what the list shows, including any rounding in the display.
      fromText(list.text(row, 5), r);
      s = {bits, true, r.hasValue, r.value};
    }
    r.hasValue = s.hasValue;
    r.value = s.value;
    return r;
  }
  fromText(list.text(row, 5), r);
  return r;
}

// ---------------------------------------------------------------- load

RainGraphWindow::RainGraphWindow(QWidget* parent)
    : ChildWindow(WindowKind::RainGraph, parent), view(lists, rainGraphColors()) {
  setObjectName(QStringLiteral("frmGraph"));
  // Closing does not delete the object, so code that is still filling the window can ask
  // isClosed() afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);

  canvas_ = new GraphCanvas(view, body());
  placeTwips(canvas_, 120, 120, RainGraphGeometry::kFrameWidth, RainGraphGeometry::kFrameHeight);

  hsb_ = new QScrollBar(Qt::Horizontal, body());
  hsb_->setObjectName(QStringLiteral("hsbScroll"));
  placeTwips(hsb_, 120, 6240, RainGraphGeometry::kFrameWidth, 255);
  hsb_->setFocusPolicy(Qt::NoFocus);  // the focus stays with the picture
  // Only movements by the operator should arrive here; refreshView blocks the bar's signals while
  // it sets the bar itself.
  connect(hsb_, &QScrollBar::valueChanged, this, [this](int v) { hsbScroll_Change(v); });

  listLayout(msfList, 6, rainHourListFormat());
  listLayout(msfList24, 5, kDayListFormat);
  hourView_ = new ListGridView(msfList, body());
  hourView_->setObjectName(QStringLiteral("msfList"));
  dayView_ = new ListGridView(msfList24, body());
  dayView_->setObjectName(QStringLiteral("msfList24"));
  // Model rows count from 0 and list rows from 1, hence the added one.
  connect(hourView_, &QTableView::clicked, this, [this](const QModelIndex& i) { msfList_Click(i.row() + 1); });
  connect(dayView_, &QTableView::clicked, this, [this](const QModelIndex& i) { msfList24_Click(i.row() + 1); });

  lblList_ = new QLabel(QStringLiteral("ﾘｽﾄ表示"), body());
  lblList_->setObjectName(QStringLiteral("lblList"));
  placeTwips(lblList_, 11040, 240, 1200, 255);
  lblList_->hide();

  // Only the interval is set here; GraphLoad starts the timer, so file and logger graphs do not
  // tick.
  timReal.setInterval(1000);
  connect(&timReal, &QTimer::timeout, this, [this] { timReal_Timer(); });

  // A new graph window is the current one from the start: its menus are
  // set up as the current graph's (the status bar item ticked, so the
  // progress bar of what is read into it shows).
  app().GraphForm = this;
  // Must come before refreshView, which reads the tick of mnuViewList and writes the other ticks.
  setUpMenus();
  if (progressBar()) progressBar()->hide();
  setOuterSizeTwips(FormWidth, kRainGraphFormHeight);
  refreshView();
}

RainGraphWindow::~RainGraphWindow() {
  // A window destroyed without its unload (with the frame) still ends the
  // real-time graph.
  if (realTimeRainGraph() == this) {
    setRealTimeRainGraph(nullptr);
    fileVars().GraphMode = 0;
  }
}

void RainGraphWindow::setUpMenus() {
  auto on = [this](const char* item, void (RainGraphWindow::*handler)()) { setMemberHandler(latin(item), handler); };
  on("mnuFileSave", &RainGraphWindow::mnuFileSave_Click);
  on("mnuFilePrint", &RainGraphWindow::mnuFilePrint_Click);
  on("mnuFilePrintSet", &RainGraphWindow::mnuFilePrintSet_Click);
  on("mnuFilePrintView", &RainGraphWindow::mnuFilePrintView_Click);
  on("mnuViewDay", &RainGraphWindow::mnuViewDay_Click);
  on("mnuViewWeek", &RainGraphWindow::mnuViewWeek_Click);
  on("mnuViewMonth", &RainGraphWindow::mnuViewMonth_Click);
  on("mnuViewHour1", &RainGraphWindow::mnuViewHour1_Click);
  on("mnuViewHour24", &RainGraphWindow::mnuViewHour24_Click);
  on("mnuViewList", &RainGraphWindow::mnuViewList_Click);
  on("mnuFormAuto", &RainGraphWindow::mnuFormAuto_Click);
  on("mnuFormBig", &RainGraphWindow::mnuFormBig_Click);
  on("mnuFormSmall", &RainGraphWindow::mnuFormSmall_Click);
  // The rules may have no child set-up installed, so the function is tested before it is called.
  if (const MenuRules& rules = menuRules(); rules.setUpChild) rules.setUpChild(*this, QString());
  // Without a file there is nothing to overwrite.
  menus().setEnabled(latin("mnuFileSave"), false);
  syncMenus();
}

// Copies the view's state to the menu, so a command changes the view and never the tick itself.
// mnuViewList is absent because its tick is the only record of whether the list is shown;
// refreshView reads it from there.
void RainGraphWindow::syncMenus() {
  MenuModel& m = menus();
  m.setChecked(latin("mnuViewDay"), view.GraphType == GraphTypeDay);
  m.setChecked(latin("mnuViewWeek"), view.GraphType == GraphTypeWeek);
  m.setChecked(latin("mnuViewMonth"), view.GraphType == GraphTypeMonth);
  m.setChecked(latin("mnuViewHour1"), view.hourlyBars);
  m.setChecked(latin("mnuViewHour24"), !view.hourlyBars);
  m.setEnabled(latin("mnuViewHour24"), view.hour24Enabled);
  m.setChecked(latin("mnuFormAuto"), view.autoScale);
}

void RainGraphWindow::GraphMenuEnable() {
  FileItemsEnable(menus(), OverWrite);
}

void RainGraphWindow::onActivated() {
  app().GraphForm = this;
  GraphMenuEnable();
}

// ---------------------------------------------------------------- close

bool RainGraphWindow::queryClose(CloseReason reason) {
  // When the main window is closing, this window agrees without asking its own question.
  if (reason == CloseReason::WithMain) return true;
  // The question is asked only for a graph that the download screen owns while its flag is 1;
  // other graphs close at once.
  if (screens().downLoad->ownsGraph(this) && screens().downLoad->dLoadFlag() == 1) {
    const int answer = MsgDisp(QStringLiteral("データが保存されていませんが、終了してもよろしいですか？"),
                               MsgBtnYesNo + MsgIconWarn, QStringLiteral("ｸﾞﾗﾌの終了"));
    if (answer == MsgNo) return false;
  }
  return true;
}

// The timer is stopped first so that no further tick copies rows into a closing window. The
// real-time registration is cleared only if it names this window.
void RainGraphWindow::unload() {
  timReal.stop();
  screens().downLoad->graphClosed(this);
  if (isRealTime() || realTimeRainGraph() == this) {
    fileVars().GraphMode = 0;
    if (realTimeRainGraph() == this) setRealTimeRainGraph(nullptr);
  }
  meaFlag_ = false;
}

// ---------------------------------------------------------------- size

void RainGraphWindow::snapSize() {
  // Setting the size below can raise another resize event, which comes back here; the flag ends
  // that recursion.
  if (snapping_) return;
  QMdiSubWindow* sw = subWindow();
  if (sw && (sw->isMinimized() || sw->isMaximized())) return;
  // Inside the frame the sub-window's outer size is compared; a free-standing window has only its
  // client size to compare, so the wanted size is converted to match.
  const QSize want = sw ? QSize(twipsToPixels(FormWidth), twipsToPixels(kRainGraphFormHeight))
                        : clientSizeFromOuter(FormWidth, kRainGraphFormHeight);
  const QSize have = sw ? sw->size() : size();
  if (have == want) return;
  snapping_ = true;
  setOuterSizeTwips(FormWidth, kRainGraphFormHeight);
  snapping_ = false;
}

void RainGraphWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  snapSize();
}

// ---------------------------------------------------------------- drawing

void RainGraphWindow::refreshView() {
  {
    // Without the block, setting the range or value would emit valueChanged and re-enter
    // refreshView through hsbScroll_Change. The range is set before the value because Qt clamps a
    // value to the current range.
    const QSignalBlocker block(hsb_);
    hsb_->setRange(std::min(view.scroll.min, 0), 0);
    hsb_->setSingleStep(view.scroll.smallChange);
    hsb_->setPageStep(view.scroll.largeChange);
    hsb_->setValue(view.scroll.value);
  }
  hsb_->setVisible(view.scroll.visible);
  // At most one of the two lists shows: the hourly one with hourly bars, the daily one otherwise.
  const bool listOn = menus().checked(latin("mnuViewList"));
  msfList.visible = listOn && view.hourlyBars;
  msfList24.visible = listOn && !view.hourlyBars;
  hourView_->setVisible(msfList.visible);
  dayView_->setVisible(msfList24.visible);
  if (view.hourListTop >= 1) msfList.setTopRow(view.hourListTop);
  if (view.dayListTop >= 1) msfList24.setTopRow(view.dayListTop);
  canvas_->update();
  syncMenus();
}

// This and the following view and scale commands share one pattern: the view changes its state and
// redraws its display list, then refreshView carries the result to the scroll bar, lists, canvas
// and menu ticks.
void RainGraphWindow::mnuViewDay_Click() {
  view.mnuViewDay_Click();
  refreshView();
}
void RainGraphWindow::mnuViewWeek_Click() {
  view.mnuViewWeek_Click();
  refreshView();
}
void RainGraphWindow::mnuViewMonth_Click() {
  view.mnuViewMonth_Click();
  refreshView();
}
void RainGraphWindow::mnuViewHour1_Click() {
  view.mnuViewHour1_Click();
  refreshView();
}
void RainGraphWindow::mnuViewHour24_Click() {
  view.mnuViewHour24_Click();
  refreshView();
}
void RainGraphWindow::mnuFormAuto_Click() {
  view.mnuFormAuto_Click();
  refreshView();
}
void RainGraphWindow::mnuFormBig_Click() {
  view.mnuFormBig_Click();
  refreshView();
}
void RainGraphWindow::mnuFormSmall_Click() {
  view.mnuFormSmall_Click();
  refreshView();
}

void RainGraphWindow::mnuViewList_Click() {
  // The list is not switched while a file operation is marked busy.
  if (fileVars().FileBusy != 0) return;
  const bool on = !menus().checked(latin("mnuViewList"));
  menus().setChecked(latin("mnuViewList"), on);
  FormWidth = on ? RainGraphGeometry::kFormWidthList : RainGraphGeometry::kFormWidthNoList;
  lblList_->setVisible(on);
  // The bar keeps its distance from the right edge: its left is at 7710 twips with the list (13785
  // - 6075) and at 4020 without it (10095 - 6075).
  if (QProgressBar* bar = progressBar()) bar->move(twipsToPixels(FormWidth - 6075), bar->y());
  refreshView();
  // FormWidth has changed but the window has not, so snapSize finds a difference and resizes it.
  snapSize();
}

void RainGraphWindow::hsbScroll_Change(int value) {
  // setScrollValue returns false when the value did not change, and then nothing is repainted.
  if (view.setScrollValue(value)) refreshView();
}

void RainGraphWindow::msfList_Click(int row) {
  // In a real-time graph a click is dropped unless MeaChk() holds; other graphs skip that test.
  if (isRealTime() && !MeaChk()) return;
  if (view.clickHourList(row)) refreshView();
  // Set after refreshView, which may have moved the list to the view's own top row; the clicked
  // row ends up on top even if the view did not move.
  msfList.setTopRow(row);
}

void RainGraphWindow::msfList24_Click(int row) {
  if (isRealTime() && !MeaChk()) return;
  if (view.clickDayList(row)) refreshView();
  msfList24.setTopRow(row);
}

// ---------------------------------------------------------------- lists

void RainGraphWindow::copyHourText(const ListGrid& source, int row) {
  // Column 0 is numbered from the row itself; only columns 1 to 5 come from the source.
  msfList.setNumber(row, 0, row);
  for (int c = 1; c <= 5; ++c) msfList.copyCell(row, c, source, row, c);
}

// Brings the daily grid up to date with lists.days, writing only from the last day shown onward,
// and reports the change once at the end.
void RainGraphWindow::syncDayList() {
  const int32_t n = lists.dayCount();
  auto notify = std::move(msfList24.onChange);
  // A moved-from std::function is in an unspecified state, so it is cleared explicitly; the cell
  // writes below then notify nobody until the handler is put back.
  msfList24.onChange = nullptr;
  if (n + 1 > msfList24.rows()) {
    msfList24.setRows(n + 1);
    msfList24.widthTwips = 3565;
  }
  // White is normally left unwritten. In GraphMode 1 it is written too, so that a row written
  // again loses an earlier alarm colour.
  const bool writeWhite = fileVars().GraphMode == 1;
  // The last day shown is written again because its total may have changed: with 3 shown and 5
  // present, rows 3, 4 and 5 are written. The lower bound of 1 protects the heading in row 0.
  for (int32_t d = std::max<int32_t>(1, daysShown_); d <= n; ++d) {
    // Typed cells: the same texts ("1", "2024", "05", "05", "##0.0"), kept
    // as numbers rather than a text each.
    msfList24.setNumber(d, 0, d);
    const RainDayRow* day = lists.day(d);
    if (!day) {
      // A day that was never written keeps its number but has blank cells, so that grid row d
      // still stands for day d.
      for (int c = 1; c <= 4; ++c) msfList24.setText(d, c, QString());
      continue;
    }
    const QDate date = day->date.date();
    msfList24.setYear(d, 1, date.year());
    msfList24.setTwoDigit(d, 2, date.month());
    msfList24.setTwoDigit(d, 3, date.day());
    msfList24.setValue(d, 4, day->total);
    int16_t column = 0;
    const OleColor c = RainAlarmColor(day->total, column, 1440, 1);
    if (c != kWhite || writeWhite) msfList24.setCellBackColor(d, 4, c);
  }
  // The list jumps to the newest day only when a day was added, not on a refresh that merely
  // rewrites the last one.
  if (n > daysShown_) msfList24.setTopRow(n);
  daysShown_ = n;
  msfList24.onChange = std::move(notify);
  if (msfList24.onChange) msfList24.onChange();
}

// Copies new source rows into both the typed list and the grid, then updates the daily list and
// the view. It resumes after copiedRow, stops at the first row without a value and returns the row
// after the last copied, so it can be called again at each tick.
int32_t RainGraphWindow::RainRowsAppend(const ListGrid& source) {
  FileVars& fv = fileVars();
  // A named object, so that it lives until the function returns and covers the redraw as well as
  // the copy.
  const FileBusyHold busy;
  const int32_t last = source.rows() - 1;
  int32_t i = lists.copiedRow + 1;
  auto notify = std::move(msfList.onChange);
  msfList.onChange = nullptr;
  const int rowsBefore = msfList.rows();
  if (last >= i) {
    // Room for every source row at once; rows not copied are dropped again.
    if (last + 1 > rowsBefore) msfList.setRows(last + 1);
    lists.hours.reserve(static_cast<size_t>(last));
  }
  const bool writeWhite = fv.GraphMode == 1;
  // One pass without yielding: the copy may run inside an observation tick.
  while (i <= last) {
    const RainHourRow row = rainHourRowOf(source, i);
    // The typed list takes the row first; if it refuses an empty value, the grid is not touched
    // either, so both stay at the same length of data.
    if (!lists.RainRowCopy(i, row)) break;
    if (i >= rowsBefore) msfList.widthTwips = 3565;
    copyHourText(source, i);
    int16_t column = 0;
    const OleColor c = RainAlarmColor(row.value, column, 60, 1);
    if (c != kWhite || writeWhite) msfList.setCellBackColor(i, 5, c);
    // Advanced row by row, so that it is right wherever the loop stops.
    lists.copiedRow = i;
    ++i;
  }
  // The row count includes the heading, so i is the size that just fits the rows copied. If a
  // 25-row grid was grown to 101 and the copy stopped at i = 73, it shrinks to 73 rows: the
  // heading and 72 hours. It never gets smaller than it was.
  if (msfList.rows() > std::max(rowsBefore, i)) msfList.setRows(std::max(rowsBefore, i));
  msfList.onChange = std::move(notify);
  if (msfList.onChange) msfList.onChange();
  syncDayList();
  // A view the operator scrolled back stays where it is.
  if (view.scroll.value == 0) view.GraphDispMain(i);
  refreshView();
  return i;
}

// Starts the real-time graph from an observation list: the daily grid and typed lists are emptied,
// all available rows are copied, and only then is the window registered, GraphMode set and the
// timer started, so no tick can precede the first fill.
void RainGraphWindow::GraphLoad(ListGrid& source) {
  ProgressBarInit(progressBar(), source.rows(), this);
  setFrameBusy(true);
  listLayout(msfList24, 5, kDayListFormat);
  daysShown_ = 0;
  // Assigned in place because the view holds a reference to this object. It also returns copiedRow
  // to 0, so the copy below begins at row 1.
  lists = RainGraphLists{};
  RainRowsAppend(source);
  setFrameBusy(false);
  if (progressBar()) progressBar()->hide();
  setWindowTitle(kRealTimeGraphCaption);
  setRealTimeRainGraph(this);
  app().GraphForm = this;
  fileVars().GraphMode = 1;
  timReal.start();
}

void RainGraphWindow::timReal_Timer() {
  // A tick that arrives while an earlier one is still working is dropped; the next one picks up
  // the rows from copiedRow.
  if (inTimer_) return;
  if (!isRealTime() || app().RainDataCnt == 0) return;
  const ObservingRainList& source = observingRainList();
  // Both the source function and the list it returns may be absent; either case ends the tick
  // without a change.
  const ListGrid* list = source ? source() : nullptr;
  if (!list) return;
  inTimer_ = true;
  if (list->rows() != msfList.rows()) {
    msfList.look.highLight = 0;
    hourView_->sync();
  }
  RainRowsAppend(*list);
  inTimer_ = false;
}

// Builds the typed rows, daily totals and picture from rows 1 to count that are already in the
// hourly grid. Unlike the real-time copy, it reads on past empty values.
void RainGraphWindow::FileGraphSet(int32_t count) {
  lists = RainGraphLists{};
  // A negative count would turn into a huge size in the cast, so it is raised to 0.
  lists.hours.reserve(static_cast<size_t>(std::max(count, 0)));
  auto notify = std::move(msfList.onChange);
  msfList.onChange = nullptr;
  for (int32_t r = 1; r <= count; ++r) {
    lists.hours.push_back(rainHourRowOf(msfList, r));
    const RainHourRow& row = lists.hours.back();
    // Skips only the colouring. The empty row has already been added, which keeps row r at hours[r
    // - 1] and the 24-row day blocks aligned.
    if (!row.hasValue) continue;
    int16_t column = 0;
    const OleColor c = RainAlarmColor(row.value, column, 60, 1);
    if (c != kWhite) msfList.setCellBackColor(r, 5, c);
  }
  msfList.onChange = std::move(notify);
  if (msfList.onChange) msfList.onChange();
  lists.copiedRow = count;
  // Needs the complete hourly rows, and must run before syncDayList, which shows its result.
  lists.Data24Change();
  listLayout(msfList24, 5, kDayListFormat);
  // The grid was just laid out anew, so the count of shown days must restart as well; otherwise
  // syncDayList would skip the earlier days.
  daysShown_ = 0;
  syncDayList();
  // The view expects one past the last row: 48 hours give 49.
  view.GraphDispMain(count + 1);
  refreshView();
}

// Remembers the file name and the left-out lines for the overwrite question and the save, and
// enables the save item unless MeaChk() holds.
void RainGraphWindow::setFileCaption(const QString& fileName, const LinesLeftOut& leftOut) {
  setWindowTitle(fileName + kFileGraphSuffix);
  OverWrite = fileName;
  OverWriteLeftOut = leftOut;
  menus().setEnabled(latin("mnuFileSave"), !MeaChk());
}

// ---------------------------------------------------------------- files

void RainGraphWindow::mnuFileSave_Click() {
  if (OverWrite.isEmpty()) return;
  if (MsgDisp(overwriteQuestion(OverWriteLeftOut), MsgBtnYesNo + MsgIconWarn, QStringLiteral("上書き保存")) != MsgYes)
    return;
  // The writer reports a failure once; the window then stays open with its data.
  if (RainListSave(OverWrite, msfList, 1, msfList.rows() - 1, progressBar(), this) != 0) return;
  closeFor(CloseReason::Code);
}

// ---------------------------------------------------------------- printing

void RainGraphWindow::PrintOutGraph(int16_t gType, int16_t quiet) {
  // Prints one page of the given graph type under printTitle, which the caller sets beforehand.
  // The outcome is kept in lastPrintOk and lastPrintError; a message appears only when quiet is 0.
  setFrameBusy(true);
  QString error;
  const PrintJobEnd end = printOnProgramPrinter(this, printTitle, [&](QPrinter& printer) {
    const PaperPlacement place = printerPlacement(printer, PageOrigin::Stored);
    // The page is built inside the callback because its placement depends on the printer handed in
    // there.
    return std::vector<DisplayList>{rainPrintPage(rainPageFor(view, lists, gType, printTitle, place))};
  }, &error);
  setFrameBusy(false);
  lastPrintOk = end == PrintJobEnd::Printed;
  // Empty after success, a fixed text when the printer stayed silent, and otherwise the error
  // reported by the print job.
  lastPrintError = lastPrintOk ? QString() : end == PrintJobEnd::Silent ? kPrinterSilentText : error;
  if (quiet == 0) tellPrintJobEnd(end, kPrintDoneText);
}

void RainGraphWindow::mnuFilePrint_Click() {
  if (!MeaStopChk(kPrintTitle)) return;
  if (!chooseProgramPrinter(this)) return;
  // Set only after both checks pass, and before PrintOutGraph, which reads it for the page.
  printTitle = windowTitle();
  PrintOutGraph(view.GraphType, 0);
}

void RainGraphWindow::mnuFilePrintSet_Click() { setUpProgramPrinter(this); }

void RainGraphWindow::mnuFilePrintView_Click() {
  Frame* f = frame();
  PrintPreviewWindow preview(this, f ? f->dialogParent() : nullptr);
  preview.lblDate = view.dateCaption;
  preview.Title = windowTitle();
  // Called once the date and title are in place and before the dialog is run.
  preview.PrintOutView();
  modalSeam().exec(preview);
}

// ---------------------------------------------------------------- install

void RainGraphWindow::LoggerGraphSet(const std::vector<LoggerRainRow>& rows) {
  // Writes the logger rows into the grid as text and lets FileGraphSet read them back, so logger
  // and file graphs share one path for colours, totals and drawing.
  auto notify = std::move(msfList.onChange);
  msfList.onChange = nullptr;
  const int count = static_cast<int>(rows.size());
  // One row more than the data, for the heading.
  msfList.reserveRows(count + 1);
  if (msfList.rows() < count + 1) msfList.setRows(count + 1);
  if (count > 0) msfList.widthTwips = 3565;
  // A step of the bar for every row; the operator may close the window
  // meanwhile, which ends the filling.
  QProgressBar* bar = progressBar();
  ProgressBarInit(bar, count + 1, this);
  for (int r = 1; r <= count; ++r) {
    ProgressBarSet(bar, r);
    if (isClosed()) {
      // The handler is put back on this early exit too; otherwise the list would stay without
      // notifications.
      msfList.onChange = std::move(notify);
      return;
    }
    const LoggerRainRow& x = rows[static_cast<size_t>(r - 1)];
    msfList.setText(r, 0, QString::number(r));
    msfList.setText(r, 1, QString::number(x.year));
    msfList.setText(r, 2, QString::number(x.month));
    msfList.setText(r, 3, Format(int(x.day), QStringLiteral("00")));
    // The day is padded to two digits, 5 becoming 05, while month and hour are written without
    // padding; the reader accepts both forms.
    msfList.setText(r, 4, QString::number(x.hour));
    msfList.setText(r, 5, Format(x.rain, QStringLiteral("###0.0")));
  }
  // Restored before FileGraphSet, which takes the handler away itself and calls it once when its
  // own changes are done.
  msfList.onChange = std::move(notify);
  FileGraphSet(count);
  setWindowTitle(kLoggerGraphCaption);
}

// Connects the rain graphs to the rest of the program through factories and dialog hooks, so it
// must run before those are used.
void installRainGraphs() {
  rainGraphFactory() = []() -> RainGraphLink* {
    auto* w = new RainGraphWindow;
    showChild(w);
    return w;
  };
  loggerRainGraphFactory() = [](const std::vector<LoggerRainRow>& rows) -> QWidget* {
    auto* w = new RainGraphWindow;
    // If the filling does not succeed the caller gets null, and the window is not touched again
    // here.
    if (!fillConvertedGraph(w, [&] { w->LoggerGraphSet(rows); })) return nullptr;
    if (w->progressBar()) w->progressBar()->hide();
    app().GraphForm = w;
    return w;
  };
  rainAutoPrintCheck() = RainAutoPrintChk;
  settingsDialogs().autoPrint = openAutoPrintDialog;
  settingsDialogs().autoPrintView = openAutoPrintView;
}

}  // namespace tv
