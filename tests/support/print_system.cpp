#include "support/print_system.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvtest {

namespace {

// The queue's description, as a print system hands it to a client that
// makes a printer of it: one A4 sheet with its printable area.
constexpr char kQueueDescription[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"STANDIN.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Stand-in)\"\n"
    "*ModelName: \"Stand-in\"\n"
    "*ShortNickName: \"Stand-in\"\n"
    "*NickName: \"Stand-in\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n"
    "*Throughput: \"1\"\n"
    "*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n"
    "*OpenUI *PageSize/Media Size: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageSize\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n";

// send() may take only part of the data, hence the loop. MSG_NOSIGNAL makes a client that has gone
// an error here instead of a SIGPIPE that would end the test program.
bool sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string lower(std::string s) {
  // tolower() is undefined for negative values, so each character passes through unsigned char
  // first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A read position in a request body. Where 'at' stands after the IPP message was read tells
// answer() whether document data follows it.
struct Reading {
  const std::string* bytes;
  size_t at = 0;
};

// Never reads past the body: with 10 bytes left and 64 wanted it gives 10, and after that 0, the
// end of the data.
ssize_t readIpp(void* context, ipp_uchar_t* buffer, size_t wanted) {
  auto* r = static_cast<Reading*>(context);
  const size_t n = std::min(wanted, r->bytes->size() - r->at);
  std::memcpy(buffer, r->bytes->data() + r->at, n);
  r->at += n;
  return static_cast<ssize_t>(n);
}

ssize_t writeIpp(void* context, ipp_uchar_t* buffer, size_t n) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

}  // namespace

struct StandInPrintSystem::Server {
  struct Job {
    int id = 0;
    std::string name;
    bool document = false, cancelled = false;
  };
  StandInPrintSystem* owner = nullptr;
  int listenFd = -1;
  int port = 0;
  // A pipe: a byte written to wake[1] gets acceptLoop() out of its endless poll().
  int wake[2] = {-1, -1};
  std::thread acceptor;
  std::mutex m;
  // Descriptors stay here, open, until the destructor closes them. serve() does not close its own,
  // so a number in this list cannot meanwhile come to mean another file when watch() or the
  // destructor shuts it down.
  std::vector<int> connections;
  // Added to by the acceptor thread alone, so it may be walked without the lock once that thread
  // has been joined.
  std::vector<std::thread> handlers;
  bool stopping = false;
  bool released = false;  // held jobs go on
  bool refused = false;   // held jobs are refused
  bool letGo = false;     // the watchdog fired
  std::condition_variable changed;
  std::vector<Job> jobs;
  std::thread watchdog;
  QTemporaryDir home;

  void acceptLoop();
  void watch(int ms);
  // False when the job is not to be taken after all (the watchdog let go,
  // or the print system is taken down).
  bool holdJob();
  void jobRequest(ipp_t* request, ipp_op_t op, bool withDocument, ipp_t* response);
  void listJobs(ipp_t* request, ipp_t* response);
  void serve(int fd);
  std::string answer(const std::string& body);
  void addQueue(ipp_t* response) const;
};

void StandInPrintSystem::Server::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at before the listening socket, so that a stop wins over a caller waiting at the same
    // moment.
    if (fds[1].revents) return;
    const int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0) continue;
    ++owner->connections_;
    std::lock_guard<std::mutex> lock(m);
    // The destructor sets 'stopping' and shuts the listed connections down under this same lock. A
    // connection that arrives after that was missed by it, and a handler started for it could
    // block in recv() with nothing to end it.
    if (stopping) {
      ::close(fd);
      return;
    }
    if (letGo) {
      ::close(fd);
      continue;
    }
    connections.push_back(fd);
    // A silent print system holds the connection and never reads from it.
    if (owner->kind_ != Kind::Silent) handlers.emplace_back([this, fd] { serve(fd); });
  }
}

void StandInPrintSystem::Server::watch(int ms) {
  std::unique_lock<std::mutex> lock(m);
  // Notifications meant for held jobs wake this wait too, but only 'stopping' ends it early;
  // otherwise it lasts the full time.
  if (changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; })) return;
  ADD_FAILURE() << "the test still waited on the stand-in print system (" << kindName(owner->kind_) << ") after "
                << ms << " ms: it let go";
  owner->fired_ = true;
  letGo = true;
  // Shutting down makes a blocked recv() return on both sides, the handler's and the client's, so
  // the test gets an error instead of hanging. The notification below frees the threads that wait
  // on 'changed' rather than on a socket.
  for (int fd : connections) ::shutdown(fd, SHUT_RDWR);
  changed.notify_all();
}

