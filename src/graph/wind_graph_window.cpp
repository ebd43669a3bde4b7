// The wind graph window.
#include "graph/wind_graph_window.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "common/app_state.h"
#include "common/form_widgets.h"
#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/helpers.h"
#include "common/list_grid_view.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/progress.h"
#include "common/screens.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "graph/print_preview_window.h"
#include "graph/rain_graph_window.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "storage/alarm_colors.h"
#include "storage/settings_vars.h"
#include "storage/wind_files.h"

namespace tv {

namespace {

// The height is fixed in twips; only FormWidth varies, and snapSize brings the window back to this
// pair after any other resize.
constexpr int kWindGraphFormHeight = 7305;
constexpr int kFrameWidth = 9855, kFrameHeight = 6135;
constexpr int kGraphLeft = 600, kGraphTop = 600;   // picGraph inside picFrame
constexpr double kAxisLabelPoints = 9;
constexpr int kListRowHeight = 210;   // twips, the title row too


// An odd ModelCode means a meter without wind direction: 8 list columns, no compass, and the list
// hidden at first. Comparing with 0 rather than 1 also catches negative odd codes, as -3 % 2 is
// -1.
bool speedOnly() { return app().ModelCode % 2 != 0; }

// The constructor takes these colours once for the view, whereas pageSource reads the settings
// again for each print.
WindGraphColors windColors() {
  const SettingVars& v = vars();
  WindGraphColors c;
  c.back = v.GraphBackColor[1];
  c.line = v.GraphBarColor[1];
  c.dot = v.DotColor;
  c.alarm = {v.AnemoColor[1], v.AnemoColor[3]};
  c.alarmLevel = {v.AnemoAlarm[1], v.AnemoAlarm[3]};
  c.rainBar = [](float value) {
    int16_t column = 1;
    return RainAlarmColor(value, column, 60, 1);
  };
  return c;
}

// Paints a list moved by (dx, dy) twips.
void paintAt(QPainter& p, const DisplayList& list, double dx, double dy, double dpi) {
  p.save();
  // A twip is 1/1440 inch, so an offset of 600 twips at 96 dpi moves the list 40 pixels.
  p.translate(dx * dpi / 1440.0, dy * dpi / 1440.0);
  paintDisplayList(p, list, dpi);
  p.restore();
}

// The frame picture: labels, the speed graph and its marker.
class FrameCanvas : public QWidget {
 public:
  explicit FrameCanvas(const WindGraphView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("picFrame"));
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle before it
    // draws anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), toQColor(kButtonFace));
    const double dpi = logicalDpiX();
    paintDisplayList(p, windFrameLabels(view_), dpi);
    // Later lists cover earlier ones. The marker is a list of its own, so a blink needs no new
    // graph list.
    paintAt(p, view_.graph, kGraphLeft, kGraphTop, dpi);
    paintAt(p, view_.graphMarker(), kGraphLeft, kGraphTop, dpi);
  }

 private:
  // A reference to the window's own view, not a copy: each repaint shows its current state, and no
  // paint may happen once that view is gone.
  const WindGraphView& view_;
};

// The compass (picScpGraph) or the day panel (picNikkai) at the same place.
class CompassCanvas : public QWidget {
 public:
  explicit CompassCanvas(const WindGraphView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("picScpGraph"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double dpi = logicalDpiX();
    // Without wind direction the day panel is shown whatever showCompass says.
    if (view_.withDirection && view_.showCompass) {
      paintDisplayList(p, view_.compass, dpi);
      paintDisplayList(p, view_.compassMarker(), dpi);
    } else {
      paintDisplayList(p, windDayPanel(view_), dpi);
    }
  }

 private:
  const WindGraphView& view_;
};

}  // namespace

// The period list as the window's list shows it: row 0 the titles.
class WindListModel : public QAbstractTableModel {
 public:
  // The model keeps no rows itself. It reads the window's list through a reference, so reload()
  // must follow a change in the rows.
  WindListModel(const WindPeriodList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
  // shownRows counts the title row, which the model serves as a header instead: 1441 shown rows
  // give 1440 model rows. The lower bound covers a list with no rows at all.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(list_.shownRows() - 1, 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : (list_.withDirection ? 9 : 8);
  }
  QVariant data(const QModelIndex& i, int role) const override {
    // Model row 0 is list row 1, because list row 0 holds the titles. Every crossing between the
    // two numberings in this window needs this shift of one.
    if (role == Qt::DisplayRole) return list_.text(i.row() + 1, i.column());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return list_.title(section);
    return {};
  }
  // A reset makes the view read everything anew and drops its selection. GraphInit does it once,
  // after all rows are in, instead of announcing each inserted row.
  void reload() {
    beginResetModel();
    endResetModel();
  }

