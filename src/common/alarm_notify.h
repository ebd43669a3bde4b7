#pragma once
// How the observation screens notify alarms: the alarm window with its
// sound, and alarm mail. The screens call these through alarmNotifier(); the
// real notifier (alarm/alarm_service.h) is installed at start, tests install
// a recording one. Until then a quiet one shows and sends nothing.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/datetime.h"

namespace tv {

// Which pair of mail objects (session and messages) a screen uses.
enum class MailSide { Rain, Anemo };

class AlarmNotifier {
 public:
  virtual ~AlarmNotifier() = default;
  // Shows the alarm window with the text (cnt lines, each ended by CR LF);
  // alm 0 when the highest active level is 1, 1 when a level-2 alarm is
  // active (selects the sound).
  virtual void AlarmOn(int16_t alm, const QString& text, int16_t cnt) = 0;
  // Closes the alarm window (when it is open).
  virtual void AlarmOff() = 0;
  // True while the alarm window is shown.
  virtual bool AlmDiap() const = 0;
  // Sends the queued alarm mail text (when the screen observes) and empties it.
  virtual void AlarmMailSend(MailSide side, const DateTime& date, const QString& timeText, bool startEnabled) = 0;
  virtual void MailLogon(MailSide side) = 0;
  virtual void MailLogoff(MailSide side) = 0;
};

AlarmNotifier& alarmNotifier();
void setAlarmNotifier(std::shared_ptr<AlarmNotifier> notifier);

}  // namespace tv
