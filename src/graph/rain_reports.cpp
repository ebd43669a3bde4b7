// The automatic daily and monthly rain reports.
#include "graph/rain_reports.h"

#include <QLabel>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <array>

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "graph/auto_report.h"
#include "graph/graph_printer.h"
#include "graph/rain_graph_window.h"
#include "platform/print_worker.h"
#include "platform/seams.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {

enum Report { Daily, Monthly };

// What an observing screen's status bar says of its reports: each report
// printing ("日報印刷中....."), and each that failed. A report's end is
// told when it comes, which may be after the next report began: a failure
// stays while the bar shows it, named together with the other report's, so
// neither puts the other out of sight. The bar given to another text, its
// failures are taken as read.
class ReportNotes : public QObject {
 public:
  explicit ReportNotes(ChildWindow* window) : QObject(window), window_(window) {}

  static ReportNotes* of(ChildWindow* window) {
    if (!window) return nullptr;
    for (QObject* child : window->children())
      if (auto* notes = dynamic_cast<ReportNotes*>(child)) return notes;
    return new ReportNotes(window);
  }

  void started(Report r) {
    forgetIfReplaced();
    printing_[r] = true;
    failed_[r] = false;
    show();
  }

  void ended(Report r, bool failed) {
    const bool ours = forgetIfReplaced();
    printing_[r] = false;
    failed_[r] = failed;
    // A failure is told whatever the bar shows; otherwise the bar's own
    // text is left alone.
    if (failed || ours) show();
  }

 private:
  QString barText() const { return window_->statusPanel() ? window_->statusPanel()->text() : QString(); }

  // False (and the failures forgotten) once the bar shows another text.
  bool forgetIfReplaced() {
    if (barText() == shown_) return true;
    failed_ = {false, false};
    return false;
  }

  // The failed reports named side by side before their one error text, so
  // that both fit the room the screen's clock leaves in the bar; then the
  // reports still printing.
  void show() {
    static const std::array<QString, 2> busy{kDailyReportBusy, kMonthlyReportBusy};
    static const std::array<QString, 2> names{QStringLiteral("日報"), QStringLiteral("月報")};
    QStringList failed, notes;
    for (int r : {Daily, Monthly})
      if (failed_[r]) failed << names[r];
    if (!failed.isEmpty())
      notes << failed.join(QStringLiteral(" ")) + QStringLiteral(" ") + kPrintErrorTitle + QStringLiteral(" ") +
                   RunErrMsg(482);
    for (int r : {Daily, Monthly})
      if (printing_[r]) notes << busy[r];
    shown_ = notes.join(QStringLiteral("  "));
    StatusTextSet(window_, shown_);
  }

  ChildWindow* window_;
  std::array<bool, 2> printing_{false, false};
  std::array<bool, 2> failed_{false, false};
  QString shown_;  // what the bar was last given
};

// Hands a report's page to the print system beside the screens. Its
// printer is the computer's default printer of the moment, with the
// program's sheet; the page is put on that printer's sheet there.
void printReport(ChildWindow* window, Report r, const QString& name, DisplayList page) {
  QPointer<ReportNotes> notes = ReportNotes::of(window);
  if (notes) notes->started(r);
  const std::shared_ptr<PrinterSeam> printers = sharedPrinterSeam();
  const QPageLayout sheet = programSheet();
  const StoredOrigin origin = storedPageOrigin();
  auto printed = std::make_shared<bool>(false);
  printWorker().run(
      [printers, sheet, origin, name, page = std::move(page), printed](PrintWorker::Turn& turn) mutable {
        const std::unique_ptr<QPrinter> printer = reportPrinter(*printers, sheet, name);
        // Whether it can take the job is asked once, by printPages (admit).
        if (!printer) return;
        placeOnSheet(page, printerPlacement(*printer, origin));
        *printed = printPages(*printer, {std::move(page)}, nullptr, PrintCall{printers.get(), &turn});
      },
      printBounds().reportMs,
      [notes, r, printed](bool back) {
        // What a report that did not come back in time left is not read.
        if (notes) notes->ended(r, !(back && *printed));
      },
      printBounds().handOverMs);
}

}  // namespace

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
  bool hourlyBars = true;
  if (auto* rt = qobject_cast<RainGraphWindow*>(realTimeRainGraph())) hourlyBars = rt->view.hourlyBars;

  // The pages are drawn here; the print system takes them beside the screens.
  if (due.daily) {
    const RainGraphLists day = dailyReportLists(lists, now);
    RainGraphView view(day, rainGraphColors());
    view.hourlyBars = hourlyBars;
    prepareDailyReport(view, day);
    printReport(window, Daily, due.dailyTitle, rainPrintPage(rainPageFor(view, day, GraphTypeDay, due.dailyTitle)));
  }
  if (due.monthly) {
    RainGraphView view(lists, rainGraphColors());
    view.hourlyBars = hourlyBars;
    view.GraphDispMain(lists.hourCount() + 1);
    prepareMonthlyReport(view, lists, now, settings.PrnMonth);
    printReport(window, Monthly, due.monthlyTitle,
                rainPrintPage(rainPageFor(view, lists, GraphTypeMonth, due.monthlyTitle)));
  }
}

}  // namespace tv
