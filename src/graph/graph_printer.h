#pragma once
// The program's printer of graph pages: one printer for the whole run,
// chosen and set up through the print and printer set-up dialogs. It paints
// on the whole sheet; a page's origin lies at the corner of the printable
// area of the printer chosen (its minimum margins), moved by the stored
// margins; a page that would then pass the printable area is drawn smaller
// to fit it (printPages), so nothing it holds is lost off the paper.
#include <QSizeF>
#include <QString>
#include <memory>

#include "graph/display_list.h"

class QPrinter;

namespace tv {

QPrinter& graphPrinter();
// A fresh printer (tests point it at a PDF file).
void resetGraphPrinter();
// The printer of the automatic reports: the computer's default printer at
// the time of the report (the printer seam names it), with the sheet and
// orientation of the program's printer. Null when there is no printer.
std::unique_ptr<QPrinter> reportPrinter();

// The printer's sheet in twips.
QSizeF printerPageTwips(QPrinter& printer);
// The sheet and the corner of the printable area on it, in twips, with the
// stored page origin (graph pages) or none (alarm-log pages).
enum class PageOrigin { Stored, None };
PaperPlacement printerPlacement(QPrinter& printer, PageOrigin origin);
// False when the printer cannot take a job (no printer installed, no file
// for a file printer).
bool printerUsable(QPrinter& printer);

// The stored page origin ("SclLeft", "SclTop") as 16-bit twips.
struct StoredOrigin {
  int16_t left = 0, top = 0;
};
StoredOrigin storedPageOrigin();

}  // namespace tv
