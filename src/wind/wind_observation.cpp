#include "wind/wind_observation.h"
#include "wind/wind_startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <exception>
#include <utility>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/frame.h"
#include "common/gap_fill.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/newest_record.h"
#include "storage/owed_fill.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/write_faults.h"

namespace tv {

namespace {
// The File items that stay off while the screen observes.
constexpr std::initializer_list<const char*> kFileItems = {"mnuFileOpen", "mnuFileOpenLog"};
const QString& captionOffline() {
  static const QString t = QStringLiteral("風速観測画面 (ｵﾌﾗｲﾝ)");
  return t;
}
const QString& captionOnline() {
  static const QString t = QStringLiteral("風速観測画面 (ｵﾝﾗｲﾝ)");
  return t;
}
const QString& title() {
  static const QString t = QStringLiteral("風速観測");
  return t;
}
}  // namespace

// ---- layout ----

WindLayout WindLayout::forModel(int16_t modelCode) {
  WindLayout l;
  l.setSpeedPanels(modelCode);
  if (!l.speedOnly) return l;
  l.ListWidth = 10240;
  l.BaseWidth = 5430;
  l.FormHeight = 6960;
  l.frameLeft = 120;
  l.frameTop = 240;
  l.frameWidth = 5055;
  l.frameHeight = 5895;
  l.graphLeft = 360;
  l.graphTop = 2400;
  l.drawLeft = 720;
  l.drawTop = 2760;
  l.progressWidth = 1270;
  return l;
}

// ---- the screen ----

WindObservation::WindObservation(WindowFactory factory)
    : ObservationScreenBase(windScreenBar()), factory_(std::move(factory)), source_(std::make_unique<SimulatedWindSource>()) {}

WindObservation::~WindObservation() {
  if (loaded_) setAlarmAcknowledgeHook(AlarmSource::Anemo, {});
}

QProgressBar* WindObservation::pbrLoad() { return viewProgressBar(); }

ChildWindow* WindObservation::window() { return viewWindow(); }

void WindObservation::refresh(int parts) {
  if (view_) view_->refresh(parts);
}

void WindObservation::setCaption(const QString& text) {
  caption = text;
  refresh(WindView::Caption);
}

void WindObservation::bringToFront() { viewToFront(); }

WindSettings WindObservation::settingsFromVars() const {
  const SettingVars& v = vars();
  WindSettings s;
  s.AveTime = WindSettings::normalAveTime(v.AveTime);
  for (size_t i = 0; i < 4; ++i) s.AnemoAlarm[i] = v.AnemoAlarm[i];
  s.recordsOn = v.AutoSave[2] == 1;
  s.alarmLogOn = v.AutoSave[3] == 1;
  s.mailOn = v.MailFlag[0] != 0;
  return s;
}


// ---- life of the window ----

void WindObservation::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  ownMenus_ = windScreenBar();
  if (factory_) factory_(*this);

  caption = QStringLiteral("初期化中...");
  messages_.clear();
  MenuSet();
  layout = WindLayout::forModel(app().ModelCode);
  FormWidth = layout.BaseWidth;
  listVisible = false;
  bunpuVisible = true;
  dataLoadVisible = false;
  clockVisible = false;

  engine = WindEngine(settingsFromVars());
  const SettingVars& v = vars();
  frameCaption = v.DataTitle[1].isEmpty() ? QStringLiteral("風速データ") : v.DataTitle[1];
  aveTitle = windAverageTitle(engine.AveTime());
  engine.AnemoBufInit();
  // Today's frequency and maximum, when the screen observed earlier today.
  const WindDayResume day = resumeWindDayFile(windDayFileName(v.DataFile[1], ClockDate()));
  if (day.error == 0) engine.restoreDay(day.day);
  if (!day.message.isEmpty()) messages_.post(day.message, MsgIconWarn, QStringLiteral("読み込みｴﾗｰ"));
  hindoText.fill(QStringLiteral("0.00%"));
  if (engine.SampleCnt > 0)
    for (int i = 0; i < 17; ++i) hindoText[size_t(i)] = engine.hindoText(i);
  showValues();
  setAlarmAcknowledgeHook(AlarmSource::Anemo, [this] { engine.acknowledgeAlarms(); });

