// LZHUF expansion: symbols walked down the adaptive tree bit by bit (most significant bit
// of each input byte first), literals and copies written through the ring.
#include "image_checks/td0_lzhuf.h"

#include <cstring>

namespace upsift {
namespace {

constexpr int kT = LzhufTree::kNodes;
constexpr unsigned kRingMask = 4095;
constexpr unsigned kRingStart = 4096 - 60;  // ring size minus the lookahead
constexpr int kThreshold = 2;

// Groups of the fixed code: how many upper values share a number of extra bits; a value
// with e extra bits is selected by 2^(6-e) consecutive byte values.
constexpr LzhufPositionCode make_position_code() {
  LzhufPositionCode t;
  constexpr int kGroups[][2] = {{1, 1}, {3, 2}, {8, 3}, {12, 4}, {24, 5}, {16, 6}};
  int byte = 0;
  int upper = 0;
  for (const auto& group : kGroups) {
    for (int v = 0; v < group[0]; ++v, ++upper) {
      for (int k = 0; k < (1 << (6 - group[1])); ++k, ++byte) {
        t.upper[byte] = static_cast<std::uint8_t>(upper);
        t.extra[byte] = static_cast<std::uint8_t>(group[1]);
      }
    }
  }
  return t;
}

constexpr LzhufPositionCode kPositions = make_position_code();

}  // namespace

const LzhufPositionCode& lzhuf_position_code() {
  return kPositions;
}

LzhufSource::LzhufSource(ByteSource& input) : input_(input) {
  std::memset(ring_.data(), ' ', kRingStart);
  ring_pos_ = kRingStart;
}

std::uint64_t LzhufSource::input_position() const {
  return input_.position() - (input_end_ - input_begin_) - static_cast<unsigned>(bit_count_) / 8;
}

bool LzhufSource::refill_bits() {
  while (bit_count_ <= 56) {
    if (input_begin_ == input_end_) {
      input_begin_ = 0;
      input_end_ = input_.read(input_buffer_);
      if (input_end_ == 0) break;
    }
    bits_ |= static_cast<std::uint64_t>(input_buffer_[input_begin_++]) << (56 - bit_count_);
    bit_count_ += 8;
  }
  return bit_count_ > 0;
}

// The next `count` (1..8) bits as a number, or -1 when the input has ended.
int LzhufSource::take_bits(int count) {
  if (bit_count_ < count) {
    refill_bits();
    if (bit_count_ < count) return -1;
  }
  int value = static_cast<int>(bits_ >> (64 - count));
  bits_ <<= count;
  bit_count_ -= count;
  return value;
}

int LzhufSource::decode_symbol() {
  int node = tree_.child(LzhufTree::kRoot);
  while (node < kT) {
    if (bit_count_ == 0 && !refill_bits()) return -1;
    node = tree_.child(node + static_cast<int>(bits_ >> 63));
    bits_ <<= 1;
    --bit_count_;
  }
  node -= kT;
  tree_.update(node);
  return node;
}

int LzhufSource::decode_position() {
  int byte = take_bits(8);
  if (byte < 0) return -1;
  int extra = kPositions.extra[byte];
  int low = take_bits(extra);
  if (low < 0) return -1;
  return (kPositions.upper[byte] << 6) | (((byte << extra) | low) & 0x3F);
}

void LzhufSource::put(std::uint8_t byte) {
  ring_[ring_pos_] = byte;
  ring_pos_ = (ring_pos_ + 1) & kRingMask;
}

std::size_t LzhufSource::read(std::span<std::uint8_t> out) {
  std::size_t n = 0;
  while (n < out.size()) {
    if (copy_left_ > 0) {
      std::uint8_t byte = ring_[copy_from_];
      copy_from_ = (copy_from_ + 1) & kRingMask;
      put(byte);
      out[n++] = byte;
      --copy_left_;
      continue;
    }
    if (ended_) break;
    int symbol = decode_symbol();
    if (symbol < 0) {
      ended_ = true;
    } else if (symbol < 256) {
      put(static_cast<std::uint8_t>(symbol));
      out[n++] = static_cast<std::uint8_t>(symbol);
    } else {
      int back = decode_position();
      if (back < 0) {
        ended_ = true;
      } else {
        copy_from_ = (ring_pos_ - static_cast<unsigned>(back) - 1) & kRingMask;
        copy_left_ = symbol - 256 + kThreshold + 1;  // symbol 256 copies 3 bytes
      }
    }
  }
  produced_ += n;
  return n;
}

}  // namespace upsift
