// Free names in the junk directory.
//
// The junk directory is shared by every node and holds the rejected uploads until the
// sysop looks at them; nothing there is ever overwritten. A rejected upload whose name is
// taken gets a numbered variant that keeps its extension, so the sysop's tools still know
// the archive: GAMES.ZIP, then GAMES1.ZIP, GAMES2.ZIP, ... GAMES10.ZIP; an 8.3 name keeps
// a stem of at most eight characters (LONGNAME.ZIP becomes LONGNAM1.ZIP, LONGNA10.ZIP).
// A longer Linux name simply gets the number after its stem.
#pragma once

#include <optional>
#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

/// The n-th variant of a file name (n >= 1), as described above.
std::string numbered_name(const std::string& name, int n);

/// Claims the upload's name in `dir`, or else the first free numbered variant, by creating
/// it empty (atomically: two nodes never claim one name). The name claimed, or nothing when
/// no name up to the last variant was free.
std::optional<std::string> claim_junk_name(DosFileSystem& files, const std::string& dir,
                                           const std::string& name);

}  // namespace upsift
