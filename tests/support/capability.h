#pragma once
// A superuser's right set aside for a while: tests that run as root meet
// what a plain user's program meets (a capability is a thread's own).
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tvtest {

// While it lives, this thread works without the capability 'cap'.
class CapabilitySetAside {
 public:
  explicit CapabilitySetAside(int cap) {
    ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
    bound[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
    ok_ = ok_ && ::syscall(SYS_capset, &header_, bound) == 0;
  }
  ~CapabilitySetAside() {
    if (ok_) ::syscall(SYS_capset, &header_, saved_);
  }
  CapabilitySetAside(const CapabilitySetAside&) = delete;
  CapabilitySetAside& operator=(const CapabilitySetAside&) = delete;
  bool ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool ok_ = false;
};

}  // namespace tvtest
