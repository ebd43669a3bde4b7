// Printed rain pages and the preview: positions of the Parts' tables, the
// frame per page kind, and a page printed to PDF and read back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>

#include "common/common_dialogs.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "platform/print_worker.h"
#include "platform/seams.h"
#include "graph_support.h"
#include "support/pdf_words.h"
#include "support/printers.h"

using namespace tv;
using tvtest::at;
using tv::test::hourlyLists;
using tv::test::hourlyRows;

namespace {

const DisplayItem* text(const DisplayList& l, const char* tag, int index = -1) {
  const DisplayItem* it = l.find(tag, index);
  EXPECT_NE(it, nullptr) << tag << " " << index;
  return it;
}

void expectAt(const DisplayItem* it, double x, double y, const QString& s, TextAlign a) {
  ASSERT_NE(it, nullptr);
  EXPECT_DOUBLE_EQ(it->x1, x) << it->text.toStdString();
  EXPECT_DOUBLE_EQ(it->y1, y) << it->text.toStdString();
  EXPECT_EQ(it->text, s);
  EXPECT_EQ(it->align, a) << it->text.toStdString();
}

// The rainy day's view and page source.
struct DayPage : ::testing::Test {
  RainGraphLists lists = test::rainyDay();
  RainGraphView view{lists};
  RainPageSource src;
  void SetUp() override {
    view.GraphDispMain(25);
    src = rainPageSource(view, lists);
    src.title = QStringLiteral("rain.csvのｸﾞﾗﾌ");
  }
};

}  // namespace

TEST_F(DayPage, PaperBarsLabelsAndSums) {
  const DisplayList p = rainPrintPage(src);
  const auto bars = p.tagged("bar");
  ASSERT_EQ(bars.size(), 2u);
  // 12.5 mm at scale 60: 750 twips; 80 mm reaches the frame top.
  EXPECT_DOUBLE_EQ(bars[0]->x1, 740 + 360 * 9);
  EXPECT_DOUBLE_EQ(bars[0]->y1, 5760 - 750);
  EXPECT_DOUBLE_EQ(bars[0]->x2, 940 + 360 * 9);
  EXPECT_DOUBLE_EQ(bars[0]->y2, 5750);
  EXPECT_DOUBLE_EQ(bars[1]->x1, 740 + 360 * 10);
  EXPECT_DOUBLE_EQ(bars[1]->y1, 960);

  const char* scale[] = {"0", "20", "40", "60", "80"};
  for (int i = 0; i < 5; ++i)
    expectAt(text(p, "lblUryou", i), 454, 5670 - 1200 * i, QString::fromLatin1(scale[i]), TextAlign::Right);
  for (int k = 0; k < 8; ++k) {
    expectAt(text(p, "lblDay", k), 840 + 1080 * k, 5880, QStringLiteral("03/04"), TextAlign::Center);
    expectAt(text(p, "lblHour", k), 840 + 1080 * k, 6120, QString::asprintf("%02d", 3 * k), TextAlign::Center);
  }
  expectAt(text(p, "lblSekiUryou"), 1920, 6600, QStringLiteral("92.5mm"), TextAlign::Left);
  expectAt(text(p, "lblMaxUryou"), 4920, 6600, QStringLiteral("80.0mm"), TextAlign::Left);
  // Table: row 9 is line 1 of block 1, row 23 line 7 of block 2.
  expectAt(text(p, "lblDateView", 9), 3480, 7695, QStringLiteral("2024/03/04"), TextAlign::Left);
  expectAt(text(p, "lblTimeView", 9), 5160, 7695, QStringLiteral("09:00"), TextAlign::Right);
  expectAt(text(p, "lblDataView", 9), 6270, 7695, QStringLiteral("12.5mm"), TextAlign::Right);
  expectAt(text(p, "lblDataView", 23), 9390, 7440 + 255 * 7, QStringLiteral("0.0mm"), TextAlign::Right);
  expectAt(text(p, "lblData", 2), 2760 + 6240, 7200, QStringLiteral("1時間雨量"), TextAlign::Center);
  expectAt(text(p, "Title"), 0, 0, src.title, TextAlign::Left);
  expectAt(text(p, "lblDate"), 5160, 600, QStringLiteral("１日表示"), TextAlign::Center);
  expectAt(text(p, "lblTani", 2), 9120, 6120, QStringLiteral("[時]"), TextAlign::Left);
}