 private:
  const WindPeriodList& list_;
};

DisplayList windFrameLabels(const WindGraphView& view) {
  DisplayList d;
  d.width = kFrameWidth;
  d.height = kFrameHeight;
  // The tag and index name each text in the display list; -1 stands for a text without an index.
  auto t = [&](double x, double y, const QString& s, TextAlign a, const char* tag, int index = -1) {
    d.text(x, y, s, a, kAxisLabelPoints, 0, tag, index);
  };
  // Y grows downwards, so label 0 is the lowest at 5280 and label 4, the full scale, is at 5280 -
  // 4800 = 480.
  for (int i = 0; i <= 4; ++i)
    t(450, 5280 - 1200 * i, view.lblAnemo[size_t(i)], TextAlign::Right, "lblAnemo", i);
  t(45, 120, QStringLiteral("[m/s]"), TextAlign::Left, "lblTani", 0);
  // Three hours take 1080 twips, which is 360 an hour: i = 7 writes "21" at x = 720 + 7560 = 8280.
  // Every mark is a full hour, so the minute row is always "0".
  for (int i = 0; i <= 7; ++i) {
    t(600 + 120 + 1080 * i, 5460, QString::number(3 * i), TextAlign::Center, "lblDay", i);
    t(600 + 120 + 1080 * i, 5760, QStringLiteral("0"), TextAlign::Center, "lblHour", i);
  }
  t(8940, 5460, QStringLiteral("[時]"), TextAlign::Left, "lblTani", 1);
  t(8940, 5760, QStringLiteral("[分]"), TextAlign::Left, "lblTani", 2);
  d.label(3015, 120, 4275, view.lblDate, TextAlign::Center, kAxisLabelPoints, "lblDate");
  // pageSource tests the same two values before it hands over the rain lists, so change both
  // together or the screen and the paper will differ.
  if (view.doubleShown && view.DoubleTopRow != 0) {
    t(9480, 120, QStringLiteral("[mm]"), TextAlign::Left, "lblTani", 3);
    for (int i = 0; i <= 4; ++i)
      t(9420, 5280 - 1200 * i, view.lblUryou[size_t(i)], TextAlign::Left, "lblUryou", i);
  }
  return d;
}

DisplayList windDayPanel(const WindGraphView& view) {
  DisplayList d;
  // The panel has the compass's size because CompassCanvas draws one or the other on the same
  // area.
  d.width = d.height = WindGraphView::kScpSize;
  if (view.withDirection) {
    d.text(240 + 1867, 0, QStringLiteral("風向頻度表示"), TextAlign::Center, kAxisLabelPoints, 0, "lblLabel", 0);
    // Four cells to a row, with the name above and its frequency 240 twips below. k = 6 falls in
    // column 2 of row 1, at x = 240 + 1870 = 2110, y = 960; k = 16 stands alone in a fifth row at
    // y = 2760.
    for (int k = 0; k <= 16; ++k) {
      const double x = 240 + 935 * (k % 4), y = 360 + 600 * (k / 4);
      d.text(x + 460, y, WindDirName(k), TextAlign::Center, kAxisLabelPoints, 0, "lblScpLabel", k);
      d.text(x + 460, y + 240, view.panel.hindo[size_t(k)], TextAlign::Center, kAxisLabelPoints, 0, "lblHindo", k);
    }
  }
  d.text(2107, 3360, QStringLiteral("瞬間最大風速"), TextAlign::Center, kAxisLabelPoints, 0, "lblLabel", 1);
  d.text(600, 3720, view.panel.maxTime, TextAlign::Left, kAxisLabelPoints, 0, "lblMaxTime");
  d.text(2400, 3720, view.panel.maxData, TextAlign::Right, kAxisLabelPoints, 0, "lblMaxData");
  if (view.withDirection) d.text(3200, 3720, view.panel.maxScp, TextAlign::Center, kAxisLabelPoints, 0, "lblMaxScp");
  return d;
}

// ---------------------------------------------------------------- load

WindGraphWindow::WindGraphWindow(QWidget* parent)
    : ChildWindow(WindowKind::WindGraph, parent), view(data, windColors()) {
  setObjectName(QStringLiteral("frmAnemoGraph"));
  // Closing must not delete the object by itself: LoggerGraphSet can still be running then and
  // asks isClosed() afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(kWindGraphLoadingCaption);
  const bool odd = speedOnly();
  // The view and the list each keep this flag, one to choose the compass and the other the ninth
  // column, so they have to be set alike.
  view.withDirection = !odd;
  data.list.withDirection = !odd;
  // The row counts match the list heights set below: 5230 / 210 gives 24 whole rows and 2100 / 210
  // gives 10.
  data.list.gridRows = odd ? 24 : 10;
  data.status = [this](const QString& s) { StatusTextSet(this, s); };

  canvas_ = new FrameCanvas(view, body());
  placeTwips(canvas_, 120, 120, kFrameWidth, kFrameHeight);
  // Made before the list, so the list lies on top. Without direction both start at x = 9960, and
  // the list reaches down to 5530, past the compass's top at 2520.
  compass_ = new CompassCanvas(view, body());
  placeTwips(compass_, 9960, 2520, WindGraphView::kScpSize, WindGraphView::kScpSize);

  hsb_ = new QScrollBar(Qt::Horizontal, body());
  hsb_->setObjectName(QStringLiteral("hsbScroll"));
  placeTwips(hsb_, 480, 6240, 9255, 255);
  hsb_->setFocusPolicy(Qt::NoFocus);
  // Nothing can be scrolled yet. refreshView later sets the range to 0..dayCount, and GraphInit
  // makes the bar visible.
  hsb_->setRange(0, 0);
  hsb_->hide();
  connect(hsb_, &QScrollBar::valueChanged, this, [this](int v) { hsbScroll_Change(v); });
  connect(hsb_, &QScrollBar::sliderMoved, this, [this](int v) {
    // While the thumb is dragged only the list follows; the graph is drawn
    // at the change that ends the drag.
    if (v >= 0 && v <= data.dayCount && list_) {
      // DayTopRow counts list rows, so list row 145 is model row 144. An entry of 0 is held at the
      // first model row.
      const QModelIndex top = model_->index(std::max(data.DayTopRow[size_t(v)] - 1, 0), 0);
      list_->scrollTo(top, QAbstractItemView::PositionAtTop);
    }
  });

  // The model is created before the list because the drag handler above tests only list_ and then
  // uses model_.
  model_ = new WindListModel(data.list, this);
  list_ = new QTableView(body());
  list_->setObjectName(QStringLiteral("msfList"));
  list_->setModel(model_);
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The click arrives as a model row and is passed on as a list row, hence the + 1.
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& i) { msfList_Click(i.row() + 1); });
  lblList_ = new QLabel(QStringLiteral("ﾘｽﾄ表示"), body());
  lblList_->setObjectName(QStringLiteral("lblList"));
  if (odd) {
    // The window ends just right of the hidden list's left edge at 9960. mnuViewList_Click widens
    // it to 14170, which takes in the list's right edge at 9960 + 3900 = 13860.
    FormWidth = 10095;
    placeTwips(list_, 9960, 300, 3900, 5230);
    placeTwips(lblList_, 9960, 60, 1200, 240);
  } else {
    // The list ends at 300 + 2100 = 2400, above the compass at 2520, so both fit and the width
    // never has to change.
    FormWidth = 14940;
    placeTwips(list_, 9960, 300, 4705, 2100);
    placeTwips(lblList_, 9960, 60, 1200, 240);
  }
  {
    // Every column in view beside the vertical scroll bar (a day of
    // periods is always more than the list's height).
    const int room = list_->width() - 2 * list_->frameWidth() -
                     list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // The titles and the widest texts of the cells under them.
    std::vector<QStringList> texts = {{QStringLiteral("99999")}, {QStringLiteral("24/12/31")}, {QStringLiteral("23")},
                                      {QStringLiteral("59")},    {QStringLiteral("-")},        {QStringLiteral("59")},
                                      {QStringLiteral("99.9")},  {QStringLiteral("99.9")},     {QStringLiteral("北北西")}};
    // With the title among the samples, a column is measured for its heading as well as for its
    // widest cell.
    for (int c = 0; c < int(texts.size()); ++c) texts[size_t(c)].prepend(data.list.title(c));
    const std::vector<int> proportional = formatColumnWidths(WindPeriodList::format(!odd), pixelsToTwips(room));
    setListSizesTwips(*list_, fitColumnWidths(*list_, proportional, texts), kListRowHeight);
  }

  // Only the interval is set here; the timer starts with the first click in the list.
  timBrink.setInterval(500);
  connect(&timBrink, &QTimer::timeout, this, [this] { timBrink_Timer(); });
  // The row passed in is ignored, and the panel is read for the date at data.Tstr. The callback is
  // set before the first draw so that no call from the view is missed.
  view.dayShown = [this](int32_t) { readDayPanel(data.Tstr); };

  view.AnemoGridDraw();
  // A new graph window is the current one from the start: its menus are
  // set up as the current graph's (the status bar item ticked, so the
  // progress bar of what is read into it shows).
  app().AnemoGraphForm = this;
  setUpMenus();
  // Odd models load with the list hidden, the others with it shown.
  menus().setChecked(latin("mnuViewList"), !odd);
  // The list state is held twice: refreshView reads the menu check, while the view has listShown.
  // mnuViewList_Click changes both together.
  view.listShown = !odd;
  if (progressBar()) progressBar()->hide();
  setOuterSizeTwips(FormWidth, kWindGraphFormHeight);
  // Row 1 is the first row under the titles.
  data.Tstr = 1;
  view.ListClickFlag = false;
  // loading_ is still true here, so the list stays hidden until GraphInit even where its menu item
  // is ticked.
  refreshView();
}

