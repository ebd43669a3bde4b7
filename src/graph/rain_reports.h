#pragma once
// The automatic daily and monthly rain reports of an observing screen,
// printed quietly on the computer's default printer of the moment.
//
// A due report prints from a copy of the observing screen's hourly list
// made for the report (never from whichever rain graph window is the
// current one): the day view of the previous day's 24 hours, or the month
// view of the previous month, each found by date. The real-time graph, when
// one is open, is left as the operator has it; its bar kind is taken over.
// The check draws the page and hands it to the print system beside the
// screens (graph_printer.h): the tick goes on at once. The screen's status
// bar says which reports print, and tells each report that failed or that
// the print system did not take within its bound, named together with the
// other report when both failed; nothing is shown and observing goes on.
#include <QString>

#include "common/rain_graph_link.h"

namespace tv {

class ChildWindow;
class ListGrid;

// One check (the last step of each observation tick).
void RainAutoPrintChk(const ListGrid& hourList, ChildWindow* window, RainReportMarks& marks);

// Status texts of the reports.
inline const QString kDailyReportBusy = QStringLiteral("日報印刷中.....");
inline const QString kMonthlyReportBusy = QStringLiteral("月報印刷中.....");

}  // namespace tv
