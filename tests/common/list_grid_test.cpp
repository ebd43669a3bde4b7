#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/list_grid_view.h"
#include "common/progress.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::day;

namespace {

class ListGridTest : public tvtest::ProgramTest {};

QStringList rowTexts(const ListGrid& g, int r) {
  QStringList out;
  for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
  return out;
}

TEST_F(ListGridTest, GridInitNumbersTheDataRows) {
  struct Case {
    int rows;
    int numbered;
  } cases[] = {{1, 0}, {2, 1}, {25, 24}, {0, 0}};
  for (const auto& c : cases) {
    ListGrid g;
    g.setRows(3);
    g.setCols(2);
    g.setText(2, 1, QStringLiteral("old"));
    GridInit(g, c.rows, 6);
    EXPECT_EQ(g.rows(), c.rows);
    EXPECT_EQ(g.cols(), 6);
    int numbered = 0;
    for (int r = 1; r < g.rows(); ++r)
      if (g.text(r, 0) == QString::number(r)) ++numbered;
    EXPECT_EQ(numbered, c.numbered) << c.rows;
    EXPECT_EQ(g.text(2, 1), QString()) << "cells start empty";
  }
  ListGrid g;
  GridInit(g, 5, 3);
  EXPECT_EQ(g.look.selectionMode, 1);
  EXPECT_EQ(g.look.scrollBars, 2);
  EXPECT_EQ(g.look.allowUserResizing, 0);
  EXPECT_TRUE(g.look.wordWrap);
}

TEST_F(ListGridTest, CellsOutsideTheGridAreLeftAlone) {
  ListGrid g;
  GridInit(g, 2, 6);
  EXPECT_FALSE(g.setText(2, 0, QStringLiteral("x")));
  EXPECT_FALSE(g.setText(0, 6, QStringLiteral("x")));
  EXPECT_FALSE(g.setText(-1, 0, QStringLiteral("x")));
  EXPECT_EQ(g.text(5, 5), QString());
  EXPECT_EQ(g.cellBackColor(5, 5), ListGrid::kNoColor);
}

TEST_F(ListGridTest, FormatStringSetsTitlesAndAlignment) {
  ListGrid g;
  GridInit(g, 2, 6);
  g.setFormatString(rainHourListFormat());
  EXPECT_EQ(rowTexts(g, 0), (QStringList{" 番号 ", "   年   ", " 月 ", " 日 ", " 時 ", "1時間雨量"}));
  EXPECT_EQ(g.colAlignment(3), 1);
  EXPECT_EQ(g.text(1, 0), QStringLiteral("1"));
}

TEST_F(ListGridTest, RainGridAddWritesAndGrowsTheList) {
  ListGrid g;
  GridInit(g, 2, 6);
  g.widthTwips = 3325;
  int32_t n = RainGridAdd(0, day(2004, 5, 1), 7, 0.0f, g);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(g.rows(), 2) << "row 1 existed: no growth";
  EXPECT_EQ(g.widthTwips, 3325);
  EXPECT_EQ(rowTexts(g, 1), (QStringList{"1", "2004", "05", "01", "07", "0.0"}));
  n = RainGridAdd(n, day(2004, 12, 31), 23, 12.5f, g);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(g.rows(), 3);
  EXPECT_EQ(g.topRow(), 2);
  EXPECT_EQ(g.widthTwips, 3565);
  EXPECT_EQ(rowTexts(g, 2), (QStringList{"2", "2004", "12", "31", "23", "12.5"}));
  n = RainGridAdd(n, day(2005, 1, 1), 0, 150.0f, g);
  EXPECT_EQ(rowTexts(g, 3), (QStringList{"3", "2005", "01", "01", "00", "150.0"}));
  EXPECT_EQ(RainGridAdd(n, day(2005, 1, 1), 1, 0.25f, g), 4);
  EXPECT_EQ(g.text(4, 5), QStringLiteral("0.3"));
}

TEST_F(ListGridTest, RainGridAddGoesOnWhenItsRowCannotBeWritten) {
  // A count far past the rows: the list grows by one row, the cells of the
  // missing row stay unwritten, and the count still advances.
  ListGrid g;
  GridInit(g, 2, 6);
  EXPECT_EQ(RainGridAdd(10, day(2004, 5, 1), 1, 1.0f, g), 11);
  EXPECT_EQ(g.rows(), 3);
  EXPECT_EQ(g.text(2, 1), QString());
}

struct AnemoCase {
  const char* name;
  int16_t model;
  QString previousStart;   // start cell of the row before ("" = header row)
  DateTime date;
  int16_t hour, minute, interval;
  QString wantDate, wantStart, wantEnd;
};

TEST_F(ListGridTest, AnemoGridAddPlacesPeriodsOnTheHourBefore) {
  const AnemoCase cases[] = {
      {"full hour as minute 0", 2, "10:40", day(2004, 5, 1), 11, 0, 10, "2004/05/01", "10:50", "00"},
      {"full hour as minute 60", 2, "10:40", day(2004, 5, 1), 10, 60, 10, "2004/05/01", "10:50", "00"},
      {"inside the hour", 2, "09:40", day(2004, 5, 1), 9, 50, 10, "2004/05/01", "09:40", "50"},
      {"midnight after 23:40", 2, "23:40", day(2004, 5, 2), 0, 0, 10, "2004/05/01", "23:50", "00"},
      {"midnight as the first row", 2, "", day(2004, 5, 2), 0, 0, 10, "2004/05/01", "23:50", "00"},
      {"midnight after a gap", 2, "21:40", day(2004, 5, 2), 0, 0, 10, "2004/05/01", "23:50", "00"},
      {"first row on the hour", 2, "", day(2004, 5, 1), 10, 0, 10, "2004/05/01", "09:50", "00"},
      {"one-minute periods", 1, "10:58", day(2004, 5, 1), 11, 0, 1, "2004/05/01", "10:59", "00"},
      {"first of the year", 2, "", day(2005, 1, 1), 0, 0, 5, "2004/12/31", "23:55", "00"},
  };
  for (const auto& c : cases) {
    app().ModelCode = c.model;
    ListGrid g;
    GridInit(g, 3, c.model % 2 ? 6 : 7);
    g.setFormatString(anemoMeaListFormat(c.model));
    int32_t count = 0;
    if (!c.previousStart.isEmpty()) {
      g.setText(1, 2, c.previousStart);
      count = 1;
    }
    EXPECT_EQ(AnemoGridAdd(count, c.date, c.hour, c.minute, c.interval, 12.34f, 5.0f, QStringLiteral("北"), g),
              count + 1);
    const int r = count + 1;
    EXPECT_EQ(g.text(r, 1), c.wantDate) << c.name;
    EXPECT_EQ(g.text(r, 2), c.wantStart) << c.name;
    EXPECT_EQ(g.text(r, 3), c.wantEnd) << c.name;
    EXPECT_EQ(g.text(r, 4), QStringLiteral("12.3")) << c.name;
    EXPECT_EQ(g.text(r, 5), QStringLiteral("5.0")) << c.name;
    EXPECT_EQ(g.text(r, 6), c.model % 2 ? QString() : QStringLiteral("北")) << c.name;
  }
}

TEST_F(ListGridTest, AnemoGridAddGrowsAndKeepsTheLastEightRowsInView) {
  for (int16_t model : {1, 2}) {
    app().ModelCode = model;
    ListGrid g;
    GridInit(g, 2, model == 1 ? 6 : 7);
    int32_t n = 0;
    for (int i = 0; i < 10; ++i) {
      n = AnemoGridAdd(n, day(2004, 5, 1), 10, static_cast<int16_t>(10 * (i % 6) + 10), 10, 1, 1, QString(), g);
      EXPECT_EQ(g.rows(), n + 1);
      // 8 rows or fewer: no scrolling; from 9 rows the last eight rows show.
      EXPECT_EQ(g.topRow(), g.rows() > 8 ? g.rows() - 8 : 1) << "rows " << g.rows();
    }
    EXPECT_EQ(g.widthTwips, model == 1 ? 4585 : 5400);
    EXPECT_EQ(g.cols(), model == 1 ? 6 : 7);
  }
}

TEST_F(ListGridTest, ProgressBarRoutines) {
  ChildWindow w(WindowKind::Other);
  QProgressBar* bar = w.progressBar();
  w.menus().setChecked(QStringLiteral("mnuViewStatus"), false);
  ProgressBarInit(bar, 0, &w);
  EXPECT_EQ(bar->maximum(), 1);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(bar->isHidden()) << "status bar item unchecked";
  w.menus().setChecked(QStringLiteral("mnuViewStatus"), true);
  ProgressBarInit(bar, 3, &w);
  EXPECT_FALSE(bar->isHidden());
  ProgressBarStep(bar, 1);
  ProgressBarStep(bar, 1);
  EXPECT_EQ(bar->value(), 2);
  ProgressBarSet(bar, 3);  // equal to the maximum: unchanged
  EXPECT_EQ(bar->value(), 2);
  ProgressBarStep(bar, 1);
  EXPECT_EQ(bar->value(), 3);
  ProgressBarStep(bar, 1);  // at the maximum: back to 0
  EXPECT_EQ(bar->value(), 0);
  ProgressBarSet(bar, 1);
  EXPECT_EQ(bar->value(), 1);
  // Without a bar the routines still yield.
  int yields = 0;
  setProgressYield([&] { ++yields; });
  ProgressBarStep(nullptr, 1);
  ProgressBarSet(nullptr, 5);
  EXPECT_EQ(yields, 2);
}

TEST_F(ListGridTest, ProgressRoutinesLetTheEventLoopRun) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  ProgressBarStep(nullptr, 1);
  EXPECT_TRUE(ran);
}

