// The print preview of the rain graph pages.
#include "graph/print_preview_window.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include "common/msgbox.h"
#include "common/placement.h"
#include "graph/graph_printer.h"
#include "graph/margin_dialog.h"
#include "graph/rain_graph_window.h"
#include "graph/title_dialog.h"
#include "graph/wind_graph_window.h"
#include "platform/seams.h"
#include "storage/registry.h"

namespace tv {

namespace {
// Shows a rain graph page or a wind day as it will print, and starts printing, retitling and
// margin setting from its menu. PrintOutView or AnemoPrintOutView fills the shared page member,
// and the canvas paints whatever that holds at its next update. Title and lblDate are read while
// the page is built, so they must be set before either call. The graph windows are held by
// QPointer and may be gone by the time an item is chosen, hence the null checks.
class PreviewCanvas : public QWidget {
 public:
  PreviewCanvas(const RainPreviewPage& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("picPreview"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintDisplayList(p, page_.list, logicalDpiX(), true);
  }

 private:
  // A reference, not a copy: the window replaces the contents of its page and calls update(), and
  // the new list is painted. The page object must outlive painting.
  const RainPreviewPage& page_;
};
}  // namespace

PrintPreviewWindow::PrintPreviewWindow(RainGraphWindow* graph, QWidget* parent) : QDialog(parent), graph_(graph) {
  build();
}

PrintPreviewWindow::PrintPreviewWindow(WindGraphWindow* wind, QWidget* parent) : QDialog(parent), windGraph_(wind) {
  build();
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

void PrintPreviewWindow::build() {
  setObjectName(QStringLiteral("frmPrintView"));
  setWindowTitle(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  auto item = [this](const char* name, const QString& caption, void (PrintPreviewWindow::*handler)()) {
    QAction* a = menuBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  mnuClose = item("mnuClose", QStringLiteral("閉じる(&C)"), &PrintPreviewWindow::mnuClose_Click);
  mnuPrint = item("mnuPrint", QStringLiteral("印刷(&P)"), &PrintPreviewWindow::mnuPrint_Click);
  mnuImage = item("mnuImage", QStringLiteral("余白設定(&I)"), &PrintPreviewWindow::mnuImage_Click);
  mnuTitle = item("mnuTitle", QStringLiteral("ﾀｲﾄﾙ変更(&T)"), &PrintPreviewWindow::mnuTitle_Click);
  mnuNext = item("mnuNext", QStringLiteral("次ﾍﾟｰｼﾞ(&N)"), &PrintPreviewWindow::mnuNext_Click);
  mnuBack = item("mnuBack", QStringLiteral("前ﾍﾟｰｼﾞ(&B)"), &PrintPreviewWindow::mnuBack_Click);
  // A rain preview is one page; a wind day shows them once it has more.
  mnuNext->setVisible(false);
  mnuBack->setVisible(false);
  canvas_ = new PreviewCanvas(page, this);
  layout->addWidget(canvas_);
}

void PrintPreviewWindow::PrintOutView() {
  if (!graph_) return;
  RainPageSource src = rainPageFor(graph_->view, graph_->lists, graph_->GraphType(), Title);
  src.viewCaption = lblDate;
  page = rainPreviewPage(src);
  // The height comes from the page just built, so the window is sized after it.
  FormCenter(this, kWidthTwips, page.windowHeight);
  canvas_->update();
}

void PrintPreviewWindow::AnemoPrintOutView() {
  if (!windGraph_) return;
  WindPageSource src = windGraph_->pageSource();
  src.title = Title;
  src.dateCaption = lblDate;
  // The source is moved into the preview; later changes go through wind->source(), as setTitleText
  // does.
  wind = std::make_unique<WindPreview>(std::move(src));
  wind->open();
  mnuBack->setEnabled(false);
  // Sends mnuPrint_Click to the wind graph instead of the rain graph.
  AnemoViewFlag = 1;
  FormCenter(this, windGraph_->withDirection() ? WindPreview::kWidthDirection : WindPreview::kWidthSpeed,
             WindPreview::kHeight);
  showWindPage();
}

void PrintPreviewWindow::showWindPage() {
  page.list = wind->page;
  // Both paging items appear or vanish together; at the first or last page they are greyed through
  // the enabled flags instead.
  mnuNext->setVisible(wind->nextVisible);
  mnuBack->setVisible(wind->nextVisible);
  mnuNext->setEnabled(wind->nextEnabled);
  mnuBack->setEnabled(wind->backEnabled);
  canvas_->update();
}

void PrintPreviewWindow::mnuNext_Click() {
  if (!wind) return;
  wind->next();
  showWindPage();
}

void PrintPreviewWindow::mnuBack_Click() {
  if (!wind) return;
  wind->back();
  showWindPage();
}

// The title lives in three places: Title for printing, the wind source for pages built later, and
// the tagged items of the list on screen, which are changed in place so that the page need not be
// rebuilt.
void PrintPreviewWindow::setTitleText(const QString& title) {
  Title = title;
  if (wind) wind->source().title = title;
  for (DisplayItem& it : page.list.items)
    if (it.tag && qstrcmp(it.tag, "lblTitle") == 0) it.text = title;
  canvas_->update();
}

// A title changed in the preview is dropped here, since it is handed to the graph window by
// mnuPrint_Click alone.
void PrintPreviewWindow::mnuClose_Click() { reject(); }

void PrintPreviewWindow::mnuPrint_Click() {
  // The title as shown, possibly changed here; the graph reports the outcome.
  if (AnemoViewFlag != 0) {
    if (windGraph_) {
      windGraph_->setPrintTitle(Title);
      windGraph_->PrintOutGraph();
    }
  } else if (graph_) {
    graph_->setPrintTitle(Title);
    graph_->PrintOutGraph(graph_->GraphType(), 0);
  }
  // The preview closes even when the graph window is gone and nothing was printed.
  accept();
}

void PrintPreviewWindow::mnuTitle_Click() {
  TitleDialog dlg(Title, this);
  modalSeam().exec(dlg);
  // The result of exec is not looked at: the title the dialog holds on closing is taken, however
  // it was closed.
  setTitleText(dlg.Title);
}

void PrintPreviewWindow::mnuImage_Click() {
  // The graph window stays while the print system is asked.
  ChildWindow* owner = graph_ ? static_cast<ChildWindow*>(graph_.data()) : windGraph_.data();
  // The sheet size is read from the printer, so a usable one is needed first. Unusable gets a
  // message; Silent and Ended leave without one.
  switch (askProgramPrinter(owner, kPrinterErrorTitle)) {
    case PrinterAsked::Usable: break;
    case PrinterAsked::Unusable: MsgDisp(RunErrMsg(482), MsgIconStop, kPrinterErrorTitle); return;
    case PrinterAsked::Silent:
    case PrinterAsked::Ended: return;
  }
  const QSizeF sheet = printerPageTwips(graphPrinter());
  // A wind day fills page.list but not page.windowHeight, so its size has to come from the
  // WindPreview.
  const double width = wind ? wind->page.width : kWidthTwips;
  const double height = wind ? WindPreview::kHeight : page.windowHeight;
  const MarginPage pageSize{sheet.width(), sheet.height(), width, height};
  const StoredOrigin o = storedPageOrigin();
  MarginDialog dlg(pageSize, o.left, o.top, this);
  modalSeam().exec(dlg);
  // Saved whichever way the dialog closed, as it has no cancel.
  const PrinterOrigin chosen = dlg.origin();
  // The next printed page reads the margins back.
  SaveSclPos(chosen.scaleLeft, chosen.scaleTop);
}

}  // namespace tv
