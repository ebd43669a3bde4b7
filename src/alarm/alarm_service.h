#pragma once
// The program's alarm notification: the alarm window with its sound, alarm
// mail through the system's mailer, and the mail line composer the screens
// call while an alarm is raised.
#include <QString>
#include <cstdint>
#include <memory>

#include "alarm/alarm_service.h"
#include "common/alarm_notify.h"
#include "platform/datetime.h"

namespace tv {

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
