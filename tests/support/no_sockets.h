#pragma once
// A start where the system makes no socket for the program (a sandbox that
// refuses them): 'body' runs on a thread of its own on which every socket
// the program asks for is refused with 'error'. The rest of the process
// keeps its sockets (the refusal is the thread's own). False where the
// refusal cannot be set up (body then does not run).
#include <sys/syscall.h>

#include <functional>

#include "support/refused_calls.h"

namespace tvtest {

inline bool withoutSockets(int error, const std::function<void()>& body) {
  return withCallsRefused({__NR_socket}, error, body);
}

}  // namespace tvtest