bool StandInPrintSystem::Server::holdJob() {
  std::unique_lock<std::mutex> lock(m);
  if (owner->kind_ == Kind::HoldingTheJob) {
    ++owner->held_;
    // The wait gives up the mutex, so releaseJobs(), refuseJobs() and the watchdog can get in to
    // change the flags. 'held_' counts the requests standing here at the moment.
    changed.wait(lock, [this] { return released || letGo || stopping; });
    --owner->held_;
    if (refused) return false;
  }
  return !letGo && !stopping;
}

// Handles the making of a job and the sending of its document. holdJob() locks the mutex itself,
// so it has to be called before the lock is taken here: std::mutex cannot be locked twice by one
// thread. Refusing and RefusingAtHandOver both end in the "not accepting" status.
void StandInPrintSystem::Server::jobRequest(ipp_t* request, ipp_op_t op, bool withDocument, ipp_t* response) {
  if (!holdJob() || (owner->kind_ != Kind::Accepting && owner->kind_ != Kind::NotListingJobs &&
                     owner->kind_ != Kind::HoldingTheJob && owner->kind_ != Kind::SilentAtTheDocument)) {
    ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return;
  }
  std::lock_guard<std::mutex> lock(m);
  Job* job = nullptr;
  if (op == IPP_OP_SEND_DOCUMENT) {
    const int id = ippGetInteger(ippFindAttribute(request, "job-id", IPP_TAG_INTEGER), 0);
    for (Job& j : jobs)
      if (j.id == id) job = &j;
    if (!job) {
      ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
      return;
    }
  } else {
    const char* name = ippGetString(ippFindAttribute(request, "job-name", IPP_TAG_NAME), 0, nullptr);
    // Jobs are never removed, a cancelled one is only marked, so the ids run on without repeats:
    // the first job gets 7 + 0 = 7, the second 7 + 1 = 8.
    jobs.push_back({7 + static_cast<int>(jobs.size()), name ? name : "", false, false});
    // Taken after push_back, which may move the elements, and used only while the lock keeps
    // others from adding more.
    job = &jobs.back();
  }
  // Print-Job brings its document along. Create-Job normally leaves the mark unset until a
  // Send-Document names the job's id, and until then jobsInQueue() does not count it.
  if (withDocument) {
    job->document = true;
    ++owner->documents_;
  }
  ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", job->id);
  ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
}

void StandInPrintSystem::Server::listJobs(ipp_t* request, ipp_t* response) {
  const std::string uri = "ipp://127.0.0.1:" + std::to_string(port) + "/printers/standin";
  // Those not done unless asked otherwise; a cancelled job is done.
  const char* which = ippGetString(ippFindAttribute(request, "which-jobs", IPP_TAG_KEYWORD), 0, nullptr);
  // A value other than these two words, such as "all", matches neither test below and so lists
  // every job.
  const std::string whichJobs = which ? which : "not-completed";
  std::lock_guard<std::mutex> lock(m);
  bool first = true;
  for (const Job& j : jobs) {
    if (whichJobs == "not-completed" && j.cancelled) continue;
    if (whichJobs == "completed" && !j.cancelled) continue;
    // The separator begins a new attribute group, so it stands between jobs and not before the
    // first; without it the attributes of two jobs would run into one.
    if (!first) ippAddSeparator(response);
    first = false;
    ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", j.id);
    ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state",
                  j.cancelled ? IPP_JSTATE_CANCELED : IPP_JSTATE_PENDING);
    ippAddString(response, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr, uri.c_str());
    ippAddString(response, IPP_TAG_JOB, IPP_TAG_NAME, "job-name", nullptr, j.name.c_str());
    ippAddString(response, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-state-reasons", nullptr,
                 j.cancelled ? "job-canceled-by-user" : j.document ? "none" : "job-incoming");
    ippAddString(response, IPP_TAG_JOB, IPP_TAG_NAME, "job-originating-user-name", nullptr, cupsUser());
    ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "time-at-creation", static_cast<int>(time(nullptr)));
  }
}

