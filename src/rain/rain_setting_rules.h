#pragma once
// Rules of the rain settings dialogs that need no window: the period and
// no-rain time lists, the period checks, the text a threshold box takes
// when it is left and the Enter order of the alarm settings.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace tv::rainset {

// ---- periods
// The period lengths an operator can choose, in list order (minutes);
// entry 0 stands for "none" and ends the list of periods.
const std::array<int16_t, 19>& periodChoices();
// List texts of the choices: "なし", then the periods' labels "1分" ...
// "96時間".
const QStringList& periodChoiceTexts();
// The list index of a period length; a length that is no choice gives 0.
int periodChoiceIndex(int minutes);

// Checks the period choices (list indexes, 9 of them) for a repeated
// period; "none" may repeat. True when they may be stored.
bool periodsDistinct(const std::array<int, 9>& choice);
// Number of periods before the first 0.
int16_t periodCount(const std::array<int16_t, 10>& periods);

// A period of this many minutes or fewer has no continuous rain.
constexpr int kShortPeriod = 10;

// ---- no-rain times
struct DryTimeEntry {
  QString text;
  int16_t minutes;
};
// The 35 no-rain times, "なし" (0) to "24時間" (1440).
const std::array<DryTimeEntry, 35>& dryTimeEntries();
// How many entries the list of a row with this period offers: those below
// the period (a prefix of the table).
int dryTimeCount(int periodMinutes);
// The table index of a stored time; a time that is no entry's gives 0.
int dryTimeIndex(int minutes);

// ---- alarm thresholds
// The text a threshold box takes when it is left: a number as typed; an
// empty box becomes "0" (the level is off). nullopt for text that is not a
// number (the box keeps its value).
std::optional<QString> thresholdText(const QString& typed);

// ---- Enter order of the alarm settings
// A field of the alarm settings: a threshold box (level 1 or 2,
// cumulative or continuous) or a no-rain time list of row 1 to 9, or OK.
struct AlarmField {
  enum Kind { Cumulative, Continuous, DryTime, OK } kind = OK;
  int level = 1;   // 1 or 2 (threshold boxes)
  int row = 0;
  bool operator==(const AlarmField&) const = default;
};
// Where Enter in 'from' moves the focus. 'periods' are the period lengths
// of rows 1 to 9 (entry i-1 for row i); rows 1 to 'shownRows' are shown.
AlarmField alarmEnterNext(const AlarmField& from, const std::array<int16_t, 10>& periods, int shownRows);

}  // namespace tv::rainset
