#pragma once
// The schedule of the automatic daily and monthly rain reports, and the
// rows they print.
//
// While the rain screen observes, every check (each tick of its cycle)
// asks AutoPrintChk whether a report is due: the daily report in the minute
// hh:02 of the set hour, the monthly one in the minute hh:03 of the set hour
// on the 1st. Each is printed once per print minute: a mark is set when the
// report is due and cleared by any check outside that minute. The screen
// then prints from its real-time graph or from a hidden graph made for the
// report, prepared by prepareDailyReport / prepareMonthlyReport. Each
// report holds its own period's hours, found by date: the daily report the
// 24 hours of the day before, the monthly report the month before.
#include <QString>
#include <cstdint>

#include "graph/rain_graph_model.h"
#include "platform/datetime.h"

namespace tv {

struct AutoPrintSettings {
  int16_t PrnDate = -1;   // hour of the daily report, -1 none
  int16_t PrnMonth = -1;  // hour of the monthly report, -1 none
};

// PrintDone: the report of the current print minute has been printed (or
// tried). Both are set when the screen loads, so a screen that starts inside
// a print minute waits for the next one.
struct AutoPrintMarks {
  bool daily = true;
  bool monthly = true;
};

struct AutoPrintDue {
  bool daily = false;
  bool monthly = false;
  QString dailyTitle;    // "2024/03/04の日報"
  QString monthlyTitle;  // "2024年03月の月報"
};

// One check at the program clock's 'now'; updates the marks (a due report
// is marked printed: a failed print is not retried every tick).
AutoPrintDue AutoPrintChk(DateTime now, const AutoPrintSettings& settings, AutoPrintMarks& marks);

// Titles of the reports printed on 'today'.
QString dailyReportTitle(DateTime today);
QString monthlyReportTitle(DateTime today);

// The daily report's own list: the 24 hours of the report's day (the day
// before 'now'), found by the rows' dates wherever they stand in the list;
// hour h is row h + 1. An hour the list lacks (a line skipped or deleted)
// is a row with its value cell empty: no bar, no value, nothing counted.
// Of an hour the list holds twice, the later row stands.
RainGraphLists dailyReportLists(const RainGraphLists& lists, DateTime now);

// The hourly rows a report shows: the view ends before row 'end'.
struct ReportRows {
  int32_t end = 1;
  int32_t first = 0, last = -1;  // rows of the report (empty when last < first)
  bool byDate = false;           // found by the rows' dates
};
// Monthly: the rows of the previous month, found by date, also when the list
// begins in that month and it has fewer than 31 days; when the list holds
// none of them, the view ends hh rows before the newest row.
ReportRows monthlyReportRows(const RainGraphLists& lists, DateTime now, int16_t prnMonth);

// Switches the view to the report's view and rows (hourly bars kept as
// the view has them): the day view of a daily report's own list
// (dailyReportLists), the month view of the list's month.
void prepareDailyReport(RainGraphView& view, const RainGraphLists& dayLists);
void prepareMonthlyReport(RainGraphView& view, const RainGraphLists& lists, DateTime now, int16_t prnMonth);
// Brings a real-time graph back after a report: newest rows, its former bar
// kind and view.
void restoreAfterReport(RainGraphView& view, int16_t formerType, bool formerHourlyBars);

}  // namespace tv
