// Starting host programs: an argument vector, never a shell.
//
// fork and execve with standard input from the null device (or a redirection file), the
// output captured (or sent to a redirection file), and the configured time limit:
// SIGTERM when it runs out, SIGKILL five seconds later. A program killed by a signal or by
// the time limit counts as exit code 255.
#pragma once

#include <string>
#include <vector>

namespace upsift {

struct ProcessOptions {
  std::string cwd;                 // host directory to run in ("" = the process's own)
  int time_limit = 0;              // seconds, 0 = none
  std::string stdin_path;          // "" = /dev/null
  std::string stdout_path;         // "" = capture into ProcessResult::output
  bool append = false;             // open stdout_path for appending
  size_t capture_limit = 1 << 20;  // most bytes of output kept (the rest is read and dropped)
  int kill_grace_ms = 5000;        // from SIGTERM at the time limit to SIGKILL
};

struct ProcessResult {
  bool started = false;  // false: the program could not be found or started
  int exit_code = 0;     // 0..255; 255 for a signal or the time limit
  bool timed_out = false;
  std::string output;  // standard output and error together, when captured
  int error = 0;       // errno of the failure when not started
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const std::vector<std::string>& argv,
                            const ProcessOptions& options) = 0;
};

/// The real runner. The program gets its own process group (the time limit signals the
/// whole group, so a script's children go too), default signal dispositions, an empty
/// signal mask, and no descriptor of the door's beyond 0, 1 and 2; it is killed when the
/// door dies. A SIGTERM or SIGHUP for the door (stop_signals.h) stops the group at once
/// (SIGTERM, SIGKILL half a second later) and the program counts as killed. `argv[0]` is a host
/// path; a bare name is looked up with find_on_host_path. It is reaped before run returns.
class PosixProcessRunner : public ProcessRunner {
 public:
  ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options) override;
};

/// Searches the host PATH for a program name (as given); "" when not found. Only absolute
/// PATH entries count: an empty or relative entry would mean the current directory, which
/// holds the upload's files. A name holding '/' is returned when it is executable.
std::string find_on_host_path(const std::string& name);

}  // namespace upsift
