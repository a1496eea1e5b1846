// Explicit little-endian field access for the binary drop-file records.
//
// A record may be shorter than its format says (a cut-off file); a field that does not lie
// wholly inside the bytes reads as 0, and a text field is filled up with blanks, so no read
// ever passes the end of the data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace upsift {

/// The signed 16-bit little-endian integer at the offset; 0 when it is not wholly present.
inline int16_t int16_le_at(std::string_view record, size_t offset) {
  if (offset > record.size() || record.size() - offset < 2) return 0;
  auto lo = static_cast<uint8_t>(record[offset]);
  auto hi = static_cast<uint8_t>(record[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

/// The fixed-width text at the offset; the part beyond the data is blanks.
inline std::string text_at(std::string_view record, size_t offset, size_t width) {
  std::string text(width, ' ');
  if (offset < record.size()) {
    std::string_view present = record.substr(offset, width);
    text.replace(0, present.size(), present);
  }
  return text;
}

}  // namespace upsift
