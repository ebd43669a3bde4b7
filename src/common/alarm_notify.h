#pragma once
// How the observation screens notify alarms: the alarm window with its
// sound, and alarm mail. The screens call these through alarmNotifier(); the
// real notifier (alarm/alarm_service.h) is installed at start, tests install
// a recording one. Until then a quiet one shows and sends nothing.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/datetime.h"

namespace tv {

// Which pair of mail objects (session and messages) a screen uses.
enum class MailSide { Rain, Anemo };

// The screens that show lines in the one alarm window. Each owns its own
// lines: the window shows the lines of every source that has an alarm, in
// this order, and closes only when none has.
enum class AlarmSource { Rain = 0, Anemo = 1, Weather = 2 };
inline constexpr int kAlarmSources = 3;

class AlarmNotifier {
 public:
  virtual ~AlarmNotifier() = default;
  // Sets the source's lines (text: cnt lines, each ended by CR LF) and shows
  // the alarm window with the lines of every source; alm 0 when the
  // source's highest active level is 1, 1 when a level-2 alarm is active
  // (the highest of all sources selects the sound).
  virtual void AlarmOn(AlarmSource source, int16_t alm, const QString& text, int16_t cnt) = 0;
  // Drops the source's lines; the window closes when no source has any.
  virtual void AlarmOff(AlarmSource source) = 0;
  // True while the alarm window is shown.
  virtual bool AlmDiap() const = 0;
  // Sends the queued alarm mail text (when the screen observes) and empties it.
  virtual void AlarmMailSend(MailSide side, const DateTime& date, const QString& timeText, bool startEnabled) = 0;
  virtual void MailLogon(MailSide side) = 0;
  virtual void MailLogoff(MailSide side) = 0;
};

AlarmNotifier& alarmNotifier();
void setAlarmNotifier(std::shared_ptr<AlarmNotifier> notifier);

// What the alarm window's acknowledge ("確 認") does for a source that keeps
// its alarm states itself (the wind engine); an empty hook removes it.
void setAlarmAcknowledgeHook(AlarmSource source, std::function<void()> hook);
// Runs every source's hook.
void runAlarmAcknowledgeHooks();

}  // namespace tv
