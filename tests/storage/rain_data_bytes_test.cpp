// The rain data reader takes plain records from the file's bytes; every
// record must read as the general item rules read it: the same values to
// the bit (parsed to double, then rounded to single), the same damaged
// lines, the same texts.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>

#include "common/list_grid.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/vbtext.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/load_targets.h"

using namespace tv;
using namespace tvtest;

namespace {

// A wind graph window takes every record's values as they are read.
using RecordingTarget = WindGraphRecorder;

class RainDataBytesTest : public ProgramTest {};

TEST_F(RainDataBytesTest, ValuesReadAsTheGeneralRulesReadThem) {
  const char* fields[] = {
      "1.5", "0", "-0.0", "-0.5", "12.34", "0.1", "16777217", "3.4028235e38", "340282350000000000000000000000000000000",
      "340282360000000000000000000000000000001", "1.000000059604644775390625000000001", "+1.5", "1e2", "1.", ".5",
      "-", "1.5abc", "0x10", "inf", "nan", "",
  };
  for (const char* f : fields) {
    const QString field = QString::fromLatin1(f);
    // What the general rules make of the field; a rain of less than none is
    // no record.
    std::optional<float> want = field.isEmpty() ? std::optional<float>(0.0f) : toSingle(field);
    const bool negative = field.startsWith(u'-') && want && *want != 0.0f;
    const QString file = path(QStringLiteral("v.csv"));
    writeBytes(file, "2004/05/01,13:59," + QByteArray(f) + ",2.5,,\r\n");
    RecordingTarget t;
    messages->clear();
    RainLoadInfo info;
    RainDataLoad(file, t, 2, nullptr, &info);
    if (!want || negative) {
      EXPECT_EQ(info.damagedLines, 1) << f;
      EXPECT_TRUE(t.got.empty()) << f;
      continue;
    }
    ASSERT_EQ(t.got.size(), 1u) << f;
    EXPECT_EQ(std::bit_cast<uint32_t>(t.got[0].peak), std::bit_cast<uint32_t>(*want)) << f;
    EXPECT_EQ(t.got[0].average, 2.5f) << f;
  }
}

TEST_F(RainDataBytesTest, RecordsReadAsTheGeneralRulesReadThem) {
  struct Case {
    const char* name;
    QString line;
    bool taken;
    int hour = 0, minute = 0, endMinute = 0;
    QString item5 = {};
  } cases[] = {
      {"plain record", "2004/05/01,13:59,1.5,,,", true, 13, 59},
      {"direction name after the values", "2004/05/01,13:59,1.5,2.0,北北東,0", true, 13, 59, 0, "北北東"},
      {"wind period", "2004/05/02,01:00-10,12.3,5.0,北,0", true, 1, 0, 10, "北"},
      {"wind period to the full hour", "2004/05/02,23:50-00,0.0,0.0,カーム,0", true, 23, 50, 0, "カーム"},
      {"wind period, half-width name", "2004/05/02,23:50-00,0.0,0.0,ｶｰﾑ,0", true, 23, 50, 0, "ｶｰﾑ"},
      // As the wind readers read it (record_fields.h).
      {"wind period, one-digit end", "2004/05/02,01:00-1,12.3,5.0,北,0", true, 1, 0, 1, "北"},
      {"wind period, blank before the name", "2004/05/02,01:00-10,12.3,5.0, 北,0", true, 1, 0, 10, "北"},
      {"wind period, end minute 75", "2004/05/02,01:00-75,12.3,5.0,北,0", true, 1, 0, 75, "北"},
      {"wind period, letters in the end", "2004/05/02,01:00-1x,12.3,5.0,北,0", true, 1, 0, 0, "北"},
      {"wind period, bad value", "2004/05/02,01:00-10,1x,5.0,北,0", false},
      {"wind period, only five fields", "2004/05/02,01:00-10,12.3,5.0,北", false},
      {"hour 24", "2004/05/01,24:59,1.5,,,", false},
      {"minute 60", "2004/05/01,13:60,1.5,,,", false},
      {"impossible date", "2004/02/30,13:59,1.5,,,", false},
      {"letters in the time", "2004/05/01,1a:59,1.5,,,", false},
      {"Japanese in the value", "2004/05/01,13:59,１.5,,,", false},
      // An operator's line: the date, the time and the rain are a record.
      {"only five fields", "2004/05/01,13:59,1.5,,", true, 13, 59},
      {"only date, time and rain", "2004/05/01,13:59,1.5", true, 13, 59},
      {"a time of one digit", "2004/05/01,8:59,1.5", true, 8, 59},
      {"only date and time", "2004/05/01,13:59", false},
      {"an alarm log's date and time, cut short", "#2004-05-01#,\"13:59\",\"1.5\",", false},
  };
  for (const auto& c : cases) {
    const QString file = path(QStringLiteral("r.csv"));
    // The record twice, then a good one: a damaged line is still counted once.
    writeBytes(file, cp932::encode(c.line) + "\r\n" + cp932::encode(c.line) + "\r\n2004/05/03,00:59,0.0,,,\r\n");
    RecordingTarget t;
    messages->clear();
    RainLoadInfo info;
    RainDataLoad(file, t, 2, nullptr, &info);
    ASSERT_EQ(t.got.size(), c.taken ? 3u : 1u) << c.name;
    EXPECT_EQ(info.damagedLines, c.taken ? 0 : 2) << c.name;
    EXPECT_EQ(messages->shown.size(), c.taken ? 0 : 1) << c.name;
    if (!c.taken) continue;
    EXPECT_EQ(t.got[1].hour, c.hour) << c.name;
    EXPECT_EQ(t.got[1].minute, c.minute) << c.name;
    EXPECT_EQ(t.got[1].endMinute, c.endMinute) << c.name;
    EXPECT_EQ(t.got[1].direction, c.item5) << c.name;
  }
}

TEST_F(RainDataBytesTest, ManyDifferentNamesEachReadAsWritten) {
  // More different fifth fields than the reader keeps decoded.
  const QString file = path(QStringLiteral("n.csv"));
  QByteArray bytes;
  QStringList names;
  for (int i = 0; i < 80; ++i) {
    names << QStringLiteral("風%1").arg(i % 40);
    bytes += cp932::encode(QStringLiteral("2004/05/02,%1:%2-%3,1.0,1.0,%4,0\r\n")
                               .arg(i / 60, 2, 10, QChar('0'))
                               .arg(i % 60, 2, 10, QChar('0'))
                               .arg((i + 1) % 60, 2, 10, QChar('0'))
                               .arg(names.back()));
  }
  writeBytes(file, bytes);
  RecordingTarget t;
  RainDataLoad(file, t, 2, nullptr);
  ASSERT_EQ(t.got.size(), 80u);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(t.got[size_t(i)].direction, names[i]) << i;
}

TEST_F(RainDataBytesTest, NamesAlikeInTheirFirstBytesReadApart) {
  // Names of the same first eight bytes (four characters of code page 932),
  // of one length or another, one after the other and back again.
  const QStringList names = {QStringLiteral("北北東東"), QStringLiteral("北北東東北"), QStringLiteral("北北東東南"),
                             QStringLiteral("北北東"),   QStringLiteral("北北東東北北"), QStringLiteral("北"),
                             QStringLiteral("北北"),     QStringLiteral("北北東東南")};
  const QString file = path(QStringLiteral("n.csv"));
  QByteArray bytes;
  QStringList want;
  for (int i = 0; i < 3 * names.size(); ++i) {
    want << names[(i * 5) % names.size()];
    bytes += cp932::encode(QStringLiteral("2004/05/02,00:%1-%2,1.0,1.0,%3,0\r\n")
                               .arg(i, 2, 10, QChar('0'))
                               .arg(i + 1, 2, 10, QChar('0'))
                               .arg(want.back()));
  }
  writeBytes(file, bytes);
  RecordingTarget t;
  RainDataLoad(file, t, 2, nullptr);
  ASSERT_EQ(t.got.size(), size_t(want.size()));
  for (int i = 0; i < want.size(); ++i) EXPECT_EQ(t.got[size_t(i)].direction, want[i]) << i;
}

// A wind graph window as the wind data reader feeds it: every record with
// its name key. It may be closed after a number of steps.
class KeyedTarget : public RecordingTarget {
 public:
  bool MeaFlag() const override { return open; }
  int32_t windRecord(const WindRecord& r, int32_t row, bool& full) override {
    keys.push_back(r.nameKey);
    return RecordingTarget::windRecord(r, row, full);
  }
  std::vector<int> keys;
  bool open = true;
};

QByteArray windLine(const QString& time, const QString& v3, const QString& v4, const QString& name) {
  return cp932::encode(QStringLiteral("2004/05/02,") + time + u',' + v3 + u',' + v4 + u',' + name +
                       QStringLiteral(",0\r\n"));
}

TEST_F(RainDataBytesTest, WindFieldsOfEveryLengthReadAsTheGeneralRulesReadThem) {
  // Each record as written, and with its name quoted (which the general
  // rules read): the same values to the bit and the same names, whatever
  // the lengths of the fields around the commas.
  const QStringList values = {"",    "0",    "7",     "0.0",  "9.9",    "10.0",     "99.9",       "00.5",
                              "5.25", "123.4", "-1.5", "1234567", "12345678.5", "0.000000001", "3.", "1.5x"};
  const QStringList names = {"北",       "北北東", "ｶｰﾑ",   "N",          "NNE",         "不明な風向",
                             "abcdefg",  "abcdefgh", "abcdefghi", "北北東東北北", "ﾃﾞｰﾀ欠測ﾃﾞｰﾀ"};
  QByteArray plain, quoted;
  int n = 0;
  for (const QString& v3 : values)
    for (const QString& v4 : values) {
      const QString& name = names[n % names.size()];
      const QString time = QStringLiteral("%1:%2-%3")
                               .arg(n / 60 % 24, 2, 10, QChar('0'))
                               .arg(n % 60, 2, 10, QChar('0'))
                               .arg((n + 1) % 60, 2, 10, QChar('0'));
      plain += windLine(time, v3, v4, name);
      quoted += windLine(time, v3, v4, u'"' + name + u'"');
      ++n;
    }
  const QString plainFile = path(QStringLiteral("plain.csv")), quotedFile = path(QStringLiteral("quoted.csv"));
  writeBytes(plainFile, plain);
  writeBytes(quotedFile, quoted);
  KeyedTarget fast, general;
  RainLoadInfo fastInfo, generalInfo;
  RainDataLoad(plainFile, fast, 2, nullptr, &fastInfo);
  RainDataLoad(quotedFile, general, 2, nullptr, &generalInfo);
  EXPECT_GT(fastInfo.damagedLines, 0);
  EXPECT_EQ(fastInfo.damagedLines, generalInfo.damagedLines);
  EXPECT_EQ(fastInfo.records, generalInfo.records);
  ASSERT_EQ(fast.got.size(), general.got.size());
  for (size_t i = 0; i < fast.got.size(); ++i) {
    const auto &a = fast.got[i], &b = general.got[i];
    EXPECT_EQ(a.date, b.date) << i;
    EXPECT_EQ(a.hour, b.hour) << i;
    EXPECT_EQ(a.minute, b.minute) << i;
    EXPECT_EQ(a.endMinute, b.endMinute) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.peak), std::bit_cast<uint32_t>(b.peak)) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.average), std::bit_cast<uint32_t>(b.average)) << i;
    EXPECT_EQ(a.direction, b.direction) << i;
  }
}

