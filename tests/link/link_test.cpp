// The line protocol's pieces: command bytes, the splitting of the incoming
// stream into records and lines, and the reading of each reply layout.
#include <gtest/gtest.h>

#include "common/msgbox.h"
#include "link/link.h"
#include "support/fixture.h"

using namespace tv;
using namespace tv::link;

namespace {

// Tests the protocol's pieces without a port: text goes in, and frames or parsed values come out.
// This helper plays the reading side of an exchange: it appends one chunk, then takes frames until
// none is complete, so a read holding several frames yields them all and a partial one waits for
// the next chunk. Frame texts keep their delimiter, and the optional list tells for each frame
// whether it was a line. The parsers return an empty result for any text that breaks their layout,
// which the lists of bad replies check.
QList<QByteArray> feed(Framer& f, const QList<QByteArray>& chunks, QList<bool>* lines = nullptr) {
  QList<QByteArray> out;
  for (const QByteArray& c : chunks) {
    f.append(c);
    while (f.hasFrame()) {
      Frame fr = f.take();
      out << fr.text;
      if (lines) *lines << fr.line;
    }
  }
  return out;
}

TEST(LinkCommands, CommandParameterAndCr) {
  EXPECT_EQ(commandBytes(RainDataCmd), QByteArray("R0\r"));
  // The comma belongs to the command itself and passes unchanged.
  EXPECT_EQ(commandBytes(TimeReadZ0Cmd), QByteArray("Z0,T\r"));
  EXPECT_EQ(commandBytes(HeaderCmd + '2'), QByteArray("H2\r"));
  auto from = DateTime::fromParts(2024, 3, 1, 9, 5).value();
  auto to = DateTime::fromParts(2024, 3, 15, 23, 50).value();
  // Days are written as yymmdd, so 1 March 2024 becomes 240301; the minute form below adds hhmm,
  // giving 2403010905. The two ends are joined by a comma.
  EXPECT_EQ(commandBytes(RainRangeCmdG, rangeParameter(dayText(from), dayText(to))), QByteArray("G240301,240315\r"));
  EXPECT_EQ(commandBytes(AnemoRangeCmd, rangeParameter(minuteText(from), minuteText(to))),
            QByteArray("C2403010905,2403152350\r"));
}

TEST(LinkFramer, SplitsAtEveryDelimiterWhateverTheReads) {
  struct Case {
    const char* name;
    QList<QByteArray> chunks;
    QList<QByteArray> frames;
  } cases[] = {
      {"two records in one read", {"0123,0045,"}, {"0123,", "0045,"}},
      {"record over three reads", {"01", "2", "3,"}, {"0123,"}},
      {"records and closing line together", {"0123,0045,\r"}, {"0123,", "0045,", "\r"}},
      {"closing line holds a record", {"0123,00", "45\r"}, {"0123,", "0045\r"}},
      {"delimiters alone", {",\r,"}, {",", "\r", ","}},
      {"nothing complete yet", {"0123"}, {}},
  };
  for (const auto& c : cases) {
    // A fresh framer for each case, since an incomplete rest such as "0123" would run into the
    // next one.
    Framer f;
    EXPECT_EQ(feed(f, c.chunks), c.frames) << c.name;
  }
}

TEST(LinkFramer, SingleLineExchangesKeepCommasInTheLine) {
  Framer f(Framer::LinesOnly);
  QList<bool> lines;
  // With LinesOnly the comma is ordinary text, so only the CR ends the frame and the two chunks
  // become one line.
  EXPECT_EQ(feed(f, {"24,03", "15\r"}, &lines), QList<QByteArray>{"24,0315\r"});
  EXPECT_EQ(lines, QList<bool>{true});
}

TEST(LinkFramer, EndlessBytesWithoutDelimiterOverflowAndKeepNothing) {
  Framer f(Framer::RecordsAndLines, 16);
  // Exactly 16 bytes still fit; the 17th overflows and discards what was held.
  f.append(QByteArray(16, 'x'));
  EXPECT_FALSE(f.overflowed());
  f.append("x");
  EXPECT_TRUE(f.overflowed());
  EXPECT_TRUE(f.pending().isEmpty());
  // After an overflow even a delimiter gives no frame, otherwise the tail of the garbage would
  // pass for a record. Only clear() makes the framer take data again.
  f.append(QByteArray(1000, 'y') + ",");
  EXPECT_FALSE(f.hasFrame());
  EXPECT_TRUE(f.pending().isEmpty());
  f.clear();
  f.append("ok,");
  EXPECT_TRUE(f.hasFrame());
}

TEST(LinkFields, StrictReading) {
  // Positions count from 1: two digits from position 3 of "240315" are "03". A blank among the
  // digits is refused, not skipped.
  EXPECT_EQ(digits("240315", 3, 2), 3);
  EXPECT_FALSE(digits("24 315", 3, 2));
  EXPECT_FALSE(digits("2403", 3, 4));   // past the end
  EXPECT_EQ(number(" 012.5 ", 1, 7), 12.5);
  EXPECT_EQ(number("  -3", 1, 4), -3);
  // Blanks around a number are allowed, but a field needs at least one digit, and exponents and
  // hex, which general conversions such as strtod accept, are refused.
  for (const char* bad : {"  . ", "1.2.", "1e5 ", "    ", "0x10", "+-1 "}) EXPECT_FALSE(number(bad, 1, 4)) << bad;
  EXPECT_EQ(dateField("240229", 1), DateTime::fromParts(2024, 2, 29));
  // 2023 is no leap year, so the day must be checked against the calendar and not just against 31.
  EXPECT_FALSE(dateField("230229", 1));
  EXPECT_FALSE(dateField("2403", 1));
  // The result is in seconds since midnight: 23 * 3600 + 59 * 60 + 59 = 86399. The last argument
  // says that seconds are part of the field.
  EXPECT_EQ(timeField("x235959", 2, true), 86399);
  EXPECT_FALSE(timeField("2400", 1, false));
  EXPECT_EQ(shownText("0123,"), "0123");
  EXPECT_EQ(shownText("abc\r"), "abc");
}

TEST(LinkReplies, RainLayout) {
  auto r = parseRainReply("240315 0930 0012 012.5 0002.5\r");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date, DateTime::fromParts(2024, 3, 15));
  EXPECT_EQ(r->hour, 9);
  EXPECT_EQ(r->minute, 30);
  EXPECT_EQ(r->intensity, 12);
  EXPECT_FLOAT_EQ(r->rain1, 12.5f);
  EXPECT_FLOAT_EQ(r->rain2, 2.5f);
  // In turn: a letter among digits, the last field absent, an empty line, month 13 and minute 70.
  for (const char* bad : {"240315 0930 00x2 012.5 0002.5\r", "240315 0930 0012 012.5\r", "\r",
                          "241315 0930 0012 012.5 0002.5\r", "240315 0970 0012 012.5 0002.5\r"})
    EXPECT_FALSE(parseRainReply(bad)) << bad;
}

