// upsift-sweep on a mixed area: ZIP, ARJ, LZH and ARC archives from 10 KB to 5 MB (sizes
// spread evenly on a log scale). First every file is checked on its own, one after another
// (--jobs 1: the sum of the single-file whole-run times), then the whole area with one
// worker per core. Printed: the wall time of the parallel sweep against (sum of single-file
// times / cores), where 1.0 is perfect scaling, and the peak resident memory of a worker
// (the door with the tools it ran) in both sweeps, which stays flat however many files a
// worker has checked.
//
//   bench_sweep [FILES] [MAX_KB]     defaults: 40 files, 5120 KB
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board.h"
#include "content_fixtures.h"
#include "program_run.h"
#include "sweep/sweep_report.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

struct SweepRun {
  double wall = 0;
  double door_seconds = 0;  // the sum of the files' own times from the report
  long peak_kb = 0;
  int exit_code = -1;
  size_t rows = 0;
};

long peak_from(const std::string& out) {
  const std::string key = "peak door memory ";
  size_t at = out.find(key);
  return at == std::string::npos ? 0 : std::atol(out.c_str() + at + key.size());
}

SweepRun sweep(Board& board, int jobs, const std::string& report) {
  fs::remove(report);
  ProgramRunOptions options;
  options.argv = {std::string(UPSIFT_BINARY_DIR) + "/upsift-sweep",
                  "--jobs",
                  std::to_string(jobs),
                  "--report",
                  report,
                  board.host("c/FILES")};
  options.env = {"PATH=" + test_env("PATH"), "UPSIFT_CONFIG=" + board.host("upsift.toml"),
                 "KORVANE=C:\\KORVANE\\KORVANE.INI", "TMPDIR=" + board.host("")};
  options.time_limit = 24 * 3600;
  auto start = std::chrono::steady_clock::now();
  ProgramRunResult r = run_program(options);
  SweepRun run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exit_code = r.exit_code;
  run.peak_kb = peak_from(r.out);
  std::string error;
  auto rows = sweep::Report(report).read_rows(error);
  if (rows) {
    run.rows = rows->size();
    for (const auto& row : *rows) run.door_seconds += row.seconds;
  }
  if (r.exit_code != 0)
    std::fprintf(stderr, "sweep exit %d\n%s%s\n", r.exit_code, r.out.c_str(), r.err.c_str());
  return run;
}

int run(int files, int max_kb) {
  Board board;
  const std::string clamscan = clamscan_with_test_database(board);
  board.ini.push_back("VIRUS TESTER=SCAN");
  board.ini.push_back("NODES=2");
  std::string ini;
  for (const std::string& line : board.ini) ini += line + "\r\n";
  board.write("c/KORVANE/KORVANE.INI", ini);
  board.write("upsift.toml", "[drives]\nC = \"" + board.host("c") + "\"\nD = \"" + board.host("d") +
                                 "\"\n\n[tools.host]\n" + clamscan +
                                 "\n\n[timing]\npause_scale = 0\n");
  const char* formats[] = {"zip", "arj", "lzh", "arc"};
  long long bytes = 0;
  for (int i = 0; i < files; ++i) {
    // 10 KB .. max_kb, log-spread, split over three members.
    double fraction = files == 1 ? 0 : static_cast<double>(i) / (files - 1);
    size_t size = static_cast<size_t>(10240.0 * std::pow(max_kb / 10.0, fraction));
    size_t part = size / 3 + 1;
    std::string name = "c/FILES/file" + std::to_string(1000 + i) + "." + formats[i % 4];
    make_archive(board, name,
                 {{"A.BIN", noise(part, static_cast<unsigned>(i * 3))},
                  {"B.BIN", noise(part, static_cast<unsigned>(i * 3 + 1))},
                  {"README.TXT", std::string(part, 'r')}});
    bytes += static_cast<long long>(fs::file_size(board.host(name)));
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::printf("area: %d files, %.1f MB, %d cores\n", files, static_cast<double>(bytes) / 1e6,
              cores);
  SweepRun single = sweep(board, 1, board.host("single.csv"));
  SweepRun parallel = sweep(board, cores, board.host("parallel.csv"));
  std::printf(
      "one worker:   wall %.2f s, sum of single-file times %.2f s, %zu rows, peak worker %ld kB\n",
      single.wall, single.door_seconds, single.rows, single.peak_kb);
  std::printf("%d workers:    wall %.2f s, %zu rows, peak worker %ld kB\n", cores, parallel.wall,
              parallel.rows, parallel.peak_kb);
  std::printf("wall / (sum of single-file times / cores) = %.3f\n",
              parallel.wall / (single.door_seconds / cores));
  return single.exit_code == 0 && parallel.exit_code == 0 ? 0 : 1;
}

}  // namespace
}  // namespace upsift::whole_run

int main(int argc, char** argv) {
  int files = argc > 1 ? std::atoi(argv[1]) : 40;
  int max_kb = argc > 2 ? std::atoi(argv[2]) : 5120;
  if (files < 1 || max_kb < 10) {
    std::fprintf(stderr, "usage: bench_sweep [FILES] [MAX_KB]\n");
    return 2;
  }
  return upsift::whole_run::run(files, max_kb);
}
