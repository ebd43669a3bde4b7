#include "storage/rain_data_file.h"

#include <QProgressBar>

#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/seqfile.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/alarm_colors.h"
#include "storage/file_messages.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

const QString& loadErrorText() {
  static const QString t = QStringLiteral("このﾌｧｲﾙは読み込めません。") + QStringLiteral("\r\n") +
                           QStringLiteral("警報ﾛｸﾞﾌｧｲﾙを開く時は [ﾌｧｲﾙ]－[警報ﾛｸﾞﾌｧｲﾙを開く] で読み込んでください。");
  return t;
}

struct Record {
  DateTime date;
  int16_t hour = 0, minute = 0, endMinute = 0;
  float v3 = 0, v4 = 0;
  QString item5;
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

// Time field "HH:MM" (wind records "HH:MM-EE" or longer): hour from
// characters 1-2, minute from 4-5, the end minute from 7-8 when present.
bool timeOf(QStringView t, Record& r) {
  if (!digitsAt(t, 0, 2) || t.size() < 5 || t[2] != u':' || !digitsAt(t, 3, 2)) return false;
  r.hour = static_cast<int16_t>(numberAt(t, 0, 2));
  r.minute = static_cast<int16_t>(numberAt(t, 3, 2));
  r.endMinute = digitsAt(t, 6, 2) ? static_cast<int16_t>(numberAt(t, 6, 2)) : 0;
  return r.hour <= 23 && r.minute <= 59;
}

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
  if (!valueOf(rest.left(c1), r.v3)) return Parse::Damaged;
  if (!valueOf(rest.mid(c1 + 1, c2 - c1 - 1), r.v4)) return Parse::Damaged;
  r.item5 = rest.mid(c2 + 1, c3 - c2 - 1).toString();
  return Parse::Ok;
}

Parse parseRecord(const QString& line, Record& r) {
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
  } else if (auto p1 = DateTime::parse(i1.text)) {
    d = p1->datePart();
  }
  if (items.size() < 6) return Parse::Short;
  if (!d) return Parse::Damaged;
  r.date = *d;
  if (!timeOf(items[1].text, r)) return Parse::Damaged;
  if (!valueOf(items[2].text, r.v3) || !valueOf(items[3].text, r.v4)) return Parse::Damaged;
  r.item5 = items[4].text;
  return Parse::Ok;
}

// A line that begins as the records this program writes begin
// ("YYYY/MM/DD,HH:MM"), as far as it goes, with no more fields than a
// record has: the start of a record that a power cut left behind.
bool startsLikeRecord(const QString& line) {
  static const QString shape = QStringLiteral("9999/99/99,99:99");
  for (int i = 0; i < line.size() && i < shape.size(); ++i) {
    const QChar want = shape[i];
    const QChar c = line[i];
    if (want == u'9' ? (c < u'0' || c > u'9') : c != want) return false;
  }
  return line.count(u',') <= 5 && !line.contains(u'"');
}

AppendRules dataFileRules() {
  AppendRules r;
  r.tail = [](const QString& tail) {
    Record rec;
    if (parseRecord(tail, rec) == Parse::Ok) return TailKind::Whole;
    return startsLikeRecord(tail) ? TailKind::CutOff : TailKind::Other;
  };
  r.orderKey = dataRecordKey;
  return r;
}

}  // namespace

std::optional<int64_t> dataRecordKey(const QString& line) {
  Record r;
  if (parseRecord(line, r) != Parse::Ok) return std::nullopt;
  return r.date.secs() + int64_t(r.hour) * 3600 + int64_t(r.minute) * 60;
}

QString rainLoadErrorText() { return loadErrorText(); }

QString dataRecord(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                   const QString& t6) {
  return date.format(QStringLiteral("yyyy/MM/dd")) + u',' + t2 + u',' + t3 + u',' + t4 + u',' + t5 + u',' + t6;
}

int DataAppendLines(const QString& fileName, const QStringList& records, QStringList* written) {
  if (written) written->clear();
  if (records.isEmpty()) return 0;
  setFilePointerBusy(true);
  int e = appendLines(fileName, records, dataFileRules(), written);
  setFilePointerBusy(false);
  return e;
}

