#pragma once
// The program's printer of graph pages: one printer for the whole run,
// chosen and set up through the print and printer set-up dialogs. It prints
// on the whole sheet; the stored margins move the page on it (the page's
// origin), so the device's own margins play no part.
#include <QSizeF>
#include <QString>

class QPrinter;

namespace tv {

QPrinter& graphPrinter();
// A fresh printer (tests point it at a PDF file).
void resetGraphPrinter();

// The printer's sheet in twips.
QSizeF printerPageTwips(QPrinter& printer);
// False when the printer cannot take a job (no printer installed, no file
// for a file printer).
bool printerUsable(QPrinter& printer);

// The stored page origin ("SclLeft", "SclTop") as 16-bit twips.
struct StoredOrigin {
  int16_t left = 0, top = 0;
};
StoredOrigin storedPageOrigin();

}  // namespace tv
