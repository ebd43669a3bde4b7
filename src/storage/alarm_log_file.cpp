#include "storage/alarm_log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/list_grid.h"
#include "common/period_list.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/cp932.h"
#include "platform/seqfile.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/record_append.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"

namespace tv {

namespace {

const QString& readErrorText() {
  static const QString t = QStringLiteral("このﾌｧｲﾙは読み込めません。") + QStringLiteral("\r\n") +
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを開く時は [ﾌｧｲﾙ]－[開く] で読み込んでください。");
  return t;
}

QString kindText(int16_t kind) {
  if (kind == 0) return QStringLiteral("積算");
  if (kind == 1) return QStringLiteral("連続");
  return {};
}

QString recordLine(const DateTime& date, const QString& time, const QString& value, const QString& type,
                   const QString& level, const QString& kind) {
  return seqDate(date) + u',' + seqQuoted(time) + u',' + seqQuoted(value) + u',' + seqQuoted(type) + u',' +
         seqQuoted(level) + u',' + seqQuoted(kind);
}

constexpr int kLongestPeriodHours = PeriodList.back() / 60;

// Sort key of an alarm type: "強度" 0, "瞬間" 1, "平均" 2, minute periods
// their minutes, hour periods their hours times 60.
std::optional<int> typeKey(const QString& type) {
  if (type == QStringLiteral("強度")) return 0;
  if (type == QStringLiteral("瞬間")) return 1;
  if (type == QStringLiteral("平均")) return 2;
  if (type == QStringLiteral("1分")) return 1;
  if (type == QStringLiteral("5分")) return 5;
  if (type == QStringLiteral("10分")) return 10;
  if (type == QStringLiteral("30分")) return 30;
  qsizetype h = type.indexOf(u'時');
  if (h <= 0) return std::nullopt;
  auto n = toInt32(type.left(h));
  // Hour periods run from 1 to 96 hours; anything else is no period of the
  // program's (and would overflow as minutes).
  if (!n || *n < 1 || *n > kLongestPeriodHours) return std::nullopt;
  return *n * 60;
}

enum class Line { Ok, Blank, Damaged, Refused };

struct LogRow {
  DateTime date;
  QString time, value, type, level, kind;
  int timeKey = 0, typeKey = 0;
  // In double: the screens write a total of any size (hours typed as huge
  // values add up beyond single precision), and every record they write
  // reads back.
  double valueKey = 0;
};

Line parseLine(const QString& line, LogRow& row) {
  const QVector<SeqItem> items = parseSeqItems(line);
  if (items.isEmpty()) return Line::Blank;
  // A date where the type belongs: a file with fewer fields per record.
  if (items.size() >= 4 && (items[3].kind == SeqItem::Date || items[3].text.startsWith(QStringLiteral("#20"))))
    return Line::Refused;
  if (items.size() < 5) return Line::Damaged;
  const SeqItem& d = items[0];
  std::optional<DateTime> date;
  if (d.kind == SeqItem::Date) {
    if (d.dateValid) date = d.date;
  } else {
    date = DateTime::parse(d.text);
  }
  if (!date) return Line::Damaged;
  row.date = date->datePart();
  row.time = items[1].text;
  row.value = items[2].text;
  row.type = items[3].text;
  row.level = items[4].text;
  row.kind = items.size() > 5 ? items[5].text : QString();
  const qsizetype colon = row.time.indexOf(u':');
  if (colon < 0) return Line::Damaged;
  auto hhmm = toInt32(row.time.left(colon) + row.time.mid(colon + 1, 2));
  if (!hhmm) return Line::Damaged;
  row.timeKey = *hhmm;
  auto v = toDouble(row.value);
  if (!v) return Line::Damaged;
  row.valueKey = *v;
  auto t = typeKey(row.type);
  if (!t) return Line::Damaged;
  row.typeKey = *t;
  return Line::Ok;
}

// The cells of one row, compact: the day and the clock as numbers, the
// texts as places in the grid's table of names (nameIndex), the sort keys
// as whole numbers.
struct RowCells {
  int32_t day = 0;              // columns 0 (its date) and 6
  int minutes = 0;              // column 1, a clock "HH:MM"
  const QString* time = nullptr;  // column 1 instead, a text no clock shows
  int value = -1, type = -1, level = -1, kind = -1;  // columns 2-5
  int valueKey = -1;            // column 8
  int32_t hhmm = 0, typeKey = 0, levelKey = 0, kindKey = 0;  // columns 7, 9, 10, 11
  bool wind = false;            // the unit is "m/s"
};

// The unit of a value by its alarm type: 0 "mm", 1 "mm/h" (強度), 2 "m/s"
// (平均, 瞬間, the wind types).
constexpr int kWindUnit = 2;
int unitOf(const QString& type) {
  if (type == QStringLiteral("強度")) return 1;
  if (type == QStringLiteral("平均") || type == QStringLiteral("瞬間")) return kWindUnit;
  return 0;
}

const QString& unitText(int unit) {
  static const QString units[] = {QStringLiteral("mm"), QStringLiteral("mm/h"), QStringLiteral("m/s")};
  return units[unit];
}

int levelKey(const QString& level) { return level == QStringLiteral("1次") ? 1 : 2; }

int kindKey(const QString& kind) {
  return kind == QStringLiteral("積算") ? 1 : kind == QStringLiteral("連続") ? 2 : 0;
}

// Records as this program writes them (#YYYY-MM-DD#,"HH:MM","12.5","1時間",
// "1次","積算", nothing around the items) are read from their bytes: the
// few texts a log repeats become the grid's names once, found again by
// their bytes. Any other line, or a text these tables do not take, goes
// the general way (decoded, its items read by the sequential-input rules);
// a line read here gives the cells the general way gives it.
class RecordCells {
 public:
  // 'reader' reads the texts in the log's code.
  RecordCells(ListGrid& grid, LineReader& reader) : grid_(grid), reader_(reader) {
    // The tables never move their entries: room for all of them is held.
    types_.reserve(32);
    levels_.reserve(32);
    kinds_.reserve(32);
  }
  // The cells of a record line; false for a line the general way reads.
  bool read(QByteArrayView line, RowCells& out);