TEST_F(DayPage, PreviewHasItsOwnColumns) {
  const RainPreviewPage pv = rainPreviewPage(src);
  const DisplayList& p = pv.list;
  EXPECT_EQ(pv.windowHeight, 6645);
  const auto bars = p.tagged("bar");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_DOUBLE_EQ(bars[0]->x1, 480 + 180 * 9);
  EXPECT_DOUBLE_EQ(bars[0]->y1, 3120 - 375);
  EXPECT_DOUBLE_EQ(bars[0]->x2, 600 + 180 * 9);
  EXPECT_DOUBLE_EQ(bars[1]->y1, 720);  // cut at 2400

  expectAt(text(p, "lblUryou", 4), 0, 660, QStringLiteral("80"), TextAlign::Right);
  expectAt(text(p, "lblDay", 3), 360 + 540 * 3, 3240, QStringLiteral("03/04"), TextAlign::Center);
  expectAt(text(p, "lblHour", 3), 480 + 540 * 3, 3480, QStringLiteral("09"), TextAlign::Center);
  expectAt(text(p, "lblDateView", 9), 1920, 4560, QStringLiteral("2024/03/04"), TextAlign::Left);
  expectAt(text(p, "lblTimeView", 9), 2670, 4560, QStringLiteral("09:00"), TextAlign::Left);
  expectAt(text(p, "lblDataView", 10), 3060, 4740, QStringLiteral("80.0mm"), TextAlign::Right);
  expectAt(text(p, "lblSekiUryou"), 1440, 3840, QStringLiteral("92.5mm"), TextAlign::Right);
  expectAt(text(p, "lblMaxUryou"), 3600, 3840, QStringLiteral("80.0mm"), TextAlign::Right);
  expectAt(text(p, "lblTani", 2), 4800, 3480, QStringLiteral("[時]"), TextAlign::Center);
  expectAt(text(p, "lblTitle"), 0, 0, src.title, TextAlign::Left);
  EXPECT_EQ(text(p, "lblDataView", 10)->x2, 540);
}

