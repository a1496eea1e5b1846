// A forward-only stream of bytes, the one input the GIF and Teledisk checkers read.
//
// The checkers never hold a whole file: they pull bytes through a ByteSource, so the same
// code reads a file on disk, a buffer in a test or fuzzer, or the output of a Teledisk
// decompressor. A source that finds its input damaged (an impossible compression code, a
// read error) throws SourceFault naming the damage and the input offset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace upsift {

/// Damage or a read error found by a source itself.
struct SourceFault {
  std::string reason;
  /// Offset in the underlying file where the damage was found.
  std::uint64_t offset = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Fills `out` and returns out.size(), or fewer bytes only when the input has ended.
  /// Throws SourceFault when the input is damaged or cannot be read.
  virtual std::size_t read(std::span<std::uint8_t> out) = 0;
  /// Bytes delivered so far.
  virtual std::uint64_t position() const = 0;
};

/// A source over bytes held by the caller (tests, fuzzers). The bytes must outlive it.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t read(std::span<std::uint8_t> out) override {
    std::size_t n = std::min(out.size(), bytes_.size() - position_);
    if (n > 0) std::memcpy(out.data(), bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  std::uint64_t position() const override { return position_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace upsift
