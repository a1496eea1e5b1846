// The extensions that are not tested: KorvaneDir\UPSIFT\NOTEST, items separated by commas
// or line ends, upper-cased, one leading "." dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace upsift {

/// Reads the list (empty when the file cannot be opened). Only the first 50 items count;
/// the rest are ignored rather than overrun the list.
std::vector<std::string> read_notest_list(DosFileSystem& files, const std::string& path);

/// True when `ext` is in the list before its first empty item, in any case: "zip" is "ZIP".
bool in_notest_list(const std::vector<std::string>& list, const std::string& ext);

}  // namespace upsift
