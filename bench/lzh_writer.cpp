// The LZH writer on one large member: for each size, the CPU time of packing it and the
// process's peak memory afterwards (ru_maxrss, which only grows). A writer that streams
// keeps the peak where the smallest size left it; one that holds the member grows it by
// twice the member or more. The input is text-like and written to a temporary directory a
// piece at a time, so making it costs no memory either.
//   bench_lzh_writer [MiB ...]   (default 16 64 256; 600 was the size that used 1.2 GB)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "codecs/lzh_archive.h"

namespace {

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void write_input(const std::string& path, long mib) {
  static const char* const kWords[] = {"upload ", "checker ", "BBS ",  "node ",  "caller ",
                                       "ZIP ",    "\r\n",     "door ", "sysop ", "junk "};
  std::ofstream out(path, std::ios::binary);
  uint32_t state = 1;
  std::string piece;
  for (long written = 0; written < mib << 20;) {
    piece.clear();
    while (piece.size() < (1 << 16)) {
      state = state * 1103515245u + 12345u;
      piece += kWords[(state >> 16) % 10];
      if ((state >> 8) % 7 == 0) piece += std::to_string(state % 100000);
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    written += static_cast<long>(piece.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {16, 64, 256};
  std::string dir = (std::filesystem::temp_directory_path() / "upsift-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::printf("LZH writer, one member (peak memory of the whole process)\n");
  std::printf("%10s %12s %12s %10s %14s\n", "MiB", "archive MiB", "CPU s", "MiB/s", "peak RSS MiB");
  std::printf("%10s %12s %12s %10s %14.1f\n", "start", "", "", "", peak_rss_kib() / 1024.0);
  for (long mib : sizes) {
    write_input(dir + "/BIG.TXT", mib);
    double seconds = upsift::bench::cpu_seconds(
        [&] { return upsift::write_lzh_archive(dir + "/A.LZH", dir, {"BIG.TXT"}); });
    struct stat info {};
    stat((dir + "/A.LZH").c_str(), &info);
    std::printf("%10ld %12.1f %12.2f %10.1f %14.1f\n", mib, info.st_size / 1048576.0, seconds,
                mib / seconds, peak_rss_kib() / 1024.0);
    std::fflush(stdout);
    unlink((dir + "/A.LZH").c_str());
    unlink((dir + "/BIG.TXT").c_str());
  }
  std::filesystem::remove_all(dir);
  return 0;
}
