#pragma once
// The wind graph window: one day of a wind period list at a time, the
// average-speed line over 24 hours with the alarm levels, beside it the
// direction compass or the day's frequency panel, and the list itself.
// The scroll bar pages from day to day; a click in the list pages to the
// row's day and blinks its point (every 500 ms). Two loaders fill it: a
// wind data file opened from the File menu ("<file>のｸﾞﾗﾌ", saved back by
// the overwrite save) and the wind download's conversion ("ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ").
//
// The data and the drawing are WindGraphData and WindGraphView; the window
// paints their display lists and forwards its menu items, clicks and timer
// to them. Printing and the preview are WindPreview and windPrintPages.
#include <QPointer>
#include <QString>
#include <QTimer>

#include "common/child_window.h"
#include "common/print_targets.h"
#include "common/wind_graph_link.h"
#include "graph/wind_graph_model.h"
#include "graph/wind_graph_print.h"
#include "storage/file_messages.h"
#include "storage/rain_data_file.h"

class QLabel;
class QScrollBar;
class QTableView;

namespace tv {

class WindListModel;

inline const QString kWindGraphLoadingCaption = QStringLiteral("読み込み中.....");
inline const QString kWindPrintDoneText = QStringLiteral("印刷終了          ");

class WindGraphWindow : public ChildWindow, public AnemoGraphPrint, public RainLoadTarget {
  Q_OBJECT
 public:
  explicit WindGraphWindow(QWidget* parent = nullptr);
  ~WindGraphWindow() override;

  // ---- state ----
  WindGraphData data;
  WindGraphView view;
  QString OverWrite;     // the wind data file this graph was opened from
  LinesLeftOut OverWriteLeftOut;  // that file's lines the graph does not hold
  int FormWidth = 14940;
  QTimer timBrink;       // the blinking marker, 500 ms
  QString printTitle;    // title of the next print (Title of the preview)

  // ---- loading (RainLoadTarget and the download's conversion) ----
  bool MeaFlag() const override { return meaFlag_; }
  QProgressBar* pbrLoad() override { return progressBar(); }
  ChildWindow* window() override { return this; }
  bool dayScrollFull() const override { return data.full; }
  void LocalPointSet(int32_t row, const DateTime& date) { data.LocalPointSet(row, date); }
  bool isWindGraph() const override { return true; }
  void reserveRecords(qint64 records) override;
  void LocalPointSet1(int32_t row, const DateTime& date) override { data.LocalPointSet1(row, date); }
  int32_t strGraph(const DateTime& date, int16_t hour, int16_t startMinute, int16_t endMinute, float peak,
                   float average, const QString& direction, int32_t row) override {
    return data.strGraph(date, hour, startMinute, endMinute, peak, average, direction, row);
  }
  int32_t windRecord(const WindRecord& r, int32_t row, bool& full) final {
    row = data.strGraph(r.date, r.hour, r.startMinute, r.endMinute, r.peak, r.average, *r.direction, row, r.nameKey);
    full = data.full;
    return row;
  }
  // End of loading: shows the last day (l is the row after the last one).
  void GraphInit(int32_t l);
  // The wind download's conversion: the rows one by one (up to the year the
  // day index holds), the last day shown, caption "ﾛｶﾞｰﾃﾞｰﾀｸﾞﾗﾌ".
  void LoggerGraphSet(const std::vector<LoggerWindRow>& rows);
  // Caption "<name>のｸﾞﾗﾌ", the overwrite save's file with the lines of it
  // the graph does not hold (the overwrite's question tells them), and the
  // frequency panel of 'lastDate' read from that file's day file.
  void setFileCaption(const QString& fileName, const DateTime& lastDate, const LinesLeftOut& leftOut = {});

  // ---- printing (AnemoGraphPrint) ----
  void setPrintTitle(const QString& title) override { printTitle = title; }
  // Prints the shown day as one job; always reports its outcome.
  void PrintOutGraph() override;
  // The page source of the shown day as the printing reads it, placed on
  // the printer's sheet as 'place' says (none for the preview).
  WindPageSource pageSource(const PaperPlacement& place = {}) const;

  // ---- menu items ----
  void mnuFileSave_Click();
  void mnuFilePrint_Click();
  void mnuFilePrintSet_Click();
  void mnuFilePrintView_Click() override;
  void mnuViewList_Click() override;
  void mnuViewBunpu_Click();
  void mnuViewHindo_Click();
  void mnuFormAuto_Click() override;
  void mnuFormBig_Click() override;
  void mnuFormSmall_Click() override;
  // "雨量ｸﾞﾗﾌと合成(&D)" and "合成解除(&R)" (no menu reaches them in this
  // edition; they work when called).
  void mnuEditDoubleView_Click();
  void mnuEditReset_Click();
  void AnemoGraphMenuEnable();

  // ---- scroll bar, list, timer ----
  void hsbScroll_Change(int value);
  void msfList_Click(int32_t row);
  void timBrink_Timer();

  // Widgets (tests read them).
  QScrollBar* hsbScroll() const { return hsb_; }
  QTableView* listView() const { return list_; }
  QWidget* picFrame() const { return canvas_; }
  QWidget* picScpGraph() const { return compass_; }
  bool withDirection() const { return view.withDirection; }

  // Shows the view state: pictures, scroll bar, list, menu checks.
  void refreshView();

 protected:
  bool queryClose(CloseReason reason) override;
  void unload() override;
  void onActivated() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setUpMenus();
  void syncMenus();
  void snapSize();
  void readDayPanel(int32_t day);
  void DoubleViewMenuSet(bool normal);

  bool meaFlag_ = true;
  bool snapping_ = false;
  bool loading_ = true;   // rows are being loaded (the list is hidden until GraphInit)
  QWidget* canvas_ = nullptr;
  QWidget* compass_ = nullptr;
  QScrollBar* hsb_ = nullptr;
  QLabel* lblList_ = nullptr;
  QTableView* list_ = nullptr;
  WindListModel* model_ = nullptr;
};

// The frame texts of the speed graph (axis labels, units, date line) as the
// window shows them on its frame picture, in the frame's twips.
DisplayList windFrameLabels(const WindGraphView& view);
// The day panel (picNikkai): the frequency table and the day maximum.
DisplayList windDayPanel(const WindGraphView& view);

// Installs the wind graph window: the factory the wind download's
// conversion uses.
void installWindGraphs();

}  // namespace tv
