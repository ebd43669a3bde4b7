#include "weather/weather_observation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "common/frame.h"
#include "common/helpers.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "common/screens.h"
#include "link/port_helpers.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"
#include "rain/rain_observation.h"
#include "storage/alarm_log_file.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/owed_fill.h"
#include "storage/rain_data_file.h"
#include "storage/registry.h"
#include "storage/settings_vars.h"
#include "storage/waiting_records.h"
#include "storage/wind_data_list.h"
#include "storage/write_faults.h"

namespace tv {

namespace {
// A failure of the rain side that goes on is told again at most once an
// hour (the wind side: once an averaging period).
constexpr int64_t kHourPeriod = 3600;
// The File items that stay off while the screen observes.
constexpr std::initializer_list<const char*> kFileItems = {"mnuFileOpen", "mnuFileOpenLog", "mnuFileRename", "mnuFileAria"};
const QString& stopTitle() {
  static const QString t = QStringLiteral("雨量観測");
  return t;
}
const QString& captionOffline() {
  static const QString t = QStringLiteral("気象観測画面 (ｵﾌﾗｲﾝ)");
  return t;
}
QString hhmm(const DateTime& t) { return t.format(QStringLiteral("HH:mm")); }

WindSettings windSettingsFromVars() {
  const SettingVars& v = vars();
  WindSettings s;
  s.AveTime = WindSettings::normalAveTime(v.AveTime);
  for (size_t i = 0; i < 4; ++i) s.AnemoAlarm[i] = v.AnemoAlarm[i];
  s.recordsOn = v.AutoSave[2] == 1;
  s.alarmLogOn = v.AutoSave[3] == 1;
  s.mailOn = v.MailFlag[0] != 0;
  return s;
}
}  // namespace

// ---- layout ----

WeatherLayout WeatherLayout::forModel(int16_t modelCode, int periods) {
  WeatherLayout l;
  // Nine rain rows make the rain frame taller; the wind frame follows.
  const int a = periods == 9 ? 600 : 0;
  const int b = periods == 9 ? 360 : 0;
  l.setSpeedPanels(modelCode, b);
  if (!l.speedOnly) return l;
  l.ListWidth = 15840;
  l.BaseWidth = 10950;
  l.FormHeight = 6960 + a;
  l.windWidth = 5055;
  l.windHeight = 5895 + a;
  l.graphLeft = 360;
  l.graphTop = 2280 + a;
  l.drawLeft = 720;
  l.drawTop = 2640 + a;
  return l;
}

// ---- the file loads' view of the screen ----

class WeatherObservation::RainLoad : public RainLoadTarget {
 public:
  explicit RainLoad(WeatherObservation& s) : s_(s) {}
  bool MeaFlag() const override { return s_.meaFlag_ != 0; }
  QProgressBar* pbrLoad() override { return s_.pbrLoad(); }
  ChildWindow* window() override { return s_.window(); }
  bool isWeather() const override { return true; }
  bool observes() const override { return true; }

 private:
  WeatherObservation& s_;
};

class WeatherObservation::WindLoad : public WindLoadTarget {
 public:
  explicit WindLoad(WeatherObservation& s) : s_(s) {}
  bool MeaFlag() const override { return s_.meaFlag_ != 0; }
  QProgressBar* pbrLoad() override { return s_.pbrLoad(); }
  ChildWindow* window() override { return s_.window(); }
  bool isWeather() const override { return true; }
  int16_t aveTime() const override { return s_.wind.AveTime(); }
  void aveTimeRefused() override { s_.meaFlag_ = 0; }
  bool observes() const override { return true; }

