// Uploads for the whole runs of the content checks: archives of every format made by the
// real archivers from members with chosen dates, pictures, disk images and the test
// virus signature.
//
// ZIP, ARJ and ARC archives come from zip, arj and arc, which store each file's
// modification date; no Debian tool writes LZH, so LZH archives are written here with
// stored (-lh0-) members, which lhasa reads like any other.
#pragma once

#include <string>
#include <vector>

#include "board.h"

namespace upsift::whole_run {

struct DatedMember {
  std::string name;
  std::string data;
  int year = 1994, month = 6, day = 15;
};

/// Makes the archive at the board path `rel` (its format from the extension: ZIP, ARJ,
/// LZH or ARC) and returns its bytes.
std::string make_archive(Board& board, const std::string& rel,
                         const std::vector<DatedMember>& members);

/// Bytes that do not compress, so damage to them lands in member data.
std::string noise(size_t size, unsigned seed);

/// A small sound GIF picture; with `giflite` it carries the GIFLITE mark; `damaged` cuts
/// off its trailer.
std::string gif_picture(bool giflite = false, bool damaged = false);

/// A sound Teledisk image; `damaged` flips a bit in its header.
std::string td0_image(bool damaged = false);

/// The EICAR anti-virus test string, assembled at run time.
std::string eicar();

/// Writes a ClamAV database that knows the EICAR string into the board and returns the
/// [tools.host] line that makes the SCAN stand-in use it.
std::string clamscan_with_test_database(Board& board);

/// Sets a board file's modification date (local noon).
void set_file_date(Board& board, const std::string& rel, int year, int month, int day);

/// The member names of a ZIP archive (unzip's listing).
std::vector<std::string> zip_member_names(const std::string& host_path);

}  // namespace upsift::whole_run