WindGraphWindow::~WindGraphWindow() = default;

void WindGraphWindow::setUpMenus() {
  auto on = [this](const char* item, void (WindGraphWindow::*handler)()) { setMemberHandler(latin(item), handler); };
  on("mnuFileSave", &WindGraphWindow::mnuFileSave_Click);
  on("mnuFilePrint", &WindGraphWindow::mnuFilePrint_Click);
  on("mnuFilePrintSet", &WindGraphWindow::mnuFilePrintSet_Click);
  on("mnuFilePrintView", &WindGraphWindow::mnuFilePrintView_Click);
  on("mnuViewList", &WindGraphWindow::mnuViewList_Click);
  on("mnuViewBunpu", &WindGraphWindow::mnuViewBunpu_Click);
  on("mnuViewHindo", &WindGraphWindow::mnuViewHindo_Click);
  on("mnuFormAuto", &WindGraphWindow::mnuFormAuto_Click);
  on("mnuFormBig", &WindGraphWindow::mnuFormBig_Click);
  on("mnuFormSmall", &WindGraphWindow::mnuFormSmall_Click);
  on("mnuEditDoubleView", &WindGraphWindow::mnuEditDoubleView_Click);
  on("mnuEditReset", &WindGraphWindow::mnuEditReset_Click);
  // The common rules run first, so that the states set after them for this window are the ones
  // that remain.
  if (const MenuRules& rules = menuRules(); rules.setUpChild) rules.setUpChild(*this, QString());
  // Without a file there is nothing to overwrite.
  menus().setEnabled(latin("mnuFileSave"), false);
  menus().setChecked(latin("mnuViewBunpu"), true);
  menus().setChecked(latin("mnuViewHindo"), false);
  // The view has the last word: the checks set above are written again from autoScale and
  // showCompass.
  syncMenus();
}

