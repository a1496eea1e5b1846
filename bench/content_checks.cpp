// One whole local run of the door with the content checks on (nested archives and disk
// images, GIF pictures, the virus scan with ClamAV, the file age test), pauses off, on a
// 5 MB ZIP of 200 members: 20 GIF pictures, 2 nested ZIPs and incompressible files. Its
// wall time is set against the same host tool commands run directly one after another, as
// the stand-ins start them; the ratio is what the door itself costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board.h"
#include "content_fixtures.h"
#include "platform/host/process.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20;
constexpr int kNested = 2;
constexpr int kMembers = 200;
constexpr size_t kFileBytes = 27 * 1024;
constexpr int kRuns = 15;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<DatedMember> upload_members(Board& board) {
  std::vector<DatedMember> members;
  char name[32];
  for (int i = 0; i < kPictures; ++i) {
    std::snprintf(name, sizeof name, "PIC%02d.GIF", i);
    members.push_back({name, gif_picture(i % 5 == 0)});
  }
  for (int i = 0; i < kNested; ++i) {
    std::snprintf(name, sizeof name, "INNER%d.ZIP", i);
    std::vector<DatedMember> inner;
    for (int k = 0; k < 5; ++k) {
      inner.push_back({"PART" + std::to_string(k) + ".BIN", noise(10 * 1024, 100 + i * 10 + k)});
    }
    members.push_back({name, make_archive(board, std::string("stage/") + name, inner)});
  }
  for (int i = static_cast<int>(members.size()); i < kMembers; ++i) {
    std::snprintf(name, sizeof name, "FILE%03d.BIN", i);
    members.push_back({name, noise(kFileBytes, static_cast<unsigned>(i))});
  }
  return members;
}

// What the stand-ins start for this upload, in the order the checks run: the integrity
// test; the nested archives unpacked and each tested; the unpacking for disk images; the
// unpacking for pictures and one checker per picture; the unpacking for the scan and
// clamscan over the work directory. Each unpacking writes the whole archive into a fresh
// private directory, as the stand-ins' safe extraction does.
class DirectRun {
 public:
  DirectRun(Board& board, const std::string& zip, const std::string& database)
      : zip_(zip), database_(database), work_(board.host("direct")) {}

  double seconds() {
    fs::remove_all(work_);
    fs::create_directories(work_);
    auto start = std::chrono::steady_clock::now();
    run({"unzip", "-tqq", zip_});
    std::string nested = unpack("nested");
    for (int i = 0; i < kNested; ++i) {
      run({"unzip", "-tqq", nested + "/INNER" + std::to_string(i) + ".ZIP"});
    }
    unpack("images");
    std::string pictures = unpack("pictures");
    char name[32];
    for (int i = 0; i < kPictures; ++i) {
      std::snprintf(name, sizeof name, "/PIC%02d.GIF", i);
      run({std::string(UPSIFT_BINARY_DIR) + "/upsift-giftest", pictures + name}, true);
    }
    std::string all = unpack("all");
    run({"clamscan", "--database=" + database_, "--no-summary", "-r", "--", all});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::string unpack(const std::string& dir) {
    std::string target = work_ + "/" + dir;
    fs::create_directories(target);
    run({"unzip", "-o", "-j", "-qq", zip_, "-d", target});
    return target;
  }

  void run(const std::vector<std::string>& argv, bool giflite_ok = false) {
    ProcessOptions options;
    options.time_limit = 60;
    ProcessResult result = runner_.run(argv, options);
    bool ok = result.started && (result.exit_code == 0 || (giflite_ok && result.exit_code == 10));
    if (!ok) std::fprintf(stderr, "direct command failed: %s\n", argv[0].c_str());
  }

  PosixProcessRunner runner_;
  std::string zip_, database_, work_;
};

int bench() {
  Board board;
  board.ini.push_back("VIRUS TESTER=SCAN");
  board.ini.push_back("TEST TD0=YES");
  board.ini.push_back("TEST GIF=YES");
  board.ini.push_back("CHECK DATE=YES");
  board.ini.push_back("OLD FILE DATE=01/90");
  board.ini.push_back("CONVERT ARCHIVE TO=NONE");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=NO");
  board.host_tools.push_back(clamscan_with_test_database(board));
  make_archive(board, "c/UP/BENCH.ZIP", upload_members(board));
  std::string zip = board.host("c/UP/BENCH.ZIP");
  DirectRun direct_run(board, zip, board.host("clamav"));
  RunOptions options{CallerLine::Local, {"NODE=1", "FILE=C:\\UP\\BENCH.ZIP", "LOCAL"}, ""};

  std::vector<double> door, direct;
  long peak_kb = 0;
  board.run(options);  // warm the page cache
  direct_run.seconds();
  for (int i = 0; i < kRuns; ++i) {
    RunResult r = board.run(options);
    if (r.exit_code != 0 || !r.screen_shows("Tests Complete.")) {
      std::fprintf(stderr, "upsift ended with %d:\n%s\n", r.exit_code, r.errors.c_str());
      for (const std::string& row : r.screen) std::fprintf(stderr, "%s\n", row.c_str());
      return 1;
    }
    door.push_back(r.seconds);
    peak_kb = std::max(peak_kb, r.peak_rss_kb);
    direct.push_back(direct_run.seconds());
  }
  double door_s = median(door), direct_s = median(direct);
  // The fastest run of each shows the cost with the least interference from other work on
  // the machine (clamscan's time varies most).
  double door_min = *std::min_element(door.begin(), door.end());
  double direct_min = *std::min_element(direct.begin(), direct.end());
  std::printf("upload: %d members (%d GIFs, %d nested ZIPs), %.2f MB\n", kMembers, kPictures,
              kNested, static_cast<double>(fs::file_size(zip)) / 1e6);
  std::printf("upsift whole local run, content checks on (median of %d): %8.1f ms\n", kRuns,
              door_s * 1e3);
  std::printf("same tool commands run directly:                         %8.1f ms\n",
              direct_s * 1e3);
  std::printf("ratio upsift / direct:                                   %8.3f\n",
              door_s / direct_s);
  std::printf("fastest runs: upsift %.1f ms, direct %.1f ms, ratio %.3f\n", door_min * 1e3,
              direct_min * 1e3, door_min / direct_min);
  std::printf("peak resident memory of upsift itself:                   %8ld kB\n", peak_kb);
  return 0;
}

}  // namespace
}  // namespace upsift::whole_run

int main() {
  return upsift::whole_run::bench();
}
