#pragma once
// The rain graph window: the day, week and month views of an hourly rain
// list with its daily totals, paged by a scroll bar, with the two lists
// beside the graph on request. Three kinds share it, told by the caption:
// the real-time graph of the observing rain screen ("ﾘｱﾙﾀｲﾑｸﾞﾗﾌ",
// refreshed every second), a rain data file opened from the File menu
// ("<file>のｸﾞﾗﾌ", saved back by the overwrite save) and the rain
// download's graph ("ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ").
//
// The data and the views are RainGraphLists and RainGraphView; the window
// keeps the two list grids in step with them, paints the view's display
// list and forwards its menu items, clicks and timer to them.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/print_targets.h"
#include "common/rain_graph_link.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "graph/rain_graph_model.h"
#include "storage/file_messages.h"
#include "storage/rain_data_file.h"

class QLabel;
class QScrollBar;

namespace tv {

class ListGridView;

inline const QString kRealTimeGraphCaption = QStringLiteral("ﾘｱﾙﾀｲﾑｸﾞﾗﾌ");
inline const QString kLoggerGraphCaption = QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ");
inline const QString kFileGraphSuffix = QStringLiteral("のｸﾞﾗﾌ");

// The bar colours of the graphs and pages: the alarm colours of the rain
// thresholds, the graph's bar colour below them.
RainGraphColors rainGraphColors();

// Builds a page source of a view as the print engine reads it: the view
// kind to print, the page title, the frame's fill, the bar colours, and
// where the page lies on the printer's sheet (printerPlacement; none for a
// preview, or a page placed on its sheet later).
RainPageSource rainPageFor(const RainGraphView& view, const RainGraphLists& lists, int16_t gType,
                           const QString& title, const PaperPlacement& place = {});

// Reads hourly rows of a list of the hourly rain layout (year, month, day,
// hour, rain in columns 1 to 5); an empty or unreadable value cell gives a
// row without value.
RainHourRow rainHourRowOf(const ListGrid& list, int row);

class RainGraphWindow : public ChildWindow, public RainGraphLink, public RainGraphPrint, public RainLoadTarget {
  Q_OBJECT
 public:
  explicit RainGraphWindow(QWidget* parent = nullptr);
  ~RainGraphWindow() override;

  // ---- state ----
  RainGraphLists lists;
  RainGraphView view;
  ListGrid msfList;    // RainHourList
  ListGrid msfList24;  // RainDayList
  QString OverWrite;   // the rain data file this graph was opened from
  LinesLeftOut OverWriteLeftOut;  // that file's lines the graph does not hold
  QTimer timReal;      // real-time refresh, 1000 ms
  int FormWidth = RainGraphGeometry::kFormWidthNoList;
  QString printTitle;  // title of the next printed page

  // ---- the real-time graph (RainGraphLink) ----
  QWidget* graphWindow() override { return this; }
  void GraphLoad(ListGrid& source) override;
  // One refresh: appends the rows of the observing screen's list.
  void timReal_Timer();
  // Copies the source rows after the last one copied; returns the row after
  // the last one copied.
  int32_t RainRowsAppend(const ListGrid& source);

  // ---- a file or download graph ----
  // The opener has read 'count' rows into msfList: builds the typed rows,
  // the daily totals and the first view.
  void FileGraphSet(int32_t count);
  // A rain download's graph: the converted hourly rows become the list,
  // the daily totals and the first view; caption "ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ".
  void LoggerGraphSet(const std::vector<LoggerRainRow>& rows);
  // Caption "<name>のｸﾞﾗﾌ" and the overwrite save's file, with the lines of
  // it the graph does not hold (the overwrite's question tells them).
  void setFileCaption(const QString& fileName, const LinesLeftOut& leftOut = {});

  // ---- printing (RainGraphPrint) ----
  int16_t GraphType() const override { return view.GraphType; }
  void setPrintTitle(const QString& title) override { printTitle = title; }
  // Prints one page of view kind gType; quiet: nothing shown, the outcome
  // in lastPrintOk / lastPrintError.
  void PrintOutGraph(int16_t gType, int16_t quiet) override;
  bool lastPrintOk = true;
  QString lastPrintError;

  // ---- menu items ----
  void mnuFilePrint_Click();
  void mnuFilePrintSet_Click();
  void mnuFilePrintView_Click() override;
  void mnuFileSave_Click();
  void mnuViewDay_Click();
  void mnuViewWeek_Click();
  void mnuViewMonth_Click();
  void mnuViewHour1_Click();
  void mnuViewHour24_Click();
  void mnuViewList_Click() override;
  void mnuFormAuto_Click() override;
  void mnuFormBig_Click() override;
  void mnuFormSmall_Click() override;
  // File items off while an observation runs, the overwrite save only with
  // a file (runs at every activation).
  void GraphMenuEnable();

  // ---- scroll bar and lists ----
  void hsbScroll_Change(int value);
  void msfList_Click(int row);
  void msfList24_Click(int row);

  // ---- RainLoadTarget ----
  bool MeaFlag() const override { return meaFlag_; }
  QProgressBar* pbrLoad() override { return progressBar(); }
  ChildWindow* window() override { return this; }

  // Widgets (tests read them).
  QScrollBar* hsbScroll() const { return hsb_; }
  QWidget* picFrame() const { return canvas_; }
  ListGridView* hourListView() const { return hourView_; }
  ListGridView* dayListView() const { return dayView_; }
  bool isRealTime() const { return windowTitle() == kRealTimeGraphCaption; }

  // Shows the view state: picture, scroll bar, lists, menu checks.
  void refreshView();

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  void onActivated() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setUpMenus();
  void syncMenus();
  void syncDayList();
  void copyHourText(const ListGrid& source, int row);
  void setListWidths();
  void snapSize();

  bool meaFlag_ = true;
  bool inTimer_ = false;
  bool snapping_ = false;
  int32_t daysShown_ = 0;
  QWidget* canvas_ = nullptr;
  QScrollBar* hsb_ = nullptr;
  QLabel* lblList_ = nullptr;
  ListGridView* hourView_ = nullptr;
  ListGridView* dayView_ = nullptr;
};

// Installs the rain graph window: the rain screens' real-time graph
// factory, the automatic reports and the automatic printing settings
// dialog.
void installRainGraphs();

}  // namespace tv