TEST_F(RainDataBytesTest, BlanksAroundANameGoOnEveryPath) {
  // A name padded with blanks the item rules drop (a full-width blank, a
  // vertical tab, a form feed): read from its bytes, with a value only the
  // item rules read (an exponent), or with a plain blank elsewhere (the
  // general rules), the record gives the bare name.
  const QString name = QStringLiteral("北北東");
  const QString pads[] = {QStringLiteral("\u3000"), QStringLiteral("\v"), QStringLiteral("\f"),
                          QStringLiteral("\u3000\f\v")};
  QByteArray bytes;
  int n = 0;
  for (const QString& pad : pads)
    for (const QString& padded : {pad + name, name + pad, pad + name + pad})
      for (const char* v3 : {"1.0", "1e0", " 1.0"}) {
        bytes += windLine(QStringLiteral("%1:%2-%3")
                              .arg(n / 60, 2, 10, QChar('0'))
                              .arg(n % 60, 2, 10, QChar('0'))
                              .arg((n + 1) % 60, 2, 10, QChar('0')),
                          QString::fromLatin1(v3), QStringLiteral("2.0"), padded);
        ++n;
      }
  const QString file = path(QStringLiteral("padded.csv"));
  writeBytes(file, bytes);
  KeyedTarget t;
  RainLoadInfo info;
  RainDataLoad(file, t, 2, nullptr, &info);
  EXPECT_EQ(info.damagedLines, 0);
  ASSERT_EQ(t.got.size(), size_t(n));
  for (size_t i = 0; i < t.got.size(); ++i) {
    EXPECT_EQ(t.got[i].direction, name) << i;
    EXPECT_EQ(t.got[i].peak, 1.0f) << i;
  }
}

