#include "rain/alarm_notify.h"

#include "app/app_state.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
// Until the alarm window is installed: nothing is shown or sent; the
// queued text is dropped as a send would drop it.
class QuietNotifier : public AlarmNotifier {
 public:
  void AlarmOn(int16_t, const QString&, int16_t) override { shown_ = true; }
  void AlarmOff() override { shown_ = false; }
  bool AlmDiap() const override { return shown_; }
  void AlarmMailSend(MailSide, const DateTime&, const QString&, bool startEnabled) override {
    if (!startEnabled) app().AlarmMailText.clear();
  }
  void MailLogon(MailSide) override {}
  void MailLogoff(MailSide) override {}

 private:
  bool shown_ = false;
};

std::shared_ptr<AlarmNotifier>& current() {
  static std::shared_ptr<AlarmNotifier> n;
  return n;
}
}  // namespace

AlarmNotifier& alarmNotifier() {
  if (!current()) current() = std::make_shared<QuietNotifier>();
  return *current();
}

void setAlarmNotifier(std::shared_ptr<AlarmNotifier> notifier) { current() = std::move(notifier); }

void AlarmMailAdd(const QString& value, const QString& name, int16_t level, int16_t kind, const DateTime& date,
                  const QString& time) {
  // With mail off nothing would ever send the text.
  if (vars().MailFlag[0] == 0) return;
  QString line;
  if (kind == 3) {
    line = name + QString::number(level) + QStringLiteral("次警報  ") + value + QStringLiteral("m/s  ") +
           date.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ") + time;
  } else {
    line = (kind == 0 ? QStringLiteral("積算") : QStringLiteral("連続")) + QString::number(level) +
           QStringLiteral("次警報  ") + name + QStringLiteral("  ") + value + QStringLiteral("mm");
  }
  app().AlarmMailText += line + QStringLiteral("\r\n");
}

}  // namespace tv