  timeText = ClockTime().standardText();
  dateText = ClockDate().standardText();
  setTimer(false);
  meaFlag_ = true;
  app().AnemoDataCnt = 0;
  resetGraph(engine);
  app().MeaFormBits = static_cast<int16_t>(app().MeaFormBits | 2);
  refresh(WindView::All);
  if (view_) view_->showWindow();
}

void WindObservation::MenuSet() {
  MenuRules& rules = menuRules();
  if (ChildWindow* w = window()) {
    if (rules.setUpChild) rules.setUpChild(*w, QString());
  } else if (rules.applyStates) {
    rules.applyStates(ownMenus_, WindowKind::WindObservation);
  }
}

bool WindObservation::AnemoInit() {
  if (loaded_) {
    bringToFront();
    return false;
  }
  Form_Load();
  // The window is held while its file loads: a close then is taken at
  // once and ends the load, and the window goes after it. Messages wait
  // until the load is over.
  const WindowLoad load(window());
  const ObservationMessages::Hold hold;
  listVisible = false;
  clockVisible = true;
  timeText = ClockTime().format(QStringLiteral("HH:mm"));
  dateText = ClockDate().standardText();
  loadText0 = QStringLiteral("データファイル読み込み中");
  loadText1 = QStringLiteral("しばらくお待ち下さい．．．");
  dataLoadVisible = true;
  refresh(WindView::Panels | WindView::Clock);
  WindLoadInfo info;
  const int32_t rows = AnemoFileLoad(vars().DataFile[1], *this, msfList, &info);
  if (!loaded_ || !meaFlag_) return false;
  app().AnemoDataCnt = rows;
  // A file that cannot be read now owes the fill from the start of
  // observing, and is not filled now (owed_fill.h).
  const OpeningLoad opening = openingLoad(messages_, info, rows, engine.settings().recordsOn);
  owesFill_ = opening.owesFill;
  fillAllowed_ = opening.fillAllowed;
  if (rows == 0 && !info.hasLast) hasLast_ = false;
  else hasLast_ = info.hasLast;
  // A month file or the log whose last record lies after the clock, or a
  // month file of rain records, is told once, after the load.
  const SettingVars& v = vars();
  postOpeningNotices(messages_, RecordFiles{QString(), v.DataFile[1], {QString(), v.LogFile[1]}}, prgClock().now());
  refresh(WindView::Panels);
  return true;
}

void WindObservation::aveTimeRefused() {
  meaFlag_ = false;
  if (view_) view_->closeByCode();
  else Form_Unload();
}

void WindObservation::AnemoDataLoad() {
  if (!loaded_) return;
  // The missing periods are a load of the window too.
  const WindowLoad load(window());
  const ObservationMessages::Hold hold;
  setFrameBusy(true);
  loadText0 = QStringLiteral("通信中.....");
  refresh(WindView::Panels);
  FileVars& fv = fileVars();
  if (!hasLast_) {
    const DateTime today = ClockDate();
    fv.LastDate = DateTime::fromDate(QDate(today.year(), today.month(), 1));
    fv.LastHour = 0;
    fv.LastMinute = 0;
  }
  const DateTime start = prgClock().now();
  // A month file whose last record lies after the clock is filled from its
  // last record before the clock: the periods filled and those observed
  // wait for it until it was mended. With none before the clock, no fill
  // is made on account of the record ahead.
  WindPeriodEnd last{fv.LastDate, fv.LastHour, fv.LastMinute};
  const bool ahead = hasLast_ && windStaysAhead(vars().DataFile[1], start, last);
  fv.LastDate = last.date;
  fv.LastHour = last.hour;
  fv.LastMinute = last.minute;
  if (fillAllowed_ && !ahead) AnemoRecProc(start);
  if (owesFill_) oweWindFill(vars().DataFile[1], start, engine.AveTime(), WindEngine::WindDirName(WindEngine::kCalm));
  if (!meaFlag_) {
    setFrameBusy(false);
    if (view_) view_->closeByCode();
    else Form_Unload();
    return;
  }
  AnemoOfflineSet();
  restoreToday();
  engine.setStamp(start);
  const int aveTime = engine.AveTime();
  engine.AnemoDataCnt = (start.hour() * 60 + start.minute()) / aveTime;
  app().AnemoDataCnt = engine.AnemoDataCnt;
  // A file not continued (of another kind, unreadable) or whose last
  // record lies after the clock is not gone on from.
  if (fillAllowed_ && !ahead) engine.setLastRecord(fv.LastDate, fv.LastHour, fv.LastMinute);
  else engine.startRowsAt(start);
  clockSavedHour_ = start.secs() / 3600;
}

