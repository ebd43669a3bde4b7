#include "wind/wind_startup.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "common/app_state.h"
#include "common/gap_fill.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/progress.h"
#include "platform/vbtext.h"
#include "storage/named_files.h"
#include "storage/newest_record.h"
#include "storage/settings_vars.h"
#include "storage/wind_data_list.h"
#include "wind/wind_engine.h"

namespace tv {

namespace {
// The period that ends at 'end' as (day, hour, minute 1..60): a period
// ending on the hour ends at minute 60 of the hour before.
struct PeriodEnd {
  DateTime date;
  int hour, minute;
};
PeriodEnd periodEnd(const DateTime& end) {
  const DateTime m = end.addSecs(-60);
  return {m.datePart(), m.hour(), m.minute() + 1};
}
}  // namespace

int64_t fillWindGap(WindEngine& engine, ListGrid& list, WindPeriodEnd& lastEnd, bool hasLast, const DateTime& start,
                    const WindFillProgress& progress, std::vector<WindRecord>& records) {
  const int aveTime = engine.AveTime();
  const int64_t step = int64_t(aveTime) * 60;
  const DateTime last = lastEnd.date.datePart().addSecs(int64_t(lastEnd.hour) * 3600 + int64_t(lastEnd.minute) * 60);
  // The one gap-fill rule of the observation screens.
  const GapFill plan = planGapFillAfter(hasLast ? std::optional<int64_t>(last.secs()) : std::nullopt, start.secs(), step);
  const int64_t periods = plan.count;
  const DateTime firstEnd = DateTime::fromSecs(plan.first + step);
  QProgressBar* bar = progress.bar;
  ProgressBarInit(bar, periods, progress.window);
  if (periods > 0) list.reserveRows(static_cast<int>(std::min<int64_t>(list.rows() + periods + 1, 1 << 24)));
  const bool save = engine.settings().recordsOn;
  if (save) records.reserve(records.size() + size_t(std::min<int64_t>(periods, 1 << 20)));
  const QString calm = WindEngine::WindDirName(WindEngine::kCalm);
  // A period whose record waits for its monthly file (a screen closed while
  // its write failed) is no gap: it is listed with its values, and its
  // record is written once, in its place among the periods.
  const size_t firstRecord = records.size();
  // Periods that waited for the files of a base name named before are
  // listed and written as periods of the files named now.
  followNamedFilesWhenChanged();
  const std::vector<WindRecord> listed = waitingWindRecords(vars().DataFile[1]);
  QHash<int64_t, const WindRecord*> waitingAt;
  for (const WindRecord& r : listed)
    if (!waitingAt.contains(r.endTime().secs())) waitingAt.insert(r.endTime().secs(), &r);
  int32_t count = list.rows() > 0 ? list.rows() - 1 : 0;
  QString shownDate;
  engine.CurAve[size_t(engine.AveIdx())] = 0.0f;
  engine.CurDir[size_t(engine.AveIdx())] = WindEngine::kCalm;
  int64_t made = 0;
  bool stopped = false;
  for (int64_t k = 1; k <= periods; ++k) {
    if (progress.going && !progress.going()) {
      stopped = true;
      break;
    }
    ProgressBarStep(bar, 1);
    const PeriodEnd e = periodEnd(firstEnd.addSecs((k - 1) * step));
    const QString date = e.date.format(QStringLiteral("yyyy/MM/dd"));
    if (date != shownDate) {
      shownDate = date;
      StatusTextSet(progress.window, progress.statusPrefix + date + QStringLiteral(" 処理中....."));
    }
    if (const WindRecord* w = waitingAt.value(firstEnd.addSecs((k - 1) * step).secs())) {
      count = AnemoGridAdd(count, e.date, int16_t(e.hour), int16_t(e.minute), int16_t(aveTime), w->peak, w->average,
                           w->direction, list);
    } else {
      count =
          AnemoGridAdd(count, e.date, int16_t(e.hour), int16_t(e.minute), int16_t(aveTime), 0.0f, 0.0f, calm, list);
      if (save) {
        // Not observed: a file that holds another record of the period
        // keeps its own.
        records.push_back(WindRecord::fromPeriodEnd(e.date, e.hour, e.minute, aveTime, 0.0f, 0.0f, calm));
        records.back().filled = true;
      }
    }
    ++made;
  }
  // The waiting records go with the fill's, every one in the order of time.
  // They are taken only now: the loop lets the user interface run, and a
  // write from elsewhere meanwhile writes them first, in their place. One
  // that began to wait meanwhile for a period the fill made calm takes its
  // place.
  const std::vector<WindRecord> waiting = takeWaitingWindRecords(vars().DataFile[1]);
  if (save && !waiting.empty()) {
    QSet<int64_t> waitingEnds;
    for (const WindRecord& r : waiting) waitingEnds.insert(r.endTime().secs());
    records.erase(std::remove_if(records.begin() + static_cast<std::ptrdiff_t>(firstRecord), records.end(),
                                 [&](const WindRecord& r) { return waitingEnds.contains(r.endTime().secs()); }),
                  records.end());
  }
  records.insert(records.end(), waiting.begin(), waiting.end());
  std::stable_sort(records.begin() + static_cast<std::ptrdiff_t>(firstRecord), records.end(),
                   [](const WindRecord& a, const WindRecord& b) { return a.endTime() < b.endTime(); });
  engine.PeriodPeak = 0.0f;
  app().AnemoDataCnt = count;
  // A fill stopped by a close lets the user interface run no more.
  if (!stopped) ProgressBarSet(bar, periods - 1);
  // The memory of the last record only moves forward.
  const DateTime madeEnd = firstEnd.addSecs((made - 1) * step);
  if (made > 0 && madeEnd > last) {
    lastEnd.date = madeEnd.datePart();
    lastEnd.hour = int16_t(madeEnd.hour());
    lastEnd.minute = int16_t(madeEnd.minute());
  }
  StatusTextSet(progress.window, QString());
  return made;
}

void restoreWindToday(WindEngine& engine, const ListGrid& list, const DateTime& clockDate) {
  const int aveTime = engine.AveTime();
  const bool withDirection = app().ModelCode % 2 == 0;
  const QString today = clockDate.format(QStringLiteral("yyyy/MM/dd"));
  int todayRows = 0;
  for (int r = list.rows() - 1; r >= 1; --r) {
    const QString date = list.text(r, 1);
    if (date > today) continue;  // after the clock: not today's
    if (date != today) break;
    const QString start = list.text(r, 2);
    const int h = start.left(2).toInt(), m = start.mid(3, 2).toInt();
    const int slot = (h * 60 + m + aveTime) / aveTime;
    const float ave = toSingle(list.text(r, 5)).value_or(0.0f);
    const int16_t dir = withDirection ? int16_t(WindEngine::WindDirNo(list.text(r, 6))) : WindEngine::kCalm;
    engine.setDaySlot(engine.AveIdx(), slot, ave, dir);
    ++todayRows;
  }
  if (aveTime == 1 && todayRows >= 59) engine.AveScroll = true;
}

bool windStaysAhead(const QString& baseName, const DateTime& clock, WindPeriodEnd& last) {
  const DateTime end = last.date.datePart().addSecs(int64_t(last.hour) * 3600 + int64_t(last.minute) * 60);
  if (end <= clock) return false;
  const auto own = windNewestEndBefore(windFilesInUse(baseName, clock), clock);
  if (!own) return true;
  last = {own->datePart(), static_cast<int16_t>(own->hour()), static_cast<int16_t>(own->minute())};
  return false;
}

}  // namespace tv
