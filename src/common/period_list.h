#pragma once
// The period lengths a rain total can run over, in minutes, in the order
// the option dialogs offer them. 0 means no period: it ends the list of
// display periods and names the intensity row. Their labels are PeriodName's.
#include <array>
#include <cstdint>

namespace tv {

inline constexpr std::array<int16_t, 19> PeriodList = {0,   1,   5,    10,   30,   60,   120,  180,  300, 360,
                                                       600, 720, 1440, 2160, 2880, 3600, 4320, 5040, 5760};

}  // namespace tv
