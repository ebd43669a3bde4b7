#include "storage/owed_fill.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/app_state.h"
#include "common/gap_fill.h"
#include "common/msgbox.h"
#include "common/observation_messages.h"
#include "platform/textfile.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/waiting_records.h"
#include "storage/wind_data_list.h"

namespace tv {

namespace {

enum class OwedKind { Rain, Wind };

struct Owed {
  OwedKind kind;
  QString key;         // the rain data file's, or the wind base name's prefix's (waitingFileKey)
  int64_t until = 0;   // the program clock when the screen opened (seconds)
  int64_t period = 0;  // seconds
  QString calm;        // wind: the calm direction's name
};

std::vector<Owed>& owedFillsAtNamedFiles() {
  // A fill owed to a file named before follows to the one named now with
  // what waits (named_files.h).
  static std::vector<Owed> fills;
  return fills;
}

QString windKey(const QString& baseName) { return waitingFileKey(windFilePrefix(baseName)); }

void owe(Owed o) {
  for (Owed& f : owedFillsAtNamedFiles())
    if (f.kind == o.kind && f.key == o.key) {
      f.until = std::max(f.until, o.until);
      f.period = o.period;
      f.calm = o.calm;
      return;
    }
  owedFillsAtNamedFiles().push_back(std::move(o));
}

std::vector<Owed>::iterator find(OwedKind kind, const QString& key) {
  std::vector<Owed>& fills = owedFillsAtNamedFiles();
  return std::find_if(fills.begin(), fills.end(), [&](const Owed& f) { return f.kind == kind && f.key == key; });
}

// Whether a data file can be read now: it opens, or it is missing from a
// folder that is there (a new file).
bool readableNow(const QString& file) {
  LineReader reader;
  const int e = reader.open(file);
  return e == 0 || e == ErrFileNotFound;
}

// Whether a file holds anything at all: one that gives no record of its
// own before the clock and is not empty holds lines dated ahead, damaged
// or of another kind, and is no new file.
bool holdsSomething(const QString& file) { return QFileInfo(file).size() > 0; }

int64_t periodStart(int64_t t, int64_t period) {
  int64_t q = t / period;
  if (t % period < 0) --q;
  return q * period;
}

// Whether the error of a data file's load means that the file cannot be
// read now (anything but a file missing from a folder that is there, which
// is a new file).
bool unreadableAtOpening(int loadError) { return loadError != 0 && loadError != ErrFileNotFound; }

// The load's message, with a fill owed: its last line says the file goes on
// from its last record once it can be read.
QString loadMessageOwing(const QString& loadMessage, bool fillOwed) {
  if (!fillOwed) return loadMessage;
  return loadMessage + QStringLiteral("\r\nﾌｧｲﾙを読み込めるようになったら、最後の記録から続けて書き込みます。");
}

// The opening's rule for a data file, whatever its kind. 'readWhole': the
// load gave rows, or the file holds nothing it could not read; 'key': the
// load message's on the queue.
OpeningLoad openingRule(ObservationMessages& messages, int error, bool otherKind, bool readWhole,
                        const QString& message, bool messageDue, bool recordsOn, const QString& key) {
  // A file that cannot be read now (its folder missing, a folder in its
  // place, no right to read it) is no new file: it may hold any hour or
  // period, and nothing is made for them at the opening. Once it can be
  // read, the first write goes on from its own last record.
  const bool unreadable = !otherKind && unreadableAtOpening(error);
  OpeningLoad out;
  out.owesFill = unreadable && recordsOn;
  // A file that holds something the screen could not read is not
  // continued: the fill would write hours or periods it may already hold.
  out.fillAllowed = !otherKind && !unreadable && readWhole;
  // The load's message waits until observing runs.
  if (messageDue)
    messages.post(loadMessageOwing(message, out.owesFill), MsgIconStop, QStringLiteral("読み込みｴﾗｰ"), key);
  return out;
}

}  // namespace

OpeningLoad openingLoad(ObservationMessages& messages, const RainLoadInfo& info, int rows, bool recordsOn) {
  return openingRule(messages, info.error, info.otherKind, rows > 0 || !info.anyContent, info.message,
                     info.messageDue, recordsOn, QStringLiteral("読み込みｴﾗｰ"));
}

OpeningLoad openingLoad(ObservationMessages& messages, const WindLoadInfo& info, int rows, bool recordsOn) {
  return openingRule(messages, info.error, info.otherKind, rows > 0 || info.damagedLines == 0, info.message,
                     info.messageDue, recordsOn, QString());
}

void oweRainFill(const QString& file, const DateTime& until) {
  if (file.isEmpty()) return;
  owe({OwedKind::Rain, waitingFileKey(file), until.secs(), 3600, QString()});
}

void oweWindFill(const QString& baseName, const DateTime& until, int aveTime, const QString& calm) {
  if (baseName.isEmpty() || aveTime <= 0) return;
  owe({OwedKind::Wind, windKey(baseName), until.secs(), int64_t(aveTime) * 60, calm});
}

void followNamedOwedFills(const QString& rainData, const QString& windBase) {
  if (owedFillsAtNamedFiles().empty()) return;
  const QString rainKey = waitingFileKey(rainData);
  const QString windBaseKey = windBase.isEmpty() ? QString() : windKey(windBase);
  std::vector<Owed> moved;
  std::erase_if(owedFillsAtNamedFiles(), [&](const Owed& f) {
    const QString& to = f.kind == OwedKind::Rain ? rainKey : windBaseKey;
    if (to.isEmpty() || to == f.key) return false;
    moved.push_back(f);
    moved.back().key = to;
    return true;
  });
  // Owed to the new file already (a screen that opened on it): one fill,
  // up to the later opening.
  for (Owed& m : moved) owe(std::move(m));
}

bool rainFillOwed(const QString& file) {
  return find(OwedKind::Rain, waitingFileKey(file)) != owedFillsAtNamedFiles().end();
}

bool windFillOwed(const QString& baseName) {
  return find(OwedKind::Wind, windKey(baseName)) != owedFillsAtNamedFiles().end();
}

void forgetOwedFills() { owedFillsAtNamedFiles().clear(); }

QStringList owedRainFill(const QString& file, const QStringList& records) {
  if (owedFillsAtNamedFiles().empty()) return {};
  const auto it = find(OwedKind::Rain, waitingFileKey(file));
  if (it == owedFillsAtNamedFiles().end() || !readableNow(file)) return {};
  // A file of wind records is not continued; one with no record of its own
  // before the clock has nothing to go on from (the opening would not have
  // filled it either). The write is refused, or goes without the fill: the
  // fill stays owed until the file is mended.
  if (recordsOfAnotherKind(file, RecordKind::Rain)) return {};
  const RecordLine last = lastRecordBefore(file, RecordKind::Rain, prgClock().now());
  if (last.kind != RecordKind::Rain && holdsSomething(file)) return {};
  // Made now: its rows go with the write, written or waiting with it.
  const Owed owed = *it;
  owedFillsAtNamedFiles().erase(it);
  const GapFill plan = planGapFill(
      last.kind == RecordKind::Rain ? std::optional<int64_t>(last.start.secs()) : std::nullopt, owed.until, owed.period);
  QSet<int64_t> held;
  for (const QString& r : records)
    if (const auto key = dataRecordKey(r)) held.insert(periodStart(*key, owed.period));
  QStringList rows;
  for (int64_t i = 0; i < plan.count; ++i) {
    const int64_t start = plan.first + i * owed.period;
    if (held.contains(start)) continue;
    const DateTime at = DateTime::fromSecs(start);
    rows << rainHourRecord(at.datePart(), at.hour(), 59, 0.0f);
  }
  return rows;
}

std::vector<WindRecord> owedWindFill(const QString& baseName, const std::vector<WindRecord>& records) {
  if (owedFillsAtNamedFiles().empty()) return {};
  const auto it = find(OwedKind::Wind, windKey(baseName));
  if (it == owedFillsAtNamedFiles().end()) return {};
  const DateTime now = prgClock().now();
  const QStringList files = windFilesInUse(baseName, now);
  for (const QString& f : files)
    if (!readableNow(f)) return {};
  // Refused as the rain fill is, and owed still.
  for (const QString& f : files)
    if (recordsOfAnotherKind(f, RecordKind::Wind)) return {};
  // The newest period before the clock, wherever it stands in its file.
  const std::optional<DateTime> last = windNewestEndBefore(files, now);
  if (!last && std::any_of(files.begin(), files.end(), holdsSomething)) return {};
  const Owed owed = *it;
  owedFillsAtNamedFiles().erase(it);
  const GapFill plan = planGapFillAfter(last ? std::optional<int64_t>(last->secs()) : std::nullopt, owed.until,
                                        owed.period);
  if (plan.count == 0) return {};
  // Periods that go with this write, and those that still wait for a month
  // file that cannot be written now, are no gaps.
  QSet<int64_t> held;
  for (const WindRecord& r : records) held.insert(r.endTime().secs());
  for (const WindRecord& r : waitingWindRecords(baseName)) held.insert(r.endTime().secs());
  const int aveTime = int(owed.period / 60);
  std::vector<WindRecord> rows;
  for (int64_t i = 0; i < plan.count; ++i) {
    const int64_t end = plan.first + (i + 1) * owed.period;
    if (held.contains(end)) continue;
    // The period as the screens name it: its last minute's day and hour,
    // the minute after it (60 for one that ends on the hour).
    const DateTime lastMinute = DateTime::fromSecs(end - 60);
    rows.push_back(WindRecord::fromPeriodEnd(lastMinute.datePart(), lastMinute.hour(), lastMinute.minute() + 1,
                                             aveTime, 0.0f, 0.0f, owed.calm));
    rows.back().filled = true;
  }
  return rows;
}

void mergeFillRows(QStringList& records, const QStringList& fill) {
  if (fill.isEmpty()) return;
  std::vector<int64_t> fillKeys;
  fillKeys.reserve(size_t(fill.size()));
  for (const QString& f : fill) fillKeys.push_back(dataRecordKey(f).value_or(0));
  QStringList out;
  out.reserve(records.size() + fill.size());
  size_t j = 0;
  for (const QString& r : std::as_const(records)) {
    if (const auto key = dataRecordKey(r))
      while (j < fillKeys.size() && fillKeys[j] < *key) out << fill[qsizetype(j++)];
    out << r;
  }
  while (j < fillKeys.size()) out << fill[qsizetype(j++)];
  records = std::move(out);
}

void mergeFillRows(std::vector<WindRecord>& records, const std::vector<WindRecord>& fill) {
  if (fill.empty()) return;
  std::vector<WindRecord> out;
  out.reserve(records.size() + fill.size());
  size_t j = 0;
  for (WindRecord& r : records) {
    const DateTime end = r.endTime();
    while (j < fill.size() && fill[j].endTime() < end) out.push_back(fill[j++]);
    out.push_back(std::move(r));
  }
  out.insert(out.end(), fill.begin() + std::ptrdiff_t(j), fill.end());
  records = std::move(out);
}

}  // namespace tv
