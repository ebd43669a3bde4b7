// Alarm-log list: sort, group, column moves, save in file order, printed
// pages and preview pages.
#include <gtest/gtest.h>

#include <QFile>

#include "graph/alarm_log_list.h"
#include "graph_support.h"
#include "storage/alarm_log_file.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

using namespace tv;

namespace {

class ListTarget : public AlarmLogTarget {
 public:
  explicit ListTarget(ListGrid& g) : g_(g) {}
  ListGrid& msfLog() override { return g_; }
  QProgressBar* pbrLoad() override { return nullptr; }
  ChildWindow* window() override { return nullptr; }

 private:
  ListGrid& g_;
};

}  // namespace

class AlarmLogListTest : public tvtest::ProgramTest {
 protected:
  AlarmLogList list;
  QString file;
  void loadRecords(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
      lines << alarmLogRecord(*DateTime::fromParts(2024, 1, 1 + i / 24), QStringLiteral("%1:00").arg(i % 24, 2, 10, QChar(u'0')),
                              QStringLiteral("1.5"), QStringLiteral("1時間"), 1, 0);
    QFile::remove(path(QStringLiteral("log.csv")));
    vars().LogFile[0] = path(QStringLiteral("log.csv"));
    ASSERT_EQ(AlarmLogAppend(0, lines), 0);
    file = path(QStringLiteral("log.csv"));
    list.grid = ListGrid{};
    LogGridInit(list.grid);
    ListTarget t(list.grid);
    ASSERT_FALSE(AlarmLogRead(file, t));
    list.resetOrder();
  }
  void loadTypes(const QStringList& types) {
    QStringList lines;
    for (int i = 0; i < types.size(); ++i)
      lines << alarmLogRecord(*DateTime::fromParts(2024, 1, 1), QStringLiteral("10:%1").arg(i, 2, 10, QChar(u'0')),
                              QStringLiteral("1.0"), types[i], 1, 0);
    vars().LogFile[0] = path(QStringLiteral("types.csv"));
    QFile::remove(vars().LogFile[0]);
    ASSERT_EQ(AlarmLogAppend(0, lines), 0);
    file = vars().LogFile[0];
    list.grid = ListGrid{};
    LogGridInit(list.grid);
    ListTarget t(list.grid);
    ASSERT_FALSE(AlarmLogRead(file, t));
    list.resetOrder();
  }
};

TEST_F(AlarmLogListTest, SortByTypeOrdersByPeriod) {
  loadTypes({"24時間", "1時間", "30分", "強度", "10分", "1分", "5分"});
  list.selectColumn(3);
  list.sort(true);
  QStringList got;
  for (int r = 1; r <= 7; ++r) got << list.text(r, 3);
  EXPECT_EQ(got, QStringList({"強度", "1分", "5分", "10分", "30分", "1時間", "24時間"}));
  // Blank rows (key 999999) sort last ascending, first descending.
  EXPECT_EQ(list.text(8, 3), QString());
  list.sort(false);   // a second command sorts by the same key column
  EXPECT_EQ(list.text(1, 3), QString());
  EXPECT_EQ(list.text(31, 3), QStringLiteral("強度"));
}

TEST_F(AlarmLogListTest, DraggedColumnThenSaveWritesTheFileOrder) {
  loadTypes({"1時間", "強度", "10分"});
  list.moveColumn(3, 0);   // "警報種類" dragged onto "日付"
  EXPECT_EQ(list.text(0, 0), QStringLiteral("警報種類"));
  EXPECT_EQ(list.text(0, 1), QStringLiteral("日付"));
  list.selectColumn(0);
  list.sort(true);         // sorts by the moved column's key
  EXPECT_EQ(list.text(1, 0), QStringLiteral("強度"));
  ListGrid shown = list.shownGrid();
  ListTarget t(shown);
  const QString out = path(QStringLiteral("saved.csv"));
  ASSERT_EQ(AlarmLogSave(out, t, 1, 3), 0);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("#2024-01-01#,\"10:01\",\"1.0\",")) << bytes.toStdString();
}

TEST_F(AlarmLogListTest, OpenSaveReopenIsByteForByte) {
  loadRecords(40);
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray original = in.readAll();
  ListGrid shown = list.shownGrid();
  ListTarget t(shown);
  const QString out = path(QStringLiteral("copy.csv"));
  ASSERT_EQ(AlarmLogSave(out, t, 1, list.rows() - 1), 0);
  QFile back(out);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), original);
}

TEST_F(AlarmLogListTest, RangeSelectionPutsRowsInOrder) {
  loadRecords(10);
  list.rangeSelect(0);
  EXPECT_EQ(list.SelectionMode, 0);
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(1), int32_t(31)));
  list.Row = 7;
  list.RowSel = 3;
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(3), int32_t(7)));
}

