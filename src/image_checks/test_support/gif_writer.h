// A test-only GIF writer: header, colour tables, extensions, images compressed with a real
// LZW encoder (or hand-made code streams for damage), and the trailer. Each call returns
// the offset where its record starts, so tests can cut or change the file at a record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace upsift::test_support {

/// Packs variable-width codes least significant bit first, as GIF image data does.
class LsbBitWriter {
 public:
  void put(unsigned code, int width) {
    pending_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(pending_));
      pending_ >>= 8;
      count_ -= 8;
    }
  }
  std::vector<std::uint8_t> finish() {
    if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(pending_));
    count_ = 0;
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t pending_ = 0;
  int count_ = 0;
};

/// GIF LZW: clear code first, width growing as the decoder expects, a clear code when the
/// table is full, end code last.
inline std::vector<std::uint8_t> gif_lzw_encode(std::span<const std::uint8_t> pixels,
                                                int min_code_size) {
  const unsigned clear = 1u << min_code_size, end = clear + 1;
  LsbBitWriter bits;
  std::unordered_map<std::uint32_t, unsigned> table;
  unsigned next = end + 1;
  int width = min_code_size + 1;
  bits.put(clear, width);
  if (pixels.empty()) {
    bits.put(end, width);
    return bits.finish();
  }
  unsigned prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    std::uint32_t key = prefix << 8 | pixels[i];
    if (auto it = table.find(key); it != table.end()) {
      prefix = it->second;
      continue;
    }
    bits.put(prefix, width);
    if (next < 4095) {
      table[key] = next++;
      if (next > (1u << width) && width < 12) ++width;
    } else {
      bits.put(clear, width);
      table.clear();
      next = end + 1;
      width = min_code_size + 1;
    }
    prefix = pixels[i];
  }
  bits.put(prefix, width);
  bits.put(end, width);
  return bits.finish();
}

class GifWriter {
 public:
  /// "GIF" + version, logical screen, and a global colour table of `colours` entries
  /// (0: none; else a power of two from 2 to 256).
  explicit GifWriter(int width, int height, int colours, const char* version = "89a") {
    for (char c : std::string("GIF") + std::string(version, 3))
      bytes_.push_back(static_cast<std::uint8_t>(c));
    put16(width);
    put16(height);
    bytes_.push_back(static_cast<std::uint8_t>(colours ? 0x80 | 0x70 | table_bits(colours) : 0x70));
    bytes_.push_back(0);  // background
    bytes_.push_back(0);  // aspect
    put_colour_table(colours);
  }

  /// An extension: label, then each block with its length, then the terminator.
  std::size_t extension(std::uint8_t label, const std::vector<std::string>& blocks) {
    std::size_t at = bytes_.size();
    bytes_.push_back(0x21);
    bytes_.push_back(label);
    for (const std::string& b : blocks) {
      bytes_.push_back(static_cast<std::uint8_t>(b.size()));
      bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    bytes_.push_back(0);
    return at;
  }

  /// An image compressed from `pixels` (width x height bytes).
  std::size_t image(int left, int top, int width, int height,
                    const std::vector<std::uint8_t>& pixels, int local_colours = 0,
                    int min_code_size = 8, bool interlaced = false) {
    return image_data(left, top, width, height, local_colours, min_code_size,
                      gif_lzw_encode(pixels, min_code_size), interlaced);
  }

  /// An image whose LZW data is given as is (split into blocks of up to 255 bytes).
  std::size_t image_data(int left, int top, int width, int height, int local_colours,
                         int min_code_size, const std::vector<std::uint8_t>& lzw,
                         bool interlaced = false) {
    std::size_t at = bytes_.size();
    bytes_.push_back(0x2C);
    put16(left);
    put16(top);
    put16(width);
    put16(height);
    std::uint8_t flags = interlaced ? 0x40 : 0;
    if (local_colours) flags |= static_cast<std::uint8_t>(0x80 | table_bits(local_colours));
    bytes_.push_back(flags);
    put_colour_table(local_colours);
    bytes_.push_back(static_cast<std::uint8_t>(min_code_size));
    for (std::size_t i = 0; i < lzw.size(); i += 255) {
      std::size_t n = std::min<std::size_t>(255, lzw.size() - i);
      bytes_.push_back(static_cast<std::uint8_t>(n));
      bytes_.insert(bytes_.end(), lzw.begin() + i, lzw.begin() + i + n);
    }
    bytes_.push_back(0);
    return at;
  }

  std::size_t trailer() {
    bytes_.push_back(0x3B);
    return bytes_.size() - 1;
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static int table_bits(int colours) {
    int bits = 0;
    while ((2 << bits) < colours) ++bits;
    return bits;
  }
  void put16(int v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void put_colour_table(int colours) {
    for (int i = 0; i < colours; ++i) {
      bytes_.insert(bytes_.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                                   static_cast<std::uint8_t>(255 - i)});
    }
  }

  std::vector<std::uint8_t> bytes_;
};

/// Pixels of a test picture: diagonal bands of `colours` values with some noise.
inline std::vector<std::uint8_t> sample_pixels(int width, int height, int colours) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height);
  std::uint32_t x = 12345;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < width; ++i) {
      x = x * 1103515245u + 12345u;
      int v = ((i + y) / 8 + ((x >> 24) < 16 ? static_cast<int>(x >> 20) : 0)) % colours;
      p[static_cast<std::size_t>(y) * width + i] = static_cast<std::uint8_t>(v);
    }
  }
  return p;
}

}  // namespace upsift::test_support
