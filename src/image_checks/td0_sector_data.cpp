// Data block encodings 0 (raw), 1 (repeated pattern) and 2 (run blocks).
//
// For run blocks the block length of an entry with k != 0 is read as 2^k bytes; notes on
// the format also describe 2k bytes. The two agree for k = 1 and 2, so when 2^k does not
// give a sound sector the block is decoded again with 2k, and only a block neither reading
// explains is damaged.
#include "image_checks/td0_sector_data.h"

#include <cstring>

namespace upsift {
namespace {

std::string decode_raw(std::span<const std::uint8_t> payload, std::span<std::uint8_t> sector) {
  if (payload.size() != sector.size()) {
    return "raw data block holds " + std::to_string(payload.size()) + " bytes for a " +
           std::to_string(sector.size()) + "-byte sector";
  }
  std::memcpy(sector.data(), payload.data(), payload.size());
  return "";
}

std::string decode_pattern(std::span<const std::uint8_t> payload, std::span<std::uint8_t> sector) {
  if (payload.size() % 4 != 0) return "pattern data block is not whole entries";
  std::size_t filled = 0;
  for (std::size_t i = 0; i < payload.size(); i += 4) {
    std::size_t count = payload[i] | (payload[i + 1] << 8);
    if (count * 2 > sector.size() - filled) return "pattern data overfills the sector";
    for (std::size_t k = 0; k < count; ++k, filled += 2) {
      sector[filled] = payload[i + 2];
      sector[filled + 1] = payload[i + 3];
    }
  }
  if (filled != sector.size()) return "pattern data does not fill the sector";
  return "";
}

std::string decode_runs(std::span<const std::uint8_t> payload, std::span<std::uint8_t> sector,
                        bool power_of_two) {
  std::size_t filled = 0;
  std::size_t i = 0;
  while (i < payload.size()) {
    if (payload.size() - i < 2) return "run data block ends inside an entry";
    unsigned kind = payload[i];
    std::size_t length = kind == 0      ? payload[i + 1]
                         : power_of_two ? (kind < 16 ? std::size_t{1} << kind : 65536)
                                        : std::size_t{2} * kind;
    std::size_t repeat = kind == 0 ? 1 : payload[i + 1];
    i += 2;
    if (payload.size() - i < length) return "run data block ends inside an entry";
    if (length * repeat > sector.size() - filled) return "run data overfills the sector";
    for (std::size_t r = 0; r < repeat; ++r, filled += length) {
      std::memcpy(sector.data() + filled, payload.data() + i, length);
    }
    i += length;
  }
  if (filled != sector.size()) return "run data does not fill the sector";
  return "";
}

}  // namespace

std::string decode_sector_data(std::uint8_t encoding, std::span<const std::uint8_t> payload,
                               std::span<std::uint8_t> sector) {
  switch (encoding) {
    case 0:
      return decode_raw(payload, sector);
    case 1:
      return decode_pattern(payload, sector);
    case 2: {
      std::string reason = decode_runs(payload, sector, true);
      if (!reason.empty() && decode_runs(payload, sector, false).empty()) return "";
      return reason;
    }
    default:
      return "unknown data block encoding " + std::to_string(encoding);
  }
}

}  // namespace upsift
