#pragma once
// A system that refuses some calls to the program (a sandbox that refuses
// sockets, a file system that keeps no modes): 'body' runs on a thread of
// its own on which each system call in 'calls' fails with 'error'. The rest
// of the process keeps them (the refusal is the thread's own). False where
// the refusal cannot be set up (body then does not run).
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace tvtest {

inline bool withCallsRefused(std::initializer_list<long> calls, int error, const std::function<void()>& body) {
  bool refused = false;
  std::thread thread([&] {
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (long call : calls) {
      filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
      filter.push_back(
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Both apply to this thread alone.
    refused = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
              ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
    if (refused) body();
  });
  thread.join();
  return refused;
}

}  // namespace tvtest
