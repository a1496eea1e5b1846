// Running a built program or script as a BBS or a sysop starts it: an argument vector, an
// environment of its own, chosen descriptors, and the other end of the caller's line read
// while it runs. Standard output and error are kept apart.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace upsift::whole_run {

struct ProgramRunOptions {
  std::vector<std::string> argv;  // argv[0] is a path
  std::vector<std::string> env;   // the whole environment, "NAME=value"
  std::string cwd;                // "" = the test's own
  int stdin_fd = -1;              // -1: /dev/null
  int stdout_fd = -1;             // -1: captured into ProgramRunResult::out
  /// Descriptors handed over: (number in the program, descriptor in the test).
  std::vector<std::pair<int, int>> handed_over;
  /// The test's end of the caller's line, read until the program ends (-1: none). Closed
  /// by the run.
  int caller_fd = -1;
  int time_limit = 120;  // seconds, then SIGKILL
};

struct ProgramRunResult {
  int exit_code = -1;  // -1: killed at the time limit or by a signal
  std::string out, err, caller;
};

/// Starts the program in a session of its own (no controlling terminal) and waits for it.
ProgramRunResult run_program(const ProgramRunOptions& options);

/// The test's environment variable, or "".
std::string test_env(const char* name);

}  // namespace upsift::whole_run