 private:
  struct Field {  // a type, level or kind text met, with what it gives
    QByteArray bytes;
    int name = -1;                  // its place among the grid's names
    int key = 0;                    // its sort key
    int unit = 0;                   // types: the unit of the value (unitOf)
  };
  struct Value {
    int key = -1;                   // the sort key's text, as a name
    int shown[3] = {-1, -1, -1};    // the text with the unit, by unit (mm, mm/h, m/s), as names
  };
  // The entry of a type, level or kind, made on its first use; null when
  // it is no text the table takes.
  const Field* field(std::vector<Field>& fields, QByteArrayView bytes, int which);
  ListGrid& grid_;
  LineReader& reader_;
  std::vector<Field> types_, levels_, kinds_;
  QString time_;  // a clock text no clock cell shows (hour above 23 or minute above 59)
  std::unordered_map<uint64_t, Value> values_;
  char day_[10] = {};
  bool haveDay_ = false;
  int32_t dayNumber_ = 0;
};

const RecordCells::Field* RecordCells::field(std::vector<Field>& fields, QByteArrayView bytes, int which) {
  for (const Field& f : fields)
    if (f.bytes.size() == bytes.size() && std::memcmp(f.bytes.constData(), bytes.data(), size_t(bytes.size())) == 0)
      return &f;
  if (fields.size() >= 32) return nullptr;
  bool ok = true;
  Field f;
  const QString text = reader_.decode(bytes, &ok);
  if (!ok) return nullptr;
  if (which == 0) {
    // A date literal where the type belongs refuses the file: the general
    // way tells so.
    if (text.startsWith(QStringLiteral("#20"))) return nullptr;
    const auto key = typeKey(text);
    if (!key) return nullptr;
    f.key = *key;
    f.unit = unitOf(text);
  } else {
    f.key = which == 1 ? levelKey(text) : kindKey(text);
  }
  f.name = grid_.nameIndex(text);
  f.bytes = bytes.toByteArray();
  fields.push_back(std::move(f));
  return &fields.back();
}

bool RecordCells::read(QByteArrayView line, RowCells& out) {
  const char* p = line.data();
  const char* const end = p + line.size();
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // #YYYY-MM-DD#,"
  if (end - p < 15 || p[0] != '#' || p[5] != '-' || p[8] != '-' || p[11] != '#' || p[12] != ',' || p[13] != '"')
    return false;
  for (int k : {1, 2, 3, 4, 6, 7, 9, 10})
    if (!digit(p[k])) return false;
  if (!haveDay_ || std::memcmp(day_, p + 1, 10) != 0) {
    auto num = [&](int from, int n) {
      int v = 0;
      for (int k = 0; k < n; ++k) v = v * 10 + (p[from + k] - '0');
      return v;
    };
    const auto day = DateTime::fromParts(num(1, 4), num(6, 2), num(9, 2));
    if (!day) return false;
    std::memcpy(day_, p + 1, 10);
    haveDay_ = true;
    dayNumber_ = static_cast<int32_t>(day->days());
  }
  p += 14;
  // HH:MM","
  if (end - p < 8 || !digit(p[0]) || !digit(p[1]) || p[2] != ':' || !digit(p[3]) || !digit(p[4]) || p[5] != '"' ||
      p[6] != ',' || p[7] != '"')
    return false;
  const int hh = (p[0] - '0') * 10 + (p[1] - '0'), mm = (p[3] - '0') * 10 + (p[4] - '0');
  out.time = nullptr;
  out.minutes = hh * 60 + mm;
  if (hh > 23 || mm > 59) {
    time_ = QString::fromLatin1(p, 5);
    out.time = &time_;
  }
  out.hhmm = hh * 100 + mm;
  p += 8;
  // The value: digits, perhaps a point and more digits, at most 8 bytes.
  const char* v = p;
  while (p < end && digit(*p)) ++p;
  if (p == v) return false;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    while (p < end && digit(*p)) ++p;
    if (p == fraction) return false;
  }
  const qsizetype valueLength = p - v;
  if (valueLength > 8 || end - p < 3 || p[0] != '"' || p[1] != ',' || p[2] != '"') return false;
  uint64_t valueBytes = 0;
  std::memcpy(&valueBytes, v, size_t(valueLength));
  p += 3;
  // "type","level","kind" up to the line's end.
  QByteArrayView texts[3];
  for (int k = 0; k < 3; ++k) {
    const char* q = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
    if (!q) return false;
    texts[k] = QByteArrayView(p, q - p);
    p = q + 1;
    if (k < 2) {
      if (end - p < 2 || p[0] != ',' || p[1] != '"') return false;
      p += 2;
    }
  }
  if (p != end) return false;
  const Field* type = field(types_, texts[0], 0);
  const Field* level = type ? field(levels_, texts[1], 1) : nullptr;
  const Field* kind = level ? field(kinds_, texts[2], 2) : nullptr;
  if (!kind) return false;
  auto it = values_.find(valueBytes);
  if (it == values_.end()) {
    const auto value = toDouble(QString::fromLatin1(v, valueLength));
    if (!value) return false;
    Value entry;
    entry.key = grid_.nameIndex(numberText(*value));
    it = values_.emplace(valueBytes, entry).first;
  }
  const int u = type->unit;
  int& shown = it->second.shown[u];
  if (shown < 0) shown = grid_.nameIndex(QString::fromLatin1(v, valueLength) + unitText(u));
  out.wind = u == kWindUnit;
  out.day = dayNumber_;
  out.value = shown;
  out.type = type->name;
  out.level = level->name;
  out.kind = kind->name;
  out.valueKey = it->second.key;
  out.typeKey = type->key;
  out.levelKey = level->key;
  out.kindKey = kind->key;
  return true;
}

// A line that begins as the records this program writes begin
// (#YYYY-MM-DD#,"HH:MM", then quoted items), as far as it goes: the start
// of a record that a power cut left behind.
bool startsLikeLogRecord(const QString& line) {
  static const QString shape = QStringLiteral("#9999-99-99#,\"99:99\"");
  int i = 0;
  for (; i < line.size() && i < shape.size(); ++i) {
    const QChar want = shape[i];
    const QChar c = line[i];
    if (want == u'9' ? (c < u'0' || c > u'9') : c != want) return false;
  }
  // The further items: ,"text" each, the last one perhaps cut.
  int items = 2;
  bool inQuotes = false;
  for (; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuotes) {
      if (c == u'"') inQuotes = false;
      continue;
    }
    if (c == u',') {
      if (++items > 6) return false;
      if (i + 1 < line.size() && line[i + 1] != u'"') return false;
      continue;
    }
    if (c == u'"' && i > 0 && line[i - 1] == u',') {
      inQuotes = true;
      continue;
    }
    return false;
  }
  return true;
}


}  // namespace