void WindObservation::AnemoRecProc(const DateTime& start) {
  loadText0 = QStringLiteral("処理中.....");
  refresh(WindView::Panels);
  FileVars& fv = fileVars();
  WindPeriodEnd last{fv.LastDate, fv.LastHour, fv.LastMinute};
  std::vector<WindRecord> records;
  fillWindGap(engine, msfList, last, hasLast_, start, {pbrLoad(), window(), QString(), [this] { return meaFlag_; }},
              records);
  fv.LastDate = last.date;
  fv.LastHour = last.hour;
  fv.LastMinute = last.minute;
  saveRecords(records);
}

void WindObservation::restoreToday() { restoreWindToday(engine, msfList, ClockDate()); }

void WindObservation::AnemoOfflineSet() {
  if (QProgressBar* bar = pbrLoad()) bar->setVisible(false);
  dataLoadVisible = false;
  refresh(WindView::Panels);
  setFrameBusy(false);
  setCaption(captionOffline());
  StatusTextSet(window(), QString());
}

void WindObservation::saveRecords(const std::vector<WindRecord>& records) {
  saveWindRecords(messages_, appender_, vars().DataFile[1], records, recordPeriod());
}

void WindObservation::mnuFileMeaStart_Click() {
  if (!loaded_) return;
  showObserving(true, kFileItems);
  setCaption(captionOnline());
  meaFlag_ = true;
  setTimer(true);
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogon(MailSide::Anemo);
  SaveRainMea(2);
}

void WindObservation::mnuFileMeaStop_Click() {
  if (!loaded_) return;
  if (!stopAgreed(title())) return;
  showObserving(false, kFileItems);
  setCaption(captionOffline());
  meaFlag_ = false;
  setTimer(false);
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogoff(MailSide::Anemo);
  if (view_) view_->closeByCode();
  else Form_Unload();
}

bool WindObservation::Form_QueryUnload(CloseReason reason) {
  return closeAgreed(reason, title());
}

void WindObservation::Form_Unload() { unloadState(true); }

void WindObservation::viewDestroyed(WindView* view) {
  if (view_ != view) return;
  view_ = nullptr;
  unloadState(false);
}

void WindObservation::unloadState(bool withUi) {
  if (!loaded_) return;
  meaFlag_ = false;
  setTimer(false);
  // A period that ended with the last second has its record made now, as
  // the next second would have made it, and written before the last tries
  // and the clock that the program's end saves; that second's alarm lines
  // follow it.
  if (periodRecordDue()) {
    engine.closeEndedPeriod(prgClock().now(), out_);
    writeTick(out_);
  }
  // Records and alarm-log records that wait get one last try, with a
  // window or without; what fails is told (below) and goes on
  // waiting for its file: the next write that works, from this screen or
  // another, writes it first, and the end of the program names what still
  // waits.
  if (engine.settings().recordsOn) saveRecords({});
  postWriteFault(messages_, log_.append(std::exchange(heldLog_, {})), log_.fileName(), RecordFile::AlarmLog,
                 recordPeriod());
  // The screen's alarm lines go with it.
  setAlarmAcknowledgeHook(AlarmSource::Anemo, {});
  alarmNotifier().AlarmOff(AlarmSource::Anemo);
  if (!window() && menuRules().toolBarOff) menuRules().toolBarOff();
  SaveRainMea(0);
  app().MeaFormBits = static_cast<int16_t>(app().MeaFormBits & ~2);
  app().AnemoDataCnt = 0;
  loaded_ = false;
  view_ = nullptr;
  msfList.clear();
  // What waits is shown now (the timers have stopped), or after the box
  // that is shown; at the end of the program the end tells it
  // (screenClosed).
  messages_.screenClosed(withUi);
}