// The compass and frequency items exclude each other because both come from showCompass.
// refreshView ends here, so the click handlers need not set these checks themselves.
void WindGraphWindow::syncMenus() {
  MenuModel& m = menus();
  m.setChecked(latin("mnuFormAuto"), view.autoScale);
  m.setChecked(latin("mnuViewBunpu"), view.showCompass);
  m.setChecked(latin("mnuViewHindo"), !view.showCompass);
}

// The file items depend on OverWrite, which in this class only setFileCaption fills; a graph
// converted from a download leaves it empty.
void WindGraphWindow::AnemoGraphMenuEnable() {
  FileItemsEnable(menus(), OverWrite);
}

// With several wind graphs open, the one activated last is the application's current graph, and
// the file items are set for its file.
void WindGraphWindow::onActivated() {
  app().AnemoGraphForm = this;
  AnemoGraphMenuEnable();
}

// ---------------------------------------------------------------- close

bool WindGraphWindow::queryClose(CloseReason) { return true; }

void WindGraphWindow::unload() {
  // The object outlives its closing, so a running timer would go on blinking a closed window.
  timBrink.stop();
  // The wind download forgets its graph (only its own).
  screens().anemoDownLoad->graphClosed(this);
  // Tells a load still in progress to stop; LoggerGraphSet tests the flag after every progress
  // step.
  meaFlag_ = false;
}

