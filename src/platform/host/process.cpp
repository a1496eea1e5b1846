// Starting host programs (fork and execve) and waiting for them under a time limit.
//
// The program's output arrives through a pipe that is read while the program runs (so a
// chatty tool never blocks on a full pipe). The wait watches the pipe and a pidfd of the
// child together, so nothing polls on a timer; where pidfd_open is unavailable the wait
// falls back to short poll timeouts. The child is always reaped before run returns.
//
// A tool that writes its progress in many small pieces (arj's percentages) would wake the
// door for each of them, thousands of times on a large archive: after reading output, the
// wait lets more gather in the pipe for a moment, watching meanwhile only for the program's
// exit, which it still sees at once.
//
// A SIGTERM or SIGHUP for the door wakes the wait too and stops the program's group.
#include "platform/host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/host/stop_signals.h"

extern char** environ;

namespace upsift {
namespace {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

constexpr int kFallbackPollMs = 50;
// How long output may gather in the pipe after a small read; a read this large or larger
// says the program writes fast enough to fill the pipe, and the next is not put off.
constexpr int kGatherOutputMs = 20;
constexpr size_t kGatherBelowBytes = 16384;
// After the program ended, output still in the pipe is drained; a leftover child of the
// program that keeps writing is cut off after this much.
constexpr size_t kDrainLimit = 1 << 20;
// From SIGTERM to SIGKILL when the door itself is asked to stop.
constexpr int kStopGraceMs = 500;

int open_retrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The descriptors the child gets as 0, 1 and 2, and the parent's read end of the pipe.
struct ChildIo {
  int in = -1;
  int out = -1;
  int pipe_read = -1;
  int error = 0;

  ~ChildIo() {
    close_fd(in);
    close_fd(out);
    close_fd(pipe_read);
  }
};

bool open_child_io(const ProcessOptions& options, ChildIo& io) {
  const std::string in_path = options.stdin_path.empty() ? "/dev/null" : options.stdin_path;
  io.in = open_retrying(in_path.c_str(), O_RDONLY);
  if (io.in < 0) return io.error = errno, false;
  if (!options.stdout_path.empty()) {
    const int mode = options.append ? O_APPEND : O_TRUNC;
    io.out = open_retrying(options.stdout_path.c_str(), O_WRONLY | O_CREAT | mode);
    if (io.out < 0) return io.error = errno, false;
    return true;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return io.error = errno, false;
  io.pipe_read = fds[0];
  io.out = fds[1];
  return true;
}

// Starts the child with vfork and execve: the child borrows the door's memory until it
// execs, so starting a tool copies none of the door's page tables and leaves none of its
// pages to be copied on the next write. The door's signals are blocked across the vfork, so
// none of its handlers can run in the child while they share memory. Between vfork and
// execve the child, using only system calls on what it was handed, makes its own process group
// (signals for the tool reach its children too), asks to be killed when the door dies
// (PR_SET_PDEATHSIG: a killed door leaves no tool writing on), takes its standard descriptors,
// closes every other one of the door's (the caller's line above all), enters its directory, and
// gets default signal dispositions and an empty mask (the door ignores SIGPIPE and SIGINT and
// handles SIGTERM). A failure before or in execve comes back as its errno through a close-on-exec
// pipe.
class Spawner {
 public:
  int spawn(pid_t& pid, const std::string& path, const std::vector<std::string>& argv,
            const ChildIo& io, const std::string& cwd) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t parent = ::getpid();
    sigset_t all, saved;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved);
    pid = ::vfork();
    if (pid == 0) child(path, args.data(), io, cwd, parent, report[1]);
    const int vfork_err = errno;
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (pid < 0) {
      ::close(report[0]);
      ::close(report[1]);
      return vfork_err;
    }
    ::close(report[1]);
    ::setpgid(pid, pid);  // also here, so the group exists before the door signals it
    int err = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return err;
    }
    return 0;
  }

 private:
  [[noreturn]] static void fail(int report, int err) {
    [[maybe_unused]] ssize_t n = ::write(report, &err, sizeof err);
    ::_exit(127);
  }

  [[noreturn]] static void child(const std::string& path, char* const* args, const ChildIo& io,
                                 const std::string& cwd, pid_t parent, int report) {
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(report, errno);
    if (::getppid() != parent) ::_exit(127);  // the door died before the request took hold
    if (::dup2(io.in, 0) < 0 || ::dup2(io.out, 1) < 0 || ::dup2(io.out, 2) < 0) {
      fail(report, errno);
    }
    if (report <= 2) fail(report, EBADF);
    ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) fail(report, errno);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &standard, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path.c_str(), args, environ);
    fail(report, errno);
  }
};

// Waits for one started child, reading its output and enforcing the time limit.
class ChildWatch {
 public:
  ChildWatch(pid_t pid, int pipe_read, const ProcessOptions& options, ProcessResult& result)
      : pid_(pid), pipe_(pipe_read), options_(options), result_(result) {
    // Through syscall: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd_ >= 0) ::fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
    if (options.time_limit > 0)
      deadline_ = SteadyClock::now() + std::chrono::seconds(options.time_limit);
  }
  ~ChildWatch() { close_fd(pidfd_); }

  int wait_for_exit() {
    int status = 0;
    while (!reaped(status)) {
      poll_once();
      stop_on_request();
      enforce_time_limit();
    }
    // Leftovers of a program stopped at the time limit or on request go with it.
    if (result_.timed_out || stopping_) ::kill(-pid_, SIGKILL);
    drain();
    return status;
  }