TEST(GraphFrame, GridPerPageKindOnPaperAndPreview) {
  struct Case {
    int16_t type;
    std::vector<double> paper, preview;
  } cases[] = {
      {GraphTypeDay, {840, 1920, 3000, 4080, 5160, 6240, 7320, 8400}, {540, 1080, 1620, 2160, 2700, 3240, 3780, 4320}},
      {GraphTypeWeek, {1500, 2700, 3900, 5100, 6300, 7500, 8700}, {870, 1470, 2070, 2670, 3270, 3870, 4470}},
      {GraphTypeMonth, {840, 1900, 3250, 4600, 5950, 7300, 8650}, {540, 1070, 1745, 2420, 3095, 3770, 4445}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DisplayList paper, preview;
    PrintGraphFrame(paper, rainFrameGrid(c.type), 0xC0FFFF);
    ViewGraphFrame(preview, rainFrameGrid(c.type), 0xC0FFFF);
    std::vector<double> px, vx;
    for (const DisplayItem* l : paper.all(DisplayItem::Line))
      if (l->x1 == l->x2) px.push_back(l->x1);
      else EXPECT_EQ(l->x1, 600);
    for (const DisplayItem* l : preview.all(DisplayItem::Line))
      if (l->x1 == l->x2) vx.push_back(l->x1);
      else {
        EXPECT_EQ(l->x1, 480);  // the preview's horizontal lines start inside the box
        EXPECT_EQ(l->x2, 4860);
      }
    EXPECT_EQ(px, c.paper);
    EXPECT_EQ(vx, c.preview);
    EXPECT_EQ(paper.all(DisplayItem::FilledBox)[0]->color, 0xC0FFFFu);
  }
}

TEST(RainMonthPage, ThirtyFirstDayAndPreviewColumns) {
  RainGraphLists l = hourlyLists(at(2024, 1, 1), 24 * 31, 0.5f);
  RainGraphView v(l);
  v.GraphDispMain(l.hourCount() + 1);
  v.mnuViewMonth_Click();  // hourly bars: the page turns the range into days
  const RainPageSource src = rainPageSource(v, l);
  const RainPageRange range = rainPageRange(src);
  EXPECT_EQ(range.first, 1);
  EXPECT_EQ(range.last, 31);
  EXPECT_EQ(range.scale, 240);  // largest day 12 mm

  const DisplayList p = rainPrintPage(src);
  expectAt(text(p, "lblDateView", 30), 6600, 9990, QStringLiteral("2024/01/31"), TextAlign::Left);
  expectAt(text(p, "lblDataView", 30), 9390, 9990, QStringLiteral("12.0mm"), TextAlign::Right);
  expectAt(text(p, "lblDataView", 12), 3120 + 3150, 7440 + 255 * 2, QStringLiteral("12.0mm"), TextAlign::Right);
  expectAt(text(p, "lblSekiUryou"), 1920, 6600, QStringLiteral("372.0mm"), TextAlign::Left);
  EXPECT_DOUBLE_EQ(p.tagged("bar")[3]->x1, 780 + 270 * 3);
  EXPECT_EQ(p.tagged("lblDay").size(), 7u);

  const RainPreviewPage pv = rainPreviewPage(src);
  EXPECT_EQ(pv.windowHeight, 7080);
  EXPECT_DOUBLE_EQ(pv.list.tagged("bar")[4]->x1, 510 + 134.4 * 4);
  EXPECT_DOUBLE_EQ(text(pv.list, "lblDay", 1)->x1, 898);  // 360 + 134.4·4, rounded
  expectAt(text(pv.list, "lblDataView", 30), 4860, 6180, QStringLiteral("12.0mm"), TextAlign::Right);
}

TEST(RainWeekPage, HourlyRangeBecomesDays) {
  RainGraphLists l = hourlyLists(at(2024, 1, 1), 168, 1.0f);
  RainGraphView v(l);
  v.GraphDispMain(169);
  v.mnuViewWeek_Click();
  const RainPageSource src = rainPageSource(v, l);
  const RainPageRange r = rainPageRange(src);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.last, 7);
  const DisplayList p = rainPrintPage(src);
  EXPECT_EQ(p.tagged("bar").size(), 7u);
  expectAt(text(p, "lblDay", 6), 1500 + 1200 * 6, 5880, QStringLiteral("01/07"), TextAlign::Center);
  expectAt(text(p, "lblDataView", 6), 3150, 7440 + 255 * 6, QStringLiteral("24.0mm"), TextAlign::Right);
  EXPECT_EQ(rainPreviewPage(src).windowHeight, 6360);
}

// The daily week page of a list that ends on a whole day holds the same
// seven days as the hourly week, the newest one included.
TEST(RainWeekPage, DailyBarsPrintTheNewestWeek) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 3, 1), 24 * 31);
  for (size_t i = 0; i < l.hours.size(); ++i) l.hours[i].value = 0.5f * static_cast<float>(i % 7);
  l.Data24Change();
  RainGraphView v(l);
  v.GraphDispMain(l.hourCount() + 1);
  v.mnuViewWeek_Click();
  float week = 0.0f;
  for (int32_t r = v.DispTop; r <= v.DispEnd; ++r) week += l.hour(r)->value;
  v.mnuViewHour24_Click();
  const DisplayList p = rainPrintPage(rainPageSource(v, l));
  ASSERT_EQ(p.tagged("lblDateView").size(), 7u);
  EXPECT_EQ(text(p, "lblDateView", 0)->text, QStringLiteral("2024/03/25"));
  EXPECT_EQ(text(p, "lblDateView", 6)->text, QStringLiteral("2024/03/31"));
  EXPECT_EQ(text(p, "lblSekiUryou")->text, QString::number(week, 'f', 1) + QStringLiteral("mm"));
}

