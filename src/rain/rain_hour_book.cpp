#include "rain/rain_hour_book.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/list_grid.h"
#include "common/msgbox.h"
#include "platform/vbtext.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/rain_data_file.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
int64_t hourStart(const DateTime& date, int hour) { return date.datePart().secs() + int64_t(hour) * 3600; }

QString hourStamp(const RainHourBook::Hour& h) {
  return h.date.format(QStringLiteral("yyyy/MM/dd ")) + Format(h.hour, QStringLiteral("00")) + QStringLiteral(":59");
}
}  // namespace

QString RainHourBook::hourRecord(const DateTime& date, int hour, int minute, float value) {
  const QString time = Format(hour, QStringLiteral("00")) + u':' + Format(minute, QStringLiteral("00"));
  return dataRecord(date, time, Format(value, QStringLiteral("##0.0")), QString(), QString(), QString());
}

void RainHourBook::clear() {
  pending_.clear();
  unwritten_.clear();
  lastHour_.reset();
}

void RainHourBook::setLastStored(const DateTime& date, int hour) { lastHour_ = hourStart(date, hour); }

GapFill RainHourBook::fillGap(ListGrid& list, const DateTime& clock, int* error) {
  const GapFill plan = planGapFill(lastHour_, clock.secs(), 3600);
  if (plan.count > 0)
    list.reserveRows(static_cast<int>(std::min<int64_t>(list.rows() + plan.count + 1, 1 << 24)));
  for (int64_t i = 0; i < plan.count; ++i) {
    const DateTime at = DateTime::fromSecs(plan.first + i * 3600);
    listHour(list, {at.datePart(), static_cast<int16_t>(at.hour()), 0.0f});
  }
  const int e = writeHours();
  if (error) *error = e;
  return plan;
}

void RainHourBook::listHour(ListGrid& list, const Hour& h) {
  AppState& a = app();
  a.RainDataCnt = RainGridAdd(a.RainDataCnt, h.date, h.hour, h.value, list);
  lastHour_ = hourStart(h.date, h.hour);
  if (vars().AutoSave[0] == 1) unwritten_.push_back(h);
}

bool RainHourBook::close(ListGrid& list, const std::optional<Hour>& ended, bool fileBusy, int* error) {
  if (error) *error = 0;
  if (ended) pending_.push_back(*ended);
  if (fileBusy) return false;
  // An hour at or before the last one stored or listed (a clock set back,
  // a restart after a power cut) is not listed again. The data file decides
  // whether it is written: it holds it already when its last record is not
  // after the clock; when it is (a damaged or foreign line dated ahead), the
  // file is not continued and the hour waits, told, until it was mended.
  for (const Hour& p : pending_) {
    if (isNew(hourStart(p.date, p.hour))) listHour(list, p);
    else if (vars().AutoSave[0] == 1) unwritten_.push_back(p);
  }
  pending_.clear();
  // Records that wait go first, in order.
  const int e = writeHours();
  if (error) *error = e;
  return true;
}

int RainHourBook::writeHours() {
  if (vars().AutoSave[0] != 1) unwritten_.clear();
  if (unwritten_.empty()) return 0;
  QStringList records;
  records.reserve(static_cast<qsizetype>(unwritten_.size()));
  for (const Hour& p : unwritten_) records << hourRecord(p.date, p.hour, 59, p.value);
  const int e = DataAppendLines(vars().DataFile[0], records);
  // On failure the hours stay waiting and go with the next hour's record.
  if (e == 0) unwritten_.clear();
  return e;
}

int RainHourBook::flush(ListGrid& list) {
  int e = 0;
  close(list, std::nullopt, false, &e);
  unwritten_.clear();
  return e;
}

QString RainHourBook::faultText(int error) const {
  QString text = RunErrMsg(error) + appendObstacleText(vars().DataFile[0], error);
  if (!unwritten_.empty()) {
    text += QStringLiteral("\r\n書き込みを待っている雨量ﾃﾞｰﾀ: ") + hourStamp(unwritten_.front());
    if (unwritten_.size() > 1)
      text += QStringLiteral(" ～ ") + hourStamp(unwritten_.back()) + QStringLiteral(" (") +
              QString::number(unwritten_.size()) + QStringLiteral("時間分)");
  }
  return text;
}

}  // namespace tv
