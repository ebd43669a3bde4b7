/*
 * Answers for the print seams in tests. The guards let a job through only when it goes to a named
 * PDF file; otherwise they record a gtest failure and give false, so the caller sees an ordinary
 * refusal. FilePrinters and NoPrinters refuse without failing the test, because there the refusal
 * is what the test plays. installPrintGuards sets the guards as fallback seams.
 */
#include "support/print_guard.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <memory>

#include "platform/print_worker.h"

namespace tvtest {

namespace {
bool printsIntoAFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

std::string printerName(const QPrinter& printer) {
  return printer.printerName().isEmpty() ? std::string("the default printer") : printer.printerName().toStdString();
}
}  // namespace

// A PDF printer with no file name yet gives false without failing the test; only another output
// format counts as asking for a real printer.
bool GuardPrinters::usable(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return printsIntoAFile(printer);
  ADD_FAILURE() << "a test asked for a real printer (" << printerName(printer)
                << "): print into a file or install a printer seam";
  return false;
}

bool GuardPrinters::admit(QPrinter& printer, QString* error) {
  if (printsIntoAFile(printer)) return true;
  ADD_FAILURE() << "a print job would reach a real printer (" << printerName(printer)
                << "): print into a file or install a printer seam";
  if (error) *error = QStringLiteral("No printing on a real printer in a test.");
  return false;
}

bool GuardPrinters::useDefaultPrinter(QPrinter&) {
  ADD_FAILURE() << "a test asked for the computer's default printer: install a printer seam";
  return false;
}

bool GuardPrintDialogs::printDialog(QPrinter&) {
  ADD_FAILURE() << "a print dialog was opened with no answer set by the test";
  return false;
}

bool GuardPrintDialogs::pageSetup(QPrinter&) {
  ADD_FAILURE() << "a printer set-up dialog was opened with no answer set by the test";
  return false;
}

bool FilePrinters::usable(QPrinter& printer) { return printsIntoAFile(printer); }

// A printer that does not print into a file is refused with 'error' left as it was.
// RefusingAtHandOver passes here, since that refusal belongs to taken().
bool FilePrinters::admit(QPrinter& printer, QString* error) {
  if (!usable(printer)) return false;
  if (queue != Queue::Refusing) return true;
  if (error) *error = QStringLiteral("The printer accepts no jobs.");
  return false;
}

bool FilePrinters::taken(QPrinter&, int, QString* error) {
  if (queue == Queue::Accepting) return true;
  if (error) *error = QStringLiteral("The print system did not take the job (not accepting jobs).");
  return false;
}

bool FilePrinters::useDefaultPrinter(QPrinter& printer) {
  if (defaultFile.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(defaultFile);
  return true;
}

bool NoPrinters::admit(QPrinter&, QString* error) {
  if (error) *error = QStringLiteral("No printer is installed.");
  return false;
}

// qWaitFor handles events between its checks, so work that needs this thread's event loop can
// finish meanwhile.
bool settlePrints(int ms) {
  return QTest::qWaitFor([] { return tv::printWorker().idle(); }, ms);
}

void installPrintGuards() {
  tv::Seams& s = tv::fallbackSeams();
  s.printers = std::make_shared<GuardPrinters>();
  s.print = std::make_shared<GuardPrintDialogs>();
}

}  // namespace tvtest
