#include "rain/rain_observation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QRandomGenerator>
#include <algorithm>

#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/frame.h"
#include "common/helpers.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/rain_graph_link.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "rain/rain_gauge_link.h"
#include "rain/rain_screen_gauge.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/owed_fill.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/write_faults.h"

namespace tv {

namespace {
const QString kTitle = QStringLiteral("雨量観測");
// The File items that stay off while the screen observes.
constexpr std::initializer_list<const char*> kFileItems = {"mnuFileOpen", "mnuFileOpenLog", "mnuFileRename", "mnuFileAria"};
const QString& captionOffline() {
  static const QString t = QStringLiteral("雨量観測画面 (ｵﾌﾗｲﾝ)");
  return t;
}
const QString& captionOnline() {
  static const QString t = QStringLiteral("雨量観測画面 (ｵﾝﾗｲﾝ)");
  return t;
}
QString hhmm(const DateTime& t) { return t.format(QStringLiteral("HH:mm")); }
// A failure that goes on is told again at most once an hour.
constexpr int64_t kRecordPeriod = 3600;
}  // namespace

RainObservation::RainObservation(WindowFactory factory)
    : ObservationScreenBase(MenuModel::standardBar()),
      factory_(std::move(factory)),
      gaugeHost_(std::make_unique<RainScreenGauge>(*this)),
      gauge_(std::make_unique<RainGaugeLink>(*gaugeHost_)) {}

RainObservation::~RainObservation() = default;

QProgressBar* RainObservation::pbrLoad() { return viewProgressBar(); }

ChildWindow* RainObservation::window() { return viewWindow(); }

void RainObservation::refresh(int parts) {
  if (view_) view_->refresh(parts);
}

void RainObservation::setCaption(const QString& text) {
  caption = text;
  refresh(RainView::Caption);
}

void RainObservation::bringToFront() { viewToFront(); }

bool RainObservation::UryouChk() { return loaded_ ? engine.UryouChk() : true; }

// ---- life of the window ----

void RainObservation::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  ownMenus_ = MenuModel::standardBar();
  if (factory_) factory_(*this);

  engine.MinuteRain = 0;
  RainNow = 0;
  HourPending = 0;
  WaitTicks = 0;
  MinuteState = 0;
  PrintDone = RainReportMarks{};
  CloseDate = ClockDate();
  CloseTime = ClockTime();
  LastCmd.clear();
  RecvBuf.clear();
  meaFlag_ = false;
  // Records that wait for the data file or the log stay waiting: the next
  // write that works writes them first.
  hours_.clear();
  messages_.clear();
  lastFill = GapFill{};
  pulseText = QStringLiteral("0.0");
  dataLoadVisible = palsVisible = clockVisible = false;
  loadText.clear();

  engine.reset();
  caption = QStringLiteral("初期化中...");
  MenuSet();
  display = RainDisplay();
  display.lblBarInit();
  display.FormLayoutSet();
  display.initialCaptions();
  engine.clearAlarmStates();
  display.BarScaleSet();
  setTimer(false);
  app().MeaFormBits = static_cast<int16_t>(app().MeaFormBits | 1);
  refresh(RainView::All);
  if (view_) view_->showWindow();
}

void RainObservation::MenuSet() {
  // The window gets the whole child bar: the common items forwarded, its
  // own items (start, stop, graph, views, Edit) left to it, the activation
  // and unload hooks; then the states by kind and model. Without a window
  // the screen's own bar takes the same states.
  MenuRules& rules = menuRules();
  if (ChildWindow* w = window()) {
    if (rules.setUpChild) rules.setUpChild(*w, QString());
  } else if (rules.applyStates) {
    rules.applyStates(ownMenus_, WindowKind::RainObservation);
  }
}