void DataAppend(const DateTime& date, const QString& t2, const QString& t3, const QString& t4, const QString& t5,
                const QString& t6, const QString& fileName) {
  showWriteError(DataAppendLines(fileName, {dataRecord(date, t2, t3, t4, t5, t6)}));
}

int32_t RainDataLoad(const QString& fileName, RainLoadTarget& window, int32_t rows, ListGrid* grid,
                     RainLoadInfo* info) {
  RainLoadInfo local;
  RainLoadInfo& in = info ? *info : local;
  in = RainLoadInfo{};
  FileVars& fv = fileVars();
  setFilePointerBusy(true);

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
  in.error = reader.open(fileName);
  QProgressBar* bar = window.pbrLoad();
  bool stopped = false;
  if (in.error == 0) {
    ProgressBarInit(bar, reader.size() + 1, window.window());
    // A record is at least 20 bytes long.
    if (grid && !wind) grid->reserveRows(static_cast<int>(std::min<qint64>(reader.size() / 20 + 2, 1 << 24)));
    fv.FileBusy = -1;
    QString line;
    QString shownDate;
    DateTime prevDate;
    while (reader.next(line)) {
      ProgressBarSet(bar, reader.position());
      if (!window.MeaFlag()) {
        stopped = true;
        break;
      }
      Record r;
      const Parse p = parseRecord(line, r);
      if (p == Parse::Blank) continue;
      in.anyContent = true;
      if (p == Parse::Short && reader.atEnd()) break;  // a record cut off at the end of the file
      if (p != Parse::Ok) {
        ++in.damagedLines;
        continue;
      }
      ++in.records;
      fv.LastDate = r.date;
      fv.LastHour = r.hour;
      fv.LastMinute = r.minute;
      if (wind) {
        if (row > 2 && r.date != prevDate) window.LocalPointSet1(row, r.date);
        prevDate = r.date;
        row = window.strGraph(r.date, r.hour, r.minute, r.endMinute, r.v3, r.v4, r.item5, row);
      } else if (grid) {
        row = RainGridAdd(row, r.date, r.hour, r.v3, *grid);
        int16_t column = 0;
        grid->setCellBackColor(row, 5, RainAlarmColor(r.v3, column, 60, 1));
      }
      if (window.dayScrollFull()) break;
      if (ChildWindow* w = window.window()) {
        QString date = r.date.format(QStringLiteral("yyyy/MM/dd"));
        if (date != shownDate) {
          shownDate = date;
          StatusTextSet(w, window.isWeather() ? QStringLiteral("雨量ﾃﾞｰﾀ ") + date + QStringLiteral(" 読み込み中.....")
                                              : date + QStringLiteral(" Loading..."));
        }
      }
    }
    fv.FileBusy = 0;
  }

  int32_t result = 0;
  const bool open = window.MeaFlag() && !stopped;
  if (open) {
    if (bar) bar->setVisible(false);
    StatusTextSet(window.window(), QString());
    result = row;
  }
  setFilePointerBusy(false);
  const bool unreadable = in.error != 0 && in.error != ErrFileNotFound;
  if (open && (unreadable || in.damagedLines > 0)) {
    if (window.defersMessages()) in.messageDue = true;
    else MsgDisp(loadErrorText(), MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
  }
  return result;
}

int RainListSave(const QString& fileName, const ListGrid& grid, int32_t firstRow, int32_t lastRow, QProgressBar* bar,
                 ChildWindow* window) {
  setFilePointerBusy(true);
  ProgressBarInit(bar, static_cast<qint64>(lastRow) - firstRow + 1, window);
  QStringList lines;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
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
  setFilePointerBusy(false);
  showWriteError(e);
  return e;
}

FileKind FileKindChk(const QString& fileName) {
  LineReader reader;
  if (reader.open(fileName) != 0) return fkUnknown;
  // Items run on across line ends, as sequential input reads them.
  QVector<SeqItem> items;
  QString line;
  while (items.size() < 4 && reader.next(line)) items += parseSeqItems(line);
  if (items.size() < 4) return fkUnknown;
  if (items[3].text.isEmpty()) return fkRainData;
  if (items[0].text == QStringLiteral("ﾍｯﾀﾞ")) return fkHeader;
  if (items[0].text == QStringLiteral("ｴﾗｰﾛｸﾞ")) return fkErrLog;
  return fkAnemoData;
}

}  // namespace tv
