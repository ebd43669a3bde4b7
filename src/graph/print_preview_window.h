#pragma once
// The print preview "印刷ﾌﾟﾚﾋﾞｭｰ" of a rain graph page: the page in the
// preview's own layout, with items to print it, change its title and set
// the page margins. It is modal; the graph window may go on refreshing
// meanwhile, and the print item prints the graph window's state at that
// moment.
#include <QDialog>
#include <QPointer>
#include <QString>

#include "graph/graph_print.h"

class QAction;
class QMenuBar;

namespace tv {

class RainGraphWindow;

class PrintPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  PrintPreviewWindow(RainGraphWindow* graph, QWidget* parent = nullptr);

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
  void mnuClose_Click();
  void mnuPrint_Click();
  void mnuImage_Click();
  void mnuTitle_Click();

  // Height of the preview window in twips (set by the page).
  int heightTwips() const { return page.windowHeight; }
  static constexpr int kWidthTwips = 5670;

 private:
  void setTitleText(const QString& title);
  QPointer<RainGraphWindow> graph_;
  QWidget* canvas_ = nullptr;
};

}  // namespace tv
