// A test-only Teledisk image writer: normal or advanced compression, with or without a
// comment, sectors in any of the three data encodings or without data. It also returns the
// offsets of every record in the expanded image, so tests can damage exactly one field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image_checks/td0_crc.h"
#include "image_checks/test_support/td0_compressors.h"

namespace upsift::test_support {

// The enumerator values are written as the encoding byte of a data block. kNoData is never
// written: put_sector stops before the data block for it.
enum class Encoding { kRaw = 0, kPattern = 1, kRuns = 2, kNoData = -1 };

struct Td0Sector {
  std::uint8_t cylinder = 0, head = 0, number = 1, size_code = 2, flags = 0;
  Encoding encoding = Encoding::kRaw;
  /// 128 << size_code bytes when a data block follows.
  std::vector<std::uint8_t> data;
};

struct Td0Track {
  std::uint8_t cylinder = 0, head = 0;
  std::vector<Td0Sector> sectors;
};

// Drives write_td0. `advanced` selects the lower-case signature and a compressed body. `version`
// is written into the header and, with `advanced`, picks the compressor.
struct Td0Image {
  bool advanced = false;
  std::uint8_t version = 21;  // below 20 with `advanced`: block LZW; else LZHUF
  bool with_comment = false;
  std::string comment;  // lines separated by NUL
  std::vector<Td0Track> tracks;
};

/// Offsets in the expanded image (header, then the uncompressed body).
struct Td0Layout {
  // Offset of the CRC word that comes before the comment block. It stays 0 when there is no
  // comment.
  std::size_t comment = 0;
  std::vector<std::size_t> tracks;
  std::vector<std::size_t> sectors;
  std::vector<std::size_t> data_blocks;
  std::size_t end_record = 0;
};

struct Td0File {
  std::vector<std::uint8_t> bytes;     // as stored
  std::vector<std::uint8_t> expanded;  // header + uncompressed body
  Td0Layout layout;
};

// Little-endian: the low byte first.
inline void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Writes records of a 16-bit count and two bytes, which stand for that pair repeated count times.
// For example, 512 bytes of 0xE5 give the single record 00 01 E5 E5 (count 256).
inline std::vector<std::uint8_t> encode_pattern(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < data.size();) {
    std::size_t count = 1;
    while (i + 2 * count + 1 < data.size() && data[i + 2 * count] == data[i] &&
           data[i + 2 * count + 1] == data[i + 1] && count < 65535) {
      ++count;
    }
    put16(out, static_cast<unsigned>(count));
    out.push_back(data[i]);
    out.push_back(data[i + 1]);
    i += 2 * count;
  }
  return out;
}

// Run blocks of 2, 4 or 8 bytes (kinds 1-3, read as 2^kind) where they pay, literals else.
inline std::vector<std::uint8_t> encode_runs(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out, literal;
  auto flush = [&] {
    if (literal.empty()) return;
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(literal.size()));
    out.insert(out.end(), literal.begin(), literal.end());
    literal.clear();
  };
  for (std::size_t i = 0; i < data.size();) {
    int best_kind = 0;
    std::size_t best_repeat = 0;
    for (int kind = 3; kind >= 1; --kind) {
      std::size_t b = std::size_t{1} << kind, r = 1;
      while (r < 255 && i + (r + 1) * b <= data.size() &&
             std::equal(data.begin() + i, data.begin() + i + b, data.begin() + i + r * b)) {
        ++r;
      }
      // Keeps the kind that covers the most bytes. Kinds are tried from 8-byte blocks down, and
      // only a strictly larger cover replaces the best, so ties keep the larger block. For
      // example, 16 bytes of 0xE5 become kind 3, repeat 2, and not kind 2, repeat 4.
      if (r >= 2 && r * b > best_repeat * (std::size_t{1} << best_kind)) {
        best_kind = kind;
        best_repeat = r;
      }
    }
    if (best_kind == 0) {
      literal.push_back(data[i++]);
      // A literal run's length is one byte, so the run is flushed at 255.
      if (literal.size() == 255) flush();
      continue;
    }
    // Pending literals are written first so the output keeps the input order.
    flush();
    std::size_t b = std::size_t{1} << best_kind;
    out.push_back(static_cast<std::uint8_t>(best_kind));
    out.push_back(static_cast<std::uint8_t>(best_repeat));
    out.insert(out.end(), data.begin() + i, data.begin() + i + b);
    i += b * best_repeat;
  }
  flush();
  return out;
}

inline void put_sector(const Td0Sector& s, std::vector<std::uint8_t>& body, Td0Layout& layout) {
  // Records the offset of the six-byte sector header. Its last byte is the low byte of a CRC over
  // the data, which is taken even when no data block follows.
  layout.sectors.push_back(body.size());
  body.insert(body.end(), {s.cylinder, s.head, s.number, s.size_code, s.flags,
                           static_cast<std::uint8_t>(td0_crc(s.data) & 0xFF)});
  if (s.encoding == Encoding::kNoData) return;
  std::vector<std::uint8_t> payload = s.encoding == Encoding::kRaw       ? s.data
                                      : s.encoding == Encoding::kPattern ? encode_pattern(s.data)
                                                                         : encode_runs(s.data);
  layout.data_blocks.push_back(body.size());
  // The length word counts the encoding byte as well as the payload.
  put16(body, static_cast<unsigned>(payload.size() + 1));
  body.push_back(static_cast<std::uint8_t>(s.encoding));
  body.insert(body.end(), payload.begin(), payload.end());
}

