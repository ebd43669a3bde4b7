#pragma once
// How the observation screens notify alarms: the alarm window with its
// sound, and alarm mail. The screens call these through alarmNotifier(); the
// real notifier is installed at start, tests install a recording one.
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

// The notifier of the program: the alarm window with its sound, and alarm
// mail through the mail seam.
std::shared_ptr<AlarmNotifier> makeAlarmWindowNotifier();
// At start: that notifier, the wave player and the system's mailer as the
// sound and mail seams, and the opener of the mail recipients dialog.
void installAlarmNotification();
// Back to the quiet notifier with the alarm window closed and the mail
// objects signed off (tests).
void resetAlarmNotification();

// Appends one mail line to AlarmMailText while alarm mail is on (MailFlag
// entry 0). kind: 0 cumulative rain, 1 continuous rain, 3 wind; date and
// time are used for wind lines.
void AlarmMailAdd(const QString& value, const QString& name, int16_t level, int16_t kind, const DateTime& date,
                  const QString& time);

}  // namespace tv
