// Expands the advanced compression of Teledisk 1.x images: LZW in blocks of fixed 12-bit
// codes, the dictionary starting afresh in every block.
//
// Each block is a 16-bit little-endian count of 4-bit nibbles (three per code) followed by
// the codes packed two to three bytes, low nibble first. The expanded data ends where a
// block ends and the input ends with it. A code the dictionary cannot yet hold, a block
// cut short and a count that is not whole codes are damage (SourceFault). Memory is fixed.
#pragma once

#include <array>
#include <cstdint>

#include "image_checks/byte_source.h"

namespace upsift {

class BlockLzwSource : public ByteSource {
 public:
  /// `input` is positioned at the first block and must outlive this source.
  explicit BlockLzwSource(ByteSource& input);

  std::size_t read(std::span<std::uint8_t> out) override;
  std::uint64_t position() const override { return produced_; }
  /// How far into `input` the expansion has read (counted like input.position()).
  std::uint64_t input_position() const { return input_offset_; }

  static constexpr int kDictionarySize = 4096;

 private:
  bool start_block();
  std::uint8_t next_input_byte(const char* where);
  bool next_code(int& code);
  bool expand_next();

  ByteSource& input_;
  std::array<std::uint8_t, 4096> input_buffer_{};
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  std::uint64_t input_offset_ = 0;
  std::uint64_t code_offset_ = 0;  // of the code being expanded

  unsigned codes_left_ = 0;
  bool odd_code_ = false;  // the next code starts in the middle of a byte
  std::uint8_t half_ = 0;  // that byte's upper nibble
  int previous_ = -1;      // the code before, -1 at the start of a block
  int next_free_ = 256;

  std::array<std::uint16_t, kDictionarySize> prefix_{};
  std::array<std::uint8_t, kDictionarySize> suffix_{};
  std::array<std::uint8_t, kDictionarySize> first_{};
  std::array<std::uint8_t, kDictionarySize> pending_{};  // one expanded string, reversed
  int pending_count_ = 0;
  std::uint64_t produced_ = 0;
};

}  // namespace upsift
