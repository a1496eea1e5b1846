// Walks a Teledisk image record by record. A fault is thrown as ImageFault from wherever it
// is found and caught once in check_td0, which turns it (or a decompressor's SourceFault)
// into the result.
#include "image_checks/td0_check.h"

#include <array>
#include <memory>
#include <vector>

#include "base/little_endian.h"
#include "image_checks/td0_crc.h"
#include "image_checks/td0_lzhuf.h"
#include "image_checks/td0_lzw.h"
#include "image_checks/td0_sector_data.h"

namespace upsift {
namespace {

// An expanded stream's position 0 stands for this offset; fault offsets below it lie in the
// uncompressed header.
constexpr std::size_t kHeaderSize = 12;
// A sector count of this value where a track header would start is the end record, and nothing
// after it is read.
constexpr std::uint8_t kEndOfImage = 0xFF;
constexpr std::uint8_t kNoDataFlags = 0x10 | 0x20;  // skipped, or ID without data

// Thrown by the checks in this file and caught only in check_td0; offset is in image coordinates,
// which for a compressed image means the expanded image with its header.
struct ImageFault {
  std::string reason;
  std::uint64_t offset;
};

// Zero-padded uppercase hex of the low 4 * digits bits: hex(0x1A, 4) gives "001A" and hex(0x1234,
// 2) gives "34".
std::string hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[i] = kDigits[value & 0xF];
  return s;
}

// `digits`: 4 for a whole CRC, 2 where only its low byte is stored.
std::string crc_mismatch(const std::string& what, unsigned stored, unsigned computed,
                         int digits = 4) {
  // crc_mismatch("comment", 0x12AB, 0x0F3C) gives "comment CRC mismatch (stored 12AB, computed
  // 0F3C)".
  return what + " CRC mismatch (stored " + hex(stored, digits) + ", computed " +
         hex(computed, digits) + ")";
}

// The image after its header, as a stream whose offsets count from the start of the image:
// the file itself, or an expansion whose position 0 follows the 12-byte header.
class ImageBody {
 public:
  // base is 0 when source is the file itself, whose position already counts the header, and 12 for
  // an expansion.
  ImageBody(ByteSource& source, std::uint64_t base) : source_(source), base_(base) {}
  std::uint64_t offset() const { return base_ + source_.position(); }

  void read(std::span<std::uint8_t> out, const std::string& where) {
    // offset() is taken after the short read, so a truncation is placed where the bytes ran out,
    // not where the read began.
    if (source_.read(out) != out.size()) throw ImageFault{"truncated in " + where, offset()};
  }
  /// Reads at most out.size() bytes; returns how many there were.
  std::size_t read_some(std::span<std::uint8_t> out) { return source_.read(out); }

 private:
  ByteSource& source_;
  std::uint64_t base_;
};

class Td0Walker {
 public:
  Td0Walker(ImageBody& body, Td0Summary& summary) : body_(body), summary_(summary) {}
  void walk(bool has_comment);

 private:
  void check_comment();
  bool check_track();
  void check_sector(const std::string& track_name);
  void check_data_block(const std::uint8_t* header, const std::string& name);

