#pragma once
// Things that are no regular file, put at a file's name: a named pipe (whose
// open waits for the other end), a device of its own (a copy of the null
// device, made where the system lets this user make one) and a socket.
//
// Should a reader or writer wait on the named pipe all the same, a watchdog
// frees it after a while (it opens the other end for a moment) and tells
// so: the test then fails where it waited, instead of hanging.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tvtest {

class NamedPipe {
 public:
  explicit NamedPipe(const QString& path) : path_(QFile::encodeName(path)) {
    ok_ = ::mkfifo(path_.constData(), 0666) == 0;
    // A writer freed by the watchdog may write after it let go.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
    watchdog_ = std::thread([this] { watch(); });
  }
  ~NamedPipe() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool ok() const { return ok_; }
  // True once something waited on the pipe and the watchdog freed it.
  bool waitedOn() const { return freed_; }
  // Still a named pipe at its name.
  bool stands() const {
    struct stat st {};
    return ::lstat(path_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (wake_.wait_for(hold, std::chrono::seconds(20), [this] { return done_; })) return;
    while (!done_) {
      // Both ends at once: a reader and a writer waiting in their open
      // both go on; the reader then meets the end of the pipe.
      const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        freed_ = true;
        wake_.wait_for(hold, std::chrono::milliseconds(200), [this] { return done_; });
        ::close(fd);
      }
      wake_.wait_for(hold, std::chrono::milliseconds(100), [this] { return done_; });
    }
  }

  QByteArray path_;
  bool ok_ = false;
  std::atomic<bool> freed_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  struct sigaction oldPipe_ {};
  std::thread watchdog_;
};

// A character device at 'path' that reads and writes as the null device
// does; false where this user may not make devices.
inline bool makeNullDevice(const QString& path) {
  return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A socket bound at 'path' for as long as the object lives.
class BoundSocket {
 public:
  explicit BoundSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tvtest