bool RainObservation::FirstDataLoad() {
  if (loaded_ && meaFlag_) {
    // Already observing: the screen is only brought forward.
    bringToFront();
    return false;
  }
  Form_Load();
  // The window is held while its first data comes: a close then is taken
  // at once and ends the load, and the window goes after it.
  const WindowLoad load(window());
  dataLoadVisible = true;
  meaFlag_ = true;
  refresh(RainView::Panels);

  // Messages of the opening wait until observing runs (the load lets the
  // event loop run).
  const ObservationMessages::Hold hold;
  RainLoadInfo info;
  // The load is the opening's one read of the data file: what the fill
  // goes on from, the hours the totals count and, for the fill's append,
  // the file's records are learnt in it.
  RainOpeningRead read = rainOpeningRead(prgClock().now());
  const int32_t rows = RainDataLoad(vars().DataFile[0], *this, 2, &msfList, &info, &read);
  if (!loaded_ || !meaFlag_) return false;  // closed while the file was read
  app().RainDataCnt = rows;

  setFrameBusy(true);
  palsVisible = true;
  msfList.visible = false;
  FileVars& fv = fileVars();
  if (rows == 0) {
    const DateTime today = prgClock().PrgDate.datePart();
    fv.LastDate = DateTime::fromDate(QDate(today.year(), today.month(), 1)).addDays(-1);
    fv.LastHour = 23;
  }
  // The last hour the file holds (or, for a file without records, the
  // last hour of the month before): no hour at or before it is listed or
  // written again.
  hours_.setLastStored(fv.LastDate, fv.LastHour);
  // The fill goes on after the newest hour the file holds at or before the
  // clock, wherever it stands (a line typed out of order, a file sorted
  // newest first). A file whose last record lies after the clock is not
  // continued, but the hours missing since then are filled all the same:
  // they wait with the hours observed until it was mended.
  if (rows > 0) hours_.goOnFromNewest(vars().DataFile[0], read);
  // A data file or log whose last record lies after the clock, or a data
  // file of wind records, is told once; the load's message waits too, until
  // observing runs.
  const SettingVars& v = vars();
  postOpeningNotices(messages_, RecordFiles{v.DataFile[0], QString(), {v.LogFile[0], QString()}}, prgClock().now());
  // A file that cannot be read now owes the fill, and is not filled now
  // (owed_fill.h).
  const OpeningLoad opening = openingLoad(messages_, info, rows, v.AutoSave[0] == 1);
  if (opening.owesFill) oweRainFill(v.DataFile[0], prgClock().now());
  QStringList filled;
  if (opening.fillAllowed) HourGapFill(app().RainDataCnt, &filled);
  // The longer totals count the hours on disk from before the opening, as
  // if the program had run on (the fill's rows among them); of a file that
  // cannot be read, those that wait for it.
  takeHoursOnDisk(engine, prgClock().now(), &read, filled);

  timeText = prgClock().PrgTime.standardText();
  dateText = prgClock().PrgDate.standardText();
  clockVisible = true;
  refresh(RainView::Panels | RainView::Clock);
  setTimer(true);
  OfflineSet();
  if (lastFill.bounded)
    StatusTextSet(window(), QStringLiteral("欠測時間の補完は ") +
                                DateTime::fromSecs(lastFill.first).format(QStringLiteral("yyyy/MM/dd HH:59")) +
                                QStringLiteral(" から行いました"));
  // Messages of the opening (an unreadable file, a failed write) are shown
  // from the event loop once this returns: observing does not wait for them.
  return true;
}

void RainObservation::OfflineSet() {
  if (QProgressBar* bar = pbrLoad()) bar->setVisible(false);
  dataLoadVisible = false;
  refresh(RainView::Panels);
  setFrameBusy(false);
  setCaption(captionOffline());
  WaitTicks = 0;
}

void RainObservation::HourGapFill(int32_t& count, QStringList* written) {
  const ProgramClock& c = prgClock();
  int e = 0;
  lastFill = hours_.fillGap(msfList, c.PrgDate.datePart().addSecs(c.PrgTime.secs()), &e, written);
  count = app().RainDataCnt;
  postWriteFault(messages_, e, vars().DataFile[0], RecordFile::RainData, kRecordPeriod);
}

