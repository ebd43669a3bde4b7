// The program's printer of graph pages.
#include "graph/graph_printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cmath>
#include <memory>

#include "platform/seams.h"
#include "storage/registry.h"

namespace tv {

namespace {
std::unique_ptr<QPrinter>& printerRef() {
  static std::unique_ptr<QPrinter> p;
  return p;
}

int16_t toOrigin(double v) {
  const double r = std::nearbyint(v);
  if (r < -32768) return -32768;
  if (r > 32767) return 32767;
  return static_cast<int16_t>(r);
}
}  // namespace

QPrinter& graphPrinter() {
  std::unique_ptr<QPrinter>& p = printerRef();
  if (!p) {
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setFullPage(true);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
  }
  return *p;
}

void resetGraphPrinter() { printerRef().reset(); }

std::unique_ptr<QPrinter> reportPrinter() {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!printerSeam().useDefaultPrinter(*p)) return nullptr;
  // Set up after the choice: a new printer brings its own sheet.
  const QPageLayout setUp = graphPrinter().pageLayout();
  p->setFullPage(true);
  p->setPageSize(setUp.pageSize());
  p->setPageOrientation(setUp.orientation());
  return p;
}

QSizeF printerPageTwips(QPrinter& printer) {
  const QRectF r = printer.pageLayout().fullRect(QPageLayout::Point);
  return {r.width() * 20.0, r.height() * 20.0};
}

PaperPlacement printerPlacement(QPrinter& printer, PageOrigin origin) {
  PaperPlacement place;
  const QSizeF sheet = printerPageTwips(printer);
  place.pageWidth = sheet.width();
  place.pageHeight = sheet.height();
  // The printable area is the printer's own: the minimum margins of its
  // driver, not the page margins of the layout.
  const QRectF area = printableAreaTwips(printer);
  place.printableLeft = area.left();
  place.printableTop = area.top();
  if (origin == PageOrigin::Stored) {
    const StoredOrigin o = storedPageOrigin();
    place.sclLeft = o.left;
    place.sclTop = o.top;
  }
  return place;
}

bool printerUsable(QPrinter& printer) { return printerSeam().usable(printer); }

StoredOrigin storedPageOrigin() {
  double l = 0, t = 0;
  GetSclPos(l, t);
  return {toOrigin(l), toOrigin(t)};
}

}  // namespace tv