 private:
  WeatherObservation& s_;
};

// ---- the one line's view of the screen ----

class WeatherObservation::LineHost : public WeatherStoredHost {
 public:
  explicit LineHost(WeatherObservation& s) : s_(s) {}
  int16_t meaFlag() const override { return s_.meaFlag_; }
  void setMeaFlag(int16_t mode) override { s_.meaFlag_ = mode; }
  int16_t& cmdState() override { return s_.CmdState; }
  DateTime computerNow() const override { return s_.computerClock ? s_.computerClock() : DateTime::now(); }
  WindPeriodEnd lastRecord() const override { return s_.lastRecord(); }
  void setLastRecord(const WindPeriodEnd& e) override { s_.wind.setLastRecord(e.date, e.hour, e.minute); }
  // The engine's last period end is this screen's last-record memory: every
  // row written moves it, so there is nothing else to read back.
  void lastRecordRefresh() override {}
  void rainReading(int16_t intensity, float minuteMm) override {
    s_.RainIntensity = intensity;
    s_.rain.MinuteRain += minuteMm;
  }
  void peakShow(float speed, int16_t dir) override {
    s_.wind.PeakSpeed = speed;
    s_.wind.PeakDir = dir;
  }
  float dayMaxShown() const override { return s_.wind.DayMaxSpeed; }
  void dayMaxShow(float speed, int16_t dir) override {
    s_.wind.DayMaxSpeed = speed;
    s_.wind.DayMaxDir = WindEngine::WindDirName(dir);
    // The time the clock box shows (the program clock), as the simulated
    // source stamps its maximum.
    const auto shown = DateTime::parse(s_.timeText);
    s_.wind.DayMaxTime = shown ? shown->format(QStringLiteral("HH:mm:ss")) : s_.timeText;
  }
  void aveShow(float average, int16_t dir) override {
    s_.wind.CurAve[size_t(s_.wind.AveIdx())] = average;
    s_.wind.CurDir[size_t(s_.wind.AveIdx())] = dir;
  }
  void periodRowAdd(const DateTime& date, int hour, int minute, float peak, float average, int16_t dir) override {
    s_.wind.PeriodPeak = peak;
    aveShow(average, dir);
    s_.periodRowAdd(date, hour, minute);
  }
  void statusText(const QString& t) override { StatusTextSet(s_.window(), t); }
  void loadText(const QString& t) override {
    s_.loadText = t;
    s_.refresh();
  }
  void rangeText(const QByteArray& from, const QByteArray& to) override {
    s_.dateText = QString::fromLatin1(from);
    s_.rangeToText = QString::fromLatin1(to);
  }
  void progressInit(qint64 n) override { ProgressBarInit(s_.pbrLoad(), n, s_.window()); }
  void progressStep() override { ProgressBarStep(s_.pbrLoad(), 1); }
  void progressFull() override {}
  void setRecvTimer(bool on) override { s_.setRecvTimer(on); }
  void offlineSet() override { s_.OfflineSet(); }
  std::array<float, RainGaugeHost::kRingMinutes>& minuteBuffer() override { return s_.rain.ringToReplace(); }
  int16_t& minutePos() override { return s_.rain.MinutePos; }
  DateTime& rainLastDate() override { return s_.rainLastDate_; }
  int16_t& rainLastHour() override { return s_.rainLastHour_; }
  void hourListAdd(const DateTime& date, int hour, float value) override {
    AppState& a = app();
    a.RainDataCnt = RainGridAdd(a.RainDataCnt, date, static_cast<int16_t>(hour), value, s_.rainList);
  }
  void hourDataSave(const DateTime& date, int hour, int minute, float value) override {
    if (vars().AutoSave[0] != 1) return;
    postWriteFault(s_.messages_, RainHourBook::writeHours({RainHourBook::hourRecord(date, hour, minute, value)}),
                   vars().DataFile[0], RecordFile::RainData, kHourPeriod);
  }
  void totalsShow() override {
    s_.display.DispRefresh(s_.rain, s_.RainIntensity);
    s_.refresh();
  }
  void message(const QString& text, int style, const QString& title) override { s_.messages_.post(text, style, title); }

 private:
  WeatherObservation& s_;
};

WeatherLink& WeatherObservation::lineLink() {
  if (!line_) {
    lineHost_ = std::make_unique<LineHost>(*this);
    line_ = std::make_unique<WeatherLink>(*lineHost_);
  }
  return *line_;
}

WeatherStored& WeatherObservation::storedRecords() {
  if (!stored_) stored_ = std::make_unique<WeatherStored>(lineLink(), *lineHost_);
  return *stored_;
}

// ---- the screen ----

WeatherObservation::WeatherObservation(WindowFactory factory)
    : ObservationScreenBase(windScreenBar()),
      wind(WindSettings{}, WindCycle::Combined),
      factory_(std::move(factory)),
      windSource_(std::make_unique<SimulatedWindSource>()) {
  rain.alarmStyle = RainAlarmStyle::Combined;
}

WeatherObservation::~WeatherObservation() {
  if (loaded_) setAlarmAcknowledgeHook(AlarmSource::Weather, {});
}

ChildWindow* WeatherObservation::window() { return viewWindow(); }

QProgressBar* WeatherObservation::pbrLoad() { return viewProgressBar(); }

void WeatherObservation::refresh() {
  if (view_) view_->refresh();
}

void WeatherObservation::setCaption(const QString& text) {
  caption = text;
  refresh();
}

void WeatherObservation::bringToFront() { viewToFront(); }

bool WeatherObservation::UryouChk() { return loaded_ ? rain.UryouChk() : true; }

WindPeriodEnd WeatherObservation::lastRecord() const {
  const DateTime e = wind.lastRecordEnd();
  return {e.datePart(), int16_t(e.hour()), int16_t(e.minute())};
}

// ---- life of the window ----

void WeatherObservation::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  ownMenus_ = windScreenBar();
  if (factory_) factory_(*this);
  RainIntensity = 0;
  HourPending = 0;
  StampDate = ClockDate();
  StampTime = ClockTime();
  CmdState = 0;
  PrintDone = RainReportMarks{};
  LastAlarmText.clear();
  messages_.clear();
  // Records that wait for the data files or the logs stay waiting: the next
  // write that works writes them first.
  hours_.clear();
  rainHasLast_ = windHasLast_ = false;
  windFillAllowed_ = rainFillAllowed_ = true;
  rainOwesFill_ = windOwesFill_ = false;
  pulseText = QStringLiteral("0.0");
  caption = QStringLiteral("初期化中...");
  MenuSet();
  const SettingVars& v = vars();
  layout = WeatherLayout::forModel(app().ModelCode, rainSlotCount());
  FormWidth = layout.BaseWidth;
  palsVisible = false;
  rainList.visible = false;
  windList.visible = false;