  ImageBody& body_;
  Td0Summary& summary_;
  // Sized for the largest payload a 16-bit length can claim and reused for comment text, so a
  // claimed length never causes an allocation.
  std::vector<std::uint8_t> payload_ = std::vector<std::uint8_t>(65535);
  std::vector<std::uint8_t> sector_ = std::vector<std::uint8_t>(128 << 6);
};

void Td0Walker::walk(bool has_comment) {
  if (has_comment) check_comment();
  while (check_track()) ++summary_.tracks;
}

void Td0Walker::check_comment() {
  std::uint64_t start = body_.offset();
  std::array<std::uint8_t, 10> head;
  body_.read(head, "the comment header");
  // The comment header holds the stored CRC in bytes 0-1 and the text length in bytes 2-3; the CRC
  // covers bytes 2-9 and then the text, chunk by chunk.
  std::uint16_t crc = td0_crc(std::span(head).subspan(2));
  std::size_t left = le16_at(head.data(), head.size(), 2);
  while (left > 0) {
    std::size_t n = std::min(left, payload_.size());
    body_.read(std::span(payload_).first(n), "the comment text");
    crc = td0_crc(std::span(payload_).first(n), crc);
    left -= n;
  }
  // A damaged CRC, damaged text or a small change to the length all surface here, placed at the
  // start of the comment header.
  if (crc != le16_at(head.data(), head.size(), 0))
    throw ImageFault{crc_mismatch("comment", le16_at(head.data(), head.size(), 0), crc), start};
  summary_.has_comment = true;
}

// Checks one track; false at the end record.
bool Td0Walker::check_track() {
  std::uint64_t start = body_.offset();
  std::array<std::uint8_t, 4> head;
  // read_some lets a body that ends cleanly between records get its own message, unlike one cut
  // inside a header.
  if (body_.read_some(std::span(head).first(1)) == 0) {
    throw ImageFault{"truncated before the end record", start};
  }
  if (head[0] == kEndOfImage) return false;
  body_.read(std::span(head).subspan(1), "a track header");
  std::string name = "cylinder " + std::to_string(head[1]) + ", head " + std::to_string(head[2]);
  // Only the low byte of the CRC over sector count, cylinder and head is stored; checking it
  // before the loop keeps a damaged count from misdirecting the walk.
  std::uint8_t crc = td0_crc(std::span(head).first(3)) & 0xFF;
  if (crc != head[3]) {
    throw ImageFault{crc_mismatch("track header", head[3], crc, 2) + " on " + name, start};
  }
  for (unsigned i = 0; i < head[0]; ++i) check_sector(name);
  return true;
}

void Td0Walker::check_sector(const std::string& track_name) {
  // Cylinder, head, sector number, size code, flags and the low byte of the data CRC.
  std::array<std::uint8_t, 6> head;
  body_.read(head, "a sector header on " + track_name);
  ++summary_.sectors;
  std::string name = "sector " + std::to_string(head[2]) + " (cylinder " + std::to_string(head[0]) +
                     ", head " + std::to_string(head[1]) + ")";
  // Size codes from 8 up, like the no-data flags, mean no data block; code 7 passes here and is
  // rejected in check_data_block.
  if (head[3] >= 8 || (head[4] & kNoDataFlags) != 0) return;
  check_data_block(head.data(), name);
}

void Td0Walker::check_data_block(const std::uint8_t* header, const std::string& name) {
  std::uint64_t start = body_.offset();
  // start is just past the 6-byte sector header, so start - 6 places faults about its fields at
  // the header.
  if (header[3] > 6) {
    throw ImageFault{"size code " + std::to_string(header[3]) + " of " + name + " is not valid",
                     start - 6};
  }
  std::span<std::uint8_t> sector(sector_.data(), std::size_t{128} << header[3]);
  std::array<std::uint8_t, 3> head;
  // The length counts the encoding byte plus the payload, so 0 is rejected before the encoding
  // byte is read.
  body_.read(std::span(head).first(2), "the data block of " + name);
  std::size_t length = le16_at(head.data(), head.size(), 0);
  if (length == 0) throw ImageFault{"data block of " + name + " has length 0", start};
  body_.read(std::span(head).subspan(2), "the data block of " + name);
  std::span<std::uint8_t> payload(payload_.data(), length - 1);
  body_.read(payload, "the data block of " + name);
  // Decodes the payload into sector under encoding head[2]; a non-empty reason is a fault placed
  // at the data block.
  std::string reason = decode_sector_data(head[2], payload, sector);
  if (!reason.empty()) throw ImageFault{reason + " in " + name, start};
  // The CRC is over the decoded sector, not the payload; its low byte is checked against header
  // byte 5.
  std::uint8_t crc = td0_crc(sector) & 0xFF;
  if (crc != header[5])
    throw ImageFault{crc_mismatch("data", header[5], crc, 2) + " of " + name, start - 6};
}

// Checks the 12-byte header and fills the summary; throws ImageFault when it is bad.
void check_header(const std::uint8_t* h, std::size_t n, Td0Summary& summary) {
  // n is how many header bytes the file had; testing the signature before the length lets a short
  // non-Teledisk file report the signature, and truncation is placed at n.
  if (n == 0) throw ImageFault{"empty file", 0};
  if (n < 2 || !((h[0] == 'T' && h[1] == 'D') || (h[0] == 't' && h[1] == 'd'))) {
    throw ImageFault{"not a Teledisk image (no TD signature)", 0};
  }
  if (n < kHeaderSize) throw ImageFault{"truncated in the image header", n};
  std::uint16_t crc = td0_crc(std::span(h, 10));
  if (crc != le16_at(h, n, 10))
    throw ImageFault{crc_mismatch("image header", le16_at(h, n, 10), crc), 10};
  if (h[2] != 0) {
    throw ImageFault{
        "volume " + std::to_string(h[2] + 1) + " of a multi-volume set cannot be checked alone", 2};
  }
  if (h[4] < 10 || h[4] > 21) throw ImageFault{"unknown version " + std::to_string(h[4]), 4};
  summary.version = h[4];
  // Uppercase TD means no compression at any version; lowercase td picks block LZW below 20 and
  // LZHUF from 20.
  summary.compression = h[0] == 'T' ? Td0Compression::kNone
                        : h[4] < 20 ? Td0Compression::kBlockLzw
                                    : Td0Compression::kLzhuf;
}

}  // namespace

