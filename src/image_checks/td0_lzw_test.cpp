// Block LZW expansion: round trips over several blocks, the code being defined, and the
// damage the format lets us see.
#include "image_checks/td0_lzw.h"

#include <gtest/gtest.h>

#include "image_checks/test_support/td0_compressors.h"

namespace upsift {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the expansion in 777-byte pieces until read returns 0. A SourceFault passes straight out
// to the caller, which is what the Damage cases catch.
Bytes expand(const Bytes& packed) {
  MemorySource input(packed);
  BlockLzwSource source(input);
  Bytes out, buffer(777);
  while (std::size_t n = source.read(buffer))
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

Bytes block(std::initializer_list<std::uint16_t> codes) {
  Bytes out;
  test_support::put_lzw_block(codes, out);
  return out;
}

TEST(BlockLzwSourceTest, RoundTrips) {
  Bytes noise(50000);
  std::uint32_t x = 1;
  for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 69069u + 1) >> 24);
  Bytes runs(40000, 'a');  // KwKwK from the second code on
  Bytes odd = {'a', 'b', 'c'};
  for (const Bytes& data : {noise, runs, odd, Bytes{}}) {
    Bytes packed = test_support::block_lzw_compress(data);
    EXPECT_EQ(expand(packed), data) << data.size();
  }
  EXPECT_GT(test_support::block_lzw_compress(noise).size(), 3 * 6146u);  // several blocks
}

// Traced: 'x' gives "x". 256 is the code being defined, so it expands to "x" plus 'x', and 256
// becomes "xx". 257 is then being defined: "xx" plus 'x'. That is 1 + 2 + 3 = 6 bytes.
TEST(BlockLzwSourceTest, CodeBeingDefinedExpandsToPreviousPlusItsFirstByte) {
  EXPECT_EQ(expand(block({'x', 256, 257})), (Bytes{'x', 'x', 'x', 'x', 'x', 'x'}));
}

// Offsets follow the code. After 'a' and 'b', next_free_ is 257, and the third code begins at byte
// 5. A lone 256 fails at byte 2 because no previous code exists. In {9, 0, 'a', 0x60}, the second
// code needs a fourth byte, and the input runs out at 4.
TEST(BlockLzwSourceTest, Damage) {
  struct Case {
    const char* name;
    Bytes packed;
    std::string reason;
    std::uint64_t offset;
  } cases[] = {
      {"code beyond the next free one", block({'a', 'b', 300}),
       "bad LZW code 300 (next free code 257)", 5},
      {"table code first in a block", block({256}), "bad LZW code 256 (next free code 256)", 2},
      {"block cut short", Bytes{9, 0, 'a', 0x60}, "truncated inside an LZW block", 4},
      {"header cut short", Bytes{3}, "truncated inside an LZW block header", 1},
      {"count of part codes", Bytes{4, 0, 'a', 0, 0},
       "LZW block length of 4 nibbles is not a whole number of codes", 0},
  };
  // Every case must throw; returning normally is itself a failure.
  for (const Case& c : cases) {
    try {
      expand(c.packed);
      ADD_FAILURE() << c.name;
    } catch (const SourceFault& f) {
      EXPECT_EQ(f.reason, c.reason) << c.name;
      EXPECT_EQ(f.offset, c.offset) << c.name;
    }
  }
}

}  // namespace
}  // namespace upsift
