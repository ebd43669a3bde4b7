#include "app/port_helpers.h"

namespace tv {

bool CommErrChk() { return true; }

}  // namespace tv
