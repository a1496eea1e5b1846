// How fast the duplicate search reads CD-ROM lists, and how much memory it holds.
//
// Generates list files (one DOS path per line, 128 MiB each, 1 GiB in all unless told
// otherwise) in a temporary directory, then searches them for a name that is not there:
// once with the checker's own search (pieces of 3,000 bytes through the DOS file system)
// and once with `grep -F -c` on the same files. Prints the times (best of three, after one
// warm-up read of each), the ratio of the two, and the peak resident memory of the search
// over one list and over all of them, each measured in a child process of its own.
//
//   bench_cdrom_search [--mib N] [--dir HOSTDIR]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "checks/cdrom_lists.h"
#include "platform/dos/dos_files.h"
#include "platform/host/process.h"

namespace upsift {
namespace {

constexpr int64_t kListMiB = 128;
const char* const kMissing = "\\NOTHERE.ZIP";

struct Options {
  int64_t mib = 1024;
  std::string dir = std::filesystem::temp_directory_path().string();
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mib") == 0) options.mib = std::max<int64_t>(1, atoll(argv[i + 1]));
    if (std::strcmp(argv[i], "--dir") == 0) options.dir = argv[i + 1];
  }
  return options;
}

// One list of `bytes` bytes: paths such as D:\GAMES\ARCADE17\GAME04711.ZIP, written in
// blocks so the generator itself stays small.
void write_list(const std::string& path, int64_t bytes, int64_t& serial) {
  static const char* const dirs[] = {"GAMES\\ARCADE", "UTIL\\DISK", "TEXT\\STORIES", "GIF\\ART",
                                     "PROG\\C"};
  static const char* const exts[] = {"ZIP", "ARJ", "LZH", "ARC", "GIF", "TXT"};
  std::ofstream out(path, std::ios::binary);
  std::string block;
  int64_t written = 0;
  char line[96];
  while (written < bytes) {
    block.clear();
    while (block.size() < (1 << 20)) {
      ++serial;
      int n = std::snprintf(line, sizeof line, "D:\\%s%02lld\\F%07lld.%s\r\n", dirs[serial % 5],
                            static_cast<long long>(serial % 97), static_cast<long long>(serial),
                            exts[serial % 6]);
      block.append(line, static_cast<size_t>(n));
    }
    size_t take = static_cast<size_t>(std::min<int64_t>(bytes - written, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(take));
    written += static_cast<int64_t>(take);
  }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The checker's search over the lists; true when the name was found anywhere.
bool own_search(DosFileSystem& files, const std::vector<std::string>& dos_lists) {
  bool found = false;
  for (const std::string& list : dos_lists) {
    std::unique_ptr<TextReader> reader = files.open_text(list);
    found = list_holds(*reader, files.file_length(list), kMissing) || found;
  }
  return found;
}

bool grep_search(const std::vector<std::string>& host_lists) {
  std::vector<std::string> argv = {"grep", "-F", "-c", "--", kMissing};
  argv.insert(argv.end(), host_lists.begin(), host_lists.end());
  PosixProcessRunner runner;
  ProcessResult result = runner.run(argv, ProcessOptions{});
  if (!result.started || result.exit_code > 1) {
    std::fprintf(stderr, "grep failed: %s\n", result.output.c_str());
    exit(2);
  }
  return result.exit_code == 0;
}

template <typename F>
double best_of_three(F&& search) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    if (search()) {
      std::fprintf(stderr, "the missing name was found\n");
      exit(2);
    }
    best = std::min(best, seconds_since(start));
  }
  return best;
}

// Peak resident memory (KiB) of a child that runs the search over the given lists.
long child_peak_kib(const std::map<char, std::string>& drives,
                    const std::vector<std::string>& dos_lists) {
  pid_t pid = fork();
  if (pid == 0) {
    auto files = make_posix_dos_file_system(drives);
    _exit(own_search(*files, dos_lists) ? 1 : 0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

int run(const Options& options) {
  std::string root = options.dir + "/upsift-cdrom-bench-XXXXXX";
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  std::map<char, std::string> drives = {{'C', root}};
  std::vector<std::string> dos_lists, host_lists;
  int64_t serial = 0;
  for (int64_t left = options.mib, n = 1; left > 0; left -= kListMiB, ++n) {
    std::string name = "CDTYPE_" + std::to_string(n) + ".3";
    write_list(root + "/" + name, std::min(left, kListMiB) << 20, serial);
    dos_lists.push_back("C:\\" + name);
    host_lists.push_back(root + "/" + name);
  }
  auto files = make_posix_dos_file_system(drives);
  grep_search(host_lists);  // the warm-up read: both searches then read from the page cache
  own_search(*files, dos_lists);

  const double own = best_of_three([&] { return own_search(*files, dos_lists); });
  const double grep = best_of_three([&] { return grep_search(host_lists); });
  const double mib = static_cast<double>(options.mib);
  std::printf("lists: %zu file(s), %lld MiB, one path per line, in %s\n", dos_lists.size(),
              static_cast<long long>(options.mib), options.dir.c_str());
  std::printf("own search (3,000-byte pieces): %.3f s  (%.0f MiB/s)\n", own, mib / own);
  std::printf("grep -F -c:                     %.3f s  (%.0f MiB/s)\n", grep, mib / grep);
  std::printf("ratio own / grep:               %.2f\n", own / grep);
  std::printf("peak resident memory of the search: %ld KiB over one list, %ld KiB over all\n",
              child_peak_kib(drives, {dos_lists.front()}), child_peak_kib(drives, dos_lists));
  std::filesystem::remove_all(root);
  return 0;
}

}  // namespace
}  // namespace upsift

int main(int argc, char** argv) {
  return upsift::run(upsift::parse(argc, argv));
}
