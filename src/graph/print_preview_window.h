#pragma once
// The print preview "印刷ﾌﾟﾚﾋﾞｭｰ" of a rain graph page or a wind day: the
// page in the preview's own layout, with items to print it, change its
// title and set the page margins; a wind day of several pages pages with
// "次ﾍﾟｰｼﾞ(&N)" and "前ﾍﾟｰｼﾞ(&B)". It is modal; the graph window may go on
// refreshing meanwhile, and the print item prints the graph window's state
// at that moment.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

#include "graph/graph_print.h"
#include "graph/wind_graph_print.h"

class QAction;
class QMenuBar;

namespace tv {

class RainGraphWindow;
class WindGraphWindow;

class PrintPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  PrintPreviewWindow(RainGraphWindow* graph, QWidget* parent = nullptr);
  PrintPreviewWindow(WindGraphWindow* wind, QWidget* parent = nullptr);
  ~PrintPreviewWindow() override;

  QString Title;    // the title shown (lblTitle)
  QString lblDate;  // the view caption
  RainPreviewPage page;

  QMenuBar* menuBar = nullptr;
  QAction* mnuClose = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuImage = nullptr;
  QAction* mnuTitle = nullptr;
  QAction* mnuNext = nullptr;
  QAction* mnuBack = nullptr;

  // Fills the preview from the graph window's view.
  void PrintOutView();
  // The wind day's first page, and its paging.
  void AnemoPrintOutView();
  void mnuNext_Click();
  void mnuBack_Click();
  int AnemoViewFlag = 0;               // 1 while a wind day is shown
  std::unique_ptr<WindPreview> wind;   // the wind day's pages
  void mnuClose_Click();
  void mnuPrint_Click();
  void mnuImage_Click();
  void mnuTitle_Click();

  // Height of the preview window in twips (set by the page).
  int heightTwips() const { return page.windowHeight; }
  static constexpr int kWidthTwips = 5670;

 private:
  void setTitleText(const QString& title);
  void build();
  void showWindPage();
  QPointer<RainGraphWindow> graph_;
  QPointer<WindGraphWindow> windGraph_;
  QWidget* canvas_ = nullptr;
};

}  // namespace tv
