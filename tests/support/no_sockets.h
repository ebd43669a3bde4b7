#pragma once
// A start where the system makes no socket for the program (a sandbox that
// refuses them): 'body' runs on a thread of its own on which every socket
// the program asks for is refused with 'error'. The rest of the process
// keeps its sockets (the refusal is the thread's own). False where the
// refusal cannot be set up (body then does not run).
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#include <functional>
#include <thread>

namespace tvtest {

inline bool withoutSockets(int error, const std::function<void()>& body) {
  bool refused = false;
  std::thread thread([&] {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Both apply to this thread alone.
    refused = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
              ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
    if (refused) body();
  });
  thread.join();
  return refused;
}

}  // namespace tvtest
