// LZHUF expansion: round trips through the test encoder (long enough to halve the tree
// several times), reads in odd pieces, and the end of the stream.
#include "image_checks/td0_lzhuf.h"

#include <gtest/gtest.h>

#include "image_checks/test_support/td0_compressors.h"

namespace upsift {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes expand(const Bytes& packed, std::size_t piece) {
  MemorySource input(packed);
  LzhufSource source(input);
  Bytes out, buffer(piece);
  while (std::size_t n = source.read(buffer))
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

Bytes mixed(std::size_t size, unsigned seed) {
  Bytes d(size);
  std::uint32_t x = seed;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    d[i] = (i / 700) % 3 == 0 ? static_cast<std::uint8_t>(x >> 16)
                              : static_cast<std::uint8_t>("copy me, copy me again "[i % 23]);
  }
  return d;
}

TEST(LzhufSourceTest, RoundTrips) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"blanks, matching the ring's start", Bytes(5000, ' ')},
      {"text and noise, many tree rebuilds", mixed(300000, 7)},
  };
  for (const Case& c : cases) {
    Bytes packed = test_support::lzhuf_compress(c.data);
    for (std::size_t piece : {1, 61, 65536}) {
      Bytes out = expand(packed, piece);
      // The padding bits of the last byte may decode to a few extra symbols.
      ASSERT_GE(out.size(), c.data.size()) << c.name;
      EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin())) << c.name << " " << piece;
      EXPECT_LE(out.size(), c.data.size() + 8) << c.name;
    }
  }
}

TEST(LzhufSourceTest, CountsOutputAndInput) {
  Bytes data = mixed(20000, 3);
  Bytes packed = test_support::lzhuf_compress(data);
  MemorySource input(packed);
  LzhufSource source(input);
  Bytes out(10000);
  ASSERT_EQ(source.read(out), out.size());
  EXPECT_EQ(source.position(), 10000u);
  EXPECT_GT(source.input_position(), 0u);
  EXPECT_LT(source.input_position(), packed.size());
}

}  // namespace
}  // namespace upsift
