#include "storage/newest_record.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <string>

#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "platform/cp932.h"
#include "platform/file_open.h"
#include "platform/textfile.h"
#include "storage/alarm_log_file.h"
#include "storage/file_messages.h"
#include "storage/rain_data_file.h"
#include "storage/waiting_records.h"
#include "storage/wind_files.h"

namespace tv {

namespace {

// The stretch read at each end of a file: many records long.
constexpr qint64 kEdgeReach = 16384;

QByteArrayView withoutBlanks(QByteArrayView v) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; };
  while (!v.isEmpty() && blank(v.front())) v = v.sliced(1);
  while (!v.isEmpty() && blank(v.back())) v.chop(1);
  return v;
}

// The lines of 'bytes' in order; 'cutFirst' and 'cutLast' drop a first or
// last line that may be a piece of one (the stretch starts or ends inside
// the file).
std::vector<QByteArrayView> linesOf(const QByteArray& bytes, bool cutFirst, bool cutLast) {
  std::vector<QByteArrayView> lines;
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype pos = 0;
  bool first = true;
  while (pos < n) {
    qsizetype length = 0, next = 0;
    splitLine(p + pos, n - pos, true, length, next);
    const bool last = pos + next >= n && next == length;  // no line end after it
    if (!(first && cutFirst) && !(last && cutLast)) lines.emplace_back(p + pos, length);
    first = false;
    pos += next;
  }
  return lines;
}

// What the messages call a line's records.
QString kindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::Rain: return recordName(RecordFile::RainData);
    case RecordKind::Wind: return recordName(RecordFile::WindData);
    case RecordKind::AlarmLog: return recordName(RecordFile::AlarmLog);
    case RecordKind::None: break;
  }
  return {};
}

// The newest record of 'kind' in a file that 'wanted' takes: the one whose
// minute or period begins last, wherever it stands in the file (a line
// typed out of order, a file sorted newest first); of two that begin alike,
// the later in the file. Kind None when there is none. The file is read
// whole; rain records straight from their bytes. A last line without its
// line end that is a record cut short is none (the next append cuts it
// away).
RecordLine lastRecordWhere(const QString& fileName, RecordKind kind,
                           const std::function<bool(const RecordLine&)>& wanted) {
  RecordLine found;
  if (fileName.isEmpty()) return found;
  LineReader reader;
  if (reader.open(fileName) != 0) return found;
  const AppendRules rain = kind == RecordKind::Rain ? rainDataAppendRules() : AppendRules{};
  std::optional<int64_t> best, above;
  std::string bestBytes;
  QByteArrayView bytes;
  while (reader.nextBytes(bytes)) {
    const QByteArrayView v = withoutBlanks(bytes);
    if (v.isEmpty()) continue;
    RecordLine r;
    if (kind == RecordKind::Rain) {
      if (!reader.lastLineComplete() && tailCutWrite(fileName, rain, cp932::decode(v.toByteArray()), above)) continue;
      const auto k = rain.orderKeyOfBytes(v);
      if (!k) continue;
      above = k;
      r.kind = RecordKind::Rain;
      r.start = DateTime::fromSecs(*k);
      r.end = DateTime::fromSecs(*k + 60);
    } else {
      r = recordLineOf(v);
      if (r.kind != kind) continue;
    }
    if (!wanted(r) || (best && r.start.secs() < *best)) continue;
    best = r.start.secs();
    bestBytes.assign(v.data(), size_t(v.size()));
    if (kind != RecordKind::Rain) found = std::move(r);
  }
  if (best && kind == RecordKind::Rain) {
    found.kind = RecordKind::Rain;
    found.text = reader.decode(QByteArrayView(bestBytes.data(), qsizetype(bestBytes.size())));
    found.start = DateTime::fromSecs(*best);
    found.end = DateTime::fromSecs(*best + 60);
  }
  return found;
}

// The end of the newest record of 'kind' of a file that ends no later than
// 'limit', wherever it stands in the file: records that end after it are
// passed over.
std::optional<DateTime> fileLastEndBy(const QString& fileName, RecordKind kind, const DateTime& limit) {
  if (fileName.isEmpty() || recordsOfAnotherKind(fileName, kind)) return std::nullopt;
  const RecordLine last = lastRecordWhere(fileName, kind, [&](const RecordLine& r) { return r.end <= limit; });
  if (last.kind == RecordKind::None) return std::nullopt;
  return last.end;
}

// The end of the newest record that ends no later than 'limit' of the
// newest wind month file that holds one, from the month of 'limit' back to
// the month of 'from'.
std::optional<DateTime> windFilesLastEnd(const QString& baseName, const DateTime& from, const DateTime& limit) {
  if (baseName.isEmpty() || limit < from) return std::nullopt;
  const QDate first(from.year(), from.month(), 1);
  for (QDate month(limit.year(), limit.month(), 1); month >= first; month = month.addMonths(-1)) {
    const QString file = windMonthFileName(baseName, DateTime::fromDate(month));
    if (const auto end = fileLastEndBy(file, RecordKind::Wind, limit)) return end;
  }
  return std::nullopt;
}

}  // namespace

