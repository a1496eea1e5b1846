// Little-endian fields of binary records (drop files, archive headers, disk images).
//
// Every read is bounds-checked: a field that does not lie wholly inside the bytes reads as
// 0 and a text field is filled up with blanks, so a cut-off record never makes a read pass
// the end of the data. A caller that must tell a short record from a zero checks the size
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace upsift {

/// Whether `width` bytes at `offset` lie wholly inside `size` bytes.
constexpr bool field_fits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && size - offset >= width;
}

/// The unsigned little-endian integer of `width` bytes (at most 8) at the offset; 0 when it
/// is not wholly present.
inline uint64_t le_at(std::string_view bytes, std::size_t offset, std::size_t width) {
  if (width > 8 || !field_fits(bytes.size(), offset, width)) return 0;
  uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

inline uint16_t le16_at(std::string_view bytes, std::size_t offset) {
  return static_cast<uint16_t>(le_at(bytes, offset, 2));
}

inline uint32_t le32_at(std::string_view bytes, std::size_t offset) {
  return static_cast<uint32_t>(le_at(bytes, offset, 4));
}

/// The same over raw bytes of the given size.
inline uint16_t le16_at(const uint8_t* bytes, std::size_t size, std::size_t offset) {
  return le16_at(std::string_view(reinterpret_cast<const char*>(bytes), size), offset);
}

/// The signed 16-bit little-endian integer at the offset; 0 when it is not wholly present.
inline int16_t int16_le_at(std::string_view bytes, std::size_t offset) {
  return static_cast<int16_t>(le16_at(bytes, offset));
}

/// The fixed-width text at the offset; the part beyond the data is blanks.
inline std::string text_at(std::string_view record, std::size_t offset, std::size_t width) {
  std::string text(width, ' ');
  if (offset < record.size()) {
    std::string_view present = record.substr(offset, width);
    text.replace(0, present.size(), present);
  }
  return text;
}

}  // namespace upsift