 private:
  bool reaped(int& status) {
    // With a pidfd, the child is looked for only once it has ended.
    if (pidfd_ >= 0 && !exited_) return false;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0 && errno == ECHILD) {
      // Someone else reaped it (SIGCHLD ignored): the code is lost, which is no success.
      status = W_EXITCODE(255, 0);
      return true;
    }
    return r == pid_;
  }

  void poll_once() {
    if (gather_ && pidfd_ >= 0) {
      gather_ = false;
      const int limit = timeout_ms();
      pollfd exit_fd{pidfd_, POLLIN, 0};
      if (::poll(&exit_fd, 1, limit < 0 ? kGatherOutputMs : std::min(limit, kGatherOutputMs)) > 0) {
        exited_ = true;
        return;  // ended: the caller reaps it and drains the pipe
      }
    }
    pollfd fds[3];
    nfds_t n = 0;
    if (pipe_ >= 0) fds[n++] = {pipe_, POLLIN, 0};
    const nfds_t exit_index = n;
    if (pidfd_ >= 0) fds[n++] = {pidfd_, POLLIN, 0};
    // Wakes the wait when SIGTERM or SIGHUP arrives (never read: it stays readable).
    if (!stopping_ && stop_signal_fd() >= 0) fds[n++] = {stop_signal_fd(), POLLIN, 0};
    const int rc = ::poll(fds, n, timeout_ms());
    if (rc <= 0) return;  // timeout or EINTR: the caller looks again
    if (pidfd_ >= 0 && (fds[exit_index].revents & (POLLIN | POLLHUP | POLLERR))) exited_ = true;
    if (pipe_ >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && read_some()) {
      gather_ = !exited_ && last_read_ < kGatherBelowBytes;
    }
  }

  int timeout_ms() const {
    int ms = -1;
    if (const auto next = next_event()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - SteadyClock::now());
      ms = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left.count(), 60000)));
    }
    if (pidfd_ < 0 && (ms < 0 || ms > kFallbackPollMs)) ms = kFallbackPollMs;
    return ms;
  }

  std::optional<TimePoint> next_event() const {
    if (killed_) return std::nullopt;
    if (kill_at_) return kill_at_;
    return deadline_;
  }

  // SIGTERM or SIGHUP for the door: the tool's whole group is stopped at once, with a short
  // grace before SIGKILL, so the run ends within a second or two instead of waiting for it.
  void stop_on_request() {
    if (stopping_ || !stop_requested()) return;
    stopping_ = true;
    ::kill(-pid_, SIGTERM);
    const TimePoint soon = SteadyClock::now() + std::chrono::milliseconds(kStopGraceMs);
    if (!kill_at_ || soon < *kill_at_) kill_at_ = soon;
  }

  void enforce_time_limit() {
    const TimePoint now = SteadyClock::now();
    if (deadline_ && !kill_at_ && now >= *deadline_) {
      result_.timed_out = true;
      ::kill(-pid_, SIGTERM);
      kill_at_ = now + std::chrono::milliseconds(options_.kill_grace_ms);
    } else if (kill_at_ && !killed_ && now >= *kill_at_) {
      ::kill(-pid_, SIGKILL);
      killed_ = true;
    }
  }

  // Reads what is there; false at the end of the output.
  bool read_some() {
    char buffer[65536];
    ssize_t n;
    do {
      n = ::read(pipe_, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n == 0 || errno != EAGAIN) close_fd(pipe_);
      return false;
    }
    last_read_ = static_cast<size_t>(n);
    keep(buffer, last_read_);
    return true;
  }

  void keep(const char* data, size_t n) {
    const size_t room =
        options_.capture_limit - std::min(options_.capture_limit, result_.output.size());
    result_.output.append(data, std::min(n, room));
    drained_ += n;
  }

  void drain() {
    if (pipe_ < 0) return;
    ::fcntl(pipe_, F_SETFL, ::fcntl(pipe_, F_GETFL) | O_NONBLOCK);
    drained_ = 0;
    while (drained_ < kDrainLimit && read_some()) {
    }
    close_fd(pipe_);
  }

  pid_t pid_;
  int pipe_;
  int pidfd_ = -1;
  const ProcessOptions& options_;
  ProcessResult& result_;
  std::optional<TimePoint> deadline_;
  std::optional<TimePoint> kill_at_;
  bool killed_ = false;
  bool exited_ = false;  // the pidfd said the program has ended
  bool gather_ = false;  // output was just read: let more gather before the next read
  size_t last_read_ = 0;
  bool stopping_ = false;
  size_t drained_ = 0;
};

int exit_code_of(int status, bool timed_out) {
  if (timed_out || !WIFEXITED(status)) return 255;
  return WEXITSTATUS(status);
}

}  // namespace

ProcessResult PosixProcessRunner::run(const std::vector<std::string>& argv,
                                      const ProcessOptions& options) {
  ProcessResult result;
  const std::string path = argv.empty() ? std::string() : find_on_host_path(argv[0]);
  if (path.empty()) {
    result.error = ENOENT;
    return result;
  }
  ChildIo io;
  if (!open_child_io(options, io)) {
    result.error = io.error;
    return result;
  }
  Spawner spawner;
  pid_t pid = -1;
  int rc = spawner.spawn(pid, path, argv, io, options.cwd);
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.started = true;
  close_fd(io.in);
  close_fd(io.out);
  ChildWatch watch(pid, io.pipe_read, options, result);
  io.pipe_read = -1;  // the watch owns it now
  const int status = watch.wait_for_exit();
  result.exit_code = exit_code_of(status, result.timed_out);
  return result;
}

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_on_host_path(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
      if (is_executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace upsift