// A week page printed from hourly bars holds the days the daily bars show,
// whether the list ends on a whole day or in a day still filling.
TEST(RainWeekPage, HourlyAndDailyBarsPrintTheSameDays) {
  for (const int32_t extra : {0, 5, 23}) {
    SCOPED_TRACE(extra);
    RainGraphLists l;
    l.hours = hourlyRows(at(2024, 3, 1), 24 * 31 + extra);
    for (size_t i = 0; i < l.hours.size(); ++i) l.hours[i].value = 0.5f * static_cast<float>(i % 5);
    l.Data24Change();
    auto pageOf = [&](bool hourlyBars) {
      RainGraphView v(l);
      v.GraphDispMain(l.hourCount() + 1);
      v.mnuViewWeek_Click();
      if (!hourlyBars) v.mnuViewHour24_Click();
      return rainPrintPage(rainPageSource(v, l));
    };
    const DisplayList hourly = pageOf(true), daily = pageOf(false);
    const size_t days = daily.tagged("lblDateView").size();
    ASSERT_EQ(hourly.tagged("lblDateView").size(), days);
    for (size_t i = 0; i < days; ++i)
      EXPECT_EQ(text(hourly, "lblDateView", static_cast<int>(i))->text,
                text(daily, "lblDateView", static_cast<int>(i))->text);
    EXPECT_EQ(text(hourly, "lblSekiUryou")->text, text(daily, "lblSekiUryou")->text);
  }
}

TEST(RainDayPage, DryDayPrintsZeroTotals) {
  RainGraphLists l;
  l.hours = hourlyRows(at(2024, 1, 1), 24, 0.0f);
  RainGraphView v(l);
  v.GraphDispMain(25);
  const DisplayList p = rainPrintPage(rainPageSource(v, l));
  EXPECT_TRUE(p.tagged("bar").empty());
  EXPECT_EQ(p.tagged("lblDataView").size(), 24u);
  EXPECT_EQ(p.find("lblSekiUryou")->text, QStringLiteral("0.0mm"));
  EXPECT_EQ(p.find("lblMaxUryou")->text, QStringLiteral("0.0mm"));
}

TEST_F(DayPage, PrintedToPdfAtItsPositions) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("day.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);

  src.sclLeft = -1080;  // 20 mm left, 10 mm top
  src.sclTop = -540;
  QString error;
  ASSERT_TRUE(printPages(printer, {rainPrintPage(src)}, &error)) << error.toStdString();

  const std::vector<tvtest::PdfWord> words = tvtest::readPdfWords(pdf);
  auto find = [&](const QString& s, double nearX) { return tvtest::findWord(words, s, nearX); };
  // Total, left-aligned at (1920, 6600) moved by the margins.
  const tvtest::PdfWord* total = find(QStringLiteral("92.5mm"), 3000);
  ASSERT_NE(total, nullptr);
  EXPECT_NEAR(total->xMin, 1920 + 1080, 40);
  EXPECT_NEAR(total->yMin, 6600 + 540, 60);
  // Maximum, and the table's value of 09:00 right-aligned at 6270.
  const tvtest::PdfWord* max = find(QStringLiteral("80.0mm"), 6000);
  ASSERT_NE(max, nullptr);
  EXPECT_NEAR(max->xMin, 4920 + 1080, 40);
  const tvtest::PdfWord* nine = find(QStringLiteral("12.5mm"), 7000);
  ASSERT_NE(nine, nullptr);
  EXPECT_NEAR(nine->xMax, 6270 + 1080, 40);
  EXPECT_NEAR(nine->yMin, 7695 + 540, 60);
}

TEST(PrintPages, FailingPrinterIsReported) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x/page.pdf"));
  QString error;
  EXPECT_FALSE(printPages(printer, {DisplayList()}, &error));
  EXPECT_FALSE(error.isEmpty());
}

