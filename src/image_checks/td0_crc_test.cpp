// The Teledisk CRC against header CRCs stored by Teledisk 1.05 and 2.15 themselves.
#include "image_checks/td0_crc.h"

#include <gtest/gtest.h>

#include <vector>

namespace upsift {
namespace {

TEST(Td0CrcTest, MatchesHeadersWrittenByTeledisk) {
  struct Case {
    std::vector<std::uint8_t> header;  // bytes 0-9 of an image header
    std::uint16_t crc;                 // bytes 10-11 of the same header
  } cases[] = {
      {{'T', 'D', 0x00, 0x1C, 0x0B, 0x00, 0x0F, 0x00, 0x00, 0x02}, 0x0A3C},  // 1.05 normal
      {{'t', 'd', 0x00, 0x1A, 0x0B, 0x00, 0x0F, 0x00, 0x00, 0x02}, 0x4130},  // 1.05 advanced
      {{'T', 'D', 0x00, 0x07, 0x15, 0x00, 0x01, 0x00, 0x00, 0x02}, 0x60C4},  // 2.15 normal
      {{'t', 'd', 0x00, 0x0C, 0x15, 0x00, 0x01, 0x00, 0x00, 0x02}, 0x7E56},  // 2.15 advanced
  };
  for (const Case& c : cases) EXPECT_EQ(td0_crc(c.header), c.crc);
}

TEST(Td0CrcTest, ContinuesAcrossPieces) {
  std::vector<std::uint8_t> bytes = {1, 2, 3, 200, 100, 0, 255, 7};
  std::span<const std::uint8_t> all(bytes);
  EXPECT_EQ(td0_crc(all.subspan(3), td0_crc(all.first(3))), td0_crc(all));
  EXPECT_EQ(td0_crc({}), 0);
}

}  // namespace
}  // namespace upsift
