// libFuzzer target for the GIF check. Inputs starting with a byte below 0x80 are checked as
// they are; the others patch a sound sample picture (three bytes per patch: offset, offset,
// XOR value) and cut it, so the fuzzer reaches deep into the image data from the start.
#include <cstdint>
#include <vector>

#include "image_checks/gif_check.h"
#include "image_checks/test_support/gif_writer.h"

namespace {

std::vector<std::uint8_t> sample_picture() {
  upsift::test_support::GifWriter gif(24, 16, 16);
  gif.extension(0xFF, {"GIFLITE    ", "x"});
  gif.image(0, 0, 24, 16, upsift::test_support::sample_pixels(24, 16, 16), 0, 4);
  gif.image(2, 2, 8, 8, upsift::test_support::sample_pixels(8, 8, 4), 4, 2, true);
  gif.trailer();
  return gif.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  if (size >= 2 && data[0] >= 0x80) {
    static const std::vector<std::uint8_t> base = sample_picture();
    input = base;
    for (std::size_t i = 2; i + 2 < size; i += 3) {
      input[(data[i] | data[i + 1] << 8) % input.size()] ^= data[i + 2];
    }
    input.resize(input.size() - data[1] % 16);
  }
  upsift::MemorySource source(input);
  upsift::check_gif(source);
  return 0;
}