TEST(LinkReplies, ClockLayout) {
  EXPECT_EQ(parseClockReply("240315 093007\r"), DateTime::fromParts(2024, 3, 15, 9, 30, 7));
  // In turn: second 60, no seconds, no blank between date and time, and letters in the date.
  for (const char* bad : {"240315 093060\r", "240315 0930\r", "24031509300\r", "abcdef 093007\r"})
    EXPECT_FALSE(parseClockReply(bad)) << bad;
}

TEST(LinkReplies, WindLayouts) {
  // The fields follow without separators: date 240315, hour 09, start minute 50, end minute 00,
  // peak 0123, average 0045, direction 12.
  auto ave = parseAnemoAveReply("2403150950000123004512\r");
  ASSERT_TRUE(ave);
  EXPECT_EQ(ave->hour, 9);
  EXPECT_EQ(ave->startMinute, 50);
  EXPECT_EQ(ave->endMinute, 0);
  // The period runs over the full hour, so from minute 50 to minute 0 is 10 minutes, not -50.
  EXPECT_EQ(ave->periodMinutes(), 10);
  EXPECT_EQ(ave->peak10, 123);
  EXPECT_EQ(ave->average10, 45);
  EXPECT_EQ(ave->dirCode, 12);
  // The length constants include the closing CR: 22 digits and the CR make 23 here.
  EXPECT_EQ(QByteArray("2403150950000123004512\r").size(), kAnemoAveReplyLength);
  EXPECT_FALSE(parseAnemoAveReply("2403150950000123004517\r"));   // no direction 17
  EXPECT_FALSE(parseAnemoAveReply("24031509500001230045\r"));

  auto peak = parseAnemoPeakReply("0123 05\r");
  ASSERT_TRUE(peak);
  EXPECT_EQ(peak->speed10, 123);
  EXPECT_EQ(peak->dirCode, 5);
  EXPECT_EQ(QByteArray("0123 05\r").size(), kAnemoPeakReplyLength);
  EXPECT_FALSE(parseAnemoPeakReply("01.3 05\r"));

  auto rec = parseAnemoLogRecord("24031509501000230011080003,");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->date, DateTime::fromParts(2024, 3, 15));
  EXPECT_EQ(rec->hour, 9);
  EXPECT_EQ(rec->endMinute, 10);
  EXPECT_EQ(rec->peak10, 23);
  EXPECT_EQ(rec->average10, 11);
  EXPECT_EQ(rec->dirCode, 8);
  EXPECT_FALSE(parseAnemoLogRecord("24031509501000230011"));
  // The digits after the direction may be cut short, but the record must reach through the
  // direction: the one above, which stops before it, is refused.
  EXPECT_TRUE(parseAnemoLogRecord("240315095010002300110800"));
  EXPECT_FALSE(parseAnemoLogRecord("24031509501000230011x8"));

  EXPECT_EQ(parsePeakRecord("0123"), 123);
  EXPECT_EQ(parsePeakRecord("0045,"), 45);
  // A peak record is four plain digits; a sign is refused even though the width is right.
  EXPECT_FALSE(parsePeakRecord("-012"));
  EXPECT_FALSE(parsePeakRecord("12"));
}

