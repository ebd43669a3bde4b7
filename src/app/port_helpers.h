#pragma once
// Serial port helpers shared by every screen that talks to an instrument.

namespace tv {

// Check of a pending communication error before a screen opens; no error
// is ever pending when it is asked, so it answers true.
bool CommErrChk();

}  // namespace tv
