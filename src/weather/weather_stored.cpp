/*
 * Fetches the rain logger's stored records over the combined screen's shared line and lets the
 * rain screen's conversions work on them. LoggerDataRead clears the old records, opens the port
 * and installs a foreground job on the link; its ticks advance the fetch until fetchEnded passes
 * the collected lines to gauge_. The conversions then use those lines and write through Gauge into
 * the host's ring, last-row fields and hourly list. The host's meaFlag is the shared stop signal:
 * at zero the fetch is no longer wanted, and its end counts as neither success nor time-out.
 */
#include "weather/weather_stored.h"

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "link/port_helpers.h"
#include "platform/commport.h"

namespace tv {

using link::LinkEnd;

namespace {
const QString& rainPrefix() {
  static const QString t = QStringLiteral("雨量ﾃﾞｰﾀ ");
  return t;
}
}  // namespace

// The combined screen as the rain screen's conversions see it: its own
// last rain row, ring and hourly list, and its texts.
class WeatherStored::Gauge : public RainGaugeHost {
 public:
  explicit Gauge(WeatherStoredHost& h) : h_(h) {}
  std::array<float, kRingMinutes>& minuteBuffer() override { return h_.minuteBuffer(); }
  int16_t& minutePos() override { return h_.minutePos(); }
  DateTime& lastRowDate() override { return h_.rainLastDate(); }
  int16_t& lastRowHour() override { return h_.rainLastHour(); }
  QString processingText(const DateTime& day, bool) const override {
    return rainPrefix() + day.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" 処理中.....");
  }
  bool meaFlag() const override { return h_.meaFlag() != 0; }
  // Turning the flag on writes 2, the value that leaves the line to the fetch; any nonzero host
  // value reads back as on.
  void setMeaFlag(bool on) override { h_.setMeaFlag(on ? 2 : 0); }
  void hourListAdd(const DateTime& date, int hour, float value) override { h_.hourListAdd(date, hour, value); }
  void hourDataSave(const DateTime& date, int hour, int minute, float value) override {
    h_.hourDataSave(date, hour, minute, value);
  }
  DateTime computerNow() const override { return h_.computerNow(); }
  void statusText(const QString& t) override { h_.statusText(t); }
  void loadText(const QString& t) override { h_.loadText(t); }
  void progressInit(qint64 n) override { h_.progressInit(n); }
  void progressStep() override { h_.progressStep(); }
  void progressFull() override { h_.progressFull(); }
  void diagnostic(const QString& t) override { h_.diagnostic(t); }
  void offlineSet() override { h_.offlineSet(); }
  void totalsShow() override { h_.totalsShow(); }
  void message(const QString& text, int style, const QString& title) override { h_.message(text, style, title); }
  // The rain screen's poll state, which the conversions do not use.
  float& minuteRain() override { return unused_.rain; }
  int16_t& minuteState() override { return unused_.state; }
  int16_t& rainNow() override { return unused_.now; }
  int16_t& waitTicks() override { return unused_.wait; }
  QString& lastCmd() override { return unused_.cmd; }

 private:
  WeatherStoredHost& h_;
  // The interface hands out references, so these members need real storage; nothing written here
  // reaches the host.
  struct {
    float rain = 0;
    int16_t state = 0, now = 0, wait = 0;
    QString cmd;
  } unused_;
};

// gauge_ is built on *gaugeHost_, so gaugeHost_ has to stay declared before it: it is then created
// first and destroyed last.
WeatherStored::WeatherStored(WeatherLink& link, WeatherStoredHost& host)
    : link_(link),
      host_(host),
      gaugeHost_(std::make_unique<Gauge>(host)),
      gauge_(std::make_unique<RainGaugeLink>(*gaugeHost_)) {
  fetch_.onRecord = [this](const QByteArray& rec) {
    host_.progressStep();
    const QByteArray date = link::mid(rec, 1, 6);
    // The raw date bytes are compared so that the status text changes once per day of data, not
    // once per record. A date that converts to an empty string leaves the previous text standing.
    if (date != shownDate_) {
      shownDate_ = date;
      const QString day = DateStrConv(QString::fromLatin1(date));
      if (!day.isEmpty()) host_.statusText(rainPrefix() + day + QStringLiteral(" DownLoading....."));
    }
  };
  fetch_.onRetry = [this](const QString& line) { host_.diagnostic(line); };
  fetch_.stillWanted = [this] { return host_.meaFlag() != 0; };
  fetch_.onEnd = [this](LinkEnd why) { fetchEnded(why); };
}

