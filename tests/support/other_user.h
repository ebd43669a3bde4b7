#pragma once
// Another local user (user 65534, as a child process that becomes that
// user): one holding a name in the abstract socket namespace for as long as
// the object lives, listening on it or not, and one that makes files. Only
// the superuser can play another user: ok() and asOtherUser() are false
// elsewhere.
#include <QByteArray>
#include <grp.h>
#include <cerrno>
#include <functional>
#include <csignal>
#include <cstddef>
#include <cstring>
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

class OtherUsersName {
 public:
  OtherUsersName(const QByteArray& name, bool listens) {
    if (::geteuid() != 0) return;
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound = ::setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
                         ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0 && fd >= 0 &&
                         ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                         (!listens || ::listen(fd, 4) == 0);
      const char said = bound ? '1' : '0';
      if (::write(ready[1], &said, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char said = 0;
    ok_ = child_ > 0 && ::read(ready[0], &said, 1) == 1 && said == '1';
    ::close(ready[0]);
  }
  ~OtherUsersName() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  OtherUsersName(const OtherUsersName&) = delete;
  OtherUsersName& operator=(const OtherUsersName&) = delete;
  bool ok() const { return ok_; }

 private:
  pid_t child_ = -1;
  bool ok_ = false;
};

}  // namespace tvtest
