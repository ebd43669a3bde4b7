#pragma once
// The scheduled restart of the computer: the next restart instant from the
// schedule (daily, chosen weekdays or chosen days of the month, at a time),
// the trigger the main window's tick runs, held back while rain fell within
// the hour, and the restart properties dialog.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/settings_dialog.h"
#include "platform/datetime.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tv {

// The next restart instant after the calendar day 'today' (never on that
// day): flag 1 the next day, 2 the next ticked weekday (week[0] Sunday ..
// week[6] Saturday), 3 the next ticked day of the month (date[1..30]; a
// month without that day is passed over); 'time' is added. nullopt when
// nothing is ticked or the flag is not 1 to 3.
std::optional<DateTime> RebootNextInstant(int16_t flag, const DateTime& time, const std::array<int16_t, 8>& week,
                                          const std::array<int16_t, 31>& date, const DateTime& today);

// RebootNextCalc on the settings variables from the program clock's day:
// sets RebootNext, or switches the schedule off (RebootFlag 0).
void RebootNextCalcFromSettings();
// Installs the above as the settings' RebootNextCalc.
void installRebootSchedule();

// Whether a due restart may go now: rain observed within the hour holds it
// back (the rain screen while it observes, the combined screen while it
// observes, not while it loads); wind never does.
bool RebootMayGo();

// The restart trigger, once per tick of the main window's timer. When the
// scheduled instant has passed and nothing holds it back, 'reboot' runs
// once; whatever it answers, the next instant is computed, so a failed
// request is tried again only at the next scheduled instant.
class RebootTrigger {
 public:
  std::function<bool()> reboot;
  // True when the restart was asked for on this tick.
  bool tick(const DateTime& now);
};

// The restart properties dialog (editable from the main window, read-only
// from the observation screens).
class RebootDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit RebootDialog(QWidget* parent = nullptr);
  QWidget* enterTarget(QWidget* from) const override;

  QCheckBox* chkReboot = nullptr;
  std::array<QRadioButton*, 3> optReboot{};
  QLineEdit* txtReboot = nullptr;
  QWidget* picReboot = nullptr;
  QWidget* picWeek = nullptr;
  QWidget* picDate = nullptr;
  std::array<QCheckBox*, 7> chkWeek{};
  std::array<QCheckBox*, 31> chkDate{};   // 1..30

  // Apply: the controls into the settings, saved, and the next instant.
  void cmdApply_Click();
  void cmdOK_Click();

 protected:
  void fieldGotFocus(QWidget* field) override;
  void fieldLostFocus(QWidget* field) override;

 private:
  void load();
  void chkReboot_Click();
  void optReboot_Click(int index);
  void normaliseTime();
};

void installRebootDialog();

}  // namespace tv