// After 範囲選択 a press starts a block of rows and a drag or a Shift press
// carries it on, also once the release has put the list back into column
// mode; a plain press then selects a column whole again.
TEST_F(AlarmLogListTest, FreeSelectionBlocksByDragAndShift) {
  loadRecords(20);
  list.rangeSelect(0);
  list.press(3, 0, false);
  list.dragTo(10, 0);
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(3), int32_t(10)));
  list.SelectionMode = 2;   // the release
  list.press(12, 1, true);  // Shift: the block runs on
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(3), int32_t(12)));
  EXPECT_EQ(std::make_pair(list.Col, list.ColSel), std::make_pair(0, 1));
  list.dragTo(15, 1);       // column mode: a drag moves a column, not the block
  EXPECT_EQ(list.RowSel, 12);
  list.press(5, 2, false);
  EXPECT_FALSE(list.freeBlock());
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(1), int32_t(31)));
  list.press(8, 3, true);   // Shift on a whole column selects the column
  EXPECT_EQ(list.Col, 3);
  EXPECT_EQ(list.selectedRows(), std::make_pair(int32_t(1), int32_t(31)));
}

TEST_F(AlarmLogListTest, PrintedPagesAndBlocks) {
  struct Case {
    int records;
    size_t pages;
    size_t cellsOnLastPage;
  };
  for (const Case& c : std::vector<Case>{{63, 1, 63}, {128, 2, 0}, {129, 2, 1}}) {
    loadRecords(c.records);
    const auto pages = alarmLogPrintPages(list, QStringLiteral("log"));
    ASSERT_EQ(pages.size(), c.pages) << c.records;
    const DisplayList& last = pages.back();
    EXPECT_EQ(last.tagged("cell").size(), c.cellsOnLastPage * 6) << c.records;
    EXPECT_EQ(last.find("Page")->text, QStringLiteral("Page %1").arg(c.pages));
    EXPECT_EQ(last.find("Page")->x1, 11200);
  }
  // 129 records: row 129 on the left block of page 2, line 0.
  const auto pages = alarmLogPrintPages(list, QStringLiteral("log"));
  const DisplayItem* cell = pages[1].find("cell", 129);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->y1, 720);
  EXPECT_LT(cell->x1, 5800);
}

TEST_F(AlarmLogListTest, GroupingByTheFirstColumnBreaksBlocks) {
  loadRecords(24 * 3);   // three days
  list.groupSet(0);
  const auto pages = alarmLogPrintPages(list, QStringLiteral("log"));
  ASSERT_EQ(pages.size(), 2u);   // day 1 left, day 2 right, day 3 on page 2
  // The date is printed on the first line of each block only.
  int dates = 0;
  for (const DisplayItem* it : pages[0].tagged("cell"))
    if (it->text.startsWith(QStringLiteral("2024/01/"))) ++dates;
  EXPECT_EQ(dates, 2);
  const DisplayItem* day2 = pages[0].find("cell", 25);
  ASSERT_NE(day2, nullptr);
  EXPECT_EQ(day2->y1, 720);
  EXPECT_GE(day2->x1, 5800);
}

TEST_F(AlarmLogListTest, PreviewPagesMatchThePrintAndPassPage100) {
  loadRecords(200);
  AlarmLogPreview p(list);
  p.start(QStringLiteral("cap"));
  EXPECT_TRUE(p.nextEnabled);
  EXPECT_FALSE(p.frontEnabled);
  EXPECT_EQ(p.blocks[1].cells[64][0], list.text(128, 0));
  p.next(QStringLiteral("cap"));
  EXPECT_EQ(p.LogPageTop[2], 129);
  EXPECT_FALSE(p.nextEnabled);
  EXPECT_EQ(p.lblPage, QStringLiteral("Page 2"));
  p.front(QStringLiteral("cap"));
  EXPECT_FALSE(p.frontEnabled);

  loadRecords(2);
  list.groupSet(0);
  // Every record its own day beyond page 100: 2 blocks a page.
  ListGrid& g = list.grid;
  g.setRows(260);
  for (int r = 1; r < 260; ++r) g.setText(r, 0, QString::number(r));
  list.resetOrder();
  list.groupSet(0);
  AlarmLogPreview q(list);
  q.start(QStringLiteral("cap"));
  while (q.nextEnabled) q.next(QStringLiteral("cap"));
  EXPECT_EQ(q.PageNo, 129);   // the last row never starts a block of its own
  EXPECT_GT(q.LogPageTop.size(), 101u);
}
