// -lh5- compression: a hash-chain LZSS match finder and the block coder.
#include "codecs/lh5_encoder.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

namespace upsift {
namespace lh5_detail {

class BitWriter {
 public:
  void put(int bits, uint32_t value) {
    for (int i = bits - 1; i >= 0; --i) {
      current_ = static_cast<uint8_t>(current_ << 1 | (value >> i & 1));
      if (++filled_ == 8) {
        out_ += static_cast<char>(current_);
        current_ = 0;
        filled_ = 0;
      }
    }
  }
  // The whole bytes written so far, handed over; a partial byte stays.
  std::string take() { return std::exchange(out_, std::string()); }
  std::string finish() {
    if (filled_ > 0) put(8 - filled_, 0);
    return take();
  }

 private:
  std::string out_;
  uint8_t current_ = 0;
  int filled_ = 0;
};

struct Token {
  uint16_t code;      // literal or 256 + length - 3
  uint16_t distance;  // distance - 1, for a match
};

}  // namespace lh5_detail

namespace {

using lh5_detail::BitWriter;
using lh5_detail::Token;

constexpr int kWindow = 8192;   // 13-bit dictionary
constexpr int kMaxMatch = 256;  // longest match
constexpr int kMinMatch = 3;    // shortest match worth coding
constexpr int kNC = 510;        // literals 0..255, lengths 3..256 as 256..509
constexpr int kNT = 19;         // codes for the c-code lengths
constexpr int kNP = 14;         // distance bit counts 0..13
constexpr int kCBit = 9, kTBit = 5, kPBit = 4;
constexpr int kMaxCodeLength = 16;
constexpr size_t kBlockCodes = 16384;  // codes per block (the count field holds 16 bits)
constexpr int kChainLimit = 128;       // candidates tried per position

// Huffman code lengths of at most kMaxCodeLength bits; frequencies are halved until the
// tree is shallow enough, which keeps the code complete.
std::vector<uint8_t> code_lengths(std::vector<uint32_t> freq) {
  const int n = static_cast<int>(freq.size());
  for (;;) {
    std::vector<int> parent(2 * n, -1);
    using Node = std::pair<uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    for (int i = 0; i < n; ++i) {
      if (freq[i] > 0) heap.push({freq[i], i});
    }
    int next = n;
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      parent[a.second] = parent[b.second] = next;
      heap.push({a.first + b.first, next++});
    }
    std::vector<uint8_t> lengths(n, 0);
    int deepest = 0;
    for (int i = 0; i < n; ++i) {
      if (freq[i] == 0) continue;
      int depth = 0;
      for (int node = i; parent[node] >= 0; node = parent[node]) ++depth;
      lengths[i] = static_cast<uint8_t>(depth);
      deepest = std::max(deepest, depth);
    }
    if (deepest <= kMaxCodeLength) return lengths;
    for (uint32_t& f : freq) f = f == 0 ? 0 : (f + 1) / 2;
  }
}

std::vector<uint16_t> canonical_codes(const std::vector<uint8_t>& lengths) {
  uint16_t count[kMaxCodeLength + 2] = {};
  for (uint8_t len : lengths) count[len]++;
  count[0] = 0;
  uint16_t start[kMaxCodeLength + 2] = {};
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    start[len + 1] = static_cast<uint16_t>((start[len] + count[len]) << 1);
  }
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (lengths[i] > 0) codes[i] = start[lengths[i]]++;
  }
  return codes;
}

int used_symbols(const std::vector<uint32_t>& freq, int& only) {
  int used = 0;
  only = 0;
  for (size_t i = 0; i < freq.size(); ++i) {
    if (freq[i] > 0) {
      ++used;
      only = static_cast<int>(i);
    }
  }
  return used;
}

struct Table {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  bool single = false;  // one symbol (or none): sent as count 0 and the symbol, no code bits
  int symbol = 0;

  explicit Table(const std::vector<uint32_t>& freq) {
    single = used_symbols(freq, symbol) <= 1;
    lengths = single ? std::vector<uint8_t>(freq.size(), 0) : code_lengths(freq);
    codes = canonical_codes(lengths);
  }
  void put(BitWriter& out, int c) const { out.put(lengths[c], codes[c]); }
};

// The c-code lengths as a run-length sequence of t codes: 0 = one zero, 1 = 3..18 zeros
// (4 bits), 2 = 20 or more zeros (9 bits), k + 2 = length k.
struct TCode {
  int code;
  int extra_bits;
  uint32_t extra;
};

std::vector<TCode> t_codes(const std::vector<uint8_t>& c_len) {
  int n = kNC;
  while (n > 0 && c_len[n - 1] == 0) --n;
  std::vector<TCode> out;
  for (int i = 0; i < n;) {
    int k = c_len[i++];
    if (k != 0) {
      out.push_back({k + 2, 0, 0});
      continue;
    }
    int count = 1;
    while (i < n && c_len[i] == 0) ++i, ++count;
    if (count <= 2) {
      for (int j = 0; j < count; ++j) out.push_back({0, 0, 0});
    } else if (count <= 18) {
      out.push_back({1, 4, static_cast<uint32_t>(count - 3)});
    } else if (count == 19) {
      out.push_back({0, 0, 0});
      out.push_back({1, 4, 15});
    } else {
      out.push_back({2, kCBit, static_cast<uint32_t>(count - 20)});
    }
  }
  return out;
}

