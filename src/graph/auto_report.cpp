// Schedule and rows of the automatic rain reports.
#include "graph/auto_report.h"

#include <algorithm>

namespace tv {

// The report covers the day before it is printed: on 2024/03/05 the title is "2024/03/04の日報".
QString dailyReportTitle(DateTime today) {
  return today.addDays(-1).format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("の日報");
}

QString monthlyReportTitle(DateTime today) {
  // Printing falls on the 1st, so one day back lies in the month reported: 2024/01/01 gives
  // December 2023, with the year right as well.
  const DateTime y = today.addDays(-1);
  return y.format(QStringLiteral("yyyy")) + QStringLiteral("年") + y.format(QStringLiteral("MM")) +
         QStringLiteral("月の月報");
}

// With PrnDate 6, the first check at 06:02 reports the daily print due and sets the mark, later
// checks in that minute find it set, and the check at 06:03 clears it for the next day. A report
// set to -1 leaves its mark untouched, and the monthly mark changes only on the 1st.
AutoPrintDue AutoPrintChk(DateTime now, const AutoPrintSettings& settings, AutoPrintMarks& marks) {
  AutoPrintDue due;
  const int hour = now.hour(), minute = now.minute();
  if (settings.PrnDate != -1) {
    if (hour != settings.PrnDate || minute != 2) {
      marks.daily = false;
    } else if (!marks.daily) {
      due.daily = true;
      due.dailyTitle = dailyReportTitle(now);
      marks.daily = true;
    }
  }
  if (settings.PrnMonth != -1 && now.day() == 1) {
    if (hour != settings.PrnMonth || minute != 3) {
      marks.monthly = false;
    } else if (!marks.monthly) {
      due.monthly = true;
      due.monthlyTitle = monthlyReportTitle(now);
      marks.monthly = true;
    }
  }
  return due;
}

RainGraphLists dailyReportLists(const RainGraphLists& lists, DateTime now) {
  const DateTime day = DateTime::fromDate(now.addDays(-1).date());
  RainGraphLists out;
  // All 24 rows are laid out empty first, so an hour without a source row keeps its time and
  // place.
  out.hours.resize(24);
  for (int h = 0; h < 24; ++h) {
    out.hours[static_cast<size_t>(h)].time = day.addSecs(3600LL * h);
    out.hours[static_cast<size_t>(h)].hasValue = false;
  }
  for (const RainHourRow& row : lists.hours) {
    const int64_t since = row.time.secs() - day.secs();
    // Negative differences must go before the division, which rounds toward zero: a row at 23:30
    // the evening before gives -1800 / 3600 = 0 and would land in hour 0.
    if (since < 0 || since >= 24 * 3600) continue;
    out.hours[static_cast<size_t>(since / 3600)] = row;
  }
  return out;
}

// Searches back from the newest row for the month's last row, then walks on to its first. Rows
// count from 1 and end is exclusive: a full March in rows 1 to 744 gives end 745.
ReportRows monthlyReportRows(const RainGraphLists& lists, DateTime now, int16_t prnMonth) {
  ReportRows r;
  const QDate month = now.addDays(-1).date();
  for (int32_t row = lists.hourCount(); row >= 1; --row) {
    const QDate d = lists.hour(row)->time.date();
    if (d.year() == month.year() && d.month() == month.month()) {
      r.last = row;
      r.first = row;
      while (r.first > 1) {
        const QDate p = lists.hour(r.first - 1)->time.date();
        if (p.year() != month.year() || p.month() != month.month()) break;
        --r.first;
      }
      r.end = row + 1;
      r.byDate = true;
      return r;
    }
    // Rows are in time order: nothing of that month lies before an earlier month.
    if (d.year() < month.year() || (d.year() == month.year() && d.month() < month.month())) break;
  }
  // Without a row of that month, 100 rows and hour 6 give end 95. A negative hour counts as 0, and
  // end never falls below 1.
  r.end = std::max(1, lists.hourCount() + 1 - std::max<int16_t>(prnMonth, 0));
  return r;
}

// The report counts from the newest row the graph holds, also when its view
// was scrolled back and stopped following new rows.
void prepareDailyReport(RainGraphView& view, const RainGraphLists& dayLists) {
  // TotalMax is one past the last row, so 25 for a day list of 24 hours.
  view.TotalMax = dayLists.hourCount() + 1;
  view.mnuViewDay_Click();
  view.showEnd(view.TotalMax);
}

void prepareMonthlyReport(RainGraphView& view, const RainGraphLists& lists, DateTime now, int16_t prnMonth) {
  view.TotalMax = lists.hourCount() + 1;
  view.mnuViewMonth_Click();
  view.showEnd(monthlyReportRows(lists, now, prnMonth).end);
}

// The bar kind is put back before the view method runs. A former type other than week or month
// returns to the day view.
void restoreAfterReport(RainGraphView& view, int16_t formerType, bool formerHourlyBars) {
  view.scroll.value = 0;
  view.hourlyBars = formerHourlyBars;
  switch (formerType) {
    case GraphTypeWeek: view.mnuViewWeek_Click(); break;
    case GraphTypeMonth: view.mnuViewMonth_Click(); break;
    default: view.mnuViewDay_Click(); break;
  }
}

}  // namespace tv