AppendRules alarmLogAppendRules() {
  AppendRules r;
  r.tail = [](const QString& tail) {
    LogRow row;
    if (parseLine(tail, row) == Line::Ok) return TailKind::Whole;
    return startsLikeLogRecord(tail) ? TailKind::CutOff : TailKind::Other;
  };
  // One close writes several records with the same time, and the wind
  // screens write several in one minute.
  r.orderKey = alarmLogRecordKey;
  r.sameKeyFollows = true;
  return r;
}

QString windLogFormat() {
  return QStringLiteral("^       日付       |^     時間     |^   風速ﾃﾞｰﾀ   |^  警報種類  |^  1次／2次  ");
}

QString alarmLogRecord(const DateTime& date, const QString& time, const QString& value, const QString& type,
                       int16_t level, int16_t kind) {
  return recordLine(date, time, value, type, QString::number(level) + QStringLiteral("次"), kindText(kind));
}

int AlarmLogAppendFile(const QString& file, const QStringList& records, std::vector<RecordBehind>* behind) {
  return appendRecordLines(file, RecordFile::AlarmLog, records, nullptr, behind);
}

int AlarmLogAppend(int16_t logIndex, const QStringList& records) {
  const QString file = logIndex >= 0 && logIndex <= 1 ? vars().LogFile[static_cast<size_t>(logIndex)] : QString();
  return AlarmLogAppendFile(file, records);
}