void write_pt_len(BitWriter& out, const Table& table, int nbit, int special) {
  if (table.single) {
    out.put(nbit, 0);
    out.put(nbit, static_cast<uint32_t>(table.symbol));
    return;
  }
  int n = static_cast<int>(table.lengths.size());
  while (n > 0 && table.lengths[n - 1] == 0) --n;
  out.put(nbit, static_cast<uint32_t>(n));
  for (int i = 0; i < n;) {
    int k = table.lengths[i++];
    if (k <= 6) {
      out.put(3, static_cast<uint32_t>(k));
    } else {
      out.put(k - 3, (1u << (k - 3)) - 2);
    }
    if (i == special) {
      while (i < 6 && table.lengths[i] == 0) ++i;
      out.put(2, static_cast<uint32_t>((i - 3) & 3));
    }
  }
}

int bit_count(uint32_t value) {
  int bits = 0;
  while (value != 0) value >>= 1, ++bits;
  return bits;
}

void send_block(BitWriter& out, const std::vector<Token>& tokens) {
  std::vector<uint32_t> c_freq(kNC, 0), p_freq(kNP, 0);
  for (const Token& t : tokens) {
    c_freq[t.code]++;
    if (t.code >= 256) p_freq[bit_count(t.distance)]++;
  }
  Table c(c_freq);
  out.put(16, static_cast<uint32_t>(tokens.size()));
  if (c.single) {
    out.put(kTBit, 0), out.put(kTBit, 0);
    out.put(kCBit, 0), out.put(kCBit, static_cast<uint32_t>(c.symbol));
  } else {
    std::vector<TCode> runs = t_codes(c.lengths);
    std::vector<uint32_t> t_freq(kNT, 0);
    for (const TCode& r : runs) t_freq[r.code]++;
    Table t(t_freq);
    write_pt_len(out, t, kTBit, 3);
    int n = kNC;
    while (n > 0 && c.lengths[n - 1] == 0) --n;
    out.put(kCBit, static_cast<uint32_t>(n));
    for (const TCode& r : runs) {
      t.put(out, r.code);
      if (r.extra_bits > 0) out.put(r.extra_bits, r.extra);
    }
  }
  Table p(p_freq);
  write_pt_len(out, p, kPBit, -1);
  for (const Token& token : tokens) {
    c.put(out, token.code);
    if (token.code < 256) continue;
    int bits = bit_count(token.distance);
    p.put(out, bits);
    if (bits > 1) out.put(bits - 1, token.distance & ((1u << (bits - 1)) - 1));
  }
}

}  // namespace

Lh5Encoder::Lh5Encoder()
    : out_(std::make_unique<BitWriter>()), head_(1 << 15, -1), prev_(kWindow, -1) {}

Lh5Encoder::~Lh5Encoder() = default;

void Lh5Encoder::add(std::string_view data) {
  buffer_.append(data.data(), data.size());
  end_ += static_cast<int64_t>(data.size());
  encode();
}

std::string Lh5Encoder::finish() {
  finished_ = true;
  encode();
  if (!block_.empty()) send_block(*out_, block_);
  block_.clear();
  return out_->finish();
}

std::string Lh5Encoder::take_output() {
  return out_->take();
}

// Codes every position whose choice can no longer change: one whose longest possible match
// and the hashes of the positions a match would skip lie in what has arrived, or any
// position once the input has ended. The buffer keeps the window behind the next position.
void Lh5Encoder::encode() {
  while (pos_ < end_ && (finished_ || pos_ + kMaxMatch + kMinMatch <= end_)) {
    auto [length, distance] = find(pos_);
    if (length == 0) {
      block_.push_back({static_cast<uint8_t>(at(pos_)), 0});
      insert(pos_++);
    } else {
      block_.push_back(
          {static_cast<uint16_t>(256 + length - kMinMatch), static_cast<uint16_t>(distance - 1)});
      for (int i = 0; i < length; ++i) insert(pos_++);
    }
    if (block_.size() == kBlockCodes) {
      send_block(*out_, block_);
      block_.clear();
    }
  }
  constexpr int64_t kSlack = 1 << 16;  // drop consumed bytes in pieces of this size or more
  if (pos_ - base_ > kWindow + kSlack) {
    int64_t drop = pos_ - kWindow - base_;
    buffer_.erase(0, static_cast<size_t>(drop));
    base_ += drop;
  }
}

// The longest earlier match at `pos` within the window (length 0 when none of kMinMatch or
// more); matches do not run past the end of the input.
std::pair<int, int> Lh5Encoder::find(int64_t pos) const {
  if (pos + kMinMatch > end_) return {0, 0};
  int limit = static_cast<int>(std::min<int64_t>(kMaxMatch, end_ - pos));
  const char* here = buffer_.data() + (pos - base_);
  int best = 0, best_distance = 0, tries = kChainLimit;
  for (int64_t cand = head_[hash(pos)]; cand >= 0 && pos - cand < kWindow && tries-- > 0;) {
    const char* there = buffer_.data() + (cand - base_);
    int len = 0;
    while (len < limit && there[len] == here[len]) ++len;
    if (len > best) best = len, best_distance = static_cast<int>(pos - cand);
    if (best == limit) break;
    int64_t next = prev_[cand % kWindow];
    if (next >= cand) break;
    cand = next;
  }
  return best >= kMinMatch ? std::make_pair(best, best_distance) : std::make_pair(0, 0);
}

void Lh5Encoder::insert(int64_t pos) {
  if (pos + kMinMatch > end_) return;
  int h = hash(pos);
  prev_[pos % kWindow] = head_[h];
  head_[h] = pos;
}

int Lh5Encoder::hash(int64_t pos) const {
  auto b = [&](int64_t i) { return static_cast<uint8_t>(at(pos + i)); };
  return ((b(0) << 10) ^ (b(1) << 5) ^ b(2)) & ((1 << 15) - 1);
}

std::string lh5_compress(const std::string& data) {
  Lh5Encoder encoder;
  encoder.add(data);
  return encoder.finish();
}

}  // namespace upsift
