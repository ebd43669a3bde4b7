// How a list grid keeps its cells: typed cells read back as the texts the
// list routines wrote before, any text written reads back as written, rows
// and columns can be reordered, and the view is told of appended rows.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <limits>

#include "common/list_grid.h"
#include "common/list_grid_view.h"
#include "platform/vbtext.h"
#include "support/files.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::day;

namespace {

class ListGridStoreTest : public tvtest::ProgramTest {};

TEST_F(ListGridStoreTest, TypedCellsShowTheirTexts) {
  ListGrid g;
  g.setCols(8);
  g.setRows(3);
  struct Case {
    const char* name;
    std::function<void(int row, int col)> write;
    QString want;
  } cases[] = {
      {"number", [&](int r, int c) { g.setNumber(r, c, 87600); }, "87600"},
      {"negative number", [&](int r, int c) { g.setNumber(r, c, -5); }, "-5"},
      {"int32 minimum", [&](int r, int c) { g.setNumber(r, c, std::numeric_limits<int32_t>::min()); }, "-2147483648"},
      {"year", [&](int r, int c) { g.setYear(r, c, 2004); }, "2004"},
      {"early year", [&](int r, int c) { g.setYear(r, c, 999); }, "0999"},
      {"two digits", [&](int r, int c) { g.setTwoDigit(r, c, 5); }, "05"},
      {"two digits past 99", [&](int r, int c) { g.setTwoDigit(r, c, 100); }, "100"},
      {"two digits below 0", [&](int r, int c) { g.setTwoDigit(r, c, -1); }, "-1"},
      {"two digits, int16 minimum", [&](int r, int c) { g.setTwoDigit(r, c, -32768); }, "-32768"},
      {"date", [&](int r, int c) { g.setDate(r, c, day(2004, 12, 31)); }, "2004/12/31"},
      {"clock", [&](int r, int c) { g.setClock(r, c, 9 * 60 + 50); }, "09:50"},
      {"value", [&](int r, int c) { g.setValue(r, c, 0.25f); }, "0.3"},
      {"negative zero", [&](int r, int c) { g.setValue(r, c, -0.0f); }, Format(-0.0f, QStringLiteral("##0.0"))},
      {"large value", [&](int r, int c) { g.setValue(r, c, 16777216.0f); }, "16777216.0"},
      {"name", [&](int r, int c) { g.setName(r, c, QStringLiteral("北北東")); }, "北北東"},
  };
  for (const auto& c : cases) {
    g.clear();
    g.setCols(2);
    g.setRows(3);
    c.write(2, 1);
    EXPECT_EQ(g.text(2, 1), c.want) << c.name;
    EXPECT_EQ(g.text(1, 1), QString()) << c.name << ": the other rows stay empty";
    // A second value of the same kind in a column that already has a kind.
    c.write(1, 1);
    EXPECT_EQ(g.text(1, 1), c.want) << c.name;
  }
}

TEST_F(ListGridStoreTest, RowsOfDatesClocksAndNames) {
  // Rows written at once, as the alarm-log reader writes them: each cell
  // shows its text whatever its column held.
  ListGrid g;
  g.setCols(4);
  g.setRows(5);
  const int value = g.nameIndex(QStringLiteral("12.5mm")), kind = g.nameIndex(QStringLiteral("積算"));
  EXPECT_EQ(g.nameIndex(QStringLiteral("12.5mm")), value);
  EXPECT_EQ(g.nameIndex(QString()), -1);
  const int64_t d = day(2004, 5, 1).days();
  using C = ListGrid::Cell;
  const C first[] = {ListGrid::dateCell(d), ListGrid::clockCell(9 * 60 + 5), ListGrid::nameCell(value),
                     ListGrid::nameCell(kind)};
  ASSERT_TRUE(g.setRow(1, 0, first));
  // A clock no clock cell holds, a name in a clock column, an empty name
  // over a name and over a text.
  const C second[] = {ListGrid::dateCell(d + 1), ListGrid::clockCell(25 * 60), ListGrid::nameCell(kind),
                      ListGrid::nameCell(-1)};
  g.setText(2, 3, QStringLiteral("x"));
  ASSERT_TRUE(g.setRow(2, 0, second));
  const C third[] = {ListGrid::dateCell(d), ListGrid::nameCell(g.nameIndex(QStringLiteral("9:5"))),
                     ListGrid::nameCell(value), ListGrid::nameCell(-1)};
  ASSERT_TRUE(g.setRow(3, 0, third));
  const C again[] = {ListGrid::dateCell(d), ListGrid::clockCell(0), ListGrid::nameCell(value), ListGrid::nameCell(-1)};
  ASSERT_TRUE(g.setRow(1, 0, again));
  const QStringList want[] = {{"2004/05/01", "00:00", "12.5mm", ""},
                              {"2004/05/02", "25:00", "積算", ""},
                              {"2004/05/01", "9:5", "12.5mm", ""},
                              {"", "", "", ""}};
  for (int r = 1; r <= 4; ++r) {
    QStringList got;
    for (int c = 0; c < 4; ++c) got << g.text(r, c);
    EXPECT_EQ(got, want[r - 1]) << r;
  }
  EXPECT_EQ(g.colKind(0), CellKind::Date);
  EXPECT_EQ(g.colKind(1), CellKind::Clock);
  EXPECT_EQ(g.colKind(2), CellKind::Name);
  // Sorted rows keep their cells.
  ASSERT_TRUE(g.permuteRows({0, 3, 2, 1, 4}));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("9:5"));
  EXPECT_EQ(g.text(2, 1), QStringLiteral("25:00"));
  EXPECT_EQ(g.text(3, 2), QStringLiteral("12.5mm"));
}

