// Printed and previewed pages as their reader holds them: on every page kind
// the texts of a line stay apart (measured with the font they are painted
// with) and labels show their whole text, the title lies inside the
// printer's printable area, the grid prints dashed and the wind line thin
// whatever the printer's resolution.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

#include "common/helpers.h"
#include "graph/alarm_log_list.h"
#include "graph/graph_print.h"
#include "graph/graph_printer.h"
#include "graph/wind_graph_model.h"
#include "graph/wind_graph_print.h"
#include "graph_support.h"
#include "storage/registry.h"
#include "support/pdf_words.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;
using tvtest::at;
using tv::test::hourlyLists;

namespace {

// Texts closer than this touch for the reader.
constexpr double kLeastGap = 20;   // twips: one point

// The faults of one page: texts of a line (one y) that touch, and labels
// that cut their text.
QStringList textFaults(const DisplayList& page) {
  std::map<double, std::vector<std::pair<QRectF, QString>>> lines;
  QStringList faults;
  for (const DisplayItem* it : page.all(DisplayItem::Text)) {
    if (it->text.trimmed().isEmpty()) continue;
    const QRectF r = paintedTextRect(page, *it);
    // A text printed again on itself (the right block's title) is one text.
    const auto& line = lines[it->y1];
    if (std::any_of(line.begin(), line.end(), [&](const auto& t) { return t.first == r && t.second == it->text; }))
      continue;
    if (it->x2 > 0 && r.width() > it->x2)
      faults << QStringLiteral("\"%1\" is cut by its label (%2 > %3)").arg(it->text).arg(r.width()).arg(it->x2);
    lines[it->y1].push_back({r, it->text});
  }
  for (auto& [y, line] : lines) {
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
    for (size_t i = 1; i < line.size(); ++i)
      if (line[i].first.left() - line[i - 1].first.right() < kLeastGap)
        faults << QStringLiteral("\"%1\" and \"%2\" touch at y %3").arg(line[i - 1].second, line[i].second).arg(y);
  }
  return faults;
}

// The widest rain texts of a column: late dates, two-digit hours, four-digit values.
RainGraphLists wetDays(int days, float mm) {
  RainGraphLists l = hourlyLists(at(2026, 12, 1), 24 * days, mm);
  return l;
}

RainPageSource rainSource(RainGraphView& v, const RainGraphLists& l, int16_t type) {
  RainPageSource s = rainPageSource(v, l);
  s.graphType = type;
  s.title = QStringLiteral("2026/12/28の日報");
  return s;
}

// One day of 1-minute periods of the given speeds (the widest table).
WindGraphData windDay(float average) {
  WindGraphData g;
  int32_t row = 1;
  const DateTime d = at(2026, 12, 28);
  for (int t = 0; t < 1440; ++t)
    row = g.strGraph(d, int16_t(t / 60), int16_t(t % 60), int16_t((t % 60 + 1) % 60), average + 11.1f, average,
                     WindDirName(t % 17), row);
  g.GraphInit(row);
  return g;
}

WindPageSource windSource(const WindGraphData& g, bool direction) {
  WindPageSource s;
  s.list = &g.list;
  s.Tstr = g.Tstr;
  s.Tcnt = g.Tcnt;
  s.dataPrint = 1;
  s.withDirection = direction;
  s.title = QStringLiteral("wind.csvのｸﾞﾗﾌ");
  s.maxTime = QStringLiteral("23:59:00");
  s.maxData = QStringLiteral("99.9m/s");
  s.maxScp = QStringLiteral("北北東");
  for (int k = 0; k <= 16; ++k) {
    s.scpLabel[size_t(k)] = WindDirName(k);
    s.hindo[size_t(k)] = QStringLiteral("100.00%");
  }
  return s;
}

std::vector<DisplayList> windPreviewPages(const WindPageSource& src) {
  WindPreview v(src);
  v.open();
  std::vector<DisplayList> pages{v.page};
  while (v.nextVisible && v.nextEnabled && pages.size() < 8) {
    v.next();
    pages.push_back(v.page);
  }
  return pages;
}

// The printer's printable area in these tests: 18 pt from the left, 36 pt
// from the top of an A4 sheet.
PaperPlacement printableCorner() {
  PaperPlacement p;
  p.printableLeft = 18 * 20;
  p.printableTop = 36 * 20;
  return p;
}

}  // namespace

class PaperPages : public tvtest::ProgramTest {
 protected:
  struct Kind {
    std::string name;
    std::function<std::vector<DisplayList>(const PaperPlacement&)> paper;
    std::function<std::vector<DisplayList>()> preview;   // none for the alarm log (its preview is a grid)
  };