// ---------------------------------------------------------------- size

void WindGraphWindow::snapSize() {
  // Setting the size below raises another resizeEvent, which comes back here. The flag ends that
  // recursion.
  if (snapping_) return;
  QMdiSubWindow* sw = subWindow();
  // A minimized window keeps its small size; correcting it would undo the minimizing.
  if (sw && sw->isMinimized()) return;
  // Sizes of the same kind must be compared: a subwindow's size includes its frame, while without
  // one the window's own size is the client area. At 96 dpi a pixel is 15 twips, so 14940 by 7305
  // becomes 996 by 487.
  const QSize want = sw ? QSize(twipsToPixels(FormWidth), twipsToPixels(kWindGraphFormHeight))
                        : clientSizeFromOuter(FormWidth, kWindGraphFormHeight);
  const QSize have = sw ? sw->size() : size();
  if (have == want) return;
  snapping_ = true;
  setOuterSizeTwips(FormWidth, kWindGraphFormHeight);
  snapping_ = false;
}

void WindGraphWindow::resizeEvent(QResizeEvent* e) {
  ChildWindow::resizeEvent(e);
  snapSize();
}

// ---------------------------------------------------------------- loading

void WindGraphWindow::GraphInit(int32_t l) {
  // This has to come first, since the steps after it take dayCount and Tstr from the data.
  data.GraphInit(l);
  // Must be cleared before refreshView, which otherwise keeps the list hidden.
  loading_ = false;
  // dayCount is the highest scroll value, not one past it, so this selects the last day. When it
  // is 0 there is nothing to page to, and the bar stays hidden.
  view.scrollValue = data.dayCount;
  view.redraw();
  model_->reload();
  if (data.dayCount > 0) view.scrollVisible = true;
  view.listTopRow = data.Tstr;
  refreshView();
}

void WindGraphWindow::reserveRecords(qint64 records) {
  // No more than a year of 1-minute periods is kept, with a day to spare.
  constexpr qint64 kMostRows = int64_t(kWindMaxDays + 1) * 1440;
  // The lower bound matters before the cast: a negative count would turn into a huge size_t. This
  // only reserves space and does not limit the rows that can be added.
  data.list.reserve(static_cast<size_t>(std::clamp<qint64>(records, 0, kMostRows)));
}

