#include "storage/wind_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/helpers.h"
#include "platform/cp932.h"
#include "platform/file_open.h"
#include "platform/seqfile.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/file_messages.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/owed_fill.h"
#include "storage/record_append.h"
#include "storage/record_fields.h"
#include "storage/registry.h"
#include "storage/save_range.h"
#include "storage/waiting_records.h"

namespace tv {

// ---- names ----

QString windFilePrefix(const QString& baseName) {
  const qsizetype cut = baseName.indexOf(QLatin1String(".csv"));
  return cut < 0 ? baseName : baseName.left(cut);
}

QString windMonthFileName(const QString& baseName, const DateTime& date) {
  return windFilePrefix(baseName) + date.format(QStringLiteral("yyMM")) + QStringLiteral(".csv");
}

QString windDayFileName(const QString& baseName, const DateTime& date) {
  return windFilePrefix(baseName) + date.format(QStringLiteral("yyMMdd")) + QStringLiteral(".tmp");
}

namespace {

bool allDigits(QStringView s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

QString windDayFileNameFromMonthFile(const QString& monthFileText, const DateTime& date) {
  // The monthly name is prefix + YYMM; without those four digits the text
  // is taken as the base name itself.
  QString prefix = windFilePrefix(monthFileText);
  if (prefix.size() >= 4 && allDigits(QStringView(prefix).right(4))) prefix.chop(4);
  return windDayFileName(prefix, date);
}

QString windNewestMonthFile(const QString& baseName, const DateTime& clockDate) {
  const QString prefix = windFilePrefix(baseName);
  const QFileInfo info(prefix);
  const QString stem = info.fileName();
  QDir dir = info.dir();
  int best = -1;
  if (!stem.isEmpty() && dir.exists()) {
    const QStringList names =
        dir.entryList({stem + QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names) {
      if (!n.startsWith(stem) || n.size() < stem.size() + 8) continue;
      const QStringView four = QStringView(n).mid(n.size() - 8, 4);
      if (!allDigits(four)) continue;
      best = std::max(best, four.toString().toInt());
    }
  }
  if (best < 0) return windMonthFileName(baseName, clockDate);
  return prefix + Format(best, QStringLiteral("0000")) + QStringLiteral(".csv");
}

// ---- monthly data records ----

int WindRecord::periodMinutes() const {
  int d = (endMinute - startMinute) % 60;
  if (d <= 0) d += 60;
  return d;
}

DateTime WindRecord::endTime() const {
  return date.datePart().addSecs(int64_t(startHour) * 3600 + int64_t(startMinute) * 60 +
                                 int64_t(periodMinutes()) * 60);
}

WindRecord WindRecord::fromPeriodEnd(const DateTime& date, int hour, int minute, int aveTime, float peak,
                                     float average, const QString& direction) {
  // The end as an instant, then the start 'aveTime' minutes before it.
  const DateTime end = date.datePart().addSecs(int64_t(hour) * 3600 + int64_t(minute) * 60);
  const DateTime start = end.addSecs(-int64_t(aveTime) * 60);
  WindRecord r;
  r.date = start.datePart();
  r.startHour = static_cast<int16_t>(start.hour());
  r.startMinute = static_cast<int16_t>(start.minute());
  r.endMinute = static_cast<int16_t>(end.minute());
  r.peak = peak;
  r.average = average;
  r.direction = direction;
  return r;
}

QString windRecordText(const WindRecord& r) {
  QString s;
  s.reserve(40);
  s += r.date.format(QStringLiteral("yyyy/MM/dd"));
  s += u',';
  s += Format(int(r.startHour), QStringLiteral("00"));
  s += u':';
  s += Format(int(r.startMinute), QStringLiteral("00"));
  s += u'-';
  s += Format(int(r.endMinute), QStringLiteral("00"));
  s += u',';
  s += Format(r.peak, QStringLiteral("#0.0"));
  s += u',';
  s += Format(r.average, QStringLiteral("#0.0"));
  s += u',';
  s += r.direction;
  s += QStringLiteral(",0");
  return s;
}

namespace {

QByteArrayView trimmed(QByteArrayView v) {
  while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r')) v = v.sliced(1);
  while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.chop(1);
  return v;
}

std::optional<float> speedItem(QByteArrayView v) {
  if (v.isEmpty()) return 0.0f;
  double d = 0;
  const char* b = v.data();
  const char* e = b + v.size();
  const auto res = std::from_chars(b, e, d);
  if (res.ec != std::errc() || res.ptr != e) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

namespace {

// Records of one file share their few direction names and, day by day,
// their dates: each is made once.
struct RecordMemo {
  static constexpr size_t kNames = 32;
  std::array<QByteArray, kNames> nameBytes;
  std::array<QString, kNames> names;
  size_t nameCount = 0;
  size_t lastName = 0;
  QByteArray dateBytes;
  std::optional<DateTime> day;
  TextCode code = TextCode::Cp932;  // of the names kept

  QString name(QByteArrayView b, TextCode of) {
    if (of != code) {
      // The same bytes are another text in a file of another code.
      nameCount = lastName = 0;
      code = of;
    }
    if (lastName < nameCount && nameBytes[lastName] == b) return names[lastName];
    for (size_t i = 0; i < nameCount; ++i)
      if (nameBytes[i] == b) {
        lastName = i;
        return names[i];
      }
    // Without the blanks around it, a full-width blank among them, as a
    // text item reads.
    QString text = decodeLine(b, code).trimmed();
    if (nameCount < kNames) {
      nameBytes[nameCount] = b.toByteArray();
      names[nameCount] = text;
      lastName = nameCount++;
    }
    return text;
  }
};

RecordMemo& recordMemo() {
  thread_local RecordMemo memo;
  return memo;
}

}  // namespace

std::optional<WindRecord> parseWindRecord(QByteArrayView line, TextCode code) {
  // The items as every data file is read: quotes dropped, blanks around
  // plain items dropped; the sixth and later are not read.
  std::array<SeqSpan, 5> spans;
  if (seqItemSpans(line, spans.data(), qsizetype(spans.size())) < qsizetype(spans.size())) return std::nullopt;
  std::array<QByteArrayView, 5> f;
  for (size_t i = 0; i < f.size(); ++i) f[i] = line.sliced(spans[i].begin, spans[i].end - spans[i].begin);
  RecordMemo& memo = recordMemo();
  if (memo.dateBytes.isEmpty() || memo.dateBytes != f[0]) {
    const auto parsed = recordDateField(f[0]);
    if (!parsed) return std::nullopt;
    memo.dateBytes = f[0].toByteArray();
    memo.day = parsed;
  }
  const std::optional<DateTime> day = memo.day;

  // "HH:MM-MM"
  const auto time = recordTimeField(f[1]);
  if (!time || !time->period) return std::nullopt;

  const auto peak = speedItem(f[2]);
  const auto ave = speedItem(f[3]);
  if (!peak || !ave) return std::nullopt;

  WindRecord r;
  r.date = *day;
  r.startHour = static_cast<int16_t>(time->hour);
  r.startMinute = static_cast<int16_t>(time->minute);
  r.endMinute = static_cast<int16_t>(time->endMinute);
  r.peak = *peak;
  r.average = *ave;
  r.direction = memo.name(f[4], code);
  return r;
}

bool directionReadWhole(const WindRecord& r) { return !r.direction.contains(QChar(0xFFFD)); }

namespace {
// Calls f(record) for each line of a monthly file that reads as a record,
// in file order; false when the file cannot be read.
template <typename F>
bool eachFileRecord(const QString& fileName, F&& f) {
  QFile file;
  if (openForReading(file, fileName) != 0) return false;
  const QByteArray bytes = file.readAll();
  const char* data = bytes.constData();
  for (qsizetype pos = firstLineStart(bytes), length = 0, next = 0; pos < bytes.size(); pos += next) {
    splitLine(data + pos, bytes.size() - pos, true, length, next);
    const QByteArrayView line = trimmed(QByteArrayView(data + pos, length));
    if (line.isEmpty()) continue;
    if (const auto r = parseWindRecord(line)) f(*r);
  }
  return true;
}
}  // namespace

bool WindNewestBefore::take(const WindRecord& r) {
  const DateTime end = r.endTime();
  const bool before = end.addSecs(-60 * int64_t(r.periodMinutes())) <= clock_;
  if (newest_ && ((before_ && !before) || (before == before_ && end <= *newest_))) return false;
  newest_ = end;
  before_ = before;
  return true;
}

std::optional<DateTime> windNewestEndBefore(const QStringList& files, const DateTime& clock) {
  // Every line: one typed out of order may stand anywhere. A cut-off tail
  // reads as no record.
  WindNewestBefore newest(clock);
  for (const QString& f : files) eachFileRecord(f, [&](const WindRecord& r) { newest.take(r); });
  return newest.end();
}

namespace {
// The monthly files of 'baseName' that records wait for, in the order of
// their months; those that waited for another base name's named before
// are among them once they followed the named files (named_files.h).
QStringList waitingMonthFiles(const QString& baseName) {
  QStringList files;
  for (const WaitingRecords::File& f : waitingRecords().files()) {
    if (f.kind != RecordFile::WindData || f.records.isEmpty()) continue;
    const auto first = parseWindRecord(cp932::encode(f.records.front()));
    if (first && waitingFileKey(windMonthFileName(baseName, first->date)) == waitingFileKey(f.name)) files << f.name;
  }
  files.sort();
  return files;
}

void readWaitingLines(const QStringList& lines, std::vector<WindRecord>& out, const QSet<QString>& filled = {}) {
  out.reserve(out.size() + static_cast<size_t>(lines.size()));
  for (const QString& line : lines)
    if (auto r = parseWindRecord(cp932::encode(line))) {
      r->filled = filled.contains(line);
      out.push_back(std::move(*r));
    }
}

// The texts ('lines') of the records a fill made among 'records'.
QSet<QString> filledTexts(const QStringList& lines, const std::vector<WindRecord>& records) {
  QSet<QString> filled;
  for (qsizetype k = 0; k < lines.size(); ++k)
    if (records[size_t(k)].filled) filled.insert(lines[k]);
  return filled;
}

// Whether two days' records go to the same monthly file (its name holds the
// year's last two digits and the month), without making the names.
bool sameMonthFile(const DateTime& a, const DateTime& b) {
  return a.month() == b.month() && a.year() % 100 == b.year() % 100;
}

// Calls f(begin, end) for each run of 'records' that goes to one monthly
// file, in order.
template <typename F>
void eachMonthRun(const std::vector<WindRecord>& records, F&& f) {
  size_t i = 0;
  while (i < records.size()) {
    size_t j = i + 1;
    while (j < records.size() && sameMonthFile(records[j].date, records[i].date)) ++j;
    f(i, j);
    i = j;
  }
}

std::vector<WindRecord> monthRun(const std::vector<WindRecord>& records, size_t begin, size_t end) {
  return {records.begin() + static_cast<std::ptrdiff_t>(begin), records.begin() + static_cast<std::ptrdiff_t>(end)};
}

QStringList recordTexts(const std::vector<WindRecord>& records, size_t begin, size_t end) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(end - begin));
  for (size_t k = begin; k < end; ++k) lines << windRecordText(records[k]);
  return lines;
}
}  // namespace

std::vector<WindRecord> waitingWindRecords(const QString& baseName) {
  std::vector<WindRecord> out;
  for (const QString& file : waitingMonthFiles(baseName))
    readWaitingLines(waitingRecords().records(file, RecordFile::WindData), out);
  return out;
}

std::vector<WindRecord> takeWaitingWindRecords(const QString& baseName) {
  followNamedFilesWhenChanged();
  std::vector<WindRecord> out;
  for (const QString& file : waitingMonthFiles(baseName)) {
    const WaitingRecords::Taken taken = waitingRecords().take(file, RecordFile::WindData);
    readWaitingLines(taken.records, out, taken.filled);
  }
  return out;
}

std::vector<WindRecord> WindDataAppender::takeWaiting(const QStringList& files) {
  std::vector<WindRecord> out;
  for (const QString& file : files) {
    const WaitingRecords::Taken taken = waitingRecords().take(file, RecordFile::WindData);
    const auto k = kept_.constFind(waitingFileKey(file));
    if (k != kept_.cend() && taken.records.isSharedWith(k->lines))
      out.insert(out.end(), k->records.begin(), k->records.end());
    else
      readWaitingLines(taken.records, out, taken.filled);
    kept_.remove(waitingFileKey(file));
  }
  return out;
}

void WindDataAppender::keep(const QString& file, const QStringList& lines, std::vector<WindRecord> records,
                            int error) {
  // The parsed records are kept beside lines that begin to wait; lines
  // added to others that wait go without (the cached ones would then be
  // copied at every addition), and are read again when they are taken.
  const QString key = waitingFileKey(file);
  const bool first = waitingRecords().records(file, RecordFile::WindData).isEmpty();
  kept_.remove(key);
  joinWaiting(file, RecordFile::WindData, lines, error, filledTexts(lines, records));
  if (first) kept_.insert(key, {lines, std::move(records)});
}

int WindDataAppender::pendingCount() const {
  qsizetype n = 0;
  for (const WaitingRecords::File& f : waitingRecords().files())
    if (f.kind == RecordFile::WindData) n += f.records.size();
  return static_cast<int>(n);
}

namespace {
// The order rule of the monthly files: a record follows the file's last
// period (the end of its period is its key).
std::optional<int64_t> windRecordKey(const QString& line) {
  const auto r = parseWindRecord(cp932::encode(line));
  if (!r) return std::nullopt;
  return r->endTime().secs();
}
}  // namespace

const AppendRules& windDataAppendRules() {
  static const AppendRules rules = [] {
    AppendRules r;
    r.orderKey = windRecordKey;
    // An append looks through the whole month file: its lines are read
    // from their bytes.
    r.orderKeyOfBytes = [](QByteArrayView line) -> std::optional<int64_t> {
      const auto w = parseWindRecord(line);
      if (!w) return std::nullopt;
      return w->endTime().secs();
    };
    return r;
  }();
  return rules;
}

int WindDataAppender::append(const QString& baseName, const std::vector<WindRecord>& records) {
  // A monthly file that records wait for is looked at before anything is
  // taken or made: while it still cannot be written (its folder gone, its
  // last record ahead of the clock), what waits stays as it is and the new
  // records of its month join it, so a try costs what was added, however
  // much waits. Records that waited for the files of a base name named
  // before go with this write.
  followNamedFilesWhenChanged();
  int firstError = 0;
  QHash<QString, int> blocked;   // key -> the error of a file not written now
  QStringList files;             // the files whose records are taken and tried
  for (const QString& file : waitingMonthFiles(baseName)) {
    const int e = appendBlocked(file, RecordFile::WindData);
    if (e == 0) {
      files << file;
      continue;
    }
    blocked.insert(waitingFileKey(file), e);
    failedFile_ = file;
    if (firstError == 0) firstError = e;
  }
  std::vector<WindRecord> all = takeWaiting(files);
  eachMonthRun(records, [&](size_t i, size_t j) {
    const QString file = windMonthFileName(baseName, records[i].date);
    const auto b = blocked.constFind(waitingFileKey(file));
    if (b != blocked.cend()) {
      keep(file, recordTexts(records, i, j), monthRun(records, i, j), *b);
    } else {
      files << file;
      all.insert(all.end(), records.begin() + static_cast<std::ptrdiff_t>(i),
                 records.begin() + static_cast<std::ptrdiff_t>(j));
    }
  });
  // The fill owed since a screen opened on the files while they could not
  // be read (owed_fill.h), once they can be.
  mergeFillRows(all, owedWindFill(baseName, all));
  const int e = write(baseName, all);
  settleWaiting(files, RecordFile::WindData);
  return firstError != 0 ? firstError : e;
}

int WindDataAppender::write(const QString& baseName, const std::vector<WindRecord>& all) {
  // Each monthly file on its own: one that fails or is refused keeps its
  // records waiting with its own error, and the other months go on.
  int firstError = 0;
  eachMonthRun(all, [&](size_t i, size_t j) {
    const QString fileName = windMonthFileName(baseName, all[i].date);
    const QStringList lines = recordTexts(all, i, j);
    // A file whose last record lies after the clock, or of rain records, is
    // not continued: they wait. A record that cannot follow the file's
    // records holds back none after it.
    QStringList written;
    std::vector<RecordBehind> behind;
    int e = appendRecordLines(fileName, RecordFile::WindData, lines, &written, &behind);
    if (e != 0) {
      keep(fileName, lines, monthRun(all, i, j), e);
    } else {
      // Records the file held already were written before (a run ended
      // between the write and the forgetting of what waited).
      dropped_ += static_cast<int>(lines.size() - written.size() - qsizetype(behind.size()));
      e = settle(fileName, lines, monthRun(all, i, j), behind);
    }
    if (e != 0) {
      failedFile_ = fileName;
      if (firstError == 0) firstError = e;
    }
  });
  return firstError;
}

int WindDataAppender::settle(const QString& file, const QStringList& lines, const std::vector<WindRecord>& records,
                             const std::vector<RecordBehind>& behind) {
  if (behind.empty()) return 0;
  int e = 0;
  for (const WaitAgain& w : settleBehind(file, RecordFile::WindData, behind, filledTexts(lines, records))) {
    std::vector<WindRecord> waiting;
    readWaitingLines(w.records, waiting);
    // Lines that are no wind records wait as they are, without records.
    if (waiting.size() == size_t(w.records.size())) keep(file, w.records, std::move(waiting), w.error);
    else joinWaiting(file, RecordFile::WindData, w.records, w.error, {});
    if (e == 0) e = w.error;
  }
  return e;
}

WindFilePeriod windFilePeriod(const QString& fileName) {
  WindFilePeriod out;
  if (!QFile::exists(fileName)) {
    out.error = ErrFileNotFound;
    return out;
  }
  LineReader reader;
  if (reader.open(fileName) != 0) {
    out.error = ErrPermission;
    return out;
  }
  QByteArrayView line;
  while (reader.nextBytes(line)) {
    const QByteArrayView v = trimmed(line);
    if (v.isEmpty()) continue;
    if (const auto r = parseWindRecord(v)) {
      out.hasRecord = true;
      out.minutes = r->periodMinutes();
      return out;
    }
  }
  return out;
}

bool windFileMatchesAveTime(const QString& fileName, int aveTime) {
  const WindFilePeriod p = windFilePeriod(fileName);
  return !p.hasRecord || p.minutes == aveTime;
}

// ---- day file ----

QStringList windDayFileLines(const WindDayFile& day) {
  QStringList lines;
  lines.reserve(18);
  for (size_t i = 0; i < 17; ++i)
    // The print form of a whole number: a blank for the sign, a trailing blank.
    lines << day.names[i] + u',' + day.shares[i] + (day.counts[i] < 0 ? QStringLiteral(",") : QStringLiteral(", ")) +
                 QString::number(day.counts[i]) + u' ';
  lines << day.maxTime + u',' + day.maxSpeed + QStringLiteral("m/s,") + day.maxDirection;
  return lines;
}

int writeWindDayFile(const QString& fileName, const WindDayFile& day) {
  return writeLinesAtomic(fileName, windDayFileLines(day));
}

namespace {
// A count of seconds as a day file holds it: a whole number, or a number a
// spreadsheet wrote in its place (100.00, 1.0E+02), taken as the whole
// number nearest it; none beyond the seconds of a day.
std::optional<int32_t> daySeconds(const QString& text) {
  const std::optional<double> v = toDouble(text);
  if (!v || *v < 0 || *v > kDaySeconds + 1) return std::nullopt;
  const int32_t seconds = CLng(*v);
  if (seconds > kDaySeconds) return std::nullopt;
  return seconds;
}
}  // namespace

WindDayFile parseWindDayFile(const QByteArray& bytes) {
  WindDayFile day;
  day.content = !QByteArrayView(bytes).trimmed().isEmpty();
  const TextCode code = textCodeOf(bytes);
  int n = 0;
  bool titlesPassed = false;
  for (qsizetype pos = 0, length = 0, next = 0; pos < bytes.size(); pos += next) {
    splitLine(bytes.constData() + pos, bytes.size() - pos, true, length, next);
    bool whole = true;
    const QString line = decodeLine(QByteArrayView(bytes.constData() + pos, length), code, &whole);
    const QVector<SeqItem> items = parseSeqItems(line);
    const std::optional<int32_t> count = items.size() >= 3 ? daySeconds(items[2].text) : std::nullopt;
    if (n == 0 && !count && !titlesPassed && !items.isEmpty() &&
        items[0].text != WindDirName(WindDirNo(items[0].text))) {
      // A line of titles a spreadsheet put above the counts (a damaged
      // count of the first direction is none: it ends the read).
      titlesPassed = true;
      continue;
    }
    if (items.size() < 3) break;
    if (n < 17) {
      if (!count) break;
      day.names[size_t(n)] = items[0].text;
      day.shares[size_t(n)] = items[1].text;
      day.counts[size_t(n)] = *count;
      day.countLines = ++n;
      continue;
    }
    // A direction whose bytes formed no character is no maximum to show.
    if (!whole) break;
    QString speed = items[1].text;
    const qsizetype unit = speed.indexOf(QLatin1String("m/s"));
    if (unit >= 0) speed.truncate(unit);
    day.maxTime = items[0].text;
    day.maxSpeed = speed.trimmed();
    day.maxDirection = items[2].text;
    day.hasMax = true;
    break;
  }
  return day;
}

WindDayFile readWindDayFile(const QString& fileName, int* error) {
  QFile f;
  if (const int e = openForReading(f, fileName)) {
    if (error) *error = e == ENOENT ? ErrFileNotFound : ErrPermission;
    return {};
  }
  if (error) *error = 0;
  return parseWindDayFile(f.readAll());
}

WindDayResume resumeWindDayFile(const QString& fileName) {
  WindDayResume out;
  out.day = readWindDayFile(fileName, &out.error);
  if (out.error != 0 || !out.day.content || out.day.whole()) return out;
  // Kept, never deleted: the operator may mend it or read what it held.
  const QString aside = asideFileName(fileName);
  QString text = QStringLiteral("風向頻度ﾌｧｲﾙに読み込めない部分がありました。読み込めた所までの風向頻度と最大値から続けます。\r\n") +
                 recordFileLine(fileName, RecordFile::WindDay);
  if (::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(aside).constData()) == 0)
    text += QStringLiteral("\r\n元のﾌｧｲﾙは次の名前で残してあります: ") + nativeFilePath(aside);
  else
    text += QStringLiteral("\r\n元のﾌｧｲﾙを残せませんでした: ") + fileErrorText(fileErrorFromErrno(errno, aside));
  out.message = text;
  return out;
}

WindDayPanelTexts HindoRead(const QString& name, const DateTime& date) {
  WindDayPanelTexts t;
  const WindDayFile day = readWindDayFile(windDayFileNameFromMonthFile(name, date));
  if (day.hasMax && !day.maxTime.isEmpty()) {
    t.hindo = day.shares;
    t.maxTime = day.maxTime;
    t.maxData = day.maxSpeed + QStringLiteral("m/s");
    t.maxScp = day.maxDirection;
  } else {
    t.hindo.fill(QStringLiteral("0.00%"));
    t.maxTime = QStringLiteral("0:00:00");
    t.maxData = QStringLiteral("0.0m/s");
    t.maxScp = QStringLiteral("カーム");
  }
  return t;
}

int AnemoListSave(const QString& fileName, const WindListCell& cell, const std::vector<int32_t>& rows) {
  setFrameBusy(true);
  QStringList lines;
  lines.reserve(qsizetype(rows.size()));
  for (const int32_t r : rows)
    lines << cell(r, 1) + u',' + cell(r, 2) + u':' + cell(r, 3) + u'-' + cell(r, 5) + u',' + cell(r, 6) + u',' +
                 cell(r, 7) + u',' + cell(r, 8) + QStringLiteral(",0");
  const int e = writeLinesAtomic(fileName, lines);
  setFrameBusy(false);
  showWriteError(e);
  return e;
}

int AnemoListSave(const QString& fileName, const WindListCell& cell, int32_t firstRow, int32_t lastRow) {
  return AnemoListSave(fileName, cell, rowSpan(firstRow, lastRow));
}

}  // namespace tv
