#pragma once
// The printed rain graph page and its print preview, as display lists.
//
// A page is composed of the header (title, view caption, unit and caption
// texts), the frame with its grid for the page kind, and the body of the
// view: bars, axis labels, the value table, total and maximum. The paper
// page is in the printer's twips, moved by the stored margins; the preview
// page is the preview window's own layout: its frame and grid follow
// (x / 2 + 120, y / 2 + 240) of the paper, every other element sits at its
// own place (bars at 480 + 180·i against 740 + 360·i on paper).
#include <QString>
#include <cstdint>

#include "graph/display_list.h"
#include "graph/rain_graph_model.h"

namespace tv {

// Texts of a print job's outcome.
inline const QString kPrintDoneText = QStringLiteral("印刷終了          ");
inline const QString kPrintTitle = QStringLiteral("印刷");
inline const QString kPrintErrorTitle = QStringLiteral("印刷ｴﾗｰ");
inline const QString kPrinterErrorTitle = QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ");
// The printer set-up dialog's own title for what went wrong.
inline const QString kPrinterSetUpErrorTitle = QStringLiteral("ﾌﾟﾘﾝﾀｰｴﾗｰ");
// Told when the print system does not answer within its bound.
inline const QString kPrinterSilentText = QStringLiteral("プリンタが応答しません｡");

// Text sizes: the printer's font on paper, the preview's labels.
constexpr double kPaperPoints = 10;
constexpr double kPreviewPoints = 7;
// A text on paper, in black in the printer's font.
void paperText(DisplayList& p, double x, double y, const QString& s, TextAlign a, const char* tag = nullptr,
               int index = -1);

// The paper's frame and grid of a page kind: the first and last x of the
// vertical grid lines and their step.
struct GraphFrameGrid {
  int start, end, step;
};
GraphFrameGrid rainFrameGrid(int16_t graphType);  // day 840..8400 by 1080, week 1500..8700 by 1200, month 1900..8650 by 1350
// A point of the paper's frame on the preview (PreviewHalfScale).
inline double previewX(double x) { return x / 2 + 120; }
inline double previewY(double y) { return y / 2 + 240; }

// Frames (GraphPageFrame) on paper and on the preview; 'back' is the
// frame's fill, PrnBackColor of the page kind.
void PrintGraphFrame(DisplayList& page, GraphFrameGrid grid, OleColor back);
void ViewGraphFrame(DisplayList& page, GraphFrameGrid grid, OleColor back);

// What a rain page reads of the graph window.
struct RainPageSource : PaperPlacement {
  const RainGraphLists* lists = nullptr;
  int16_t graphType = GraphTypeDay;
  // Range drawn last: hourly rows with hourly bars, daily rows otherwise.
  int32_t dispTop = 0, dispEnd = 0;
  bool hourlyBars = true;
  int16_t taniDelta = 240;   // the view's scale (the day page uses it)
  bool autoScale = true;
  float taniMax = 20.0f;
  int32_t totalMax = 0;
  int32_t scrollValue = 0;
  QString title;             // page title
  QString viewCaption;       // "１日表示", "１週間表示", "１ヶ月表示"
  OleColor frameBack = 0xFFFFFF;   // PrnBackColor(0)
  RainGraphColors colors;          // bar colours (periods 60 and 1440)
};

// The page source of a view as it was drawn last.
RainPageSource rainPageSource(const RainGraphView& view, const RainGraphLists& lists);

// The rows a page prints and its scale in twips per mm. The week and month
// pages print daily rows: an hourly range is turned into its days, and the
// scale follows the largest daily total (or the fixed full scale).
struct RainPageRange {
  int32_t first = 0, last = 0;
  int16_t scale = 240;
  bool daily = false;
};
RainPageRange rainPageRange(const RainPageSource& src);

// The paper page (PrintOutDraw) and the preview page (PrintOutView).
DisplayList rainPrintPage(const RainPageSource& src);
struct RainPreviewPage {
  DisplayList list;
  int windowHeight = 0;  // 6645 day, 6360 week, 7080 month
};
RainPreviewPage rainPreviewPage(const RainPageSource& src);

// Bar height on paper (v·s, at most 4800) and on the preview (v·s / 2, at
// most 2400), rounded half to even.
int paperBarHeight(float v, int16_t scale);
int previewBarHeight(float v, int16_t scale);

}  // namespace tv