  // An alarm log of 'n' records with the widest texts of each column.
  AlarmLogList alarmLog(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
      lines << alarmLogRecord(at(2026, 12, 1 + i / 24), QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar(u'0')),
                              QStringLiteral("1234.5"), QStringLiteral("24時間"), int16_t(1 + i % 2), int16_t(i % 2));
    return logOf(lines);
  }

  // The alarm log of these records, as its window reads it.
  AlarmLogList logOf(const QStringList& lines) {
    vars().LogFile[0] = path(QStringLiteral("log.csv"));
    QFile::remove(vars().LogFile[0]);
    EXPECT_EQ(AlarmLogAppend(0, lines), 0);
    AlarmLogList list;
    LogGridInit(list.grid);
    struct Target : AlarmLogTarget {
      ListGrid& g;
      explicit Target(ListGrid& grid) : g(grid) {}
      ListGrid& msfLog() override { return g; }
      QProgressBar* pbrLoad() override { return nullptr; }
      ChildWindow* window() override { return nullptr; }
    } target(list.grid);
    EXPECT_FALSE(AlarmLogRead(vars().LogFile[0], target));
    list.resetOrder();
    return list;
  }

  std::vector<Kind> kinds() {
    std::vector<Kind> out;
    auto rain = [this](int16_t type, int days, float mm, const std::string& name) {
      auto lists = std::make_shared<RainGraphLists>(wetDays(days, mm));
      auto view = std::make_shared<RainGraphView>(*lists);
      view->GraphDispMain(lists->hourCount() + 1);
      if (type == GraphTypeWeek) view->mnuViewWeek_Click();
      if (type == GraphTypeMonth) view->mnuViewMonth_Click();
      return Kind{name,
                  [lists, view, type](const PaperPlacement& place) {
                    RainPageSource s = rainSource(*view, *lists, type);
                    static_cast<PaperPlacement&>(s) = place;
                    return std::vector<DisplayList>{rainPrintPage(s)};
                  },
                  [lists, view, type] {
                    return std::vector<DisplayList>{rainPreviewPage(rainSource(*view, *lists, type)).list};
                  }};
    };
    out.push_back(rain(GraphTypeDay, 1, 123.5f, "rain day page (daily report)"));
    out.push_back(rain(GraphTypeWeek, 7, 100.5f, "rain week page"));
    out.push_back(rain(GraphTypeMonth, 31, 50.5f, "rain month page (monthly report)"));
    for (bool direction : {true, false}) {
      auto day = std::make_shared<WindGraphData>(windDay(88.8f));
      out.push_back(Kind{direction ? "wind day page" : "wind day page without direction",
                         [day, direction](const PaperPlacement& place) {
                           WindPageSource s = windSource(*day, direction);
                           static_cast<PaperPlacement&>(s) = place;
                           return windPrintPages(s);
                         },
                         [day, direction] { return windPreviewPages(windSource(*day, direction)); }});
    }
    auto log = std::make_shared<AlarmLogList>(alarmLog(130));
    out.push_back(Kind{"alarm-log page",
                       [log](const PaperPlacement& place) {
                         return alarmLogPrintPages(*log, QStringLiteral("log.csvの警報ﾛｸﾞ"), place);
                       },
                       nullptr});
    return out;
  }
};

TEST_F(PaperPages, NoTwoTextsOfALineTouchOnPaperOrInThePreview) {
  for (Kind& k : kinds()) {
    const auto check = [&](const std::vector<DisplayList>& pages, const char* where) {
      ASSERT_FALSE(pages.empty()) << k.name;
      for (size_t p = 0; p < pages.size(); ++p) {
        const QStringList faults = textFaults(pages[p]);
        EXPECT_TRUE(faults.isEmpty()) << k.name << ", " << where << " page " << p + 1 << ": " << faults.size()
                                      << " faults, first: " << faults.mid(0, 3).join(QStringLiteral("; ")).toStdString();
      }
    };
    check(k.paper(PaperPlacement{}), "paper");
    if (k.preview) check(k.preview(), "preview");
  }
}