QString AlarmLogAppender::fileName() const {
  return logIndex_ >= 0 && logIndex_ <= 1 ? vars().LogFile[static_cast<size_t>(logIndex_)] : QString();
}

QStringList AlarmLogAppender::pending() const {
  return waitingRecords().records(fileName(), RecordFile::AlarmLog);
}

int AlarmLogAppender::append(const QStringList& records) {
  // Records that waited for a log named before go to the log named now
  // (writeAfterWaiting follows the named files first).
  return writeAfterWaiting(fileName(), RecordFile::AlarmLog, records);
}

QString alarmLogRecordStamp(const QString& line) {
  LogRow row;
  if (parseLine(line, row) != Line::Ok) return QString();
  return row.date.format(QStringLiteral("yyyy/MM/dd ")) + row.time;
}

std::optional<int16_t> alarmLogRecordLog(const QString& line) {
  LogRow row;
  if (parseLine(line, row) != Line::Ok) return std::nullopt;
  if (row.kind.isEmpty()) return int16_t(1);
  if (kindKey(row.kind) != 0) return int16_t(0);
  return std::nullopt;
}

void AlarmLogWrite(const DateTime& date, const QString& time, const QString& value, const QString& type,
                   int16_t level, int16_t kind, int16_t logIndex) {
  showWriteError(AlarmLogAppend(logIndex, {alarmLogRecord(date, time, value, type, level, kind)}));
}

void AlarmLogTarget::showList(bool shown) { msfLog().visible = shown; }

