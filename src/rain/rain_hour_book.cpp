#include "rain/rain_hour_book.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/list_grid.h"
#include "common/msgbox.h"
#include "platform/vbtext.h"
#include "rain/rain_engine.h"
#include "storage/file_messages.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"

namespace tv {

namespace {
int64_t hourStart(const DateTime& date, int hour) { return date.datePart().secs() + int64_t(hour) * 3600; }
}  // namespace

QString RainHourBook::hourRecord(const DateTime& date, int hour, int minute, float value) {
  return rainHourRecord(date, hour, minute, value);
}

void RainHourBook::clear() {
  pending_.clear();
  lastHour_.reset();
}

void RainHourBook::setLastStored(const DateTime& date, int hour) { lastHour_ = hourStart(date, hour); }

std::optional<DateTime> RainHourBook::goOnFromNewest(const QString& file, const DateTime& clock) {
  const RecordLine own = lastRecordBefore(file, RecordKind::Rain, clock);
  if (own.kind != RecordKind::Rain) return std::nullopt;
  setLastStored(own.start.datePart(), own.start.hour());
  return DateTime::fromSecs(*lastHour_);
}

std::optional<DateTime> RainHourBook::goOnFromNewest(const QString& file, const RainOpeningRead& read) {
  if (!read.whole) return goOnFromNewest(file, read.clock);
  if (!read.newestBefore) return std::nullopt;
  const DateTime own = DateTime::fromSecs(*read.newestBefore);
  setLastStored(own.datePart(), own.hour());
  return DateTime::fromSecs(*lastHour_);
}

namespace {
// The hour a waiting record names (its start) and its rain.
std::optional<std::pair<int64_t, float>> waitingHour(const QString& record) {
  const auto h = rainHourOf(record);
  if (!h) return std::nullopt;
  return std::make_pair(h->minute - ((h->minute % 3600) + 3600) % 3600, h->rain);
}
}  // namespace

GapFill RainHourBook::fillGap(ListGrid& list, const DateTime& clock, int* error, QStringList* written) {
  const GapFill plan = planGapFill(lastHour_, clock.secs(), 3600);
  if (plan.count > 0)
    list.reserveRows(static_cast<int>(std::min<int64_t>(list.rows() + plan.count + 1, 1 << 24)));
  // An hour whose record waits for the data file (a screen closed while its
  // write failed) is no gap: it is listed with its rain, and its record is
  // written once, in its place among the hours.
  const int64_t planEnd = plan.first + plan.count * 3600;
  // Hours that waited for a data file named before are listed and written
  // as hours of the file named now.
  QStringList before, after;
  QHash<int64_t, QString> waiting;
  // The hours filled with 0.0 were not observed: a file that holds another
  // record of such an hour keeps its own. Rows an earlier fill made that
  // waited stay marked so.
  followNamedFilesWhenChanged();
  auto [taken, filled] = waitingRecords().take(vars().DataFile[0], RecordFile::RainData);
  for (const QString& r : taken) {
    const auto h = waitingHour(r);
    if (h && h->first >= plan.first && h->first < planEnd && !waiting.contains(h->first)) waiting.insert(h->first, r);
    else if (h && h->first >= planEnd) after << r;
    else before << r;
  }
  QStringList records = before;
  for (int64_t i = 0; i < plan.count; ++i) {
    const int64_t start = plan.first + i * 3600;
    const DateTime at = DateTime::fromSecs(start);
    const auto w = waiting.constFind(start);
    if (w == waiting.cend()) {
      const qsizetype made = records.size();
      listHour(list, {at.datePart(), static_cast<int16_t>(at.hour()), 0.0f}, &records);
      if (records.size() > made) filled.insert(records.back());
      continue;
    }
    listHour(list, {at.datePart(), static_cast<int16_t>(at.hour()), waitingHour(*w)->second}, nullptr);
    records << *w;
  }
  records += after;
  const int e = writeHours(records, filled);
  if (error) *error = e;
  if (written) *written = std::move(records);
  return plan;
}

void RainHourBook::listHour(ListGrid& list, const Hour& h, QStringList* records) {
  AppState& a = app();
  a.RainDataCnt = RainGridAdd(a.RainDataCnt, h.date, h.hour, h.value, list);
  lastHour_ = hourStart(h.date, h.hour);
  if (records && vars().AutoSave[0] == 1) *records << hourRecord(h.date, h.hour, 59, h.value);
}

bool RainHourBook::close(ListGrid& list, const std::optional<Hour>& ended, bool fileBusy, int* error) {
  if (error) *error = 0;
  if (fileBusy) {
    // The hour is listed once the file is free; its record waits for the
    // file on disk from now on, before anything that claims the time after
    // it (the alarm lines, the clock, the wind records beside it).
    if (ended) {
      pending_.push_back(*ended);
      if (vars().AutoSave[0] == 1)
        waitForBusyFile(vars().DataFile[0], RecordFile::RainData,
                        {hourRecord(ended->date, ended->hour, 59, ended->value)});
    }
    return false;
  }
  // An hour at or before the last one stored or listed (a clock set back,
  // a restart after a power cut) is not listed again. The data file decides
  // whether it is written: it is passed over when the file holds that very
  // record; when the file holds another for its hour, or a damaged or
  // foreign line dated ahead, the hour waits, told, until it was mended.
  // The records of hours closed while the file was busy wait for it
  // already: those hours are only listed.
  for (const Hour& p : std::exchange(pending_, {}))
    if (isNew(hourStart(p.date, p.hour))) listHour(list, p, nullptr);
  QStringList records;
  if (ended) {
    if (isNew(hourStart(ended->date, ended->hour))) listHour(list, *ended, &records);
    else if (vars().AutoSave[0] == 1) records << hourRecord(ended->date, ended->hour, 59, ended->value);
  }
  // Records that wait go first, in order.
  const int e = writeHours(records);
  if (error) *error = e;
  return true;
}

int RainHourBook::writeHours(const QStringList& records, const QSet<QString>& filled) {
  // On failure the hours wait for the file and go with the next write.
  // Those that waited for a data file named before go with them (the
  // write follows the named files first).
  return appendDataRecords(vars().DataFile[0], records, filled);
}

int RainHourBook::flush(ListGrid& list) {
  int e = 0;
  close(list, std::nullopt, false, &e);
  return e;
}

namespace {
// The reach of takeHoursOnDisk at 'clock': the minutes of the ring.
std::pair<int64_t, int64_t> hoursReach(const DateTime& clock) {
  const int64_t minute = clock.secs() - clock.second();
  return {minute - int64_t(RainEngine::kRingMinutes) * 60, minute};
}
}  // namespace

void takeHoursOnDisk(RainEngine& engine, const DateTime& clock, const RainOpeningRead* read,
                     const QStringList& written) {
  const auto [from, until] = hoursReach(clock);
  const QString& file = vars().DataFile[0];
  engine.takeStoredHours(read && read->whole && read->clock == clock
                             ? rainHoursOnDisk(file, read->records, written, from, until)
                             : rainHoursOnDisk(file, from, until),
                         clock);
}

RainOpeningRead rainOpeningRead(const DateTime& clock) {
  RainOpeningRead read;
  read.clock = clock;
  // A record's key is the start of its minute, which ends within reach.
  read.recordsFrom = hoursReach(clock).first - 59;
  return read;
}

std::vector<RainHourBook::Hour> RainHourBook::unwrittenHours() {
  std::vector<Hour> hours;
  for (const QString& r : waitingRecords().records(vars().DataFile[0], RecordFile::RainData))
    if (const auto h = waitingHour(r)) {
      const DateTime at = DateTime::fromSecs(h->first);
      hours.push_back({at.datePart(), static_cast<int16_t>(at.hour()), h->second});
    }
  return hours;
}

}  // namespace tv
