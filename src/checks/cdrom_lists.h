// The CD-ROM file lists and their search.
//
// A list (CDTYPE_<type>.3, made outside this system) holds every file of a CD-ROM with its
// path, so a file shows up as a backslash followed by its name. The duplicate search looks
// for "\" + the upload's name, byte for byte (case counts), in lists that can be far larger
// than the memory the checker wants to hold: a list is read in pieces of 3,000 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"

namespace upsift {

inline constexpr size_t kListPiece = 3000;

/// True when `needle` occurs in the list, letters in any case. The list is read from its
/// start: the first piece holds `size` MOD 3000 bytes (left out when that is 0), every
/// further piece 3000 bytes, up to the end. Each piece is searched behind the last
/// needle.size() - 1 bytes of the piece before, so a name lying across a border is found;
/// one piece plus that overlap is all that is held. An empty needle is never found.
bool list_holds(TextReader& list, int64_t size, std::string_view needle);

/// One CD-ROM entry of KORVANE.INI.
struct CdEntry {
  std::string name;  // "cdrom name=": shown while it is searched
  std::string type;  // "cdtype=": names the list file; its line completes the entry
  std::string dir;   // "cdtype filepath=": the list's directory, without a final "\"
};

/// The number of CD-ROM entries: the value of the first line that gives "cdroms=" a
/// non-empty value (found anywhere in a line, as every key is, so a "CHECK CDROMS=" line
/// counts too), read as a number; 0 when none does.
int32_t cdrom_count(TextReader& ini);

/// Up to `count` entries, numbered from 1 in the order their "cdtype=" lines come; the
/// other lines of an entry may stand anywhere before its "cdtype=" line.
std::vector<CdEntry> read_cdrom_entries(TextReader& ini, int32_t count);

/// The entry numbers 1..count whose decimal digits occur in the CHECK CDROMS= text ("13"
/// selects 1, 3 and 13), in increasing order.
std::vector<int32_t> selected_cdroms(const std::string& setting, int32_t count);

/// The list file of an entry: its directory + "\CDTYPE_" + type + ".3".
std::string cdrom_list_path(const CdEntry& entry);

}  // namespace upsift