bool AlarmLogRead(const QString& fileName, AlarmLogTarget& w, AlarmLogReadInfo* info) {
  AlarmLogReadInfo local;
  AlarmLogReadInfo& in = info ? *info : local;
  in = AlarmLogReadInfo{};
  ListGrid& grid = w.msfLog();
  QProgressBar* bar = w.pbrLoad();
  setFrameBusy(true);
  const qint64 n = QFileInfo(fileName).size();
  w.showList(false);
  ProgressBarInit(bar, static_cast<qint64>(std::llround(n / 49.0 + 1)), w.window());
  if (grid.cols() < 12) grid.setCols(12);

  LineReader reader;
  int error = reader.open(fileName);
  bool refused = error != 0;
  // The window closed while the user interface ran: the read ends there,
  // quietly.
  ChildWindow* const window = w.window();
  bool stopped = false;
  int i = 0;
  if (!refused) {
    const FileBusyHold busy;
    const FileInUse inUse(fileName);
    // Room for the records of a log this program wrote (each takes at
    // least 44 bytes); a file of shorter lines makes the room grow.
    grid.reserveRows(static_cast<int>(std::min<qint64>(reader.size() / 44 + 2, 1 << 24)));
    RecordCells records(grid, reader);
    // The texts of a line read the general way.
    QString generalTime;
    QByteArrayView bytes;
    int lineNumber = 0;
    while (reader.nextBytes(bytes)) {
      ++lineNumber;
      ProgressBarStep(bar, 1);
      if (window && window->isClosed()) {
        stopped = true;
        break;
      }
      RowCells cells;
      if (!records.read(bytes, cells)) {
        LogRow row;
        const Line l = parseLine(reader.decode(bytes), row);
        if (l == Line::Blank) continue;
        if (l == Line::Refused) {
          refused = true;
          break;
        }
        if (l == Line::Damaged) {
          // Only a last line without its line end (a record a power cut left
          // unfinished) ends the file quietly; a whole line is damaged.
          if (!(reader.atEnd() && !reader.lastLineComplete()) && ++in.damagedLines == 1)
            in.firstDamagedLine = lineNumber;
          in.leftOut.add(reader.lineNumber());
          continue;
        }
        const int unit = unitOf(row.type);
        cells = RowCells{};
        cells.day = static_cast<int32_t>(row.date.days());
        // The time as a clock when a clock shows it so, else as it is.
        const int h = row.timeKey / 100, m = row.timeKey % 100;
        cells.minutes = h * 60 + m;
        if (row.timeKey < 0 || h > 23 || m > 59 || row.time != ListGrid::clockText(cells.minutes)) {
          generalTime = row.time;
          cells.time = &generalTime;
        }
        cells.value = grid.nameIndex(row.value + unitText(unit));
        cells.type = grid.nameIndex(row.type);
        cells.level = grid.nameIndex(row.level);
        cells.kind = grid.nameIndex(row.kind);
        cells.valueKey = grid.nameIndex(numberText(row.valueKey));
        cells.hhmm = row.timeKey;
        cells.typeKey = row.typeKey;
        cells.levelKey = levelKey(row.level);
        cells.kindKey = kindKey(row.kind);
        cells.wind = unit == kWindUnit;
      }
      if (!in.windTitles && cells.wind) {
        in.windTitles = true;
        grid.setFormatString(windLogFormat());
        grid.setText(0, 5, QString());
        grid.widthTwips -= 30;
      }
      ++i;
      if (i >= grid.rows()) grid.setRows(i + 1);
      const ListGrid::Cell row[] = {
          ListGrid::dateCell(cells.day),          ListGrid::clockCell(cells.time ? 0 : cells.minutes),
          ListGrid::nameCell(cells.value),        ListGrid::nameCell(cells.type),
          ListGrid::nameCell(cells.level),        ListGrid::nameCell(cells.kind),
          ListGrid::numberCell(cells.day),        ListGrid::numberCell(cells.hhmm),
          ListGrid::nameCell(cells.valueKey),     ListGrid::numberCell(cells.typeKey),
          ListGrid::numberCell(cells.levelKey),   ListGrid::numberCell(cells.kindKey)};
      grid.setRow(i, 0, row);
      if (cells.time) grid.setText(i, 1, *cells.time);
    }
    if (reader.error() != 0) refused = true;  // a read that failed part way
  }
  in.records = i;
  if (bar) bar->setVisible(false);
  setFrameBusy(false);
  if (stopped) return true;
  if (!refused && i == 0 && in.damagedLines > 0) refused = true;
  if (refused) {
    MsgDisp(readErrorText(), MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
    return true;
  }
  // The records read stand; the box tells the lines skipped as a data
  // file's load tells them.
  if (in.damagedLines > 0)
    MsgDisp(dataLoadMessage({0, i, in.damagedLines, in.firstDamagedLine}, RecordFile::AlarmLog, fileName),
            MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));

  w.showList(true);
  if (grid.rows() > 32) {
    grid.setRows(i + 1);
    grid.widthTwips = in.windTitles ? 5905 : 5935;
    w.setWindowWidthTwips(6300);
    w.setProgressLeftTwips(2080);
  } else {
    for (int r = i + 1; r <= 31; ++r)
      for (int c = 6; c <= 11; ++c) grid.setText(r, c, QStringLiteral("999999"));
  }
  return false;
}

