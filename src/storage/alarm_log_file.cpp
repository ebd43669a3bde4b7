#include "storage/alarm_log_file.h"

#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/frame.h"
#include "common/list_grid.h"
#include "common/period_list.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/seqfile.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"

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
  float valueKey = 0;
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
  auto v = toSingle(row.value);
  if (!v) return Line::Damaged;
  row.valueKey = *v;
  auto t = typeKey(row.type);
  if (!t) return Line::Damaged;
  row.typeKey = *t;
  return Line::Ok;
}

// Texts kept once: a text equal to one already kept is replaced by it.
struct TextPool {
  std::vector<QString> texts;
  TextPool() { texts.reserve(32); }
  const QString& get(const QString& s) {
    for (const QString& t : texts)
      if (t == s) return t;
    if (texts.size() < 32) {
      texts.push_back(s);
      return texts.back();
    }
    return s;
  }
};

// A line that begins as the records this program writes begin
// (#YYYY-MM-DD#,"HH:MM", then quoted items), as far as it goes: the start
// of a record that a power cut left behind.
bool startsLikeRecord(const QString& line) {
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

AppendRules alarmLogRules() {
  AppendRules r;
  r.tail = [](const QString& tail) {
    LogRow row;
    if (parseLine(tail, row) == Line::Ok) return TailKind::Whole;
    return startsLikeRecord(tail) ? TailKind::CutOff : TailKind::Other;
  };
  // No order rule: one close writes several records with the same time.
  return r;
}

}  // namespace

QString windLogFormat() {
  return QStringLiteral("^       日付       |^     時間     |^   風速ﾃﾞｰﾀ   |^  警報種類  |^  1次／2次  ");
}

QString alarmLogRecord(const DateTime& date, const QString& time, const QString& value, const QString& type,
                       int16_t level, int16_t kind) {
  return recordLine(date, time, value, type, QString::number(level) + QStringLiteral("次"), kindText(kind));
}

int AlarmLogAppend(int16_t logIndex, const QStringList& records) {
  if (records.isEmpty()) return 0;
  const QString file = logIndex >= 0 && logIndex <= 1 ? vars().LogFile[static_cast<size_t>(logIndex)] : QString();
  setFrameBusy(true);
  int e = appendLines(file, records, alarmLogRules());
  setFrameBusy(false);
  return e;
}

void AlarmLogWrite(const DateTime& date, const QString& time, const QString& value, const QString& type,
                   int16_t level, int16_t kind, int16_t logIndex) {
  showWriteError(AlarmLogAppend(logIndex, {alarmLogRecord(date, time, value, type, level, kind)}));
}

bool AlarmLogRead(const QString& fileName, AlarmLogTarget& w, AlarmLogReadInfo* info) {
  AlarmLogReadInfo local;
  AlarmLogReadInfo& in = info ? *info : local;
  in = AlarmLogReadInfo{};
  ListGrid& grid = w.msfLog();
  QProgressBar* bar = w.pbrLoad();
  setFrameBusy(true);
  const qint64 n = QFileInfo(fileName).size();
  grid.visible = false;
  ProgressBarInit(bar, static_cast<qint64>(std::llround(n / 49.0 + 1)), w.window());
  if (grid.cols() < 12) grid.setCols(12);

  LineReader reader;
  int error = reader.open(fileName);
  bool refused = error != 0;
  int i = 0;
  if (!refused) {
    fileVars().FileBusy = -1;
    // Room for every record at once (a record takes at least 30 bytes).
    grid.reserveRows(static_cast<int>(std::min<qint64>(reader.size() / 30 + 2, 1 << 24)));
    // The few texts that repeat from record to record are kept once.
    TextPool pool;
    DateTime lastDay;
    QString lastDayText, lastDayNumber;
    QString text;
    while (reader.next(text)) {
      ProgressBarStep(bar, 1);
      LogRow row;
      const Line l = parseLine(text, row);
      if (l == Line::Blank) continue;
      if (l == Line::Refused) {
        refused = true;
        break;
      }
      if (l == Line::Damaged) {
        // Only a last line without its line end (a record a power cut left
        // unfinished) ends the file quietly; a whole line is damaged.
        if (!(reader.atEnd() && !reader.lastLineComplete())) ++in.damagedLines;
        continue;
      }
      const QString unit = row.type == QStringLiteral("強度")                                ? QStringLiteral("mm/h")
                           : row.type == QStringLiteral("平均") || row.type == QStringLiteral("瞬間") ? QStringLiteral("m/s")
                                                                                              : QStringLiteral("mm");
      if (!in.windTitles && unit == QStringLiteral("m/s")) {
        in.windTitles = true;
        grid.setFormatString(windLogFormat());
        grid.setText(0, 5, QString());
        grid.widthTwips -= 30;
      }
      ++i;
      if (i >= grid.rows()) grid.setRows(i + 1);
      if (i == 1 || row.date != lastDay) {
        lastDay = row.date;
        lastDayText = row.date.format(QStringLiteral("yyyy/MM/dd"));
        lastDayNumber = QString::number(row.date.days());
      }
      grid.setText(i, 0, lastDayText);
      grid.setText(i, 1, row.time);
      grid.setText(i, 2, row.value + unit);
      grid.setText(i, 3, pool.get(row.type));
      grid.setText(i, 4, pool.get(row.level));
      grid.setText(i, 5, pool.get(row.kind));
      grid.setText(i, 6, lastDayNumber);
      grid.setText(i, 7, QString::number(row.timeKey));
      grid.setText(i, 8, numberText(row.valueKey));
      grid.setText(i, 9, pool.get(QString::number(row.typeKey)));
      grid.setText(i, 10, row.level == QStringLiteral("1次") ? QStringLiteral("1") : QStringLiteral("2"));
      grid.setText(i, 11, row.kind == QStringLiteral("積算")   ? QStringLiteral("1")
                          : row.kind == QStringLiteral("連続") ? QStringLiteral("2")
                                                               : QStringLiteral("0"));
    }
    if (reader.error() != 0) refused = true;  // a read that failed part way
    fileVars().FileBusy = 0;
  }
  in.records = i;
  if (bar) bar->setVisible(false);
  setFrameBusy(false);
  if (!refused && i == 0 && in.damagedLines > 0) refused = true;
  if (refused || in.damagedLines > 0) MsgDisp(readErrorText(), MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
  if (refused) return true;

  grid.visible = true;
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

}  // namespace tv