TEST_F(RainDataBytesTest, NameKeysFollowTheNames) {
  // More different names than there are keys, met again and again: one key
  // for one name, none for the names beyond the keys.
  const QString file = path(QStringLiteral("k.csv"));
  QByteArray bytes;
  QStringList want;
  for (int i = 0; i < 200; ++i) {
    want << (i % 5 == 4 ? QString() : QStringLiteral("風向%1").arg(i * 7 % 45));
    bytes += windLine(QStringLiteral("%1:%2-%3")
                          .arg(i / 60, 2, 10, QChar('0'))
                          .arg(i % 60, 2, 10, QChar('0'))
                          .arg((i + 1) % 60, 2, 10, QChar('0')),
                      "1.0", "1.0", want.back());
  }
  writeBytes(file, bytes);
  KeyedTarget t;
  RainDataLoad(file, t, 2, nullptr);
  ASSERT_EQ(t.got.size(), 200u);
  std::map<int, QString> nameOfKey;
  std::set<QString> keyed;
  for (size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(t.got[i].direction, want[int(i)]) << i;
    const int key = t.keys[i];
    EXPECT_GE(key, -1) << i;
    EXPECT_LT(key, RainLoadTarget::kWindNameKeys) << i;
    if (key < 0) continue;
    EXPECT_FALSE(want[int(i)].isEmpty()) << i;
    auto [at, added] = nameOfKey.emplace(key, want[int(i)]);
    EXPECT_EQ(at->second, want[int(i)]) << i;
    keyed.insert(want[int(i)]);
  }
  EXPECT_EQ(nameOfKey.size(), size_t(RainLoadTarget::kWindNameKeys));
  EXPECT_EQ(keyed.size(), size_t(RainLoadTarget::kWindNameKeys));
}

