#include "common/alarm_notify.h"

#include <array>

#include "common/app_state.h"

namespace tv {

namespace {
// Until the alarm window is installed: nothing is shown or sent; the
// queued text is dropped as a send would drop it.
class QuietNotifier : public AlarmNotifier {
 public:
  void AlarmOn(AlarmSource s, int16_t, const QString&, int16_t) override { shown_[size_t(s)] = true; }
  void AlarmOff(AlarmSource s) override { shown_[size_t(s)] = false; }
  bool AlmDiap() const override { return shown_[0] || shown_[1] || shown_[2]; }
  void AlarmMailSend(MailSide, const DateTime&, const QString&, bool startEnabled) override {
    if (startEnabled) return;
    app().AlarmMailText.clear();
    app().AlarmMailLeftOut = 0;
  }
  void MailLogon(MailSide) override {}
  void MailLogoff(MailSide) override {}

 private:
  std::array<bool, kAlarmSources> shown_{};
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

namespace {
std::array<std::function<void()>, kAlarmSources>& hooks() {
  static std::array<std::function<void()>, kAlarmSources> h;
  return h;
}
}  // namespace

void setAlarmAcknowledgeHook(AlarmSource source, std::function<void()> hook) {
  hooks()[size_t(source)] = std::move(hook);
}

void runAlarmAcknowledgeHooks() {
  // Copies: a hook may replace itself.
  const auto h = hooks();
  for (const auto& f : h)
    if (f) f();
}

}  // namespace tv