namespace {

// A printer whose second sheet cannot be started: the page is broken, and
// the job begun is handed over all the same as its painter ends.
class NoSecondSheet : public QPaintEngine, public QPrintEngine {
 public:
  // QPaintEngine: nothing is drawn.
  bool begin(QPaintDevice*) override { return state_ = QPrinter::Active, true; }
  bool end() override { return state_ = QPrinter::Idle, true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  Type type() const override { return QPaintEngine::User; }
  // QPrintEngine: an A4 sheet at 1200 dpi with no second one.
  void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { properties_[key] = value; }
  QVariant property(PrintEnginePropertyKey key) const override {
    switch (key) {
      case PPK_QPageLayout: return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
      case PPK_Resolution: return 1200;
      default: return properties_.value(key);
    }
  }
  bool newPage() override { return false; }
  bool abort() override { return state_ = QPrinter::Aborted, true; }
  int metric(QPaintDevice::PaintDeviceMetric m) const override {
    switch (m) {
      case QPaintDevice::PdmWidth: return 9921;
      case QPaintDevice::PdmHeight: return 14031;
      case QPaintDevice::PdmWidthMM: return 210;
      case QPaintDevice::PdmHeightMM: return 297;
      case QPaintDevice::PdmDpiX:
      case QPaintDevice::PdmDpiY:
      case QPaintDevice::PdmPhysicalDpiX:
      case QPaintDevice::PdmPhysicalDpiY: return 1200;
      case QPaintDevice::PdmDepth: return 32;
      case QPaintDevice::PdmNumColors: return INT_MAX;
      case QPaintDevice::PdmDevicePixelRatio: return 1;
      case QPaintDevice::PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
  }
  QPrinter::PrinterState printerState() const override { return state_; }

 private:
  QPrinter::PrinterState state_ = QPrinter::Idle;
  QHash<int, QVariant> properties_;
};

class PrinterWithNoSecondSheet : public QPrinter {
 public:
  PrinterWithNoSecondSheet() { setEngines(&engine_, &engine_); }

 private:
  NoSecondSheet engine_;
};

// A print system that takes every job and holds the request that takes one
// back until the test lets it go.
struct TakeBackHeld : PrinterSeam {
  std::atomic<bool> asked{false}, letGo{false};
  bool usable(QPrinter&) override { return true; }
  bool admit(QPrinter&, QString*) override { return true; }
  bool taken(QPrinter&, int, QString*) override { return true; }
  bool useDefaultPrinter(QPrinter&) override { return false; }
  bool withdraw(QPrinter&, int) override {
    asked = true;
    for (int waited = 0; !letGo && waited < 30000; waited += 5) QThread::msleep(5);
    return true;
  }
};

}  // namespace

// A job with a broken page that the print system took is taken back within
// the hand-over's bound: a print system that holds the take-back has the job
// told as not back by then, as one that holds the hand-over itself, and the
// operator's print ends (before, the take-back came after the hand-over's
// end and held the print for as long as the print system did).
TEST(PrintPages, ATakeBackHeldAfterABrokenPageEndsTheJobWithinItsHandOversBound) {
  PrinterWithNoSecondSheet printer;
  TakeBackHeld printers;
  PrintWorker worker;
  bool printed = true;
  QString error;
  std::optional<bool> told;
  // Long enough for a thread to start and begin its hand-over on a loaded
  // machine.
  constexpr int kJobMs = 1000, kHandOverMs = 300;
  worker.run(
      [&](PrintWorker::Turn& turn) {
        printed = printPages(printer, {DisplayList(), DisplayList()}, &error, PrintCall{&printers, &turn});
      },
      kJobMs, [&](bool back) { told = back; }, kHandOverMs);
  const bool wasTold = QTest::qWaitFor([&] { return told.has_value(); }, 10000);
  const bool heldThen = printers.asked && worker.threadRunning();
  printers.letGo = true;
  ASSERT_TRUE(worker.finish(40000));
  EXPECT_TRUE(wasTold) << "the job was not told while the print system held its take-back";
  EXPECT_TRUE(heldThen) << "the take-back was asked and held when the job was told";
  EXPECT_EQ(told, std::optional<bool>(false)) << "told as not back";
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, QStringLiteral("The printer could not start a new page."));
}

// Every test program stands guard over the printers of the computer: a job
// that is not printed into a file, or a print dialog left for the operator,
// fails the test that caused it and reaches nothing.
TEST(PrintGuard, AJobForARealPrinterOrAnUnansweredDialogFailsItsTest) {
  QPrinter printer(QPrinter::HighResolution);  // the computer's default printer, when there is one
  printer.setOutputFileName(QString());
  bool ok = true;
  QString error;
  EXPECT_NONFATAL_FAILURE(ok = printPages(printer, {DisplayList()}, &error), "real printer");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.isEmpty());

  bool usable = true;
  printer.setOutputFormat(QPrinter::NativeFormat);
  if (printer.outputFormat() == QPrinter::NativeFormat)
    EXPECT_NONFATAL_FAILURE(usable = printerSeam().usable(printer), "real printer");
  else
    usable = printerSeam().usable(printer);   // no printer installed: Qt keeps a file printer with no file
  EXPECT_FALSE(usable);

  bool chosen = true;
  EXPECT_NONFATAL_FAILURE(chosen = PrintDlg(printer), "print dialog");
  EXPECT_FALSE(chosen);
}
