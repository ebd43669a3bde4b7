#pragma once
// Runs of the program as its clock on disk meets them: a settings file that
// cannot be written, and a run killed and started again.
#include "platform/datetime.h"
#include "platform/settings_store.h"
#include "storage/clock_on_disk.h"

namespace tvtest {

// A settings file that cannot be written (read-only, immutable, its folder
// gone, its disk full): what is saved stays in memory.
class UnwritableSettings : public tv::MemorySettingsStore {
 public:
  bool sync() override { return false; }
};

// A start as the program makes it: the clock resumes from what is on disk.
inline tv::DateTime startRun() { return tv::resumeClock(); }
// A run killed: nothing of the process is left but what it put on disk.
inline tv::DateTime killAndStart() {
  tv::forgetClockOnDisk();
  return startRun();
}

}  // namespace tvtest