TEST(LinkReplies, ModelId) {
  auto id = parseModelIdReply("530AB12345XYZ\r");
  ASSERT_TRUE(id);
  // The first three characters give the model and the next seven the serial number. "XYZ" after
  // them is ignored, and replyText holds just those ten characters in lower case.
  EXPECT_EQ(id->model, "QM-530");
  EXPECT_EQ(id->serial, "AB12345");
  EXPECT_EQ(id->replyText, "530ab12345");
  EXPECT_FALSE(parseModelIdReply("5X0AB12345\r"));
}

// Uses the program fixture for its system and messages objects, which record clock settings and
// boxes and can be told to refuse.
class ComputerClockTest : public tvtest::ProgramTest {};

// The clock is set through the seam; the first refusal of a line goes to
// the line's messages (never a box of its own), later ones pass silently.
TEST_F(ComputerClockTest, SetThroughTheSeamAndTheFirstRefusalIsToldThroughTheLine) {
  QStringList told;
  // This callback is the line's message channel; title and text are joined with a bar so that one
  // check covers both.
  ComputerClock clock([&](const QString& text, int style, const QString& title) {
    EXPECT_EQ(style, MsgIconWarn);
    told << title + u'|' + text;
  });
  auto t = DateTime::fromParts(2024, 3, 15, 9, 30, 7).value();
  EXPECT_TRUE(clock.set(t, "観測ｲﾆｼｬﾗｲｽﾞ"));
  EXPECT_EQ(system->clockSets, QVector<DateTime>{t});
  // A reply that cannot be read must neither set the clock nor be reported; the single message
  // counted at the end confirms the latter.
  clock.setFromReply("2403X5 093007\r", "雨量観測");   // no time: left alone
  EXPECT_EQ(system->clockSets.size(), 1);

  system->refuseClock = true;
  EXPECT_FALSE(clock.set(t, "観測ｲﾆｼｬﾗｲｽﾞ"));
  // This reply is readable, so the clock is tried and refused again. The one message told carries
  // the title of the first refusal, not this one.
  clock.setFromReply("240315 103007\r", "雨量観測");
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("観測ｲﾆｼｬﾗｲｽﾞ|ﾊﾟｿｺﾝの時刻を設定できませんでした。")) << told[0].toStdString();
  EXPECT_TRUE(messages->shown.isEmpty());
}

}  // namespace