// The preview window shows each page on a surface of the page's size: every
// text lies whole on it (measured as it is painted, from its anchor and
// alignment), and none but the title, which stands at the page's corner as
// on paper at the printable area's, begins at the page's left edge or ends
// at its right edge: an axis figure stands beside its axis.
TEST_F(PaperPages, EveryPreviewTextLiesWholeOnThePageAndClearOfItsSides) {
  for (Kind& k : kinds()) {
    if (!k.preview) continue;
    const std::vector<DisplayList> pages = k.preview();
    for (size_t p = 0; p < pages.size(); ++p) {
      const DisplayList& page = pages[p];
      ASSERT_GT(page.width, 0) << k.name;
      ASSERT_GT(page.height, 0) << k.name;
      const QRectF sheet(0, 0, page.width, page.height);
      QStringList faults;
      for (const DisplayItem* it : page.all(DisplayItem::Text)) {
        if (it->text.trimmed().isEmpty()) continue;
        const QRectF r = paintedTextRect(page, *it);
        const bool title = it->tag && qstrcmp(it->tag, "lblTitle") == 0;
        const bool clearOfSides = r.left() > 0 && r.right() < page.width;
        if (!sheet.contains(r) || (!title && !clearOfSides))
          faults << QStringLiteral("%1(%2) \"%3\" at x %4..%5, y %6..%7")
                        .arg(QString::fromLatin1(it->tag ? it->tag : "-"))
                        .arg(it->index)
                        .arg(it->text)
                        .arg(r.left())
                        .arg(r.right())
                        .arg(r.top())
                        .arg(r.bottom());
      }
      EXPECT_TRUE(faults.isEmpty()) << k.name << ", preview page " << p + 1 << " (" << page.width << " x "
                                    << page.height << "): " << faults.join(QStringLiteral("; ")).toStdString();
    }
  }
}

TEST_F(PaperPages, TheTitleLiesInsideThePrintableAreaWithMarginsZero) {
  const PaperPlacement place = printableCorner();
  for (Kind& k : kinds()) {
    for (const DisplayList& sheet : k.paper(place)) {
      const DisplayItem* title = sheet.find("Title");
      ASSERT_NE(title, nullptr) << k.name;
      // Left-aligned: the text begins at its anchor.
      ASSERT_EQ(title->align, TextAlign::Left) << k.name;
      EXPECT_GE(title->x1 + sheet.originX, place.printableLeft) << k.name;
      EXPECT_GE(title->y1 + sheet.originY, place.printableTop) << k.name;
      // Page (0, 0) is the printable area's corner.
      EXPECT_EQ(sheet.originX, place.printableLeft) << k.name;
      EXPECT_EQ(sheet.originY, place.printableTop) << k.name;
    }
  }
  // A stored 20 mm margin moves the page from that corner.
  PaperPlacement moved = place;
  moved.sclLeft = -1080;
  moved.sclTop = -540;
  const DisplayList sheet = kinds().front().paper(moved).front();
  EXPECT_EQ(sheet.originX, 360 + 1080);
  EXPECT_EQ(sheet.originY, 720 + 540);
}