inline Td0File write_td0(const Td0Image& disk) {
  Td0File file;
  std::vector<std::uint8_t>& image = file.expanded;
  image = {static_cast<std::uint8_t>(disk.advanced ? 't' : 'T'),
           static_cast<std::uint8_t>(disk.advanced ? 'd' : 'D'),
           0,
           0x5A,
           disk.version,
           0x02,
           0x04,
           0x01,
           0x00,
           0x02};
  // Sets the top bit of header byte 7 when a comment block follows.
  if (disk.with_comment) image[7] |= 0x80;
  // The CRC covers the ten header bytes, so the header ends at offset 12.
  put16(image, td0_crc(image));
  if (disk.with_comment) {
    file.layout.comment = image.size();
    std::vector<std::uint8_t> block;
    put16(block, static_cast<unsigned>(disk.comment.size()));
    block.insert(block.end(), {94, 4, 17, 12, 30, 5});  // 1994-05-17 12:30:05
    block.insert(block.end(), disk.comment.begin(), disk.comment.end());
    // The comment's CRC covers its length word, the six bytes and the text, and is written before
    // them.
    put16(image, td0_crc(block));
    image.insert(image.end(), block.begin(), block.end());
  }
  for (const Td0Track& track : disk.tracks) {
    file.layout.tracks.push_back(image.size());
    std::uint8_t head[3] = {static_cast<std::uint8_t>(track.sectors.size()), track.cylinder,
                            track.head};
    image.insert(image.end(), head, head + 3);
    // A track header is the sector count, cylinder and head, then the low byte of their CRC.
    image.push_back(static_cast<std::uint8_t>(td0_crc(head) & 0xFF));
    for (const Td0Sector& s : track.sectors) put_sector(s, image, file.layout);
  }
  file.layout.end_record = image.size();
  // The end record: 0xFF where a sector count would stand, then three zero bytes.
  image.insert(image.end(), {0xFF, 0x00, 0x00, 0x00});
  if (!disk.advanced) {
    file.bytes = image;
    return file;
  }
  // Only the part after the 12-byte header is compressed, comment included. The stored file keeps
  // the header as it is and appends the packed body, while `expanded` and the layout offsets stay
  // uncompressed.
  std::span<const std::uint8_t> body(image.begin() + 12, image.end());
  std::vector<std::uint8_t> packed =
      disk.version < 20 ? block_lzw_compress(body) : lzhuf_compress(body);
  file.bytes.assign(image.begin(), image.begin() + 12);
  file.bytes.insert(file.bytes.end(), packed.begin(), packed.end());
  return file;
}

/// Bytes of `size` that look like a sector of a real disk: a run, text, a repeated pair.
inline std::vector<std::uint8_t> sample_sector(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> data(size);
  // Mixes the seed so that nearby seeds start the generator apart.
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // The first quarter is generator output, the second quarter repeats a 17-character text, and
    // the second half alternates 0xE5 at even and 0xF6 at odd offsets.
    if (i < size / 4)
      data[i] = static_cast<std::uint8_t>(x >> 16);
    else if (i < size / 2)
      data[i] = static_cast<std::uint8_t>("SAMPLE DISK TEXT "[i % 17]);
    else
      data[i] = (i & 1) ? 0xF6 : 0xE5;
  }
  return data;
}

/// Two tracks: every data encoding, a sector without data, a 128-byte sector.
inline Td0Image sample_image(bool advanced, std::uint8_t version, bool with_comment) {
  Td0Image disk;
  disk.advanced = advanced;
  disk.version = version;
  disk.with_comment = with_comment;
  // The length is given so that the embedded NUL and the second line are kept: 23 bytes.
  disk.comment = std::string("Sample disk\0second line", 23);
  for (std::uint8_t cyl = 0; cyl < 2; ++cyl) {
    Td0Track track{cyl, 0, {}};
    auto add = [&](std::uint8_t number, std::uint8_t size_code, Encoding e, std::uint8_t flags) {
      std::vector<std::uint8_t> data;
      if (e == Encoding::kPattern)
        data.assign(std::size_t{128} << size_code, 0xE5);
      else if (e != Encoding::kNoData)
        data = sample_sector(std::size_t{128} << size_code, number + cyl * 16u);
      track.sectors.push_back({cyl, 0, number, size_code, flags, e, data});
    };
    add(1, 2, Encoding::kRaw, 0);
    add(2, 2, Encoding::kPattern, 0);
    add(3, 2, Encoding::kRuns, 0);
    // A 128-byte sector: size code 0.
    add(4, 0, Encoding::kRuns, 0x04);
    add(5, 2, Encoding::kNoData, 0x10);
    disk.tracks.push_back(track);
  }
  return disk;
}

}  // namespace upsift::test_support
