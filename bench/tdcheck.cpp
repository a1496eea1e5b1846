// Speed of the Teledisk check on a 1.44 MB disk (80 cylinders, 2 heads, 18 sectors of 512
// bytes) stored with advanced compression, both schemes. Prints the median time and the
// rate in MB of disk data per second, and the time of the whole upsift-tdcheck program.
#include <fcntl.h>

#include <cstdio>

#include "base/temp_dir_for_test.h"
#include "image_checks/file_source.h"
#include "image_checks/td0_check.h"
#include "image_checks/test_support/td0_writer.h"

#include "bench_timing.h"

namespace {

using upsift::test_support::Encoding;

// A disk that is about two thirds used: used sectors hold text, code-like noise and runs;
// unused ones the formatter's 0xE5 filler, stored as a pattern.
upsift::test_support::Td0Image floppy_144(std::uint8_t version) {
  upsift::test_support::Td0Image disk;
  disk.advanced = true;
  disk.version = version;
  unsigned n = 0;
  for (std::uint8_t cyl = 0; cyl < 80; ++cyl) {
    for (std::uint8_t head = 0; head < 2; ++head) {
      upsift::test_support::Td0Track track{cyl, head, {}};
      for (std::uint8_t s = 1; s <= 18; ++s, ++n) {
        bool used = n % 3 != 2;
        std::vector<std::uint8_t> data = used ? upsift::test_support::sample_sector(512, n)
                                              : std::vector<std::uint8_t>(512, 0xE5);
        track.sectors.push_back(
            {cyl, head, s, 2, 0, used ? Encoding::kRaw : Encoding::kPattern, data});
      }
      disk.tracks.push_back(track);
    }
  }
  return disk;
}

bool library_check(const std::string& path) {
  std::string error;
  auto file = upsift::FileSource::open(path, error);
  return file && upsift::check_td0(*file).sound();
}

}  // namespace

int main() {
  using namespace upsift::bench;
  const std::string program = std::string(UPSIFT_BINARY_DIR) + "/upsift-tdcheck";
  upsift::TempDirForTest dir;
  const double disk_mb = 80 * 2 * 18 * 512 / 1e6;
  for (std::uint8_t version : {21, 11}) {
    auto file = upsift::test_support::write_td0(floppy_144(version));
    dir.write("disk.td0", file.bytes);
    const std::string path = dir / "disk.td0";
    std::vector<double> library, whole;
    for (int round = 0; round < 9; ++round) {
      library.push_back(cpu_seconds([&] { return library_check(path); }));
      whole.push_back(program_cpu_seconds(program, path));
    }
    double t = median(library), p = median(whole);
    std::printf("1.44 MB disk, %s, %zu bytes stored (%zu expanded), CPU time, medians of 9\n",
                version >= 20 ? "LZHUF (version 21)" : "block LZW (version 11)", file.bytes.size(),
                file.expanded.size());
    std::printf("  check_td0 (library)     : %7.1f ms  %6.1f MB/s of disk data\n", t * 1e3,
                disk_mb / t);
    std::printf("  upsift-tdcheck (process): %7.1f ms  %6.1f MB/s of disk data\n", p * 1e3,
                disk_mb / p);
  }
  return 0;
}
