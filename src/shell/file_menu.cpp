// File menu routing of the main window.
#include "shell/file_menu.h"

#include <QPointer>
#include <optional>

#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/guards.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "graph/alarm_log_window.h"
#include "graph/rain_graph_window.h"
#include "graph/wind_graph_window.h"
#include "platform/seams.h"
#include "platform/vbtext.h"
#include "rain/rain_observation.h"
#include "storage/file_messages.h"
#include "storage/rain_data_file.h"
#include "storage/save_range.h"
#include "storage/settings_vars.h"
#include "storage/wind_files.h"
#include "wind/wind_observation.h"

namespace tv {

namespace {

// The reader's view of a new graph window that the operator may close while
// the file loads: a closed window reads as no longer loading.
class GraphLoadTarget : public RainLoadTarget {
 public:
  explicit GraphLoadTarget(RainGraphWindow* w) : w_(w) {}
  bool MeaFlag() const override { return w_ && w_->MeaFlag(); }
  QProgressBar* pbrLoad() override { return w_ ? w_->pbrLoad() : nullptr; }
  ChildWindow* window() override { return w_.data(); }

 private:
  QPointer<RainGraphWindow> w_;
};

RainGraphWindow* newRainGraph() {
  auto* w = new RainGraphWindow;
  if (Frame* f = frame()) f->addChild(w);
  return w;
}

// Reads a file into a new graph window, held while it loads; the count
// read, -1 when the window was closed meanwhile.
int32_t loadInto(RainGraphWindow* w, const QString& fileName, RainLoadInfo& info) {
  GraphLoadTarget target(w);
  int32_t n = 0;
  const bool stopped = loadHeld(w, [&] { n = RainDataLoad(fileName, target, 25, &w->msfList, &info); });
  return stopped ? -1 : n;
}

// Closes a window that was made for a file it could not show.
template <class W>
void dropWindow(W* w) {
  QPointer<W> guard(w);
  w->closeFor(CloseReason::Code);
  if (!frame()) delete guard.data();
}

const QString kSaveTitle = QStringLiteral("ﾌｧｲﾙの保存");

bool activeKindIs(WindowKind kind) {
  Frame* f = frame();
  ChildWindow* active = f ? f->activeChild() : nullptr;
  return active && active->kind() == kind;
}

// The cells of a wind graph's list as the writer reads them.
WindListCell windCells(const WindGraphWindow& w) {
  const WindPeriodList& list = w.data.list;
  return [&list](int32_t r, int c) { return list.text(r, c); };
}

// The last row of a list that holds a record (short lists keep empty rows
// after their data).
int32_t lastFilledRow(const ListGrid& grid) {
  int32_t r = grid.rows() - 1;
  while (r >= 1 && grid.text(r, 1).trimmed().isEmpty()) --r;
  return r;
}

// The rows a wind graph saves: its records, without the calm rows that
// fill the file's gaps.
RowHour windGraphHourOf(const WindPeriodList& list) {
  return [&list](int32_t r) -> std::optional<DateTime> {
    const WindGraphRow* p = list.row(r);
    if (!p || list.gapFill(r)) return std::nullopt;
    return list.date(r).addSecs(3600LL * p->hour);
  };
}

// Chooses a range of 'count' rows with the range dialog and a file name;
// the rows chosen, in the list's order, or nothing when the operator
// stopped or no row lies in the range (told).
std::optional<std::vector<int32_t>> chooseRange(int32_t count, const RowHour& hourOf,
                                                const std::function<int16_t(int32_t)>& minuteOf, QString* fileName) {
  const std::optional<AriaRange> existing = AriaRangeGet(count, hourOf, minuteOf);
  if (!existing) {
    MsgDisp(QStringLiteral("保存するﾃﾞｰﾀがありません。"), MsgIconStop, kSaveTitle);
    return std::nullopt;
  }
  Frame* f = frame();
  AriaSaveDialog dlg(*existing, f ? f->dialogParent() : nullptr);
  const bool ok = modalSeam().exec(dlg) == QDialog::Accepted;
  app().DlgRet = ok ? -1 : 0;
  if (!ok) return std::nullopt;
  const AriaRange chosen = dlg.range();
  *fileName = FileSaveDlg(modelDataFile());
  if (fileName->isEmpty()) return std::nullopt;
  std::vector<int32_t> rows = AriaRowFind(count, hourOf, chosen);
  if (rows.empty()) {
    MsgDisp(QStringLiteral("指定した範囲にﾃﾞｰﾀがありません。"), MsgIconStop, kSaveTitle);
    return std::nullopt;
  }
  return rows;
}

// Save by range of an hourly rain list.
void saveRainRange(const ListGrid& grid, ChildWindow* w) {
  const RowHour hourOf = [&grid](int32_t r) -> std::optional<DateTime> {
    if (grid.text(r, 1).trimmed().isEmpty()) return std::nullopt;
    return rainHourRowOf(grid, r).time;
  };
  QString name;
  const auto rows = chooseRange(lastFilledRow(grid), hourOf, {}, &name);
  if (rows) RainListSave(name, grid, *rows, w->progressBar(), w);
}

// Save by range of a wind observation screen's period list (column 1
// "yyyy/MM/dd", 2 start "HH:NN", 3 end minute, 4 peak, 5 average, 6 the
// direction when the model has one), written as wind data records.
// The cells of the wind screen's list as the writer reads them.
WindListCell windScreenCells(const ListGrid& grid) {
  const bool withDirection = grid.cols() > 6;
  return [&grid, withDirection](int32_t r, int c) -> QString {
    switch (c) {
      case 1: return grid.text(r, 1);
      case 2: return grid.text(r, 2).left(2);
      case 3: return grid.text(r, 2).mid(3, 2);
      case 5: return grid.text(r, 3);
      case 6: return grid.text(r, 4);
      case 7: return grid.text(r, 5);
      case 8: return withDirection ? grid.text(r, 6) : QString();
      default: return QString();
    }
  };
}

void saveWindListRange(const ListGrid& grid) {
  const RowHour hourOf = [&grid](int32_t r) -> std::optional<DateTime> {
    const auto day = DateTime::parse(grid.text(r, 1));
    const auto hour = toInt32(grid.text(r, 2).left(2));
    if (!day || !hour) return std::nullopt;
    return day->datePart().addSecs(3600LL * *hour);
  };
  const auto minuteOf = [&grid](int32_t r) {
    const auto minute = toInt32(grid.text(r, 2).mid(3, 2));
    return static_cast<int16_t>(minute ? *minute : 0);
  };
  QString name;
  const auto rows = chooseRange(lastFilledRow(grid), hourOf, minuteOf, &name);
  if (!rows) return;
  AnemoListSave(name, windScreenCells(grid), *rows);
}

}  // namespace

RainGraphWindow* openRainDataGraph(const QString& fileName) {
  RainGraphWindow* w = newRainGraph();
  RainLoadInfo info;
  const int32_t n = loadInto(w, fileName, info);
  // Nothing read, or closed while it loaded.
  if (n + 1 < 2) {
    dropWindow(w);
    return nullptr;
  }
  w->FileGraphSet(n);
  w->setFileCaption(fileName, info.leftOut);
  return w;
}

WindGraphWindow* openWindDataGraph(const QString& fileName) {
  auto* w = new WindGraphWindow;
  if (Frame* f = frame()) f->addChild(w);
  int32_t n = 0;
  RainLoadInfo info;
  if (loadHeld(w, [&] { n = RainDataLoad(fileName, *w, 0, nullptr, &info); })) n = 0;
  // n is the row after the last one read: a graph needs two periods (a
  // window closed while it loaded has none).
  if (n - 1 < 2) {
    dropWindow(w);
    return nullptr;
  }
  w->GraphInit(n);
  // The frequency panel of the day shown (the last one kept).
  w->setFileCaption(fileName, w->data.list.date(w->data.lastRow), info.leftOut);
  return w;
}

void mnuFileOpen_Click() {
  if (!LoadEndChk(QStringLiteral("ﾌｧｲﾙを開く"))) return;
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙを開く"))) return;
  const QString name = FileOpenDlg(QStringLiteral("csv"), modelDataFile());
  if (name.isEmpty()) return;
  int openError = 0;
  const FileKind kind = FileKindChk(name, &openError);
  if (openError != 0) {
    // As the readers tell a file they cannot open (a named pipe or a
    // device at the name, a file gone meanwhile).
    MsgDisp(fileErrorText(openError) + QStringLiteral("\r\nﾌｧｲﾙ: ") + nativeFilePath(name), MsgIconStop,
            QStringLiteral("読み込みｴﾗｰ"));
    return;
  }
  switch (kind) {
    case fkRainData:
      openRainDataGraph(name);
      break;
    case fkAnemoData:
      if (app().ModelCode == MdlRain) {
        // A rain-only installation does not show wind files: told.
        MsgDisp(QStringLiteral("このﾌｧｲﾙは読み込めません。\r\n") + RunErrMsg(ErrRecordKind) + QStringLiteral("\r\n") +
                    recordFileLine(name, RecordFile::WindData),
                MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
        break;
      }
      openWindDataGraph(name);
      break;
    case fkHeader:
      // Only the header collection window reads it, and only while active.
      if (activeKindIs(WindowKind::HeaderCollection)) {
        screens().header->HeaderRead(name);
        break;
      }
      MsgDisp(QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ﾍｯﾀﾞ収集]でﾍｯﾀﾞ収集画面を開いてから行って下さい。"), MsgIconWarn,
              QStringLiteral("開く"));
      break;
    case fkErrLog:
      if (activeKindIs(WindowKind::ErrLogCollection)) {
        screens().errLog->ErrLogRead(name);
        break;
      }
      MsgDisp(QStringLiteral("[ﾒﾝﾃﾅﾝｽ]-[ｴﾗｰﾛｸﾞ収集]でｴﾗｰﾛｸﾞ収集画面を開いてから行って下さい。"), MsgIconWarn,
              QStringLiteral("開く"));
      break;
    case fkAlarmLog:
    case fkUnknown:
      // No data file the window opens (an alarm log has its own item): told
      // as the readers tell a file they take no record from.
      MsgDisp(foreignFileText() + QStringLiteral("\r\nﾌｧｲﾙ: ") + nativeFilePath(name), MsgIconStop,
              QStringLiteral("読み込みｴﾗｰ"));
      break;
  }
}

void mnuFileOpenLog_Click() {
  if (!LoadEndChk(QStringLiteral("ﾌｧｲﾙを開く"))) return;
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙを開く"))) return;
  const QString name = FileOpenDlg(QStringLiteral("csv"), modelLogFile());
  if (name.isEmpty()) return;
  openAlarmLog(name);
}

void mnuFileAria_Click() {
  Frame* f = frame();
  ChildWindow* active = f ? f->activeChild() : nullptr;
  if (!active) return;
  QPointer<ChildWindow> guard(active);
  if (!MeaStopChk(kSaveTitle) || !guard) return;
  if (auto* w = qobject_cast<WindGraphWindow*>(active)) {
    const WindPeriodList& list = w->data.list;
    const RowHour hourOf = windGraphHourOf(list);
    const auto minuteOf = [&list](int32_t r) {
      const WindGraphRow* p = list.row(r);
      return static_cast<int16_t>(p ? p->startMinute : 0);
    };
    QString name;
    const auto rows = chooseRange(w->data.lastRow, hourOf, minuteOf, &name);
    if (rows && guard) AnemoListSave(name, windCells(*w), *rows);
    return;
  }
  if (auto* g = qobject_cast<RainGraphWindow*>(active)) {
    saveRainRange(g->msfList, g);
    return;
  }
  if (active->kind() == WindowKind::RainObservation) {
    if (RainObservation* o = rainObservation()) saveRainRange(o->msfList, active);
    return;
  }
  if (active->kind() == WindowKind::WindObservation) {
    if (WindObservation* o = windObservation()) saveWindListRange(o->msfList);
  }
}

void mnuFileRename_Click() {
  Frame* f = frame();
  ChildWindow* active = f ? f->activeChild() : nullptr;
  if (!active) return;
  QPointer<ChildWindow> guard(active);
  if (!MeaStopChk(QStringLiteral("ﾌｧｲﾙの保存"))) return;
  const QString name = FileSaveDlg(active->kind() == WindowKind::AlarmLog ? modelLogFile() : modelDataFile());
  if (name.isEmpty() || !guard) return;
  switch (active->kind()) {
    case WindowKind::WindGraph:
      // The window's own rows (its last row, not the shared count).
      if (auto* w = qobject_cast<WindGraphWindow*>(active)) {
        const int error = AnemoListSave(name, windCells(*w), w->data.list.recordRows(1, w->data.lastRow));
        // The wind download counts as saved only when its own graph, converted
        // from what it holds now, was written.
        LoggerScreen& download = *screens().anemoDownLoad;
        if (error == 0 && guard && download.ownsGraph(w) && download.dLoadFlag() == 1) download.setDLoadFlag(2);
      }
      return;
    case WindowKind::AlarmLog:
      // An alarm log is written back as an alarm log.
      if (auto* l = qobject_cast<AlarmLogWindow*>(active)) l->saveAs(name);
      return;
    case WindowKind::ErrLogCollection:
      screens().errLog->ErrLogWrite(name);
      return;
    case WindowKind::HeaderCollection:
      screens().header->HeaderWrite(name);
      return;
    case WindowKind::WindDownload:
      screens().anemoDownLoad->DataWrite(name);
      return;
    case WindowKind::WindObservation:
      // The wind screen's periods are written as wind records.
      if (WindObservation* o = windObservation())
        AnemoListSave(name, windScreenCells(o->msfList), 1, lastFilledRow(o->msfList));
      return;
    case WindowKind::RainObservation:
      if (RainObservation* o = rainObservation())
        RainListSave(name, o->msfList, 1, o->msfList.rows() - 1, active->progressBar(), active);
      return;
    default:
      break;
  }
  auto* g = qobject_cast<RainGraphWindow*>(active);
  if (!g) return;
  const int error = RainListSave(name, g->msfList, 1, g->msfList.rows() - 1, g->progressBar(), g);
  // Only the download's own graph, written whole, counts as the download saved.
  if (error == 0 && guard && screens().downLoad->ownsGraph(g)) screens().downLoad->setDLoadFlag(2);
}

}  // namespace tv
