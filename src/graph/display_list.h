#pragma once
// A picture as a list of drawing steps in twips: texts placed by an anchor
// and an alignment, lines, outlined and filled boxes, colours as 0x00BBGGRR.
// Graph views, printed pages and the print preview are built as display
// lists by plain functions (tests read the list); one painter backend draws
// a list on a widget, a preview surface or a QPrinter.
#include <QRectF>
#include <QString>
#include <initializer_list>
#include <vector>

#include "platform/colors.h"
#include "platform/print_worker.h"

class QFont;
class QPainter;
class QPen;
class QPrinter;

namespace tv {

class PrinterSeam;

enum class TextAlign : uint8_t { Left, Center, Right };

struct DisplayItem {
  enum Kind : uint8_t { Line, Box, FilledBox, Text, Circle };
  Kind kind = Line;
  bool dashed = false;               // lines and box outlines
  TextAlign align = TextAlign::Left; // texts
  // Line: from (x1, y1) to (x2, y2). Boxes: corners (x1, y1) and (x2, y2).
  // Circle: centre (x1, y1), radius x2.
  // Text: (x1, y1) is the anchor, y1 the top of the text line; with a box
  // width x2 > 0 the text sits in the box [x1, x1 + x2] aligned inside it
  // (a label), otherwise it is aligned on x1 (left edge, middle, right end).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double penWidth = 0;               // twips; 0 is the thinnest line of the device
  int penDots = 0;                   // with penWidth 0: a width in the device's own dots (a printer's line width)
  double fontPoints = 0;             // texts
  OleColor color = 0;
  const char* tag = nullptr;         // what the step stands for ("lblDataView"), for readers
  int index = -1;                    // its index among steps of the same tag
  QString text;
};

// The dashes of a dashed line, in twips of the list (the look of a screen's
// dashed line at 96 dpi), whatever the device's resolution.
inline constexpr double kDashTwips = 60, kDashGapTwips = 30;

class DisplayList {
 public:
  // Size of the surface in twips; the background fills it before the origin
  // shift (a page's white sheet, a picture's back colour).
  double width = 0, height = 0;
  bool hasBackground = false;
  OleColor background = 0xFFFFFF;
  // Where list (0, 0) lies on the surface, in twips (printer margins).
  double originX = 0, originY = 0;
  // The list's twips are drawn this size from the origin (below 1: a page
  // made smaller to fit a printer's printable area).
  double scale = 1;
  // Font family of every text; empty uses the program's Japanese face.
  QString fontFamily;

  std::vector<DisplayItem> items;

  void line(double x1, double y1, double x2, double y2, OleColor color, double penWidth = 0, bool dashed = false);
  void box(double x1, double y1, double x2, double y2, OleColor color, double penWidth = 0, bool dashed = false);
  void fill(double x1, double y1, double x2, double y2, OleColor color, const char* tag = nullptr, int index = -1);
  void circle(double cx, double cy, double radius, OleColor color, double penWidth = 0, bool dashed = false);
  // A text aligned on x.
  void text(double x, double y, const QString& text, TextAlign align, double points, OleColor color = 0,
            const char* tag = nullptr, int index = -1);
  // A text in a label box of the given width, aligned inside it.
  void label(double x, double y, double boxWidth, const QString& text, TextAlign align, double points,
             const char* tag, int index = -1, OleColor color = 0);
  // Appends another list's steps moved by (dx, dy).
  void append(const DisplayList& other, double dx, double dy);

