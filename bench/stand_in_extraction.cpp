// The stand-ins' extraction on hostile and large uploads, run on the real tools:
// - wall time of a whole extraction (PKUNZIP -o A.ZIP C:\OUT\) of ZIPs of 2,500 to 20,000
//   small members, so the growth with the member count can be read (near-linear: the time
//   per member stays about the same);
// - bytes the tool writes for `PKUNZIP -o A.ZIP *.ZIP C:\OUT\` on a 30 MB ZIP holding no
//   nested archive, against a whole extraction (which is what a pattern extraction wrote
//   when every member was unpacked to keep the matches).
// Figures are printed, never checked against a time.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/host/process.h"
#include "platform/stand_ins/safe_extract.h"
#include "platform/stand_ins/stand_in_programs.h"

namespace upsift {
namespace {

int64_t bytes_under(const std::string& dir) {
  int64_t total = 0;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return 0;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    std::string path = dir + "/" + name;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) total += info.st_size;
    if (S_ISDIR(info.st_mode)) total += bytes_under(path);
  }
  closedir(handle);
  return total;
}

// The real runner, adding up what each tool left in the directory it ran in (for an
// extraction, the private directory) before the stand-in moves or removes it.
class MeasuringRunner : public ProcessRunner {
 public:
  ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options) override {
    ProcessResult result = real_.run(argv, options);
    if (!options.cwd.empty() && options.cwd.find(".upsift-extract-") != std::string::npos) {
      written += bytes_under(options.cwd);
    }
    ++tools;
    return result;
  }
  int64_t written = 0;
  int tools = 0;

 private:
  PosixProcessRunner real_;
};

struct Drive {
  std::string root;
  HostConfig config;
  std::unique_ptr<DosFileSystem> files;
  MeasuringRunner runner;

  Drive() {
    char pattern[] = "/tmp/upsift-bench-XXXXXX";
    root = mkdtemp(pattern);
    mkdir((root + "/WORK").c_str(), 0755);
    config.drives = {{'C', root}};
    config.time_limit = 600;
    config.extract_limit_mb = 4096;
    files = make_posix_dos_file_system(config.drives);
    files->change_dir("C:\\WORK");
  }
  ~Drive() { remove_tree(root); }

  int run(StandInFn stand_in, const std::vector<std::string>& args) {
    StandInContext context{*files, config, runner, nullptr};
    return stand_in(args, context);
  }
  void fresh_out() {
    remove_tree(root + "/OUT");
    mkdir((root + "/OUT").c_str(), 0755);
  }
  // A ZIP made with Info-ZIP zip from `count` files of `size` bytes each.
  void make_zip(int count, size_t size, bool random_bytes) {
    std::string src = root + "/SRC";
    mkdir(src.c_str(), 0755);
    std::mt19937 random(7);
    for (int n = 0; n < count; ++n) {
      std::string data(size, 'a' + static_cast<char>(n % 26));
      if (random_bytes) {
        for (char& c : data) c = static_cast<char>(random());
      }
      std::ofstream(src + "/F" + std::to_string(n) + ".DAT", std::ios::binary) << data;
    }
    ProcessOptions options;
    options.cwd = src;
    PosixProcessRunner().run({"sh", "-c", "ls | zip -q -0 ../WORK/A.ZIP -@"}, options);
    remove_tree(src);
  }
};

double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace upsift

int main() {
  using namespace upsift;
  std::printf("Whole extraction against the member count (PKUNZIP -o A.ZIP C:\\OUT\\)\n");
  std::printf("%9s %10s %14s\n", "members", "wall s", "us per member");
  for (int count : {2500, 5000, 10000, 20000}) {
    Drive drive;
    drive.make_zip(count, 16, false);
    drive.fresh_out();
    int code = 0;
    double s = seconds_of([&] {
      code = drive.run(pkunzip_stand_in, {"-o", "A.ZIP", "C:\\OUT\\"});
    });
    std::printf("%9d %10.2f %14.1f%s\n", count, s, s * 1e6 / count, code == 0 ? "" : "  (failed)");
  }

  std::printf("\nPattern extraction on a 30 MB ZIP of 60 members, no nested archive\n");
  Drive drive;
  drive.make_zip(60, 500 * 1024, true);
  drive.fresh_out();
  drive.runner.written = 0;
  drive.runner.tools = 0;
  int code = drive.run(pkunzip_stand_in, {"-o", "A.ZIP", "*.ZIP", "C:\\OUT\\"});
  std::printf("  *.ZIP (members chosen first):   %10lld bytes written, %d tool runs, exit %d\n",
              static_cast<long long>(drive.runner.written), drive.runner.tools, code);
  drive.fresh_out();
  drive.runner.written = 0;
  drive.runner.tools = 0;
  code = drive.run(pkunzip_stand_in, {"-o", "A.ZIP", "C:\\OUT\\"});
  std::printf("  whole extraction (how *.ZIP was done before): %lld bytes written, exit %d\n",
              static_cast<long long>(drive.runner.written), code);
  return 0;
}