// The one queue, described alike for the default printer, the printer list and a query about the
// printer itself. Only Refusing admits here that it takes no jobs; RefusingAtHandOver looks open
// and turns the job away in jobRequest().
void StandInPrintSystem::Server::addQueue(ipp_t* response) const {
  const std::string uri = "ipp://127.0.0.1:" + std::to_string(port) + "/printers/standin";
  ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "standin");
  ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.c_str());
  ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "file:///dev/null");
  ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, "Stand-in");
  ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-make-and-model", nullptr, "Stand-in");
  ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
  ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", owner->kind_ != Kind::Refusing);
}

// Turns the body of a POST into a whole HTTP reply. An empty string means that no reply is to be
// sent and serve() should end the connection.
std::string StandInPrintSystem::Server::answer(const std::string& body) {
  ipp_t* request = ippNew();
  Reading reading{&body};
  if (ippReadIO(&reading, readIpp, 1, nullptr, request) != IPP_STATE_DATA) {
    ippDelete(request);
    return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
  }
  // Bytes left after the IPP message are the document: a body of 5000 bytes whose message ends at
  // 300 has one, a body that ends with its message has none.
  const bool withDocument = reading.at < body.size();
  // The new response already carries a success status and the request's id, so the cases below set
  // a status only where they refuse.
  ipp_t* response = ippNewResponse(request);
  const ipp_op_t op = ippGetOperation(request);
  switch (op) {
    case IPP_OP_CUPS_GET_DEFAULT:
      if (owner->serverDefault_) addQueue(response);
      else ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
      break;
    case IPP_OP_CUPS_GET_PRINTERS:
      if (owner->listed_) addQueue(response);
      break;
    case IPP_OP_GET_PRINTER_ATTRIBUTES: addQueue(response); break;
    case IPP_OP_CREATE_JOB:
    case IPP_OP_PRINT_JOB:
    case IPP_OP_SEND_DOCUMENT:
      if (op == IPP_OP_SEND_DOCUMENT && owner->kind_ == Kind::SilentAtTheDocument) {
        // The document is read and never answered: the connection goes
        // after a while, as the library's own wait for the answer ends.
        std::unique_lock<std::mutex> lock(m);
        // Waiting gives up the mutex, so other connections are still served during the silence;
        // the watchdog or the destructor cuts it short.
        changed.wait_for(lock, std::chrono::milliseconds(kDocumentSilenceMs), [this] { return letGo || stopping; });
        ippDelete(response);
        ippDelete(request);
        return {};
      }
      jobRequest(request, op, withDocument, response);
      break;
    case IPP_OP_GET_JOBS:
      if (owner->kind_ == Kind::NotListingJobs) ippSetStatusCode(response, IPP_STATUS_ERROR_FORBIDDEN);
      else listJobs(request, response);
      break;
    case IPP_OP_CANCEL_JOB: {
      const int id = ippGetInteger(ippFindAttribute(request, "job-id", IPP_TAG_INTEGER), 0);
      std::lock_guard<std::mutex> lock(m);
      // "Not found" stands unless a job that can be cancelled turns up, so an unknown id and a
      // second cancel of the same job get the same answer.
      ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
      for (Job& j : jobs)
        if (j.id == id && !j.cancelled) {
          j.cancelled = true;
          ippSetStatusCode(response, IPP_STATUS_OK);
        }
      break;
    }
    default: ippSetStatusCode(response, IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED); break;
  }
  std::string ipp;
  // Written into a string first because the HTTP header has to state the length before the data.
  ippWriteIO(&ipp, writeIpp, 1, nullptr, response);
  ippDelete(response);
  ippDelete(request);
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(ipp.size()) +
         "\r\n\r\n" + ipp;
}

