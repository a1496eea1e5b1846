// libFuzzer target for the Teledisk check. Inputs starting with a byte below 0x80 are
// checked as they are, with the header CRC made right so the fuzzer gets past it; the others
// patch a sound sample image (plain, block LZW or LZHUF, chosen by the first byte; three
// bytes per patch: offset, offset, XOR value) and cut it.
#include <cstdint>
#include <vector>

#include "image_checks/td0_check.h"
#include "image_checks/td0_crc.h"
#include "image_checks/test_support/td0_writer.h"

namespace {

std::vector<std::uint8_t> base_image(int kind) {
  bool advanced = kind != 0;
  return upsift::test_support::write_td0(
             upsift::test_support::sample_image(advanced, kind == 1 ? 11 : 21, true))
      .bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  if (size >= 2 && data[0] >= 0x80) {
    static const std::vector<std::uint8_t> bases[] = {base_image(0), base_image(1), base_image(2)};
    input = bases[data[0] % 3];
    for (std::size_t i = 2; i + 2 < size; i += 3) {
      input[(data[i] | data[i + 1] << 8) % input.size()] ^= data[i + 2];
    }
    input.resize(input.size() - data[1] % 64);
  } else if (size >= 12) {
    std::uint16_t crc = upsift::td0_crc(std::span(input).first(10));
    input[10] = static_cast<std::uint8_t>(crc);
    input[11] = static_cast<std::uint8_t>(crc >> 8);
  }
  upsift::MemorySource source(input);
  upsift::check_td0(source);
  return 0;
}