int AlarmLogSave(const QString& fileName, AlarmLogTarget& w, int32_t firstRow, int32_t lastRow) {
  // The window stays while its rows are written, even when closed meanwhile.
  const WindowHold hold(w.window());
  ListGrid& grid = w.msfLog();
  QProgressBar* bar = w.pbrLoad();
  setFrameBusy(true);
  ProgressBarInit(bar, grid.rows(), w.window());
  int cDate = -1, cTime = -1, cValue = -1, cType = -1, cLevel = -1, cKind = -1;
  for (int c = 0; c <= 5; ++c) {
    const QString t = grid.text(0, c).trimmed();
    if (t == QStringLiteral("日付")) cDate = c;
    else if (t == QStringLiteral("時間")) cTime = c;
    else if (t == QStringLiteral("雨量ﾃﾞｰﾀ") || t == QStringLiteral("風速ﾃﾞｰﾀ")) cValue = c;
    else if (t == QStringLiteral("警報種類")) cType = c;
    else if (t == QStringLiteral("1次／2次")) cLevel = c;
    else if (t == QStringLiteral("積算／連続")) cKind = c;
  }
  auto cell = [&](int r, int c) { return c < 0 ? QString() : grid.text(r, c); };
  QStringList lines;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    ProgressBarStep(bar, 1);
    auto date = DateTime::parse(cell(r, cDate).trimmed());
    if (!date) continue;
    QString value = cell(r, cValue);
    const qsizetype m = value.indexOf(u'm');
    if (m >= 0) value.truncate(m);
    lines << recordLine(date->datePart(), cell(r, cTime), value, cell(r, cType), cell(r, cLevel), cell(r, cKind));
  }
  int e = writeLinesAtomic(fileName, lines);
  if (bar) bar->setVisible(false);
  setFrameBusy(false);
  showWriteError(e);
  return e;
}

std::optional<AlarmLogTime> alarmLogRecordTime(const QString& line) {
  LogRow row;
  if (parseLine(line, row) != Line::Ok) return std::nullopt;
  // "H:MM" or "HH:MM", and the seconds the wind screens write ("5:55:07").
  const QStringList parts = row.time.trimmed().split(u':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  auto number = [](const QString& t, int digitsFrom, int digitsTo, int max) -> std::optional<int> {
    if (t.size() < digitsFrom || t.size() > digitsTo) return std::nullopt;
    int v = 0;
    for (QChar c : t) {
      if (c < u'0' || c > u'9') return std::nullopt;
      v = v * 10 + (c.unicode() - u'0');
    }
    if (v > max) return std::nullopt;
    return v;
  };
  const auto hour = number(parts[0], 1, 2, 23);
  const auto minute = number(parts[1], 2, 2, 59);
  if (!hour || !minute) return std::nullopt;
  const int64_t start = row.date.secs() + int64_t(*hour) * 3600 + int64_t(*minute) * 60;
  if (parts.size() == 2) return AlarmLogTime{start, start + 60};
  const auto second = number(parts[2], 2, 2, 59);
  if (!second) return std::nullopt;
  return AlarmLogTime{start, start + *second};
}

std::optional<int64_t> alarmLogRecordKey(const QString& line) {
  const auto t = alarmLogRecordTime(line);
  if (!t) return std::nullopt;
  return t->minute;
}

}  // namespace tv