// Every page kind printed on an office printer (a printable area inside the
// sheet) with no stored margin and with a stored 20 mm top margin, and on a
// printer without margins with that top margin: every record reaches the
// paper, and nothing a page draws lies outside the printable area.
TEST_F(PaperPages, EveryRecordAndEveryDrawnItemLiesInsideThePrintableArea) {
  struct Job {
    std::string name;
    std::function<std::vector<DisplayList>(const PaperPlacement&)> pages;
    QStringList records;   // a word of each record: each as often in the PDF as here
    bool keepsSize = false;   // fits the area as laid out: printed at full size
  };
  std::vector<Job> jobs;
  for (Kind& k : kinds()) {
    QStringList records;
    if (k.name.rfind("wind day", 0) == 0)
      for (int t = 0; t < 1440; ++t) records << QStringLiteral("%1:%2").arg(t / 60, 2, 10, QChar(u'0')).arg(t % 60, 2, 10, QChar(u'0'));
    if (k.name == "alarm-log page")
      for (int i = 0; i < 130; ++i) records << QStringLiteral("1234.5mm");
    jobs.push_back({k.name, k.paper, records, k.name.rfind("rain", 0) == 0});
  }
  // Alarm logs of a value each: rain totals and intensities, wind speeds.
  auto log = [&](int n, bool wind) {
    QStringList lines, records;
    for (int i = 0; i < n; ++i) {
      const QString value = wind ? QStringLiteral("%1.%2").arg(10 + i / 10).arg(i % 10) : QString::number(1000 + i) + QStringLiteral(".5");
      const QString type = wind ? (i % 2 ? QStringLiteral("瞬間") : QStringLiteral("平均"))
                                : (i % 3 ? QStringLiteral("96時間") : QStringLiteral("強度"));
      lines << alarmLogRecord(at(2026, 12, 1 + i / 24), QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar(u'0')), value,
                              type, int16_t(1 + i % 2), wind ? int16_t(2) : int16_t(i % 2));
      records << value + (wind ? QStringLiteral("m/s") : i % 3 ? QStringLiteral("mm") : QStringLiteral("mm/h"));
    }
    auto list = std::make_shared<AlarmLogList>(logOf(lines));
    jobs.push_back({(wind ? "wind alarm log of " : "rain alarm log of ") + std::to_string(n),
                    [list](const PaperPlacement& place) {
                      return alarmLogPrintPages(*list, QStringLiteral("log.csvの警報ﾛｸﾞ"), place);
                    },
                    records});
  };
  for (int n : {65, 129, 131}) log(n, false);
  log(131, true);

  struct Printer {
    const char* name;
    bool office;
    int16_t sclTop;
  } printers[] = {{"office printer", true, 0},
                  {"office printer, 20 mm top margin", true, -1080},
                  {"printer without margins, 20 mm top margin", false, -1080}};
  int n = 0;
  for (const Printer& pr : printers) {
    SaveSclPos(0, pr.sclTop);
    for (const Job& job : jobs) {
      SCOPED_TRACE(job.name + ", " + pr.name);
      const QString pdf = path(QStringLiteral("job%1.pdf").arg(n++));
      QPrinter printer(QPrinter::HighResolution);
      if (pr.office) {
        tvtest::setUpOfficePrinter(printer, pdf);
      } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
      }
      const QRectF area = printableAreaTwips(printer);
      if (pr.office) {
        EXPECT_EQ(area, tvtest::officePrintableArea());
      }
      const std::vector<DisplayList> pages = job.pages(printerPlacement(printer, PageOrigin::Stored));
      std::vector<DisplayList> fitted = pages;
      fitPagesToArea(fitted, area);
      if (job.keepsSize) {
        EXPECT_EQ(fitted.front().scale, 1);
      }
      QString error;
      ASSERT_TRUE(printPages(printer, pages, &error)) << error.toStdString();

      const QStringList faults = tvtest::printedFaults(pdf, area, job.records);
      EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first: "
                                    << faults.mid(0, 5).join(QStringLiteral("; ")).toStdString();
    }
  }
}

// The rule every print job keeps: a page that passes the printable area is
// drawn smaller about its origin (the stored margins keep their place), one
// scale for the whole job; a drawing left of the origin moves the page in;
// an origin past the area moves back into it.
TEST(FitPagesToArea, ScalesAboutTheOriginWithOneScaleForTheJob) {
  const QRectF area(QPointF(360, 720), QPointF(11540, 16120));
  struct Case {
    const char* name;
    std::vector<double> heights;   // each page: a box 10000 wide from (left, 0)
    double left, originY;
    double scale, fittedOriginX, fittedOriginY;
  } cases[] = {
      {"fits", {15000}, 0, 720, 1, 360, 720},
      {"passes the bottom", {16000}, 0, 720, 15400.0 / 16000, 360, 720},
      {"20 mm top margin", {15000}, 0, 720 + 1080, 14320.0 / 15000, 360, 1800},
      {"one scale for the job", {8000, 16000, 3000}, 0, 720, 15400.0 / 16000, 360, 720},
      {"drawn left of the origin", {15000}, -50, 720, 1, 410, 720},
      {"origin past the bottom", {15000}, 0, 17000, 0.5, 360, 16120 - 7500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DisplayList> pages;
    for (double h : c.heights) {
      DisplayList p;
      p.originX = 360;
      p.originY = c.originY;
      p.box(c.left, 0, 10000, h, 0);
      pages.push_back(p);
    }
    fitPagesToArea(pages, area);
    for (const DisplayList& p : pages) {
      EXPECT_NEAR(p.scale, c.scale, 1e-6);
      EXPECT_NEAR(p.originX, c.fittedOriginX, 1e-3);
      EXPECT_NEAR(p.originY, c.fittedOriginY, 1e-3);
      const QRectF b = paintedBounds(p);
      const QRectF drawn(p.originX + b.left() * p.scale, p.originY + b.top() * p.scale, b.width() * p.scale,
                         b.height() * p.scale);
      EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(drawn));
    }
  }
}

