// LZH archives as the LHA stand-in needs them beyond what lhasa does: reading the member
// list (header levels 0, 1 and 2), writing new archives and deleting members. No Debian
// tool creates or deletes LZH.
//
// Level 2 header, as written here (little-endian):
//   0  2  total header size (base and extended headers; padded by one byte when its low
//         byte would be 0, since a 0 byte ends the archive)
//   2  5  method "-lh5-" or "-lh0-" (stored, when compression does not pay)
//   7  4  compressed size          11  4  original size
//  15  4  modification time (Unix seconds)
//  19  1  0x20 (MS-DOS attribute)  20  1  level (2)
//  21  2  CRC-16 of the original data (polynomial 0xA001)
//  23  1  OS id 'U'                 24  2  size of the first extended header
//  extended headers: type (1), data, size of the next (2); 0x00 holds the CRC-16 of the
//  whole header (computed with that field 0), 0x01 the file name.
// Levels 0 and 1 (read only): size of the base header less 2 (1), checksum (1), method,
// sizes, MS-DOS time and date, attribute, level, name length (1), name, CRC (2); level 1
// adds an OS id and extended headers, counted in the compressed size. The archive ends
// with a 0 byte or the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace upsift {

struct LzhMember {
  std::string name;     // with its directory ("sub/x.gif"), as stored
  uint64_t offset = 0;  // where its header begins
  uint64_t length = 0;  // header and data together
  bool directory = false;
};

/// The members of an LZH archive in order, or nothing when the file is not a complete LZH
/// archive (not one, cut short, or a header that does not hold together).
std::optional<std::vector<LzhMember>> read_lzh_members(const std::string& host_path);

/// Hands the members to `visit` one at a time, in order, holding none; false when the file
/// is not a complete LZH archive (possibly after some members were handed).
bool visit_lzh_members(const std::string& host_path,
                       const std::function<void(const LzhMember&)>& visit);

/// One new member: the level 2 header and the data, compressed with -lh5- where that pays.
/// `name` is stored as given; `unix_time` is the modification time.
std::string lzh_member(const std::string& name, const std::string& data, int64_t unix_time);

/// Writes `archive` (replacing it) from the files `names` of `dir`, after keeping the
/// members of the old archive, if any, that none of the names replaces (compared without
/// regard to case). False when a file cannot be read or the archive cannot be written.
bool write_lzh_archive(const std::string& archive, const std::string& dir,
                       const std::vector<std::string>& names);

/// Rewrites `archive` without the members whose stored names are in `names`. False when the
/// archive cannot be read or written.
bool delete_lzh_members(const std::string& archive, const std::vector<std::string>& names);

}  // namespace upsift