TEST_F(ListGridTest, ViewShowsTitlesRowsAndFollowsChanges) {
  QWidget parent;
  ListGrid g;
  GridInit(g, 2, 6);
  g.setFormatString(rainHourListFormat());
  ListGridView view(g, &parent);
  RainGridAdd(0, day(2004, 5, 1), 7, 1.5f, g);
  g.setCellBackColor(1, 5, 0x0000FFu);
  view.sync();
  QAbstractItemModel* m = view.model();
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("1時間雨量"));
  EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("1.5"));
  EXPECT_EQ(m->index(0, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  RainGridAdd(1, day(2004, 5, 1), 8, 0.0f, g);
  QApplication::processEvents();  // the view catches up once per pass
  EXPECT_EQ(m->rowCount(), 2);
}

// Widths from a format string share the span by the titles' widths; a
// column too narrow for its texts takes room from columns with room to
// spare, the total kept.
TEST_F(ListGridTest, ColumnWidthsFromTitlesAndFittedToTheirTexts) {
  struct Case {
    const char* format;
    int span;
    std::vector<int> widths;
  } cases[] = {
      {"^ab|^abcd", 1000, {400, 600}},              // 2 + 2 and 4 + 2 half-width characters
      {"^日付|^abcd", 1200, {600, 600}},            // full-width characters count two
      {"<a|>b|^c", 100, {33, 34, 33}},              // rounded at the edges, adding up to the span
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(formatColumnWidths(QString::fromUtf8(c.format), c.span), c.widths);
  }

  QTableView view;
  const int digit = view.fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
  const std::vector<int> even{3000, 3000, 3000};
  // Column 0 needs ten digits and more than its share: the others give up
  // room in proportion to what they spare.
  const std::vector<int> fitted = fitColumnWidths(view, even, {{QString(), QStringLiteral("0000000000")}, {}, {}});
  EXPECT_EQ(fitted[0] + fitted[1] + fitted[2], 9000);
  EXPECT_GE(fitted[0], pixelsToTwips(digit));
  EXPECT_NEAR(fitted[1], fitted[2], 1);
  // Wide enough already: unchanged.
  EXPECT_EQ(fitColumnWidths(view, {9000, 600}, {{QString(), QStringLiteral("0")}, {}}), (std::vector<int>{9000, 600}));
  // More texts than room: shared by what each needs.
  const std::vector<int> tight = fitColumnWidths(view, {150, 150}, {{QString(), QStringLiteral("0000000000")},
                                                                   {QString(), QStringLiteral("00000")}});
  EXPECT_EQ(tight[0] + tight[1], 300);
  EXPECT_GT(tight[0], tight[1]);
}

}  // namespace

// A list filled row by row that asks for room before each row (a download
// taking its records one at a time) moves its cells a few times, not once
// a row.
TEST_F(ListGridTest, RoomAskedRowByRowGrowsByHalfAtLeast) {
  ListGrid g;
  g.setCols(8);
  int moves = 0, room = g.capacity();
  for (int next = 1; next <= 100000; ++next) {
    g.reserveRows(next + 1);
    g.setRows(next + 1);
    g.setText(next, 1, QStringLiteral("x"));
    if (g.capacity() != room) ++moves, room = g.capacity();
  }
  EXPECT_LT(moves, 40);
  EXPECT_EQ(g.text(100000, 1), QStringLiteral("x"));
  // A room asked for at once is given as asked.
  ListGrid once;
  once.setCols(2);
  once.reserveRows(5000);
  EXPECT_EQ(once.capacity(), 5000);
}
