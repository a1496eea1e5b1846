// Running a program with chosen descriptors (see program_run.h).
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace upsift::whole_run {
namespace {

// A temporary file the program writes into; its contents once it has ended.
class CaptureFile {
 public:
  // mkstemp opens the file and unlink removes its name at once, so the file lives only through
  // this descriptor and disappears from /tmp once it is closed.
  CaptureFile() {
    char name[] = "/tmp/upsift-capture-XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
    unlink(name);
  }
  ~CaptureFile() { close(fd_); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  int fd() const { return fd_; }
  // pread reads from offset 0 without moving the descriptor's offset, which the child's writes
  // have left at the end; the loop stops when pread returns 0 or -1.
  std::string contents() const {
    std::string text;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd_, buffer, sizeof buffer, at)) > 0; at += n) {
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  int fd_ = -1;
};

// Runs in the forked child only; it exits with 126 when the working directory cannot be entered
// and 127 when execve fails.
[[noreturn]] void become_program(const ProgramRunOptions& o, int out, int err) {
  std::vector<char*> argv, env;
  for (const std::string& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : o.env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // Makes the child the leader of a new session with no controlling terminal.
  setsid();
  if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
  // Everything is first moved above the numbers it may be given, then put in place.
  int in = o.stdin_fd >= 0 ? o.stdin_fd : open("/dev/null", O_RDONLY);
  std::vector<std::pair<int, int>> wanted{
      {0, in}, {1, o.stdout_fd >= 0 ? o.stdout_fd : out}, {2, err}};
  wanted.insert(wanted.end(), o.handed_over.begin(), o.handed_over.end());
  // Copying each descriptor to 512 or above first keeps one dup2 from overwriting a source another
  // still needs: for {1, 2} and {2, 1}, dup2(2, 1) then dup2(1, 2) would leave both on the same
  // file.
  for (auto& [number, fd] : wanted) fd = fcntl(fd, F_DUPFD, 512);
  // Below 512, only the descriptors placed by the next loop reach the program.
  for (int fd = 0; fd < 512; ++fd) close(fd);
  for (const auto& [number, fd] : wanted) dup2(fd, number);
  for (const auto& [number, fd] : wanted) close(fd);
  execve(argv[0], argv.data(), env.data());
  _exit(127);
}

// Reads until read returns 0 or -1; on a non-blocking descriptor, -1 with nothing left ends the
// loop instead of waiting.
void read_available(int fd, std::string& into) {
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string test_env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

ProgramRunResult run_program(const ProgramRunOptions& options) {
  CaptureFile out, err;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) become_program(options, out.fd(), err.fd());

  ProgramRunResult result;
  int caller = options.caller_fd;
  // Non-blocking, so draining the caller's line never stalls the wait for the child.
  if (caller >= 0) fcntl(caller, F_SETFL, fcntl(caller, F_GETFL) | O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit);
  int status = 0;
  for (;;) {
    if (caller >= 0) {
      pollfd p{caller, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) read_available(caller, result.caller);
      // A hung-up line makes poll return at once, so this sleep keeps the loop from spinning.
      if (p.revents & (POLLHUP | POLLERR)) usleep(5000);
    } else {
      usleep(5000);
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child; its status then shows a signal, so exit_code stays -1.
      waitpid(pid, &status, 0);
      break;
    }
  }
  if (caller >= 0) {
    // Picks up anything written to the line between the last poll and the child's exit.
    read_available(caller, result.caller);
    close(caller);
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = out.contents();
  result.err = err.contents();
  return result;
}

}  // namespace upsift::whole_run
