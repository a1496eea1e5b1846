// One whole local run of the door on a 1 MB ZIP of 50 members, pauses off: the wall time of
// upsift against the same tool commands run directly one after another (the ratio is the
// door's own cost: start-up, screen, work directory, stand-ins), and the peak resident
// memory of the upsift process itself.
//
// The board is the whole-run harness's; the direct commands are the host programs the
// stand-ins start for the checks a ZIP upload goes through.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board.h"
#include "platform/host/process.h"

namespace upsift::whole_run {
namespace {

constexpr int kMembers = 50;
constexpr size_t kMemberBytes = 20 * 1024;  // incompressible, so the ZIP is about 1 MB
constexpr int kRuns = 15;

std::string random_bytes(size_t n, uint64_t& state) {
  std::string bytes(n, '\0');
  for (char& b : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The tool commands of a local run on a ZIP upload, as the stand-ins start them.
std::vector<std::vector<std::string>> direct_commands(const std::string& zip) {
  return {{"unzip", "-tqq", zip}};
}

double run_direct(const std::vector<std::vector<std::string>>& commands) {
  PosixProcessRunner runner;
  ProcessOptions options;
  options.time_limit = 60;
  auto start = std::chrono::steady_clock::now();
  for (const auto& argv : commands) {
    ProcessResult result = runner.run(argv, options);
    if (!result.started || result.exit_code != 0) {
      std::fprintf(stderr, "direct command failed: %s\n", argv[0].c_str());
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int bench() {
  Board board;
  std::vector<std::pair<std::string, std::string>> members;
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < kMembers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "FILE%02d.BIN", i);
    members.emplace_back(name, random_bytes(kMemberBytes, state));
  }
  std::string zip = board.zip("BENCH.ZIP", members);
  RunOptions options{CallerLine::Local, {"NODE=1", "FILE=C:\\UP\\BENCH.ZIP", "LOCAL"}, ""};

  std::vector<double> door, direct;
  long peak_kb = 0, peak_with_tools_kb = 0;
  board.run(options);  // warm the page cache
  run_direct(direct_commands(zip));
  for (int i = 0; i < kRuns; ++i) {
    RunResult r = board.run(options);
    if (r.exit_code != 0) {
      std::fprintf(stderr, "upsift ended with %d:\n%s\n", r.exit_code, r.errors.c_str());
      return 1;
    }
    door.push_back(r.seconds);
    peak_kb = std::max(peak_kb, r.peak_rss_kb);
    peak_with_tools_kb = std::max(peak_with_tools_kb, r.peak_rss_with_tools_kb);
    direct.push_back(run_direct(direct_commands(zip)));
  }
  double door_s = median(door), direct_s = median(direct);
  std::printf("upload: %d members, %.2f MB\n", kMembers,
              static_cast<double>(std::filesystem::file_size(zip)) / 1e6);
  std::printf("upsift whole local run (median of %d): %8.2f ms\n", kRuns, door_s * 1e3);
  std::printf("same tool commands run directly:       %8.2f ms\n", direct_s * 1e3);
  std::printf("ratio upsift / direct:                 %8.2f\n", door_s / direct_s);
  std::printf("peak resident memory of upsift itself: %8ld kB\n", peak_kb);
  std::printf("  (largest of upsift and its tools:    %8ld kB)\n", peak_with_tools_kb);
  return 0;
}

}  // namespace
}  // namespace upsift::whole_run

int main() {
  return upsift::whole_run::bench();
}
