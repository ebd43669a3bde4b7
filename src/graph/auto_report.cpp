// Schedule and rows of the automatic rain reports.
#include "graph/auto_report.h"

#include <algorithm>

namespace tv {

QString dailyReportTitle(DateTime today) {
  return today.addDays(-1).format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("の日報");
}

QString monthlyReportTitle(DateTime today) {
  const DateTime y = today.addDays(-1);
  return y.format(QStringLiteral("yyyy")) + QStringLiteral("年") + y.format(QStringLiteral("MM")) +
         QStringLiteral("月の月報");
}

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

ReportRows dailyReportRows(const RainGraphLists& lists, int16_t prnDate) {
  ReportRows r;
  const int32_t totalMax = lists.hourCount() + 1;
  r.end = std::max(1, totalMax - std::max<int16_t>(prnDate, 0));
  r.first = std::max(1, r.end - 24);
  r.last = r.end - 1;
  return r;
}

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
  r.end = std::max(1, lists.hourCount() + 1 - std::max<int16_t>(prnMonth, 0));
  return r;
}

// The report counts from the newest row the graph holds, also when its view
// was scrolled back and stopped following new rows.
void prepareDailyReport(RainGraphView& view, const RainGraphLists& lists, int16_t prnDate) {
  view.TotalMax = lists.hourCount() + 1;
  view.mnuViewDay_Click();
  view.showEnd(dailyReportRows(lists, prnDate).end);
}

void prepareMonthlyReport(RainGraphView& view, const RainGraphLists& lists, DateTime now, int16_t prnMonth) {
  view.TotalMax = lists.hourCount() + 1;
  view.mnuViewMonth_Click();
  view.showEnd(monthlyReportRows(lists, now, prnMonth).end);
}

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
