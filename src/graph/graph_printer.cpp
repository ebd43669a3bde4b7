// The program's printer of graph pages, and the print system asked beside
// the screens.
#include "graph/graph_printer.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <cmath>
#include <memory>

#include "common/child_window.h"
#include "common/common_dialogs.h"
#include "common/msgbox.h"
#include "graph/graph_print.h"
#include "platform/print_worker.h"
#include "platform/seams.h"
#include "storage/registry.h"

namespace tv {

namespace {
// Shared with a job beside the screens that may outlive the program's hold
// on it (a job that did not come back in time).
std::shared_ptr<QPrinter>& printerRef() {
  static std::shared_ptr<QPrinter> p;
  return p;
}

// The program's printer as it starts: A4 portrait on the whole sheet.
std::shared_ptr<QPrinter> newProgramPrinter() {
  auto p = std::make_shared<QPrinter>(QPrinter::HighResolution);
  p->setFullPage(true);
  p->setPageSize(QPageSize(QPageSize::A4));
  p->setPageOrientation(QPageLayout::Portrait);
  return p;
}

QPageLayout& sheetSeen() {
  static QPageLayout l(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  return l;
}

int16_t toOrigin(double v) {
  const double r = std::nearbyint(v);
  if (r < -32768) return -32768;
  if (r > 32767) return 32767;
  return static_cast<int16_t>(r);
}

void tellSilent(const QString& title) { MsgDisp(kPrinterSilentText, MsgIconStop, title); }

enum class Waited { Back, Silent, Ended };

// Runs 'work' beside the screens and waits for it with the event loop
// running: timers fire and windows draw; the operator's input waits. The
// window is held, so a close meanwhile takes it down only after the wait.
Waited waitBeside(ChildWindow* window, PrintWorker::Work work, int boundMs, int handOverMs = 0) {
  if (programEnding()) return Waited::Ended;
  WindowHold hold(window);
  struct State {
    bool told = false;
    bool back = false;
    QPointer<QEventLoop> loop;
  };
  auto state = std::make_shared<State>();
  QEventLoop loop;
  state->loop = &loop;
  // Told only through the event loop, never from inside run().
  printWorker().run(std::move(work), boundMs, [state](bool back) {
    state->told = true;
    state->back = back;
    if (state->loop) state->loop->quit();
  }, handOverMs);
  // Left before the end is told only when the program ends (every event
  // loop is left then).
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!state->told || hold.stopped() || programEnding()) return Waited::Ended;
  return state->back ? Waited::Back : Waited::Silent;
}
}  // namespace

QPrinter& graphPrinter() {
  std::shared_ptr<QPrinter>& p = printerRef();
  if (!p) p = newProgramPrinter();
  return *p;
}

void resetGraphPrinter() { printerRef().reset(); }

void rememberProgramSheet() {
  const std::shared_ptr<QPrinter>& p = printerRef();
  // While a thread beside the screens runs, it may be the one using it.
  if (p && !printWorker().threadRunning()) sheetSeen() = p->pageLayout();
}

QPageLayout programSheet() {
  rememberProgramSheet();
  return sheetSeen();
}

std::unique_ptr<QPrinter> reportPrinter(PrinterSeam& printers, const QPageLayout& sheet, const QString& name) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!printers.useDefaultPrinter(*p)) return nullptr;
  p->setDocName(name);
  // Set up after the choice: a new printer brings its own sheet.
  p->setFullPage(true);
  p->setPageSize(sheet.pageSize());
  p->setPageOrientation(sheet.orientation());
  return p;
}

QSizeF printerPageTwips(QPrinter& printer) {
  const QRectF r = printer.pageLayout().fullRect(QPageLayout::Point);
  return {r.width() * 20.0, r.height() * 20.0};
}

PaperPlacement printerPlacement(QPrinter& printer, StoredOrigin origin) {
  PaperPlacement place;
  const QSizeF sheet = printerPageTwips(printer);
  place.pageWidth = sheet.width();
  place.pageHeight = sheet.height();
  // The printable area is the printer's own: the minimum margins of its
  // driver, not the page margins of the layout.
  const QRectF area = printableAreaTwips(printer);
  place.printableLeft = area.left();
  place.printableTop = area.top();
  place.sclLeft = origin.left;
  place.sclTop = origin.top;
  return place;
}