Td0Result check_td0(ByteSource& file) {
  Td0Result result;
  std::array<std::uint8_t, kHeaderSize> header{};
  // Declared outside the try block so the handlers and the fix-up below still reach them.
  std::unique_ptr<LzhufSource> lzhuf;
  std::unique_ptr<BlockLzwSource> lzw;
  std::unique_ptr<ImageBody> body;
  try {
    check_header(header.data(), file.read(header), result.summary);
    ByteSource* stream = &file;
    if (result.summary.compression == Td0Compression::kLzhuf) {
      stream = (lzhuf = std::make_unique<LzhufSource>(file)).get();
    } else if (result.summary.compression == Td0Compression::kBlockLzw) {
      stream = (lzw = std::make_unique<BlockLzwSource>(file)).get();
    }
    body = std::make_unique<ImageBody>(*stream, stream == &file ? 0 : kHeaderSize);
    Td0Walker(*body, result.summary).walk((header[7] & 0x80) != 0);
  } catch (const ImageFault& fault) {
    result.fault = Td0Fault{fault.reason, fault.offset};
  } catch (const SourceFault& fault) {
    // Once body exists a decoder fault takes the expanded-image offset the walker had reached;
    // before that, the fault's own offset is kept.
    result.fault = Td0Fault{fault.reason, body ? body->offset() : fault.offset};
  }
  if (result.fault && (lzhuf || lzw)) {
    // Offsets under 12 lie in the plain header and stay file offsets; file_offset records how far
    // the decoder had read the file.
    result.fault->in_expanded_image = result.fault->offset >= kHeaderSize;
    result.fault->file_offset = lzhuf ? lzhuf->input_position() : lzw->input_position();
  }
  return result;
}

std::string describe_td0(const Td0Result& result) {
  if (result.fault) {
    const Td0Fault& f = *result.fault;
    std::string line = f.reason + " at offset " + std::to_string(f.offset);
    if (f.in_expanded_image) {
      line += " of the expanded image (file offset " + std::to_string(f.file_offset) + ")";
    }
    return line;
  }
  const Td0Summary& s = result.summary;
  // Indexed by the enum value, so the order must follow kNone, kBlockLzw, kLzhuf.
  static const char* const kCompression[] = {"normal", "advanced (LZW)", "advanced (LZHUF)"};
  return "sound (version " + std::to_string(s.version) + ", " +
         kCompression[static_cast<int>(s.compression)] + " compression, " +
         std::to_string(s.tracks) + " tracks, " + std::to_string(s.sectors) + " sectors" +
         (s.has_comment ? ", with comment)" : ")");
}

}  // namespace upsift