void WindGraphWindow::LoggerGraphSet(const std::vector<LoggerWindRow>& rows) {
  // The window may be closed or deleted while progress is being shown. The guard is therefore
  // tested first in the loop, before any member is touched.
  QPointer<WindGraphWindow> self(this);
  QProgressBar* bar = progressBar();
  ProgressBarInit(bar, static_cast<qint64>(rows.size()) + 1, this);
  reserveRecords(static_cast<qint64>(rows.size()));
  // l is the next free list row; row 0 belongs to the titles. strGraph returns the new value after
  // each record.
  int32_t l = 1;
  DateTime previous;
  qint64 n = 0;
  for (const LoggerWindRow& r : rows) {
    ProgressBarSet(bar, ++n);
    if (!self || !meaFlag_ || isClosed()) return;
    l = data.strGraph(r.date, r.hour, r.startMinute, r.endMinute, r.peak, r.average, r.direction, l);
    // The rows after the one that reached the year's last day are left out.
    if (data.full) break;
    // Marks the row just added, l - 1, as the start of a new date. If the first record takes row
    // 1, l is 2 and the test skips it, as previous holds no date yet; a second record with another
    // date makes l 3 and marks row 2.
    if (l > 2 && r.date != previous) data.LocalPointSet(l - 1, r.date);
    previous = r.date;
  }
  StatusTextSet(this, QString());
  // Also reached when the year was full, so the rows kept are still shown. A closed window
  // returned earlier and is not drawn.
  GraphInit(l);
  if (bar) bar->hide();
  setWindowTitle(kLoggerGraphCaption);
}

// The caption is an input here, not just display text: HindoRead receives it along with the row's
// date.
void WindGraphWindow::readDayPanel(int32_t row) {
  const WindDayPanelTexts t = HindoRead(windowTitle(), data.list.date(row));
  view.panel.hindo = t.hindo;
  view.panel.maxTime = t.maxTime;
  view.panel.maxData = t.maxData;
  view.panel.maxScp = t.maxScp;
}

void WindGraphWindow::setFileCaption(const QString& fileName, const DateTime& lastDate, const LinesLeftOut& leftOut) {
  setWindowTitle(fileName + kFileGraphSuffix);
  // From here on mnuFileSave_Click has a file to write; with an empty name it does nothing.
  OverWrite = fileName;
  OverWriteLeftOut = leftOut;
  // Uses the bare file name and the given date, so the panel depends neither on the caption's
  // suffix nor on the row shown.
  const WindDayPanelTexts t = HindoRead(fileName, lastDate);
  view.panel.hindo = t.hindo;
  view.panel.maxTime = t.maxTime;
  view.panel.maxData = t.maxData;
  view.panel.maxScp = t.maxScp;
  menus().setEnabled(latin("mnuFileSave"), !MeaChk());
  refreshView();
}

// ---------------------------------------------------------------- drawing

void WindGraphWindow::refreshView() {
  {
    // Without the blocker, setRange and setValue would reach hsbScroll_Change, which can call
    // refreshView again.
    const QSignalBlocker block(hsb_);
    // The range goes before the value because a scroll bar clamps its value: day 5 set while the
    // range is still 0..0 would end up as 0.
    hsb_->setRange(0, std::max(data.dayCount, 0));
    hsb_->setSingleStep(1);
    hsb_->setPageStep(5);
    hsb_->setValue(view.scrollValue);
  }
  hsb_->setVisible(view.scrollVisible);
  const bool listOn = menus().checked(latin("mnuViewList"));
  // The list stays hidden while the rows are loaded.
  list_->setVisible(listOn && !loading_);
  lblList_->setVisible(listOn);
  if (view.listTopRow >= 1 && view.listTopRow <= model_->rowCount())
    list_->scrollTo(model_->index(view.listTopRow - 1, 0), QAbstractItemView::PositionAtTop);
  compass_->setVisible(true);
  canvas_->update();
  compass_->update();
  syncMenus();
}

// The view does the scaling. refreshView then repaints, and the menu check follows from
// view.autoScale.
void WindGraphWindow::mnuFormAuto_Click() {
  view.mnuFormAuto_Click();
  refreshView();
}
void WindGraphWindow::mnuFormBig_Click() {
  view.mnuFormBig_Click();
  refreshView();
}
void WindGraphWindow::mnuFormSmall_Click() {
  view.mnuFormSmall_Click();
  refreshView();
}

