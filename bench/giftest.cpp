// Speed of the GIF check on a 4000 x 4000 picture against the least any checker must do:
// a plain loop of giflib's DGifGetLine over the same file. Prints the median times and
// their ratio (the goal is at most 1.1), and the time of the whole upsift-giftest program.
#include <fcntl.h>
#include <gif_lib.h>

#include <cstdio>
#include <vector>

#include "bench_timing.h"

#include "base/temp_dir_for_test.h"
#include "image_checks/file_source.h"
#include "image_checks/gif_check.h"
#include "image_checks/test_support/gif_writer.h"

namespace {

// The baseline: open, read every record, decode every row, close.
bool plain_decode(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return false;
  std::vector<GifPixelType> row(static_cast<std::size_t>(gif->SWidth));
  GifRecordType type;
  bool ok = true;
  do {
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      ok = false;
      break;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) ok = false;
      row.resize(static_cast<std::size_t>(gif->Image.Width));
      for (int y = 0; ok && y < gif->Image.Height; ++y) {
        ok = DGifGetLine(gif, row.data(), gif->Image.Width) == GIF_OK;
      }
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* block;
      ok = DGifGetExtension(gif, &code, &block) == GIF_OK;
      while (ok && block) ok = DGifGetExtensionNext(gif, &block) == GIF_OK;
    }
  } while (ok && type != TERMINATE_RECORD_TYPE);
  DGifCloseFile(gif, &error);
  return ok;
}

bool library_check(const std::string& path) {
  std::string error;
  auto file = upsift::FileSource::open(path, error);
  return file && upsift::check_gif(*file).sound();
}

}  // namespace

int main() {
  upsift::TempDirForTest dir;
  const int side = 4000;
  upsift::test_support::GifWriter gif(side, side, 256);
  gif.image(0, 0, side, side, upsift::test_support::sample_pixels(side, side, 256));
  gif.trailer();
  dir.write("big.gif", gif.bytes());
  const std::string path = dir / "big.gif";

  using namespace upsift::bench;
  const std::string program = std::string(UPSIFT_BINARY_DIR) + "/upsift-giftest";
  std::vector<double> plain, library, whole;
  for (int round = 0; round < 9; ++round) {  // interleaved, so drift hits all three alike
    plain.push_back(cpu_seconds([&] { return plain_decode(path); }));
    library.push_back(cpu_seconds([&] { return library_check(path); }));
    whole.push_back(program_cpu_seconds(program, path));
  }
  double p = median(plain), l = median(library), g = median(whole);
  std::printf("4000x4000 GIF, %zu bytes, CPU time, medians of 9 runs\n", gif.size());
  std::printf("  giflib DGifGetLine loop : %8.1f ms\n", p * 1e3);
  std::printf("  check_gif (library)     : %8.1f ms   ratio %.3f\n", l * 1e3, l / p);
  std::printf("  upsift-giftest (process): %8.1f ms   ratio %.3f\n", g * 1e3, g / p);
  return 0;
}
