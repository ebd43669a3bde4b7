#pragma once
// Another local user's programs (user 65534, as child processes that
// become that user): one holding a name in the abstract socket namespace
// for as long as the object lives, listening on it or not, one connecting
// to a name again and again without end (from several processes), and one
// that makes files. Only the superuser can play another user: ok() and
// asOtherUser() are false elsewhere.
#include <QByteArray>
#include <grp.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvtest {

inline constexpr uid_t kOtherUser = 65534;

// Runs 'work' in a child process that became the other user: true where it
// could become that user and 'work' gave true. 'work' should keep to plain
// system calls.
inline bool asOtherUser(const std::function<bool()>& work) {
  if (::geteuid() != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool became = ::setgroups(0, nullptr) == 0 && ::setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
                        ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
    ::_exit(became && work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The address of 'name' in the abstract namespace, and its length.
inline socklen_t abstractAddress(const QByteArray& name, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// A child process that becomes the other user, runs 'start' (true once it
// is what it plays), then 'run' until it is ended. ok() once 'start' was
// true.
class OtherUsersProgram {
 public:
  OtherUsersProgram(const std::function<bool()>& start, const std::function<void()>& run) {
    if (::geteuid() != 0) return;
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      const bool started = ::setgroups(0, nullptr) == 0 && ::setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
                           ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0 && start();
      const char said = started ? '1' : '0';
      if (::write(ready[1], &said, 1) != 1) ::_exit(2);
      run();
      ::_exit(0);
    }
    ::close(ready[1]);
    char said = 0;
    ok_ = child_ > 0 && ::read(ready[0], &said, 1) == 1 && said == '1';
    ::close(ready[0]);
  }
  ~OtherUsersProgram() { end(); }
  OtherUsersProgram(const OtherUsersProgram&) = delete;
  OtherUsersProgram& operator=(const OtherUsersProgram&) = delete;
  bool ok() const { return ok_; }
  // Ends it now (as the object goes, where not before).
  void end() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  bool ok_ = false;
};

// The name bound by the other user's socket, listening (and never letting
// a caller in) or not.
class OtherUsersName : public OtherUsersProgram {
 public:
  OtherUsersName(const QByteArray& name, bool listens)
      : OtherUsersProgram(
            [name, listens] {
              sockaddr_un address;
              const socklen_t length = abstractAddress(name, address);
              const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
              return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     (!listens || ::listen(fd, 4) == 0);
            },
            [] {
              for (;;) ::pause();
            }) {}
};

// The other user connecting to the name in tight loops, each connection
// closed at once, from several processes at a time (they end with it): the
// queue of the name's holder stays full, the moments after its holder lets
// callers go included (they refill it at once).
class OtherUsersCallers : public OtherUsersProgram {
 public:
  explicit OtherUsersCallers(const QByteArray& name, int processes = 4)
      : OtherUsersProgram([] { return true; },
                          [name, processes] {
                            const pid_t first = ::getpid();
                            for (int n = 1; n < processes; ++n) {
                              const pid_t child = ::fork();
                              if (child == 0) {
                                // Ends with the first, however it ends.
                                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                                if (::getppid() != first) ::_exit(0);
                                break;
                              }
                            }
                            sockaddr_un address;
                            const socklen_t length = abstractAddress(name, address);
                            for (;;) {
                              const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                              if (fd < 0) continue;
                              ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
                              ::close(fd);
                            }
                          }) {}
};

}  // namespace tvtest
