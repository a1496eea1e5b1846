// The three ways a Teledisk data block encodes one sector: raw bytes, a repeated 2-byte
// pattern, and run blocks. A block is sound only when its payload is used up exactly and
// fills the sector exactly.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace upsift {

/// Decodes `payload` (the bytes after the encoding byte) into all of `sector`.
/// Returns "" when the block is sound, else the reason it is not.
std::string decode_sector_data(std::uint8_t encoding, std::span<const std::uint8_t> payload,
                               std::span<std::uint8_t> sector);

}  // namespace upsift