TEST_F(RainDataBytesTest, WindGraphClosedWhileLoadingStopsAtOnce) {
  const QString file = path(QStringLiteral("w.csv"));
  QByteArray bytes;
  for (int i = 0; i < 20; ++i)
    bytes += windLine(QStringLiteral("00:%1-%2").arg(i, 2, 10, QChar('0')).arg(i + 1, 2, 10, QChar('0')), "1.0",
                      "1.0", "北");
  writeBytes(file, bytes);
  for (int closeAt : {1, 5, 20}) {
    KeyedTarget t;
    int steps = 0;
    setProgressYield([&] {
      if (++steps == closeAt) t.open = false;  // the operator closes the window
    });
    messages->clear();
    EXPECT_EQ(RainDataLoad(file, t, 2, nullptr), 0) << closeAt;
    EXPECT_EQ(t.got.size(), size_t(closeAt - 1)) << closeAt;
    EXPECT_TRUE(messages->shown.isEmpty()) << closeAt;
  }
  resetProgressYield();
}

TEST_F(RainDataBytesTest, ConsecutiveRecordsOfOneDayAndTheNextAreDatedRight) {
  const QString file = path(QStringLiteral("d.csv"));
  writeBytes(file,
             "2004/02/28,23:59,1.0,,,\r\n2004/02/29,00:59,1.0,,,\r\n2004/02/29,01:59,1.0,,,\r\n"
             "2004/02/30,00:59,1.0,,,\r\n2004/03/01,00:59,1.0,,,\r\n");
  RecordingTarget t;
  RainLoadInfo info;
  RainDataLoad(file, t, 2, nullptr, &info);
  ASSERT_EQ(t.got.size(), 4u);
  EXPECT_EQ(info.damagedLines, 1);
  EXPECT_EQ(t.got[0].date, *DateTime::fromParts(2004, 2, 28));
  EXPECT_EQ(t.got[1].date, *DateTime::fromParts(2004, 2, 29));
  EXPECT_EQ(t.got[2].date, *DateTime::fromParts(2004, 2, 29));
  EXPECT_EQ(t.got[3].date, *DateTime::fromParts(2004, 3, 1));
}

}  // namespace
