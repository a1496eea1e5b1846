// Turns the file arguments of a checker program into the files to check, the way a DOS
// program sees them: a name or a pattern with `*` and `?` is matched in its directory
// without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace upsift {

/// True when `name` matches the DOS-style `pattern` (`*` any run of characters, `?` any
/// one character), ignoring ASCII case.
bool matches_dos_pattern(std::string_view pattern, std::string_view name);

/// The files `argument` names: the exact path when it exists; otherwise every entry of its
/// directory (the current one when the argument has no `/`) whose name matches the last
/// component without regard to case, sorted. A pattern with `*` or `?` matches only regular
/// files. Empty when nothing matches.
std::vector<std::string> expand_file_argument(const std::string& argument);

}  // namespace upsift
