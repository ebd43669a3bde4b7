// The automatic daily and monthly rain reports.
#include "graph/rain_reports.h"

#include <QPrinter>

#include "common/app_state.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "graph/auto_report.h"
#include "graph/graph_printer.h"
#include "graph/rain_graph_window.h"
#include "storage/settings_vars.h"

namespace tv {

void RainAutoPrintChk(const ListGrid& hourList, ChildWindow* window, RainReportMarks& marks) {
  const SettingVars& v = vars();
  const AutoPrintSettings settings{v.PrnDate, v.PrnMonth};
  AutoPrintMarks m{marks.daily, marks.monthly};
  const DateTime now = prgClock().now();
  const AutoPrintDue due = AutoPrintChk(now, settings, m);
  marks.daily = m.daily;
  marks.monthly = m.monthly;
  if (!due.daily && !due.monthly) return;

  // The report's own copy of the screen's rows, in one pass (inside a tick).
  RainGraphLists lists;
  const int32_t last = hourList.rows() - 1;
  lists.hours.reserve(static_cast<size_t>(std::max(last, 0)));
  for (int32_t i = 1; i <= last; ++i) {
    if (!lists.RainRowCopy(i, rainHourRowOf(hourList, i))) break;
    lists.copiedRow = i;
  }
  RainGraphView view(lists, rainGraphColors());
  if (auto* rt = qobject_cast<RainGraphWindow*>(realTimeRainGraph())) view.hourlyBars = rt->view.hourlyBars;
  view.GraphDispMain(lists.hourCount() + 1);

  // The computer's default printer as it is now: it may have changed since
  // the program started.
  const std::unique_ptr<QPrinter> printer = reportPrinter();
  QStringList failures;
  auto print = [&](int16_t gType, const QString& title, const QString& name) {
    QString error;
    if (!printer || !printRainPage(rainPageFor(view, lists, gType, title, *printer), &error, *printer))
      failures << name + QStringLiteral(" ") + kPrintErrorTitle + QStringLiteral(" ") + RunErrMsg(482);
  };
  if (due.daily) {
    StatusTextSet(window, kDailyReportBusy);
    prepareDailyReport(view, lists, settings.PrnDate);
    print(GraphTypeDay, due.dailyTitle, QStringLiteral("日報"));
  }
  if (due.monthly) {
    StatusTextSet(window, kMonthlyReportBusy);
    prepareMonthlyReport(view, lists, now, settings.PrnMonth);
    print(GraphTypeMonth, due.monthlyTitle, QStringLiteral("月報"));
  }
  StatusTextSet(window, QString());
  if (!failures.isEmpty()) StatusTextSet(window, failures.join(QStringLiteral("  ")));
}

}  // namespace tv
