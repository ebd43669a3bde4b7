#pragma once
// What every test program puts in place of the print dialogs and the
// printers: a test may print only into a file (a PDF in a scratch folder) or
// through a printer seam of its own. A job that would reach a printer of the
// computer, or a print dialog nobody answers, fails the test that caused it
// and goes no further.
#include "platform/seams.h"

namespace tvtest {

class GuardPrinters : public tv::PrinterSeam {
 public:
  bool usable(QPrinter& printer) override;
  bool admit(QPrinter& printer, QString* error) override;
  bool taken(QPrinter&, int, QString*) override { return true; }
  bool useDefaultPrinter(QPrinter& printer) override;
};

class GuardPrintDialogs : public tv::PrintDialogSeam {
 public:
  bool printDialog(QPrinter& printer) override;
  bool pageSetup(QPrinter& printer) override;
};

// Installs both as the run's fallback seams (test main).
void installPrintGuards();

// Runs the event loop until every print handed to the print system beside
// the screens has been told (at most 'ms'); false when one was not.
bool settlePrints(int ms = 20000);

// The computer's printers as the automatic reports find them: its default
// printer of the moment prints into the file the test names (none: no
// printer at all).
class FilePrinters : public tv::PrinterSeam {
 public:
  QString defaultFile;
  // What the print system makes of a job: takes it, refuses it before it
  // starts (a queue that accepts no jobs), or refuses it at the hand-over
  // (the queue stopped accepting while the job was drawn); the file is
  // written in that last case all the same.
  enum class Queue { Accepting, Refusing, RefusingAtHandOver } queue = Queue::Accepting;
  bool usable(QPrinter& printer) override;
  bool admit(QPrinter& printer, QString* error) override;
  bool taken(QPrinter& printer, int mark, QString* error) override;
  bool useDefaultPrinter(QPrinter& printer) override;
};

// A computer without a printer: nothing can take a job.
class NoPrinters : public tv::PrinterSeam {
 public:
  bool usable(QPrinter&) override { return false; }
  bool admit(QPrinter&, QString* error) override;
  bool taken(QPrinter&, int, QString*) override { return false; }
  bool useDefaultPrinter(QPrinter&) override { return false; }
};

}  // namespace tvtest
