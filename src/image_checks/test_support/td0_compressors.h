// Test-only compressors for the two Teledisk advanced compressions, so tests, benchmarks
// and fuzz seeds can make advanced images. They produce what the real program produces in
// form, not byte for byte: LZHUF with simple single-candidate matching, block LZW exactly.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "image_checks/lzhuf_tree.h"
#include "image_checks/td0_lzhuf.h"

namespace upsift::test_support {

/// Collects bits most significant first.
class MsbBitWriter {
 public:
  void put(unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      pending_ = static_cast<std::uint8_t>(pending_ << 1 | ((value >> i) & 1));
      if (++pending_count_ == 8) {
        bytes_.push_back(pending_);
        pending_count_ = 0;
      }
    }
  }
  std::vector<std::uint8_t> finish() {
    if (pending_count_ > 0)
      bytes_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pending_count_)));
    pending_count_ = 0;
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint8_t pending_ = 0;
  int pending_count_ = 0;
};

class LzhufEncoder {
 public:
  std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data) {
    std::vector<int> last(1 << 16, -1);
    std::size_t i = 0;
    while (i < data.size()) {
      std::size_t length = 0, distance = 0;
      if (i + 3 <= data.size()) {
        unsigned h = hash(data, i);
        int candidate = last[h];
        last[h] = static_cast<int>(i);
        if (candidate >= 0 && i - candidate <= 4095) {
          distance = i - candidate;
          while (length < 60 && i + length < data.size() &&
                 data[candidate + length] == data[i + length]) {
            ++length;
          }
        }
      }
      if (length >= 3) {
        put_symbol(static_cast<int>(length) + 253);
        put_position(static_cast<unsigned>(distance - 1));
        for (std::size_t k = 1; k < length && i + k + 3 <= data.size(); ++k) {
          last[hash(data, i + k)] = static_cast<int>(i + k);
        }
        i += length;
      } else {
        put_symbol(data[i++]);
      }
    }
    return bits_.finish();
  }

 private:
  static unsigned hash(std::span<const std::uint8_t> d, std::size_t i) {
    return (d[i] << 8 ^ d[i + 1] << 4 ^ d[i + 2]) & 0xFFFF;
  }

  void put_symbol(int symbol) {
    std::vector<int> path;
    for (int k = tree_.leaf(symbol); k != LzhufTree::kRoot; k = tree_.parent(k)) {
      path.push_back(k & 1);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) bits_.put(*it, 1);
    tree_.update(symbol);
  }

  // The upper six bits as the prefix of the first byte of their group, then the lower six.
  void put_position(unsigned position) {
    const LzhufPositionCode& code = lzhuf_position_code();
    unsigned upper = position >> 6;
    int first = 0;
    while (code.upper[first] != upper) ++first;
    int extra = code.extra[first];
    bits_.put(static_cast<unsigned>(first) >> (6 - extra), 2 + extra);
    bits_.put(position & 0x3F, 6);
  }

  LzhufTree tree_;
  MsbBitWriter bits_;
};

inline std::vector<std::uint8_t> lzhuf_compress(std::span<const std::uint8_t> data) {
  return LzhufEncoder().compress(data);
}

/// The codes of one block: at most 4096, the dictionary starting afresh.
inline std::vector<std::uint16_t> lzw_block_codes(std::span<const std::uint8_t> data,
                                                  std::size_t& i) {
  std::vector<std::uint16_t> codes;
  std::unordered_map<std::uint32_t, int> dictionary;
  int next = 256;
  int w = data[i++];
  for (;;) {
    if (i == data.size()) {
      codes.push_back(static_cast<std::uint16_t>(w));
      return codes;
    }
    std::uint32_t key = static_cast<std::uint32_t>(w) << 8 | data[i];
    if (auto it = dictionary.find(key); it != dictionary.end()) {
      w = it->second;
      ++i;
      continue;
    }
    codes.push_back(static_cast<std::uint16_t>(w));
    if (next < 4096) dictionary[key] = next++;
    if (codes.size() == 4096) return codes;
    w = data[i++];
  }
}

/// Packs codes as a block: nibble count, then two codes in three bytes, low nibble first.
inline void put_lzw_block(const std::vector<std::uint16_t>& codes, std::vector<std::uint8_t>& out) {
  std::size_t nibbles = codes.size() * 3;
  out.push_back(static_cast<std::uint8_t>(nibbles));
  out.push_back(static_cast<std::uint8_t>(nibbles >> 8));
  for (std::size_t k = 0; k < codes.size(); k += 2) {
    unsigned a = codes[k];
    unsigned b = k + 1 < codes.size() ? codes[k + 1] : 0;
    out.push_back(static_cast<std::uint8_t>(a));
    out.push_back(static_cast<std::uint8_t>((a >> 8) | (b & 0x0F) << 4));
    if (k + 1 < codes.size()) out.push_back(static_cast<std::uint8_t>(b >> 4));
  }
}

inline std::vector<std::uint8_t> block_lzw_compress(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < data.size()) put_lzw_block(lzw_block_codes(data, i), out);
  return out;
}

}  // namespace upsift::test_support