RecordLine recordLineOf(QByteArrayView bytes) {
  RecordLine r;
  const QByteArrayView v = withoutBlanks(bytes);
  if (v.isEmpty()) return r;
  // Without the file, a line's code is told by the line alone.
  r.text = decodeLine(v, TextCode::Cp932);
  if (const auto w = parseWindRecord(v)) {
    r.kind = RecordKind::Wind;
    r.end = w->endTime();
    r.start = r.end.addSecs(-60 * int64_t(w->periodMinutes()));
  } else if (const auto k = dataRecordKey(r.text)) {
    r.kind = RecordKind::Rain;
    r.start = DateTime::fromSecs(*k);
    r.end = DateTime::fromSecs(*k + 60);
  } else if (const auto a = alarmLogRecordTime(r.text)) {
    r.kind = RecordKind::AlarmLog;
    r.start = DateTime::fromSecs(a->minute);
    r.end = DateTime::fromSecs(a->end);
  }
  return r;
}

RecordEdges fileRecordEdges(const QString& fileName) {
  RecordEdges edges;
  if (fileName.isEmpty()) return edges;
  QFile f;
  if (openForReading(f, fileName) != 0) return edges;
  const qint64 size = f.size();
  if (size <= 0) return edges;
  QByteArray head = f.read(std::min(size, kEdgeReach));
  const bool whole = head.size() >= size;
  head.remove(0, byteOrderMarkAt(head.constData(), head.size()));
  for (QByteArrayView line : linesOf(head, false, !whole)) {
    edges.first = recordLineOf(line);
    if (edges.first.kind != RecordKind::None) break;
  }
  if (edges.first.kind == RecordKind::None) edges.first = {};
  QByteArray tail = head;
  if (!whole) {
    const qint64 from = size - kEdgeReach;
    if (!f.seek(from)) return edges;
    tail = f.read(kEdgeReach);
  }
  const std::vector<QByteArrayView> lines = linesOf(tail, !whole, false);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    edges.last = recordLineOf(*it);
    if (edges.last.kind != RecordKind::None) break;
  }
  if (edges.last.kind == RecordKind::None) edges.last = {};
  return edges;
}

int appendObstacle(const QString& fileName, RecordKind kind, const DateTime& clock, RecordLine* in) {
  const RecordEdges edges = fileRecordEdges(fileName);
  auto stands = [&](const RecordLine& line, int error) {
    if (in) *in = line;
    return error;
  };
  if (edges.last.kind != RecordKind::None && edges.last.kind != kind) return stands(edges.last, ErrRecordKind);
  if (edges.first.kind != RecordKind::None && edges.first.kind != kind) return stands(edges.first, ErrRecordKind);
  if (edges.last.kind == kind && edges.last.start > clock) return stands(edges.last, ErrRecordAhead);
  if (in) *in = {};
  return 0;
}

QString appendObstacleRecords(const QString& fileName, int error) {
  if (error != ErrRecordAhead && error != ErrRecordKind && error != ErrRecordOrder) return {};
  const RecordEdges edges = fileRecordEdges(fileName);
  QString text;
  // Records of two kinds: both ends, each with its kind.
  if (error == ErrRecordKind && edges.first.kind != edges.last.kind && edges.first.kind != RecordKind::None)
    text += QStringLiteral("\r\n最初の記録: ") + edges.first.text + QStringLiteral(" (") + kindName(edges.first.kind) +
            u')';
  if (edges.last.kind != RecordKind::None) {
    text += QStringLiteral("\r\n最後の記録: ") + edges.last.text;
    if (error == ErrRecordKind) text += QStringLiteral(" (") + kindName(edges.last.kind) + u')';
  }
  return text;
}

QString appendObstacleText(const QString& fileName, int error) {
  if (error != ErrRecordAhead && error != ErrRecordKind && error != ErrRecordOrder) return {};
  return QStringLiteral("\r\nﾌｧｲﾙ: ") + nativeFilePath(fileName) + appendObstacleRecords(fileName, error);
}

RecordLine lastRecordBefore(const QString& fileName, RecordKind kind, const DateTime& clock) {
  return lastRecordWhere(fileName, kind, [&](const RecordLine& r) { return r.start <= clock; });
}

QStringList windFilesInUse(const QString& baseName, const DateTime& clock) {
  if (baseName.isEmpty()) return {};
  QStringList files{windNewestMonthFile(baseName, clock)};
  const QString current = windMonthFileName(baseName, clock);
  if (!files.contains(current)) files << current;
  return files;
}

bool recordsOfAnotherKind(const QString& fileName, RecordKind kind) {
  const RecordEdges edges = fileRecordEdges(fileName);
  auto other = [kind](const RecordLine& l) { return l.kind != RecordKind::None && l.kind != kind; };
  return other(edges.first) || other(edges.last);
}

