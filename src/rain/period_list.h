#pragma once
// The period lengths a rain total can run over, in minutes, with their
// labels. 0 means no period: it ends the list of display periods and its
// label names the intensity row.
#include <QString>
#include <array>
#include <cstdint>

namespace tv {

struct PeriodEntry {
  int16_t minutes;
  const char16_t* label;
};

// In the order the option dialogs offer them.
extern const std::array<PeriodEntry, 19> PeriodList;

// Label of a period ("強度", "1分", ... "96時間"); "" for a length not in the list.
QString periodLabel(int minutes);

}  // namespace tv
