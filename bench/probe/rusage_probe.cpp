// Loaded into the door by the benchmarks (LD_PRELOAD): when the door exits, writes its own
// resource use -- user and system CPU microseconds (getrusage RUSAGE_SELF) and peak resident
// kB (VmHWM) -- to the file named by UPSIFT_BENCH_RUSAGE. RUSAGE_SELF counts the door's own
// threads only, never the tools it started and reaped, so this is the door's cost outside
// its tools. The peak comes from /proc, not ru_maxrss: Linux carries the high-water mark of
// the process image replaced by exec into ru_maxrss, so a door forked from a large parent
// would show the parent's size; VmHWM belongs to the door's own address space. The probe takes
// itself out of the environment at once, so the tools the door starts run without it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char out_path[4096];

__attribute__((constructor)) void probe_start() {
  if (const char* out = std::getenv("UPSIFT_BENCH_RUSAGE")) {
    std::strncpy(out_path, out, sizeof out_path - 1);
  }
  unsetenv("UPSIFT_BENCH_RUSAGE");
  unsetenv("LD_PRELOAD");
}

__attribute__((destructor)) void probe_finish() {
  if (out_path[0] == '\0') return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  long peak_kb = -1;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "VmHWM:", 6) == 0) peak_kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
  }
  int fd = open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  dprintf(fd, "%lld %lld %ld\n",
          static_cast<long long>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec,
          static_cast<long long>(usage.ru_stime.tv_sec) * 1000000 + usage.ru_stime.tv_usec,
          peak_kb);
  close(fd);
}

}  // namespace