// The printer of the print dialog: its printable area comes from the
// printer's own minimum margins, whatever the page margins are set to.
TEST(PaperPlacementOfAPrinter, ThePageOriginIsThePrintableCornerOfThePrinter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    QMarginsF least;   // points
  } cases[] = {{{0, 0, 0, 0}}, {{18, 36, 18, 36}}};
  for (const Case& c : cases) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(c.least.left()));
    printer.setOutputFileName(pdf);
    // A layout with page margins, as a page set-up leaves it.
    ASSERT_TRUE(printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, c.least,
                                                  QPageLayout::Point, c.least)));
    const PaperPlacement place = printerPlacement(printer, PageOrigin::None);
    EXPECT_DOUBLE_EQ(place.printableLeft, c.least.left() * 20);
    EXPECT_DOUBLE_EQ(place.printableTop, c.least.top() * 20);

    DisplayList page = paperSheet(place);
    page.text(0, 0, QStringLiteral("TITLE"), TextAlign::Left, 10, 0, "Title");
    QString error;
    ASSERT_TRUE(printPages(printer, {page}, &error)) << error.toStdString();
    const auto words = tvtest::readPdfWords(pdf);
    const tvtest::PdfWord* title = tvtest::findWord(words, QStringLiteral("TITLE"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->xMin, c.least.left() * 20, 30);
    EXPECT_GE(title->yMin, c.least.top() * 20 - 10);
    EXPECT_LT(title->yMin, c.least.top() * 20 + 120);
  }
}

namespace {

// Runs of ink and of paper along the column x of an image.
struct Runs {
  int longestInk = 0, longestGap = 0, inkRuns = 0;
};
Runs runsAlong(const QImage& img, int x, int y0, int y1) {
  Runs r;
  int ink = 0, gap = 0;
  for (int y = y0; y < y1; ++y) {
    if (qGray(img.pixel(x, y)) < 128) {
      if (ink == 0) ++r.inkRuns;
      ++ink;
      gap = 0;
    } else {
      ++gap;
      ink = 0;
    }
    r.longestInk = std::max(r.longestInk, ink);
    r.longestGap = std::max(r.longestGap, gap);
  }
  return r;
}

}  // namespace

TEST(PaperPens, TheGridIsDashedInDeviceUnitsAtEveryResolution) {
  DisplayList frame;
  PrintGraphFrame(frame, rainFrameGrid(GraphTypeDay), 0xFFFFFF);
  for (double dpi : {96.0, 300.0, 600.0, 1200.0}) {
    SCOPED_TRACE(dpi);
    // The grid line at x 1920 between y 960 and 2160, drawn at 'dpi'.
    const double k = dpi / 1440;
    QImage img(40, int(1200 * k) + 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(20 - 1920 * k, 10 - 960 * k);
    paintDisplayList(p, frame, dpi);
    p.end();
    const Runs r = runsAlong(img, 20, 12, img.height() - 12);
    // A dash of 60 twips and a gap of 30: as on the screen, in length.
    EXPECT_NEAR(r.longestInk, kDashTwips * k, 2);
    EXPECT_NEAR(r.longestGap, kDashGapTwips * k, 2);
    EXPECT_GE(r.inkRuns, 10);
  }
}

TEST(PaperPens, TheWindSpeedLinePrintsTwoPrinterDotsWide) {
  const WindGraphData day = windDay(3.0f);
  const DisplayList sheet = windPrintPages(windSource(day, true)).front();
  const auto speed = sheet.tagged("speed");
  ASSERT_FALSE(speed.empty());
  // The flat line at 3 m/s, drawn at 600 dpi: two dots thick.
  DisplayList line;
  for (const DisplayItem* it : speed) line.items.push_back(*it);
  const double k = 600.0 / 1440;
  const double y = speed[100]->y1;
  QImage img(40, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.translate(20 - speed[100]->x1 * k, 30 - y * k);
  paintDisplayList(p, line, 600);
  p.end();
  const Runs r = runsAlong(img, 20, 0, img.height());
  EXPECT_EQ(r.inkRuns, 1);
  EXPECT_LE(r.longestInk, 3);
  EXPECT_GE(r.longestInk, 2);
}

// A screen graph's axis date is wider than its 300-twip label: it shows
// whole, centred on its label. Only the preview keeps its labels inside
// their boxes, where they stand side by side in a table.
TEST(LabelText, ShowsWholeOnTheGraphAndKeepsToItsBoxInThePreview) {
  DisplayList axis;
  axis.label(1200, 100, 300, QStringLiteral("12/01"), TextAlign::Center, 9, "lblDay", 0);
  auto inkOutsideTheBox = [&](bool clipLabels) {
    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintDisplayList(p, axis, 96, clipLabels);
    p.end();
    int outside = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128 && (x < 1200 / 15 - 1 || x > 1500 / 15 + 1)) ++outside;
    return outside;
  };
  EXPECT_GT(inkOutsideTheBox(false), 0) << "the date is cut to its label";
  EXPECT_EQ(inkOutsideTheBox(true), 0);
}