  rain.reset();
  rain.clearAlarmStates();
  display = RainDisplay();
  display.lblBarInit();
  display.FormLayoutSet();
  display.initialCaptions();
  display.BarScaleSet();

  wind = WindEngine(windSettingsFromVars(), WindCycle::Combined);
  wind.AnemoBufInit();
  const WindDayResume day = resumeWindDayFile(windDayFileName(v.DataFile[1], ClockDate()));
  if (day.error == 0) wind.restoreDay(day.day);
  if (!day.message.isEmpty()) messages_.post(day.message, MsgIconWarn, QStringLiteral("読み込みｴﾗｰ"));
  wind.setStamp(prgClock().now());
  windView = WindScreenView();
  windView.hindoText.fill(QStringLiteral("0.00%"));
  windView.aveTitle = windAverageTitle(wind.AveTime());
  windView.showValues(wind, wind.SampleCnt > 0);
  windView.resetGraph(wind);
  timeText = ClockTime().standardText();
  dateText = ClockDate().standardText();
  // The alarm window's acknowledge reaches the wind states of this screen;
  // the rain states are the shared table the window acknowledges itself.
  setAlarmAcknowledgeHook(AlarmSource::Weather, [this] { wind.acknowledgeAlarms(); });
  setTimer(false);
  setRecvTimer(false);
  meaFlag_ = 0;
  refresh();
  if (view_) view_->showWindow();
}

void WeatherObservation::MenuSet() {
  MenuRules& rules = menuRules();
  if (ChildWindow* w = window()) {
    if (rules.setUpChild) rules.setUpChild(*w, QString());
  } else if (rules.applyStates) {
    rules.applyStates(ownMenus_, WindowKind::CombinedObservation);
  }
  MenuModel& m = menus();
  m.setCaption(QStringLiteral("mnuFormLeft"), QStringLiteral("ﾌｫｰﾑの左上に表示(&L)"));
  m.setChecked(QStringLiteral("mnuViewSeki"), true);
  m.setChecked(QStringLiteral("mnuViewRen"), false);
  m.setChecked(QStringLiteral("mnuViewPeak"), true);
  m.setChecked(QStringLiteral("mnuViewList"), false);
}

void WeatherObservation::AnemoInit() {
  // The window, not the counts: with empty files both are 0 until the fill.
  if (loaded_) {
    bringToFront();
    return;
  }
  Form_Load();
  // The window is held while its files load and its gaps fill: a close
  // then is taken at once and ends the load, and the window goes after it.
  const WindowLoad load(window());
  // Messages wait until the loads are over.
  const ObservationMessages::Hold hold;
  meaFlag_ = 2;
  loadText = QStringLiteral("データファイル読み込み中");
  refresh();
  int16_t r = WeatherFileLoad();
  if (r == 2) r = WeatherDataLoad();
  if (r == 2) mnuFileMeaStart_Click();
  if (loaded_ && meaFlag_ == 0) {
    setFrameBusy(false);
    if (view_) view_->closeByCode();
    else Form_Unload();
  }
}

