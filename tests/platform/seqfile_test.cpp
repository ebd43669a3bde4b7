/*
 * Checks how a line of text splits into plain, quoted and date items, and how dates and strings
 * are written in that form. Table cases pin the splitting, a second test the date values, and the
 * last feeds written items back through the parser, so writer and reader must change together.
 */
#include <gtest/gtest.h>

#include "platform/seqfile.h"
#include "support/printers.h"

using namespace tv;

TEST(SeqItems, ReadsItemsByTheSequentialInputRules) {
  struct Want { SeqItem::Kind kind; const char* text; };
  // A comma promises another item, so "a," gives two, while a blank line gives none. Text between
  // a closing quote and the next comma is dropped, and a # that is never closed stays in a plain
  // item.
  struct Case { const char* line; std::vector<Want> want; } cases[] = {
      {"2024/03/15,01, 0.5 ", {{SeqItem::Plain, "2024/03/15"}, {SeqItem::Plain, "01"}, {SeqItem::Plain, "0.5"}}},
      {R"("雨量,警報" ,#2004-05-01#,"")",
       {{SeqItem::Quoted, "雨量,警報"}, {SeqItem::Date, "2004-05-01"}, {SeqItem::Quoted, ""}}},
      {"a,", {{SeqItem::Plain, "a"}, {SeqItem::Plain, ""}}},
      {",", {{SeqItem::Plain, ""}, {SeqItem::Plain, ""}}},
      {R"("open quote, never closed)", {{SeqItem::Quoted, "open quote, never closed"}}},
      {R"("a"junk,b)", {{SeqItem::Quoted, "a"}, {SeqItem::Plain, "b"}}},
      {"#no end,1", {{SeqItem::Plain, "#no end"}, {SeqItem::Plain, "1"}}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const QVector<SeqItem> items = parseSeqItems(QString::fromUtf8(c.line));
    // Stops here on a wrong count, since the loop indexes items by the expected size.
    ASSERT_EQ(items.size(), qsizetype(c.want.size())) << c.line;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(items[i].kind, c.want[i].kind) << c.line << " item " << i;
      EXPECT_EQ(items[i].text, QString::fromUtf8(c.want[i].text)) << c.line << " item " << i;
    }
  }
}

TEST(SeqItems, DateItemsCarryTheirDateWhenTheyReadAsOne) {
  auto items = parseSeqItems(R"(#2004-05-01 12:34:56#,#2004-02-30#,#12:00:00#)");
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[0].dateValid);
  EXPECT_EQ(items[0].date, *DateTime::fromParts(2004, 5, 1, 12, 34, 56));
  EXPECT_EQ(items[1].kind, SeqItem::Date);
  // 30 February keeps its date kind; only the flag tells that it has no value.
  EXPECT_FALSE(items[1].dateValid);
  EXPECT_EQ(items[2].date, DateTime::fromTime(12, 0, 0));
}

TEST(SeqItems, WritesRecordStyleItemsThatReadBack) {
  const DateTime day = *DateTime::fromParts(2004, 5, 1);
  const DateTime instant = *DateTime::fromParts(2004, 5, 1, 9, 5, 0);
  EXPECT_EQ(seqQuoted(QStringLiteral("警報1")), QStringLiteral("\"警報1\""));
  EXPECT_EQ(seqDate(day), "#2004-05-01#");
  EXPECT_EQ(seqDate(instant), "#2004-05-01 09:05:00#");
  // The comma inside the quotes must not split, so three items come back, not four.
  auto items = parseSeqItems(seqDate(instant) + "," + seqQuoted("a, b") + ",12.5");
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].date, instant);
  EXPECT_EQ(items[1].text, "a, b");
  EXPECT_EQ(items[2].text, "12.5");
}