void RainObservation::saveRecords(const QStringList& records) {
  if (records.isEmpty() || vars().AutoSave[0] != 1) return;
  postWriteFault(messages_, RainHourBook::writeHours(records), vars().DataFile[0], RecordFile::RainData,
                 kRecordPeriod);
}

void RainObservation::mnuFileMeaStart_Click() {
  if (!loaded_) return;
  showObserving(true, kFileItems);
  MenuModel& m = menus();
  m.setEnabled(QStringLiteral("mnuViewLoad"), true);
  m.setEnabled(QStringLiteral("mnuViewGraph"), true);
  toolBar().setEnabled(8, true);
  setCaption(captionOnline());
  meaFlag_ = true;
  setTimer(true);
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogon(MailSide::Rain);
  SaveRainMea(1);
}

void RainObservation::mnuFileMeaStop_Click() {
  if (!loaded_) return;
  if (!stopAgreed(kTitle)) return;
  showObserving(false, kFileItems);
  setCaption(captionOffline());
  setTimer(false);
  meaFlag_ = false;
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogoff(MailSide::Rain);
  if (view_) view_->closeByCode();
  else Form_Unload();
}

bool RainObservation::Form_QueryUnload(CloseReason reason) {
  return closeAgreed(reason, kTitle);
}

void RainObservation::Form_Unload() { unloadState(true); }

void RainObservation::viewDestroyed(RainView* view) {
  if (view_ != view) return;
  view_ = nullptr;
  unloadState(false);
}

void RainObservation::unloadState(bool withUi) {
  if (!loaded_) return;
  // An exchange with the gauge ends with the screen.
  gauge_->abort();
  // Hours and alarm-log records that wait get one last try; what fails is
  // told (below) and goes on waiting for its file: the next write
  // that works, from this screen or another, writes it first, and the end
  // of the program names what still waits.
  HourPending = 0;
  postWriteFault(messages_, hours_.flush(msfList), vars().DataFile[0], RecordFile::RainData, kRecordPeriod);
  postWriteFault(messages_, log_.append({}), log_.fileName(), RecordFile::AlarmLog, kRecordPeriod);
  // What waits is shown now (the timers have stopped), or after the box
  // that is shown; at the end of the program the end tells it
  // (screenClosed).
  messages_.screenClosed(withUi);
  app().RainDataCnt = 0;
  // A window's unload hook turns the toolbar off.
  if (!window() && menuRules().toolBarOff) menuRules().toolBarOff();
  SaveRainMea(0);
  if (withUi) setFrameBusy(false);
  setTimer(false);
  meaFlag_ = false;
  app().MeaFormBits = static_cast<int16_t>(app().MeaFormBits & ~1);
  loaded_ = false;
  view_ = nullptr;
  msfList.clear();
}

void RainObservation::Form_Activate() {
  // Side by side needs both observation windows.
  menus().setEnabled(QStringLiteral("mnuFormView"), app().MeaFormBits == 3);
}

// ---- operator actions ----

void RainObservation::cmdPals_Click() {
  engine.MinuteRain += 0.5f;
  pulseText = Format(engine.MinuteRain, QStringLiteral("#0.0"));
  refresh(RainView::Pulses);
}

void RainObservation::mnuViewSeki_Click() {
  menus().setChecked(QStringLiteral("mnuViewSeki"), true);
  menus().setChecked(QStringLiteral("mnuViewRen"), false);
  display.setCumulativeView(true);
  DispRefresh();
}

void RainObservation::mnuViewRen_Click() {
  menus().setChecked(QStringLiteral("mnuViewSeki"), false);
  menus().setChecked(QStringLiteral("mnuViewRen"), true);
  display.setCumulativeView(false);
  DispRefresh();
}

