// Checks a Teledisk (.TD0) disk image from its header to its end record.
//
// Verified: the signature, the header CRC, a single-volume sequence and a known version;
// the comment block and its CRC; either advanced compression (block LZW before version 20,
// LZHUF from 20 on); every track header CRC; every sector header; every data block's
// encoding, exact length and exact fill; every sector's data CRC; and that the end record
// is there. The first fault ends the check. The image is read as a stream: memory stays
// under a few hundred KB whatever lengths the file claims.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image_checks/byte_source.h"

namespace upsift {

struct Td0Fault {
  std::string reason;
  /// Where the fault lies: an offset in the file, or for an advanced-compression image an
  /// offset in the expanded image (the 12-byte header followed by the expanded data).
  std::uint64_t offset = 0;
  bool in_expanded_image = false;
  /// For an advanced-compression image: how far the expansion had read into the file.
  std::uint64_t file_offset = 0;
};

enum class Td0Compression { kNone, kBlockLzw, kLzhuf };

struct Td0Summary {
  int version = 0;
  Td0Compression compression = Td0Compression::kNone;
  bool has_comment = false;
  unsigned tracks = 0;
  unsigned sectors = 0;
};

struct Td0Result {
  std::optional<Td0Fault> fault;
  /// What was read before the end (or before the fault).
  Td0Summary summary;
  bool sound() const { return !fault.has_value(); }
};

/// Checks the image that `file` delivers from its first byte. Never throws for bad input.
Td0Result check_td0(ByteSource& file);

/// One line without the file name: "sound (...)" or the fault and where it lies.
std::string describe_td0(const Td0Result& result);

}  // namespace upsift