TEST_F(ListGridStoreTest, AnyTextWrittenReadsBack) {
  ListGrid g;
  GridInit(g, 4, 6);
  g.setFormatString(rainHourListFormat());
  RainGridAdd(0, day(2004, 5, 1), 7, 1.5f, g);
  RainGridAdd(1, day(2004, 5, 1), 8, 2.5f, g);
  // Texts over typed cells, an emptied cell, a typed value again.
  g.setText(1, 1, QStringLiteral("999999"));
  g.setText(2, 5, QString());
  g.setText(3, 3, QStringLiteral("x"));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("999999"));
  EXPECT_EQ(g.text(2, 1), QStringLiteral("2004"));
  EXPECT_EQ(g.text(2, 5), QString());
  EXPECT_EQ(g.text(3, 3), QStringLiteral("x"));
  EXPECT_EQ(g.text(0, 1), QStringLiteral("   年   ")) << "titles over typed columns";
  g.setYear(1, 1, 2005);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("2005"));
  // A value of another kind in a typed column is kept as its text.
  g.setValue(1, 1, 12.5f);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("12.5"));
  EXPECT_EQ(g.colKind(1), CellKind::Year);
  // Texts survive growing and shrinking; rows that come back are empty.
  g.setRows(10);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("12.5"));
  g.setRows(3);
  g.setRows(4);
  EXPECT_EQ(g.text(3, 3), QString());
  EXPECT_EQ(g.text(3, 0), QString());
  EXPECT_EQ(g.text(2, 4), QStringLiteral("08"));
}

TEST_F(ListGridStoreTest, ColumnsOfTextsKeepThemAll) {
  // A list written only as texts (the alarm log list) keeps every text.
  ListGrid g;
  GridInit(g, 501, 3);
  for (int r = 1; r <= 500; ++r) {
    g.setText(r, 0, QStringLiteral("2004/05/%1").arg(r));
    g.setText(r, 1, QString::number(r * 7));
  }
  g.setCellBackColor(250, 1, 0x0000FFu);
  for (int r = 1; r <= 500; ++r) {
    ASSERT_EQ(g.text(r, 0), QStringLiteral("2004/05/%1").arg(r));
    ASSERT_EQ(g.text(r, 1), QString::number(r * 7));
    ASSERT_EQ(g.text(r, 2), QString());
  }
  EXPECT_EQ(g.cellBackColor(250, 1), 0x0000FFu);
  EXPECT_EQ(g.cellBackColor(251, 1), ListGrid::kNoColor);
  EXPECT_EQ(g.colKind(0), CellKind::Text);
}

TEST_F(ListGridStoreTest, RowsAndColumnsCanBeReordered) {
  ListGrid g;
  GridInit(g, 2, 6);
  g.setFormatString(rainHourListFormat());
  int32_t n = 0;
  const float rain[] = {3.0f, 1.0f, 2.0f};
  for (int i = 0; i < 3; ++i) n = RainGridAdd(n, day(2004, 5, 1), static_cast<int16_t>(i), rain[i], g);
  g.setCellBackColor(1, 5, 0x0000FFu);
  g.setText(2, 3, QStringLiteral("999999"));
  const uint64_t before = g.layoutChanges();
  // Sorted by rain: rows keep their numbers, texts and colours.
  EXPECT_TRUE(g.permuteRows({0, 2, 3, 1}));
  EXPECT_GT(g.layoutChanges(), before);
  EXPECT_EQ(g.text(1, 0), QStringLiteral("2"));
  EXPECT_EQ(g.text(1, 3), QStringLiteral("999999"));
  EXPECT_EQ(g.text(1, 5), QStringLiteral("1.0"));
  EXPECT_EQ(g.text(3, 5), QStringLiteral("3.0"));
  EXPECT_EQ(g.cellBackColor(3, 5), 0x0000FFu);
  EXPECT_EQ(g.cellBackColor(1, 5), ListGrid::kNoColor);
  EXPECT_EQ(g.text(0, 5), QStringLiteral("1時間雨量"));
  EXPECT_FALSE(g.permuteRows({0, 1, 1, 2})) << "not a permutation";
  EXPECT_FALSE(g.permuteRows({0, 1, 2})) << "too short";
  // Column 5 to the front, then back.
  EXPECT_TRUE(g.moveCol(5, 1));
  EXPECT_EQ(g.text(0, 1), QStringLiteral("1時間雨量"));
  EXPECT_EQ(g.text(1, 1), QStringLiteral("1.0"));
  EXPECT_EQ(g.text(1, 2), QStringLiteral("2004"));
  EXPECT_EQ(g.cellBackColor(3, 1), 0x0000FFu);
  EXPECT_TRUE(g.moveCol(1, 5));
  EXPECT_EQ(g.text(3, 5), QStringLiteral("3.0"));
  EXPECT_EQ(g.text(1, 3), QStringLiteral("999999"));
  // Dropping a column drops its own texts.
  g.setCols(3);
  g.setCols(6);
  EXPECT_EQ(g.text(1, 3), QString());
  EXPECT_EQ(g.text(0, 3), QString());
  EXPECT_EQ(g.text(1, 2), QStringLiteral("05"));
}

