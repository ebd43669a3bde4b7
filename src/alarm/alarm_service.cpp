// The program's alarm notification: the alarm window, the wave player, the
// system's mailer and the mail recipients dialog.
#include <QApplication>

#include "alarm/alarm_mail.h"
#include "alarm/alarm_service.h"
#include "alarm/alarm_sound.h"
#include "alarm/alarm_window.h"
#include "alarm/mail_dialogs.h"
#include "alarm/sendmail_mailer.h"
#include "common/dialog_registry.h"
#include "platform/seams.h"

namespace tv {

namespace {
// Adapts the notifier interface to the free functions of the alarm window and alarm mail; it holds
// no state of its own.
class WindowAlarmNotifier : public AlarmNotifier {
 public:
  void AlarmOn(AlarmSource source, int16_t alm, const QString& text, int16_t cnt) override {
    alarmSourceOn(source, alm, text, cnt);
  }
  void AlarmOff(AlarmSource source) override { alarmSourceOff(source); }
  bool AlmDiap() const override {
    AlarmWindow* w = frmAlarm();
    return w && w->AlmDiap;
  }
  void AlarmMailSend(MailSide side, const DateTime& date, const QString& timeText, bool startEnabled) override {
    // The tv:: qualifier reaches the free function; unqualified, the name would find this method
    // and recurse without end.
    tv::AlarmMailSend(side, date, timeText, startEnabled);
  }
  void MailLogon(MailSide side) override { tv::MailLogon(side); }
  void MailLogoff(MailSide side) override { tv::MailLogoff(side); }
};
}  // namespace

std::shared_ptr<AlarmNotifier> makeAlarmWindowNotifier() { return std::make_shared<WindowAlarmNotifier>(); }

void installAlarmNotification() {
  // Comes first because Qt reads the back end variable when multimedia is first used; set later,
  // it would have no effect.
  selectMediaBackend();
  seams().sound = std::make_shared<MediaSoundSeam>();
  seams().mail = std::make_shared<SendmailMailer>();
  setAlarmNotifier(makeAlarmWindowNotifier());
  settingsDialogs().mail = [](bool readOnly) { showMailDialog(readOnly); };
}

void resetAlarmNotification() {
  if (AlarmWindow* w = frmAlarm()) {
    w->closeFor(CloseReason::Code);
    delete w;
  }
  setAlarmNotifier(nullptr);
  // Also moves the sending generation on, so a mail still under way has its outcome ignored and
  // puts no text back.
  resetAlarmMail();
}

}  // namespace tv
