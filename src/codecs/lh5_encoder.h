// The -lh5- compression of LZH archives: LZSS over an 8 KB window (matches of 3 to 256
// bytes), coded in blocks with static Huffman tables.
//
// Each block: the number of codes (16 bits); the code lengths of the 19 "t" codes (5-bit
// count, each length in 3 bits or as a unary run, with a 2-bit skip after the third);
// the lengths of the 510 "c" codes (literals 0-255 and lengths 256-509) as t codes with
// runs of zeros; the lengths of the 14 "p" codes (distance bit counts, 4-bit count); then
// the codes themselves, each match followed by its distance's low bits. A table that holds
// one symbol only is sent as a zero count and that symbol. Bits are written from the most
// significant end. Codes are canonical (shorter first, then by symbol), at most 16 bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace upsift {

namespace lh5_detail {
class BitWriter;
struct Token;
}  // namespace lh5_detail

/// Compresses a stream fed in pieces of any size, holding only the window, the lookahead,
/// the piece being added and one block of codes: memory does not grow with the input. The
/// bytes are those lh5_compress gives for the whole input at once.
class Lh5Encoder {
 public:
  Lh5Encoder();
  ~Lh5Encoder();
  Lh5Encoder(const Lh5Encoder&) = delete;
  Lh5Encoder& operator=(const Lh5Encoder&) = delete;

  /// Adds the next piece of the input.
  void add(std::string_view data);
  /// The compressed bytes completed so far (handed over; call after each add).
  std::string take_output();
  /// Ends the input; the rest of the compressed bytes.
  std::string finish();

 private:
  void encode();
  std::pair<int, int> find(int64_t pos) const;
  void insert(int64_t pos);
  int hash(int64_t pos) const;
  char at(int64_t pos) const { return buffer_[static_cast<size_t>(pos - base_)]; }

  std::unique_ptr<lh5_detail::BitWriter> out_;
  std::vector<lh5_detail::Token> block_;
  std::string buffer_;  // the input from base_ on
  int64_t base_ = 0;    // stream offset of buffer_[0]
  int64_t end_ = 0;     // stream offset after the last byte added
  int64_t pos_ = 0;     // the next position to code
  bool finished_ = false;
  std::vector<int64_t> head_;  // last position of each hash, or -1
  std::vector<int64_t> prev_;  // the position before, with the same hash, by position % window
};

/// The -lh5- stream for `data` (the original size is kept in the member header).
std::string lh5_compress(const std::string& data);

}  // namespace upsift