WeatherStored::~WeatherStored() {
  fetch_.onEnd = nullptr;
  // The job captures this, while the link is only referenced and can live longer; a job left
  // behind would tick a destroyed object.
  if (link_.foreground) link_.foreground = nullptr;
}

QString WeatherStored::timeoutText() {
  return QStringLiteral("通信ﾀｲﾑｱｳﾄ発生！設定、回線等を確認してください。");
}
QString WeatherStored::initTitle() { return QStringLiteral("観測ｲﾆｼｬﾗｲｽﾞ"); }

bool WeatherStored::AnemoRangeStart() {
  WindPeriodEnd last = host_.lastRecord();
  // The data count decides, not the record: with a count of 0 on 17 May the range starts at 1 May
  // 0:00, whatever lastRecord held.
  if (app().AnemoDataCnt == 0) {
    const DateTime today = ClockDate();
    last = {DateTime::fromParts(today.year(), today.month(), 1).value(), 0, 0};
  } else if (last.minute == 0 && last.hour > 23) {
    // For example, 31 May 24:00 becomes 1 June 0:00.
    last.date = last.date.datePart().addDays(1);
    last.hour = 0;
  }
  host_.setLastRecord(last);
  return true;
}

void WeatherStored::RainRangeMake(int mode, QByteArray& from, QByteArray& to, int days) {
  gauge_->FetchRange(mode, from, to, days);
}

void WeatherStored::RecBufClear() {
  recBuf_.clear();
  gauge_->setRecords(recBuf_);
}

void WeatherStored::LoggerDataRead(int mode, int days) {
  // fetchEnded reports only while this is empty, so each new fetch has to clear it.
  fetchResult_.reset();
  host_.loadText(QStringLiteral("通信中....."));
  QByteArray from, to;
  RainRangeMake(mode, from, to, days);
  RecBufClear();
  shownDate_.clear();
  const QByteArray& cmd = days == 5 ? link::RainRangeCmdG : link::RainRangeCmdF;
  // The line is the exchange's: MeaFlag 2 leaves it to this fetch.
  host_.setMeaFlag(2);
  host_.setRecvTimer(true);
  SerialPort& p = link_.port();
  // When the port does not open, fetchEnded runs inside this call, so onFetchDone(false) can
  // arrive before LoggerDataRead returns.
  if (!PortOpen(p)) {
    // Told by the port's message; the fetch cannot run.
    fetchEnded(LinkEnd::Timeout);
    return;
  }
  link_.foreground = [this] { fetch_.tick(); };
  fetch_.startOnce(p, cmd + link::rangeParameter(from, to));
}

void WeatherStored::fetchEnded(LinkEnd why) {
  link_.foreground = nullptr;
  recBuf_ = fetch_.records();
  gauge_->setRecords(recBuf_);
  // Taken before WeatherCmdEnd is called, because a complete fetch counts only if the screen still
  // wanted it. A time-out with meaFlag at 0 takes the last branch: no message, result false.
  const bool ok = why == LinkEnd::Complete && host_.meaFlag() != 0;
  if (ok) {
    host_.progressFull();
    link_.WeatherCmdEnd(2);
  } else if (why == LinkEnd::Timeout && host_.meaFlag() != 0) {
    link_.WeatherCmdEnd(0);
    host_.offlineSet();
    host_.message(timeoutText(), MsgIconStop, initTitle());
  } else {
    link_.WeatherCmdEnd(0);
  }
  if (fetchResult_) return;
  fetchResult_ = ok;
  if (onFetchDone) onFetchDone(ok);
}

void WeatherStored::abort() {
  // Without an active fetch nothing happens, so a finished result stays as it was.
  if (!fetch_.active()) return;
  fetch_.stop();
}

float WeatherStored::HourSumGet(const DateTime& date, int hour, int& index) {
  return gauge_->HourSumGet(date, hour, index);
}

void WeatherStored::RainRecProc(const DateTime& d) { gauge_->HistoryHoursStore(d); }

void WeatherStored::TodayMinuteFill(int mode) { gauge_->TipsToBuffer(mode); }

}  // namespace tv