// Serves one connection, request after request, until the client closes it or a shutdown makes
// recv() fail. 'in' keeps bytes that have arrived but are not used yet: one recv() may bring the
// end of one request together with the start of the next, so each step removes just what it has
// consumed.
void StandInPrintSystem::Server::serve(int fd) {
  std::string in;
  auto more = [&] {
    char chunk[8192];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    in.append(chunk, static_cast<size_t>(n));
    return true;
  };
  auto line = [&](std::string* out) {
    size_t end;
    // Searches the whole buffer again after each read, because the two characters of a line end
    // may arrive in separate pieces.
    while ((end = in.find("\r\n")) == std::string::npos)
      if (!more()) return false;
    *out = in.substr(0, end);
    in.erase(0, end + 2);
    return true;
  };
  for (;;) {
    std::string requestLine, header;
    if (!line(&requestLine)) return;
    if (requestLine.empty()) continue;
    long long length = 0;
    bool chunked = false, expect = false;
    while (line(&header) && !header.empty()) {
      const std::string h = lower(header);
      // The prefix is 15 characters long, so "content-length: 120" leaves " 120", and stoll skips
      // the space.
      if (h.rfind("content-length:", 0) == 0) length = std::stoll(h.substr(15));
      if (h.rfind("transfer-encoding:", 0) == 0 && h.find("chunked") != std::string::npos) chunked = true;
      if (h.rfind("expect:", 0) == 0 && h.find("100-continue") != std::string::npos) expect = true;
    }
    // A client that sent this header may hold its body back until it hears "continue", so the
    // answer must go out before the body is read.
    if (expect && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    std::string body;
    if (chunked) {
      for (;;) {
        std::string size;
        if (!line(&size)) return;
        // Chunk sizes are hexadecimal: "1f4" announces 500 bytes.
        const size_t n = std::stoul(size, nullptr, 16);
        if (n == 0) {
          // Trailer lines may follow the last chunk. They are read up to the blank line, or they
          // would be taken for the next request line.
          while (line(&size) && !size.empty()) {
          }
          break;
        }
        // The two extra bytes are the line end after the chunk's data: for "hello" with size 5, 5
        // bytes go to the body and 7 leave the buffer.
        while (in.size() < n + 2)
          if (!more()) return;
        body.append(in, 0, n);
        in.erase(0, n + 2);
      }
    } else {
      while (static_cast<long long>(in.size()) < length)
        if (!more()) return;
      body = in.substr(0, static_cast<size_t>(length));
      in.erase(0, static_cast<size_t>(length));
    }
    std::string reply;
    if (requestLine.rfind("GET ", 0) == 0) {
      const std::string description(kQueueDescription);
      // The space in ".ppd " ties the match to the end of the path, just before the HTTP version.
      // Any other GET gets a 404.
      reply = requestLine.find(".ppd ") != std::string::npos
                  ? "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.cups-ppd\r\nContent-Length: " +
                        std::to_string(description.size()) + "\r\n\r\n" + description
                  : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    } else {
      reply = answer(body);
      if (reply.empty()) {
        ::shutdown(fd, SHUT_RDWR);
        return;
      }
    }
    if (!sendAll(fd, reply)) return;
  }
}

StandInPrintSystem::StandInPrintSystem(Kind kind, int watchdogMs) : kind_(kind), server_(std::make_unique<Server>()) {
  Server& s = *server_;
  s.owner = this;
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname() then reads back, so several
  // test programs can run side by side.
  at.sin_port = 0;
  socklen_t size = sizeof at;
  if (s.listenFd >= 0 && ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
    s.port = ntohs(at.sin_port);
  // One that is not there keeps its port bound and never listens: every
  // connection to it is refused.
  if (kind != Kind::Absent && s.listenFd >= 0) {
    ::listen(s.listenFd, 16);
    // The acceptor starts only when the pipe exists, because the destructor has no other means to
    // end its poll().
    if (::pipe2(s.wake, O_CLOEXEC) == 0) s.acceptor = std::thread([&s] { s.acceptLoop(); });
  }
  s.watchdog = std::thread([&s, watchdogMs] { s.watch(watchdogMs); });
  // The old values are saved before they are replaced. The separate flags tell a variable that was
  // not set from one that was set but empty.
  hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  oldServer_ = qgetenv("CUPS_SERVER");
  hadHome_ = qEnvironmentVariableIsSet("HOME");
  oldHome_ = qgetenv("HOME");
  qputenv("CUPS_SERVER", server());
  qputenv("HOME", s.home.path().toLocal8Bit());
  // Makes the library drop the server name it holds and go back to its default, which it takes
  // from CUPS_SERVER; so this must follow the change of the variable.
  cupsSetServer(nullptr);
}

// The order matters: waiting threads are told to stop, then the watchdog, the acceptor and the
// handlers are joined, and only then are descriptors closed. The acceptor goes before the handlers
// because it could still add one.
StandInPrintSystem::~StandInPrintSystem() {
  Server& s = *server_;
  {
    std::lock_guard<std::mutex> lock(s.m);
    s.stopping = true;
    // Ends handlers blocked in recv(); those waiting on 'changed' are woken by the notification
    // that follows.
    for (int fd : s.connections) ::shutdown(fd, SHUT_RDWR);
    s.changed.notify_all();
  }
  s.watchdog.join();
  if (s.acceptor.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &stop, 1);
    s.acceptor.join();
  }
  for (std::thread& t : s.handlers) t.join();
  for (int fd : s.connections) ::close(fd);
  for (int fd : {s.listenFd, s.wake[0], s.wake[1]})
    if (fd >= 0) ::close(fd);
  if (hadServer_) qputenv("CUPS_SERVER", oldServer_);
  else qunsetenv("CUPS_SERVER");
  if (hadHome_) qputenv("HOME", oldHome_);
  else qunsetenv("HOME");
  cupsSetServer(nullptr);
}

// Stays in force: jobs that arrive later pass without waiting too, until holdJobs() is called.
void StandInPrintSystem::releaseJobs() {
  std::lock_guard<std::mutex> lock(server_->m);
  server_->released = true;
  server_->refused = false;
  server_->changed.notify_all();
}

void StandInPrintSystem::refuseJobs() {
  std::lock_guard<std::mutex> lock(server_->m);
  // Needed as well as 'refused', because the wait in holdJob() ends on 'released' and does not
  // look at 'refused'.
  server_->released = true;
  server_->refused = true;
  server_->changed.notify_all();
}

// Nothing is notified, since this frees no one. A job that was released but has not woken before
// this call finds 'released' false again and stays held.
void StandInPrintSystem::holdJobs() {
  std::lock_guard<std::mutex> lock(server_->m);
  server_->released = false;
  server_->refused = false;
}

// One entry for each job in the order they were made, the same order as jobNames(), so equal
// positions mean the same job.
QList<bool> StandInPrintSystem::cancelled() const {
  std::lock_guard<std::mutex> lock(server_->m);
  QList<bool> out;
  for (const Server::Job& j : server_->jobs) out << j.cancelled;
  return out;
}

// Counts jobs that have their document and are not cancelled: of three jobs, one without a
// document and one cancelled, it gives 1.
int StandInPrintSystem::jobsInQueue() const {
  std::lock_guard<std::mutex> lock(server_->m);
  return static_cast<int>(std::count_if(server_->jobs.begin(), server_->jobs.end(),
                                        [](const Server::Job& j) { return j.document && !j.cancelled; }));
}

int StandInPrintSystem::jobsCancelled() const {
  std::lock_guard<std::mutex> lock(server_->m);
  return static_cast<int>(
      std::count_if(server_->jobs.begin(), server_->jobs.end(), [](const Server::Job& j) { return j.cancelled; }));
}

QStringList StandInPrintSystem::jobNames() const {
  std::lock_guard<std::mutex> lock(server_->m);
  QStringList names;
  for (const Server::Job& j : server_->jobs) names << QString::fromStdString(j.name);
  return names;
}

// With false, a query for the default printer is answered "not found", while the printer list
// still follows setListed().
void StandInPrintSystem::setServerDefault(bool named) { serverDefault_ = named; }

void StandInPrintSystem::setListed(bool listed) { listed_ = listed; }

QString StandInPrintSystem::home() const { return server_->home.path(); }

QByteArray StandInPrintSystem::server() const { return "127.0.0.1:" + QByteArray::number(server_->port); }

// The words complete the watchdog's failure message, so that it tells which kind of print system
// the test was waiting on.
const char* kindName(StandInPrintSystem::Kind kind) {
  switch (kind) {
    case StandInPrintSystem::Kind::Accepting: return "a queue that takes jobs";
    case StandInPrintSystem::Kind::Refusing: return "a queue that accepts no jobs";
    case StandInPrintSystem::Kind::RefusingAtHandOver: return "a queue that refuses the job handed over";
    case StandInPrintSystem::Kind::NotListingJobs: return "a print system that takes jobs and lists none";
    case StandInPrintSystem::Kind::HoldingTheJob: return "a print system that answers and holds the job";
    case StandInPrintSystem::Kind::SilentAtTheDocument:
      return "a print system that makes the job and never answers its document";
    case StandInPrintSystem::Kind::Silent: return "a print system that never answers";
    case StandInPrintSystem::Kind::Absent: return "no print system there";
  }
  return "";
}

}  // namespace tvtest
