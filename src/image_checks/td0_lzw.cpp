// Block LZW expansion. Codes are read lazily, a few bytes at a time, so damage beyond the
// point where the reader stops asking for bytes is never reported.
#include "image_checks/td0_lzw.h"

#include <string>

namespace upsift {

BlockLzwSource::BlockLzwSource(ByteSource& input) : input_(input), input_offset_(input.position()) {
  for (int i = 0; i < 256; ++i) {
    suffix_[i] = static_cast<std::uint8_t>(i);
    first_[i] = static_cast<std::uint8_t>(i);
  }
}

// Returns the next input byte; at end of input, a SourceFault whose reason ends in `where`.
std::uint8_t BlockLzwSource::next_input_byte(const char* where) {
  if (input_begin_ == input_end_) {
    input_begin_ = 0;
    input_end_ = input_.read(input_buffer_);
    if (input_end_ == 0) {
      throw SourceFault{std::string("truncated inside an LZW block") + where, input_offset_};
    }
  }
  ++input_offset_;
  return input_buffer_[input_begin_++];
}

// Reads the next block's count and resets the dictionary; false at the end of the input.
bool BlockLzwSource::start_block() {
  for (;;) {
    if (input_begin_ == input_end_) {
      input_begin_ = 0;
      input_end_ = input_.read(input_buffer_);
      if (input_end_ == 0) return false;
    }
    std::uint64_t block_offset = input_offset_;
    unsigned nibbles = next_input_byte(" header");
    nibbles |= static_cast<unsigned>(next_input_byte(" header")) << 8;
    if (nibbles % 3 != 0) {
      throw SourceFault{"LZW block length of " + std::to_string(nibbles) +
                            " nibbles is not a whole number of codes",
                        block_offset};
    }
    codes_left_ = nibbles / 3;
    odd_code_ = false;
    previous_ = -1;
    next_free_ = 256;
    if (codes_left_ > 0) return true;
  }
}

bool BlockLzwSource::next_code(int& code) {
  if (codes_left_ == 0 && !start_block()) return false;
  --codes_left_;
  code_offset_ = odd_code_ ? input_offset_ - 1 : input_offset_;  // where its first nibble is
  if (odd_code_) {
    code = half_ | (next_input_byte("") << 4);
  } else {
    unsigned low = next_input_byte("");
    unsigned high = next_input_byte("");
    code = static_cast<int>(low | ((high & 0x0F) << 8));
    half_ = static_cast<std::uint8_t>(high >> 4);
  }
  odd_code_ = !odd_code_;
  return true;
}

// Expands one code into pending_ (reversed); false at the end of the input.
bool BlockLzwSource::expand_next() {
  int code;
  if (!next_code(code)) return false;
  int walk = code;
  pending_count_ = 0;
  if (code == next_free_ && previous_ >= 0) {
    // The code being defined right now: the previous string plus its own first byte.
    pending_[pending_count_++] = first_[previous_];
    walk = previous_;
  } else if (code >= next_free_ || (previous_ < 0 && code >= 256)) {
    throw SourceFault{"bad LZW code " + std::to_string(code) + " (next free code " +
                          std::to_string(next_free_) + ")",
                      code_offset_};
  }
  while (walk >= 256) {
    pending_[pending_count_++] = suffix_[walk];
    walk = prefix_[walk];
  }
  pending_[pending_count_++] = static_cast<std::uint8_t>(walk);
  if (previous_ >= 0 && next_free_ < kDictionarySize) {
    prefix_[next_free_] = static_cast<std::uint16_t>(previous_);
    suffix_[next_free_] = static_cast<std::uint8_t>(walk);
    first_[next_free_] = first_[previous_];
    ++next_free_;
  }
  previous_ = code;
  return true;
}

std::size_t BlockLzwSource::read(std::span<std::uint8_t> out) {
  std::size_t n = 0;
  while (n < out.size()) {
    if (pending_count_ == 0 && !expand_next()) break;
    while (pending_count_ > 0 && n < out.size()) out[n++] = pending_[--pending_count_];
  }
  produced_ += n;
  return n;
}

}  // namespace upsift