  // Readers for callers and tests.
  const DisplayItem* find(const char* tag, int index = -1) const;
  std::vector<const DisplayItem*> all(DisplayItem::Kind kind) const;
  std::vector<const DisplayItem*> tagged(const char* tag) const;
  const DisplayItem* findText(const QString& text) const;
};

// The program's Japanese face for printed and drawn texts.
QString displayFontFamily();
// The font a text of 'list' is painted with at 'points': its size in twips
// as pixels of the twips-scaled painter.
QFont displayFont(const DisplayList& list, double points);
// Where a text step of 'list' is painted, in list twips: its width measured
// with that font, placed by its anchor and alignment, from its top to its
// descent.
QRectF paintedTextRect(const DisplayList& list, const DisplayItem& item);

// The least room between two texts of a table line: on paper, and on the
// half-size preview.
inline constexpr double kPaperTableGap = 60, kPreviewTableGap = 30;
// Shrinks the type of a table to what its texts need: the largest size, at
// most the texts' own, at which every text of a table line keeps 'gap' twips
// from its neighbours, every label's text fits its box and the text height
// fits the pitch of the lines. A table is the texts with one of 'tags'; a
// line is its texts of one y. All 'pages' share one size (one job).
void fitTableType(std::vector<DisplayList>& pages, std::initializer_list<const char*> tags, double gap);
void fitTableType(DisplayList& page, std::initializer_list<const char*> tags, double gap);

// Where a printed page lies on the printer's sheet, in twips: the sheet's
// size, the top-left corner of the printer's printable area on it, and the
// stored page origin (SclLeft, SclTop: minus 54 twips per mm of margin).
// Page (0, 0) lies -sclLeft to the right of the printable area's left edge
// and -sclTop below its top edge.
struct PaperPlacement {
  double pageWidth = 11906, pageHeight = 16838;
  double printableLeft = 0, printableTop = 0;
  int16_t sclLeft = 0, sclTop = 0;
};
// A new white sheet with its origin placed as above.
DisplayList paperSheet(const PaperPlacement& place);
// Puts a page made on one sheet onto another: its size and origin as above,
// its drawing unchanged (a report's page is drawn before its printer is
// known).
void placeOnSheet(DisplayList& page, const PaperPlacement& place);

// The pen of a line, box or circle on a device of 'dotsPerInch'.
QPen displayPen(const DisplayItem& item, double dotsPerInch);

// Paints the list on 'painter' at 'dotsPerInch' device dots per inch (the
// widget's logical dpi, the printer's resolution); texts are sized in
// pixels after the twips scaling, so a high-resolution printer draws them at
// their size in points. With 'clipLabels' a label shows only what fits its
// box (the preview's table cells); otherwise its text shows whole.
void paintDisplayList(QPainter& painter, const DisplayList& list, double dotsPerInch, bool clipLabels = false);

// The extent of everything a list draws, in list twips: texts measured
// with the font they are painted with, lines and outlines with half their
// pen. Empty for a list that draws nothing.
QRectF paintedBounds(const DisplayList& list);

// The printable area of a printer's sheet, in sheet twips: the sheet less
// the least margins of the printer's driver (the whole sheet for a PDF).
QRectF printableAreaTwips(QPrinter& printer);

// Fits the pages of one job into 'area' (sheet twips), so that nothing a
// page draws falls off the printable area. A drawing that begins before its
// origin (an axis figure left of the page's edge) moves the page inward just
// as far; a page that still passes the area's far edges is drawn smaller
// about its origin, so the stored margins keep their place. One scale
// serves the whole job, so every page keeps the same type. Where the origin
// leaves too little room (a margin past half of what the page needs), the
// page keeps half the largest scale the area allows and moves back toward
// the printable corner. Pages that fit stay as they are.
void fitPagesToArea(std::vector<DisplayList>& pages, const QRectF& area);

// Who a job asks, and whether it is still wanted. A job beside the screens
// is handed the printer seam it asks (it looks up no seams of its own) and
// its turn with the print worker: it hands nothing over once it was told as
// failed, and withdraws a job whose hand-over came back after that.
struct PrintCall {
  PrinterSeam* printers = nullptr;     // null: printerSeam()
  PrintWorker::Turn* turn = nullptr;   // null: wanted however long it takes
};

// Prints the pages as one job on 'printer' (a new sheet between pages),
// fitted to the printer's printable area. The printer seam admits the job
// before it starts, notes what the queue holds then, and says after the
// hand-over whether the print system took it. On failure *error, when
// given, says why (the caller reports it, "印刷ｴﾗｰ"); a job the print system
// took all the same (a page that failed to paint, a hand-over that came
// back after it was told failed) is withdrawn, and only a job this one
// made.
bool printPages(QPrinter& printer, std::vector<DisplayList> pages, QString* error = nullptr,
                const PrintCall& call = {});

}  // namespace tv
