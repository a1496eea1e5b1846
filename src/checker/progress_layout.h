// The progress screen's frame: the 19 rows sent to the caller and the local screen, each 79
// columns wide, in code page 437 box characters and ANSI colour sequences.
//
//   rows 4-6    the status bar (cells from row 5, column 4, to column 75)
//   rows 7-9    the activity blocks (row 8, columns 5-9) and the message field (row 8 from
//               column 13)
//   row 13      the title and "Caller:" (the name from column 49)
//   row 16      "Processing File:" (the name from column 23) and the BBS name (39-74)
#pragma once

#include <array>
#include <string>

namespace upsift {

/// The BBS name centred in the 36-column field: 18 - length / 2 blanks (rounded, a half to
/// the even neighbour), the name, filled and cut to 36 columns. A name longer than the
/// field starts at its first column.
std::string centred_bbs_name(const std::string& bbs_name);

/// Rows 1 to 19 as sent (without their line ends); row 16 carries `bbs_field`.
std::array<std::string, 19> progress_rows(const std::string& bbs_field);

/// One status-bar cell: white on green when the check passed, dark grey on green when it
/// failed or did not apply, then the green separator.
std::string status_cell(const std::string& label, bool passed);

}  // namespace upsift
