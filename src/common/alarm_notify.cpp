#include "common/alarm_notify.h"

#include "common/app_state.h"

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

}  // namespace tv
