// Packed DOS dates and times, as a directory entry carries them.
//
// DOS can only count from 1980-01-01 to 2107-12-31 with a two-second step; host times
// outside that range are clamped to its ends, so an old or far-future file still gets a
// date the door can compare.
#include <algorithm>

#include "platform/dos/dos_files.h"

namespace upsift {

uint16_t pack_dos_date(int year, int month, int day) {
  if (year < 1980) return pack_dos_date(1980, 1, 1);
  if (year > 2107) return pack_dos_date(2107, 12, 31);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, 31);
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

uint16_t pack_dos_time(int hour, int minute, int second) {
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  second = std::clamp(second, 0, 59);
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

DosStamp dos_stamp(const LocalDateTime& t) {
  if (t.year < 1980) return {pack_dos_date(1980, 1, 1), pack_dos_time(0, 0, 0)};
  if (t.year > 2107) return {pack_dos_date(2107, 12, 31), pack_dos_time(23, 59, 58)};
  return {pack_dos_date(t.year, t.month, t.day), pack_dos_time(t.hour, t.minute, t.second)};
}

}  // namespace upsift
