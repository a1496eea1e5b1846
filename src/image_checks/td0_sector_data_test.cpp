// The three data block encodings: exact fill and exact length, both ways to read run blocks.
#include "image_checks/td0_sector_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace upsift {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case gives a sector size and either the exact fault text or the bytes a sound block must
// produce.
TEST(SectorDataTest, Encodings) {
  Bytes raw8 = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    std::uint8_t encoding;
    Bytes payload;
    std::size_t size;
    std::string reason;
    Bytes expected;
  } cases[] = {
      {"raw", 0, raw8, 8, "", raw8},
      {"raw short", 0, Bytes(7), 8, "raw data block holds 7 bytes for a 8-byte sector", {}},
      {"pattern",
       1,
       {2, 0, 'a', 'b', 2, 0, 'c', 'd'},
       8,
       "",
       {'a', 'b', 'a', 'b', 'c', 'd', 'c', 'd'}},
      {"pattern overfills", 1, {5, 0, 'a', 'b'}, 8, "pattern data overfills the sector", {}},
      {"pattern short", 1, {3, 0, 'a', 'b'}, 8, "pattern data does not fill the sector", {}},
      {"pattern part entry", 1, {4, 0, 'a'}, 8, "pattern data block is not whole entries", {}},
      {"runs: literal and 2-byte block",
       2,
       {0, 2, 'x', 'y', 1, 3, 'a', 'b'},
       8,
       "",
       {'x', 'y', 'a', 'b', 'a', 'b', 'a', 'b'}},
      {"runs: 8-byte block as 2^3", 2, {3, 1, 1, 2, 3, 4, 5, 6, 7, 8}, 8, "", raw8},
      {"runs: 6-byte block as 2*3", 2, {3, 1, 1, 2, 3, 4, 5, 6, 0, 2, 7, 8}, 8, "", raw8},
      {"runs overfill", 2, {1, 5, 'a', 'b'}, 8, "run data overfills the sector", {}},
      {"runs short", 2, {1, 3, 'a', 'b'}, 8, "run data does not fill the sector", {}},
      {"runs cut in an entry", 2, {0, 9, 'a'}, 8, "run data block ends inside an entry", {}},
      {"unknown encoding", 3, {}, 8, "unknown data block encoding 3", {}},
  };
  // The sector starts zeroed. Its contents are compared only for sound blocks, because a failing
  // decode may have written part of it.
  for (const Case& c : cases) {
    Bytes sector(c.size);
    EXPECT_EQ(decode_sector_data(c.encoding, c.payload, sector), c.reason) << c.name;
    if (c.reason.empty()) {
      // For "6-byte block as 2*3", the 2^k reading takes 8 bytes and then finds an entry of kind 7
      // that is cut short. The 2k reading takes 6 bytes, and the literal entry {0, 2, 7, 8}
      // completes the sector.
      EXPECT_EQ(sector, c.expected) << c.name;
    }
  }
}

}  // namespace
}  // namespace upsift
