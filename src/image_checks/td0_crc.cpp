// Table-driven form of the Teledisk CRC-16; the table is built at compile time.
#include "image_checks/td0_crc.h"

#include <array>

namespace upsift {
namespace {

constexpr std::uint16_t kPolynomial = 0xA097;

// Entry i is the register after shifting byte i in at the top and running eight unreflected
// MSB-first rounds with the polynomial.
constexpr std::array<std::uint16_t, 256> make_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = make_table();

}  // namespace

// Each step folds one byte in through the table; passing an earlier result as crc continues it, as
// the comment check does.
std::uint16_t td0_crc(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
  for (std::uint8_t b : bytes) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ b) & 0xFF]);
  }
  return crc;
}

}  // namespace upsift
