// Expands the advanced compression of Teledisk 2.x images: LZSS over a 4096-byte ring with
// adaptive Huffman coding of the symbols (the LZHUF scheme, without its size prefix). The
// ring starts as 4036 blanks, written from position 4036 on; symbol s >= 256 copies
// s - 253 bytes from a 12-bit distance back, coded as in lzhuf_position_code().
//
// The stream has no stored length and no end marker, so the expanded data simply ends when
// the input runs out of bits for a whole symbol. Any bit pattern decodes to something: a
// damaged stream is only noticed by whoever reads the expanded bytes. Memory is fixed
// (ring, tree and a small input buffer), whatever the input.
#pragma once

#include <array>
#include <cstdint>

#include "image_checks/byte_source.h"
#include "image_checks/lzhuf_tree.h"

namespace upsift {

/// The fixed code for the upper six bits of a copy distance: the first byte read selects
/// `upper` and says how many `extra` bits (1..6) follow it; the byte's low 6 - extra bits
/// and the extra bits form the lower six bits.
struct LzhufPositionCode {
  std::array<std::uint8_t, 256> upper{};
  std::array<std::uint8_t, 256> extra{};
};
const LzhufPositionCode& lzhuf_position_code();

class LzhufSource : public ByteSource {
 public:
  /// `input` is positioned at the first compressed byte and must outlive this source.
  explicit LzhufSource(ByteSource& input);

  std::size_t read(std::span<std::uint8_t> out) override;
  std::uint64_t position() const override { return produced_; }
  /// How far into `input` the expansion has read (for naming where damage lies).
  std::uint64_t input_position() const;

 private:
  bool refill_bits();
  int take_bits(int count);
  int decode_symbol();
  int decode_position();
  void put(std::uint8_t byte);

  ByteSource& input_;
  std::array<std::uint8_t, 4096> input_buffer_{};
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  std::uint64_t bits_ = 0;  // pending input bits, next bit in bit 63
  int bit_count_ = 0;

  LzhufTree tree_;

  std::array<std::uint8_t, 4096> ring_{};
  unsigned ring_pos_ = 0;
  unsigned copy_from_ = 0;
  int copy_left_ = 0;
  bool ended_ = false;
  std::uint64_t produced_ = 0;
};

}  // namespace upsift
