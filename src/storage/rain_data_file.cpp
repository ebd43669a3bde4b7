#include "storage/rain_data_file.h"

#include <QProgressBar>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/frame.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/seqfile.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/alarm_colors.h"
#include "storage/file_messages.h"
#include "storage/registry.h"
#include "storage/save_range.h"
#include "storage/newest_record.h"
#include "storage/record_append.h"
#include "storage/record_fields.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"

namespace tv {

namespace {

struct Record {
  DateTime date;
  int hour = 0, minute = 0, endMinute = 0;  // 0-23, 0-59, 0-99
  bool period = false;  // the time names a period ("HH:MM-EE"): a wind record
  float v3 = 0, v4 = 0;
  QString item5;
  // The fifth field as the records straight from the bytes give it: a text
  // kept by the reader, with its key (see NameMemo); null for item5 itself.
  const QString* name = nullptr;
  int nameKey = -1;
};

enum class Parse { Ok, Blank, Short, Damaged };

bool digitsAt(QStringView s, int pos, int n) {
  if (pos + n > s.size()) return false;
  for (int i = pos; i < pos + n; ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  return true;
}

int numberAt(QStringView s, int pos, int n) {
  int v = 0;
  for (int i = pos; i < pos + n; ++i) v = v * 10 + (s[i].unicode() - u'0');
  return v;
}

// A value field: empty reads as 0.
bool valueOf(QStringView text, float& out) {
  if (text.trimmed().isEmpty()) {
    out = 0;
    return true;
  }
  auto v = toSingle(text.toString());
  if (!v) return false;
  out = *v;
  return true;
}

// Time field "HH:MM" in every form the readers take (record_fields.h);
// wind records "HH:MM-EE": the end minute as the wind readers read it
// ("-E" too), else from the two characters after the dash when both are
// digits, else 0 (a graph of a wind file shows what it can of a period's
// end).
bool timeOf(QStringView t, Record& r) {
  const qsizetype dash = t.indexOf(u'-');
  const auto f = recordTimeField(dash < 0 ? t : t.first(dash));
  if (!f) return false;
  r.hour = f->hour;
  r.minute = f->minute;
  r.period = dash >= 0;
  r.endMinute = 0;
  if (r.period) {
    if (const auto whole = recordTimeField(t); whole && whole->period) r.endMinute = whole->endMinute;
    else if (digitsAt(t, int(dash) + 1, 2)) r.endMinute = numberAt(t, int(dash) + 1, 2);
  }
  return true;
}

// A record's values as its kind holds them: no gauge gives less than no
// rain, so a rain record of a negative rain is none (skipped and told, as
// any line no reader takes, by every reader alike); a wind record's values
// are read as they stand.
bool valuesHold(const Record& r) { return r.period || !(r.v3 < 0); }

// The records this program writes: "YYYY/MM/DD,HH:MM,v,x,y,z" with plain
// fields. Anything else goes through the general item rules.
Parse parseFast(QStringView s, Record& r, bool& handled) {
  handled = false;
  if (s.size() < 17 || s[4] != u'/' || s[7] != u'/' || s[10] != u',' || s[16] != u',') return Parse::Ok;
  if (!digitsAt(s, 0, 4) || !digitsAt(s, 5, 2) || !digitsAt(s, 8, 2)) return Parse::Ok;
  for (QChar c : s)
    if (c == u'"' || c == u'#' || c == u' ' || c == u'\t') return Parse::Ok;
  QStringView rest = s.mid(17);
  qsizetype c1 = rest.indexOf(u',');
  if (c1 < 0) return Parse::Ok;
  qsizetype c2 = rest.indexOf(u',', c1 + 1);
  if (c2 < 0) return Parse::Ok;
  qsizetype c3 = rest.indexOf(u',', c2 + 1);
  if (c3 < 0) return Parse::Ok;
  handled = true;
  auto d = DateTime::fromParts(numberAt(s, 0, 4), numberAt(s, 5, 2), numberAt(s, 8, 2));
  if (!d) return Parse::Damaged;
  r.date = *d;
  if (!timeOf(s.mid(11, 5), r)) return Parse::Damaged;
  if (!valueOf(rest.left(c1), r.v3) || !valuesHold(r)) return Parse::Damaged;
  if (!valueOf(rest.mid(c1 + 1, c2 - c1 - 1), r.v4)) return Parse::Damaged;
  // Blanks around the item go, as the general item rules drop them.
  r.item5 = rest.mid(c2 + 1, c3 - c2 - 1).trimmed().toString();
  return Parse::Ok;
}

// A record's items: a rain record holds at least the date, the time and the
// rain ("2026/12/12,08:59,1.5", as an operator types it; the program writes
// three empty items after them); a wind record (its time names a period)
// all six. 'wholeForm': only a record with every item of the form the
// program writes is whole (a last line without its line end, which a power
// cut may have cut short).
Parse parseRecord(const QString& line, Record& r, bool wholeForm = false) {
  bool handled = false;
  Parse p = parseFast(line, r, handled);
  if (handled) return p;
  const QVector<SeqItem> items = parseSeqItems(line);
  if (items.isEmpty()) return Parse::Blank;
  // Item 1: a date ("2004/05/01", or a #date# item).
  const SeqItem& i1 = items[0];
  std::optional<DateTime> d;
  if (i1.kind == SeqItem::Date) {
    if (i1.dateValid) d = i1.date.datePart();
  } else {
    d = recordDateField(i1.text);
  }
  if (items.size() < (wholeForm ? 6 : 3)) return Parse::Short;
  // Fewer items than the program writes: the form an operator types, or a
  // spreadsheet saves with its texts quoted ("2026/11/29","18:59",13). An
  // alarm-log record cut short is dated "#...#": no rain record.
  if (items.size() < 6 && (i1.kind == SeqItem::Date || items[1].kind == SeqItem::Date)) return Parse::Short;
  if (!d) return Parse::Damaged;
  r.date = *d;
  if (!timeOf(items[1].text, r)) return Parse::Damaged;
  if (r.period && items.size() < 6) return Parse::Short;
  if (!valueOf(items[2].text, r.v3) || !valuesHold(r)) return Parse::Damaged;
  if (items.size() > 3 && !valueOf(items[3].text, r.v4)) return Parse::Damaged;
  if (items.size() > 4) r.item5 = items[4].text;
  return Parse::Ok;
}

// A line that begins as the records this program writes begin
// ("YYYY/MM/DD,HH:MM"), as far as it goes, with no more fields than a
// record has: the start of a record that a power cut left behind.
bool startsLikeDataRecord(const QString& line) {
  static const QString shape = QStringLiteral("9999/99/99,99:99");
  for (int i = 0; i < line.size() && i < shape.size(); ++i) {
    const QChar want = shape[i];
    const QChar c = line[i];
    if (want == u'9' ? (c < u'0' || c > u'9') : c != want) return false;
  }
  return line.count(u',') <= 5 && !line.contains(u'"');
}

// What a last line without its line end holds: a whole record (every item
// of the program's form), the start of one cut off (a power cut's), or
// anything else. A line with its line end was not cut.
TailKind tailKindOf(const QString& tail) {
  Record rec;
  if (parseRecord(tail, rec, true) == Parse::Ok) return TailKind::Whole;
  return startsLikeDataRecord(tail) ? TailKind::CutOff : TailKind::Other;
}


// "yyyy/MM/dd" of a day.
QString dayText(const DateTime& day) {
  const QDate d = day.date();
  if (d.year() < 1000 || d.year() > 9999) return day.format(QStringLiteral("yyyy/MM/dd"));
  const int y = d.year(), m = d.month(), dd = d.day();
  const char16_t text[10] = {char16_t(u'0' + y / 1000),      char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                             char16_t(u'0' + y % 10),        u'/',                          char16_t(u'0' + m / 10),
                             char16_t(u'0' + m % 10),        u'/',                          char16_t(u'0' + dd / 10),
                             char16_t(u'0' + dd % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

// ---- records straight from the file's bytes ----
// The records this program writes are read without making texts: the date,
// time and value fields are ASCII (a comma byte is never part of a code
// page 932 character). A line this does not take goes through the rules
// above, which give the same result for every line taken here.

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitBytes(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

int numberOf(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The values "d.d" and "dd.d" as the plain decimal reading gives them: the
// digits over ten, rounded to single.
constexpr std::array<float, 1000> tenths = [] {
  std::array<float, 1000> t{};
  for (int k = 0; k < 1000; ++k) t[size_t(k)] = static_cast<float>(static_cast<double>(k) / 10.0);
  return t;
}();

// A value field of the plain form [-]digits[.digits], or empty (0), parsed
// to double and rounded to single as the general rules do. False for any
// other form and for values out of range (the general rules decide those).
inline bool plainValue(const char* s, const char* end, float& out) {
  if (s == end) {
    out = 0;
    return true;
  }
  // The usual wind and rain values "d.d" and "dd.d", from the table.
  const qsizetype n = end - s;
  if (n == 3 && isDigit(s[0]) && s[1] == '.' && isDigit(s[2])) {
    out = tenths[size_t((s[0] - '0') * 10 + (s[2] - '0'))];
    return true;
  }
  if (n == 4 && isDigit(s[0]) && isDigit(s[1]) && s[2] == '.' && isDigit(s[3])) {
    out = tenths[size_t((s[0] - '0') * 100 + (s[1] - '0') * 10 + (s[3] - '0'))];
    return true;
  }
  double d;
  if (!plainDecimal(s, end, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// The first comma in [p, end), or end; eight bytes at a time.
inline const char* commaIn(const char* p, const char* end) {
  constexpr uint64_t ones = 0x0101010101010101ull, commas = ones * uint8_t(','), highs = ones * 0x80u;
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t x = w ^ commas;
    // The lowest byte flagged here is the first comma (a borrow only
    // flags bytes above a zero byte).
    const uint64_t zero = (x - ones) & ~x & highs;
    if (zero) return p + std::countr_zero(zero) / 8;
  }
  while (p < end && *p != ',') ++p;
  return p;
}

// The day of the last date field read: consecutive records share it.
struct DayMemo {
  uint64_t text8 = 0;  // the field's 10 bytes
  uint16_t text2 = 0;
  bool known = false;
  std::optional<DateTime> day;
  int year = 0, month = 0, dayOfMonth = 0;  // the day's parts, when valid
};

// The colour of a one-hour value in the list (RainAlarmColor of the
// 60-minute period). The settings it reads change only while the user
// interface runs: the colours of the values met last are kept until then.
class RainColorMemo {
 public:
  OleColor of(float v) {
    if (progressYieldCount() != yields_) {
      yields_ = progressYieldCount();
      zeroKnown_ = lastKnown_ = false;
    }
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (bits == 0) {  // most hours are dry
      if (!zeroKnown_) zero_ = compute(v), zeroKnown_ = true;
      return zero_;
    }
    if (!lastKnown_ || bits != lastBits_) {
      last_ = compute(v);
      lastBits_ = bits;
      lastKnown_ = true;
    }
    return last_;
  }

 private:
  static OleColor compute(float v) {
    int16_t column = 0;
    return RainAlarmColor(v, column, 60, 1);
  }
  quint64 yields_ = 0;
  bool zeroKnown_ = false, lastKnown_ = false;
  uint32_t lastBits_ = 0;
  OleColor zero_ = 0, last_ = 0;
};

// The texts of the fifth field read so far (the wind direction names):
// each is decoded once and kept while the load lasts; its place is its key
// (RainLoadTarget::WindRecord::nameKey). A name is found by its length and
// first eight bytes, compared as numbers, through a small table of places;
// only longer names compare their bytes too.
struct NameMemo {
  static constexpr int kSize = RainLoadTarget::kWindNameKeys;
  std::array<QByteArray, kSize> bytes;
  std::array<QString, kSize> text;
  std::array<uint64_t, kSize> head{};
  std::array<qsizetype, kSize> size{};
  std::array<int8_t, 64> place;  // by hash of length and head: a place to try first, -1 none
  int count = 0;
  QString spare;  // the text of a name beyond the places
  LineReader* reader = nullptr;  // the file's, which reads its names in its code
  NameMemo() { place.fill(-1); }
  // The first eight bytes of a name (not empty) as a number, the bytes past
  // a shorter name zero. At least eight bytes of its line end with the
  // name: they are read at once.
  static uint64_t headInLine(QByteArrayView b) {
    uint64_t h;
    if (b.size() >= 8) {
      std::memcpy(&h, b.data(), 8);
      return h;
    }
    std::memcpy(&h, b.data() + b.size() - 8, 8);
    const int pad = int(8 * (8 - b.size()));  // the bits of the bytes before the name
    if constexpr (std::endian::native == std::endian::little) return h >> pad;
    else return h & ((uint64_t(1) << (64 - pad)) - 1);
  }
  static size_t hashOf(uint64_t h, qsizetype n) {
    return size_t(((h + uint64_t(n)) * 0x9E3779B97F4A7C15ull) >> 58);
  }
  bool matches(int i, QByteArrayView b, uint64_t h) const {
    return size[size_t(i)] == b.size() && head[size_t(i)] == h && (b.size() <= 8 || bytes[size_t(i)] == b);
  }
  // The text of the name and its key (-1 for a name beyond the places).
  const QString& get(QByteArrayView b, uint64_t h, int& key) {
    const size_t slot = hashOf(h, b.size());
    const int p = place[slot];
    if (p >= 0 && matches(p, b, h)) {
      key = p;
      return text[size_t(p)];
    }
    for (int i = 0; i < count; ++i)
      if (matches(i, b, h)) {
        key = i;
        return text[size_t(i)];
      }
    if (count < kSize) {
      bytes[size_t(count)] = b.toByteArray();
      text[size_t(count)] = textOf(bytes[size_t(count)]);
      head[size_t(count)] = h;
      size[size_t(count)] = b.size();
      if (p < 0) place[slot] = static_cast<int8_t>(count);
      key = count;
      return text[size_t(count++)];
    }
    key = -1;
    spare = textOf(b.toByteArray());
    return spare;
  }
  // A name's text without the blanks around it (a full-width blank, a
  // vertical tab or a form feed among them), as the general item rules read
  // it: the bytes taken here hold no plain blank or tab.
  QString textOf(const QByteArray& b) const { return (reader ? reader->decode(b) : cp932::decode(b)).trimmed(); }
};

// A plain record "YYYY/MM/DD,HH:MM,v,v,item5,..." or, for wind records,
// "YYYY/MM/DD,HH:MM-EE,v,v,item5,..." as this program writes it. False for
// anything else, damaged lines included: the general rules read those.
inline bool parseBytes(QByteArrayView line, Record& r, DayMemo& memo, NameMemo& names) {
  const char* s = line.data();
  const qsizetype n = line.size();
  if (n < 20 || s[4] != '/' || s[7] != '/' || s[10] != ',' || s[13] != ':') return false;
  // The time field: "HH:MM", or "HH:MM-EE" with the end minute.
  int endMinute = 0;
  const char* c0 = s + 16;
  if (*c0 == '-') {
    if (n < 23 || !digitBytes(s + 17, 2) || s[19] != ',') return false;
    endMinute = numberOf(s + 17, 2);
    c0 = s + 19;
  } else if (*c0 != ',') {
    return false;
  }
  if (!digitBytes(s + 11, 2) || !digitBytes(s + 14, 2)) return false;
  const int hour = numberOf(s + 11, 2), minute = numberOf(s + 14, 2);
  if (hour > 23 || minute > 59) return false;
  const char* end = s + n;
  const char* c1 = commaIn(c0 + 1, end);
  if (c1 == end) return false;
  const char* c2 = commaIn(c1 + 1, end);
  if (c2 == end) return false;
  // The fields up to here are digits and separators; the rest may hold no
  // quotes, '#', blanks or tabs.
  const char* c3 = nullptr;
  for (const char* p = c2 + 1; p < end; ++p) {
    const char c = *p;
    if (c == ',') {
      if (!c3) c3 = p;
    } else if (c == '"' || c == '#' || c == ' ' || c == '\t') {
      return false;
    }
  }
  if (!c3) return false;
  r.period = c0 != s + 16;
  if (!plainValue(c0 + 1, c1, r.v3) || !plainValue(c1 + 1, c2, r.v4) || !valuesHold(r)) return false;
  uint64_t text8;
  uint16_t text2;
  std::memcpy(&text8, s, 8);
  std::memcpy(&text2, s + 8, 2);
  // The date field of the day before was all digits where digits belong.
  if (!memo.known || text8 != memo.text8 || text2 != memo.text2) {
    if (!digitBytes(s, 4) || !digitBytes(s + 5, 2) || !digitBytes(s + 8, 2)) return false;
    memo.text8 = text8;
    memo.text2 = text2;
    memo.known = true;
    memo.year = numberOf(s, 4);
    memo.month = numberOf(s + 5, 2);
    memo.dayOfMonth = numberOf(s + 8, 2);
    memo.day = DateTime::fromParts(memo.year, memo.month, memo.dayOfMonth);
  }
  if (!memo.day) return false;
  r.date = *memo.day;
  r.hour = hour;
  r.minute = minute;
  r.endMinute = endMinute;
  if (c3 == c2 + 1) {
    r.name = &r.item5;  // null, as the general rules leave an empty item
    r.nameKey = -1;
  } else {
    // The line holds at least 20 bytes before the name's end.
    const QByteArrayView name(c2 + 1, c3 - c2 - 1);
    r.name = &names.get(name, NameMemo::headInLine(name), r.nameKey);
  }
  return true;
}

// The instant a rain record names: the start of its minute (seconds).
int64_t recordKey(const Record& r) { return r.date.secs() + int64_t(r.hour) * 3600 + int64_t(r.minute) * 60; }

// What the key of a rain record from its bytes keeps from line to line.
struct BytesMemo {
  DayMemo day;
  NameMemo names;
};

// The instant a rain record names, from the line's bytes: the program's own
// form straight from them, any other through the general rules (the same
// result for every line, as dataRecordKey(QString) gives it).
std::optional<int64_t> bytesKey(QByteArrayView line, BytesMemo& memo) {
  Record r;
  if (!parseBytes(line, r, memo.day, memo.names) &&
      parseRecord(cp932::decode(QByteArray::fromRawData(line.data(), line.size())), r) != Parse::Ok)
    return std::nullopt;
  if (r.period) return std::nullopt;
  return recordKey(r);
}

}  // namespace

AppendRules rainDataAppendRules() {
  AppendRules r;
  r.tail = tailKindOf;
  r.orderKey = [](const QString& line) { return dataRecordKey(line); };
  // A whole-file look reads the program's own records from their bytes.
  r.orderKeyOfBytes = [memo = std::make_shared<BytesMemo>()](QByteArrayView line) {
    return bytesKey(line, *memo);
  };
  return r;
}

std::optional<int64_t> dataRecordKey(const QString& line) {
  const auto h = rainHourOf(line);
  if (!h) return std::nullopt;
  return h->minute;
}

std::optional<RainHourOnDisk> rainHourOf(const QString& line) {
  Record r;
  // A wind record (its time names a period) is no rain record.
  if (parseRecord(line, r) != Parse::Ok || r.period) return std::nullopt;
  return RainHourOnDisk{recordKey(r), r.v3};
}

std::vector<RainHourOnDisk> rainHoursOnDisk(const QString& fileName, int64_t from, int64_t until) {
  // Every record of the file within reach, wherever it stands (a line
  // typed out of order, a file sorted newest first).
  QStringList records;
  for (const TailRecord& r : fileRecordsWithin(fileName, rainDataAppendRules(), from - 59, until - 60))
    records << r.text;
  return rainHoursOnDisk(fileName, records, {}, from, until);
}

std::vector<RainHourOnDisk> rainHoursOnDisk(const QString& fileName, const QStringList& fileRecords,
                                            const QStringList& written, int64_t from, int64_t until) {
  // By the start of the record's minute: a minute ends 60 s after it.
  std::map<int64_t, float> hours;
  auto take = [&](const QString& line, bool fileFirst) {
    const auto h = rainHourOf(line);
    if (!h || h->minute + 60 <= from || h->minute + 60 > until) return;
    // Of two records of one minute in the file, the later.
    if (fileFirst) hours.insert_or_assign(h->minute, h->rain);
    else hours.try_emplace(h->minute, h->rain);
  };
  // The file's records, then those written since and those that wait.
  for (const QString& r : fileRecords) take(r, true);
  for (const QString& r : written) take(r, false);
  for (const QString& r : waitingRecords().records(fileName, RecordFile::RainData)) take(r, false);
  std::vector<RainHourOnDisk> out;
  out.reserve(hours.size());
  for (const auto& [minute, rain] : hours) out.push_back({minute, rain});
  return out;
}

QString rainLoadErrorText() { return foreignFileText(); }

QString dataRecord(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                   const QString& t6) {
  return date.format(QStringLiteral("yyyy/MM/dd")) + u',' + t2 + u',' + t3 + u',' + t4 + u',' + t5 + u',' + t6;
}

QString rainHourRecord(const DateTime& date, int hour, int minute, float value) {
  const QString time = Format(hour, QStringLiteral("00")) + u':' + Format(minute, QStringLiteral("00"));
  return dataRecord(date, time, Format(value, QStringLiteral("##0.0")), QString(), QString(), QString());
}

int DataAppendLines(const QString& fileName, const QStringList& records, QStringList* written,
                    std::vector<RecordBehind>* behind) {
  return appendRecordLines(fileName, RecordFile::RainData, records, written, behind);
}

void DataAppend(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                const QString& t6, const QString& fileName) {
  showWriteError(DataAppendLines(fileName, {dataRecord(date, t2, t3, t4, t5, t6)}));
}

int32_t RainDataLoad(const QString& fileName, RainLoadTarget& window, int32_t rows, ListGrid* grid,
                     RainLoadInfo* info, RainOpeningRead* opening) {
  RainLoadInfo local;
  RainLoadInfo& in = info ? *info : local;
  in = RainLoadInfo{};
  FileVars& fv = fileVars();
  setFrameBusy(true);

  const bool wind = window.isWindGraph();
  int32_t row = 0;
  if (wind) {
    row = 1;
    fv.DayTopRow[0] = 1;
  } else if (grid) {
    GridInit(*grid, rows, 6);
    grid->setFormatString(rainHourListFormat());
    grid->leftTwips = 9960;
    grid->topTwips = 600;
    grid->widthTwips = 3325;
    grid->heightTwips = 5680;
  }
  if (grid) grid->visible = false;

  LineReader reader;
  in.otherKind = !wind && window.observes() && recordsOfAnotherKind(fileName, RecordKind::Rain);
  in.error = in.otherKind ? 0 : reader.open(fileName);
  QProgressBar* bar = window.pbrLoad();
  bool stopped = false;
  if (in.error == 0 && !in.otherKind) {
    ProgressBarInit(bar, reader.size() + 1, window.window());
    // Room for every record at once: a record with its line end takes at
    // least 24 bytes.
    if (grid && !wind)
      grid->reserveRows(static_cast<int>(std::min<qint64>(grid->rows() + reader.size() / 24 + 2, 1 << 26)));
    // A wind record with its line end takes at least 28 bytes.
    if (wind) window.reserveRecords(reader.size() / 28 + 2);
    const FileBusyHold busy;
    const FileInUse inUse(fileName);
    QByteArrayView bytes;
    QString line;
    DateTime shownDate;
    bool anyShown = false;
    DateTime prevDate;
    DayMemo memo;
    RainColorMemo colors;
    NameMemo names;
    std::optional<int64_t> above;  // the key of the last rain record read
    names.reader = &reader;
    const bool weather = window.isWeather();
    // The status line names the day being read. It changes on the screen
    // only when the user interface runs, so the text is made and set then.
    ChildWindow* statusWindow = window.window();
    // The list's view hears of the new rows when the user interface may run
    // (before each yield and at the end), not row by row.
    ListGrid::ChangeBatch rowsAdded(wind ? nullptr : grid);
    bool statusDue = false;
    auto showStatus = [&] {
      rowsAdded.flush();
      if (!statusDue) return;
      statusDue = false;
      const QString date = dayText(shownDate);
      StatusTextSet(window.window(), weather ? QStringLiteral("雨量ﾃﾞｰﾀ ") + date + QStringLiteral(" 読み込み中.....")
                                          : date + QStringLiteral(" Loading..."));
    };
    std::function<void()> before;
    if (statusWindow || grid) before = setProgressBeforeYield(showStatus);
    // The wind graph window is closed only while the user interface runs:
    // it is asked again after each time it ran (and before the first line).
    bool askOpen = true;
    quint64 yieldsSeen = 0;
    // What an opening learns besides: each record's key, as the appends
    // read it (the same parse: rainDataAppendRules).
    std::optional<int64_t> maxKey;
    const int64_t clock = opening ? opening->clock.secs() : 0;
    if (opening) {
      opening->whole = false;
      opening->newestBefore.reset();
      opening->records.clear();
    }
    auto note = [&](const Record& r) {
      if (!opening || r.period) return;
      const int64_t k = recordKey(r);
      if (!maxKey || k > *maxKey) maxKey = k;
      if (k <= clock && (!opening->newestBefore || k >= *opening->newestBefore)) opening->newestBefore = k;
      if (k >= opening->recordsFrom) opening->records << reader.decode(bytes);
    };
    bool fullStop = false;  // a graph window took no more
    while (reader.nextBytes(bytes)) {
      ProgressBarSet(bar, reader.position());
      if (!wind || askOpen || progressYieldCount() != yieldsSeen) {
        askOpen = false;
        yieldsSeen = progressYieldCount();
        if (!window.MeaFlag()) {
          stopped = true;
          break;
        }
      }
      Record r;
      Parse p = Parse::Ok;
      const bool plain = parseBytes(bytes, r, memo, names);
      if (!plain) {
        line = reader.decode(bytes);
        p = parseRecord(line, r);
      }
      if (p == Parse::Blank) continue;
      in.anyContent = true;
      // A write of the program's cut short at the end of the file (what a
      // power cut leaves; the next append keeps it aside and cuts it away).
      // A line with its line end was not cut, nor one the program cannot
      // have written so: it is read as any other.
      if (!plain && !reader.lastLineComplete() && tailCutWrite(fileName, rainDataAppendRules(), line, above)) {
        in.leftOut.add(reader.lineNumber());
        break;
      }
      // A direction name whose bytes formed no character in the file's
      // code is told, never shown as another name.
      if (p == Parse::Ok && wind && (r.name ? *r.name : r.item5).contains(QChar(0xFFFD))) p = Parse::Damaged;
      if (p != Parse::Ok) {
        if (in.damagedLines++ == 0) in.firstDamagedLine = reader.lineNumber();
        in.leftOut.add(reader.lineNumber());
        continue;
      }
      note(r);
      ++in.records;
      if (!r.period) above = r.date.secs() + int64_t(r.hour) * 3600 + int64_t(r.minute) * 60;
      fv.LastDate = r.date;
      fv.LastHour = static_cast<int16_t>(r.hour);
      fv.LastMinute = static_cast<int16_t>(r.minute);
      if (wind) {
        if (row > 2 && r.date != prevDate) window.LocalPointSet1(row, r.date);
        prevDate = r.date;
        RainLoadTarget::WindRecord w;
        w.date = r.date;
        w.hour = static_cast<int16_t>(r.hour);
        w.startMinute = static_cast<int16_t>(r.minute);
        w.endMinute = static_cast<int16_t>(r.endMinute);
        w.peak = r.v3;
        w.average = r.v4;
        w.direction = r.name ? r.name : &r.item5;
        w.nameKey = r.name ? r.nameKey : -1;
        bool full = false;
        const int32_t before = row;
        row = window.windRecord(w, row, full);
        // Passed over, or not taken once the graph was full.
        if (row == before || full) in.leftOut.add(reader.lineNumber());
        if (full) {
          fullStop = true;
          break;
        }
      } else if (grid) {
        if (plain)  // the day's parts are at hand
          row = RainGridAdd(row, memo.year, memo.month, memo.dayOfMonth, static_cast<int16_t>(r.hour), r.v3, *grid);
        else
          row = RainGridAdd(row, r.date, static_cast<int16_t>(r.hour), r.v3, *grid);
        grid->setCellBackColor(row, 5, colors.of(r.v3));
      }
      if (!wind && window.dayScrollFull()) {
        fullStop = true;
        break;
      }
      if (statusWindow && (!anyShown || r.date != shownDate)) {
        anyShown = true;
        shownDate = r.date;
        statusDue = true;
      }
    }
    // The lines after a graph window's stop are not held either.
    if (fullStop)
      while (reader.nextBytes(bytes))
        if (!QByteArrayView(bytes).trimmed().isEmpty()) in.leftOut.add(reader.lineNumber());
    if (statusWindow || grid) {
      setProgressBeforeYield(std::move(before));
      showStatus();
    }
    // A read that failed part way is reported as one at open; the records
    // read before it stay.
    if (!stopped && reader.error() != 0) in.error = reader.error();
    if (opening && !stopped && reader.error() == 0 && reader.atEnd()) {
      opening->whole = true;
      rememberRecordsRead(reader, rainDataAppendRules(), maxKey);
    }
  }

  int32_t result = 0;
  const bool open = window.MeaFlag() && !stopped;
  if (open) {
    if (bar) bar->setVisible(false);
    StatusTextSet(window.window(), QString());
    result = row;
  }
  setFrameBusy(false);
  if (open)
    in.message = dataLoadMessage({in.error, in.records, in.damagedLines, in.firstDamagedLine},
                                 wind ? RecordFile::WindData : RecordFile::RainData, fileName);
  if (!in.message.isEmpty()) {
    if (window.observes()) in.messageDue = true;
    else MsgDisp(in.message, MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
  }
  return result;
}

int RainListSave(const QString& fileName, const ListGrid& grid, const std::vector<int32_t>& rows, QProgressBar* bar,
                 ChildWindow* window) {
  // The window stays while its rows are written, even when closed meanwhile.
  const WindowHold hold(window);
  setFrameBusy(true);
  ProgressBarInit(bar, static_cast<qint64>(rows.size()), window);
  QStringList lines;
  for (const int32_t r : rows) {
    ProgressBarStep(bar, 1);
    const QString year = grid.text(r, 1);
    if (year.isEmpty()) break;
    const QString hourCell = grid.text(r, 4);
    auto hour = toInt32(hourCell);
    const QString hourText = hour ? Format(static_cast<long long>(*hour), QStringLiteral("00")) : hourCell;
    lines << year + u'/' + grid.text(r, 2) + u'/' + grid.text(r, 3) + u',' + hourText + QStringLiteral(":59,") +
                 grid.text(r, 5) + QStringLiteral(",,,");
  }
  int e = writeLinesAtomic(fileName, lines);
  if (bar) bar->setVisible(false);
  setFrameBusy(false);
  showWriteError(e);
  return e;
}

int RainListSave(const QString& fileName, const ListGrid& grid, int32_t firstRow, int32_t lastRow, QProgressBar* bar,
                 ChildWindow* window) {
  return RainListSave(fileName, grid, rowSpan(firstRow, lastRow), bar, window);
}

FileKind FileKindChk(const QString& fileName, int* openError) {
  LineReader reader;
  const int error = reader.open(fileName);
  if (openError) *openError = error;
  if (error != 0) return fkUnknown;
  QByteArrayView bytes;
  bool firstLine = true;
  while (reader.nextBytes(bytes)) {
    const RecordLine line = recordLineOf(bytes);
    if (line.text.isEmpty()) continue;  // a blank line
    // A header or error-log file names itself in its first line's first item.
    if (firstLine) {
      firstLine = false;
      const QVector<SeqItem> items = parseSeqItems(line.text);
      const QString first = items.isEmpty() ? QString() : items[0].text;
      if (first == QStringLiteral("ﾍｯﾀﾞ")) return fkHeader;
      if (first == QStringLiteral("ｴﾗｰﾛｸﾞ")) return fkErrLog;
    }
    // The first record decides, read from its own line as the readers
    // read it (lines before it, a header row among them, are passed over).
    switch (line.kind) {
      case RecordKind::Rain: return fkRainData;
      case RecordKind::Wind: return fkAnemoData;
      case RecordKind::AlarmLog: return fkAlarmLog;
      case RecordKind::None: break;
    }
  }
  return fkUnknown;
}

}  // namespace tv
