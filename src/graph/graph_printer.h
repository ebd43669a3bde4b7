#pragma once
// The program's printer of graph pages: one printer for the whole run,
// chosen and set up through the print and printer set-up dialogs. It paints
// on the whole sheet; a page's origin lies at the corner of the printable
// area of the printer chosen (its minimum margins), moved by the stored
// margins; a page that would then pass the printable area is drawn smaller
// to fit it (printPages), so nothing it holds is lost off the paper.
//
// Every question to the print system, and every job, runs beside the
// screens (platform/print_worker.h): an operator's print waits for it with
// the screens observing on, and is told when the print system does not
// answer; an automatic report is handed over and its end told later.
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "graph/display_list.h"

class QPrinter;

namespace tv {

class ChildWindow;
class PrinterSeam;

// The program's printer, made here when there is none yet. Making it asks
// the print system for its default printer: the program asks for it only
// after askProgramPrinter came back, which makes it beside the screens.
QPrinter& graphPrinter();
// A fresh printer (tests point it at a PDF file).
void resetGraphPrinter();
// The sheet and orientation set up for the program's printer, as last seen
// while nothing else used it (A4 portrait before it was made).
QPageLayout programSheet();
// Looks at the program's printer again for programSheet(), when nothing
// else uses it now (after a dialog changed it).
void rememberProgramSheet();

// The printer of an automatic report, on the thread that prints it: the
// computer's default printer at the time of the report (the printer seam
// names it), with the program's sheet and orientation, its job named
// 'name'. Null when there is no printer.
std::unique_ptr<QPrinter> reportPrinter(PrinterSeam& printers, const QPageLayout& sheet, const QString& name);

// The printer's sheet in twips.
QSizeF printerPageTwips(QPrinter& printer);
// The stored page origin ("SclLeft", "SclTop") as 16-bit twips.
struct StoredOrigin {
  int16_t left = 0, top = 0;
};
StoredOrigin storedPageOrigin();
// The sheet and the corner of the printable area on it, in twips, with the
// stored page origin (graph pages) or none (alarm-log pages).
enum class PageOrigin { Stored, None };
PaperPlacement printerPlacement(QPrinter& printer, PageOrigin origin);
// The same with an origin read before (a thread beside the screens reads no
// settings).
PaperPlacement printerPlacement(QPrinter& printer, StoredOrigin origin);
// How long the print system may take, in milliseconds, while the screens
// observe on: to answer the questions before an operator's print (the
// program's printer, whether it can take a job), to take the operator's
// job, and to take an automatic report. A job whose hand-over began within
// its bound is waited for up to 'handOverMs' more (then told as failed and
// withdrawn). Tests shorten them. The questions' bound leaves the box
// that tells a silent print system room to show within 5 seconds of the
// operator's choice.
struct PrintBounds {
  int askMs = 4500;
  int jobMs = 30000;
  int reportMs = 60000;
  int handOverMs = 60000;
};
PrintBounds& printBounds();

// The program's printer, asked beside the screens before anything of the
// operator's touches it: made when there is none, then asked whether it can
// take a job. Meanwhile the screens observe on, the operator's input waits
// and 'window' (may be null) stays. Silent: the print system did not answer
// within its bound, which has been told under 'silentTitle'; Ended: the
// program is ending or the window closed, nothing told.
enum class PrinterAsked { Usable, Unusable, Silent, Ended };
PrinterAsked askProgramPrinter(ChildWindow* window, const QString& silentTitle);

// The print dialog and the printer set-up dialog for the program's printer,
// opened once the print system answered (a print system that did not is
// told instead). The print dialog's answer: true to print.
bool chooseProgramPrinter(ChildWindow* window);
void setUpProgramPrinter(ChildWindow* window);

// An operator's job on the program's printer: asked as above, then the
// pages 'pagesFor' makes for the printer as it is then are printed beside
// the screens as a job named 'name', waited for as above within the job's
// bound. On Failed, *error says why. Nothing is told.
enum class PrintJobEnd { Printed, Failed, Silent, Ended };
using PagesFor = std::function<std::vector<DisplayList>(QPrinter& printer)>;
PrintJobEnd printOnProgramPrinter(ChildWindow* window, const QString& name, const PagesFor& pagesFor,
                                  QString* error = nullptr);
// Tells the operator how a job ended: 'doneText' under "印刷", a print
// system that did not answer under "ﾌﾟﾘﾝﾀｴﾗｰ", a failure under "印刷ｴﾗｰ";
// nothing for a job the program's end cut short.
void tellPrintJobEnd(PrintJobEnd end, const QString& doneText);

}  // namespace tv