// Only the flag changes; CompassCanvas chooses between compass and panel when it next paints.
void WindGraphWindow::mnuViewBunpu_Click() {
  view.showCompass = true;
  refreshView();
}

void WindGraphWindow::mnuViewHindo_Click() {
  view.showCompass = false;
  refreshView();
}

void WindGraphWindow::mnuViewList_Click() {
  const bool on = !menus().checked(latin("mnuViewList"));
  menus().setChecked(latin("mnuViewList"), on);
  view.listShown = on;
  if (speedOnly()) {
    // Only the layout without direction changes its width, because its list lies beyond the narrow
    // window's edge.
    FormWidth = on ? 14170 : 10095;
    // Keeps the bar 6070 twips from the right edge: 14170 gives 8100 and 10095 gives 4025.
    if (QProgressBar* bar = progressBar()) bar->move(twipsToPixels(FormWidth - 6070), bar->y());
  }
  refreshView();
  // The new FormWidth takes effect only here, where the window is resized to it.
  snapSize();
}

// Changes are ignored until a load has made the bar visible.
void WindGraphWindow::hsbScroll_Change(int value) {
  if (!view.scrollVisible) return;
  if (view.setScrollValue(value)) refreshView();
}

void WindGraphWindow::msfList_Click(int32_t row) {
  view.clickRow(row);
  // Starting a running timer restarts it, so a newly clicked point gets a full 500 ms before the
  // first tick.
  timBrink.start();
  refreshView();
}

// Repaints the two pictures only. A refreshView here would scroll the list back to listTopRow
// twice a second, against the user's own scrolling.
void WindGraphWindow::timBrink_Timer() {
  view.blinkTick();
  canvas_->update();
  compass_->update();
}

// ---------------------------------------------------------------- combined display

void WindGraphWindow::DoubleViewMenuSet(bool normal) {
  // Combining and its reset are never enabled together, and the scale items are available only
  // while no rain is combined.
  MenuModel& m = menus();
  m.setEnabled(latin("mnuEditDoubleView"), normal);
  m.setEnabled(latin("mnuEditReset"), !normal);
  for (const char* item : {"mnuFormAuto", "mnuFormBig", "mnuFormSmall"}) m.setEnabled(latin(item), normal);
}

void WindGraphWindow::mnuEditDoubleView_Click() {
  const QString title = QStringLiteral("ｸﾞﾗﾌの合成表示");
  auto* rain = qobject_cast<RainGraphWindow*>(app().GraphForm.data());
  if (!rain) {
    MsgDisp(QStringLiteral("雨量ｸﾞﾗﾌが開いていないため、合成表示はできません。"), MsgIconStop, title);
    return;
  }
  // The menus are switched only after this succeeds, so a failure leaves the normal items enabled.
  if (view.combine(rain->lists) != 0) {
    if (progressBar()) progressBar()->hide();
    MsgDisp(QStringLiteral("同じ日付の雨量ﾃﾞｰﾀがないため合成できませんでした。"), MsgIconStop, title);
    return;
  }
  DoubleViewMenuSet(false);
  if (progressBar()) progressBar()->hide();
  refreshView();
}

void WindGraphWindow::mnuEditReset_Click() {
  DoubleViewMenuSet(true);
  view.resetCombine();
  refreshView();
}

// ---------------------------------------------------------------- files

void WindGraphWindow::mnuFileSave_Click() {
  if (OverWrite.isEmpty()) return;
  if (MsgDisp(overwriteQuestion(OverWriteLeftOut), MsgBtnYesNo + MsgIconWarn, QStringLiteral("上書き保存")) != MsgYes)
    return;
  const WindPeriodList& list = data.list;
  const WindListCell cell = [&list](int32_t r, int c) { return list.text(r, c); };
  // The records the graph holds, without the calm rows of the file's gaps.
  // The writer reports a failure once; the window then stays open with its data.
  if (AnemoListSave(OverWrite, cell, list.recordRows(1, data.lastRow)) != 0) return;
  // A successful save closes the window; a refused question or a failed write has already
  // returned.
  closeFor(CloseReason::Code);
}