TEST_F(ListGridStoreTest, NamesPastTwoBytesOfPlacesKeepEveryCell) {
  // A column of names starts small; names met after the first 65,534 make
  // it take more room, by a row write or a single write, and every cell
  // written before still shows its name (an own text too).
  const int n = 70000;
  struct Case {
    const char* how;
    std::function<void(ListGrid&, int row, const QString&)> write;
  };
  const Case cases[] = {
      {"row", [](ListGrid& g, int r, const QString& t) {
         const ListGrid::Cell cells[] = {ListGrid::nameCell(g.nameIndex(t))};
         g.setRow(r, 0, cells);
       }},
      {"single", [](ListGrid& g, int r, const QString& t) { g.setName(r, 0, t); }},
  };
  for (const Case& c : cases) {
    ListGrid g;
    g.setCols(2);
    g.setRows(n + 1);
    g.setText(2, 0, QStringLiteral("own"));
    for (int r = 3; r <= n; ++r) c.write(g, r, QStringLiteral("n%1").arg(r));
    g.setName(1, 0, QStringLiteral("n1"));
    EXPECT_EQ(g.colKind(0), CellKind::Name) << c.how;
    for (int r : {1, 2, 3, 1000, 65535, 65536, 65537, 65538, n}) {
      const QString want = r == 2 ? QStringLiteral("own") : QStringLiteral("n%1").arg(r);
      EXPECT_EQ(g.text(r, 0), want) << c.how << " row " << r;
    }
    ASSERT_TRUE(g.permuteRows([&] {
      std::vector<int> order(size_t(n) + 1);
      for (int r = 0; r <= n; ++r) order[size_t(r)] = r == 0 ? 0 : n + 1 - r;
      return order;
    }()));
    EXPECT_EQ(g.text(1, 0), QStringLiteral("n%1").arg(n)) << c.how;
    EXPECT_EQ(g.text(n - 1, 0), QStringLiteral("own")) << c.how;
  }
}

TEST_F(ListGridStoreTest, HourlyRowsAreCompact) {
  ListGrid g;
  GridInit(g, 2, 6);
  g.setFormatString(rainHourListFormat());
  const int n = 100000;
  g.reserveRows(n + 2);
  int32_t count = 0;
  for (int i = 0; i < n; ++i) {
    count = RainGridAdd(count, day(1995, 1, 1).addSecs(int64_t(i) * 3600), static_cast<int16_t>(i % 24), 0.5f, g);
    g.setCellBackColor(count, 5, 0xFFFFFFu);
  }
  EXPECT_LE(static_cast<double>(g.storedBytes()) / n, 32.0);
  EXPECT_EQ(g.text(n, 0), QString::number(n));
  // Growing row by row without a reserve stays within twice that.
  ListGrid h;
  GridInit(h, 2, 6);
  count = 0;
  for (int i = 0; i < n; ++i) count = RainGridAdd(count, day(1995, 1, 1), 1, 0.5f, h);
  EXPECT_LE(static_cast<double>(h.storedBytes()) / n, 48.0);
}

TEST_F(ListGridStoreTest, ViewIsToldOfAppendedRowsWithoutAReset) {
  QWidget parent;
  ListGrid g;
  GridInit(g, 2, 6);
  g.setFormatString(rainHourListFormat());
  ListGridView view(g, &parent);
  QAbstractItemModel* m = view.model();
  QSignalSpy resets(m, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(m, &QAbstractItemModel::rowsInserted);
  int32_t n = 0;
  for (int i = 0; i < 50; ++i) {
    n = RainGridAdd(n, day(2004, 5, 1), static_cast<int16_t>(i % 24), 1.0f, g);
    if (i % 10 == 9) QApplication::processEvents();
  }
  QApplication::processEvents();
  EXPECT_EQ(resets.count(), 0);
  EXPECT_GE(inserts.count(), 1);
  EXPECT_EQ(m->rowCount(), 50);
  EXPECT_EQ(m->index(49, 0).data().toString(), QStringLiteral("50"));
  // Fewer rows reload the view.
  g.setRows(10);
  view.sync();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(m->rowCount(), 9);
}

}  // namespace