PaperPlacement printerPlacement(QPrinter& printer, PageOrigin origin) {
  return printerPlacement(printer, origin == PageOrigin::Stored ? storedPageOrigin() : StoredOrigin{});
}

StoredOrigin storedPageOrigin() {
  double l = 0, t = 0;
  GetSclPos(l, t);
  return {toOrigin(l), toOrigin(t)};
}

PrintBounds& printBounds() {
  static PrintBounds b;
  return b;
}

PrinterAsked askProgramPrinter(ChildWindow* window, const QString& silentTitle) {
  struct Asked {
    std::shared_ptr<QPrinter> printer;
    bool usable = false;
  };
  auto asked = std::make_shared<Asked>();
  asked->printer = printerRef();
  const std::shared_ptr<PrinterSeam> printers = sharedPrinterSeam();
  const Waited waited = waitBeside(
      window,
      [asked, printers](PrintWorker::Turn&) {
        if (!asked->printer) asked->printer = newProgramPrinter();
        asked->usable = printers->usable(*asked->printer);
      },
      printBounds().askMs);
  if (waited == Waited::Ended) return PrinterAsked::Ended;
  if (waited == Waited::Silent) {
    if (!silentTitle.isEmpty()) tellSilent(silentTitle);
    return PrinterAsked::Silent;
  }
  printerRef() = asked->printer;
  rememberProgramSheet();
  return asked->usable ? PrinterAsked::Usable : PrinterAsked::Unusable;
}

namespace {
bool answered(PrinterAsked asked) { return asked == PrinterAsked::Usable || asked == PrinterAsked::Unusable; }
}  // namespace

bool chooseProgramPrinter(ChildWindow* window) {
  if (!answered(askProgramPrinter(window, kPrinterErrorTitle))) return false;
  const bool chosen = PrintDlg(graphPrinter());
  rememberProgramSheet();
  return chosen;
}

void setUpProgramPrinter(ChildWindow* window) {
  PrinterSet([window]() -> QPrinter* {
    return answered(askProgramPrinter(window, kPrinterSetUpErrorTitle)) ? &graphPrinter() : nullptr;
  });
  rememberProgramSheet();
}

PrintJobEnd printOnProgramPrinter(ChildWindow* window, const QString& name, const PagesFor& pagesFor,
                                  QString* error) {
  switch (askProgramPrinter(window, QString())) {
    case PrinterAsked::Usable: break;
    case PrinterAsked::Unusable:
      if (error) *error = RunErrMsg(482);
      return PrintJobEnd::Failed;
    case PrinterAsked::Silent: return PrintJobEnd::Silent;
    case PrinterAsked::Ended: return PrintJobEnd::Ended;
  }
  const std::shared_ptr<QPrinter> printer = printerRef();
  struct Job {
    bool printed = false;
    QString error;
  };
  auto job = std::make_shared<Job>();
  const std::shared_ptr<PrinterSeam> printers = sharedPrinterSeam();
  const Waited waited = waitBeside(
      window,
      [printer, name, pages = pagesFor(*printer), printers, job](PrintWorker::Turn& turn) {
        printer->setDocName(name);
        job->printed = printPages(*printer, pages, &job->error, PrintCall{printers.get(), &turn});
      },
      printBounds().jobMs, printBounds().handOverMs);
  switch (waited) {
    case Waited::Back: break;
    case Waited::Silent: return PrintJobEnd::Silent;
    case Waited::Ended: return PrintJobEnd::Ended;
  }
  if (job->printed) return PrintJobEnd::Printed;
  if (error) *error = job->error;
  return PrintJobEnd::Failed;
}

void tellPrintJobEnd(PrintJobEnd end, const QString& doneText) {
  switch (end) {
    case PrintJobEnd::Printed: MsgDisp(doneText, MsgIconInfo, kPrintTitle); break;
    case PrintJobEnd::Failed: MsgDisp(RunErrMsg(482), MsgIconStop, kPrintErrorTitle); break;
    case PrintJobEnd::Silent: tellSilent(kPrinterErrorTitle); break;
    case PrintJobEnd::Ended: break;
  }
}

}  // namespace tv