void showRealTimeRainGraph(ListGrid& hourList) {
  FileVars& fv = fileVars();
  if (fv.GraphMode != 0) {
    // A real-time graph exists: it comes forward (not the current rain
    // graph, which may be a file's).
    bringWindowForward(realTimeRainGraph());
    return;
  }
  const RainGraphFactory& make = rainGraphFactory();
  RainGraphLink* graph = make ? make() : nullptr;
  if (!graph) return;
  app().GraphForm = graph->graphWindow();
  setRealTimeRainGraph(graph->graphWindow());
  fv.GraphMode = 2;
  graph->GraphLoad(hourList);
}

void RainObservation::mnuViewGraph_Click() { showRealTimeRainGraph(msfList); }

void RainObservation::Form_DblClick() {
  if (!loaded_) return;
  msfList.visible = !msfList.visible;
  display.listLayoutSet(msfList.visible, msfList);
  refresh(RainView::Layout | RainView::Panels);
}

void RainObservation::lblBar_DblClick(int) {
  SettingVars& v = vars();
  const int64_t c = ColorSelect(v.BarColor[0]);
  if (c == kColorCancelled || c == static_cast<int64_t>(v.BarColor[0])) return;
  // The colour reaches the store with the next save of all settings.
  v.BarColor[0] = static_cast<OleColor>(c);
  display.lblBarInit();
  refresh(RainView::Display);
}

void RainObservation::picGraph_DblClick() {
  SettingVars& v = vars();
  const int64_t c = ColorSelect(v.BackColor[0]);
  if (c == kColorCancelled || c == static_cast<int64_t>(v.BackColor[0])) return;
  v.BackColor[0] = static_cast<OleColor>(c);
  display.graphBack = v.BackColor[0];
  refresh(RainView::Display);
}

namespace {
// The program file's name as the restart starts it.
QString programFileName() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}
}  // namespace

void RainObservation::sbStatusBar_MouseDown(int button) {
  const SettingVars& v = vars();
  if (v.RebootFlag == 0) return;
  if (button == 1)
    StatusTextSet(window(),
                  QStringLiteral("次の再起動 ") + fileVars().RebootNext.format(QStringLiteral("yyyy/MM/dd HH:mm")));
  else if (button == 2)
    StatusTextSet(window(), QStringLiteral("再起動ﾌｧｲﾙ名 = ") + programFileName());
}

void RainObservation::sbStatusBar_MouseUp(int) { StatusTextSet(window(), QString()); }

// ---- the cycle ----

void RainObservation::timRs_Timer() {
  if (inTick_) return;
  // Messages the tick raises are shown from the event loop after it.
  const ObservationMessages::Hold hold;
  inTick_ = true;
  bool mailDue = false;
  if (WaitTicks != 0) {
    // An exchange with the gauge runs: the tick only counts.
    gauge_->waitTick();
  } else {
    AppState& a = app();
    gauge_->receiveCheck();
    ClockStep();
    const ProgramClock& c = prgClock();
    const int m = c.PrgMinute;
    const int s = c.PrgSecond;
    RainNow = static_cast<int16_t>(randomIntensity ? randomIntensity() : QRandomGenerator::global()->bounded(100));
    if (s == 0) MinuteState = 2;
    if (s >= 30) {
      CloseTime = c.PrgTime;
      CloseDate = c.PrgDate;
    }
    if (MinuteState == 2) {
      const QStringList alarmLines = MinuteProc();
      MinuteState = 0;
      if (m == 0 || HourPending == -1) HourProc(m == 0);
      // The minute's alarm lines claim its end, which ends the hour too:
      // they follow the hour's record (in the data file, or waiting for it
      // while another window loads it) and the clock on disk.
      writeAlarmLog(alarmLines);
      mailDue = !a.AlarmMailText.isEmpty() && vars().MailFlag[0] != 0;
    }
    AutoPrintChk();
  }
  inTick_ = false;
  // The mail goes after the tick's own work.
  if (mailDue && !sendingMail_) {
    sendingMail_ = true;
    alarmNotifier().AlarmMailSend(MailSide::Rain, CloseDate, hhmm(CloseTime),
                                  menus().enabled(QStringLiteral("mnuFileMeaStart")));
    sendingMail_ = false;
  }
}

