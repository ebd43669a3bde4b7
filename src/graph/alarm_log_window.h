#pragma once
// The alarm-log window: one alarm log ("<file>の警報ﾛｸﾞ") as a list the
// operator sorts, groups, rearranges by dragging its column titles, selects
// a row range of, saves (overwrite, save as, save a row range) and prints
// or previews ("印刷ﾌﾟﾚﾋﾞｭｰ", two blocks of up to 64 lines a page).
//
// The list, its order and its pages are AlarmLogList and AlarmLogPreview;
// the window shows them and forwards its mouse, shortcut menu and File
// items to them. Each save unloads the window, whatever its outcome.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

#include "common/child_window.h"
#include "common/print_targets.h"
#include "graph/alarm_log_list.h"
#include "storage/alarm_log_file.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTableView;
class QTableWidget;

namespace tv {

class AlarmLogModel;

inline const QString kAlarmLogSuffix = QStringLiteral("の警報ﾛｸﾞ");
inline const QString kLogDragTip =
    QStringLiteral("ﾄﾞﾗｯｸすると列を移動できます。右ｸﾘｯｸでｻﾌﾞﾒﾆｭｰが表示されます。");

class AlarmLogWindow : public ChildWindow, public AlarmLogPrint, public AlarmLogTarget {
  Q_OBJECT
 public:
  explicit AlarmLogWindow(QWidget* parent = nullptr);
  ~AlarmLogWindow() override;

  // ---- state ----
  AlarmLogList list;
  AlarmLogPreview preview{list};   // PageNo and LogPageTop live here
  QString OverWrite;   // the log this window was read from
  LinesLeftOut OverWriteLeftOut;  // that log's lines the window does not hold
  QString lblTit;      // title of the printed pages
  int LogMouseCol = 0;
  bool LogMouseDown = false;

  // ---- AlarmLogTarget (the reader fills the grid) ----
  ListGrid& msfLog() override { return list.grid; }
  QProgressBar* pbrLoad() override { return progressBar(); }
  ChildWindow* window() override { return this; }
  // The list is hidden while the reader fills it: it is not drawn on every
  // pass the load lets the user interface make.
  void showList(bool shown) override;
  void setWindowWidthTwips(int width) override;
  void setProgressLeftTwips(int left) override;
  // After the reader: file order, the view told, caption and file set (with
  // the lines of it the window does not hold, which the overwrite tells).
  void LogLoaded(const QString& fileName, const LinesLeftOut& leftOut = {});

  // ---- printing (AlarmLogPrint) ----
  void setLblTit(const QString& title) override { lblTit = title; }
  void PrintOutLog() override;
  void mnuFilePrintView_Click() override;

  // ---- File items ----
  void mnuFileSave_Click();
  void mnuFileRename_Click();
  void mnuFileAria_Click();
  void mnuFilePrint_Click();
  void mnuFilePrintSet_Click();
  // Save as under a name already chosen (the File menu's router).
  void saveAs(const QString& fileName);
  void LogMenuEnable();

  // ---- shortcut menu (mnuScut) ----
  QMenu* mnuScut() const { return scut_; }
  void mnuScutSortUp_Click();
  void mnuScutSortDown_Click();
  void mnuScutGroupSet_Click();
  void mnuScutGroupReset_Click();
  void mnuScutAria_Click();

  // ---- mouse on the list (column positions as the grid reports them) ----
  // shift: the Shift key held (a block chosen by 範囲選択 runs on).
  void msfLog_MouseDown(Qt::MouseButton button, int mouseCol, int mouseRow = 1, bool shift = false);
  // The left button held down over a cell (a block being chosen follows).
  void msfLog_MouseDrag(int mouseCol, int mouseRow);
  void msfLog_MouseUp(int mouseCol);
  // x, y in twips from the grid's top left corner.
  void msfLog_MouseMove(int x, int y);
  QString toolTipText() const { return tip_; }

  QTableView* logView() const { return view_; }
  // The widths the window snaps back to.
  int formWidth() const { return formWidth_; }
  // Shows the list's order, grouping and selection.
  void refreshView();
  // Column widths (twips) of the grid's columns 0-5, wherever they are shown.
  const std::array<int, AlarmLogList::kShown>& columnWidths() const { return colWidths_; }

 protected:
  void unload() override;
  void onActivated() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setUpMenus();
  void snapSize();
  // The widths of the columns of a format string's titles, each wide
  // enough for its texts.
  void setColumnWidths(const QString& format);
  // The columns at their widths (a moved column keeps its own), the rows at
  // their height.
  void applySizes();
  // The view highlights the list's selection (Row..RowSel, Col..ColSel).
  void showSelection();
  // The shown row under a point of the view's viewport; past the last row
  // the last one, above or below the viewport the list scrolls on a row.
  int rowAtPoint(int y);
  int save(const QString& fileName, int32_t first, int32_t last);

  QTableView* view_ = nullptr;
  AlarmLogModel* model_ = nullptr;
  QMenu* scut_ = nullptr;
  QString tip_;
  int formWidth_ = 6060;
  std::array<int, AlarmLogList::kShown> colWidths_{};
  bool snapping_ = false;
  bool listHadFocus_ = false;
};

// The alarm-log preview "印刷ﾌﾟﾚﾋﾞｭｰ": one page as two small grids, paged
// with "次ページ(&N)" and "前ページ(&F)", printable with a changed title.
class AlarmLogPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AlarmLogPreviewWindow(AlarmLogWindow* log, QWidget* parent = nullptr);

  QMenuBar* menuBar = nullptr;
  QAction* mnuClose = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuTitle = nullptr;
  QAction* mnuNext = nullptr;
  QAction* mnuFront = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblPage = nullptr;
  QTableWidget* msfPrint(int k) const { return grids_[k]; }

  // Shows the log window's current page.
  void showPage();
  void mnuClose_Click();
  void mnuPrint_Click();
  void mnuTitle_Click();
  void mnuNext_Click();
  void mnuFront_Click();

 private:
  QPointer<AlarmLogWindow> log_;
  QTableWidget* grids_[2] = {nullptr, nullptr};
};

// Opens an alarm log into a new window ("<name>の警報ﾛｸﾞ"); null when the
// reader refused the file (the window is closed again) or the operator
// closed the window while the file loaded (it goes once the reader is done
// with it).
AlarmLogWindow* openAlarmLog(const QString& fileName);

}  // namespace tv
