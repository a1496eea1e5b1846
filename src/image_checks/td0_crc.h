// The CRC-16 that Teledisk images use for their header, comment, track headers and sector
// data: polynomial 0xA097, initial value 0, most significant bit first, no final XOR.
#pragma once

#include <cstdint>
#include <span>

namespace upsift {

/// Continues `crc` over `bytes` (start with 0).
std::uint16_t td0_crc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

}  // namespace upsift