void RainObservation::AutoPrintChk() {
  // The reports print quietly from a copy of this screen's list; a failure
  // shows in the status bar and observing goes on.
  if (const RainAutoPrintCheck& check = rainAutoPrintCheck()) check(msfList, window(), PrintDone);
}

void RainObservation::RecvDataProc(const QString& reply) { gauge_->RecvDataProc(reply.toLatin1()); }

void RainObservation::ClockStep() {
  ProgramClock& c = prgClock();
  c.idleStep();
  timeText = c.PrgTime.standardText();
  dateText = c.PrgDate.standardText();
  refresh(RainView::Clock);
}

QStringList RainObservation::MinuteProc() {
  engine.closeMinute();
  pulseText = QStringLiteral("0.0");
  refresh(RainView::Pulses);
  DispRefresh();
  AlarmDisp();
  return engine.minuteAlarmLog(CloseDate, hhmm(CloseTime));
}

void RainObservation::writeAlarmLog(const QStringList& records) {
  // Records that wait for the log are tried again with every close.
  if (!records.isEmpty() || !log_.pending().isEmpty())
    postWriteFault(messages_, log_.append(records), log_.fileName(), RecordFile::AlarmLog, kRecordPeriod);
}

void RainObservation::DispRefresh() {
  display.DispRefresh(engine, RainNow);
  refresh(RainView::Display);
}

void RainObservation::AlarmDisp() {
  // The lines are made again only when a state or a period changes.
  const int n = rainSlotCount();
  const RainAlarmTable& st = engine.states();
  std::array<int32_t, 9 * 5 + 1> key{};
  key[0] = n;
  for (int k = 1; k <= n; ++k) {
    int32_t* e = &key[static_cast<size_t>(5 * k - 4)];
    e[0] = st[k][0][0];
    e[1] = st[k][0][1];
    e[2] = st[k][1][0];
    e[3] = st[k][1][1];
    e[4] = vars().DispPeriod[static_cast<size_t>(k - 1)];
  }
  AlarmShown& shown = alarmShown_;
  // The combined style marks what it shows: its lines are made every time.
  if (!shown.known || shown.key != key || engine.alarmStyle == RainAlarmStyle::Combined) {
    shown.lines = engine.alarmLines();
    shown.key = key;
    shown.known = true;
  }
  const RainAlarmLines& lines = shown.lines;
  if (lines.level != 0) alarmNotifier().AlarmOn(AlarmSource::Rain, static_cast<int16_t>(lines.level - 1), lines.text,
                                                lines.count);
  else alarmNotifier().AlarmOff(AlarmSource::Rain);
}

QString RainObservation::AlarmMsgMake(int slot, int minutes) const { return engine.AlarmMsgMake(slot, minutes); }

void RainObservation::HourProc(bool hourEnded) {
  // The ended hour is named and summed when it ends, even when its record
  // has to wait for a busy file.
  std::optional<PendingHour> ended;
  if (hourEnded) ended = PendingHour{CloseDate, static_cast<int16_t>(CloseTime.hour()), engine.hourSum()};
  int e = 0;
  HourPending = hours_.close(msfList, ended, fileVars().FileBusy != 0, &e) ? 0 : -1;
  // A power cut costs at most the hour that runs: the clock is kept with
  // every hourly close and put on disk, after the hour's record (a cut
  // between the two leaves the clock behind the record, never ahead of it;
  // the record of an hour closed while its file is busy waits for the file
  // on disk already).
  if (hourEnded) KeepClockOnDisk();
  postWriteFault(messages_, e, vars().DataFile[0], RecordFile::RainData, kRecordPeriod);
}

RainObservation* rainObservation() { return dynamic_cast<RainObservation*>(screens().rain.get()); }

}  // namespace tv