namespace {
// What becomes of the records of a role ('kind', named 'role') for a file
// that holds records of another kind ('other'): they wait, and what mends
// it. A file the settings name for another role too ('alsoNamedFor')
// holds that role's records, which are written: only a file of their own
// kind named for this role mends it.
QString otherKindWaitText(const QString& role, const QString& other, const QString& alsoNamedFor) {
  QString text = QStringLiteral("\r\n") + role + QStringLiteral("の記録は、このﾌｧｲﾙには書き込まれずに待ちます。");
  if (!alsoNamedFor.isEmpty())
    return text + QStringLiteral("\r\nこのﾌｧｲﾙは") + alsoNamedFor + QStringLiteral("ﾌｧｲﾙにも設定されていて、") +
           other + QStringLiteral("の記録はこのﾌｧｲﾙに書き込みます。\r\n") + role + QStringLiteral("ﾌｧｲﾙに") + role +
           QStringLiteral("の記録のﾌｧｲﾙを設定すると、待っている記録はそのﾌｧｲﾙに書き込みます。");
  return text + QStringLiteral("\r\n") + role + QStringLiteral("ﾌｧｲﾙに") + role +
         QStringLiteral("の記録のﾌｧｲﾙを設定するか、このﾌｧｲﾙから") + other +
         QStringLiteral("の記録を取り除くと、待っている記録を書き込みます。");
}
}  // namespace

void postOpeningNotices(ObservationMessages& messages, const RecordFiles& files, const DateTime& clock) {
  // The roles the settings name each file for (a file may be named for two).
  struct Role {
    QString file;
    RecordKind kind;
  };
  std::vector<Role> roles;
  if (!files.rainData.isEmpty()) roles.push_back({files.rainData, RecordKind::Rain});
  for (const QString& f : windFilesInUse(files.windData, clock)) roles.push_back({f, RecordKind::Wind});
  for (const QString& log : files.logs)
    if (!log.isEmpty()) roles.push_back({log, RecordKind::AlarmLog});
  for (const Role& r : roles) {
    RecordLine in;
    const int e = appendObstacle(r.file, r.kind, clock, &in);
    if (e == 0) continue;
    if (e == ErrRecordAhead) {
      messages.post(RunErrMsg(e) + appendObstacleText(r.file, e) + QStringLiteral("\r\n現在の時刻: ") +
                        clock.format(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
                        QStringLiteral("\r\nﾌｧｲﾙを直すまで、このﾌｧｲﾙへの記録は書き込まれずに待ちます。"),
                    MsgIconStop, QStringLiteral("ﾌｧｲﾙの記録"));
      continue;
    }
    // Records of another kind: the other role the file is named for, when
    // its records are those the file holds and they are written there (a
    // file that holds records of both kinds takes neither's: taking the
    // other kind's lines out mends it).
    QString alsoNamedFor;
    for (const Role& o : roles)
      if (o.kind != r.kind && o.kind == in.kind && waitingFileKey(o.file) == waitingFileKey(r.file) &&
          appendObstacle(o.file, o.kind, clock) == 0)
        alsoNamedFor = kindName(o.kind);
    const QString waits = otherKindWaitText(kindName(r.kind), kindName(in.kind), alsoNamedFor);
    // A data file of another kind is not read either.
    const bool dataFile = r.kind != RecordKind::AlarmLog;
    messages.post((dataFile ? QStringLiteral("このﾌｧｲﾙは読み込めません。\r\n") : QString()) + RunErrMsg(e) +
                      appendObstacleText(r.file, e) + waits,
                  MsgIconStop, dataFile ? QStringLiteral("読み込みｴﾗｰ") : QStringLiteral("ﾌｧｲﾙの記録"));
  }
}

std::optional<DateTime> newestRecordEnd(const RecordFiles& files, const DateTime& from, const DateTime& limit) {
  std::optional<DateTime> newest;
  auto take = [&](const std::optional<DateTime>& end) {
    if (end && *end > from && (!newest || *end > *newest)) newest = end;
  };
  take(fileLastEndBy(files.rainData, RecordKind::Rain, limit));
  for (const QString& log : files.logs) take(fileLastEndBy(log, RecordKind::AlarmLog, limit));
  take(windFilesLastEnd(files.windData, from, limit));
  return newest;
}

std::optional<DateTime> newestWaitingRecordEnd(const DateTime& from, const DateTime& limit) {
  std::optional<DateTime> newest;
  for (const WaitingRecords::File& f : waitingRecords().files())
    for (auto r = f.records.crbegin(); r != f.records.crend(); ++r) {
      const RecordLine line = recordLineOf(cp932::encode(*r));
      if (line.kind == RecordKind::None || line.end > limit) continue;
      if (line.end > from && (!newest || line.end > *newest)) newest = line.end;
      break;
    }
  return newest;
}

}  // namespace tv
