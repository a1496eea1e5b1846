// Timing helpers shared by the checker benchmarks: CPU time of work done in this process or
// in a child program, medians over interleaved rounds. CPU time rather than wall time,
// because the benchmarks often run beside other builds on a small machine.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace upsift::bench {

inline double cpu_now() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// CPU seconds `work` takes in this process.
inline double cpu_seconds(const std::function<bool()>& work) {
  double start = cpu_now();
  if (!work()) std::fprintf(stderr, "a run failed\n");
  return cpu_now() - start;
}

/// CPU seconds (user + system) of the program at `path` run with `arg`, output discarded.
/// `expected_exit` is the exit code a sound input gives.
inline double program_cpu_seconds(const std::string& path, const std::string& arg,
                                  int expected_exit = 0) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (rc != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != expected_exit) {
    std::fprintf(stderr, "%s failed\n", path.c_str());
  }
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace upsift::bench