void WindObservation::Form_Activate() {
  menus().setEnabled(QStringLiteral("mnuFormView"), app().MeaFormBits == 3);
}

// ---- view items ----

void WindObservation::mnuViewList_Click() {
  if (!loaded_) return;
  MenuModel& m = menus();
  const bool on = !m.checked(QStringLiteral("mnuViewList"));
  m.setChecked(QStringLiteral("mnuViewList"), on);
  FormWidth = on ? layout.ListWidth : layout.BaseWidth;
  listVisible = on;
  refresh(WindView::Layout | WindView::Panels);
}

void WindObservation::mnuViewPeak_Click() {
  peakGraph(menus(), engine);
  refresh(WindView::Graph);
}

void WindObservation::mnuViewAveGraph_Click(int index) {
  if (averageGraph(menus(), engine, index)) refresh(WindView::Graph);
}

void WindObservation::mnuViewBunpu_Click() {
  directionPanel(menus(), true);
  refresh(WindView::Panels);
}

void WindObservation::mnuViewHindo_Click() {
  directionPanel(menus(), false);
  refresh(WindView::Panels);
}

namespace {
QString programFileName() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}
}  // namespace

void WindObservation::sbStatusBar_MouseDown(int button) {
  if (vars().RebootFlag == 0) return;
  if (button == 1)
    StatusTextSet(window(),
                  QStringLiteral("次の再起動 ") + fileVars().RebootNext.format(QStringLiteral("yyyy/MM/dd HH:mm")));
  else if (button == 2)
    StatusTextSet(window(), QStringLiteral("再起動ﾌｧｲﾙ名 = ") + programFileName());
}

void WindObservation::sbStatusBar_MouseUp(int) {
  if (vars().RebootFlag != 0) StatusTextSet(window(), QString());
}

// ---- the cycle ----