// ---------------------------------------------------------------- printing

WindPageSource WindGraphWindow::pageSource(const PaperPlacement& place) const {
  const SettingVars& v = vars();
  WindPageSource src;
  // A pointer to the window's own list, so the source is usable only while this window lives. The
  // rain lists below likewise depend on the rain window.
  src.list = &data.list;
  src.Tstr = data.Tstr;
  src.Tcnt = data.Tcnt;
  src.speedScale = view.SpeedScale;
  src.fullScale = view.lblAnemo[4];
  // A setting of zero or less falls back to 10, while 3 stays 3.
  src.dataPrint = v.DataPrint > 0 ? v.DataPrint : 10;
  src.withDirection = view.withDirection;
  src.alarmLevel = {v.AnemoAlarm[1], v.AnemoAlarm[3]};
  src.alarmColor = {v.AnemoColor[1], v.AnemoColor[3]};
  src.lineColor = v.GraphBarColor[1];
  if (view.doubleShown && view.DoubleTopRow != 0) {
    if (auto* rain = qobject_cast<RainGraphWindow*>(app().GraphForm.data())) {
      src.doubleTopRow = view.DoubleTopRow;
      src.doubleScale = view.DoubleScale;
      src.rain = &rain->lists;
    }
  }
  src.rainBar = [](float value) {
    int16_t column = 1;
    return RainAlarmColor(value, column, 60, 1);
  };
  src.maxTime = view.panel.maxTime;
  src.maxData = view.panel.maxData;
  src.maxScp = view.panel.maxScp;
  for (int k = 0; k <= 16; ++k) {
    src.scpLabel[size_t(k)] = WindDirName(k);
    src.hindo[size_t(k)] = view.panel.hindo[size_t(k)];
  }
  src.title = printTitle;
  src.dateCaption = view.lblDate;
  src.frameBack = v.PrnBackColor[1];
  // Assigns only the placement base of src; the fields filled above keep their values.
  static_cast<PaperPlacement&>(src) = place;
  return src;
}

void WindGraphWindow::PrintOutGraph() {
  setFrameBusy(true);
  // The pages are built inside the callback because their placement depends on the printer it is
  // given. printTitle must be set before this call.
  const PrintJobEnd end = printOnProgramPrinter(this, windowTitle(), [this](QPrinter& printer) {
    return windPrintPages(pageSource(printerPlacement(printer, PageOrigin::Stored)));
  });
  // A failed job is ended by printPages; the cursor comes back either way.
  setFrameBusy(false);
  // The outcome is told after the busy state has ended, so the message does not appear under a
  // busy cursor.
  tellPrintJobEnd(end, kWindPrintDoneText);
}

void WindGraphWindow::mnuFilePrint_Click() {
  if (!chooseProgramPrinter(this)) return;
  printTitle = windowTitle();
  PrintOutGraph();
}

void WindGraphWindow::mnuFilePrintSet_Click() { setUpProgramPrinter(this); }

void WindGraphWindow::mnuFilePrintView_Click() {
  Frame* f = frame();
  printTitle = windowTitle();
  // The preview lives on the stack and refers to this window; the modal exec keeps both in place
  // until it is closed. The date and title are filled in before its pages are drawn.
  PrintPreviewWindow preview(this, f ? f->dialogParent() : nullptr);
  preview.lblDate = view.lblDate;
  preview.Title = windowTitle();
  preview.AnemoPrintOutView();
  modalSeam().exec(preview);
}

// ---------------------------------------------------------------- install

void installWindGraphs() {
  // The window is created and filled in one call. If the filling fails the factory returns null,
  // which its caller has to expect.
  loggerWindGraphFactory() = [](const std::vector<LoggerWindRow>& rows) -> QWidget* {
    auto* w = new WindGraphWindow;
    if (!fillConvertedGraph(w, [&] { w->LoggerGraphSet(rows); })) return nullptr;
    return w;
  };
}

}  // namespace tv