int16_t WeatherObservation::WeatherFileLoad() {
  AppState& a = app();
  FileVars& fv = fileVars();
  const SettingVars& v = vars();
  RainLoad rainTarget(*this);
  RainLoadInfo rainInfo;
  // The opening's one read of the rain data file (as the rain screen's).
  rainRead_ = std::make_unique<RainOpeningRead>(rainOpeningRead(prgClock().now()));
  a.RainDataCnt = RainDataLoad(v.DataFile[0], rainTarget, 2, &rainList, &rainInfo, rainRead_.get());
  if (meaFlag_ != 2 || !loaded_) return 0;
  rainHasLast_ = a.RainDataCnt > 0;
  rainLastDate_ = fv.LastDate;
  rainLastHour_ = fv.LastHour;
  // The rain file's last hour is the newest it holds at or before the
  // clock, wherever it stands (a line typed out of order, a file sorted
  // newest first), not its last line: the fill goes on after it. A file
  // that ends with an hour after the clock is filled from its last hour
  // before the clock, as the rain screen does.
  if (rainHasLast_)
    if (const auto own = hours_.goOnFromNewest(v.DataFile[0], *rainRead_)) {
      rainLastDate_ = own->datePart();
      rainLastHour_ = static_cast<int16_t>(own->hour());
    }
  // A data file that cannot be read now owes the fill from the start of
  // observing, and is not filled now (owed_fill.h).
  const OpeningLoad rainOpening = openingLoad(messages_, rainInfo, a.RainDataCnt, v.AutoSave[0] == 1);
  rainOwesFill_ = rainOpening.owesFill;
  rainFillAllowed_ = rainOpening.fillAllowed;

  WindLoad windTarget(*this);
  WindLoadInfo windInfo;
  a.AnemoDataCnt = AnemoFileLoad(v.DataFile[1], windTarget, windList, &windInfo);
  if (meaFlag_ != 2 || !loaded_) return 0;
  windHasLast_ = windInfo.hasLast;
  const OpeningLoad windOpening = openingLoad(messages_, windInfo, a.AnemoDataCnt, wind.settings().recordsOn);
  windOwesFill_ = windOpening.owesFill;
  windFillAllowed_ = windOpening.fillAllowed;
  if (windHasLast_) wind.setLastRecord(fv.LastDate, fv.LastHour, fv.LastMinute);
  // A data file or log whose last record lies after the clock, or a data
  // file of another kind's records, is told once, after the loads.
  postOpeningNotices(messages_, {v.DataFile[0], v.DataFile[1], v.LogFile}, prgClock().now());

  const DateTime limit = ClockDate().addDays(-30);
  const bool oldWind = a.AnemoDataCnt != 0 && windHasLast_ && limit > fv.LastDate.datePart();
  const bool oldRain = a.RainDataCnt != 0 && limit > rainLastDate_.datePart();
  if (oldWind || oldRain) {
    const QString text = QStringLiteral("最終測定日時から1ヶ月以上経過しています\r\n"
                                        "ﾃﾞｰﾀ処理するのにかなりの時間がかかりますがよろしいですか？\r\n"
                                        "続ける場合は[はい(Y)]、新しくﾃﾞｰﾀﾌｧｲﾙを作成する場合は[いいえ(N)]をｸﾘｯｸしてから\r\n"
                                        "[編集]-[雨量ｵﾌﾟｼｮﾝ]-[ﾌｧｲﾙ指定]で保存ﾃﾞｰﾀﾌｧｲﾙ名を変更してから\r\n"
                                        "再度、気象観測画面を起動して下さい。");
    if (MsgDisp(text, MsgBtnYesNo + MsgIconInfo, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの読み込み")) == MsgNo) {
      meaFlag_ = 0;
      return 0;
    }
  }
  if (rainHasLast_) hours_.setLastStored(rainLastDate_, rainLastHour_);
  return meaFlag_;
}

int16_t WeatherObservation::WeatherDataLoad() {
  setFrameBusy(true);
  if (meaFlag_ != 2) return meaFlag_;
  loadText = QStringLiteral("通信中.....");
  refresh();
  const DateTime start = prgClock().now();
  // The wind periods up to the start, then the rain hours up to the last
  // whole hour, one gap-fill rule for both.
  int64_t made = 0;
  WindPeriodEnd last = lastRecord();
  // A last record after the clock is filled from the file's last record
  // before the clock, whose periods wait with those observed until the file
  // was mended; with none, it makes no fill and does not hold the periods
  // observed back: they go to the file, which waits until mended.
  const bool windAhead = windHasLast_ && windStaysAhead(vars().DataFile[1], start, last);
  if (windFillAllowed_ && !windAhead) {
    std::vector<WindRecord> records;
    made = fillWindGap(wind, windList, last, windHasLast_, start,
                       {pbrLoad(), window(), QStringLiteral("風速ﾃﾞｰﾀ "), [this] { return meaFlag_ != 0; }}, records);
    if (!records.empty()) saveWindRecords(records);
  }
  if (windOwesFill_) oweWindFill(vars().DataFile[1], start, wind.AveTime(), WindEngine::WindDirName(WindEngine::kCalm));
  if (rainOwesFill_) oweRainFill(vars().DataFile[0], start);
  if (meaFlag_ != 2 || !loaded_) return 0;
  if (!windAhead && (made > 0 || windHasLast_)) {
    wind.setLastRecord(last.date, last.hour, last.minute);
  } else {
    wind.startRowsAt(start);
  }
  int error = 0;
  QStringList filled;
  if (rainFillAllowed_) hours_.fillGap(rainList, start, &error, &filled);
  // The longer rain totals count the hours on disk, as the rain screen's
  // (of a file that cannot be read, those that wait for it).
  takeHoursOnDisk(rain, start, rainRead_.get(), filled);
  rainRead_.reset();
  postWriteFault(messages_, error, vars().DataFile[0], RecordFile::RainData, kHourPeriod);
  rainList.visible = false;
  windList.visible = false;
  palsVisible = true;
  timeText = ClockTime().standardText();
  dateText = ClockDate().standardText();
  if (meaFlag_ != 2 || !loaded_) return 0;
  OfflineSet();
  restoreWindToday(wind, windList, ClockDate());
  StampDate = ClockDate();
  StampTime = ClockTime();
  wind.setStamp(start);
  const int aveTime = wind.AveTime();
  wind.AnemoDataCnt = (start.hour() * 60 + start.minute()) / aveTime;
  app().AnemoDataCnt = wind.AnemoDataCnt;
  return meaFlag_;
}

void WeatherObservation::OfflineSet() {
  if (QProgressBar* bar = pbrLoad()) bar->setVisible(false);
  loadText.clear();
  setFrameBusy(false);
  setCaption(captionOffline());
  StatusTextSet(window(), QString());
}

void WeatherObservation::mnuFileMeaStart_Click() {
  if (!loaded_) return;
  showObserving(true, kFileItems);
  menus().setEnabled(QStringLiteral("mnuViewGraph"), true);
  toolBar().setEnabled(8, true);
  setCaption(QStringLiteral("気象観測画面 (ｵﾝﾗｲﾝ)"));
  meaFlag_ = 1;
  setTimer(true);
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogon(MailSide::Rain);
  SaveRainMea(3);
}

void WeatherObservation::mnuFileMeaStop_Click() {
  if (!loaded_) return;
  if (!stopAgreed(stopTitle())) return;
  showObserving(false, kFileItems);
  setCaption(captionOffline());
  setRecvTimer(false);
  setTimer(false);
  meaFlag_ = 0;
  if (vars().MailFlag[0] != 0) alarmNotifier().MailLogoff(MailSide::Rain);
  if (inTick_) return;  // the tick ends and closes the window
  if (view_) view_->closeByCode();
  else Form_Unload();
}

bool WeatherObservation::Form_QueryUnload(CloseReason reason) {
  return closeAgreed(reason, stopTitle());
}

void WeatherObservation::Form_Unload() { unloadState(true); }

void WeatherObservation::viewDestroyed(WeatherView* view) {
  if (view_ != view) return;
  view_ = nullptr;
  unloadState(false);
}

void WeatherObservation::unloadState(bool withUi) {
  if (!loaded_) return;
  // Hours, records and alarm-log records that wait get one last try; what
  // fails is told (below) and goes on waiting for its file: the
  // next write that works, from this screen or another, writes it first,
  // and the end of the program names what still waits.
  // A wind period that ended with the last second has its record made now,
  // as the next second would have made it, and the close held for it
  // follows: the rain hour, the clock, the alarm lines.
  if (CmdState == 3) {
    wind.CmdState = 1;
    wind.closeEndedPeriod(prgClock().now(), out_);
    wind.CmdState = 0;
    applyWind(out_);
    writeDayFile();
    CmdState = 0;
  }
  writeClose();
  HourPending = 0;
  postWriteFault(messages_, hours_.flush(rainList), vars().DataFile[0], RecordFile::RainData, kHourPeriod);
  if (wind.settings().recordsOn) saveWindRecords({});
  postWriteFault(messages_, rainLog_.append(std::exchange(held_.rainLog, {})), rainLog_.fileName(),
                 RecordFile::AlarmLog, kHourPeriod);
  postWriteFault(messages_, windLog_.append(std::exchange(held_.windLog, {})), windLog_.fileName(),
                 RecordFile::AlarmLog, windPeriod());
  // What waits is shown now (the timers have stopped), or after the box
  // that is shown; at the end of the program the end tells it
  // (screenClosed).
  messages_.screenClosed(withUi);
  setAlarmAcknowledgeHook(AlarmSource::Weather, {});
  alarmNotifier().AlarmOff(AlarmSource::Weather);
  AppState& a = app();
  a.RainDataCnt = 0;
  a.AnemoDataCnt = 0;
  if (!window() && menuRules().toolBarOff) menuRules().toolBarOff();
  // The line closes with the screen, unless the rain download holds it.
  if (a.RainComm && !screens().downLoad->Flag()) PortClose(*a.RainComm);
  SaveRainMea(0);
  setFrameBusy(false);
  setRecvTimer(false);
  setTimer(false);
  meaFlag_ = 0;
  loaded_ = false;
  view_ = nullptr;
  rainList.clear();
  windList.clear();
}

// ---- operator actions ----

void WeatherObservation::cmdPals_Click() {
  rain.MinuteRain += 0.5f;
  pulseText = Format(rain.MinuteRain, QStringLiteral("#0.0"));
  refresh();
}

void WeatherObservation::mnuViewSeki_Click() {
  menus().setChecked(QStringLiteral("mnuViewSeki"), true);
  menus().setChecked(QStringLiteral("mnuViewRen"), false);
  display.setCumulativeView(true);
  display.DispRefresh(rain, RainIntensity);
  refresh();
}

void WeatherObservation::mnuViewRen_Click() {
  menus().setChecked(QStringLiteral("mnuViewSeki"), false);
  menus().setChecked(QStringLiteral("mnuViewRen"), true);
  display.setCumulativeView(false);
  display.DispRefresh(rain, RainIntensity);
  refresh();
}

void WeatherObservation::mnuViewList_Click() {
  if (!loaded_) return;
  MenuModel& m = menus();
  const bool on = !m.checked(QStringLiteral("mnuViewList"));
  m.setChecked(QStringLiteral("mnuViewList"), on);
  FormWidth = on ? layout.ListWidth : layout.BaseWidth;
  windList.visible = on;
  refresh();
}

void WeatherObservation::mnuViewPeak_Click() {
  windView.peakGraph(menus(), wind);
  refresh();
}

void WeatherObservation::mnuViewAveGraph_Click(int minutes) {
  if (windView.averageGraph(menus(), wind, minutes)) refresh();
}

void WeatherObservation::mnuViewBunpu_Click() {
  windView.directionPanel(menus(), true);
  refresh();
}

void WeatherObservation::mnuViewHindo_Click() {
  windView.directionPanel(menus(), false);
  refresh();
}

void WeatherObservation::fraAnemo_DblClick() {
  windList.visible = !windList.visible;
  refresh();
}

void WeatherObservation::fraRain_DblClick() {
  rainList.visible = !rainList.visible;
  rainList.leftTwips = 9660;
  rainList.topTwips = 360;
  refresh();
}

void WeatherObservation::lblBar_DblClick() {
  SettingVars& v = vars();
  const int64_t c = ColorSelect(v.BarColor[0]);
  if (c == kColorCancelled || OleColor(c) == v.BarColor[0]) return;
  v.BarColor[0] = OleColor(c);
  display.lblBarInit();
  display.DispRefresh(rain, RainIntensity);
  refresh();
}

void WeatherObservation::picRainGraph_DblClick() {
  SettingVars& v = vars();
  const int64_t c = ColorSelect(v.BackColor[0]);
  if (c == kColorCancelled || OleColor(c) == v.BackColor[0]) return;
  v.BackColor[0] = OleColor(c);
  display.graphBack = v.BackColor[0];
  refresh();
}

void WeatherObservation::mnuEditOption_Click() { openDialog(settingsDialogs().options, true); }
void WeatherObservation::mnuEditAlarm_Click() { openDialog(settingsDialogs().rainAlarm, true); }
void WeatherObservation::mnuEditPropaty_Click() { openDialog(settingsDialogs().mail, true); }

void WeatherObservation::mnuEditAutoPrint_Click() {
  // The same dialog as the rain screen's, under this screen's caption.
  if (const auto& view = settingsDialogs().autoPrintView) view(QStringLiteral("自動印刷ﾌﾟﾛﾊﾟﾃｨ"));
  else openDialog(settingsDialogs().autoPrint, true);
}

void WeatherObservation::mnuViewGraph_Click() { showRealTimeRainGraph(rainList); }

void WeatherObservation::mnuEditRebootPro_Click() { openDialog(settingsDialogs().reboot, true); }

namespace {
QString programPath() {
  const QString path = QCoreApplication::applicationFilePath();
  return path.isEmpty() ? QCoreApplication::applicationName() : path;
}
}  // namespace

void WeatherObservation::sbStatusBar_MouseDown(int button) {
  if (vars().RebootFlag == 0) return;
  if (button == 1)
    StatusTextSet(window(),
                  QStringLiteral("次の再起動 ") + fileVars().RebootNext.format(QStringLiteral("yyyy/MM/dd HH:mm")));
  else if (button == 2)
    StatusTextSet(window(), QStringLiteral("再起動ﾌｧｲﾙ名 = ") + programPath());
}

void WeatherObservation::sbStatusBar_MouseUp(int) { StatusTextSet(window(), QString()); }

// ---- the cycle ----

void WeatherObservation::timTime_Timer() {
  if (inTick_) return;
  // Messages the tick raises are shown from the event loop after it.
  const ObservationMessages::Hold hold;
  inTick_ = true;
  bool mailDue = false;
  if (meaFlag_ == 1 && loaded_) {
    ClockStep();
    const ProgramClock& c = prgClock();
    if (c.PrgSecond >= 50) {
      StampTime = c.PrgTime;
      StampDate = c.PrgDate;
    }
    // The simulated source: the intensity, the wind second, and at second 0
    // the rain minute is in.
    RainIntensity = static_cast<int16_t>(randomIntensity ? randomIntensity()
                                                         : QRandomGenerator::global()->bounded(100));
    if (c.PrgSecond == 0) CmdState = 2;
    wind.setSettings(windSettingsFromVars());
    const bool collect = CmdState == 3;
    if (collect) wind.CmdState = 1;
    wind.tick(c.now(), *windSource_, out_);
    if (collect) {
      wind.CmdState = 0;
      CmdState = 4;
    }
    applyWind(out_);
    windView.showValues(wind, view_ != nullptr && wind.SampleCnt > 0);
    if (view_) windView.tickGraph(menus(), wind, out_.averageGraphDue);
    timeText = c.PrgTime.standardText();
    dateText = c.PrgDate.standardText();
    WeatherAlarmDisp();
    const bool closes = CmdState == 2 || (CmdState == 1 && c.PrgSecond >= 10);
    if (closes) {
      held_.rainLog += MinuteProc();
      CmdState = static_cast<int16_t>(c.PrgMinute % wind.AveTime() == 0 ? 3 : 0);
      StatusTextSet(window(), QString());
      // The ended hour is named and summed as it ends.
      if (c.PrgMinute == 0)
        held_.endedHour = RainHourBook::Hour{StampDate, static_cast<int16_t>(StampTime.hour()), rain.hourSum()};
      held_.hourClose = held_.hourClose || c.PrgMinute == 0 || HourPending != 0;
      mailDue = !app().AlarmMailText.isEmpty() && vars().MailFlag[0] != 0;
    }
    // A wind period that ended with this close has its record made with the
    // next tick (CmdState 3): what else the close writes waits that tick for
    // it, and no longer.
    if (!closes || CmdState != 3) writeClose();
    if (CmdState == 4) {
      writeDayFile();
      CmdState = 0;
    }
    refresh();
  }
  // A Stop while the tick ran closes the window now; the reports are not
  // checked for a window that is gone.
  const bool stopped = loaded_ && !timerOn;
  inTick_ = false;
  if (stopped) {
    if (view_) view_->closeByCode();
    else Form_Unload();
  }
  if (loaded_ && meaFlag_ == 1) AutoPrintChk();
  if (mailDue && !sendingMail_ && loaded_) {
    sendingMail_ = true;
    alarmNotifier().AlarmMailSend(MailSide::Rain, StampDate, hhmm(StampTime),
                                  menus().enabled(QStringLiteral("mnuFileMeaStart")));
    sendingMail_ = false;
  }
}

void WeatherObservation::timRs_Timer() {
  if (loaded_ && recvTimerOn) lineLink().tick();
}

void WeatherObservation::ClockStep() {
  ProgramClock& c = prgClock();
  ++c.PrgSecond;
  c.normalize();
}

void WeatherObservation::applyWind(const WindTickResult& out) {
  if (!out.rows.empty()) {
    int32_t count = windList.rows() > 0 ? windList.rows() - 1 : 0;
    for (const WindPeriodRow& r : out.rows)
      count = AnemoGridAdd(count, r.date, r.hour, r.minute, r.interval, r.peak, r.average,
                           WindEngine::WindDirName(r.dir), windList);
  }
  // What waits is tried again with new records, else once a period.
  const bool newRecords = !out.records.empty();
  if (windRetry_.due(newRecords, appender_.pendingCount() > 0, windPeriod())) saveWindRecords(out.records);
  // The alarm lines go with the tick's close (writeClose).
  held_.windLog += windAlarmLogRecords(out.alarmLog);
  for (const WindAlarmEvent& e : out.mailLines) AlarmMailAdd(e.mailValue(), e.type(), e.level, 3, e.date, e.time);
  app().AnemoDataCnt = wind.AnemoDataCnt;
  fileVars().HindoCnt = wind.HindoCnt;
}

void WeatherObservation::periodRowAdd(const DateTime& date, int hour, int minute) {
  WindTickResult out;
  wind.PeriodRowAdd(date, hour, minute, out);
  const DateTime end = date.datePart().addSecs(int64_t(hour) * 3600 + int64_t(minute) * 60);
  wind.setLastRecord(end.datePart(), end.hour(), end.minute());
  applyWind(out);
}

void WeatherObservation::writeDayFile() {
  WindTickResult out;
  wind.setStamp(StampDate.datePart().addSecs(StampTime.timePart().secs()));
  const ProgramClock& c = prgClock();
  wind.dayFileDue(c.PrgHour, c.PrgMinute, out);
  // The day file goes with the data file: a failure of both (a folder that
  // is gone) is one failure.
  const QString& data = vars().DataFile[1];
  const QString dayFile = windDayFileName(data, out.dayFileDate);
  postWriteFault(messages_, writeWindDayFile(dayFile, out.dayFile), dayFile, RecordFile::WindDay, windPeriod(), data);
  StatusTextSet(window(), QString());
}

QStringList WeatherObservation::MinuteProc() {
  rain.closeMinute();
  pulseText = QStringLiteral("0.0");
  display.DispRefresh(rain, RainIntensity);
  return rain.minuteAlarmLog(StampDate, hhmm(StampTime));
}

void WeatherObservation::writeClose() {
  // The records first: the hour's, after the wind period's (written with
  // the tick); then the clock, and the alarm lines, which claim the
  // close's end too.
  if (std::exchange(held_.hourClose, false)) HourProc();
  const QStringList windLines = std::exchange(held_.windLog, {}), rainLines = std::exchange(held_.rainLog, {});
  if (windLogRetry_.due(!windLines.isEmpty(), !windLog_.pending().isEmpty(), windPeriod()))
    postWriteFault(messages_, windLog_.append(windLines), windLog_.fileName(), RecordFile::AlarmLog, windPeriod());
  // Records that wait for the rain log are tried again with every close.
  if (!rainLines.isEmpty() || !rainLog_.pending().isEmpty())
    postWriteFault(messages_, rainLog_.append(rainLines), rainLog_.fileName(), RecordFile::AlarmLog, kHourPeriod);
}

void WeatherObservation::HourProc() {
  // The ended hour was named and summed when it ended, even when its
  // record has to wait for a busy file; a deferred close only writes what
  // waits.
  const std::optional<RainHourBook::Hour> ended = std::exchange(held_.endedHour, std::nullopt);
  int e = 0;
  const bool done = hours_.close(rainList, ended, fileVars().FileBusy != 0, &e);
  HourPending = done ? 0 : -1;
  // The record of an hour closed while its file is busy waits for the file
  // on disk already: the clock follows it all the same.
  if (ended) KeepClockOnDisk();
  postWriteFault(messages_, e, vars().DataFile[0], RecordFile::RainData, kHourPeriod);
}

void WeatherObservation::WeatherAlarmDisp() {
  const RainAlarmLines rainLines = rain.alarmLines();
  const WindAlarmDisplay windLines = wind.AnemoAlarmDisp();
  const QString text = rainLines.text + windLines.text;
  const int level = std::max<int>(rainLines.level, windLines.top);
  const int16_t lines = static_cast<int16_t>(rainLines.count + windLines.count);
  AlarmNotifier& n = alarmNotifier();
  if (text != LastAlarmText) {
    if (!text.isEmpty()) n.AlarmOn(AlarmSource::Weather, static_cast<int16_t>(level - 1), text, lines);
    else n.AlarmOff(AlarmSource::Weather);
    LastAlarmText = text;
  } else if (level == 0 && n.AlmDiap()) {
    n.AlarmOff(AlarmSource::Weather);
  }
}

void WeatherObservation::AutoPrintChk() {
  if (const RainAutoPrintCheck& check = rainAutoPrintCheck()) check(rainList, window(), PrintDone);
}

// ---- messages ----

void WeatherObservation::saveWindRecords(const std::vector<WindRecord>& records) {
  tv::saveWindRecords(messages_, appender_, vars().DataFile[1], records, windPeriod());
}

void installWeatherScreen(WeatherObservation::WindowFactory factory) {
  screens().weather = std::make_shared<WeatherObservation>(std::move(factory));
}

WeatherObservation* weatherObservation() { return dynamic_cast<WeatherObservation*>(screens().weather.get()); }

}  // namespace tv