void WindObservation::timTime_Timer() {
  if (inTick_) return;
  // Messages the tick raises are shown from the event loop after it.
  const ObservationMessages::Hold hold;
  inTick_ = true;
  bool mailDue = false;
  if (meaFlag_ && loaded_) {
    try {
      AnemoClockStep();
      engine.setSettings(settingsFromVars());
      engine.tick(prgClock().now(), *source_, out_);
      applyTick(out_);
      keepClockHourly();
      mailDue = out_.mailSendDue && !app().AlarmMailText.isEmpty();
    } catch (const std::exception& e) {
      reportFault(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      reportFault(QString());
    }
  }
  inTick_ = false;
  // The mail goes after the tick's own work.
  if (mailDue && !sendingMail_) {
    sendingMail_ = true;
    alarmNotifier().AlarmMailSend(MailSide::Anemo, out_.mailDate, out_.mailTime,
                                  menus().enabled(QStringLiteral("mnuFileMeaStart")));
    sendingMail_ = false;
  }
}

void WindObservation::keepClockHourly() {
  // A power cut costs at most the hour that runs, and a record after the
  // saved clock by more than the resume's reach is none this screen wrote.
  // The hour's first second ends a period, whose record comes a second
  // later: the clock follows it.
  const int64_t hour = prgClock().now().secs() / 3600;
  if (hour == clockSavedHour_ || periodRecordDue()) return;
  clockSavedHour_ = hour;
  KeepClockOnDisk();
  postClockFault(messages_, recordPeriod());
}

void WindObservation::AnemoClockStep() {
  ProgramClock& c = prgClock();
  ++c.PrgSecond;
  c.normalize();
  clockVisible = true;
  if (!view_) return;
  timeText = c.PrgTime.standardText();
  dateText = c.PrgDate.standardText();
}

void WindObservation::applyTick(const WindTickResult& out) {
  writeTick(out);
  for (const WindAlarmEvent& e : out.mailLines) AlarmMailAdd(e.mailValue(), e.type(), e.level, 3, e.date, e.time);

  // The alarm window: this screen's lines.
  AlarmNotifier& n = alarmNotifier();
  if (out.alarm.changed) {
    if (!out.alarm.text.isEmpty()) n.AlarmOn(AlarmSource::Anemo, int16_t(out.alarm.top - 1), out.alarm.text,
                                             out.alarm.count);
    else n.AlarmOff(AlarmSource::Anemo);
  } else if (out.alarm.top == 0 && n.AlmDiap()) {
    n.AlarmOff(AlarmSource::Anemo);
  }
  showValues();
  // The graphs are drawn for a window to show.
  if (view_) tickGraph(menus(), engine, out.averageGraphDue);
  app().AnemoDataCnt = engine.AnemoDataCnt;
  fileVars().HindoCnt = engine.HindoCnt;
  refresh(WindView::Values | WindView::Graph | WindView::Clock);
}

void WindObservation::writeTick(const WindTickResult& out) {
  const SettingVars& v = vars();
  if (!out.rows.empty()) {
    int32_t count = msfList.rows() > 0 ? msfList.rows() - 1 : 0;
    for (const WindPeriodRow& r : out.rows)
      count = AnemoGridAdd(count, r.date, r.hour, r.minute, r.interval, r.peak, r.average,
                           WindEngine::WindDirName(r.dir), msfList);
    const WindPeriodRow& last = out.rows.back();
    const DateTime end = last.date.datePart().addSecs(int64_t(last.hour) * 3600 + int64_t(last.minute) * 60);
    FileVars& fv = fileVars();
    fv.LastDate = end.datePart();
    fv.LastHour = int16_t(end.hour());
    fv.LastMinute = int16_t(end.minute());
  }
  // What waits is tried again with new records, else once a period.
  const bool newRecords = !out.records.empty();
  if (dataRetry_.due(newRecords, appender_.pendingCount() > 0, recordPeriod())) saveRecords(out.records);
  // A period ended with this second: its record is made with the next. The
  // second's alarm lines claim the period's end, and wait for its record.
  heldLog_ += windAlarmLogRecords(out.alarmLog);
  if (!periodRecordDue() && logRetry_.due(!heldLog_.isEmpty(), !log_.pending().isEmpty(), recordPeriod()))
    postWriteFault(messages_, log_.append(std::exchange(heldLog_, {})), log_.fileName(), RecordFile::AlarmLog,
                   recordPeriod());
  if (out.dayFileDue) {
    // The day file goes with the data file: a failure of both (a folder
    // that is gone) is one failure.
    const QString dayFile = windDayFileName(v.DataFile[1], out.dayFileDate);
    postWriteFault(messages_, writeWindDayFile(dayFile, out.dayFile), dayFile, RecordFile::WindDay, recordPeriod(),
                   v.DataFile[1]);
    StatusTextSet(window(), QString());
  }
}

void WindObservation::showValues() {
  // The percentages are made for a window to show (and at load).
  WindScreenView::showValues(engine, engine.SampleCnt > 0 && (view_ || !meaFlag_));
}

// ---- messages ----

void WindObservation::reportFault(const QString& what) {
  ++tickFaults;
  // Reported once; observing goes on.
  if (faultShown_) return;
  faultShown_ = true;
  messages_.post(what.isEmpty() ? RunErrMsg(51) : what, MsgIconStop, title());
}

}  // namespace tv
